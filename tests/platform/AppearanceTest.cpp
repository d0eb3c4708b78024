/*
 * Checks that a palette counts as dark when its window colour is darker than its text, and that an
 * override replaces the detected appearance until it is lifted.
 */
#include "platform/Appearance.h"

#include <QColor>
#include <QPalette>
#include <gtest/gtest.h>

TEST(Appearance, DarkWhenTheWindowIsDarkerThanItsText)
{
    struct Case
    {
        QColor window, text;
        bool dark;
    };
    const Case cases[] = {
        {QColor(239, 239, 239), QColor(0, 0, 0), false}, // the usual light theme
        {QColor(255, 255, 255), QColor(40, 40, 40), false},
        {QColor(53, 53, 53), QColor(255, 255, 255), true}, // a dark theme
        {QColor(30, 30, 46), QColor(205, 214, 244), true},
    };
    for (const Case &c : cases) {
        QPalette palette;
        palette.setColor(QPalette::Window, c.window);
        palette.setColor(QPalette::WindowText, c.text);
        EXPECT_EQ(platform::isDarkPalette(palette), c.dark) << c.window.name().toStdString();
    }
}

TEST(Appearance, AnOverrideWinsUntilItIsLifted)
{
    // Read first because the answer depends on the desktop the test runs on.
    const bool natural = platform::isDarkAppearance();
    platform::setDarkAppearanceOverride(1);
    EXPECT_TRUE(platform::isDarkAppearance());
    platform::setDarkAppearanceOverride(0);
    EXPECT_FALSE(platform::isDarkAppearance());
    // Any other end would leave the override in force for later tests in the process.
    platform::setDarkAppearanceOverride(-1);
    EXPECT_EQ(platform::isDarkAppearance(), natural);
}
