// Input given while a panel field's save waits for a file another program locks, through Qt's own
// delivery (at the window, as from the window system): after the wait it lands where it was given, the
// keys after a press where the press put the keyboard, or it is dropped with a beep. A key never
// reaches the field the user left, that field keeps its text, and a shortcut runs once or is told.
#define QTEST_QPA_MOUSE_HANDLING

#include "document_window/Window1.h"
#include "tools_panel/ContainerControlTyokalut.h"

#include "document/Sqlite.h"
#include "menus/MainMenuBar.h"
#include "platform/InputHold.h"
#include "support/DocumentFixture.h"
#include "support/FakePlatform.h"
#include "support/RealMessageBox.h"
#include "support/TempDir.h"
#include "support/WindowSupport.h"

#include <QAction>
#include <QApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// How the wait is over: the lock outlasts it and the save is refused with a box, or the lock is
// released in time and the save is written.
enum class WaitEnds { InARefusal, InTheWrite };

// What the user does while the save waits, and where the keys typed then belong.
enum class Given { ClickAnotherField, ClickAButton, PressOnTheFlatplan, AShortcut };

struct HeldCase
{
    Given given;
    WaitEnds end;
};

std::string caseName(const ::testing::TestParamInfo<HeldCase> &info)
{
    // Indexed by the value of Given, so the names must stay in the order of the enum. ClickAButton
    // is 1 and gives "ClickAButton_Refused" or "ClickAButton_Written".
    static const char *const given[] = {"ClickAnotherField", "ClickAButton", "PressOnTheFlatplan",
                                        "AShortcut"};
    return std::string(given[int(info.param.given)]) +
           (info.param.end == WaitEnds::InARefusal ? "_Refused" : "_Written");
}

class HeldInputTest : public ::testing::TestWithParam<HeldCase>, public testsupport::ActiveSampleWindow
{
protected:
    void SetUp() override
    {
        // The panel is taken from the window on the next line, so SetUp() must stop here if the
        // sample did not open.
        ASSERT_NO_FATAL_FAILURE(openSample());
        panel = window->ContainerControlTyokalut1();
        // A refusal is reached only when the whole wait has run out, so a shorter wait keeps those
        // cases quick. The old value is kept because the setting outlives the test.
        previousWait = testsupport::shortenBusyWait(300);
    }
    void TearDown() override
    {
        testsupport::restoreBusyWait(previousWait);
        closeSample();
    }

    void click(QWidget *w, QPoint at = {})
    {
        // The default point means the centre. QPoint(0, 0) is null as well, so the exact corner
        // cannot be clicked through this helper.
        QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, at.isNull() ? w->rect().center() : at);
    }
    // Reads the file through its own connection, so it gives what was saved and not what the field
    // shows.
    QString storedName() const
    {
        sqlite::Connection db = sqlite::Connection::open(path);
        return db.query("select julkaisun_nimi from julkaisu").value(0).textAt(0);
    }
    ContainerControlTyokalut *panel = nullptr;
    int previousWait = 0;
};

} // namespace

TEST_P(HeldInputTest, LandsWhereGivenOrIsDroppedWithABeep)
{
    const HeldCase c = GetParam();
    QPlainTextEdit *name = panel->kentta(0);
    QPlainTextEdit *publisher = panel->kentta(6);
    auto *toggle = panel->findChild<QPushButton *>(QStringLiteral("PushButtonSiirto"));
    ASSERT_NE(toggle, nullptr);
    const QString storedBefore = storedName();
    const QString publisherBefore = publisher->toPlainText();
    // An empty publisher would make a dropped "XYZ" harder to tell from a field that was wiped.
    ASSERT_FALSE(publisherBefore.isEmpty());
    const QList<qint64> selectedBefore = selection();
    int shortcutRuns = 0;
    const QMetaObject::Connection counting = QObject::connect(
        menus::MainMenuBar::instance().action(QStringLiteral("Menu_WindowMenuTextJulkaisunTiedot")),
        &QAction::triggered, [&] { ++shortcutRuns; });
    // A scope guard: the deleter runs even for a null pointer, also when an ASSERT_ leaves early.
    // Without it the action would keep a lambda that refers to a counter already gone.
    const std::shared_ptr<void> disconnect(nullptr, [counting](void *) { QObject::disconnect(counting); });

    click(name->viewport(), QPoint(5, 5));
    ASSERT_EQ(QApplication::focusWidget(), name);
    key(Qt::Key_End);
    type(QStringLiteral("Abc"));
    const QString typed = name->toPlainText();
    ASSERT_TRUE(typed.endsWith(QLatin1String("Abc")));

    sqlite::Connection other = sqlite::Connection::open(path);
    // Plays the other program: while this transaction is open, the save can only wait.
    ASSERT_TRUE(other.exec(QStringLiteral("BEGIN EXCLUSIVE")));
    bool locked = true;
    int waits = 0;
    sqlite::testing::setBusyWaitObserver([&](int) {
        ++waits;
        // Given once, at the second wait, when the save is surely held up. The lock is released at
        // the fourth at the earliest, so the input comes before either ending.
        if (waits == 2) {
            switch (c.given) {
            case Given::ClickAnotherField:
                click(publisher->viewport(), QPoint(5, 5));
                // Selects the whole publisher text so that the typing replaces it. If the keys
                // land, the field holds exactly "XYZ".
                key(Qt::Key_A, Qt::ControlModifier);
                type(QStringLiteral("XYZ"));
                break;
            case Given::ClickAButton:
                click(toggle);
                type(QStringLiteral("XYZ"));
                break;
            case Given::PressOnTheFlatplan:
                click(canvas, centre(5));
                type(QStringLiteral("XYZ"));
                break;
            case Given::AShortcut:
                key(Qt::Key_1, Qt::ControlModifier); // Window > Publication, the page shown
                break;
            }
        }
        if (waits == 4 && c.end == WaitEnds::InTheWrite) {
            EXPECT_TRUE(other.exec(QStringLiteral("COMMIT")));
            locked = false;
        }
    });
    {
        std::unique_ptr<testsupport::RealMessageBox> box;
        if (c.end == WaitEnds::InARefusal)
            box = std::make_unique<testsupport::RealMessageBox>(testsupport::RealMessageBox::Action::Escape);
        // Return starts the save and comes back when the wait is over, so the observer above runs
        // inside this call.
        key(Qt::Key_Return);
        // The observer refers to local variables, so it is removed as soon as the save is over.
        sqlite::testing::setBusyWaitObserver(nullptr);
        if (box) {
            EXPECT_EQ(box->shown, 1) << "the refusal, answered by the user";
        }
    }
    // After a refusal the lock is still held. It has to go before storedName() reads the file.
    if (locked) {
        ASSERT_TRUE(other.exec(QStringLiteral("COMMIT")));
    }
    ASSERT_GT(waits, 2) << "the input was given during the wait";
    // Held input is delivered through the event loop after the save, so the checks wait until
    // nothing is kept any more.
    EXPECT_TRUE(QTest::qWaitFor([] { return !platform::InputHold::keepsInput(); }));

    const bool written = c.end == WaitEnds::InTheWrite;
    if (written)
        EXPECT_EQ(storedName(), typed);
    else
        EXPECT_EQ(storedName(), storedBefore);
    // Counts the fake dialogs. The refusal came through the real box, so none is expected in
    // either ending.
    EXPECT_EQ(testsupport::dialogs().total(), 0);

    // The refusal beeps with its box. After it, a press and what followed it may also have been
    // dropped, with one beep.
    const int refusalBeeps = written ? 0 : 1;
    // After a refusal both outcomes are allowed and the beeps tell which one happened: 1 means the
    // input was delivered, 2 that it was dropped. After a write nothing may be dropped, so the
    // count must be 0.
    const bool dropped = !written && testsupport::sound().beeps == refusalBeeps + 1;
    EXPECT_EQ(testsupport::sound().beeps, refusalBeeps + (dropped ? 1 : 0));
    switch (c.given) {
    case Given::ClickAnotherField:
        EXPECT_EQ(name->toPlainText(), typed) << "the field left keeps its text";
        EXPECT_EQ(publisher->toPlainText(), dropped ? publisherBefore : QStringLiteral("XYZ"));
        break;
    case Given::ClickAButton:
        // The button takes no keyboard: the keys went where it was.
        EXPECT_EQ(QString(name->toPlainText()).remove(QStringLiteral("XYZ")), typed);
        EXPECT_EQ(name->toPlainText().contains(QLatin1String("XYZ")), !dropped);
        // A click on the button changes its text from "»" to "«", so the text shows whether the
        // click arrived.
        EXPECT_EQ(toggle->text(), dropped ? QStringLiteral("»") : QStringLiteral("«"));
        EXPECT_EQ(publisher->toPlainText(), publisherBefore);
        break;
    case Given::PressOnTheFlatplan:
        EXPECT_EQ(name->toPlainText(), typed) << "the field left keeps its text";
        EXPECT_EQ(publisher->toPlainText(), publisherBefore);
        // A delivered press selects the clicked page, 5; a dropped one leaves the selection as it
        // was.
        EXPECT_EQ(selection(), dropped ? selectedBefore : QList<qint64>{5});
        if (!dropped) {
            EXPECT_EQ(QApplication::focusWidget(), canvas);
        }
        break;
    case Given::AShortcut:
        EXPECT_EQ(name->toPlainText(), typed);
        EXPECT_FALSE(dropped) << "the shortcut met the map after the box";
        EXPECT_EQ(shortcutRuns, 1) << "the shortcut ran, once";
        EXPECT_EQ(QApplication::focusWidget(), name);
        break;
    }
    // The button case is left out because the keyboard stays in the name field there, so the keys
    // belong in it.
    EXPECT_FALSE(name->toPlainText().contains(QLatin1String("XYZ")) && c.given != Given::ClickAButton)
        << "no key reached the field left";
}

// All four inputs with both endings, eight cases. A new input needs two lines here and a name in
// caseName().
INSTANTIATE_TEST_SUITE_P(Cases, HeldInputTest,
                         ::testing::Values(HeldCase{Given::ClickAnotherField, WaitEnds::InARefusal},
                                           HeldCase{Given::ClickAnotherField, WaitEnds::InTheWrite},
                                           HeldCase{Given::ClickAButton, WaitEnds::InARefusal},
                                           HeldCase{Given::ClickAButton, WaitEnds::InTheWrite},
                                           HeldCase{Given::PressOnTheFlatplan, WaitEnds::InARefusal},
                                           HeldCase{Given::PressOnTheFlatplan, WaitEnds::InTheWrite},
                                           HeldCase{Given::AShortcut, WaitEnds::InARefusal},
                                           HeldCase{Given::AShortcut, WaitEnds::InTheWrite}),
                         caseName);
