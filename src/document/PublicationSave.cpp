#include "document/PublicationSave.h"

#include "document/Dates.h"
#include "document/DocumentChanges.h"
#include "document/FileIdentity.h"
#include "document/PublicationTable.h"
#include "document/TableSql.h"

namespace document {

PublicationSaveResult savePublication(const QString &path, qint64 publicationId, const PublicationEdit &edit,
                                      const ShrinkQuestion &question)
{
    PublicationSaveResult result;
    Assignments set;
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
    if (edit.kansisivut_erikseen)
        set.append({QStringLiteral("kansisivut_erikseen"), *edit.kansisivut_erikseen ? 1 : 0});
    if (edit.integervara1)
        set.append({QStringLiteral("integervara1"), *edit.integervara1 ? 1 : 0});

    DocumentWrite write(path);
    if (!write.begin()) {
        result.error = write.error();
        return result;
    }
    // The counts the file holds now, read before the row is written over.
    std::optional<qint64> pageRows;
    if (edit.changesCount()) {
        bool read = false;
        const BoundStatement stored = PublicationTable::selectRowSql(publicationId);
        const QList<sqlite::Row> rows = write.connection().query(stored.sql, stored.values, &read);
        if (!read) {
            result.error = write.connection().error();
            write.rollback();
            return result;
        }
        PublicationCounts counts;
        if (!rows.isEmpty())
            counts = publicationCountsOf(rows.first());
        const PageCount count = pageCount(edit.arkin_sivumaara.value_or(counts.pagesPerSection),
                                          edit.arkkien_kokonaismaara.value_or(counts.sections),
                                          edit.kansisivut_erikseen.value_or(counts.coversSeparate));
        if (!count.ok()) {
            write.rollback();
            result.status = PublicationSaveResult::Status::CountRefused;
            return result;
        }
        pageRows = count.pages;
    }
    bool ok =
        PublicationTable(write.connection()).updateColumns(publicationId, set, dateTimeText(edit.muutospv));
    if (ok && pageRows) {
        // What the view holds is of the file it read; another file renamed to the path is not that.
        const HeldPageNumbers *held =
            edit.heldPages && fileIdentity(path) == edit.heldPages->file ? &*edit.heldPages : nullptr;
        switch (PageTableResize(write.connection()).resize(*pageRows, question, held)) {
        case PageTableResize::Result::Unchanged:
            break;
        case PageTableResize::Result::Resized:
            result.pageRowsChanged = true;
            break;
        case PageTableResize::Result::Declined:
            write.rollback();
            result.status = PublicationSaveResult::Status::Declined;
            return result;
        case PageTableResize::Result::Failed:
            ok = false;
            break;
        }
    }
    if (!ok || !write.commit()) {
        result.error = write.error();
        result.pageRowsChanged = false;
        write.rollback();
        return result;
    }
    result.status = PublicationSaveResult::Status::Saved;
    if (result.pageRowsChanged)
        notifyPagesWrittenWithoutUndo(path);
    return result;
}

} // namespace document
