#include "platform/InputHold.h"
#include "platform/Sound.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QStyleHints>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <private/qguiapplication_p.h>
#include <qpa/qwindowsysteminterface.h>

#include <deque>
#include <memory>

namespace platform {

namespace {

constexpr int kActivationWaitMs = 1000;

// One input event taken from the window it was given to.
struct Held
{
    QPointer<QWindow> window;
    // A press: the widget under it. A key typed before any held press: the widget that had the
    // keyboard. Otherwise none: the key goes where the presses before it put the keyboard.
    QPointer<QWidget> intended;
    std::unique_ptr<QInputEvent> event;
    QPointF local; // in the window, for a pointer event
    int boxesBefore = 0;
    bool afterPress = false;
};

QWidget *widgetOf(QWindow *window)
{
    if (!window)
        return nullptr;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (w->windowHandle() == window)
            return w;
    }
    return nullptr;
}

QWidget *widgetAt(QWindow *window, const QPointF &local)
{
    QWidget *top = widgetOf(window);
    if (!top)
        return nullptr;
    QWidget *child = top->childAt(local.toPoint());
    return child ? child : top;
}

bool isPointer(const QEvent *e)
{
    return e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseButtonRelease ||
           e->type() == QEvent::MouseMove;
}

class Holder : public QObject
{
public:
    static Holder &instance()
    {
        static QPointer<Holder> holder;
        if (!holder)
            holder = new Holder(QCoreApplication::instance());
        return *holder;
    }

    void holdBegins()
    {
        if (depth++ == 0)
            activate();
    }
    void holdEnds()
    {
        if (--depth > 0)
            return;
        if (held.empty())
            deactivate();
        else
            scheduleGiveBack();
    }
    void boxOpened()
    {
        {
            // What the window system has already delivered, or that was posted, arrives now and is
            // kept: a box about to open has not been seen yet, so none of it is for the box.
            InputHold hold;
            QCoreApplication::processEvents(QEventLoop::ExcludeSocketNotifiers |
                                            QEventLoop::X11ExcludeTimers);
        }
        ++boxesShown;
        ++boxesOpen;
    }
    bool keepsInput() const { return depth > 0 || !held.empty(); }
    void boxClosed()
    {
        if (--boxesOpen == 0 && !held.empty())
            scheduleGiveBack();
    }

protected:
    bool eventFilter(QObject *receiver, QEvent *e) override
    {
        // A box shown meanwhile takes its own input, and what is given back passes.
        if (boxesOpen > 0 || (givingBack && depth == 0))
            return false;
        switch (e->type()) {
        case QEvent::ShortcutOverride:
            // Taken by the receiver, so no shortcut runs: the key itself comes back later and meets the
            // shortcut map then.
            e->accept();
            return true;
        case QEvent::MouseMove:
            if (static_cast<QMouseEvent *>(e)->buttons() == Qt::NoButton)
                return false; // a drag is kept, a mere move is not input to give back
            keep(receiver, e);
            return true;
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
            keep(receiver, e);
            e->accept(); // not passed on to the receiver's parents
            return true;
        case QEvent::MouseButtonDblClick: // made again from the presses given back
        case QEvent::Wheel:               // turned away, as a modal box would
        case QEvent::ContextMenu:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::TabletPress:
        case QEvent::TabletRelease:
            return true;
        case QEvent::Close:
            if (depth == 0)
                return false;
            // Closing runs saves and questions of its own: the user closes the window again afterwards.
            e->ignore();
            return true;
        default:
            return false;
        }
    }

private:
    using QObject::QObject;

    void activate()
    {
        if (!active) {
            active = true;
            QCoreApplication::instance()->installEventFilter(this);
        }
    }
    void deactivate()
    {
        if (active) {
            active = false;
            QCoreApplication::instance()->removeEventFilter(this);
        }
        pressHeld = false;
    }

    void keep(QObject *receiver, QEvent *e)
    {
        Held h;
        h.event.reset(static_cast<QInputEvent *>(e->clone()));
        h.boxesBefore = boxesShown;
        h.afterPress = pressHeld;
        const bool pointer = isPointer(e);
        if (auto *window = qobject_cast<QWindow *>(receiver)) {
            h.window = window;
            if (pointer) {
                h.local = static_cast<QMouseEvent *>(e)->position();
                h.intended = widgetAt(window, h.local);
            } else if (!pressHeld) {
                QWidget *top = widgetOf(window);
                h.intended = top && top->focusWidget() ? top->focusWidget() : top;
            }
        } else if (auto *widget = qobject_cast<QWidget *>(receiver)) {
            // Sent to the widget itself rather than through its window.
            QWidget *top = widget->window();
            h.window = top->windowHandle();
            if (pointer) {
                h.local = widget->mapTo(top, static_cast<QMouseEvent *>(e)->position());
                h.intended = widget;
            } else if (!pressHeld) {
                h.intended = widget;
            }
        }
        if (e->type() == QEvent::MouseButtonPress)
            pressHeld = true;
        held.push_back(std::move(h));
    }

    void scheduleGiveBack()
    {
        activate(); // input arriving before it is kept behind what is held
        if (giveBackPosted)
            return;
        giveBackPosted = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                giveBackPosted = false;
                giveBack();
            },
            Qt::QueuedConnection);
    }

    // Whether the window of `h` takes input now: there, shown, and not behind a box or a menu.
    static bool windowTakes(const Held &h)
    {
        QWindow *window = h.window.data();
        if (!window || !window->isVisible())
            return false;
        if (QGuiApplicationPrivate::instance()->isWindowBlocked(window))
            return false;
        QWidget *popup = QApplication::activePopupWidget();
        return !popup || popup->windowHandle() == window;
    }

    bool canGiveBack(const Held &h) const
    {
        if (!windowTakes(h))
            return false;
        const QEvent::Type type = h.event->type();
        if (type == QEvent::MouseButtonRelease &&
            (buttonsGiven & static_cast<QMouseEvent *>(h.event.get())->button()))
            return true; // the button given back comes up again
        // A press or a key after it acts on what the user saw when giving it; a box since then
        // changed that.
        if ((isPointer(h.event.get()) || h.afterPress) && h.boxesBefore != boxesShown)
            return false;
        if (type == QEvent::MouseButtonPress) {
            QWidget *w = h.intended.data();
            return w && w->isVisible() && w->isEnabled() && widgetAt(h.window, h.local) == w;
        }
        if (isPointer(h.event.get()) || h.afterPress)
            return true;
        // A key typed before any press goes only to the widget it was typed into, while that still
        // has the keyboard of its window.
        QWidget *w = h.intended.data();
        QWidget *top = widgetOf(h.window);
        return w && w->isVisible() && top && (top->focusWidget() ? top->focusWidget() : top) == w;
    }

    void giveBack()
    {
        if (depth > 0 || boxesOpen > 0 || givingBack)
            return; // given back when that ends
        // Qt saw the held presses already; those given back must not make double clicks with them.
        ulong first = 0, last = 0;
        bool anyPress = false;
        for (const Held &h : held) {
            if (h.event->type() != QEvent::MouseButtonPress)
                continue;
            const ulong t = h.event->timestamp();
            first = anyPress ? qMin(first, t) : t;
            last = anyPress ? qMax(last, t) : t;
            anyPress = true;
        }
        const ulong shift =
            anyPress ? last - first + ulong(QGuiApplication::styleHints()->mouseDoubleClickInterval()) + 1
                     : 0;

        while (!held.empty() && depth == 0 && boxesOpen == 0) {
            if (mustAwaitActivation(held.front()))
                return;
            Held h = std::move(held.front());
            held.pop_front();
            if (!canGiveBack(h)) {
                held.clear();
                buttonsGiven = Qt::NoButton;
                beep();
                break;
            }
            givingBack = true;
            const bool taken = give(h, shift);
            givingBack = false;
            // A shortcut meets the map only in the active window: a key nothing took there is told.
            if (!taken && h.event->type() == QEvent::KeyPress && h.window &&
                h.window != QGuiApplication::focusWindow())
                beep();
        }
        if (held.empty() && depth == 0) {
            buttonsGiven = Qt::NoButton;
            activationAwaited = false;
            activationWait.stop();
            deactivate();
        }
    }

    // A key for a window that is not active (a box has just closed) waits for the window's activation,
    // for a short while at most: a shortcut runs only in the active window. With no window active, the
    // activation is given back to it, as a window system does when a box closes.
    bool mustAwaitActivation(const Held &h)
    {
        if (h.event->type() != QEvent::KeyPress || !windowTakes(h) ||
            h.window == QGuiApplication::focusWindow())
            return false;
        if (activationAwaited)
            return activationWait.isActive(); // once it did not come, given back all the same
        activationAwaited = true;
        if (!watchingActivation) {
            watchingActivation = true;
            activationWait.setSingleShot(true);
            connect(&activationWait, &QTimer::timeout, this, [this] { scheduleGiveBack(); });
            connect(qApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow *now) {
                if (activationWait.isActive() && !held.empty() && held.front().window == now) {
                    activationWait.stop();
                    scheduleGiveBack();
                }
            });
        }
        activationWait.start(kActivationWaitMs);
        if (!QGuiApplication::focusWindow())
            h.window->requestActivate();
        return true;
    }

    // Whether something took it.
    bool give(const Held &h, ulong shift)
    {
        QWindow *window = h.window.data();
        if (isPointer(h.event.get())) {
            const auto *m = static_cast<const QMouseEvent *>(h.event.get());
            if (m->type() == QEvent::MouseButtonPress)
                buttonsGiven |= m->button();
            else if (m->type() == QEvent::MouseButtonRelease)
                buttonsGiven &= ~m->button();
            return QWindowSystemInterface::handleMouseEvent<QWindowSystemInterface::SynchronousDelivery>(
                window, m->timestamp() + shift, m->pointingDevice(), h.local, m->globalPosition(),
                m->buttons(), m->button(), m->type(), m->modifiers(), m->source());
        }
        const auto *k = static_cast<const QKeyEvent *>(h.event.get());
        return QWindowSystemInterface::handleKeyEvent<QWindowSystemInterface::SynchronousDelivery>(
            window, k->timestamp(), k->type(), k->key(), k->modifiers(), k->text(), k->isAutoRepeat(),
            ushort(k->count()));
    }

    std::deque<Held> held;
    int depth = 0;
    int boxesOpen = 0;
    int boxesShown = 0;
    bool active = false;
    bool pressHeld = false;
    bool givingBack = false;
    bool giveBackPosted = false;
    Qt::MouseButtons buttonsGiven = Qt::NoButton;
    QTimer activationWait;
    bool activationAwaited = false;
    bool watchingActivation = false;
};

} // namespace

InputHold::InputHold()
{
    if (QCoreApplication::instance())
        Holder::instance().holdBegins();
}

InputHold::~InputHold()
{
    if (QCoreApplication::instance())
        Holder::instance().holdEnds();
}

bool InputHold::keepsInput()
{
    return QCoreApplication::instance() && Holder::instance().keepsInput();
}

void InputHold::boxOpened()
{
    if (QCoreApplication::instance())
        Holder::instance().boxOpened();
}

void InputHold::boxClosed()
{
    if (QCoreApplication::instance())
        Holder::instance().boxClosed();
}

} // namespace platform
