#pragma once

// The layout inputs that the screen and the paper take alike from the held rows and the settings
// (for the canvas's own sources).
#include "canvas/FlatplanLayout.h"
#include "canvas/FlatplanModel.h"
#include "ui_text/AppSettings.h"

namespace canvas::detail {

inline QList<LegendEntry> legendEntries(const document::PaintData &rows)
{
    QList<LegendEntry> out;
    out.reserve(rows.colours.size());
    for (const document::ColourRow &c : rows.colours)
        out.append({c.varikoodi, c.varinselitys});
    return out;
}

// What the screen and the paper layout take alike from the document and the settings.
template <typename Input>
inline void fillLayoutInput(Input &in, const FlatplanData &data, qint64 S, qint64 A, bool coversSeparate,
                            qint64 cellCount)
{
    in.pagesPerSection = S;
    in.sections = A;
    in.coversSeparate = coversSeparate;
    in.titleRead = data.titleRead;
    in.title = data.title;
    in.legendOn = ui_text::appSettings().naytaLegendSivulla;
    in.legend = legendEntries(data.rows);
    in.fonts = FlatplanFonts::current();
    in.cellCount = cellCount;
}

} // namespace canvas::detail
