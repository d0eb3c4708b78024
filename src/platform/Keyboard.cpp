/*
 * Answers modifier queries through one replaceable object, which is not owned here;
 * setKeyboard(nullptr) brings the real one back.
 */
#include "platform/Keyboard.h"

#include <QGuiApplication>

namespace platform {

namespace {
Keyboard *g_current = nullptr;
}

Qt::KeyboardModifiers Keyboard::modifiers() const
{
    return QGuiApplication::queryKeyboardModifiers();
}

Keyboard &keyboard()
{
    static Keyboard real;
    return g_current ? *g_current : real;
}

void setKeyboard(Keyboard *k)
{
    g_current = k;
}

} // namespace platform
