/*
 * Finds the custom-page area under a flatplan point: the point is made relative to the page
 * corner, the parsed areas are tested in text order, and the hit's rectangle is moved back to
 * flatplan units.
 */
#include "canvas/CustomAreaAt.h"

namespace canvas {

namespace {

constexpr double kOddPageShift = 20.0;

} // namespace

QPointF pageCorner(const SivuGridiLuokka &cell)
{
    // Comparing with 0 rather than 1 also shifts negative odd indexes, whose remainder is -1.
    return QPointF(cell.Xkohta + (cell.Sivunumero % 2 != 0 ? kOddPageShift : 0.0), cell.Ykohta);
}

std::optional<CustomAreaHit> customAreaAtOffset(const QList<render::CustomAreaLine> &areas, QPointF offset,
                                                double cellWidth, double cellHeight)
{
    for (qsizetype i = 0; i < areas.size(); ++i) {
        const render::CustomAreaLine &a = areas.at(i);
        const QRectF rect(a.column * cellWidth, a.row * cellHeight, a.width * cellWidth,
                          a.height * cellHeight);
        // Compared by hand because QRectF::contains normalises a negative width or height and
        // could then report a hit.
        if (offset.x() >= rect.left() && offset.x() <= rect.right() && offset.y() >= rect.top() &&
            offset.y() <= rect.bottom())
            return CustomAreaHit{int(i), a, rect};
    }
    return std::nullopt;
}

std::optional<CustomAreaHit> customAreaAt(const SivuGridiLuokka &cell, QPointF point, const QString &areaText)
{
    const QPointF corner = pageCorner(cell);
    std::optional<CustomAreaHit> hit =
        customAreaAtOffset(render::parseCustomAreaLines(areaText), point - corner);
    if (hit)
        hit->rect.translate(corner);
    return hit;
}

} // namespace canvas
