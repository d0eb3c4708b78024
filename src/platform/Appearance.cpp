/*
 * Compares the palette's window and text lightness to tell dark from light, unless a non-negative
 * override decides.
 */
#include "platform/Appearance.h"

#include <QGuiApplication>
#include <QPalette>

namespace platform {

namespace {
int g_override = -1;
}

bool isDarkPalette(const QPalette &palette)
{
    const QColor window = palette.color(QPalette::Window);
    const QColor text = palette.color(QPalette::WindowText);
    // Window 40 with text 220 is dark; equal lightness counts as light.
    return window.lightness() < text.lightness();
}

bool isDarkAppearance()
{
    if (g_override >= 0)
        return g_override != 0;
    return isDarkPalette(QGuiApplication::palette());
}

void setDarkAppearanceOverride(int dark)
{
    g_override = dark;
}

} // namespace platform
