#include "document_window/PageMove.h"

#include "canvas/UndoRecorder.h"
#include "document/Dates.h"
#include "document/PageKeys.h"
#include "document/PageTable.h"
#include "platform/Dialogs.h"
#include "platform/Sound.h"
#include "ui_text/Text.h"

#include <QHash>

#include <algorithm>

namespace pagemove {

QString undoOperationName()
{
    return ui_text::text("kielet.UndoTekstit_sivujenSiirto", "Move");
}

QString moveFailedText()
{
    return ui_text::text("PageMove.kSiirtoEpaonnistui",
                         "The pages could not be moved. The document is unchanged.");
}

QString orderChangedText()
{
    return ui_text::text("PageMove.kJarjestysMuuttui",
                         "The page order was changed elsewhere meanwhile; the flatplan now shows it.");
}

Plan planMove(const QList<qint64> &selection, qint64 gap)
{
    Plan plan;
    plan.gap = gap;
    plan.selected = selection;
    std::sort(plan.selected.begin(), plan.selected.end());
    plan.selected.erase(std::unique(plan.selected.begin(), plan.selected.end()), plan.selected.end());

    if (gap < 0) {
        plan.kind = PlanKind::NoGap;
        return plan;
    }
    if (plan.selected.isEmpty()) {
        plan.kind = PlanKind::NothingSelected;
        return plan;
    }
    const qint64 low = plan.selected.first();
    const qint64 high = plan.selected.last();
    if (low <= gap && gap <= high) {
        plan.kind = PlanKind::GapInsideBlock;
        return plan;
    }

    auto isSelected = [&](qint64 n) {
        return std::binary_search(plan.selected.begin(), plan.selected.end(), n);
    };
    qint64 shift = 0;
    if (gap < low) {
        plan.kind = PlanKind::TowardsFront;
        for (qint64 n = gap; n <= high; ++n)
            plan.undoKeys << n;
        // Walking down from the block's far end, each other page moves up by the selected pages it
        // has passed.
        for (qint64 n = high; n >= gap; --n) {
            if (isSelected(n))
                ++shift;
            else
                plan.changes << IndexChange{n, n + shift};
        }
        for (qint64 k = 0; k < plan.selected.size(); ++k)
            plan.changes << IndexChange{plan.selected.at(k), gap + k};
    } else {
        plan.kind = PlanKind::TowardsBack;
        for (qint64 n = low; n <= gap; ++n)
            plan.undoKeys << n;
        for (qint64 n = low; n < gap; ++n) {
            if (isSelected(n))
                ++shift;
            else
                plan.changes << IndexChange{n, n - shift};
        }
        for (qint64 k = 0; k < plan.selected.size(); ++k)
            plan.changes << IndexChange{plan.selected.at(k), gap + k - shift};
    }
    return plan;
}

QList<qint64> applyPlan(const Plan &plan, qint64 pageCount)
{
    QList<qint64> order;
    order.reserve(pageCount);
    for (qint64 i = 0; i < pageCount; ++i)
        order << i;
    for (const IndexChange &c : plan.changes) {
        if (c.from >= 0 && c.from < pageCount)
            order[c.from] = c.to;
    }
    return order;
}

namespace {

// Running index -> ID for the indexes low .. high: from the held rows when they know every one, else
// read (the lowest ID of each index, as the rows give them).
QHash<qint64, qint64> idsOfRange(document::PageTable &pages, qint64 low, qint64 high, const HeldPageId &heldId,
                                 bool *read, bool *ok)
{
    *read = false;
    *ok = true;
    QHash<qint64, qint64> ids;
    if (heldId) {
        for (qint64 n = low; n <= high; ++n) {
            const std::optional<qint64> id = heldId(n);
            if (!id)
                break;
            ids.insert(n, *id);
        }
        if (ids.size() == high - low + 1)
            return ids;
    }
    *read = true;
    return pages.idsByNumbers(low, high, ok);
}

// Inside the write's transaction: every row of `expected` (ID -> running index) still stands there,
// as an integer. Nothing when the rows could not be read.
std::optional<bool> standWhereExpected(sqlite::Connection &db, const QHash<qint64, qint64> &expected,
                                       int *statements)
{
    const QList<qint64> ids = expected.keys();
    qsizetype found = 0;
    bool readAll = true;
    const bool standing = document::forEachKeyChunk(ids, [&](const QList<qint64> &chunk) {
        const document::BoundStatement select = document::selectNumbersByIdsSql(chunk);
        bool ok = false;
        const QList<sqlite::Row> rows = db.query(select.sql, select.values, &ok);
        ++*statements;
        if (!ok) {
            readAll = false;
            return false;
        }
        for (const sqlite::Row &row : rows) {
            const QVariant number = row.value(QStringLiteral("sivunumero"));
            const auto want = expected.constFind(row.integer(QStringLiteral("ID")));
            if (want == expected.constEnd() || number.typeId() != QMetaType::LongLong ||
                number.toLongLong() != *want)
                return false;
            ++found;
        }
        return true;
    });
    if (!readAll)
        return std::nullopt;
    if (!standing)
        return false;
    return found == expected.size();
}

} // namespace

Result Writer::write(const QString &documentPath, const Plan &plan, UndoRecorder *undo, const HeldPageId &heldId)
{
    Result result;
    if (!plan.movesPages() || plan.changes.isEmpty()) {
        result.outcome = Outcome::NothingMoved;
        return result;
    }
    if (documentPath.isEmpty()) {
        result.outcome = Outcome::NoDocument;
        return result;
    }

    auto fail = [&](const QString &detail) {
        result.outcome = Outcome::Failed;
        result.error = detail;
        result.rowsWritten = 0;
        platform::beep();
        platform::dialogs().message(moveFailedText(), detail);
        return result;
    };
    const QString numberingDamaged =
        ui_text::text("PageMove.kNumerointiRikki", "The page numbering of the document is damaged.");

    document::DocumentWrite write(documentPath);
    if (!write.isOpen())
        return fail(write.error());
    document::PageTable pages(write.connection());

    // The step saves the range of the undo keys, the rows written lie within it.
    const qint64 low = plan.undoKeys.isEmpty() ? plan.changes.first().from : plan.undoKeys.first();
    qint64 high = plan.undoKeys.isEmpty() ? low : plan.undoKeys.last();
    qint64 first = low;
    for (const IndexChange &c : plan.changes) {
        first = std::min(first, c.from);
        high = std::max(high, c.from);
    }
    bool read = false;
    bool ok = false;
    const QHash<qint64, qint64> idByIndex = idsOfRange(pages, first, high, heldId, &read, &ok);
    if (read)
        ++result.statements;
    if (!ok)
        return fail(write.error());

    // Every page the move writes must have its row; the indexes it gives are those it takes.
    QHash<qint64, qint64> expected; // ID -> running index before the move
    QList<qint64> from;
    QList<qint64> to;
    for (const IndexChange &c : plan.changes) {
        const auto id = idByIndex.constFind(c.from);
        if (id == idByIndex.constEnd() || expected.contains(*id))
            return fail(numberingDamaged);
        expected.insert(*id, c.from);
        from << c.from;
        to << c.to;
    }
    std::sort(from.begin(), from.end());
    std::sort(to.begin(), to.end());
    if (from != to)
        return fail(numberingDamaged);

    // The journal saves the rows as they are now, before anything changes, read by their IDs.
    if (undo) {
        QList<qint64> undoIds;
        for (qint64 n : plan.undoKeys) {
            if (const auto id = idByIndex.constFind(n); id != idByIndex.constEnd())
                undoIds << *id;
        }
        result.undoRecorded = undo->TeeUndoTapahtumaKirjaus(undoOperationName(), document::PageTable::name(),
                                                            QStringLiteral("ID"), undoIds);
        // A move Undo could not take back is not made; the journal has told the user why.
        if (!result.undoRecorded) {
            result.outcome = Outcome::Failed;
            result.error = QStringLiteral("undo step not recorded");
            return result;
        }
    }
    auto failAndForget = [&](const QString &detail) {
        write.rollback();
        if (result.undoRecorded && undo)
            undo->discardLastUndoStep();
        result.undoRecorded = false;
        return fail(detail);
    };

    const QString now = fixedTime.isEmpty() ? document::nowText() : fixedTime;
    ++result.statements;
    if (!write.begin())
        return failAndForget(write.error());

    // The rows found before the transaction, or held by the canvas, must still stand where the move
    // starts from: otherwise another program reordered the pages and the move is not the one shown.
    const std::optional<bool> standing = standWhereExpected(write.connection(), expected, &result.statements);
    if (!standing)
        return failAndForget(write.error());
    if (!*standing)
        return failAndForget(orderChangedText());

    int written = 0;
    for (int i = 0; i < plan.changes.size(); ++i) {
        const IndexChange &change = plan.changes.at(i);
        if (beforeRowWrite && !beforeRowWrite(i))
            return failAndForget(QStringLiteral("Writing page %1 failed.").arg(change.from + 1));
        ++result.statements;
        if (!pages.updateColumns(idByIndex.value(change.from), {{QStringLiteral("sivunumero"), change.to}}, now))
            return failAndForget(write.error());
        ++written;
    }
    ++result.statements;
    if (!write.commit())
        return failAndForget(write.error());
    result.rowsWritten = written;
    result.outcome = Outcome::Moved;
    return result;
}

} // namespace pagemove
