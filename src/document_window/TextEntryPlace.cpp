#include "document_window/TextEntryPlace.h"

#include "canvas/SivuGridiLuokka.h"
#include "document/Sqlite.h"
#include "document_window/PageCommand.h"
#include "render/CustomAreaLines.h"

std::optional<TextEntryPlace> TextEntryPlace::find(const SivuGridiLuokka &cell, const sqlite::Row &row,
                                                   const QPoint &point, int quarter)
{
    // The parts area of the page: 80 by 88 units from the page's corner (odd pages 20 to the right).
    const QPointF page(cell.Xkohta + (cell.Sivunumero % 2 != 0 ? 20 : 0), cell.Ykohta);
    const qint64 division = row.integer(QStringLiteral("sivun_jakaminen"));
    TextEntryPlace result;
    if (division == 3) {
        const QList<render::CustomAreaLine> areas =
            render::parseCustomAreaLines(row.text(QStringLiteral("tekstivara1")));
        const int px = int(point.x() - page.x());
        const int py = int(point.y() - page.y());
        int index = -1;
        for (int i = 0; i < areas.size(); ++i) {
            const render::CustomAreaLine &a = areas.at(i);
            if (pagecommand::areaContains(a.column, a.row, a.width, a.height, px, py)) {
                index = i;
                break;
            }
        }
        if (index < 0)
            return std::nullopt;
        const render::CustomAreaLine &a = areas.at(index);
        result.frame = QRectF(page.x() + a.column * 10, page.y() + a.row * 11, a.width * 10, a.height * 11);
        result.text = a.text;
        result.customArea = index;
        return result;
    }
    const int part = pagecommand::colourColumnFor(division, quarter);
    if (division == 1)
        result.frame = QRectF(page.x(), page.y() + part * 44, 80, 44);
    else if (division == 2)
        result.frame = QRectF(page.x() + (part >= 2 ? 40 : 0), page.y() + (part % 2) * 44, 40, 44);
    else
        result.frame = QRectF(page.x(), page.y(), 80, 88);
    result.text = row.text(QStringLiteral("sivu%1_teksti").arg(part));
    result.part = part;
    return result;
}
