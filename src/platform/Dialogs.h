#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QWidget;

namespace platform {

// Modal message boxes. Everything that tells the user something goes through here so that
// tests can record the messages instead of blocking on a modal box.
// Through dialogs(), no box opens inside an event still being delivered (see EventScope): a caution or a
// message asked for there is shown once that event has returned (not at all when its parent window is
// gone by then). A question cannot wait for its answer: asked there, it gets the safe answer -1 unseen,
// so code that may ask from such an event defers itself with afterEvents.
class Dialogs
{
public:
    virtual ~Dialogs() = default;
    // A warning with the caution icon and one "Ok" button.
    virtual void caution(const QString &message, const QString &detail = {}, QWidget *parent = nullptr);
    // A plain message with one "Ok" button.
    virtual void message(const QString &message, const QString &detail = {}, QWidget *parent = nullptr);
    // Asks with the given buttons and returns the index chosen. The first button is the default (Return),
    // so it is never a destructive one. Escape and the window's close button choose no button and give
    // -1, which every caller takes as its safe answer ("no", keep, cancel).
    virtual int question(const QString &message, const QStringList &buttons, const QString &detail = {},
                         QWidget *parent = nullptr);
};

// The current implementation; never null. setDialogs(nullptr) restores the real message boxes.
Dialogs &dialogs();
void setDialogs(Dialogs *dialogs);

namespace testing {
// Stands in for the window system's clock, the one its input events are stamped with (nullptr: the
// window system's own, where it tells one).
void setWindowSystemClock(std::function<std::optional<quint64>()> clock);
} // namespace testing

} // namespace platform
