// Keys the user typed while the program could not take them, through Qt's own delivery: kept for the
// widget they were typed into, no shortcut run in between, and never the answer of a box that was not
// there yet.
#include "platform/InputHold.h"
#include "platform/Dialogs.h"

#include "support/RealMessageBox.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

struct FieldWindow
{
    FieldWindow()
    {
        field.resize(200, 30);
        refresh.setShortcut(QKeySequence(Qt::Key_F5));
        field.addAction(&refresh);
        QObject::connect(&refresh, &QAction::triggered, [this] { ++refreshed; });
        field.show();
        field.activateWindow();
        field.setFocus();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&field));
    }
    QLineEdit field;
    QAction refresh;
    int refreshed = 0;
};

} // namespace

TEST(InputHold, KeysWaitForTheEndOfTheHoldAndNoShortcutRunsMeanwhile)
{
    FieldWindow w;
    {
        platform::InputHold outer;
        {
            platform::InputHold inner;
            QTest::keyClick(w.field.windowHandle(), 'a');
            QTest::keyClicks(&w.field, QStringLiteral("bc"));
        }
        QTest::keyClick(w.field.windowHandle(), Qt::Key_F5);
        QTest::mouseClick(&w.field, Qt::LeftButton);
        QCloseEvent close;
        QApplication::sendEvent(&w.field, &close);
        EXPECT_FALSE(close.isAccepted()) << "a window is not closed in the middle of a hold";
        QApplication::processEvents();
        EXPECT_EQ(w.field.text(), QString()) << "nothing reached the field while held";
        EXPECT_EQ(w.refreshed, 0);
    }
    QApplication::processEvents();
    EXPECT_EQ(w.field.text(), QStringLiteral("abc")) << "in the order typed";
    EXPECT_EQ(w.refreshed, 1) << "and the held key's shortcut runs then, once";
    EXPECT_TRUE(w.field.isVisible());
}

// Keys on their way to a window when a box opens (posted to the window, as the window system hands them
// over) are not the box's: Return does not choose its first button, and they reach the field after it.
TEST(InputHold, KeysTypedBeforeABoxAppearedReachTheirFieldAfterIt)
{
    FieldWindow w;
    int returns = 0;
    QObject::connect(&w.field, &QLineEdit::returnPressed, [&] { ++returns; });
    for (const int key : {int(Qt::Key_X), int(Qt::Key_Return)}) {
        const QString text = key == Qt::Key_Return ? QStringLiteral("\r") : QStringLiteral("x");
        QCoreApplication::postEvent(w.field.windowHandle(),
                                    new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier, text));
        QCoreApplication::postEvent(w.field.windowHandle(),
                                    new QKeyEvent(QEvent::KeyRelease, key, Qt::NoModifier, text));
    }
    testsupport::RealMessageBox box(testsupport::RealMessageBox::Action::Click, QStringLiteral("Second"));
    const int answer = platform::dialogs().question(QStringLiteral("Which?"),
                                                    {QStringLiteral("First"), QStringLiteral("Second")});
    EXPECT_EQ(box.shown, 1);
    EXPECT_EQ(answer, 1) << "the box was answered by the user, not by the Return typed before it";
    QApplication::processEvents();
    EXPECT_EQ(w.field.text(), QStringLiteral("x"));
    EXPECT_EQ(returns, 1);
}
