#pragma once

namespace platform {

// The system beep, replaceable so tests can count beeps.
class Sound
{
public:
    virtual ~Sound() = default;
    virtual void beep();
};

Sound &sound();
void setSound(Sound *sound);
inline void beep()
{
    sound().beep();
}

} // namespace platform
