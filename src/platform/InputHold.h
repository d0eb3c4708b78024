#pragma once

#include <QList>
#include <QPointer>

#include <memory>

class QKeyEvent;
class QObject;

namespace platform {

// Keys the user types while the program cannot take them (a bounded wait for a file another program
// locks), and keys typed before a message box appeared, belong to the widget they were typed into:
// they reach it afterwards, never a box that was not there yet, and no shortcut fires in between.
class InputHold
{
public:
    // One key event taken from its receiver.
    struct Key
    {
        QPointer<QObject> receiver;
        std::shared_ptr<QKeyEvent> event;
    };

    // While an InputHold lives (they nest), key events are taken from their receivers and kept, and
    // presses, releases and turns of the pointer are dropped, as a modal box would drop them; a window
    // closed from the window system stays open. When the outermost one ends, the kept keys are posted to
    // their receivers in the order they came. A box shown meanwhile through aroundBox takes its own keys.
    InputHold();
    ~InputHold();
    InputHold(const InputHold &) = delete;
    InputHold &operator=(const InputHold &) = delete;

    // The keys kept so far, which this hold then no longer gives back at its end.
    QList<Key> takeKeys();

    // Posts `keys` to their receivers; a receiver that is gone or no longer shown gets none, and its keys
    // go to the widget that has the focus now.
    static void giveBack(const QList<Key> &keys);

    // Runs `showBox` (which shows a modal box and returns when it closed) after the input already on
    // its way was taken under a hold, and gives the keys of that input back after the box: keys typed
    // before the box appeared never answer it.
    template <typename F> static void aroundBox(F &&showBox)
    {
        const QList<Key> earlier = takePending();
        boxOpened();
        showBox();
        boxClosed();
        giveBack(earlier);
    }

private:
    static QList<Key> takePending();
    static void boxOpened();
    static void boxClosed();
};

} // namespace platform
