// Binding handlers to entries, running them, and enabling the entries.
#include "menus/MainMenuBar.h"
#include "menus/MainMenuBarSupport.h"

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

// The handler returns whether it did the work; false lets dispatch() go on to the next candidate.
// An empty predicate never holds the binding back.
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

// The application object is turned into a null owner, so bindings made with either form are the
// same. The guarded pointer turns null when the owner dies, while rawOwner keeps the address for
// the comparisons in unbind(), isBound() and ownerDestroyed().
void MainMenuBar::addBinding(QObject *owner, const QString &entryName, Binding binding)
{
    if (owner == QCoreApplication::instance())
        owner = nullptr;
    binding.owner = owner;
    binding.rawOwner = owner;
    binding.isApp = owner == nullptr;

    // An owner has at most one binding for an entry: binding again drops the earlier one and
    // appends the new one behind those of other owners.
    QList<Binding> &list = m_bindings[entryName];
    list.removeIf([owner](const Binding &b) { return b.rawOwner == owner; });
    list.append(std::move(binding));

    // unbind() leaves the owner in m_watchedOwners, so an owner that binds again is not connected
    // twice.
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

void MainMenuBar::unbindAll(QObject *owner)
{
    if (owner == QCoreApplication::instance())
        owner = nullptr;
    for (auto it = m_bindings.begin(); it != m_bindings.end(); ++it)
        it->removeIf([owner](const Binding &b) { return b.rawOwner == owner; });
    refreshEnabled();
}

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

// Only the address is used, because QObject::destroyed comes when the derived parts of the owner
// are already gone. Taking it out of m_watchedOwners lets a later object at the same address be
// watched in its turn.
void MainMenuBar::ownerDestroyed(QObject *owner)
{
    m_watchedOwners.remove(owner);
    for (auto it = m_bindings.begin(); it != m_bindings.end(); ++it)
        it->removeIf([owner](const Binding &b) { return b.rawOwner == owner; });
    // The window may be half torn down now; look at the focus once it is gone.
    scheduleRefresh();
}

// Bindings of the front window come first and those of the application last, so a window can
// override a general handler. The pointers lead into m_bindings and are good only until its lists
// change.
QList<const MainMenuBar::Binding *> MainMenuBar::runnableBindings(const QString &entryName,
                                                                  QWidget *front) const
{
    QList<const Binding *> windowSide;
    QList<const Binding *> appSide;
    auto it = m_bindings.constFind(entryName);
    if (it == m_bindings.constEnd())
        return {};
    for (const Binding &b : *it) {
        if (b.enabled && !b.enabled())
            continue;
        if (b.isApp) {
            appSide << &b;
            continue;
        }
        // An owner inside the front window counts as well as the window itself, since window()
        // climbs to the top level. An owner that is not a widget does not match.
        if (!front || !b.owner)
            continue;
        auto *w = qobject_cast<QWidget *>(b.owner.data());
        if (w && w->window() == front)
            windowSide << &b;
    }
    return windowSide + appSide;
}

bool MainMenuBar::canRun(const QString &entryName) const
{
    if (entryName == QLatin1String("FileQuit"))
        return true;
    if (!runnableBindings(entryName, frontWindow()).isEmpty())
        return true;
    return (isEditEntry(entryName) || entryName == QLatin1String("EditUndo")) && textFieldCan(entryName);
}

// Candidates are tried in a fixed order until one reports true: the focused field's own undo,
// handlers of the front window, handlers of the application, the focused field's edit command, and
// last the built-in quit. A bound FileQuit handler that returns false therefore still leads to
// quitApplication().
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
    // Typing not yet stored in the field with the keyboard is undone before any step of a window.
    bool handled = entryName == QLatin1String("EditUndo") && textFieldDo(entryName);
    for (const Binding &b : candidates) {
        if (handled)
            break;
        if (!b.isApp && !b.owner)
            continue; // closed by an earlier handler
        // An index handler takes precedence over a plain one, and a binding that has neither
        // counts as not handled.
        handled = b.indexHandler ? b.indexHandler(index) : (b.handler && b.handler());
    }
    if (!handled && isEditEntry(entryName))
        handled = textFieldDo(entryName);
    if (!handled && entryName == QLatin1String("FileQuit"))
        handled = quitApplication();
    refreshEnabled();
    return handled;
}

bool MainMenuBar::trigger(const QString &entryName)
{
    // A predicate's answer may have changed since the last refresh, so the enabled state is worked
    // out anew before it is tested.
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
    QApplication::closeAllWindows();
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (isListedWindow(w))
            return true; // a window refused to close; the user stays
    }
    QCoreApplication::quit();
    return true;
}

// An owner has one enabler: a new one replaces the old, an empty one only removes it, and those of
// dead owners are swept out on the way.
void MainMenuBar::setMenuEnabler(QObject *owner, std::function<void()> enabler)
{
    m_enablers.removeIf([owner](const auto &e) { return e.first.isNull() || e.first == owner; });
    if (owner && enabler)
        m_enablers.append({QPointer<QObject>(owner), std::move(enabler)});
    refreshEnabled();
}

void MainMenuBar::scheduleRefresh()
{
    if (m_refreshPending)
        return;
    // Several requests before the event loop runs again end in one refresh. The flag is cleared
    // before refreshEnabled(), so a request made during that refresh queues another.
    m_refreshPending = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_refreshPending = false;
            refreshEnabled();
        },
        Qt::QueuedConnection);
}

// Commands are settled first, then submenus from their children, then the copies in each window's
// bar. The front window's enabler runs last, so this pass does not overwrite what it sets.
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
        // A top-level menu can always be opened, while a submenu starts from false. Going
        // backwards works because the tables add a parent before its children, so a nested submenu
        // is settled before its parent looks at it.
        bool any = it->kind == QLatin1String("menu");
        for (const Entry &child : m_entries) {
            if (child.parent == it->name && child.kind != QLatin1String("separator") &&
                m_actions.value(child.name)->isEnabled())
                any = true;
        }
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
        // The function is copied before it is called, so an enabler that replaces itself through
        // setMenuEnabler() does not destroy the code it is running in. With several matches the
        // last one registered is used.
        std::function<void()> enabler;
        for (const auto &[owner, fn] : m_enablers) {
            auto *w = qobject_cast<QWidget *>(owner.data());
            if (w && w->window() == front)
                enabler = fn;
        }
        if (enabler) {
            enabler();
            m_refreshing = false;
            return;
        }
    }
    // No enabler speaks for the front window: a text set for another window does not stay behind.
    for (auto it = m_ownTexts.constBegin(); it != m_ownTexts.constEnd(); ++it)
        setEntryText(it.key(), it.value());
    m_refreshing = false;
}

void MainMenuBar::setEntryText(const QString &entryName, const QString &text)
{
    QAction *a = action(entryName);
    if (!a)
        return;
    // Only the first change saves the entry's own text. refreshEnabled() relies on this when it
    // loops over m_ownTexts and calls here: nothing is inserted during the loop.
    if (!m_ownTexts.contains(entryName))
        m_ownTexts.insert(entryName, a->text());
    a->setText(text);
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
    a->setCheckable(true);
    a->setChecked(checked);
}

} // namespace menus
