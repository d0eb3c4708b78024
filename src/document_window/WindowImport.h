#pragma once

#include <QString>

class QWidget;

// The file dialogs of Save As New and the imports, replaceable so tests answer them.
class DocumentFileDialogs
{
public:
    virtual ~DocumentFileDialogs() = default;
    // The document to import from; empty when cancelled.
    virtual QString openDocument(QWidget *parent, const QString &title, const QString &folder);
    // The new file's name; empty when cancelled.
    virtual QString saveDocument(QWidget *parent, const QString &suggestedPath);
};

DocumentFileDialogs &documentFileDialogs();
// nullptr restores the real dialogs.
void setDocumentFileDialogs(DocumentFileDialogs *dialogs);

namespace windowimport {

// The number of page rows a publication has: pages per section times sections (at least one),
// plus the four cover pages when they form a section of their own.
qint64 pageCount(qint64 pagesPerSection, qint64 sections, bool coversSeparate);

// Copies the publication information of `source` into the publication row `publicationId` of
// `target` and makes the page rows of `target` match the new page count (new pages at the end,
// pages past the end removed), all in one transaction. The user is told of a failure.
bool importPublication(const QString &target, qint64 publicationId, const QString &source);

// Appends every colour of `source` to `target` with new IDs, in one transaction.
bool importColours(const QString &target, const QString &source);

// Builds a new document at `newPath` holding the publication row, the colours and the page rows of
// `source`. The file is built under a temporary name beside it and renamed into place when complete,
// so a failure leaves no half-made document and an existing file either replaced whole or untouched.
bool saveAsNew(const QString &source, const QString &newPath);

QString kSelectFileToLoad();
QString kImportFailed();

} // namespace windowimport
