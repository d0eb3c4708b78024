#include "platform/EventScope.h"

#include <QCoreApplication>
#include <QList>

namespace platform {

namespace {

struct Deferred
{
    bool hasContext = false;
    QPointer<QObject> context;
    std::function<void()> action;
};

int g_depth = 0;
bool g_drainQueued = false;
QList<Deferred> g_deferred;

void drain();

void queueDrain()
{
    QCoreApplication *app = QCoreApplication::instance();
    if (g_drainQueued || g_deferred.isEmpty() || !app)
        return;
    g_drainQueued = true;
    // Posted, not run from the scope's end: the event whose handler closed the scope is still being
    // delivered (a layout goes on resizing after the resize event's handler).
    QMetaObject::invokeMethod(app, drain, Qt::QueuedConnection);
}

void drain()
{
    g_drainQueued = false;
    // Run from a loop nested in a scope (a box's, a wait's): the scope's end queues the rest again.
    while (g_depth == 0 && !g_deferred.isEmpty()) {
        const Deferred next = g_deferred.takeFirst();
        if (next.hasContext && !next.context)
            continue;
        next.action();
    }
}

} // namespace

EventScope::EventScope()
{
    ++g_depth;
}

EventScope::~EventScope()
{
    if (--g_depth == 0)
        queueDrain();
}

bool EventScope::active()
{
    return g_depth > 0;
}

bool EventScope::opensScope(QEvent::Type type)
{
    switch (type) {
    case QEvent::Resize:
    case QEvent::Move:
    case QEvent::Paint:
    case QEvent::UpdateRequest:
    case QEvent::LayoutRequest:
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::ShowToParent:
    case QEvent::HideToParent:
    case QEvent::FocusIn:
    case QEvent::FocusOut:
    case QEvent::FocusAboutToChange:
    case QEvent::WindowStateChange:
    case QEvent::Polish:
    case QEvent::PolishRequest:
        return true;
    default:
        return false;
    }
}

void afterEvents(QObject *context, std::function<void()> action)
{
    if (g_depth == 0 && g_deferred.isEmpty()) {
        action();
        return;
    }
    // Behind what was deferred earlier, so that boxes keep the order they were asked for in.
    g_deferred.append({context != nullptr, context, std::move(action)});
    if (g_depth == 0)
        queueDrain();
}

} // namespace platform
