/*
 * Finds the page part or custom area under a point and returns its frame, text and index. The
 * division in the page row picks the path: 3 looks the point up in the area list, anything else
 * relies on the quarter handed in.
 */
#include "document_window/TextEntryPlace.h"

#include "canvas/CustomAreaAt.h"
#include "canvas/SivuGridiLuokka.h"
#include "document/PageRows.h"
#include "document_window/PageCommand.h"

std::optional<TextEntryPlace> TextEntryPlace::find(const SivuGridiLuokka &cell, const document::PageRow &row,
                                                   const QPoint &point, int quarter)
{
    // The parts area of the page: 80 by 88 units from the page drawing's corner.
    const QPointF page = canvas::pageCorner(cell);
    const qint64 division = row.sivun_jakaminen;
    TextEntryPlace result;
    if (division == 3) {
        const std::optional<canvas::CustomAreaHit> hit =
            canvas::customAreaAt(cell, QPointF(point), row.tekstivara1);
        if (!hit)
            return std::nullopt;
        result.frame = hit->rect;
        result.text = hit->area.text;
        result.customArea = hit->areaIndex;
        return result;
    }
    const int part = pagecommand::colourColumnFor(division, quarter);
    // Parts are 44 high. In division 2 they run down the left column first, so part 3 starts 40
    // right of and 44 below the page corner.
    if (division == 1)
        result.frame = QRectF(page.x(), page.y() + part * 44, 80, 44);
    else if (division == 2)
        result.frame = QRectF(page.x() + (part >= 2 ? 40 : 0), page.y() + (part % 2) * 44, 40, 44);
    else
        result.frame = QRectF(page.x(), page.y(), 80, 88);
    result.text = row.sivu_teksti[part];
    result.part = part;
    return result;
}
