#pragma once

namespace platform {

// Input the user gives while the program cannot take it (a bounded wait for a file another program
// locks), and input given before a message box appeared, comes back afterwards as it was given: the
// presses, releases and keys in their order, through the window system's own delivery, so a press moves
// the focus before the keys after it and a shortcut runs through the shortcut map. What cannot come
// back so is dropped whole with a beep: a key never reaches a field the user had left, and never a
// box that was not there yet.
class InputHold
{
public:
    // While an InputHold lives (they nest), input reaching a window is taken and kept and no shortcut
    // runs; a window closed from the window system stays open. When the outermost one ends, the kept
    // input is given back from the event loop, after whatever runs now has returned; input arriving
    // before then is kept behind it. A box shown meanwhile through aroundBox takes its own keys.
    InputHold();
    ~InputHold();
    InputHold(const InputHold &) = delete;
    InputHold &operator=(const InputHold &) = delete;

    // Runs `showBox` (which shows a modal box and returns when it closed) after the input already on
    // its way was taken and kept; it is given back after the box: input given before the box appeared
    // never answers it. Keys for a field still shown with the keyboard come back; a press does not (the
    // box has changed what was clicked), and it and everything after it are dropped with a beep.
    template <typename F> static void aroundBox(F &&showBox)
    {
        boxOpened();
        showBox();
        boxClosed();
    }

    // Whether input is being held, or waits to be given back.
    static bool keepsInput();

private:
    static void boxOpened();
    static void boxClosed();
};

} // namespace platform
