/*
 * Answers the requests document windows make of the application, mostly by passing them on to the
 * windows, menu bar and settings module that do the work. Window queries look at the live widgets
 * or the activation records at each call, so the answers follow windows as they open and close.
 */
#include "app/App.h"
#include "app/AsetusModuuli.h"
#include "app/ToolWindows.h"
#include "custom_pages/CustomPageIkkuna.h"
#include "document_window/Window1.h"
#include "menus/MainMenuBar.h"
#include "preferences/Asetukset_ikkuna.h"

#include <QApplication>

// What the document windows ask of the application (AppServices).

void App::showPreferences(int pageIndex)
{
    // The flatplan's "Fonts" command: a new window every time, even while one is open.
    auto *w = new Asetukset_ikkuna;
    w->showPage(pageIndex);
    w->show();
    w->raise();
    w->activateWindow();
}

void App::showCustomPageLibrary()
{
    _Menu_WindowMenuTextCustomPage_Action();
}

bool App::isCustomPageLibraryOpen() const
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (qobject_cast<CustomPageIkkuna *>(w) && w->isVisible())
            return true;
    return false;
}

// Windows in the activation list come first, in its order; visible document windows missing from
// it follow, without duplicates.
QList<Window1 *> App::documentWindows() const
{
    QList<Window1 *> list;
    // A QPointer turns null when its window is destroyed, hence the test before use.
    for (const QPointer<Window1> &w : m_activation)
        if (w && w->isVisible())
            list << w.data();
    for (QWidget *w : QApplication::topLevelWidgets()) {
        auto *doc = qobject_cast<Window1 *>(w);
        if (doc && doc->isVisible() && !list.contains(doc))
            list << doc;
    }
    return list;
}

// Changes only the value held in memory; storePrinterSetupPreference is what writes to the
// settings.
void App::printerSetupChanged(const QString &setup)
{
    printteriAsetukset = setup;
}

void App::storePrinterSetupPreference(const QString &setup)
{
    AsetusModuuli::writePrinterSetup(setup);
}

void App::openDocumentWindow(const QString &path)
{
    latr_avaaPaikallinenTietokanta(path);
}

bool App::isStartWindow(const QWidget *window) const
{
    return qobject_cast<const aloitusIkkuna *>(window);
}

QString App::lastActiveDocumentPath() const
{
    for (QWidget *w : menus::MainMenuBar::instance().windowsByActivation())
        if (auto *doc = qobject_cast<Window1 *>(w))
            return doc->documentPath();
    return {};
}
