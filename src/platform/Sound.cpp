/*
 * Sends each beep through a replaceable object, not owned here; setSound(nullptr) restores the
 * real one.
 */
#include "platform/Sound.h"

#include <QApplication>

namespace platform {

namespace {
Sound *g_current = nullptr;
}

void Sound::beep()
{
    QApplication::beep();
}

Sound &sound()
{
    static Sound real;
    return g_current ? *g_current : real;
}

void setSound(Sound *s)
{
    g_current = s;
}

} // namespace platform
