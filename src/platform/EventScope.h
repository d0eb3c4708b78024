#pragma once

#include <QEvent>
#include <QPointer>

#include <functional>

class QObject;

namespace platform {

// Marks code that runs inside an event Qt is still delivering (a resize, a paint, a layout, a show or
// hide, a focus change) or inside a loop that must not nest another (a message box, the wait for a file
// another program locks). No box opens and no event loop nests there: a box asked for meanwhile is shown,
// and work handed to afterEvents runs, once the outermost scope has ended and its event has returned.
// Scopes nest.
class EventScope
{
public:
    EventScope();
    ~EventScope();
    EventScope(const EventScope &) = delete;
    EventScope &operator=(const EventScope &) = delete;

    static bool active();
    // Whether Qt delivers events of this type from inside its own work (a layout resizing, a widget shown
    // or hidden, the focus moving, a paint), so that their handlers run in a scope.
    static bool opensScope(QEvent::Type type);
};

// Runs `action` at once when no EventScope is open. Otherwise it runs after the events now being handled
// have returned and no scope is open any more, in the order asked for; never once `context` (when given)
// is gone.
void afterEvents(QObject *context, std::function<void()> action);

} // namespace platform
