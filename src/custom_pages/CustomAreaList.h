#pragma once

#include "render/CustomAreaLines.h"

#include <QStringList>

// Helpers of the custom-page classes that hold a design as its list of lines.
namespace custompages {

// The areas of the lines, numbered as render::customAreaLinePosition numbers them, up to
// render::kMostShownAreas of them (as parseCustomAreaLines).
QList<render::CustomAreaLine> areasOf(const QStringList &lines);
// The first area whose box, in cells of cw by ch, holds (x, y) with all four borders counted; -1 for
// none (the flatplan's hit test, canvas::customAreaAtOffset).
int areaAt(const QStringList &lines, double cw, double ch, double x, double y);

} // namespace custompages
