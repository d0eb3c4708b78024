// The real message box behind platform::Dialogs, answered through Qt's own key and close events.
#include "platform/Dialogs.h"

#include "support/FakePlatform.h"
#include "support/RealMessageBox.h"

#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <QWindow>
#include <qpa/qwindowsysteminterface.h>

#include <gtest/gtest.h>

#include <optional>

using testsupport::RealMessageBox;
using Action = RealMessageBox::Action;

// Escape and the close button choose no button, whatever the buttons are; Return takes the first.
TEST(RealDialogs, EscapeAndCloseAnswerMinusOneAndReturnTheFirstButton)
{
    const QList<QStringList> questions{{"Cancel", "Remove Pages"},
                                       {"Keep Editing", "Close Anyway"},
                                       {"Ok", "Show in Finder"},
                                       {"Cancel", "Quit"},
                                       {"Proceed", "Cancel"},
                                       {"One", "Two", "Three"},
                                       {"Only"}};
    struct Case
    {
        Action action;
        int answer; // -2: the last button
    };
    const QList<Case> cases{
        {Action::Escape, -1}, {Action::Close, -1}, {Action::Return, 0}, {Action::Click, -2}};
    for (const QStringList &buttons : questions) {
        for (const Case &c : cases) {
            SCOPED_TRACE(buttons.join('/').toStdString() + ", " + RealMessageBox::name(c.action));
            RealMessageBox box(c.action, buttons.last());
            const int answer = platform::dialogs().question(QStringLiteral("Question?"), buttons);
            EXPECT_EQ(box.shown, 1);
            EXPECT_FALSE(box.stayedOpen);
            EXPECT_EQ(box.buttons, buttons);
            EXPECT_EQ(answer, c.answer == -2 ? int(buttons.size()) - 1 : c.answer);
        }
    }
}

TEST(RealDialogs, EscapeAndCloseEndACautionAndAMessage)
{
    for (const Action action : {Action::Escape, Action::Close, Action::Return}) {
        SCOPED_TRACE(RealMessageBox::name(action));
        RealMessageBox box(action);
        platform::dialogs().caution(QStringLiteral("Careful."), QStringLiteral("Detail"));
        platform::dialogs().message(QStringLiteral("Told."));
        EXPECT_EQ(box.shown, 2);
        EXPECT_FALSE(box.stayedOpen);
        EXPECT_EQ(box.text, QStringLiteral("Careful."));
    }
}

// A key the window system stamped before the box appeared (typed for the field the user was in, still
// on its way) does not answer the box; the same key pressed after it appeared does.
TEST(RealDialogs, AKeyPressedBeforeTheBoxAppearedDoesNotAnswerIt)
{
    static constexpr quint64 kShownAt = 50000;
    platform::testing::setWindowSystemClock([] { return std::optional<quint64>(kShownAt); });
    platform::setDialogs(nullptr);
    int pokes = 0;
    bool openAfterEarlyKey = false;
    QTimer timer;
    timer.setInterval(5);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box || !box->isVisible() || !box->windowHandle())
            return;
        if (++pokes == 1) {
            // Both stamps are before the box's time, the second across the clock's wrap.
            for (const quint64 stamp : {kShownAt - 1, kShownAt - 0x100000000ULL - 1}) {
                QWindowSystemInterface::handleKeyEvent<QWindowSystemInterface::SynchronousDelivery>(
                    box->windowHandle(), stamp, QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
                QWindowSystemInterface::handleKeyEvent<QWindowSystemInterface::SynchronousDelivery>(
                    box->windowHandle(), stamp, QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier);
            }
            openAfterEarlyKey = box->isVisible();
            QWindowSystemInterface::handleKeyEvent<QWindowSystemInterface::SynchronousDelivery>(
                box->windowHandle(), kShownAt + 1, QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        } else if (pokes > 3) {
            box->reject(); // the later key did not end it either: the test goes on, and fails
        }
    });
    timer.start();
    const int answer = platform::dialogs().question(QStringLiteral("Question?"), {"Yes", "No"});
    timer.stop();
    platform::testing::setWindowSystemClock(nullptr);
    platform::setDialogs(&testsupport::dialogs());
    EXPECT_TRUE(openAfterEarlyKey) << "the key pressed before the box did not answer it";
    EXPECT_EQ(answer, 0) << "the key pressed after it appeared chose the default button";
    EXPECT_LE(pokes, 3);
}
