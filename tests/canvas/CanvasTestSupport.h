#pragma once

#include "canvas/FlatplanModel.h"
#include "canvas/SivuGridiLuokka.h"

#include <QList>

namespace canvastest {

// A cell at (x, y) with running index `number` and page row ID `id` (100 + number unless given).
inline SivuGridiLuokka cell(double x, double y, qint64 number, qint64 id = -1)
{
    SivuGridiLuokka c;
    c.LisaaTiedot(x, y, id < 0 ? 100 + number : id, number);
    return c;
}

// A model whose grid holds `count` pages laid out as the screen lays out one section of `count` pages
// on a canvas `width` wide (no covers), corners recorded.
inline void layOutPlainGrid(canvas::FlatplanModel &model, int count, int width = 714)
{
    canvas::ScreenLayoutInput in;
    in.width = width;
    in.pagesPerSection = count;
    in.sections = 1;
    const canvas::ScreenLayout layout = canvas::layoutScreen(in);
    model.SivuGridiJoukko.clear();
    for (int i = 0; i < count; ++i)
        model.SivuGridiJoukko.append(cell(0, 0, i));
    for (const canvas::PlacedPage &p : layout.pages)
        model.SivuGridiJoukko[p.runningIndex].LisaaTiedot_paikka(p.x, p.y);
}

inline QList<qint64> numbers(const QList<SivuGridiLuokka> &cells)
{
    QList<qint64> out;
    for (const SivuGridiLuokka &c : cells)
        out.append(c.Sivunumero);
    return out;
}

// The width of a text in a test: 10 units per character times the pixel size over 10, so positions
// that depend on text widths are exact.
inline double fixedMeasure(const QString &, double pixelSize, const QString &text)
{
    return text.size() * pixelSize;
}

} // namespace canvastest
