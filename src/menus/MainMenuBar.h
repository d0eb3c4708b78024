#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class QAction;
class QMenu;
class QMenuBar;
class QWidget;

namespace menus {

// The application's menu bar: File, Edit, Window and Help with their fixed entries. The entries are
// built once per run as shared QActions keyed by entry name; every top-level window gets its own
// QMenuBar (createFor) made of those same actions, so a text, enabled state or check mark set on an
// entry shows in every window.
//
// The bar carries no command logic. The application and each window bind handlers by entry name;
// a chosen entry (menu or shortcut) runs the handler of the front window, else the application's.
// An entry is enabled only while such a handler can be reached (and its enable predicate, if given,
// says yes); the editing entries fall back to the focused text field; Quit is always enabled.
class MainMenuBar : public QObject
{
    Q_OBJECT

public:
    using Handler = std::function<bool()>;
    using IndexHandler = std::function<bool(int index)>;
    using EnabledPredicate = std::function<bool()>;

    // One row of the menu tree, in creation order.
    struct Entry
    {
        QString parent;   // name of the parent entry; empty for the four menus
        QString name;     // unique within the bar
        QString kind;     // "menu", "submenu", "separator", "command", "appmenu", "prefs", "quit"
        QString key;      // text key ("kielet.Menu_FileUusi_ItemText"); empty for separators
        QString shortcut; // "Cmd+Shift+P" form (Cmd = Ctrl); empty when none
        int index = -1;   // handed to an IndexHandler (0 on the preferences item)
    };

    // The single instance of the run; created (and its actions built) on first use.
    static MainMenuBar &instance();

    // The menu tree as built (menus, submenus, separators, commands), in creation order.
    const std::vector<Entry> &entries() const { return m_entries; }
    QStringList entryNames() const;

    // The shared action of an entry (for a menu or submenu: a stand-in action that carries its text
    // and enabled state). nullptr for an unknown name.
    QAction *action(const QString &name) const;

    // A new menu bar for `window` (parented to it) built of the shared actions. For a QMainWindow it
    // is installed with setMenuBar(); otherwise the caller places it (e.g. layout->setMenuBar()).
    // The menus of a window's bar can be looked up with menuOf().
    QMenuBar *createFor(QWidget *window);
    // The window's copy of the menu or submenu `name` ("FileMenu", "WindowMenu",
    // "Menu_OpenRecent_Item", ...); nullptr when the bar has none.
    static QMenu *menuOf(QMenuBar *bar, const QString &name);

    // Binds `handler` under `entryName`. `owner` is a top-level window (or a widget in it) for that
    // window's handlers, or nullptr / qApp for the application's. Rebinding the same owner and name
    // replaces the handler. The binding goes when the owner is destroyed.
    void bind(QObject *owner, const QString &entryName, Handler handler, EnabledPredicate enabled = {});
    // Same, for a handler that takes the entry's index (the preferences item).
    void bindIndexed(QObject *owner, const QString &entryName, IndexHandler handler,
                     EnabledPredicate enabled = {});
    void unbind(QObject *owner, const QString &entryName);
    void unbindAll(QObject *owner);
    bool isBound(QObject *owner, const QString &entryName) const;

    // Runs the entry as if chosen: refreshes the enabled states first and does nothing for a
    // disabled entry. Returns whether a handler (or the focused text field) handled it.
    bool trigger(const QString &entryName);

    // Recomputes every entry's enabled state for the current front window and focus. Runs on binding
    // changes, before a menu opens and before trigger(), and from the event loop right after window
    // activation and focus changes; an owner whose predicate changed (Undo gained a step) calls it.
    void refreshEnabled();

    // Called at the end of every refresh while `owner`'s window is in front, to set entry texts and
    // check marks (the document window's menu-enabling). One per owner; gone with the owner.
    void setMenuEnabler(QObject *owner, std::function<void()> enabler);

    // Entry text and check mark, as a window's menu-enabling sets them (Undo's text, the check marks
    // of the Publication and Colors entries). A refresh for a front window without an enabler puts the
    // entries' own texts back.
    void setEntryText(const QString &entryName, const QString &text);
    QString entryText(const QString &entryName) const;
    void setEntryChecked(const QString &entryName, bool checked);

    // The recent documents shown at the top of every window's Open Recent submenu, above its first
    // separator. The caller owns the actions (and connects their triggered signals).
    void setOpenRecentActions(const QList<QAction *> &actions);
    QList<QAction *> openRecentActions() const;

    // The front window: the active top-level window, else the most recently activated one that is
    // still visible; nullptr when there is none.
    QWidget *frontWindow() const;
    // Visible top-level windows, most recently activated first.
    QList<QWidget *> windowsByActivation() const;

    // The widget the user's keys go to: the focus widget, or while a menu bar or a menu holds the
    // keyboard, the widget it came from.
    QWidget *keyboardWidget() const;
    // Whether Undo undoes the typing of the text field that has the keyboard (it then goes before
    // any window's own Undo).
    bool keyboardFieldCanUndo() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit MainMenuBar(QObject *parent);

    struct Binding
    {
        QPointer<QObject> owner;           // null for the application
        const QObject *rawOwner = nullptr; // identity, still valid while `owner` is being destroyed
        bool isApp = false;
        Handler handler;
        IndexHandler indexHandler;
        EnabledPredicate enabled;
    };
    struct WindowBar
    {
        QPointer<QMenuBar> bar;
        const QObject *id = nullptr; // identity while the bar is being destroyed
        QHash<QString, QMenu *> menus;
    };

    void Untitled0();
    void Untitled1();
    void Untitled2();
    void Untitled3();
    void addEntry(const QString &parent, const QString &name, const QString &kind, const char *key = nullptr,
                  const QString &shortcut = {}, int index = -1);

    void addBinding(QObject *owner, const QString &entryName, Binding binding);
    void ownerDestroyed(QObject *owner);
    void scheduleRefresh();
    // The bindings that may run the entry now: the front window's first, then the application's.
    QList<const Binding *> runnableBindings(const QString &entryName, QWidget *front) const;
    bool canRun(const QString &entryName) const;
    bool dispatch(const QString &entryName);
    bool quitApplication();
    bool textFieldCan(const QString &entryName) const;
    bool textFieldDo(const QString &entryName);
    void fillOpenRecent(QMenu *menu);
    void fillWindowList(QMenu *menu);
    QList<QWidget *> listedWindows() const;
    void noteActivated(QWidget *window);
    void giveKeyboardBack(QMenuBar *bar);

    std::vector<Entry> m_entries;
    QHash<QString, QAction *> m_actions;
    QHash<QString, QList<Binding>> m_bindings;
    QSet<const QObject *> m_watchedOwners;
    std::vector<WindowBar> m_bars;
    QPointer<QWidget> m_keyboardHome; // where the keyboard was before a menu bar took it
    QList<QPointer<QAction>> m_recent;
    QList<std::pair<QPointer<QObject>, std::function<void()>>> m_enablers;
    QHash<QString, QString> m_ownTexts; // texts as built, of the entries an enabler has set
    bool m_refreshing = false;
    bool m_refreshPending = false;
    QList<QPointer<QWidget>> m_activation; // most recently activated first
    QList<QPointer<QWidget>> m_seen;       // in order of first activation
};

} // namespace menus
