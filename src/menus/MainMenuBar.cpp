#include "menus/MainMenuBar.h"

#include "menus/MainMenuBarSupport.h"
#include "ui_text/Globaalit.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QKeyEvent>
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

MainMenuBar &MainMenuBar::instance()
{
    static QPointer<MainMenuBar> bar;
    if (!bar)
        bar = new MainMenuBar(QCoreApplication::instance());
    return *bar;
}

MainMenuBar::MainMenuBar(QObject *parent) : QObject(parent)
{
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
        connect(app, &QApplication::focusChanged, this, [this](QWidget *old, QWidget *now) {
            if (now)
                noteActivated(now->window());
            if (qobject_cast<QMenuBar *>(now) && old && old->window() == now->window() &&
                !qobject_cast<QMenuBar *>(old) && !qobject_cast<QMenu *>(old))
                m_keyboardHome = old;
            scheduleRefresh();
        });
    }
    QCoreApplication::instance()->installEventFilter(this);
    refreshEnabled();
}

bool MainMenuBar::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->matches(QKeySequence::Cancel)) {
        // Escape on a menu of a bar closes it and gives the keyboard back to where it was, rather than
        // leaving it with the bar, where the keys typed next would go nowhere and the shortcuts
        // would act on the window instead of the field.
        auto *menu = qobject_cast<QMenu *>(watched);
        auto *bar = menu ? qobject_cast<QMenuBar *>(menu->parentWidget()) : nullptr;
        // One of the menus a bar of ours shows itself, not a submenu.
        const bool topMenuOfOurs =
            bar && std::any_of(m_bars.cbegin(), m_bars.cend(), [&](const WindowBar &wb) {
                return wb.bar == bar &&
                       std::find(wb.menus.cbegin(), wb.menus.cend(), menu) != wb.menus.cend();
            });
        if (topMenuOfOurs && QApplication::activePopupWidget() == menu) {
            menu->hide();
            giveKeyboardBack(bar);
            return true;
        }
    }
    if (event->type() == QEvent::WindowTitleChange && watched->isWidgetType()) {
        // Every window's title, whatever set it: a line break would show as an empty first line.
        auto *w = static_cast<QWidget *>(watched);
        const QString line = globaalit::titleOnOneLine(w->windowTitle());
        if (w->isWindow() && line != w->windowTitle())
            w->setWindowTitle(line);
    }
    if (event->type() == QEvent::WindowActivate && watched->isWidgetType()) {
        auto *w = static_cast<QWidget *>(watched);
        if (w->isWindow()) {
            noteActivated(w);
            scheduleRefresh();
        }
    }
    return QObject::eventFilter(watched, event);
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
    bar->setNativeMenuBar(false);
    WindowBar wb;
    wb.bar = bar;
    wb.id = bar;

    QList<QAction *> appMenuItems; // shown at the end of Help
    for (const Entry &e : m_entries) {
        QAction *shared = m_actions.value(e.name);
        if (e.kind == QLatin1String("menu") || e.kind == QLatin1String("submenu")) {
            QMenu *menu = e.parent.isEmpty() ? bar->addMenu(shared->text())
                                             : wb.menus.value(e.parent)->addMenu(shared->text());
            menu->setObjectName(e.name);
            menu->menuAction()->setObjectName(e.name);
            menu->menuAction()->setEnabled(shared->isEnabled());
            wb.menus.insert(e.name, menu);
            if (e.parent.isEmpty()) {
                // However the menu closed, the keyboard goes back once it has, unless another menu of
                // the bar opened instead.
                connect(menu, &QMenu::aboutToHide, this, [this, bar] {
                    QMetaObject::invokeMethod(
                        this, [this, bar = QPointer<QMenuBar>(bar)] { giveKeyboardBack(bar); },
                        Qt::QueuedConnection);
                });
            }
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
        help->addActions(appMenuItems);
    }
    if (QMenu *recent = wb.menus.value(QStringLiteral("Menu_OpenRecent_Item")))
        fillOpenRecent(recent);

    if (auto *mw = qobject_cast<QMainWindow *>(window))
        mw->setMenuBar(bar);
    m_bars.push_back(wb);
    connect(bar, &QObject::destroyed, this, [this](QObject *gone) {
        std::erase_if(m_bars, [gone](const WindowBar &b) { return b.id == gone; });
    });
    refreshEnabled();
    return bar;
}

void MainMenuBar::giveKeyboardBack(QMenuBar *bar)
{
    if (!bar || !bar->hasFocus() || QApplication::activePopupWidget())
        return;
    QWidget *home = m_keyboardHome.data();
    if (home && home->window() == bar->window() && home->isVisible() && home->isEnabled())
        home->setFocus(Qt::MenuBarFocusReason); // the bar leaves its keyboard mode as it loses the focus
}

QWidget *MainMenuBar::keyboardWidget() const
{
    QWidget *w = QApplication::focusWidget();
    if ((qobject_cast<QMenuBar *>(w) || qobject_cast<QMenu *>(w)) && m_keyboardHome &&
        m_keyboardHome->window() == w->window())
        return m_keyboardHome.data();
    return w;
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

} // namespace menus
