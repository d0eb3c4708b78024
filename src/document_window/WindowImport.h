#pragma once

#include <QString>

class QWidget;

// The file dialogs of Save As New and the imports, replaceable so tests answer them.
class DocumentFileDialogs
{
public:
    virtual ~DocumentFileDialogs() = default;
    // The document to import from, any file; empty when cancelled.
    virtual QString openDocument(QWidget *parent, const QString &title, const QString &folder);
    // The new document's file; empty when cancelled. The dialog adds the document extension to a name
    // without one before it asks whether to replace an existing file (document::settleDocumentName).
    virtual QString saveDocument(QWidget *parent, const QString &title, const QString &prompt,
                                 const QString &folder, const QString &suggestedName);
};

DocumentFileDialogs &documentFileDialogs();
// nullptr restores the real dialogs.
void setDocumentFileDialogs(DocumentFileDialogs *dialogs);

namespace windowimport {

// The folder Save As New starts in when no document folder was used yet: "Documents" at the top of the
// file system when there is one, else the user's documents folder.
QString defaultDocumentFolder();

QString kImportFailed();
QString kTargetOpen(); // %1: the file name

} // namespace windowimport
