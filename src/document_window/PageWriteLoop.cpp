#include "document_window/PageWriteLoop.h"

#include "canvas/UndoRecorder.h"
#include "document/Dates.h"
#include "document/PageTable.h"
#include "document/RecordSet.h"
#include "document/Sivurakenneluokka.h"
#include "document/Sqlite.h"
#include "platform/Dialogs.h"

#include <optional>

namespace {

using document::Assignments;
using document::PageTable;

// The command's changes to one open page row.
Assignments pageChanges(const sqlite::Row &row, const PageCommandState &state)
{
    Assignments changes;
    if (state.command == FlatplanMenuCommand::DeletePicture)
        changes.append({QStringLiteral("sivun_kuva"), QString()});
    if (state.designMark) {
        changes.append({QStringLiteral("sivun_jakaminen"), qint64(3)});
        changes.append({QStringLiteral("tekstivara1"), state.designText});
    } else if (state.divisionMark) {
        changes.append({QStringLiteral("sivun_jakaminen"), qint64(state.division)});
    } else if (state.colourMark) {
        const qint64 division = row.integer(QStringLiteral("sivun_jakaminen"));
        if (division == 3) {
            const std::optional<QString> areas = pagecommand::colourAreaAt(
                row.text(QStringLiteral("tekstivara1")), state.px, state.py, state.colourCode);
            if (areas)
                changes.append({QStringLiteral("tekstivara1"), *areas});
        } else {
            changes.append(
                {PageTable::colourColumn(pagecommand::colourColumnFor(division, state.clickedPart)),
                 state.colourId});
        }
    }
    return changes;
}

} // namespace

bool PageWriteLoop::hasCopiedComposition()
{
    return document::sivurakenneKopio() != nullptr;
}

bool PageWriteLoop::run(const QString &documentPath, UndoRecorder *recorder, const QList<qint64> &pages,
                        const PageCommandState &state)
{
    const QString changeTime = document::nowText();
    if (pages.isEmpty())
        return true;
    const bool paste = state.command == FlatplanMenuCommand::PasteComposition;
    if (paste && !hasCopiedComposition())
        return true;

    document::DocumentWrite write(documentPath);
    if (!write.isOpen()) {
        document::reportWriteConnectionFailure();
        return false;
    }

    PageTable table(write.connection());
    // A colour that hits no custom area on any selected page changes nothing and is no undo step.
    if (state.colourMark) {
        bool changesSomething = false;
        for (const qint64 pageNumber : pages) {
            bool ok = false;
            const std::optional<sqlite::Row> row = table.rowByNumber(pageNumber, &ok);
            if (!ok || (row && !pageChanges(*row, state).isEmpty())) {
                changesSomething = true; // a failing read is reported by the write below
                break;
            }
        }
        if (!changesSomething)
            return true;
    }

    const bool recorded =
        recorder && recorder->TeeUndoTapahtumaKirjaus(pagecommand::operationName(state), PageTable::name(),
                                                      QStringLiteral("sivunumero"), pages);
    // A change Undo could not take back is not made; the journal has told the user why.
    if (recorder && !recorded)
        return false;
    auto fail = [&](const QString &error) {
        write.rollback();
        if (recorded)
            recorder->discardLastUndoStep();
        platform::dialogs().caution(error);
        return false;
    };
    if (!write.begin())
        return fail(write.error());

    // A copy reaches the shared record only once every page was written.
    std::optional<document::Sivurakenneluokka> copied;
    const document::Sivurakenneluokka *pasted = paste ? document::sivurakenneKopio() : nullptr;
    for (const qint64 pageNumber : pages) {
        bool ok = false;
        if (paste) {
            const std::optional<qint64> id = table.idByNumber(pageNumber, &ok);
            if (!ok)
                return fail(write.error());
            if (id && !pasted->SivurakenteenSijoituslause(*id).exec(write.connection()))
                return fail(write.error());
            continue;
        }
        const std::optional<sqlite::Row> row = table.rowByNumber(pageNumber, &ok);
        if (!ok)
            return fail(write.error());
        // A page number without a row has nothing to change.
        if (!row)
            continue;
        if (state.command == FlatplanMenuCommand::CopyComposition) {
            copied.emplace();
            copied->fillFromRow(*row);
        }
        if (!table.updateColumns(row->integer(QStringLiteral("ID")), pageChanges(*row, state), changeTime))
            return fail(write.error());
    }
    if (!write.commit())
        return fail(write.error());

    if (copied)
        document::aloitaSivurakenneKopio() = *copied;
    return true;
}
