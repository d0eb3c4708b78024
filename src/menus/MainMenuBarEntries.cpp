// The entry table: the four menus and their entries, in creation order.
#include "menus/MainMenuBar.h"
#include "menus/MainMenuBarSupport.h"

#include "ui_text/Catalogue.h"
#include "ui_text/Text.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QKeySequence>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWindow>

#include <algorithm>

namespace menus {

namespace {

// "Cmd" is the platform's command modifier, Ctrl here.
QKeySequence toKeySequence(const QString &shortcut)
{
    // The portable form of QKeySequence does not know the name Cmd, so "Cmd+Shift+P" is read as
    // "Ctrl+Shift+P".
    QString s = shortcut;
    s.replace(QLatin1String("Cmd"), QLatin1String("Ctrl"));
    return QKeySequence::fromString(s, QKeySequence::PortableText);
}

} // namespace

// File
void MainMenuBar::Untitled0()
{
    // A parent has to be added before its children, because refreshEnabled() walks the table
    // backwards to settle children first. Several names are also matched as strings elsewhere, so
    // renaming one here alone breaks that behaviour.
    const QString file = QStringLiteral("FileMenu");
    const QString recent = QStringLiteral("Menu_OpenRecent_Item");
    addEntry({}, file, "menu", "kielet.Menu_FileMenu_ItemText");
    addEntry(file, "FileNew", "command", "kielet.Menu_FileUusi_ItemText", "Cmd+N");
    addEntry(file, "FileOpen", "command", "kielet.Menu_FileOpen_ItemText", "Cmd+O");
    addEntry(file, recent, "submenu", "kielet.Menu_OpenRecent_ItemText");
    // fillOpenRecent() puts the recent files above this separator and clears whatever stands
    // there, so it has to stay the submenu's first entry and keep its name.
    addEntry(recent, "UntitledSeparator2", "separator");
    addEntry(recent, "AvaaAskeinenPutsaa", "command",
             "kielet.Menu_FileOpenRecent_AvaaAskeinenPutsaa_ItemText");
    addEntry(recent, "UntitledSeparator7", "separator");
    addEntry(file, "UntitledSeparator8", "separator");
    addEntry(file, "FileTallennauutena", "command", "kielet.kTallennaUutena");
    addEntry(file, "UntitledSeparator9", "separator");
    addEntry(file, "FileCloseWindow", "command", "kielet.Menu_Sulje_akkuna", "Cmd+W");
    addEntry(file, "UntitledSeparator1", "separator");
    addEntry(file, "FilePageSetUp", "command", "kielet.Menu_FilePageSetUp_ItemText", "Cmd+Shift+P");
    addEntry(file, "FilePrint", "command", "kielet.Menu_FilePrint_ItemText", "Cmd+P");
    addEntry(file, "UntitledSeparator0", "separator");
    // The kind gives the action its role for the platform, but canRun() and dispatch() go by the
    // name FileQuit to enable it and to close the windows.
    addEntry(file, "FileQuit", "quit", "kielet.Menu_FileQuit_ItemText", "Cmd+Q");
}

// Edit, with the three entries that belong to the application menu
void MainMenuBar::Untitled1()
{
    const QString edit = QStringLiteral("EditMenu");
    const QString import = QStringLiteral("Menu_EditMenu_ItemTextLataa");
    addEntry({}, edit, "menu", "kielet.Menu_EditMenu_ItemText");
    addEntry(edit, "EditUndo", "command", "kielet.Menu_EditUndo_ItemText", "Cmd+Z");
    addEntry(edit, "EditSeparator1", "separator");
    // Cut, copy and paste, with EditClear and EditSelectAll below, are the names isEditEntry()
    // knows: without a bound handler they act on the focused text field.
    addEntry(edit, "EditCut", "command", "kielet.Menu_EditCut_ItemText", "Cmd+X");
    addEntry(edit, "EditCopy", "command", "kielet.Menu_EditCopy_ItemText", "Cmd+C");
    addEntry(edit, "EditPaste", "command", "kielet.Menu_EditPaste_ItemText", "Cmd+V");
    addEntry(edit, "EditClear", "command", "kielet.Menu_EditClear_ItemText");
    addEntry(edit, "EditSeparator2", "separator");
    addEntry(edit, "EditSelectAll", "command", "kielet.Menu_EditSelectAll_ItemText", "Cmd+A");
    addEntry(edit, "UntitledSeparator3", "separator");
    // The submenu runs nothing itself and is enabled while at least one of its three entries can
    // run.
    addEntry(edit, import, "submenu", "kielet.FP_menu_lataa_caption");
    addEntry(import, "Edit_LataaJulkaisuTiedot", "command", "kielet.FP_menu_lataa_julkaisutiedot");
    addEntry(import, "Edit_LataaVarit", "command", "kielet.FP_menu_lataa_Varit");
    addEntry(import, "Edit_lataaJulkaisuJaVariTiedot", "command",
             "kielet.FP_menu_lataa_julkaisutiedotJaVarit");
    addEntry(edit, "Menu_Item_About", "appmenu", "kielet.Menu_About");
    // The empty shortcut is passed only to reach the last argument, the index that dispatch()
    // hands to an index handler.
    addEntry(edit, "Menu_Item_Asetukset", "prefs", "kielet.Menu_ExtraOptiot_ItemText", {}, 0);
    addEntry(edit, "OmppuTarkUudetVersiot", "appmenu", "kielet.FP_menu_tarkistaUusiVersio");
}

// Window
void MainMenuBar::Untitled2()
{
    // fillWindowList() appends the open windows at the end of this menu, behind the last
    // separator.
    const QString window = QStringLiteral("WindowMenu");
    addEntry({}, window, "menu", "kielet.Menu_WindowMenuText");
    addEntry(window, "UntitledSeparator6", "separator");
    addEntry(window, "Menu_WindowMenuTextJulkaisunTiedot", "command", "kielet.FP_info_otsikko_julkaisu",
             "Cmd+1");
    addEntry(window, "Menu_WindowMenuTextVarit", "command", "kielet.FP_info_otsikko_varit", "Cmd+2");
    addEntry(window, "Menu_WindowMenuTextCustomPage", "command", "kielet.FP_custompage", "Cmd+3");
    addEntry(window, "UntitledSeparator", "separator");
    addEntry(window, "UntitledSeparator5", "separator");
}

// Help
void MainMenuBar::Untitled3()
{
    // Nothing here has a built-in action, so an entry stays disabled until a binding for it can
    // run.
    const QString help = QStringLiteral("HelpMenu");
    addEntry({}, help, "menu", "kielet.FP_menu_ohjeet");
    addEntry(help, "HelpMenu_PalstoraOhjeet", "command", "kielet.FP_menu_ohjeTeksti");
    addEntry(help, "UntitledSeparator4", "separator");
    addEntry(help, "HelpMenu_webSivulle", "command", "kielet.FP_menu_ohjeWebSivulle");
    addEntry(help, "HelpMenu_Palaute", "command", "kielet.FP_menu_ohjePalaute");
}

// Keeps one record in m_entries and one QAction in m_actions under the same name; refreshEnabled()
// takes for granted that both exist. Names must be unique, separators included, since a second
// insert would replace the first action in the map.
void MainMenuBar::addEntry(const QString &parent, const QString &name, const QString &kind, const char *key,
                           const QString &shortcut, int index)
{
    Entry e;
    e.parent = parent;
    e.name = name;
    e.kind = kind;
    e.key = key ? QString::fromLatin1(key) : QString();
    e.shortcut = shortcut;
    e.index = index;
    m_entries.push_back(e);

    auto *a = new QAction(this);
    a->setObjectName(name);
    // On macOS Qt would otherwise guess a role from the text and might move the entry to another
    // menu.
    a->setMenuRole(QAction::NoRole);
    if (kind == QLatin1String("separator")) {
        // The entry's text is "-", but a Qt separator with text is drawn as a labelled section.
        a->setSeparator(true);
    } else {
        // A key without a default in the catalogue serves as its own fallback, so ui_text::text()
        // is not given a null one.
        const char *fallback = ui_text::catalogueDefault(key);
        a->setText(ui_text::text(key, fallback ? fallback : key));
    }
    if (!shortcut.isEmpty())
        a->setShortcut(toKeySequence(shortcut));
    if (kind == QLatin1String("quit"))
        a->setMenuRole(QAction::QuitRole);
    else if (kind == QLatin1String("prefs"))
        a->setMenuRole(QAction::PreferencesRole);
    else if (name == QLatin1String("Menu_Item_About"))
        a->setMenuRole(QAction::AboutRole);

    // Menus and submenus open instead of running, so only the other kinds lead to dispatch(). The
    // name is captured by value because the reference ends with this call.
    if (kind != QLatin1String("separator") && kind != QLatin1String("menu") &&
        kind != QLatin1String("submenu"))
        connect(a, &QAction::triggered, this, [this, name] { dispatch(name); });
    m_actions.insert(name, a);
}

} // namespace menus
