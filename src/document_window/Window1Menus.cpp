// The window's menu handlers: binding and enabling its entries, and the commands behind them.
#include "canvas/PrinterSetup.h"
#include "document/DocumentChanges.h"
#include "document_window/AppServices.h"
#include "document_window/Window1.h"
#include "document_window/WindowImport.h"
#include "menus/MainMenuBar.h"
#include "ui_text/AppSettings.h"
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

void Window1::AddMenuHandlers()
{
    auto &bar = menus::MainMenuBar::instance();
    bar.bind(this, QStringLiteral("FileCloseWindow"), [this] { return _FileCloseWindow_Action(); });
    bar.bind(this, QStringLiteral("FilePrint"), [this] { return _FilePrint_Action(); });
    bar.bind(this, QStringLiteral("Menu_WindowMenuTextJulkaisunTiedot"),
             [this] { return _Menu_WindowMenuTextJulkaisunTiedot_Action(); });
    bar.bind(this, QStringLiteral("Menu_WindowMenuTextVarit"),
             [this] { return _Menu_WindowMenuTextVarit_Action(); });
    bar.bind(
        this, QStringLiteral("EditUndo"), [this] { return _EditUndo_Action(); },
        [this] { return !tekstikentallaFocus && m_journal.hasSteps(); });
    bar.bind(this, QStringLiteral("Edit_lataaJulkaisuJaVariTiedot"),
             [this] { return _Edit_lataaJulkaisuJaVariTiedot_Action(); });
    bar.bind(this, QStringLiteral("Edit_LataaJulkaisuTiedot"),
             [this] { return _Edit_LataaJulkaisuTiedot_Action(); });
    bar.bind(this, QStringLiteral("Edit_LataaVarit"), [this] { return _Edit_LataaVarit_Action(); });
    bar.bind(this, QStringLiteral("FilePageSetUp"), [this] { return _FilePageSetUp_Action(); });
    bar.bind(this, QStringLiteral("FileTallennauutena"), [this] { return _FileTallennauutena_Action(); });
    bar.setMenuEnabler(this, [this] { Event_EnableMenuItems(); });
}

void Window1::Event_EnableMenuItems()
{
    auto &bar = menus::MainMenuBar::instance();
    const QString undo = undoItemText();
    if (!tekstikentallaFocus && m_journal.hasSteps())
        bar.setEntryText(QStringLiteral("EditUndo"), undo + QLatin1Char(' ') + m_journal.newestName());
    else
        bar.setEntryText(QStringLiteral("EditUndo"), undo);
    const int tab = m_panel->TabPanel1()->currentIndex();
    bar.setEntryChecked(QStringLiteral("Menu_WindowMenuTextJulkaisunTiedot"), tab == 0);
    bar.setEntryChecked(QStringLiteral("Menu_WindowMenuTextVarit"), tab == 1);
}

void Window1::refreshMenus()
{
    // The entries are shared by all windows; the bar lets only the front window set them.
    menus::MainMenuBar::instance().refreshEnabled();
}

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

bool Window1::_EditUndo_Action()
{
    if (!m_journal.hasSteps())
        return true;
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
    commitPendingEdits();
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const QString file = documentFileDialogs().openDocument(this, windowimport::kSelectFileToLoad(), folder);
    if (file.isEmpty())
        return;
    if (mode == 0 || mode == 2)
        tuoJulkaisutiedotToisestaDokumentista(file);
    if (mode == 1 || mode == 2)
        tuoVaritToisestaDokumentista(file);
}

void Window1::tuoJulkaisutiedotToisestaDokumentista(const QString &file)
{
    const QString target = latr_tietokantaTiedosto();
    if (target.isEmpty() || !windowimport::importPublication(target, julkaisunID(), file))
        return;
    // The page count may have changed: rows came and went without an undo step.
    document::notifyPagesWrittenWithoutUndo(target);
    nimeaIkkuna();
    paivitaNakyma();
}

void Window1::tuoVaritToisestaDokumentista(const QString &file)
{
    const QString target = latr_tietokantaTiedosto();
    if (target.isEmpty() || !windowimport::importColours(target, file))
        return;
    paivitaNakyma();
}

void Window1::TeeKopioTietokannasta()
{
    commitPendingEdits();
    const QString source = latr_tietokantaTiedosto();
    if (source.isEmpty())
        return;
    const QString suggested = QFileInfo(source).dir().filePath(latr_oletusnimi());
    const QString target = documentFileDialogs().saveDocument(this, suggested);
    if (target.isEmpty() || !windowimport::saveAsNew(source, target))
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
    commitPendingEdits();
    canvas::PrinterSetup setup;
    ui_text::AppSettings &settings = ui_text::appSettings();
    printing::PrintSteps steps;
    steps.storedSetup = &settings.printteriAsetukset;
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
