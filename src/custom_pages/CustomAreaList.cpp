/*
 * Parses a design's lines into areas and tests a point against them. The hit test works on the
 * capped list, so an area beyond render::kMostShownAreas is not found.
 */
#include "custom_pages/CustomAreaList.h"

#include "canvas/CustomAreaAt.h"

namespace custompages {

QList<render::CustomAreaLine> areasOf(const QStringList &lines)
{
    QList<render::CustomAreaLine> areas;
    for (const QString &line : lines) {
        if (areas.size() >= render::kMostShownAreas)
            break;
        if (auto a = render::parseCustomAreaLine(line))
            areas.append(std::move(*a));
    }
    return areas;
}

int areaAt(const QStringList &lines, double cw, double ch, double x, double y)
{
    const auto hit = canvas::customAreaAtOffset(areasOf(lines), QPointF(x, y), cw, ch);
    return hit ? hit->areaIndex : -1;
}

} // namespace custompages
