#pragma once

// The one answer to "which area of a custom page is under this point": the colour command of the
// context menu, the double-click text entry and the single-page editor all ask here, and the page
// renderer draws the areas by the same rule (from the page drawing's corner, cells of 10 by 11 units
// on the flatplan).
//
// Area index: the position of an area among the areas of the page's `tekstivara1` text as
// render::parseCustomAreaLines lists them, counted from 0. Lines with fewer than
// render::kMinimumAreaFields fields (the empty line after a final line end, the empty piece inside
// a CR LF pair, damaged lines) are not areas and are not counted. render::setCustomAreaFields takes
// the same index.

#include "canvas/SivuGridiLuokka.h"
#include "render/CustomAreaLines.h"

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <optional>

namespace canvas {

// Size of one grid cell of a custom page's 8 by 8 area grid on the flatplan, in units.
inline constexpr double kAreaCellWidth = 10.0;
inline constexpr double kAreaCellHeight = 11.0;

// The corner of the page drawing in a laid-out cell: the cell's corner, 20 units further right for a
// page with an odd running index (`Sivunumero`), as the renderer draws it on screen.
QPointF pageCorner(const SivuGridiLuokka &cell);

struct CustomAreaHit
{
    int areaIndex = -1; // see the area index above
    render::CustomAreaLine area;
    QRectF rect; // the area as drawn, in the same units as the point
};

// The first area (in text order) that holds `offset`, a point measured from the page drawing's
// corner, with grid cells of the given size. All four borders count; an area with a negative width
// or height holds nothing.
std::optional<CustomAreaHit> customAreaAtOffset(const QList<render::CustomAreaLine> &areas, QPointF offset,
                                                double cellWidth = kAreaCellWidth,
                                                double cellHeight = kAreaCellHeight);

// The area of the page in `cell` under `point` (flatplan units of the last screen layout), where
// `areaText` is that page's `tekstivara1`. `rect` comes back in flatplan units.
std::optional<CustomAreaHit> customAreaAt(const SivuGridiLuokka &cell, QPointF point,
                                          const QString &areaText);

} // namespace canvas
