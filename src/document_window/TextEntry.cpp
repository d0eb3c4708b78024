/*
 * Works out where a text field goes over a page and which stored text it starts with, and writes
 * typed text to a whole selection. Positions start from a canvas point: the cell under it gives
 * the left edge, and the page's division decides between a part box and a custom area. Functions
 * that need the clicked page selected add it with a click and repeat that click before returning,
 * so the selection has to be read in between.
 */
#include "document_window/TextEntry.h"

#include "canvas/CustomAreaAt.h"
#include "canvas/FlatplanModel.h"
#include "canvas/UndoRecorder.h"

#include <cmath>

namespace textentry {

namespace {

// Boxes leave a few units of the part they cover free around them.
constexpr int kBoxWidth = 70;
constexpr int kQuarterWidth = 35;
constexpr int kHalfHeight = 40;
constexpr int kWholeHeight = 80;
constexpr int kRightQuarterLeft = 37; // 37.5 with the fraction dropped
constexpr int kLowerTop = 38;         // 45 - 7

// The first cell containing the point wins. The pointer refers into the model's own list, so use
// it before that list changes; null means no cell was hit.
const SivuGridiLuokka *cellAt(const canvas::FlatplanModel &model, int x, int y)
{
    for (const SivuGridiLuokka &cell : model.SivuGridiJoukko) {
        if (cell.OnkoAlueella(double(x), double(y)))
            return &cell;
    }
    return nullptr;
}

double pageLeft(const SivuGridiLuokka &cell)
{
    return canvas::pageCorner(cell).x();
}

} // namespace

int scrollOffset(bool scrollBarVisible, double ylhaalla)
{
    return scrollBarVisible ? int(std::trunc(ylhaalla)) : 0;
}

std::optional<int> fieldLeft(const canvas::FlatplanModel &model, int x, int y)
{
    const SivuGridiLuokka *cell = cellAt(model, x, y);
    if (!cell)
        return std::nullopt;
    // The fraction is dropped after adding, so a page left of 10.75 gives 34.
    return int(std::trunc(pageLeft(*cell) + kCanvasLeft + 4));
}

// In division 2 the parts run down the left column and then the right: 0 and 1 left, 2 and 3
// right, odd ones lower. Part 3 with cx 100, Y 50 and s 10 gives a box at (137, 78), 35 by 40.
QRect partBox(qint64 division, int part, int cx, int Y, int s)
{
    const bool lower = part == 1 || part == 3;
    if (division == 2) {
        const int left = part >= 2 ? cx + kRightQuarterLeft : cx;
        return QRect(left, Y + (lower ? kLowerTop : 0) - s, kQuarterWidth, kHalfHeight);
    }
    if (division == 1)
        return QRect(cx, Y + (lower ? kLowerTop : 0) - s, kBoxWidth, kHalfHeight);
    return QRect(cx, Y - s, kBoxWidth, kWholeHeight);
}

std::optional<AreaHit> customAreaUnder(const canvas::FlatplanModel &model, const QString &areas, int x, int y)
{
    const SivuGridiLuokka *cell = cellAt(model, x, y);
    if (!cell)
        return std::nullopt;
    const std::optional<canvas::CustomAreaHit> hit = canvas::customAreaAt(*cell, QPointF(x, y), areas);
    if (!hit)
        return std::nullopt;
    return AreaHit{hit->areaIndex, hit->rect, hit->area.text};
}

std::optional<Opening> openingAt(const canvas::FlatplanModel &model, const document::PageRow &row, int x,
                                 int y, int s)
{
    const std::optional<int> cx = fieldLeft(model, x, y);
    if (!cx)
        return std::nullopt;
    Opening opening;
    opening.target.pageId = row.ID;
    opening.target.division = row.sivun_jakaminen;
    if (row.sivun_jakaminen == 3) {
        const std::optional<AreaHit> hit = customAreaUnder(model, row.tekstivara1, x, y);
        if (!hit)
            return std::nullopt;
        // Canvas units become window units here: 20 to the right and up by the scroll offset. Each
        // value is then cut on its own, so a width of 30.6 becomes 30 whatever the left edge's
        // fraction was.
        const QRectF r = hit->rect.translated(kCanvasLeft, -s);
        opening.box = QRect(int(std::trunc(r.x())), int(std::trunc(r.y())), int(std::trunc(r.width())),
                            int(std::trunc(r.height())));
        opening.text = hit->text;
        opening.target.area = true;
        opening.areaIndex = hit->index;
        opening.target.areasBefore = row.tekstivara1;
        return opening;
    }
    const int part = model.osumapaikkaGridiRuudulla(x, y);
    opening.target.part = part;
    opening.box = partBox(row.sivun_jakaminen, part, *cx, model.osumapaikanYlaReuna(y), s);
    opening.text = row.sivu_teksti[document::textColumnFor(row.sivun_jakaminen, part)];
    return opening;
}

// On a true result the callers here send the same click again once they are done with the
// selection.
bool selectUnlessSelected(canvas::FlatplanModel &model, int x, int y)
{
    if (model.onkoGridiRuutuValittu(x, y))
        return false;
    model.togleValitseSivu(x, y);
    return true;
}

QList<qint64> selectedIds(const canvas::FlatplanModel &model)
{
    QList<qint64> ids;
    for (const SivuGridiLuokka &cell : model.ValitutSivut)
        ids << cell.IDnumero;
    return ids;
}

QList<qint64> selectedPageNumbers(const canvas::FlatplanModel &model)
{
    QList<qint64> numbers;
    for (const SivuGridiLuokka &cell : model.ValitutSivut)
        numbers << cell.Sivunumero;
    return numbers;
}

std::optional<Opening> openingByPoint(canvas::FlatplanModel &model, const QString &path, int x, int y, int s,
                                      QString *error)
{
    const bool selected = selectUnlessSelected(model, x, y);
    std::optional<Opening> opening;
    const qint64 id = model.MikaGridiruutu(x, y);
    if (id > 0) {
        // A failed read leaves the opening empty instead of returning, so the click below is still
        // repeated.
        if (const std::optional<document::PageRow> row = document::readPageRow(path, id, error))
            opening = openingAt(model, *row, x, y, s);
    }
    if (selected)
        model.togleValitseSivu(x, y);
    return opening;
}

document::TextWriteResult writeTextToSelection(canvas::FlatplanModel &model, const QString &path,
                                               UndoRecorder *recorder, const QString &operation,
                                               const QString &text,
                                               const std::optional<document::TextTarget> &area)
{
    const int x = model.contextuaaliosumaX;
    const int y = model.contextuaaliosumaY;
    const int part = model.osumapaikkaGridiRuudulla(x, y);
    const bool selected = selectUnlessSelected(model, x, y);
    // The undo step and the write share this one list, so they cover the same pages, each once.
    const QList<qint64> pages = document::distinctKeys(selectedPageNumbers(model));
    document::TextWriteResult result{document::TextWriteOutcome::Written, {}};
    if (path.isEmpty()) {
        result = {document::TextWriteOutcome::NoDocument, {}};
    } else if (!pages.isEmpty()) {
        // The step is recorded before the write, and a refused step stops the write. Without a
        // recorder the text is written with no undo step.
        if (recorder && !recorder->TeeUndoTapahtumaKirjaus(operation, QStringLiteral("sivut"),
                                                           QStringLiteral("sivunumero"), pages)) {
            result = {document::TextWriteOutcome::NotRecorded, {}};
        } else {
            result = document::writeTextToPages(path, document::PageKey::PageNumber, pages, part, text, area);
            // Reached only after the step above was recorded, so dropping the last step cannot
            // remove an earlier command's.
            if (!result.ok() && recorder)
                recorder->discardLastUndoStep();
        }
    }
    model.Invalidate();
    if (selected)
        model.togleValitseSivu(x, y);
    return result;
}

} // namespace textentry
