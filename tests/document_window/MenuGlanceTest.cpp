// A glance at a menu of the window's menu bar, through Qt's own delivery: the menu opened with a
// click on the bar and closed with Escape gives the keyboard back to the field it was in, so the keys
// after it and Ctrl+Z act on the field's typing, never on a step of the flatplan.
#define QTEST_QPA_MOUSE_HANDLING

#include "document_window/TextField.h"
#include "document_window/Window1.h"
#include "menus/MainMenuBar.h"
#include "tools_panel/ContainerControlTyokalut.h"

#include "document/Sqlite.h"
#include "support/FakePlatform.h"
#include "support/TempDir.h"
#include "support/WindowSupport.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTest>

#include <gtest/gtest.h>
#include <qpa/qwindowsysteminterface.h>

#include <memory>

namespace {

class MenuGlanceTest : public ::testing::Test, public testsupport::ActiveSampleWindow
{
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(openSample()); }
    void TearDown() override { closeSample(); }
    QStringList pageTexts(qint64 id) const
    {
        sqlite::Connection db = sqlite::Connection::open(path);
        const sqlite::Row row = db.query(QStringLiteral("SELECT * FROM sivut WHERE ID=?"), {id}).value(0);
        QStringList texts;
        for (int i = 0; i < 4; ++i)
            texts << row.text(QStringLiteral("sivu%1_teksti").arg(i));
        return texts;
    }
    // Opens the Edit menu with a click on the bar, or from the keyboard (Alt, then Right to Edit and
    // Down), and closes it with Escape, typing `next` at once after it.
    void glanceAtTheEditMenu(bool fromTheKeyboard, const QString &next)
    {
        QMenuBar *bar = window->menuBar();
        QMenu *edit = menus::MainMenuBar::menuOf(bar, QStringLiteral("EditMenu"));
        ASSERT_NE(edit, nullptr);
        if (fromTheKeyboard) {
            key(Qt::Key_Alt);
            ASSERT_TRUE(bar->hasFocus()) << "the bar takes the keyboard";
            QTest::keyClick(window->windowHandle(), Qt::Key_Right);
            QTest::keyClick(window->windowHandle(), Qt::Key_Down);
        } else {
            QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier,
                              bar->actionGeometry(edit->menuAction()).center());
        }
        ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activePopupWidget() == edit; }));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(edit));
        // In one batch from the window system, as fast typing comes.
        auto queue = [](QWindow *to, int k, const QString &text) {
            QWindowSystemInterface::handleKeyEvent(to, QEvent::KeyPress, k, Qt::NoModifier, text);
            QWindowSystemInterface::handleKeyEvent(to, QEvent::KeyRelease, k, Qt::NoModifier, text);
        };
        queue(edit->windowHandle(), Qt::Key_Escape, QString());
        for (const QChar c : next)
            queue(window->windowHandle(), c.toUpper().unicode(), QString(c));
        QWindowSystemInterface::flushWindowSystemEvents();
        ASSERT_TRUE(QTest::qWaitFor([] { return !QApplication::activePopupWidget(); }));
        // The offscreen platform may leave no window active after a popup, where a window system
        // gives the activation back to the window below: do as that would.
        if (!QApplication::activeWindow())
            window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }

};

} // namespace

TEST_F(MenuGlanceTest, CtrlZAfterAGlanceAtAMenuUndoesTheFieldsTypingNotTheFlatplan)
{
    enum Glance { None, WithTheMouse, FromTheKeyboard };
    for (const Glance glance : {None, WithTheMouse, FromTheKeyboard}) {
        SCOPED_TRACE(glance == None           ? "without a glance"
                     : glance == WithTheMouse ? "a menu opened with the mouse"
                                              : "a menu opened from the keyboard");
        SetUp();
        // A flatplan step: a text typed in place on page 2.
        QTest::mouseDClick(canvas, Qt::LeftButton, Qt::NoModifier, centre(2));
        tekstinsyottokenttaluokka *inPlace = window->tekstinsyottoKentta();
        ASSERT_TRUE(inPlace->isVisibleTo(window->contentArea()));
        const qint64 page = inPlace->TietueenNumero;
        type(QStringLiteral("STEP"));
        key(Qt::Key_Return);
        const QStringList stepped = pageTexts(page);
        ASSERT_TRUE(stepped.join('|').contains(QLatin1String("STEP")));
        ASSERT_TRUE(window->undoJournal().hasSteps());

        QPlainTextEdit *name = window->ContainerControlTyokalut1()->kentta(0);
        const QString before = name->toPlainText();
        QTest::mouseClick(name->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
        ASSERT_EQ(QApplication::focusWidget(), name);
        key(Qt::Key_End);
        type(QStringLiteral("XYZ"));
        ASSERT_EQ(name->toPlainText(), before + QStringLiteral("XYZ"));

        if (glance != None) {
            glanceAtTheEditMenu(glance == FromTheKeyboard, QStringLiteral("Q"));
            EXPECT_EQ(QApplication::focusWidget(), name) << "the keyboard is where it was";
            EXPECT_EQ(name->toPlainText(), before + QStringLiteral("XYZQ"))
                << "keys after the glance reach it";
            key(Qt::Key_Backspace);
        }
        key(Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(pageTexts(page), stepped) << "the flatplan step stays";
        EXPECT_TRUE(window->undoJournal().hasSteps());
        EXPECT_NE(name->toPlainText(), before + QStringLiteral("XYZ")) << "the field's typing was undone";
        EXPECT_TRUE(before.startsWith(name->toPlainText().left(before.size())));
        EXPECT_EQ(testsupport::dialogs().total(), 0);
        TearDown();
    }
}

// Choosing Edit > Undo while the keyboard is in a field holding typing undoes that typing.
TEST_F(MenuGlanceTest, UndoChosenFromTheMenuWithTypingInAFieldUndoesTheTyping)
{
    QTest::mouseDClick(canvas, Qt::LeftButton, Qt::NoModifier, centre(2));
    const qint64 page = window->tekstinsyottoKentta()->TietueenNumero;
    type(QStringLiteral("STEP"));
    key(Qt::Key_Return);
    const QStringList stepped = pageTexts(page);

    QPlainTextEdit *name = window->ContainerControlTyokalut1()->kentta(0);
    const QString before = name->toPlainText();
    QTest::mouseClick(name->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    key(Qt::Key_End);
    type(QStringLiteral("XYZ"));

    EXPECT_TRUE(menus::MainMenuBar::instance().trigger(QStringLiteral("EditUndo")));
    EXPECT_EQ(pageTexts(page), stepped);
    EXPECT_NE(name->toPlainText(), before + QStringLiteral("XYZ"));
}
