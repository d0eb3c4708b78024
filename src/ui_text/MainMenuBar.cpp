/*
 * Keeps one table of menu entries and builds menu bars for windows from it. Commands and
 * separators are single QAction objects shared by the bars, while menus and submenus are created
 * per bar and copy the state of a shared action. Windows and the application attach handlers to
 * entry names; choosing an entry tries the handlers of the front window, then those of the
 * application, and for the editing entries falls back to the focused text field. Changes of focus
 * or bindings lead to a refresh that recomputes which entries are enabled.
 */
#include "ui_text/MainMenuBar.h"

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

namespace ui_text {

namespace {

// Marks the actions that fillWindowList() creates, so that its next run can tell them from the
// fixed entries and remove only its own.
const char *const kWindowListProperty = "palstoraWindowListItem";

// These are the entries that the focused text field can carry out itself when no bound handler
// takes them.
bool isEditEntry(const QString &name)
{
    return name == QLatin1String("EditCut") || name == QLatin1String("EditCopy") ||
           name == QLatin1String("EditPaste") || name == QLatin1String("EditClear") ||
           name == QLatin1String("EditSelectAll");
}

// "Cmd" is the platform's command modifier, Ctrl here.
QKeySequence toKeySequence(const QString &shortcut)
{
    QString s = shortcut;
    s.replace(QLatin1String("Cmd"), QLatin1String("Ctrl"));
    return QKeySequence::fromString(s, QKeySequence::PortableText);
}

bool isListedWindow(const QWidget *w)
{
    // Popups, tool tips and splash screens are top-level widgets too; the type check keeps them
    // out of the window list and the activation history.
    if (!w || !w->isWindow() || !w->isVisible())
        return false;
    switch (w->windowType()) {
    case Qt::Window:
    case Qt::Dialog:
    case Qt::Tool:
        return true;
    default:
        return false;
    }
}

} // namespace

MainMenuBar &MainMenuBar::instance()
{
    // The application owns the object and deletes it at its end. The QPointer then turns null, so
    // a later call builds a new one instead of returning a dangling reference. An application
    // object must exist before the first call, because the constructor installs an event filter on
    // it.
    static QPointer<MainMenuBar> bar;
    if (!bar)
        bar = new MainMenuBar(QCoreApplication::instance());
    return *bar;
}

MainMenuBar::MainMenuBar(QObject *parent) : QObject(parent)
{
    // The order of these calls is the order of the menus in each bar. They come before the
    // connections and the refresh, which look up an action for each entry.
    Untitled0();
    Untitled1();
    Untitled2();
    Untitled3();

    // Focus and activation also change while a window is being torn down, when its handlers'
    // predicates must not run any more; the refresh waits for the event loop.
    if (auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        connect(app, &QGuiApplication::focusWindowChanged, this, [this](QWindow *) {
            noteActivated(QApplication::activeWindow());
            scheduleRefresh();
        });
    }
    if (auto *app = qobject_cast<QApplication *>(QCoreApplication::instance())) {
        connect(app, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) {
            // The new widget is null when focus leaves the application. The history then stays as
            // it was, and frontWindow() can still name the last window used.
            if (now)
                noteActivated(now->window());
            scheduleRefresh();
        });
    }
    QCoreApplication::instance()->installEventFilter(this);
    refreshEnabled();
}

bool MainMenuBar::eventFilter(QObject *watched, QEvent *event)
{
    // Installed on the application, this filter sees activations of any window, including one in
    // which no widget takes the focus. It only observes; the event goes on to its receiver.
    if (event->type() == QEvent::WindowActivate && watched->isWidgetType()) {
        auto *w = static_cast<QWidget *>(watched);
        if (w->isWindow()) {
            noteActivated(w);
            scheduleRefresh();
        }
    }
    return QObject::eventFilter(watched, event);
}

// File
void MainMenuBar::Untitled0()
{
    // A parent must be added before its children: createFor() walks the table once from the top
    // and looks up the parent menu as it goes, and refreshEnabled() walks it backwards to meet
    // children first.
    const QString file = QStringLiteral("FileMenu");
    const QString recent = QStringLiteral("Menu_OpenRecent_Item");
    addEntry({}, file, "menu", "kielet.Menu_FileMenu_ItemText");
    addEntry(file, "FileNew", "command", "kielet.Menu_FileUusi_ItemText", "Cmd+N");
    addEntry(file, "FileOpen", "command", "kielet.Menu_FileOpen_ItemText", "Cmd+O");
    addEntry(file, recent, "submenu", "kielet.Menu_OpenRecent_ItemText");
    // This separator is the boundary that fillOpenRecent() relies on: recent documents stand above
    // it, the fixed entries below.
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
    addEntry(edit, "EditCut", "command", "kielet.Menu_EditCut_ItemText", "Cmd+X");
    addEntry(edit, "EditCopy", "command", "kielet.Menu_EditCopy_ItemText", "Cmd+C");
    addEntry(edit, "EditPaste", "command", "kielet.Menu_EditPaste_ItemText", "Cmd+V");
    addEntry(edit, "EditClear", "command", "kielet.Menu_EditClear_ItemText");
    addEntry(edit, "EditSeparator2", "separator");
    addEntry(edit, "EditSelectAll", "command", "kielet.Menu_EditSelectAll_ItemText", "Cmd+A");
    addEntry(edit, "UntitledSeparator3", "separator");
    addEntry(edit, import, "submenu", "kielet.FP_menu_lataa_caption");
    addEntry(import, "Edit_LataaJulkaisuTiedot", "command", "kielet.FP_menu_lataa_julkaisutiedot");
    addEntry(import, "Edit_LataaVarit", "command", "kielet.FP_menu_lataa_Varit");
    addEntry(import, "Edit_lataaJulkaisuJaVariTiedot", "command",
             "kielet.FP_menu_lataa_julkaisutiedotJaVarit");
    addEntry(edit, "Menu_Item_About", "appmenu", "kielet.Menu_About");
    // The final 0 is the index that dispatch() passes to a handler bound with bindIndexed(). The
    // kinds "appmenu" and "prefs" also decide the entry's place: createFor() moves the former to
    // the end of Help and puts a separator before the latter.
    addEntry(edit, "Menu_Item_Asetukset", "prefs", "kielet.Menu_ExtraOptiot_ItemText", {}, 0);
    addEntry(edit, "OmppuTarkUudetVersiot", "appmenu", "kielet.FP_menu_tarkistaUusiVersio");
}

// Window
void MainMenuBar::Untitled2()
{
    const QString window = QStringLiteral("WindowMenu");
    addEntry({}, window, "menu", "kielet.Menu_WindowMenuText");
    addEntry(window, "UntitledSeparator6", "separator");
    addEntry(window, "Menu_WindowMenuTextJulkaisunTiedot", "command", "kielet.FP_info_otsikko_julkaisu",
             "Cmd+1");
    addEntry(window, "Menu_WindowMenuTextVarit", "command", "kielet.FP_info_otsikko_varit", "Cmd+2");
    addEntry(window, "Menu_WindowMenuTextCustomPage", "command", "kielet.FP_custompage", "Cmd+3");
    addEntry(window, "UntitledSeparator", "separator");
    // The last fixed entry of this menu; fillWindowList() appends the open windows after it.
    addEntry(window, "UntitledSeparator5", "separator");
}

// Help
void MainMenuBar::Untitled3()
{
    const QString help = QStringLiteral("HelpMenu");
    addEntry({}, help, "menu", "kielet.FP_menu_ohjeet");
    addEntry(help, "HelpMenu_PalstoraOhjeet", "command", "kielet.FP_menu_ohjeTeksti");
    addEntry(help, "UntitledSeparator4", "separator");
    addEntry(help, "HelpMenu_webSivulle", "command", "kielet.FP_menu_ohjeWebSivulle");
    addEntry(help, "HelpMenu_Palaute", "command", "kielet.FP_menu_ohjePalaute");
}

// Names are the keys of m_actions and of the bindings, so each must be unique: a second entry of
// the same name would replace the first one's action in the map.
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

    // One action serves all bars, so a change of its text, shortcut, check mark or enabled state
    // shows in each of them at once.
    auto *a = new QAction(this);
    a->setObjectName(name);
    a->setMenuRole(QAction::NoRole);
    if (kind == QLatin1String("separator")) {
        // The entry's text is "-", but a Qt separator with text is drawn as a labelled section.
        a->setSeparator(true);
    } else {
        // The catalogue's default text is the fallback, and the key itself where the catalogue has
        // none, so a missing text still leaves a recognisable entry.
        const char *fallback = catalogueDefault(key);
        a->setText(text(key, fallback ? fallback : key));
    }
    if (!shortcut.isEmpty())
        a->setShortcut(toKeySequence(shortcut));
    if (kind == QLatin1String("quit"))
        a->setMenuRole(QAction::QuitRole);
    else if (kind == QLatin1String("prefs"))
        a->setMenuRole(QAction::PreferencesRole);
    else if (name == QLatin1String("Menu_Item_About"))
        a->setMenuRole(QAction::AboutRole);

    // Menus and submenus only open and separators do nothing, so none of them is connected. The
    // name is captured by value because the action outlives this call.
    if (kind != QLatin1String("separator") && kind != QLatin1String("menu") &&
        kind != QLatin1String("submenu"))
        connect(a, &QAction::triggered, this, [this, name] { dispatch(name); });
    m_actions.insert(name, a);
}

QStringList MainMenuBar::entryNames() const
{
    QStringList names;
    for (const Entry &e : m_entries)
        names << e.name;
    return names;
}

QAction *MainMenuBar::action(const QString &name) const
{
    return m_actions.value(name);
}

QMenuBar *MainMenuBar::createFor(QWidget *window)
{
    auto *bar = new QMenuBar(window);
    // The bar is drawn inside its window, not handed to the desktop's global menu.
    bar->setNativeMenuBar(false);
    WindowBar wb;
    wb.bar = bar;
    // The address serves only for comparison, so the record can be found while the bar is being
    // destroyed, without touching the bar.
    wb.id = bar;

    QList<QAction *> appMenuItems; // shown at the end of Help
    for (const Entry &e : m_entries) {
        QAction *shared = m_actions.value(e.name);
        // A QMenu belongs to one bar, so each bar gets its own. The shared action merely lends it
        // the text and the enabled state, which refreshEnabled() and setEntryText() later copy
        // again.
        if (e.kind == QLatin1String("menu") || e.kind == QLatin1String("submenu")) {
            QMenu *menu = e.parent.isEmpty() ? bar->addMenu(shared->text())
                                             : wb.menus.value(e.parent)->addMenu(shared->text());
            menu->setObjectName(e.name);
            menu->menuAction()->setObjectName(e.name);
            menu->menuAction()->setEnabled(shared->isEnabled());
            wb.menus.insert(e.name, menu);
            // The lists are filled just before the menu shows, and the refresh follows, so the
            // user sees the current windows, documents and enabled states even if a queued refresh
            // has not run yet.
            connect(menu, &QMenu::aboutToShow, this, [this, menu, name = e.name] {
                if (name == QLatin1String("Menu_OpenRecent_Item"))
                    fillOpenRecent(menu);
                else if (name == QLatin1String("WindowMenu"))
                    fillWindowList(menu);
                refreshEnabled();
            });
            continue;
        }
        if (e.kind == QLatin1String("appmenu")) {
            appMenuItems << shared;
            continue;
        }
        QMenu *parent = wb.menus.value(e.parent);
        if (e.kind == QLatin1String("prefs"))
            parent->addSeparator();
        parent->addAction(shared);
    }
    if (QMenu *help = wb.menus.value(QStringLiteral("HelpMenu"))) {
        help->addSeparator();
        // About last, as desktops here expect.
        std::stable_partition(appMenuItems.begin(), appMenuItems.end(),
                              [](QAction *a) { return a->objectName() != QLatin1String("Menu_Item_About"); });
        // The shared actions are added after the loop because Help is the last menu in the table
        // and does not exist when the entries under Edit are met.
        help->addActions(appMenuItems);
    }
    // A list set before this bar existed was given only to the bars of that time, so the new
    // submenu takes it over here.
    if (QMenu *recent = wb.menus.value(QStringLiteral("Menu_OpenRecent_Item")))
        fillOpenRecent(recent);

    if (auto *mw = qobject_cast<QMainWindow *>(window))
        mw->setMenuBar(bar);
    m_bars.push_back(wb);
    // Without this the record would keep pointers to menus that are deleted with their bar, and
    // the next refresh would use them.
    connect(bar, &QObject::destroyed, this, [this](QObject *gone) {
        std::erase_if(m_bars, [gone](const WindowBar &b) { return b.id == gone; });
    });
    refreshEnabled();
    return bar;
}

QMenu *MainMenuBar::menuOf(QMenuBar *bar, const QString &name)
{
    if (!bar)
        return nullptr;
    for (const WindowBar &wb : instance().m_bars) {
        if (wb.id == bar)
            return wb.menus.value(name);
    }
    return nullptr;
}

// The handler returns whether it dealt with the command; false lets dispatch() go on to the next
// candidate. Without a predicate the binding counts as enabled.
void MainMenuBar::bind(QObject *owner, const QString &entryName, Handler handler, EnabledPredicate enabled)
{
    Binding b;
    b.handler = std::move(handler);
    b.enabled = std::move(enabled);
    addBinding(owner, entryName, std::move(b));
}

void MainMenuBar::bindIndexed(QObject *owner, const QString &entryName, IndexHandler handler,
                              EnabledPredicate enabled)
{
    Binding b;
    b.indexHandler = std::move(handler);
    b.enabled = std::move(enabled);
    addBinding(owner, entryName, std::move(b));
}

void MainMenuBar::addBinding(QObject *owner, const QString &entryName, Binding binding)
{
    // A null owner and the application object mean the same thing, an application-wide binding.
    // Both are stored as null, and the lookups below convert their argument in the same way, or
    // they would miss such bindings.
    if (owner == QCoreApplication::instance())
        owner = nullptr;
    binding.owner = owner;
    // The plain address is kept beside the guarded pointer because the latter is already null when
    // the owner's destroyed signal arrives. It is compared, never dereferenced.
    binding.rawOwner = owner;
    binding.isApp = owner == nullptr;

    QList<Binding> &list = m_bindings[entryName];
    // An owner has at most one binding per entry: binding again replaces the old one and moves it
    // to the end of the list, behind those of other owners.
    list.removeIf([owner](const Binding &b) { return b.rawOwner == owner; });
    list.append(std::move(binding));

    // Several entries usually share an owner; the set keeps it to one connection, so its
    // destruction is handled once.
    if (owner && !m_watchedOwners.contains(owner)) {
        m_watchedOwners.insert(owner);
        connect(owner, &QObject::destroyed, this, [this](QObject *o) { ownerDestroyed(o); });
    }
    refreshEnabled();
}

void MainMenuBar::unbind(QObject *owner, const QString &entryName)
{
    if (owner == QCoreApplication::instance())
        owner = nullptr;
    auto it = m_bindings.find(entryName);
    if (it != m_bindings.end())
        it->removeIf([owner](const Binding &b) { return b.rawOwner == owner; });
    refreshEnabled();
}

// The owner stays in m_watchedOwners although its bindings go. Its destroyed connection still
// exists, and a later bind must not add a second.
void MainMenuBar::unbindAll(QObject *owner)
{
    if (owner == QCoreApplication::instance())
        owner = nullptr;
    for (auto it = m_bindings.begin(); it != m_bindings.end(); ++it)
        it->removeIf([owner](const Binding &b) { return b.rawOwner == owner; });
    refreshEnabled();
}

// Tells only whether a binding is registered; its predicate is not asked, so a bound entry may
// still be disabled.
bool MainMenuBar::isBound(QObject *owner, const QString &entryName) const
{
    if (owner == QCoreApplication::instance())
        owner = nullptr;
    for (const Binding &b : m_bindings.value(entryName)) {
        if (b.rawOwner == owner)
            return true;
    }
    return false;
}

void MainMenuBar::ownerDestroyed(QObject *owner)
{
    // A new object may be given the same address. If the old one stayed in the set, the newcomer
    // would not be watched, and its bindings would outlive it.
    m_watchedOwners.remove(owner);
    for (auto it = m_bindings.begin(); it != m_bindings.end(); ++it)
        it->removeIf([owner](const Binding &b) { return b.rawOwner == owner; });
    // The window may be half torn down now; look at the focus once it is gone.
    scheduleRefresh();
}

// Collects the bindings that could run now, those of the front window before those of the
// application and each group in order of binding. The pointers lead into m_bindings and hold only
// until that map changes, so callers that run handlers must copy first.
QList<const MainMenuBar::Binding *> MainMenuBar::runnableBindings(const QString &entryName,
                                                                  QWidget *front) const
{
    QList<const Binding *> windowSide;
    QList<const Binding *> appSide;
    auto it = m_bindings.constFind(entryName);
    if (it == m_bindings.constEnd())
        return {};
    for (const Binding &b : *it) {
        // The predicate is asked before the window is checked, so it must be able to answer while
        // its window is not in front.
        if (b.enabled && !b.enabled())
            continue;
        if (b.isApp) {
            appSide << &b;
            continue;
        }
        if (!front || !b.owner)
            continue;
        // The owner may be the window itself or any widget inside it. With no front window, only
        // application-wide bindings remain.
        auto *w = qobject_cast<QWidget *>(b.owner.data());
        if (w && w->window() == front)
            windowSide << &b;
    }
    return windowSide + appSide;
}

bool MainMenuBar::canRun(const QString &entryName) const
{
    // Quitting needs no binding, since dispatch() has its own way to do it.
    if (entryName == QLatin1String("FileQuit"))
        return true;
    if (!runnableBindings(entryName, frontWindow()).isEmpty())
        return true;
    return isEditEntry(entryName) && textFieldCan(entryName);
}

// Runs the entry and returns whether anything dealt with it. Both the menu actions and trigger()
// end here, so they follow the same order of candidates.
bool MainMenuBar::dispatch(const QString &entryName)
{
    int index = -1;
    for (const Entry &e : m_entries) {
        if (e.name == entryName)
            index = e.index;
    }
    // Copy the handlers first: a handler may close its window or rebind entries.
    QList<Binding> candidates;
    for (const Binding *b : runnableBindings(entryName, frontWindow()))
        candidates << *b;
    bool handled = false;
    for (const Binding &b : candidates) {
        // The copies hold guarded pointers, so an owner deleted by an earlier handler shows up as
        // null here. Application-wide bindings have a null owner from the start and are told apart
        // by isApp.
        if (!b.isApp && !b.owner)
            continue; // closed by an earlier handler
        // The first handler that returns true ends the search. If the window's handler returns
        // false and the application's returns true, both have run, in that order.
        handled = b.indexHandler ? b.indexHandler(index) : (b.handler && b.handler());
        if (handled)
            break;
    }
    // The text field comes last, so a window can replace Copy or Paste with its own meaning and
    // return false to leave it to the field.
    if (!handled && isEditEntry(entryName))
        handled = textFieldDo(entryName);
    if (!handled && entryName == QLatin1String("FileQuit"))
        handled = quitApplication();
    refreshEnabled();
    return handled;
}

bool MainMenuBar::trigger(const QString &entryName)
{
    // A refresh after a focus change waits in the event loop, so the enabled state may be out of
    // date until it is recomputed here.
    refreshEnabled();
    QAction *a = action(entryName);
    if (!a || a->isSeparator() || !a->isEnabled())
        return false;
    const Entry *entry = nullptr;
    for (const Entry &e : m_entries) {
        if (e.name == entryName)
            entry = &e;
    }
    if (!entry || entry->kind == QLatin1String("menu") || entry->kind == QLatin1String("submenu"))
        return false;
    return dispatch(entryName);
}

bool MainMenuBar::quitApplication()
{
    // Each window may refuse in its close event. A refusal shows only as a listed window that is
    // still visible, hence the search that follows. The result is true either way, because the
    // command has been dealt with even if the user stays.
    QApplication::closeAllWindows();
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (isListedWindow(w))
            return true; // a window refused to close; the user stays
    }
    QCoreApplication::quit();
    return true;
}

namespace {

// At most one pointer is set, as the three classes do not derive from one another; all are null
// when the focus is elsewhere.
struct TextField
{
    QLineEdit *line = nullptr;
    QTextEdit *rich = nullptr;
    QPlainTextEdit *plain = nullptr;
    explicit operator bool() const { return line || rich || plain; }
};

TextField focusedTextField()
{
    QWidget *w = QApplication::focusWidget();
    // A spin box or an editable combo box edits through its own line edit.
    if (qobject_cast<QAbstractSpinBox *>(w) || qobject_cast<QComboBox *>(w)) {
        // Only direct children are searched, so line edits deeper down, such as in a popup, are
        // not picked up. A combo box that cannot be edited has no such child and yields no field.
        if (auto *inner = w->findChild<QLineEdit *>(QString(), Qt::FindDirectChildrenOnly))
            w = inner;
    }
    TextField f;
    f.line = qobject_cast<QLineEdit *>(w);
    f.rich = qobject_cast<QTextEdit *>(w);
    f.plain = qobject_cast<QPlainTextEdit *>(w);
    return f;
}

bool clipboardHasText()
{
    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    return data && data->hasText();
}

} // namespace

bool MainMenuBar::textFieldCan(const QString &name) const
{
    const TextField f = focusedTextField();
    if (!f)
        return false;
    if (f.line) {
        // With any echo mode but Normal the content is hidden, so Cut and Copy are off, while
        // Clear stays possible because it puts nothing on the clipboard.
        const bool secret = f.line->echoMode() != QLineEdit::Normal;
        const bool sel = f.line->hasSelectedText();
        const bool ro = f.line->isReadOnly();
        if (name == QLatin1String("EditCut"))
            return sel && !ro && !secret;
        if (name == QLatin1String("EditCopy"))
            return sel && !secret;
        if (name == QLatin1String("EditPaste"))
            return !ro && clipboardHasText();
        if (name == QLatin1String("EditClear"))
            return sel && !ro;
        if (name == QLatin1String("EditSelectAll"))
            return !f.line->text().isEmpty();
        return false;
    }
    // From here exactly one of rich and plain is set, since the line edit has returned above; the
    // choice between two pointers therefore never meets a null one.
    const bool sel = f.rich ? f.rich->textCursor().hasSelection() : f.plain->textCursor().hasSelection();
    const bool ro = f.rich ? f.rich->isReadOnly() : f.plain->isReadOnly();
    const bool empty = f.rich ? f.rich->document()->isEmpty() : f.plain->document()->isEmpty();
    if (name == QLatin1String("EditCut") || name == QLatin1String("EditClear"))
        return sel && !ro;
    if (name == QLatin1String("EditCopy"))
        return sel;
    if (name == QLatin1String("EditPaste"))
        return f.rich ? f.rich->canPaste() : f.plain->canPaste();
    if (name == QLatin1String("EditSelectAll"))
        return !empty;
    return false;
}

bool MainMenuBar::textFieldDo(const QString &name)
{
    // Repeats the check because dispatch() may get here without canRun(), and handlers tried
    // before may have moved the focus. It also rejects unknown names, which is why the final else
    // branches below can stand for Select All.
    if (!textFieldCan(name))
        return false;
    const TextField f = focusedTextField();
    if (f.line) {
        if (name == QLatin1String("EditCut"))
            f.line->cut();
        else if (name == QLatin1String("EditCopy"))
            f.line->copy();
        else if (name == QLatin1String("EditPaste"))
            f.line->paste();
        else if (name == QLatin1String("EditClear"))
            f.line->del();
        else
            f.line->selectAll();
        return true;
    }
    // The two editors offer the same functions without a common base class that declares them, so
    // a generic lambda is instantiated for each.
    auto run = [&name](auto *edit) {
        if (name == QLatin1String("EditCut"))
            edit->cut();
        else if (name == QLatin1String("EditCopy"))
            edit->copy();
        else if (name == QLatin1String("EditPaste"))
            edit->paste();
        else if (name == QLatin1String("EditClear")) {
            // textCursor() returns a copy. The removal changes the document, and setting the copy
            // back gives the editor the collapsed selection. The clipboard is left alone, unlike
            // with Cut.
            QTextCursor c = edit->textCursor();
            c.removeSelectedText();
            edit->setTextCursor(c);
        } else
            edit->selectAll();
    };
    if (f.rich)
        run(f.rich);
    else
        run(f.plain);
    return true;
}

void MainMenuBar::setMenuEnabler(QObject *owner, std::function<void()> enabler)
{
    // An owner has one enabler, so the old one goes first, along with those whose owner is gone.
    // Passing an empty function therefore just removes it.
    m_enablers.removeIf([owner](const auto &e) { return e.first.isNull() || e.first == owner; });
    if (owner && enabler)
        m_enablers.append({QPointer<QObject>(owner), std::move(enabler)});
    refreshEnabled();
}

void MainMenuBar::scheduleRefresh()
{
    // Closing or switching a window brings several notifications in a row; they share one queued
    // refresh.
    if (m_refreshPending)
        return;
    m_refreshPending = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Cleared before the refresh, so that a request made while it runs is queued anew and
            // not lost.
            m_refreshPending = false;
            refreshEnabled();
        },
        Qt::QueuedConnection);
}

// Works from the inside out: commands, then submenus and menus, then the copies in each bar, and
// last the front window's enabler, which can thus override what was computed. Predicates and
// enablers run inside this call; a nested request returns at once.
void MainMenuBar::refreshEnabled()
{
    if (m_refreshing)
        return; // an enabler asked again
    m_refreshing = true;
    for (const Entry &e : m_entries) {
        if (e.kind == QLatin1String("separator") || e.kind == QLatin1String("menu") ||
            e.kind == QLatin1String("submenu"))
            continue;
        m_actions.value(e.name)->setEnabled(canRun(e.name));
    }
    // A submenu opens while one of its entries can run; walk deepest first.
    for (auto it = m_entries.rbegin(); it != m_entries.rend(); ++it) {
        if (it->kind != QLatin1String("submenu") && it->kind != QLatin1String("menu"))
            continue;
        // A top-level menu is always enabled; only a submenu depends on its children. Going
        // backwards means that a nested submenu is settled before its parent looks at it.
        bool any = it->kind == QLatin1String("menu");
        for (const Entry &child : m_entries) {
            if (child.parent == it->name && child.kind != QLatin1String("separator") &&
                m_actions.value(child.name)->isEnabled())
                any = true;
        }
        // Recent documents are not in the entry table, so the loop over children misses them; one
        // enabled document is enough to open the submenu.
        if (it->name == QLatin1String("Menu_OpenRecent_Item")) {
            for (const QPointer<QAction> &r : m_recent) {
                if (r && r->isEnabled())
                    any = true;
            }
        }
        m_actions.value(it->name)->setEnabled(any);
    }
    for (const WindowBar &wb : m_bars) {
        if (!wb.bar)
            continue;
        for (auto it = wb.menus.constBegin(); it != wb.menus.constEnd(); ++it)
            it.value()->menuAction()->setEnabled(m_actions.value(it.key())->isEnabled());
    }
    if (QWidget *front = frontWindow()) {
        // The function is copied and called after the loop, because an enabler may call
        // setMenuEnabler() and so change the list being walked. If several owners lie in the front
        // window, the last one registered wins.
        std::function<void()> enabler;
        for (const auto &[owner, fn] : m_enablers) {
            auto *w = qobject_cast<QWidget *>(owner.data());
            if (w && w->window() == front)
                enabler = fn;
        }
        if (enabler)
            enabler();
    }
    m_refreshing = false;
}

void MainMenuBar::setEntryText(const QString &entryName, const QString &text)
{
    QAction *a = action(entryName);
    if (!a)
        return;
    a->setText(text);
    // Commands need only the shared action; a menu's title is separate in each bar and has to be
    // changed there too.
    for (const WindowBar &wb : m_bars) {
        if (QMenu *m = wb.menus.value(entryName))
            m->menuAction()->setText(text);
    }
}

QString MainMenuBar::entryText(const QString &entryName) const
{
    QAction *a = action(entryName);
    if (!a)
        return QString();
    return a->isSeparator() ? QStringLiteral("-") : a->text();
}

void MainMenuBar::setEntryChecked(const QString &entryName, bool checked)
{
    QAction *a = action(entryName);
    if (!a || a->isSeparator())
        return;
    // A check mark shows only on a checkable action. The entry stays checkable after it is
    // unchecked.
    a->setCheckable(true);
    a->setChecked(checked);
}

// The actions remain the caller's. They are held by guarded pointers, so one that is deleted later
// drops out of the list by itself.
void MainMenuBar::setOpenRecentActions(const QList<QAction *> &actions)
{
    m_recent.clear();
    for (QAction *a : actions)
        m_recent << a;
    for (const WindowBar &wb : m_bars) {
        if (QMenu *m = wb.menus.value(QStringLiteral("Menu_OpenRecent_Item")))
            fillOpenRecent(m);
    }
    refreshEnabled();
}

QList<QAction *> MainMenuBar::openRecentActions() const
{
    QList<QAction *> list;
    for (const QPointer<QAction> &a : m_recent) {
        if (a)
            list << a;
    }
    return list;
}

void MainMenuBar::fillOpenRecent(QMenu *menu)
{
    // The separator must already be in the menu: without it the loop would remove every action.
    // Removing an action only takes it out of the menu and does not delete it.
    QAction *firstSeparator = m_actions.value(QStringLiteral("UntitledSeparator2"));
    // Everything above the first separator is the previous list.
    const QList<QAction *> current = menu->actions();
    for (QAction *a : current) {
        if (a == firstSeparator)
            break;
        menu->removeAction(a);
    }
    menu->insertActions(firstSeparator, openRecentActions());
}

void MainMenuBar::fillWindowList(QMenu *menu)
{
    const QList<QAction *> current = menu->actions();
    for (QAction *a : current) {
        if (a->property(kWindowListProperty).toBool()) {
            menu->removeAction(a);
            // Deletion waits for the event loop, since the item may belong to a click that is
            // still being handled.
            a->deleteLater();
        }
    }
    QWidget *front = frontWindow();
    for (QWidget *w : listedWindows()) {
        QString title = w->windowTitle();
        // "[*]" is Qt's placeholder for the mark of a modified document; the title bar replaces
        // it, but windowTitle() returns it as written.
        title.remove(QLatin1String("[*]"));
        // A document named "Smith & Sons" must not lose its "&" to a mnemonic.
        title.replace(QLatin1Char('&'), QLatin1String("&&"));
        auto *item = new QAction(title, menu);
        item->setProperty(kWindowListProperty, true);
        item->setCheckable(true);
        item->setChecked(w == front);
        // The window may be deleted while its item still exists, so the click checks a guarded
        // pointer.
        QPointer<QWidget> target(w);
        connect(item, &QAction::triggered, this, [target] {
            if (!target)
                return;
            // Raising alone does not bring back a minimized window, so it is restored first.
            if (target->isMinimized())
                target->showNormal();
            target->raise();
            target->activateWindow();
        });
        menu->addAction(item);
    }
}

QList<QWidget *> MainMenuBar::listedWindows() const
{
    // Creation order keeps the list steady while the user switches windows.
    QList<QWidget *> list;
    for (const QPointer<QWidget> &w : m_seen) {
        if (isListedWindow(w) && !w->windowTitle().isEmpty())
            list << w;
    }
    // Adds visible windows that have not been activated yet and so are missing from m_seen.
    // Windows without a title are left out of both passes, as their item would be blank.
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (isListedWindow(w) && !w->windowTitle().isEmpty() && !list.contains(w))
            list << w;
    }
    return list;
}

void MainMenuBar::noteActivated(QWidget *window)
{
    if (!window || !isListedWindow(window))
        return;
    // Two orders are kept: m_activation has the latest window first, m_seen keeps the order of
    // first activation. Activating A, B, C and then A again gives A, C, B in the former and A, B,
    // C in the latter.
    m_activation.removeIf([window](const QPointer<QWidget> &w) { return w.isNull() || w == window; });
    m_activation.prepend(window);
    m_seen.removeIf([](const QPointer<QWidget> &w) { return w.isNull(); });
    if (!m_seen.contains(window))
        m_seen.append(window);
}

QWidget *MainMenuBar::frontWindow() const
{
    if (QWidget *active = QApplication::activeWindow()) {
        // An open popup or tool tip must not count as the front window, or the bindings of the
        // window beneath it would stop applying.
        if (!(active->windowType() == Qt::Popup || active->windowType() == Qt::ToolTip))
            return active;
    }
    // Used when no window of the application is active, for example while the user works in
    // another program: the latest one still visible counts as front. Null means that none is left.
    for (const QPointer<QWidget> &w : m_activation) {
        if (isListedWindow(w))
            return w;
    }
    return nullptr;
}

QList<QWidget *> MainMenuBar::windowsByActivation() const
{
    QList<QWidget *> list;
    // The front window leads even if it is not of a listed type; the check below keeps it from
    // appearing twice.
    if (QWidget *front = frontWindow())
        list << front;
    for (const QPointer<QWidget> &w : m_activation) {
        if (isListedWindow(w) && !list.contains(w.data()))
            list << w;
    }
    return list;
}

} // namespace ui_text
