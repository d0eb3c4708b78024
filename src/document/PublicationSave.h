#pragma once

#include "document/PageTableResize.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace document {

// The columns of the publication row a save writes; unset ones keep their stored values.
struct PublicationEdit
{
    std::optional<QString> julkaisun_nimi, julkaisun_volume, julkaisun_numero, editoijan_nimi, kustantaja,
        painopaikka, info;
    std::optional<QDateTime> deadline;
    std::optional<qint64> arkin_sivumaara, arkkien_kokonaismaara;
    std::optional<bool> kansisivut_erikseen, integervara1;
    QDateTime muutospv = QDateTime::currentDateTime();
    // What the window's view holds of the page table, to spare the resize its pass over every row.
    std::optional<HeldPageNumbers> heldPages;
    // A count is set: the page table then follows the counts the row holds after the save.
    bool changesCount() const { return arkin_sivumaara || arkkien_kokonaismaara || kansisivut_erikseen; }
};

struct PublicationSaveResult
{
    // CountRefused: the counts the row would hold give no page table (another program changed the
    // others since the window showed them). NoRow: the document has no publication row `publicationId`
    // (it opened so, or another program deleted it). ChangedSinceAsked: the pages that would go were
    // changed after the user agreed to remove them. Nothing is written unless Saved.
    enum class Status { Saved, Declined, Failed, CountRefused, NoRow, ChangedSinceAsked };
    Status status = Status::Failed;
    bool pageRowsChanged = false; // rows were added or removed
    QString error;                // the database's message when Failed

    static QString kNoPublicationRow();
    static QString kChangedSinceAsked();
};

// Writes the publication row `publicationId` and, when the edit changes a count, resizes the page
// table in one transaction: all of it or nothing. The page table's target comes from the row as the
// file holds it inside that transaction with only the edit's counts replaced, so another program's
// count survives an edit of another one. A save that changes no count leaves the page table alone.
// A publication row that does not exist is refused (NoRow). `question` is asked before pages with
// content are removed, with no transaction open; declining writes nothing, and so does a write that
// finds those pages changed since. When rows were added or removed, the document's undo journals are
// told after the commit.
PublicationSaveResult savePublication(const QString &path, qint64 publicationId, const PublicationEdit &edit,
                                      const ShrinkQuestion &question);

} // namespace document
