// A shown document window driven through Qt's own event delivery: mouse events enter at the window
// (as from the window system) and find their widget, the context menu comes from the press, keys go
// to whichever widget holds the focus and shortcuts are matched as they are for a user.
#define QTEST_QPA_MOUSE_HANDLING

#include "document_window/CanvasGesture.h"
#include "document_window/ContextMenu.h"
#include "document_window/Window1.h"

#include "document/Sqlite.h"
#include "support/FakePlatform.h"
#include "support/TempDir.h"
#include "support/WindowSupport.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

class WindowEventDeliveryTest : public ::testing::Test, public testsupport::ActiveSampleWindow
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(openSample());
        ASSERT_GT(canvas->SivuGridiJoukko.size(), 12);
    }
    void TearDown() override { closeSample(); }

    void click(int page, Qt::KeyboardModifiers keys = Qt::NoModifier)
    {
        testsupport::keyboard().held = keys;
        QTest::mouseClick(canvas, Qt::LeftButton, keys, centre(page));
        testsupport::keyboard().held = Qt::NoModifier;
    }
    QString colour(int number) const
    {
        sqlite::Connection db = sqlite::Connection::open(path);
        return db.query("select sivu0_vari from sivut where sivunumero = ?1", {number}).value(0).textAt(0);
    }
    // A key as the user types it: to the focused widget, through the shortcut map first.
    static void type(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(static_cast<QWidget *>(nullptr), key, modifiers);
    }

    // Right-presses page `page`; while the context menu is up, `walk` is called on the menu that
    // has popped up last until it returns true. A menu still up then is closed.
    void rightClick(int page, const std::function<bool(QMenu *)> &walk)
    {
        bool done = false;
        QTimer timer;
        timer.setInterval(5);
        QObject::connect(&timer, &QTimer::timeout, [&] {
            auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            if (!menu)
                return;
            if (done || walk(menu)) {
                done = true;
                if (QApplication::activePopupWidget() == menu)
                    QTest::keyClick(menu, Qt::Key_Escape);
            }
        });
        timer.start();
        QTest::mousePress(canvas, Qt::RightButton, Qt::NoModifier, centre(page));
        QTest::mouseRelease(canvas, Qt::RightButton, Qt::NoModifier, centre(page));
        // A submenu still on its way pops up late when the machine is busy. The offscreen platform then
        // may deliver a closed menu's activation after its close and leave no window active, where a
        // window system gives the activation back to the window below: do as that would.
        EXPECT_TRUE(QTest::qWaitFor([&] {
            while (QWidget *popup = QApplication::activePopupWidget())
                popup->close();
            if (!QApplication::activeWindow())
                window->activateWindow();
            return QApplication::activeWindow() == window.get();
        }));
    }

    // Right-clicks page `page` and picks the colour `meaning` in the menu's Colors submenu, walking the
    // menus with the keyboard as they pop up. Returns whether the colour was picked.
    bool pickColourFromMenu(int page, const QString &meaning)
    {
        bool picked = false;
        rightClick(page, [&](QMenu *menu) {
            for (QAction *a : menu->actions()) {
                if (a->menu() && a->text() == QLatin1String("Colors")) {
                    menu->setActiveAction(a);
                    QTest::keyClick(menu, Qt::Key_Right);
                    return false;
                }
                if (a->data().canConvert<ContextMenuItem>() && a->text() == meaning) {
                    menu->setActiveAction(a);
                    picked = true;
                    QTest::keyClick(menu, Qt::Key_Return);
                    return false;
                }
            }
            return true;
        });
        return picked;
    }

};

} // namespace

TEST_F(WindowEventDeliveryTest, RightClickKeepsTheSelectionAndTheMenuColoursEverySelectedPage)
{
    click(3);
    click(6, Qt::ShiftModifier);
    ASSERT_EQ(selection(), (QList<qint64>{3, 4, 5, 6}));

    // The menu opens over the selection and leaves it as it was when closed with Escape.
    bool menuShown = false;
    rightClick(4, [&](QMenu *) {
        menuShown = true;
        EXPECT_EQ(selection(), (QList<qint64>{3, 4, 5, 6}));
        return true;
    });
    EXPECT_TRUE(menuShown);
    EXPECT_EQ(selection(), (QList<qint64>{3, 4, 5, 6}));

    ASSERT_TRUE(pickColourFromMenu(3, QStringLiteral("Puzzle && games")));
    for (int number = 3; number <= 6; ++number)
        EXPECT_EQ(colour(number), QStringLiteral("6")) << number;
    EXPECT_EQ(colour(2), QStringLiteral("2")) << "a page outside the selection";
    EXPECT_EQ(colour(7), QStringLiteral("4"));
    EXPECT_EQ(testsupport::dialogs().total(), 0);
}

// The freeze frame still ends on a press of any button on the window's picture.
TEST_F(WindowEventDeliveryTest, APressOnTheFrozenPictureEndsItWithAnyButton)
{
    for (const Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton}) {
        window->KuvaNakymasta();
        ASSERT_TRUE(canvas->isHidden());
        QTest::mouseClick(window->contentArea(), button, Qt::NoModifier, centre(3));
        EXPECT_TRUE(window->Pohjakuva.isNull()) << int(button);
        EXPECT_FALSE(canvas->isHidden()) << int(button);
    }
}

// After a panel field was used, a click on the flatplan takes the focus (saving the field), and
// Ctrl+Z and Ctrl+A act on the document again, not on the field.
TEST_F(WindowEventDeliveryTest, AClickOnTheFlatplanTakesTheFocusFromThePanelSoShortcutsReachTheDocument)
{
    ASSERT_TRUE(pickColourFromMenu(5, QStringLiteral("Advertorial")));
    ASSERT_EQ(colour(5), QStringLiteral("3"));

    QPlainTextEdit *name = window->ContainerControlTyokalut1()->kentta(0);
    QTest::mouseClick(name->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    ASSERT_EQ(QApplication::focusWidget(), name);
    type(Qt::Key_End);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral(" Late"));
    const QString typed = name->toPlainText();

    click(8);
    QCoreApplication::processEvents(); // the field's save comes once the focus change has returned
    EXPECT_NE(QApplication::focusWidget(), name);
    EXPECT_EQ(window->ContainerControlTyokalut1()->kentta(0)->toPlainText(), typed);
    {
        sqlite::Connection db = sqlite::Connection::open(path);
        EXPECT_EQ(db.query("select julkaisun_nimi from julkaisu").value(0).textAt(0), typed)
            << "the click saves the field as Tab would";
    }

    type(Qt::Key_A, Qt::ControlModifier);
    EXPECT_FALSE(name->textCursor().hasSelection()) << "Select All is not the field's any more";
    type(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(colour(5), QStringLiteral("4")) << "Ctrl+Z undid the colour";
    EXPECT_EQ(name->toPlainText(), typed) << "and not the typing in the field";
    EXPECT_EQ(testsupport::dialogs().total(), 0);
}

namespace {

enum class Gesture { PageMove, RubberBand };
enum class RightRelease { BeforeTheLeft, AfterTheLeft };

struct SecondButtonCase
{
    Gesture gesture;
    RightRelease release;
};

// Calls back with each popup window as it shows.
class PopupWatch : public QObject
{
public:
    explicit PopupWatch(std::function<void(QWidget *)> shown) : m_shown(std::move(shown))
    {
        qApp->installEventFilter(this);
    }
    ~PopupWatch() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show) {
            if (auto *w = qobject_cast<QWidget *>(watched); w && w->windowType() == Qt::Popup)
                m_shown(w);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void(QWidget *)> m_shown;
};

class SecondButtonDuringAGesture : public WindowEventDeliveryTest,
                                   public ::testing::WithParamInterface<SecondButtonCase>
{
protected:
    // Page 14 dragged towards page 2, or a band from page 3 to page 6; with `rightPress` the right
    // button goes down half-way and comes up as the case says. Returns the menus that popped up.
    int runGesture(bool rightPress)
    {
        const bool move = GetParam().gesture == Gesture::PageMove;
        if (move)
            click(14);
        const QPoint from = centre(move ? 14 : 3), to = centre(move ? 2 : 6), half = (from + to) / 2;
        const bool rightFirst = rightPress && GetParam().release == RightRelease::BeforeTheLeft;
        bool finished = false;
        auto finish = [&] {
            finished = true;
            if (rightFirst)
                QTest::mouseRelease(canvas, Qt::RightButton, Qt::NoModifier, half);
            QTest::mouseMove(canvas, to);
            QTest::mouseRelease(canvas, Qt::LeftButton, Qt::NoModifier, to);
            if (rightPress && !rightFirst)
                QTest::mouseRelease(canvas, Qt::RightButton, Qt::NoModifier, to);
        };
        // A menu that pops up gets the rest of the gesture as the user would give it, then Escape,
        // from within its own event loop as soon as it shows.
        int menus = 0;
        PopupWatch popups([&](QWidget *popup) {
            ++menus;
            QTimer::singleShot(0, popup, [&, popup] {
                if (!finished)
                    finish();
                QTest::keyClick(popup, Qt::Key_Escape);
            });
        });
        QTest::mousePress(canvas, Qt::LeftButton, Qt::NoModifier, from);
        QTest::mouseMove(canvas, (from + half) / 2);
        QTest::mouseMove(canvas, half);
        if (rightPress)
            QTest::mousePress(canvas, Qt::RightButton, Qt::NoModifier, half);
        // Whatever the press left queued is done before the gesture goes on.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        if (!finished)
            finish();
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        while (QWidget *popup = QApplication::activePopupWidget()) {
            ++menus;
            popup->close();
        }
        return menus;
    }
    QList<qint64> runningIndexes() const
    {
        QList<qint64> indexes;
        sqlite::Connection db = sqlite::Connection::open(path);
        for (const sqlite::Row &row : db.query("select sivunumero from sivut order by ID"))
            indexes << row.integer("sivunumero");
        return indexes;
    }
    struct Outcome
    {
        QList<qint64> rows, selection;
        QImage canvas;
    };
    Outcome outcome()
    {
        QCoreApplication::processEvents();
        return {runningIndexes(), selection(), canvas->grab().toImage()};
    }
};

} // namespace

// A right press while the left button holds a gesture opens no menu and leaves the gesture to end
// as it would have, with nothing of it left drawn.
TEST_P(SecondButtonDuringAGesture, IsIgnoredAndTheGestureEndsAsAPlainOne)
{
    const QList<qint64> before = runningIndexes();
    ASSERT_EQ(runGesture(false), 0);
    const Outcome plain = outcome();
    ASSERT_EQ(plain.rows == before, GetParam().gesture == Gesture::RubberBand);

    const QString second = dir.path("second.pstrdb");
    ASSERT_TRUE(QFile::copy(testsupport::samplePath("sample-issue.pstrdb"), second));
    openActive(second);

    EXPECT_EQ(runGesture(true), 0);
    const Outcome pressed = outcome();
    EXPECT_EQ(pressed.rows, plain.rows);
    EXPECT_EQ(pressed.selection, plain.selection);
    EXPECT_TRUE(pressed.canvas == plain.canvas) << "the canvas shows what a plain gesture leaves";
    EXPECT_FALSE(window->canvasGesture().state().siirtoMenossa);
    EXPECT_FALSE(window->canvasGesture().state().raahausMenossa);

    // The right button alone still brings the menu.
    bool menuShown = false;
    rightClick(8, [&](QMenu *) { return menuShown = true; });
    EXPECT_TRUE(menuShown);
}

INSTANTIATE_TEST_SUITE_P(Cases, SecondButtonDuringAGesture,
                         ::testing::Values(SecondButtonCase{Gesture::PageMove, RightRelease::BeforeTheLeft},
                                           SecondButtonCase{Gesture::PageMove, RightRelease::AfterTheLeft},
                                           SecondButtonCase{Gesture::RubberBand, RightRelease::BeforeTheLeft},
                                           SecondButtonCase{Gesture::RubberBand,
                                                            RightRelease::AfterTheLeft}));
