/*
 * Turns a publication edit into one write of the publication row, along with the page table when a
 * count changes. The fields that are set become assignments first; then two callbacks go to
 * writeWithPageCount, one giving the page total to aim for and one updating the row. Either
 * callback can refuse, and leaves its reason in a local that is read after the call, when the
 * outcome is translated into the caller's status.
 */
#include "document/PublicationSave.h"

#include "document/Dates.h"
#include "document/DocumentChanges.h"
#include "document/FileIdentity.h"
#include "document/PublicationTable.h"
#include "document/TableSql.h"
#include "ui_text/Text.h"

namespace document {

PublicationSaveResult savePublication(const QString &path, qint64 publicationId, const PublicationEdit &edit,
                                      const ShrinkQuestion &question)
{
    PublicationSaveResult result;
    Assignments set;
    // A string that is set but empty still becomes an assignment and so empties the column; an
    // unset one adds nothing, which is how the stored value survives.
    auto text = [&](const char *column, const std::optional<QString> &value) {
        if (value)
            set.append({QString::fromLatin1(column), *value});
    };
    text("julkaisun_nimi", edit.julkaisun_nimi);
    text("julkaisun_volume", edit.julkaisun_volume);
    text("julkaisun_numero", edit.julkaisun_numero);
    if (edit.deadline)
        set.append({QStringLiteral("deadline"), dateTimeText(*edit.deadline)});
    text("editoijan_nimi", edit.editoijan_nimi);
    text("kustantaja", edit.kustantaja);
    text("painopaikka", edit.painopaikka);
    text("info", edit.info);
    if (edit.arkin_sivumaara)
        set.append({QStringLiteral("arkin_sivumaara"), QVariant::fromValue(*edit.arkin_sivumaara)});
    if (edit.arkkien_kokonaismaara)
        set.append(
            {QStringLiteral("arkkien_kokonaismaara"), QVariant::fromValue(*edit.arkkien_kokonaismaara)});
    // Flags go in as 1 or 0 because publicationCountsOf compares with 1. For integervara1 the
    // sense is reversed there: true is stored as 1 and reads back as coversNumbered false.
    if (edit.kansisivut_erikseen)
        set.append({QStringLiteral("kansisivut_erikseen"), *edit.kansisivut_erikseen ? 1 : 0});
    if (edit.integervara1)
        set.append({QStringLiteral("integervara1"), *edit.integervara1 ? 1 : 0});

    // What stopped a step of the write, when one did.
    std::optional<PublicationSaveResult::Status> stopped;
    CountedWrite write;
    // Declared outside the block below because write.held points into it until writeWithPageCount
    // returns.
    std::optional<HeldPageNumbers> held;
    if (edit.changesCount()) {
        // What the view holds is of the file it read; another file renamed to the path is not that.
        if (edit.heldPages && fileIdentity(path) == edit.heldPages->file)
            held = edit.heldPages;
        // The counts the file holds now, read before the row is written over.
        write.target = [&](sqlite::Connection &db) -> std::optional<qint64> {
            // A failed query and a missing row can both give an empty list; this flag tells Failed
            // from NoRow.
            bool read = false;
            const BoundStatement stored = PublicationTable::selectRowSql(publicationId);
            const QList<sqlite::Row> rows = db.query(stored.sql, stored.values, &read);
            if (!read) {
                stopped = PublicationSaveResult::Status::Failed;
                return std::nullopt;
            }
            if (rows.isEmpty()) {
                stopped = PublicationSaveResult::Status::NoRow;
                return std::nullopt;
            }
            const PublicationCounts counts = publicationCountsOf(rows.first());
            // With 16 pages in each of 4 sections stored and an edit that sets 5 sections,
            // pageCount gets 16, 5 and the stored cover flag.
            const PageCount count = pageCount(edit.arkin_sivumaara.value_or(counts.pagesPerSection),
                                              edit.arkkien_kokonaismaara.value_or(counts.sections),
                                              edit.kansisivut_erikseen.value_or(counts.coversSeparate));
            // Noted before the row is updated, so counts that give no page table never reach the
            // file.
            if (!count.ok()) {
                stopped = PublicationSaveResult::Status::CountRefused;
                return std::nullopt;
            }
            return count.pages;
        };
        write.held = held ? &*held : nullptr;
    }
    // Set for each save, unlike the target. An edit with no field set still carries its change
    // time, so changes() can tell whether the row exists.
    write.rows = [&](sqlite::Connection &db) {
        if (!PublicationTable(db).updateColumns(publicationId, set, dateTimeText(edit.muutospv))) {
            stopped = PublicationSaveResult::Status::Failed;
            return false;
        }
        // The statement succeeds on a row that is not there; that is no save.
        if (db.changes() == 0) {
            stopped = PublicationSaveResult::Status::NoRow;
            return false;
        }
        return true;
    };

    const CountedWriteResult written = writeWithPageCount(path, write, question);
    result.error = written.error;
    switch (written.status) {
    case CountedWriteResult::Status::Written:
        result.status = PublicationSaveResult::Status::Saved;
        result.pageRowsChanged = written.pageRowsChanged;
        break;
    case CountedWriteResult::Status::Stopped:
        // A stop for which neither callback noted a reason counts as Failed.
        result.status = stopped.value_or(PublicationSaveResult::Status::Failed);
        break;
    case CountedWriteResult::Status::Declined:
        result.status = PublicationSaveResult::Status::Declined;
        break;
    case CountedWriteResult::Status::ChangedSinceAsked:
        result.status = PublicationSaveResult::Status::ChangedSinceAsked;
        break;
    case CountedWriteResult::Status::Failed:
        result.status = PublicationSaveResult::Status::Failed;
        break;
    }
    return result;
}

QString PublicationSaveResult::kNoPublicationRow()
{
    return ui_text::text("PublicationSaveResult.kNoPublicationRow",
                         "The document has no publication row; nothing was changed.");
}

QString PublicationSaveResult::kChangedSinceAsked()
{
    return ui_text::text("PublicationSaveResult.kChangedSinceAsked",
                         "Another program changed the pages that would be removed while you were asked; "
                         "nothing was changed.");
}

} // namespace document
