#pragma once

#include "document/PageTableResize.h"

#include <QString>
#include <QStringList>

namespace document {

// The columns Save As New copies, in the order they are written; the rest stay empty in the copy.
const QStringList &copiedPublicationColumns(); // 17: no deadline, no bookkeeping dates and names
const QStringList &copiedColourColumns();      // ID and 7 more: colours keep their IDs
const QStringList &copiedPageColumns();        // 22: no ID (the copy numbers its rows 1..n), no bookkeeping

// The chosen name with ".pstrdb" added unless it already ends in ".pstrdb" or ".pstrtp" (any letter
// case), so the new file can be opened.
QString withDocumentExtension(const QString &path);

// Writes a new document at `target`: the tables and seed rows of a new document, then the source's
// publication row (the last one read decides), its colours with their IDs and its pages. Values keep
// their SQLite types (a picture blob stays a blob); a NULL is written as an empty text. The copy is
// built beside the target and renamed into place only when every row was copied, so a failure leaves
// no half-made file and an existing file either replaced whole or untouched. The source is opened
// read-only and must be a document; the target may not be the source itself. On failure returns false
// with the reason in `error`.
bool saveAsNewDocument(const QString &source, const QString &target, QString *error);

// What an import from another document takes.
enum class ImportMode { Publication = 0, Colours = 1, Both = 2 };

struct ImportResult
{
    enum class Status { Imported, Declined, Refused, Failed };
    Status status = Status::Failed;
    bool pageRowsChanged = false;
    QString message; // why it was refused or failed
};

// The publication columns an import writes from the source's first publication row.
const QStringList &importedPublicationColumns();

// Imports from `source` into `target`: the publication information into row `publicationId` (with the
// page table brought to the imported page counts) and/or the source's colours appended with new IDs
// above every colour ID in use. The source is opened read-only and checked to be a document (its
// tables and the columns read, a publication row with numeric page counts within the bound) before
// anything is written; then everything is written in one transaction, all of it or nothing.
// `question` is asked before pages with content would go; declining writes nothing.
ImportResult importFromDocument(const QString &target, qint64 publicationId, const QString &source,
                                ImportMode mode, const ShrinkQuestion &question);

// Texts of this module that the user sees.
struct DocumentCopyTexts
{
    static QString kSameFile();         // %1: the file name
    static QString kNoPublicationRow(); // %1: the file name
    static QString kBadPageCounts();    // %1: the file name
    static QString kTargetRowMissing();
    static QString kChangedSinceAsked();
};

} // namespace document
