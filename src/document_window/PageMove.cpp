#include "document_window/PageMove.h"

#include "canvas/UndoRecorder.h"
#include "document/Dates.h"
#include "document/PageNumbering.h"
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

Result Writer::write(const QString &documentPath, const Plan &plan, UndoRecorder *undo)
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

    document::DocumentWrite write(documentPath);
    if (!write.isOpen())
        return fail(write.error());
    document::PageTable pages(write.connection());

    qint64 low = plan.changes.first().from;
    qint64 high = low;
    for (const IndexChange &c : plan.changes) {
        low = std::min(low, c.from);
        high = std::max(high, c.from);
    }
    // Every lookup happens before the first write: while the rows are rewritten two of them may
    // carry the same running index.
    bool ok = false;
    const QHash<qint64, qint64> idByIndex = pages.idsByNumbers(low, high, &ok);
    ++result.statements;
    if (!ok)
        return fail(write.error());

    // The journal saves the rows as they are now, before anything changes.
    if (undo) {
        result.undoRecorded = undo->TeeUndoTapahtumaKirjaus(undoOperationName(), document::PageTable::name(),
                                                            QStringLiteral("sivunumero"), plan.undoKeys);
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

    int written = 0;
    for (int i = 0; i < plan.changes.size(); ++i) {
        const IndexChange &change = plan.changes.at(i);
        const auto id = idByIndex.constFind(change.from);
        if (id == idByIndex.constEnd())
            continue; // no row at that index; the check below decides whether the result holds
        if (beforeRowWrite && !beforeRowWrite(i))
            return failAndForget(QStringLiteral("Writing page %1 failed.").arg(change.from + 1));
        ++result.statements;
        if (!pages.updateColumns(*id, {{QStringLiteral("sivunumero"), change.to}}, now))
            return failAndForget(write.error());
        ++written;
    }

    // The move only reorders: afterwards every running index 0 .. n-1 must stand exactly once.
    const std::optional<bool> intact = document::pageNumberingIntact(write.connection());
    ++result.statements;
    if (!intact)
        return failAndForget(write.error());
    if (!*intact)
        return failAndForget(
            ui_text::text("PageMove.kNumerointiRikki", "The page numbering of the document is damaged."));
    ++result.statements;
    if (!write.commit())
        return failAndForget(write.error());
    result.rowsWritten = written;
    result.outcome = Outcome::Moved;
    return result;
}

} // namespace pagemove
