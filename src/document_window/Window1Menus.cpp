// The window's menu handlers: binding and enabling its entries, and the commands behind them.
#include "canvas/PrinterSetup.h"
#include "document/DocumentChanges.h"
#include "document/DocumentCopy.h"
#include "document/DocumentFile.h"
#include "document/NewDocumentTarget.h"
#include "document/laiterekisteriKyselyt_vajaa.h"
#include "document_window/AppServices.h"
#include "document_window/Window1.h"
#include "document_window/WindowImport.h"
#include "menus/MainMenuBar.h"
#include "platform/Dialogs.h"
#include "platform/Sound.h"
#include "ui_text/AppSettings.h"
#include "ui_text/Catalogue.h"
#include "ui_text/Text.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTabWidget>

// ---- Menus

QString Window1::undoItemText()
{
    return ui_text::text("kielet.Menu_EditUndo_ItemText", "Undo");
}

// Every binding is made with this window as owner, so the bar runs it only while this window is in
// front and drops it when the window is destroyed. Entries bound without a predicate stay enabled
// whenever the window is in front, even with no document path.
void Window1::AddMenuHandlers()
{
    auto &bar = menus::MainMenuBar::instance();
    // A window that was never given a document has nothing to print, copy or import into.
    const auto hasDocument = [this] { return !documentPath().isEmpty(); };
    bar.bind(this, QStringLiteral("FileCloseWindow"), [this] { return _FileCloseWindow_Action(); });
    bar.bind(
        this, QStringLiteral("FilePrint"), [this] { return _FilePrint_Action(); }, hasDocument);
    bar.bind(this, QStringLiteral("Menu_WindowMenuTextJulkaisunTiedot"),
             [this] { return _Menu_WindowMenuTextJulkaisunTiedot_Action(); });
    bar.bind(this, QStringLiteral("Menu_WindowMenuTextVarit"),
             [this] { return _Menu_WindowMenuTextVarit_Action(); });
    // Undo belongs to the window's journal only when no text field has a claim to it.
    // Event_EnableMenuItems tests the same three conditions for the entry's text, so the two must
    // change together.
    bar.bind(
        this, QStringLiteral("EditUndo"), [this] { return _EditUndo_Action(); },
        [this] { return !tekstikentallaFocus && !typingToUndo() && m_journal.hasSteps(); });
    bar.bind(
        this, QStringLiteral("Edit_lataaJulkaisuJaVariTiedot"),
        [this] { return _Edit_lataaJulkaisuJaVariTiedot_Action(); }, hasDocument);
    bar.bind(
        this, QStringLiteral("Edit_LataaJulkaisuTiedot"),
        [this] { return _Edit_LataaJulkaisuTiedot_Action(); }, hasDocument);
    bar.bind(
        this, QStringLiteral("Edit_LataaVarit"), [this] { return _Edit_LataaVarit_Action(); }, hasDocument);
    bar.bind(this, QStringLiteral("FilePageSetUp"), [this] { return _FilePageSetUp_Action(); });
    bar.bind(
        this, QStringLiteral("FileTallennauutena"), [this] { return _FileTallennauutena_Action(); },
        hasDocument);
    // The bar calls this at the end of each refresh while the window is in front, after the
    // predicates above have settled the enabled states.
    bar.setMenuEnabler(this, [this] { Event_EnableMenuItems(); });
}

// Sets the texts and check marks that depend on this window's state. With "Undo" as the base text
// and a newest step named "Move", the entry reads "Undo Move".
void Window1::Event_EnableMenuItems()
{
    auto &bar = menus::MainMenuBar::instance();
    const QString undo = undoItemText();
    if (!tekstikentallaFocus && !typingToUndo() && m_journal.hasSteps())
        bar.setEntryText(QStringLiteral("EditUndo"), undo + QLatin1Char(' ') + m_journal.newestName());
    else
        bar.setEntryText(QStringLiteral("EditUndo"), undo);
    // Tab 0 is the publication tab and tab 1 the colours tab. Both marks are written each time,
    // because the shared entries may still carry those of another window.
    const int tab = m_panel->TabPanel1()->currentIndex();
    bar.setEntryChecked(QStringLiteral("Menu_WindowMenuTextJulkaisunTiedot"), tab == 0);
    bar.setEntryChecked(QStringLiteral("Menu_WindowMenuTextVarit"), tab == 1);
}

void Window1::refreshMenus()
{
    // The entries are shared by all windows; the bar lets only the front window set them.
    menus::MainMenuBar::instance().refreshEnabled();
}

// As in the other handlers here, true tells the bar that the entry was dealt with, not that the
// command succeeded: the window may still refuse to close.
bool Window1::_FileCloseWindow_Action()
{
    close();
    return true;
}

bool Window1::_FilePrint_Action()
{
    TulostaArkeittain();
    return true;
}

bool Window1::_FilePageSetUp_Action()
{
    canvasPageSetup();
    return true;
}

bool Window1::_FileTallennauutena_Action()
{
    TeeKopioTietokannasta();
    return true;
}

bool Window1::typingToUndo() const
{
    // The keyboard in a field of this window that holds typing: Undo is that field's.
    const auto &bar = menus::MainMenuBar::instance();
    // While a menu is open this is the field the keyboard came from, so opening the Edit menu does
    // not hand Undo from the field to the journal. The window comparison keeps typing in another
    // window from blocking this one's Undo.
    QWidget *keys = bar.keyboardWidget();
    return keys && keys->window() == this && bar.keyboardFieldCanUndo();
}

bool Window1::_EditUndo_Action()
{
    // An empty journal or a refused edit still counts as handled, so the bar looks no further for
    // a handler.
    if (!m_journal.hasSteps() || refuseEditOfGoneDocument())
        return true;
    // The journal goes first: the repaint and the menu refresh both show the state it leaves,
    // including the name of the next step to undo.
    m_journal.undo();
    m_canvas->update();
    refreshMenus();
    return true;
}

bool Window1::_Edit_LataaJulkaisuTiedot_Action()
{
    tuoToisestaDokumentista(0);
    return true;
}

bool Window1::_Edit_LataaVarit_Action()
{
    tuoToisestaDokumentista(1);
    return true;
}

bool Window1::_Edit_lataaJulkaisuJaVariTiedot_Action()
{
    tuoToisestaDokumentista(2);
    return true;
}

// ---- Save as new and import

void Window1::tuoToisestaDokumentista(int mode)
{
    // Modes are 0 for publication details, 1 for colours and 2 for both. Each check can end the
    // command before the file dialog appears, and any other mode does nothing once a file is
    // chosen.
    if (refuseEditOfGoneDocument())
        return;
    if (!commitPendingEditsForCommand())
        return;
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const QString file =
        documentFileDialogs().openDocument(this, kielet::FP_dialog_valitseLadattavaTiedosto(), folder);
    if (file.isEmpty())
        return;
    if (mode == 0)
        tuoJulkaisutiedotToisestaDokumentista(file);
    else if (mode == 1)
        tuoVaritToisestaDokumentista(file);
    else if (mode == 2)
        importFromDocument(file, document::ImportMode::Both);
}

void Window1::tuoJulkaisutiedotToisestaDokumentista(const QString &file)
{
    importFromDocument(file, document::ImportMode::Publication);
}

void Window1::tuoVaritToisestaDokumentista(const QString &file)
{
    importFromDocument(file, document::ImportMode::Colours);
}

// Both single-part imports and the combined one end here. The chosen file is the source and this
// window's document the target; without a target path nothing is imported.
void Window1::importFromDocument(const QString &file, document::ImportMode mode)
{
    const QString target = latr_tietokantaTiedosto();
    if (!target.isEmpty()) {
        const document::ImportResult result = document::importFromDocument(target, julkaisunID(), file, mode,
                                                                           document::askShrinkThroughDialogs);
        // Only these two outcomes are reported to the user; any other status passes without a
        // message.
        if (result.status == document::ImportResult::Status::Refused ||
            result.status == document::ImportResult::Status::Failed) {
            platform::beep();
            platform::dialogs().caution(windowimport::kImportFailed(), result.message, this);
        }
        // The title follows an imported name as it follows a typed one.
        if (result.status == document::ImportResult::Status::Imported &&
            mode != document::ImportMode::Colours)
            nimeaIkkuna();
    }
    // Reached after every outcome, a failed import or a missing target included, so the panel and
    // the view are refreshed either way.
    m_panel->lue_varit_listalle();
    paivitaNakyma();
}

// Fills a set of callbacks and lets createNewDocument drive them. They capture locals by
// reference, so they must not be kept beyond this call.
void Window1::TeeKopioTietokannasta()
{
    if (!commitPendingEditsForCommand())
        return;
    const QString source = latr_tietokantaTiedosto();
    if (source.isEmpty()) {
        // No empty copy is made and reported as saved.
        platform::dialogs().caution(
            laiterekisteriKyselyt_vajaa::latr_text_tietokantaaEiLuotu(),
            document::DocumentFileTexts::kFileMissing().arg(QFileInfo(documentPath()).fileName()), this);
        return;
    }
    // A reference to the setting itself, so the assignment in the chosen step changes the setting
    // directly. The starting folder is a separate copy taken beforehand.
    QString &remembered = ui_text::appSettings().ViimeksiValittuDokumenttiKansio;
    const QString folder = remembered.isEmpty() ? windowimport::defaultDocumentFolder() : remembered;
    document::NewDocumentSteps steps;
    steps.parent = this;
    steps.ask = [&] {
        return documentFileDialogs().saveDocument(
            this, laiterekisteriKyselyt_vajaa::latr_nimi_uusiTietokanta(),
            laiterekisteriKyselyt_vajaa::latr_nimi_annauudellenimi(), folder, latr_oletusnimi());
    };
    // Keeps the folder only: "/data/plans/new.pstrdb" leaves "/data/plans" for the next time.
    steps.chosen = [&](const QString &target) { remembered = QFileInfo(target).absolutePath(); };
    // This window's document is open too.
    steps.isOpen = [&](const QString &target) {
        const QString key = document::DocumentChanges::key(target);
        // Paths are compared by their keys rather than as typed. The source is tested on its own,
        // so it counts as open even when there are no application services to list the windows.
        bool open = document::DocumentChanges::key(source) == key;
        if (AppServices *services = appServices()) {
            for (Window1 *w : services->documentWindows())
                open = open || (!w->documentPath().isEmpty() &&
                                document::DocumentChanges::key(w->documentPath()) == key);
        }
        return open;
    };
    steps.openMessage = windowimport::kTargetOpen();
    steps.create = [&](const QString &target) {
        QString error;
        if (document::saveAsNewDocument(source, target, &error))
            return true;
        platform::dialogs().caution(laiterekisteriKyselyt_vajaa::latr_text_tietokantaaEiLuotu(), error, this);
        return false;
    };
    // An empty result means there is no new document, so no window is opened for it. This window
    // keeps its own document in either case.
    const QString target = document::createNewDocument(steps);
    if (target.isEmpty())
        return;
    if (AppServices *services = appServices())
        services->openDocumentWindow(target);
}

bool Window1::_Menu_WindowMenuTextJulkaisunTiedot_Action()
{
    m_panel->TabPanel1()->setCurrentIndex(0);
    m_panel->CCnakyviin();
    return true;
}

bool Window1::_Menu_WindowMenuTextVarit_Action()
{
    NaytaVarit();
    return true;
}

// ---- Printing

void Window1::TulostaArkeittain()
{
    // Pending edits are settled before anything is drawn; if that fails, printing is abandoned.
    if (!commitPendingEditsForCommand())
        return;
    canvas::PrinterSetup setup;
    ui_text::AppSettings &settings = ui_text::appSettings();
    printing::PrintSteps steps;
    // Points at the application's setting rather than a copy, so the stored setup is shared by all
    // document windows.
    steps.storedSetup = &settings.printteriAsetukset;
    // Hands an accepted setup to the application services, first as a change and then as a
    // preference to store. Without services both are skipped.
    steps.setupAccepted = [](const QString &setup) {
        if (AppServices *services = appServices()) {
            services->printerSetupChanged(setup);
            services->storePrinterSetupPreference(setup);
        }
    };
    steps.draw = [this](canvas::PrinterSetup &s) { return canvasPrint(s); };
    steps.afterDrawing = [this] { canvasRelayout(); };
    steps.dialogParent = this;
    printing::runPrint(setup, steps);
}
