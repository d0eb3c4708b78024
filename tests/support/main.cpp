#include "support/FakePlatform.h"

#include <QApplication>
#include <QStandardPaths>
#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    // ctest sets this too, but test discovery at build time does not.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setOrganizationName("PalstoraTests");
    QApplication::setApplicationName("PalstoraTests");
    // Settings and data folders of tests never touch the real user's files.
    QStandardPaths::setTestModeEnabled(true);
    platform::setDialogs(&testsupport::dialogs());
    platform::setSound(&testsupport::sound());
    platform::setKeyboard(&testsupport::keyboard());
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
