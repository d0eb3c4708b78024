/*
 * Supplies the file dialogs, the default folder and the messages used when a document is imported
 * or saved as new. Callers reach the dialogs through documentFileDialogs(), which returns an
 * installed replacement if there is one and the real ones otherwise, so commands need not know
 * which they are using.
 */
#include "document_window/WindowImport.h"

#include "document/NewDocumentTarget.h"
#include "platform/FileDialogs.h"
#include "ui_text/Text.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QStandardPaths>

QString DocumentFileDialogs::openDocument(QWidget *parent, const QString &title, const QString &folder)
{
    return QFileDialog::getOpenFileName(parent, title, folder);
}

QString DocumentFileDialogs::saveDocument(QWidget *parent, const QString &title, const QString &prompt,
                                          const QString &folder, const QString &suggestedName)
{
    return platform::saveFileName(parent, title, prompt, folder, suggestedName,
                                  QStringLiteral("Palstora (*.pstrdb)"), document::settleDocumentName);
}

namespace {
DocumentFileDialogs g_realFileDialogs;
DocumentFileDialogs *g_fileDialogs = nullptr;
} // namespace

DocumentFileDialogs &documentFileDialogs()
{
    return g_fileDialogs ? *g_fileDialogs : g_realFileDialogs;
}

void setDocumentFileDialogs(DocumentFileDialogs *dialogs)
{
    // Only the pointer is kept, with no ownership taken: a replacement must stay alive until
    // another one or nullptr is set.
    g_fileDialogs = dialogs;
}

namespace windowimport {

QString defaultDocumentFolder()
{
    // With "/" as the root this gives "/Documents". A plain file of that name does not count, as
    // isDir() rejects it.
    const QString root = QDir::rootPath() + QStringLiteral("Documents");
    if (QFileInfo(root).isDir())
        return root;
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

QString kImportFailed()
{
    return ui_text::text("Window1.kTuontiEiOnnistunut", "The document could not be changed.");
}

QString kTargetOpen()
{
    // The %1 is left in the returned text for the code that shows the message to fill in.
    return ui_text::text("Window1.kKohdeAvoinna",
                         "%1 is open in a document window; choose another name or close that window first.");
}

} // namespace windowimport
