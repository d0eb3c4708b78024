// Keys the user typed while the program could not take them, through Qt's own delivery: kept for the
// widget they were typed into, no shortcut run in between, and never the answer of a box that was not
// there yet.
#include "platform/InputHold.h"
#include "platform/Dialogs.h"

#include "support/FakePlatform.h"
#include "support/RealMessageBox.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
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
    // They come back once the window is active again.
    EXPECT_TRUE(QTest::qWaitFor([&] { return returns > 0; }));
    EXPECT_EQ(w.field.text(), QStringLiteral("x"));
    EXPECT_EQ(returns, 1);
}

namespace {

// Two fields in one window, "first" with the keyboard, and a shortcut on the window.
struct TwoFields
{
    TwoFields()
    {
        window.resize(300, 100);
        first.setGeometry(10, 10, 120, 30);
        second.setGeometry(150, 10, 120, 30);
        refresh.setShortcut(QKeySequence(Qt::Key_F5));
        window.addAction(&refresh);
        QObject::connect(&refresh, &QAction::triggered, [this] { ++refreshed; });
        window.show();
        window.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
        first.setFocus();
        first.setText(QStringLiteral("Kept"));
    }
    // As the window system hands input over: to the window, which finds the widget.
    void type(const QString &keys)
    {
        for (const QChar key : keys)
            QTest::keyClick(window.windowHandle(), key.toLatin1());
    }
    void click(QWidget *w)
    {
        QTest::mouseClick(window.windowHandle(), Qt::LeftButton, Qt::NoModifier,
                          w->mapTo(&window, w->rect().center()));
    }

    QWidget window;
    QLineEdit first{&window};
    QLineEdit second{&window};
    QAction refresh;
    int refreshed = 0;
};

enum class End { Plainly, InABox };

struct HeldCase
{
    const char *name;
    std::function<void(TwoFields &)> during; // while held
    End end;
    QString first, second; // the fields' texts afterwards
    int refreshed, beeps;
};

} // namespace

// What was given during a hold comes back as given, presses moving the keyboard before the keys after
// them; once a box came up in between, a press no longer comes back (the box changed what it was
// for), and it and what followed are dropped with a beep. Keys for a field that went away meanwhile
// never go to another one.
TEST(InputHold, HeldInputComesBackInOrderOrIsDroppedWithABeep)
{
    const QList<HeldCase> cases{
        {"keys", [](TwoFields &f) { f.type(QStringLiteral("ab")); }, End::Plainly, "Keptab", "", 0, 0},
        {"keys, then a box", [](TwoFields &f) { f.type(QStringLiteral("ab")); }, End::InABox, "Keptab", "", 0,
         0},
        {"a click on the other field and keys",
         [](TwoFields &f) {
             f.type(QStringLiteral("a"));
             f.click(&f.second);
             f.type(QStringLiteral("yz"));
         },
         End::Plainly, "Kepta", "yz", 0, 0},
        {"a click on the other field and keys, then a box",
         [](TwoFields &f) {
             f.type(QStringLiteral("a"));
             f.click(&f.second);
             f.type(QStringLiteral("yz"));
         },
         End::InABox, "Kepta", "", 0, 1},
        {"a click on a field hidden before the end",
         [](TwoFields &f) {
             f.click(&f.second);
             f.type(QStringLiteral("yz"));
             f.second.hide();
         },
         End::Plainly, "Kept", "", 0, 1},
        {"keys for a field hidden before the end",
         [](TwoFields &f) {
             f.type(QStringLiteral("yz"));
             f.first.hide(); // the keyboard moves on to the second field
         },
         End::Plainly, "Kept", "", 0, 1},
        {"a shortcut", [](TwoFields &f) { QTest::keyClick(f.window.windowHandle(), Qt::Key_F5); },
         End::Plainly, "Kept", "", 1, 0},
        {"a shortcut, then a box", [](TwoFields &f) { QTest::keyClick(f.window.windowHandle(), Qt::Key_F5); },
         End::InABox, "Kept", "", 1, 0},
    };
    for (const HeldCase &c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::resetPlatform();
        TwoFields f;
        {
            platform::InputHold hold;
            c.during(f);
            EXPECT_EQ(f.refreshed, 0) << "no shortcut runs while held";
        }
        if (c.end == End::InABox) {
            testsupport::RealMessageBox box(testsupport::RealMessageBox::Action::Escape);
            platform::dialogs().caution(QStringLiteral("In use"));
            EXPECT_EQ(box.shown, 1);
            EXPECT_FALSE(box.stayedOpen) << "the box took its own Escape";
        }
        EXPECT_TRUE(QTest::qWaitFor([] { return !platform::InputHold::keepsInput(); }));
        EXPECT_EQ(f.first.text(), c.first);
        EXPECT_EQ(f.second.text(), c.second);
        EXPECT_EQ(f.refreshed, c.refreshed);
        EXPECT_EQ(testsupport::sound().beeps, c.beeps);
    }
}

// A box shown in the middle of a hold (the wait's own refusal) is answered by the keys given to it.
TEST(InputHold, ABoxShownWhileHeldTakesItsOwnKeys)
{
    FieldWindow w;
    platform::InputHold hold;
    testsupport::RealMessageBox box(testsupport::RealMessageBox::Action::Return);
    // Guards against a hang only: a box deaf to its keys cannot be closed either.
    QTimer deaf;
    deaf.setSingleShot(true);
    QObject::connect(&deaf, &QTimer::timeout, [] {
        if (QWidget *modal = QApplication::activeModalWidget()) {
            ADD_FAILURE() << "the box took none of its input";
            modal->hide();
        }
    });
    deaf.start(30000);
    const int answer = platform::dialogs().question(QStringLiteral("Which?"),
                                                    {QStringLiteral("First"), QStringLiteral("Second")});
    EXPECT_EQ(box.shown, 1);
    EXPECT_FALSE(box.stayedOpen) << "Return reached the box";
    EXPECT_EQ(answer, 0);
}
