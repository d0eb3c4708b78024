#include "platform/InputHold.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QWidget>
#include <QWindow>

namespace platform {

namespace {

class Holder : public QObject
{
public:
    QList<InputHold::Key> keys;

protected:
    bool eventFilter(QObject *receiver, QEvent *e) override
    {
        // A box shown meanwhile takes its own keys.
        if (boxesOpen > 0)
            return false;
        switch (e->type()) {
        case QEvent::ShortcutOverride:
            // Taken by the receiver, so no shortcut runs: the key itself comes back later.
            e->accept();
            return true;
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
            keys.append({receiver, std::shared_ptr<QKeyEvent>(static_cast<QKeyEvent *>(e)->clone())});
            e->accept(); // not passed on to the receiver's parents
            return true;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::ContextMenu:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::TabletPress:
        case QEvent::TabletRelease:
            return true;
        case QEvent::Close:
            // Closing runs saves and questions of its own: the user closes the window again afterwards.
            e->ignore();
            return true;
        default:
            return false;
        }
    }

public:
    static inline int boxesOpen = 0;
};

int g_depth = 0;
Holder *g_holder = nullptr;

bool shown(QObject *receiver)
{
    if (auto *w = qobject_cast<QWidget *>(receiver))
        return w->isVisible();
    if (auto *window = qobject_cast<QWindow *>(receiver))
        return window->isVisible();
    return receiver != nullptr;
}

} // namespace

InputHold::InputHold()
{
    if (g_depth++ == 0 && QCoreApplication::instance()) {
        g_holder = new Holder;
        QCoreApplication::instance()->installEventFilter(g_holder);
    }
}

InputHold::~InputHold()
{
    if (--g_depth > 0 || !g_holder)
        return;
    const QList<Key> kept = takeKeys();
    delete g_holder; // removes its filter
    g_holder = nullptr;
    giveBack(kept);
}

QList<InputHold::Key> InputHold::takeKeys()
{
    return g_holder ? std::exchange(g_holder->keys, {}) : QList<Key>();
}

void InputHold::giveBack(const QList<Key> &keys)
{
    for (const Key &key : keys) {
        QObject *target = key.receiver.data();
        if (!shown(target))
            target = QApplication::focusWidget();
        if (target)
            QCoreApplication::postEvent(target, key.event->clone());
    }
}

QList<InputHold::Key> InputHold::takePending()
{
    InputHold hold;
    // What the window system has already delivered, or that was posted, arrives now and is kept; a
    // box about to open has not been seen yet, so none of it is for the box.
    QCoreApplication::processEvents(QEventLoop::ExcludeSocketNotifiers | QEventLoop::X11ExcludeTimers);
    return hold.takeKeys();
}

void InputHold::boxOpened()
{
    ++Holder::boxesOpen;
}

void InputHold::boxClosed()
{
    --Holder::boxesOpen;
}

} // namespace platform
