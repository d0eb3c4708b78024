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
    // The page table is brought to this many rows in the same transaction; none leaves it.
    std::optional<qint64> pageRows;
    // What the window's view holds of the page table, to spare the resize its pass over every row.
    std::optional<HeldPageNumbers> heldPages;
};

struct PublicationSaveResult
{
    enum class Status { Saved, Declined, Failed };
    Status status = Status::Failed;
    bool pageRowsChanged = false; // rows were added or removed
    QString error;                // the database's message when Failed
};

// Writes the publication row `publicationId` and resizes the page table in one transaction: all of
// it or nothing. A publication row that does not exist is not written; the page table still follows.
// `question` is asked before pages with content are removed; declining writes nothing. When rows were
// added or removed, the document's undo journals are told to forget their steps.
PublicationSaveResult savePublication(const QString &path, qint64 publicationId, const PublicationEdit &edit,
                                      const ShrinkQuestion &question);

} // namespace document
