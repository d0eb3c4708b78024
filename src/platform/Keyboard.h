#pragma once

#include <Qt>

namespace platform {

// The modifier keys held at the moment of the call. Command is Ctrl and Option is Alt.
class Keyboard
{
public:
    virtual ~Keyboard() = default;
    virtual Qt::KeyboardModifiers modifiers() const;
};

Keyboard &keyboard();
void setKeyboard(Keyboard *keyboard);

inline bool shiftKey()
{
    return keyboard().modifiers().testFlag(Qt::ShiftModifier);
}
inline bool commandKey()
{
    return keyboard().modifiers().testFlag(Qt::ControlModifier);
}
inline bool optionKey()
{
    return keyboard().modifiers().testFlag(Qt::AltModifier);
}

// Maps event modifiers to the same meaning (Ctrl is Command) for handlers that receive an event.
inline bool isCommand(Qt::KeyboardModifiers m)
{
    return m.testFlag(Qt::ControlModifier);
}

} // namespace platform
