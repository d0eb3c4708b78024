#include "document_window/PageWriteLoop.h"

#include "canvas/UndoRecorder.h"
#include "document/ColourIds.h"
#include "document/ColourTable.h"
#include "document/Dates.h"
#include "document/PageTable.h"
#include "document/RecordSet.h"
#include "document/Sivurakenneluokka.h"
#include "document/Sqlite.h"
#include "platform/Dialogs.h"
#include "ui_text/Text.h"

#include <optional>
#include <utility>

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

    // The colour was read when the menu was built, and another program may have changed the list
    // since. The chosen row is the colour: a part takes its ID, an area the code the row holds now.
    PageCommandState command = state;
    if (state.colourMark) {
        const std::optional<qint64> id = document::colourReference(state.colourId);
        bool read = true;
        const std::optional<document::ColourEntry> chosen =
            id ? document::ColourTable::rowOn(write.connection(), *id, &read) : std::nullopt;
        if (!read)
            return fail(write.error());
        if (!chosen)
            return fail(document::ColourTable::removedSinceShownText());
        command.colourCode = chosen->varikoodi;
    }

    // A copy reaches the shared record only once every page was written.
    std::optional<document::Sivurakenneluokka> copied;
    // The colour IDs of a composition are its document's as they were at the copy: here they become
    // this document's colours of the same code and meaning, read in this transaction.
    std::optional<document::PastedComposition> pasted;
    if (paste &&
        !(pasted = document::compositionForDocument(*document::sivurakenneKopio(), write.connection())))
        return fail(write.error());
    for (const qint64 pageNumber : pages) {
        bool ok = false;
        if (paste) {
            const std::optional<qint64> id = table.idByNumber(pageNumber, &ok);
            if (!ok)
                return fail(write.error());
            if (id && !pasted->composition.SivurakenteenSijoituslause(*id).exec(write.connection()))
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
        if (!table.updateColumns(row->integer(QStringLiteral("ID")), pageChanges(*row, command), changeTime))
            return fail(write.error());
    }
    if (copied && !document::rememberCompositionSource(*copied, write.connection()))
        return fail(write.error());
    if (!write.commit())
        return fail(write.error());

    if (copied)
        document::aloitaSivurakenneKopio() = *copied;
    if (pasted && !pasted->lostColours.isEmpty())
        platform::dialogs().caution(
            lostColoursText(pasted->lostColours, pasted->composition.sivun_jakaminen, pasted->ownDocument));
    return true;
}

QString PageWriteLoop::lostColoursText(const QList<QPair<int, document::CompositionColour>> &lost,
                                       qint64 division, bool ownDocument)
{
    // The parts as the page draws them: halves top and bottom, quarters down the left, then the right.
    static const std::pair<const char *, const char *> kHalves[] = {
        {"PageWriteLoop.kYlapuolisko", "the upper half"}, {"PageWriteLoop.kAlapuolisko", "the lower half"}};
    static const std::pair<const char *, const char *> kQuarters[] = {
        {"PageWriteLoop.kNeljannes0", "the upper left quarter"},
        {"PageWriteLoop.kNeljannes1", "the lower left quarter"},
        {"PageWriteLoop.kNeljannes2", "the upper right quarter"},
        {"PageWriteLoop.kNeljannes3", "the lower right quarter"}};
    QStringList parts;
    for (const auto &[part, colour] : lost) {
        const auto &[key, english] = division == 0   ? std::pair{"PageWriteLoop.kKokoSivu", "the page"}
                                     : division == 1 ? kHalves[part % 2]
                                                     : kQuarters[part % 4];
        parts << ui_text::text("PageWriteLoop.kOsaJaVari", "%1 (\"%2\")")
                     .arg(ui_text::text(key, english), colour.varinselitys);
    }
    const QString text =
        ownDocument
            ? ui_text::text("PageWriteLoop.kVaritMuuttuneet",
                            "The colour of %1 was removed or changed in this document after the page "
                            "composition was copied: the pasted pages have no colour there.")
            : ui_text::text("PageWriteLoop.kVaritPuuttuvat",
                            "The page composition was copied from another document, and this document "
                            "has no colour of the same code and meaning for %1: the pasted pages have "
                            "no colour there.");
    return text.arg(parts.join(QStringLiteral(", ")));
}
