// Opening and creating documents and finding their windows.
#include "app/App.h"

#include "app/FileTypes.h"
#include "app/RecentItems.h"
#include "app/ShellPlatform.h"
#include "app/ToolWindows.h"
#include "document/DocumentChanges.h"
#include "document/DocumentCopy.h"
#include "document/DocumentFile.h"
#include "document/NewDocumentTarget.h"
#include "document/laiterekisteriKyselyt_vajaa.h"
#include "document_window/Window1.h"
#include "menus/MainMenuBar.h"
#include "platform/Dialogs.h"
#include "platform/Keyboard.h"
#include "ui_text/Catalogue.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTimer>

namespace {

// Made absolute first, so a bare name such as "a.pstrdb" yields the current directory and not an
// empty string.
QString folderOf(const QString &path)
{
    return QFileInfo(path).absolutePath();
}

QString documentsFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

// The save dialog of File > New starts in "Documents" at the root of the start-up volume; where
// there is no such folder (most Linux systems) the user's own Documents folder is nearer the intent.
QString rootDocumentsFolder()
{
    const QString root = QDir::rootPath() + QStringLiteral("Documents");
    return QFileInfo(root).isDir() ? root : documentsFolder();
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Documents

Window1 *App::windowForDocument(const QString &path) const
{
    // An empty path names no file. Windows whose own path is still empty are passed over below as
    // well, so two missing paths never count as the same document.
    if (path.isEmpty())
        return nullptr;
    // By the file's identity: a document opened again through a hard link or a link is the same.
    const QString target = document::DocumentChanges::key(path);
    // The live top-level widgets are searched on each call, so there is no separate list to keep
    // in step with closing windows. Visibility is not tested: a hidden document window is found
    // too.
    for (QWidget *w : QApplication::topLevelWidgets()) {
        auto *doc = qobject_cast<Window1 *>(w);
        if (doc && !doc->documentPath().isEmpty() &&
            document::DocumentChanges::key(doc->documentPath()) == target)
            return doc;
    }
    return nullptr;
}

// On false the user has already been told why, so callers just return without a message of their
// own.
bool App::refuseUnlessDocument(const QString &path)
{
    QString message;
    if (document::checkDocumentFile(path, &message))
        return true;
    // The checker's own reason is preferred; the general wrong-format text stands in when it gave
    // none.
    platform::dialogs().caution(message.isEmpty() ? kielet::FP_vaara_Tiedostomuoto1() : message);
    return false;
}

// Neither looks for a window that already shows the file nor checks the file: callers must do both
// first, or one document could end up in two windows.
Window1 *App::openWindowFor(const QString &path, bool loadPublication, bool addToRecent)
{
    auto *w = new Window1;
    // Every caller has just passed refuseUnlessDocument on this path.
    w->latr_tietokantaTiedosto(path, document::DocumentStore::FileCheck::AlreadyChecked);
    // These calls take no path and work on what the window already holds, so they have to come
    // after the file is set.
    w->haeJulkaisunID();
    w->nimeaIkkuna();
    if (loadPublication)
        w->HaeJulkaisunPerustiedot();
    if (addToRecent && RecentItems)
        RecentItems->Add(path);
    w->show();
    w->raise();
    w->activateWindow();
    // Told once here, over the document; each refused change then says why again.
    const QString readOnly = document::readOnlyNotice(path);
    if (!readOnly.isEmpty())
        platform::dialogs().caution(readOnly, {}, w);
    // A missing publication row does not stop the opening: the window stays up and is returned as
    // usual.
    if (!w->hasPublicationRow())
        platform::dialogs().caution(
            document::DocumentStore::kNoPublicationRow().arg(QFileInfo(path).fileName()), {}, w);
    return w;
}

// An empty argument asks the user for a file; a given path skips the dialog but passes the same
// tests. They run in the order extension, window already open, file itself. Unlike
// Event_OpenDocument, this route remembers the folder and leaves the recent items alone.
void App::latr_avaaPaikallinenTietokanta(const QString &given)
{
    QString path = given;
    if (path.isEmpty()) {
        const QString folder =
            ViimeksiValittuDokumenttiKansio.isEmpty() ? documentsFolder() : ViimeksiValittuDokumenttiKansio;
        path = shellPlatform().openFileName(QApplication::activeWindow(), latr_avaa_vanha_tiedosto(), folder);
        if (path.isEmpty())
            return;
    }
    if (!filetypes::hasDocumentExtension(path)) {
        platform::dialogs().caution(kielet::FP_vaara_Tiedostomuoto1(), kielet::FP_vaara_Tiedostomuoto2());
        return;
    }
    // An open document is only brought forward, without checking the file again, but it still
    // becomes the last opened one.
    if (Window1 *open = windowForDocument(path)) {
        viimeksiAvattuDokumentti = QFileInfo(path).absoluteFilePath();
        ViimeksiValittuDokumenttiKansio = folderOf(path);
        toolwindows::bringToFront(open);
        return;
    }
    if (!refuseUnlessDocument(path))
        return;
    // Set only after the check has passed, so a refused file leaves the last document and folder
    // as they were.
    viimeksiAvattuDokumentti = QFileInfo(path).absoluteFilePath();
    ViimeksiValittuDokumenttiKansio = folderOf(path);
    openWindowFor(viimeksiAvattuDokumentti, true, false);
}

void App::Event_OpenDocument(const QString &given)
{
    if (given.isEmpty())
        return;
    // Made absolute before use, so the recent items and the last-opened path do not depend on the
    // current directory.
    const QString path = QFileInfo(given).absoluteFilePath();
    if (Window1 *open = windowForDocument(path)) {
        viimeksiAvattuDokumentti = path;
        if (RecentItems)
            RecentItems->Add(path);
        toolwindows::bringToFront(open);
        return;
    }
    if (!refuseUnlessDocument(path))
        return;
    viimeksiAvattuDokumentti = path;
    openWindowFor(path, true, true);
}

void App::OpenDocument(const QString &path)
{
    // Until start-up has finished, paths are only queued, in order of arrival; no window is opened
    // for them here.
    if (!m_startupFinished) {
        m_pendingDocuments << path;
        return;
    }
    Event_OpenDocument(path);
}

// Files go through OpenDocument one by one, so they are queued if start-up is still running. An
// empty list asks for the program itself to come forward.
void App::receiveHandOver(const QStringList &files)
{
    for (const QString &file : files)
        OpenDocument(file);
    if (!files.isEmpty())
        return;
    QWidget *front = menus::MainMenuBar::instance().frontWindow();
    if (!front || !front->isVisible()) {
        // Without a visible front window, the first visible top-level one will do, except popups
        // and tooltips, which are passing helpers and not windows to return to.
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (w->isVisible() && w->isWindow() && w->windowType() != Qt::Popup &&
                w->windowType() != Qt::ToolTip) {
                front = w;
                break;
            }
        }
    }
    if (front && front->isVisible()) {
        // Qt counts a minimized window as visible, so one can get this far; raising alone would
        // not restore it.
        if (front->isMinimized())
            front->showNormal();
        front->raise();
        front->activateWindow();
    } else if (m_startupFinished) {
        // Reached only when no suitable window is visible. During start-up nothing is shown from
        // here.
        showStartWindow();
    }
}

void App::openDroppedDocument(const QString &path)
{
    // Open after the drop has finished, so that a message box does not run inside the drag.
    QTimer::singleShot(0, this, [this, path] { OpenDocument(path); });
}

// The dialog, the open-document test and the file creation are handed to createNewDocument as
// callbacks; an empty result means there is no new document to show.
void App::latr_luoUusiTietokanta()
{
    const QString folder =
        ViimeksiValittuDokumenttiKansio.isEmpty() ? rootDocumentsFolder() : ViimeksiValittuDokumenttiKansio;
    document::NewDocumentSteps steps;
    steps.parent = QApplication::activeWindow();
    // Borrows the local variables by reference, so it may run only while this function is still
    // active.
    steps.ask = [&] {
        return shellPlatform().saveFileName(steps.parent,
                                            laiterekisteriKyselyt_vajaa::latr_nimi_uusiTietokanta(),
                                            laiterekisteriKyselyt_vajaa::latr_nimi_annauudellenimi(), folder,
                                            latr_nimeton_oletusnimi(), filetypes::newDocumentFilter());
    };
    steps.chosen = [this](const QString &path) { ViimeksiValittuDokumenttiKansio = folderOf(path); };
    // Compares by file identity through windowForDocument, so an open document is recognised under
    // another name too.
    steps.isOpen = [this](const QString &path) { return windowForDocument(path) != nullptr; };
    steps.openMessage = kUusiKohdeAvoinna();
    steps.create = document::luoDokumenttiTiedosto;
    const QString path = document::createNewDocument(steps);
    if (path.isEmpty())
        return;

    // Differs from openWindowFor: the path is set without AlreadyChecked, and the publication
    // details are not loaded.
    auto *w = new Window1;
    w->latr_tietokantaTiedosto(path);
    w->haeJulkaisunID();
    w->nimeaIkkuna();
    if (RecentItems)
        RecentItems->Add(path);
    w->show();
    w->raise();
    w->activateWindow();
    viimeksiAvattuDokumentti = path;
}
