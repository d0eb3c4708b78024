/*
 * Drives the single-page editor with simulated mouse and key events and checks what reaches the
 * document file, the undo journal and the recorded dialogs. The fixture opens a copy of a sample
 * issue in a document window, which then opens the editors. An edit goes from the editor's canvas
 * or text field into a row of the table sivut, while its undo step goes to the document window's
 * journal. Stored rows are read over a separate connection, so a stale copy in a window cannot
 * hide a missing write. Several tests change the file or destroy the document window behind an
 * open editor and expect a refusal.
 */
#include "document/ColourTable.h"
#include "document/DocumentChanges.h"
#include "document_window/TextField.h"
#include "document_window/Window1.h"
#include "menus/MainMenuBar.h"
#include "page_editor/YksittaissivunEditointi.h"

#include "support/AreaLineBuilders.h"
#include "support/DocumentFixture.h"
#include "support/FakePlatform.h"
#include "support/PaintCounter.h"
#include "support/TempDir.h"
#include "support/WindowSupport.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Separates the fields inside one area line of tekstivara1; the lines themselves are separated by
// '\n'. Counted from 0, fields 0 to 3 are x, y, width and height in cells, 4 is the colour, 6 the
// text and 7 the text direction.
const QString kSep = QStringLiteral("<ZRkenttaErotin>");

using testsupport::settle;

// The sample issue in a window; page ID 13 is a custom page whose third area, "Sidebar", is vertical
// and green (5, 5, 3 x 3 cells); ID 2 is a whole page.
class PageEditorWindowTest : public ::testing::Test
{
protected:
    // The platform fakes are reset before the window opens, so a test counts only dialogs raised
    // from here on. Tests write to the copy in the temporary directory, not to the sample.
    void SetUp() override
    {
        testsupport::resetPlatform();
        path = dir.copySample(QStringLiteral("sample-issue.pstrdb"));
        window = testsupport::openDocumentWindow(path);
        window->show();
        settle();
    }
    // Clears the statement fault first, because a test that stops at a failed ASSERT never reaches
    // its own reset and would pass the fault on to the next test. The document window is not
    // closed here: it goes with the fixture, or when SetUp assigns a new one.
    void TearDown() override
    {
        sqlite::testing::setStatementFault(nullptr);
        for (const QPointer<YksittaissivunEditointi> &e : editors)
            delete e.data();
        testsupport::resetPlatform();
    }
    // Remembers the editor for TearDown and lets pending events run, so the caller gets a window
    // that has been shown and laid out. Tests that need keyboard focus still have to wait for
    // activation themselves.
    YksittaissivunEditointi *open(qint64 id)
    {
        YksittaissivunEditointi *e = window->openPageEditor(id, 1.0, 1.0);
        editors << e;
        settle();
        return e;
    }
    // Opens a new connection for each call, so the result is what is in the file at that moment,
    // independent of the rows the windows hold.
    sqlite::Row row(qint64 id)
    {
        sqlite::Connection db = sqlite::Connection::open(path);
        return db.query(QStringLiteral("SELECT * FROM sivut WHERE ID=?"), {id}).value(0);
    }
    // Gives one entry for each area line, in stored order. A line with fewer than seven fields
    // yields an empty string, because value(6) does not fail on a short list.
    QStringList areaTexts(qint64 id)
    {
        QStringList out;
        for (const QString &line : row(id).text(QStringLiteral("tekstivara1")).split(QLatin1Char('\n')))
            out << line.split(kSep).value(6);
        return out;
    }
    // Double-clicks canvas point (x, y) of the editor, types `text` over the field's text and presses Return.
    void type(YksittaissivunEditointi *e, QPoint p, const QString &text)
    {
        QTest::mouseDClick(e->Canvas1(), Qt::LeftButton, Qt::NoModifier, p);
        // A failed ASSERT in a helper leaves only the helper, not the calling test, so the test's
        // own checks of the stored text still run after it.
        ASSERT_TRUE(e->isFieldOpen());
        e->syottokentta()->setPlainText(text);
        // setPlainText() leaves the cursor at the start; moving it to the end puts the Return
        // where it would come after real typing.
        e->syottokentta()->moveCursor(QTextCursor::End);
        QTest::keyClick(e->syottokentta(), Qt::Key_Return);
    }

    // Declared before the window and so destroyed after it: the document window has gone by the
    // time the directory that holds its file is removed.
    testsupport::TempDir dir;
    QString path;
    std::unique_ptr<Window1> window;
    // QPointer turns null when an editor is destroyed by closing. Deleting null does nothing, so
    // TearDown can go through the whole list, even a second time in one test.
    QList<QPointer<YksittaissivunEditointi>> editors;
};

} // namespace

TEST_F(PageEditorWindowTest, ItsOwnMenuBarWithTheContentBelowIt)
{
    YksittaissivunEditointi *e = open(13);
    QMenuBar *bar = e->menuBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_NE(bar, window->menuBar());
    EXPECT_NE(menus::MainMenuBar::menuOf(bar, QStringLiteral("FileMenu")), nullptr);
    // The width is 20 + 160 + 20: the canvas with a margin on both sides. The canvas is 8 cells of
    // 20 wide and 8 cells of 22 high, hence 160 x 176. It ends at y = 196, and the buttons start
    // 12 below that, at 208.
    EXPECT_EQ(e->contentArea()->size(), QSize(200, 242));
    EXPECT_GE(e->contentArea()->mapTo(e, QPoint(0, 0)).y(), bar->height());
    EXPECT_EQ(e->Canvas1()->geometry(), QRect(20, 20, 160, 176));
    EXPECT_EQ(e->PushButtonTallenna()->geometry(), QRect(106, 208, 74, 20));
    EXPECT_EQ(e->PushButtonSuljeIkkuna()->geometry(), QRect(20, 208, 74, 20));
    // Equal minimum and maximum sizes mean that the user cannot resize the editor.
    EXPECT_EQ(e->minimumSize(), e->maximumSize());
    // Covers separate and not numbered: running index 12 is the ninth numbered page.
    EXPECT_EQ(e->windowTitle(), QStringLiteral("Page 9"));
}

// The title names the page as the flatplan counts it now: after the page moved it names the new place.
TEST_F(PageEditorWindowTest, TheTitleFollowsThePageWhenItMoves)
{
    YksittaissivunEditointi *e = open(13);
    ASSERT_EQ(e->windowTitle(), QStringLiteral("Page 9"));
    {
        sqlite::Connection db = sqlite::Connection::open(path);
        // Both places are read before either row is updated; reading the second one after the
        // first update would give both rows the same number instead of swapping them.
        const qint64 at13 = row(13).value(QStringLiteral("sivunumero")).toLongLong();
        const qint64 at6 = row(6).value(QStringLiteral("sivunumero")).toLongLong();
        ASSERT_TRUE(db.exec(QStringLiteral("UPDATE sivut SET sivunumero=? WHERE ID=?"), {at6, qint64(13)}));
        ASSERT_TRUE(db.exec(QStringLiteral("UPDATE sivut SET sivunumero=? WHERE ID=?"), {at13, qint64(6)}));
    }
    // The SQL above bypasses the application, so the change has to be announced before the editor
    // can be expected to read its page again.
    document::notifyDocumentChanged(path);
    settle();
    EXPECT_EQ(e->windowTitle(), QStringLiteral("Page 2"));
}

TEST_F(PageEditorWindowTest, CtrlWClosesOnlyTheEditor)
{
    // Closing may destroy the editor or just hide it. The QPointer lets the check below accept
    // either without touching a dead object.
    QPointer<YksittaissivunEditointi> e = open(13);
    QApplication::setActiveWindow(e);
    settle();
    EXPECT_TRUE(menus::MainMenuBar::instance().trigger(QStringLiteral("FileCloseWindow")));
    settle();
    EXPECT_TRUE(e.isNull() || !e->isVisible());
    EXPECT_TRUE(window->isVisible());
}

// Opened from the document window in front, the editor has the keyboard: the first Ctrl+W, typed as a
// key, closes it and leaves the document window open.
TEST_F(PageEditorWindowTest, OpeningTakesTheKeyboardSoTheFirstCtrlWClosesOnlyTheEditor)
{
    // The document window must really be active first; otherwise the editor's activation below
    // would not show that opening it takes the keyboard over.
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    QPointer<YksittaissivunEditointi> e = open(13);
    ASSERT_TRUE(QTest::qWaitForWindowActive(e.data()));
    EXPECT_EQ(QApplication::activeWindow(), e.data());
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    EXPECT_EQ(QApplication::focusWidget()->window(), e.data());
    // The key goes to whatever widget holds the focus, not to the editor by name, so a focus left
    // in the document window would close the wrong window and fail the test.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_W, Qt::ControlModifier);
    settle();
    EXPECT_TRUE(e.isNull() || !e->isVisible());
    EXPECT_TRUE(window->isVisible());
}

// While the editor is in front, Edit > Undo names and undoes the newest step of the journal its writes
// go to, never a name left from the document window; with its field open or its window closed it is off.
TEST_F(PageEditorWindowTest, EditUndoInFrontOfTheEditorFollowsItsSteps)
{
    auto &bar = menus::MainMenuBar::instance();
    // Puts a named step into the journal without changing a page. It lies below the editor's step
    // later on, so the test can tell "newest step" from "any step".
    ASSERT_TRUE(window->TeeUndoTapahtumaKirjaus(QStringLiteral("Page Arrangement"), QStringLiteral("sivut"),
                                                QStringLiteral("ID"), qint64(2)));
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    bar.refreshEnabled();
    ASSERT_EQ(bar.entryText(QStringLiteral("EditUndo")), QStringLiteral("Undo Page Arrangement"));

    YksittaissivunEditointi *e = open(13);
    ASSERT_TRUE(QTest::qWaitForWindowActive(e));
    type(e, QPoint(10, 10), QStringLiteral("Opener changed"));
    bar.refreshEnabled();
    EXPECT_EQ(bar.entryText(QStringLiteral("EditUndo")), QStringLiteral("Undo Typing"));
    // The journal holds two steps here, Page Arrangement and Typing. The undo takes back the newer
    // one, which restores the text and brings the older name back into the menu.
    EXPECT_TRUE(bar.trigger(QStringLiteral("EditUndo")));
    settle();
    EXPECT_EQ(areaTexts(13).value(0), QStringLiteral("Feature opener"));
    EXPECT_EQ(window->undoJournal().steps().size(), 1);
    EXPECT_EQ(bar.entryText(QStringLiteral("EditUndo")), QStringLiteral("Undo Page Arrangement"));

    QTest::mouseDClick(e->Canvas1(), Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    ASSERT_TRUE(e->isFieldOpen());
    // There is no refreshEnabled() call between opening the field and this check, nor between
    // hiding it and the check after that, so opening and hiding must be enough to bring the menu
    // entry up to date.
    EXPECT_FALSE(bar.action(QStringLiteral("EditUndo"))->isEnabled()) << "the open field keeps its row";
    EXPECT_EQ(bar.entryText(QStringLiteral("EditUndo")), QStringLiteral("Undo"));
    e->PiilotaSyottokentta();
    EXPECT_TRUE(bar.action(QStringLiteral("EditUndo"))->isEnabled());

    // Destroys the document window together with its journal while the editor stays open, so the
    // menu must not go on offering a step from a journal that no longer exists.
    window.reset();
    settle();
    bar.refreshEnabled();
    EXPECT_FALSE(bar.action(QStringLiteral("EditUndo"))->isEnabled());
    EXPECT_EQ(bar.entryText(QStringLiteral("EditUndo")), QStringLiteral("Undo"));
}

// The field that a double-click opens takes the keys typed next, even when the Save button just clicked
// holds the focus: nothing typed is lost and a space does not press Save.
TEST_F(PageEditorWindowTest, TheOpenedFieldTakesTheKeysTypedNext)
{
    YksittaissivunEditointi *e = open(13);
    e->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(e));
    // Gives Save the focus. No field is open yet, so the click itself has nothing to write.
    QTest::mouseClick(e->PushButtonTallenna(), Qt::LeftButton);
    ASSERT_EQ(QApplication::focusWidget(), e->PushButtonTallenna());

    QTest::mouseDClick(e->Canvas1(), Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    ASSERT_TRUE(e->isFieldOpen());
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    // Ctrl+End puts the cursor behind the existing text, so the typed " two" is appended. Its
    // leading space is the critical key: on a focused button a space is a click.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral(" two"));
    EXPECT_TRUE(e->isFieldOpen());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(areaTexts(13).value(0), QStringLiteral("Feature opener two"));
}

TEST_F(PageEditorWindowTest, DrawsTheHeldRowAtDoubleSize)
{
    YksittaissivunEditointi *e = open(13);
    // pixelColor() counts image pixels, so the coordinates match canvas points at a device pixel
    // ratio of 1. The first sample, (103, 113), lies just inside the cell at column 5, row 5.
    const QImage page = e->Canvas1()->grab().toImage();
    // Cells of 20 x 22: the sidebar (green) at 5..8 x 5..8, the advert (orange) left of it, the opener (blue)
    // above.
    EXPECT_EQ(page.pixelColor(5 * 20 + 3, 5 * 22 + 3), QColor(0x2E, 0xCC, 0x71));
    EXPECT_EQ(page.pixelColor(2, 5 * 22 + 3), QColor(0xE8, 0xA3, 0x3D));
    EXPECT_EQ(page.pixelColor(2, 2), QColor(0x4A, 0x90, 0xD9));
}

TEST_F(PageEditorWindowTest, TypingGoesToTheDocumentWindowsJournalOnly)
{
    YksittaissivunEditointi *e = open(13);
    // The document window has a text field of its own. Its position and content are compared
    // afterwards to prove that the editor typed into its own field and did not borrow this one.
    tekstinsyottokenttaluokka *windowField = window->tekstinsyottoKentta();
    const QRect windowFieldBefore = windowField->geometry();
    type(e, QPoint(5 * 20 + 10, 5 * 22 + 10), QStringLiteral("Side story"));
    // Compares the three texts together, because the areas share one column and a write for one
    // area rewrites its neighbours too.
    EXPECT_EQ(areaTexts(13), (QStringList{QStringLiteral("Feature opener"), QStringLiteral("Ad 5x3"),
                                          QStringLiteral("Side story")}));
    EXPECT_EQ(window->undoJournal().newestName(), QStringLiteral("Typing"));
    EXPECT_EQ(window->undoJournal().steps().size(), 1);
    EXPECT_FALSE(e->isFieldOpen());
    EXPECT_TRUE(e->syottokentta()->toPlainText() == QStringLiteral("Side story")); // the Return went nowhere
    EXPECT_EQ(windowField->geometry(), windowFieldBefore);
    EXPECT_TRUE(windowField->toPlainText().isEmpty());

    // Save with the field put away does nothing.
    QTest::mouseClick(e->PushButtonTallenna(), Qt::LeftButton);
    EXPECT_EQ(window->undoJournal().steps().size(), 1);

    // Undo runs through the document window, not the editor, yet the editor's held row must
    // follow, as the check on its model shows.
    EXPECT_TRUE(window->_EditUndo_Action());
    EXPECT_EQ(areaTexts(13).value(2), QStringLiteral("Sidebar"));
    EXPECT_EQ(e->model().row()->tekstivara1, row(13).text(QStringLiteral("tekstivara1"))); // refreshed
}

TEST_F(PageEditorWindowTest, AnUndoneChangeDoesNotComeBackWithTheNextWrite)
{
    YksittaissivunEditointi *e = open(13);
    type(e, QPoint(10, 10), QStringLiteral("Opener changed"));
    ASSERT_EQ(areaTexts(13).value(0), QStringLiteral("Opener changed"));
    ASSERT_TRUE(window->_EditUndo_Action());
    // This edits a different area of the same column. Had the editor kept its row from before the
    // undo, composing the column from that row would write "Opener changed" back along with the
    // new advert text.
    type(e, QPoint(10, 5 * 22 + 10), QStringLiteral("Ad changed"));
    EXPECT_EQ(areaTexts(13), (QStringList{QStringLiteral("Feature opener"), QStringLiteral("Ad changed"),
                                          QStringLiteral("Sidebar")}));
}

TEST_F(PageEditorWindowTest, ColoursAndDirectionFromTheContextMenu)
{
    YksittaissivunEditointi *e = open(13);
    QMenu menu;
    const QPoint sidebar(5 * 20 + 10, 5 * 22 + 10);
    e->Canvas1_ConstructContextualMenu(&menu, sidebar.x(), sidebar.y());
    QAction *reserved = nullptr;
    QAction *horizontal = nullptr;
    // Looks the entries up by their text: colours sit one level down in a submenu, while the text
    // directions stand at the top level.
    for (QAction *a : menu.actions()) {
        if (a->menu()) {
            for (QAction *c : a->menu()->actions()) {
                if (c->text() == QStringLiteral("Reserved"))
                    reserved = c;
            }
        }
        if (a->text() == QStringLiteral("Horizontal Text"))
            horizontal = a;
    }
    ASSERT_NE(reserved, nullptr);
    ASSERT_NE(horizontal, nullptr);
    e->Canvas1_ContextualMenuAction(reserved);
    // Both actions come from a menu built before the first pick was written, so the second pick
    // must keep the colour that the first one stored. Each pick is a step of its own, which makes
    // two.
    e->Canvas1_ContextualMenuAction(horizontal);
    const QStringList fields =
        row(13).text(QStringLiteral("tekstivara1")).split(QLatin1Char('\n')).value(2).split(kSep);
    // Upper-cased on both sides, the marker's "c" included, so the letter case in which the colour
    // is stored does not matter.
    EXPECT_EQ(fields.value(4).toUpper(), QStringLiteral("&CBDC3C7"));
    EXPECT_EQ(fields.value(7), QStringLiteral("0"));
    EXPECT_EQ(window->undoJournal().steps().size(), 2);

    // A whole page takes a colour into its part 0 column, read from the row as stored.
    YksittaissivunEditointi *whole = open(2);
    ASSERT_EQ(row(2).integer(QStringLiteral("sivun_jakaminen")), 0);
    QMenu second;
    whole->Canvas1_ConstructContextualMenu(&second, 150, 150);
    for (QAction *a : second.actions()) {
        if (a->menu() && !a->menu()->actions().isEmpty())
            whole->Canvas1_ContextualMenuAction(a->menu()->actions().first());
    }
    // The part column of a whole page receives the plain value "1", unlike an area line, whose
    // field 4 holds the colour itself behind "&c".
    EXPECT_EQ(row(2).text(QStringLiteral("sivu0_vari")), QStringLiteral("1"));
}

// Another program removes the colour after the editors' menus were built: the pick writes nothing on
// a custom area or a whole page, keeps no step and says why.
TEST_F(PageEditorWindowTest, AColourRemovedAfterTheMenuWasBuiltIsTold)
{
    // Keeps the menu alive next to the action found in it. The menu owns its actions, so reserved
    // would dangle if the menu ended with the loop that builds it.
    struct Pick
    {
        const char *name;
        qint64 id;
        QPoint point;
        YksittaissivunEditointi *editor = nullptr;
        std::unique_ptr<QMenu> menu = std::make_unique<QMenu>();
        QAction *reserved = nullptr;
    };
    Pick picks[] = {{"custom area", 13, {5 * 20 + 10, 5 * 22 + 10}}, {"whole page", 2, {150, 150}}};
    for (Pick &p : picks) {
        p.editor = open(p.id);
        p.editor->Canvas1_ConstructContextualMenu(p.menu.get(), p.point.x(), p.point.y());
        for (QAction *a : p.menu->actions()) {
            // An entry without a submenu contributes an empty list, so a[menu-less] entry is
            // passed over rather than dereferenced.
            for (QAction *colour : a->menu() ? a->menu()->actions() : QList<QAction *>{}) {
                if (colour->text() == QStringLiteral("Reserved"))
                    p.reserved = colour;
            }
        }
        ASSERT_NE(p.reserved, nullptr) << p.name;
    }
    {
        // Runs after both menus are built and sends no notification, so the editors still offer a
        // colour that the table no longer has.
        sqlite::Connection db = sqlite::Connection::open(path);
        ASSERT_TRUE(db.exec(QStringLiteral("DELETE FROM varit WHERE varinselitys='Reserved'")));
    }
    for (Pick &p : picks) {
        SCOPED_TRACE(p.name);
        // Resets the recorded dialogs for each pick, so that the check below demands exactly one
        // caution from this pick alone.
        testsupport::resetPlatform();
        const sqlite::Row before = row(p.id);
        p.editor->Canvas1_ContextualMenuAction(p.reserved);
        const sqlite::Row after = row(p.id);
        for (const QString &column : before.columns())
            EXPECT_EQ(after.value(column), before.value(column)) << column.toStdString();
        EXPECT_EQ(testsupport::dialogs().cautions, QStringList{document::ColourTable::removedSinceShownText()});
        EXPECT_FALSE(window->undoJournal().hasSteps());
    }
}

TEST_F(PageEditorWindowTest, AFailedWriteKeepsTheFieldAndNoStep)
{
    YksittaissivunEditointi *e = open(13);
    // Makes only statements that begin with UPDATE fail. Reads still work, so the editor gets as
    // far as the write itself before it is stopped.
    sqlite::testing::setStatementFault(
        [](const QString &sql) { return sql.startsWith(QLatin1String("UPDATE")); });
    type(e, QPoint(10, 10), QStringLiteral("kept"));
    sqlite::testing::setStatementFault(nullptr);
    EXPECT_TRUE(e->isFieldOpen());
    EXPECT_EQ(e->syottokentta()->toPlainText(), QStringLiteral("kept"));
    EXPECT_EQ(testsupport::dialogs().cautions.size(), 1);
    EXPECT_FALSE(window->undoJournal().hasSteps());
    EXPECT_EQ(areaTexts(13).value(0), QStringLiteral("Feature opener"));
}

// A text typed into the open field while the page changes elsewhere (the flatplan's commands, which
// notify, or another program, which does not): Return writes nothing, says why, records no step and
// keeps the field open with the text.
TEST_F(PageEditorWindowTest, TheCommitTable)
{
    // The clicked point (110, 120) is in cell (5, 5), which belongs to "Bottom" here (rows 4 to
    // 7). The commit thus finds an area under the point, but not the one whose text was opened.
    const QString topBottom = areatest::area(0, 0, 8, 4, "&c4A90D9", "Top") + QLatin1Char('\n') +
                              areatest::area(0, 4, 8, 4, "&cE8A33D", "Bottom");
    // Moves the sidebar's left edge from column 5 to 4 and widens it from 3 to 4 cells. It now
    // covers columns 4 to 7, so the clicked cell is still inside it.
    const QString sidebarMoved = row(13).text(QStringLiteral("tekstivara1"))
                                     .replace(QStringLiteral("5<ZRkenttaErotin>5<ZRkenttaErotin>3<ZRkenttaErotin>3"),
                                              QStringLiteral("4<ZRkenttaErotin>5<ZRkenttaErotin>4<ZRkenttaErotin>3"));
    // replace() changes nothing when its pattern is absent; without this check the two "area
    // moved" cases could run on an unchanged page.
    ASSERT_NE(sidebarMoved, row(13).text(QStringLiteral("tekstivara1")));
    const QPoint sidebar(5 * 20 + 10, 5 * 22 + 10);
    struct Case
    {
        const char *name;
        qint64 id;
        QString sql;
        QVariant value;
        bool notified;
        QString message;
    };
    const QString changed = YksittaissivunEditointi::pageChangedText();
    const QString gone = QStringLiteral("The page is no longer in the document.");
    const QString divisionSql = QStringLiteral("UPDATE sivut SET sivun_jakaminen=? WHERE ID=%1");
    const QString areasSql = QStringLiteral("UPDATE sivut SET tekstivara1=? WHERE ID=13");
    const QList<Case> cases{
        {"custom page made whole", 13, divisionSql.arg(13), 0, true, changed},
        {"whole page halved by another program", 2, divisionSql.arg(2), 1, false, changed},
        {"another composition pasted (Top / Bottom)", 13, areasSql, topBottom, true, changed},
        {"the area moved, still under the point", 13, areasSql, sidebarMoved, true, changed},
        {"the area moved, by another program", 13, areasSql, sidebarMoved, false, changed},
        {"page deleted", 13, QStringLiteral("DELETE FROM sivut WHERE ID=?"), 13, true, gone},
        {"page deleted by another program", 2, QStringLiteral("DELETE FROM sivut WHERE ID=?"), 2, false, gone},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Runs the fixture by hand to give each case a fresh document. TearDown comes first
        // because it deletes the old editors before SetUp replaces their document window.
        TearDown();
        SetUp();
        YksittaissivunEditointi *e = open(c.id);
        QTest::mouseDClick(e->Canvas1(), Qt::LeftButton, Qt::NoModifier, sidebar);
        ASSERT_TRUE(e->isFieldOpen());
        e->syottokentta()->setPlainText(QStringLiteral("typed late"));
        {
            sqlite::Connection db = sqlite::Connection::open(path);
            ASSERT_TRUE(db.exec(c.sql, {c.value}));
        }
        if (c.notified)
            document::notifyDocumentChanged(path);
        settle();
        // Read after the outside change, so any difference from the later read can only come from
        // pressing Return.
        const sqlite::Row before = row(c.id);
        QTest::keyClick(e->syottokentta(), Qt::Key_Return);
        EXPECT_EQ(testsupport::dialogs().cautions, QStringList{c.message});
        const sqlite::Row after = row(c.id);
        EXPECT_EQ(after.columns(), before.columns());
        for (const QString &column : before.columns())
            EXPECT_EQ(after.value(column), before.value(column)) << column.toStdString();
        EXPECT_TRUE(e->isFieldOpen());
        // The field stays where it was opened, even if its area has moved. For the sidebar that is
        // 20 + 5 * 20 = 120 and 20 + 5 * 22 = 130, with a size of 3 * 20 by 3 * 22; for the whole
        // page it is the canvas rectangle.
        EXPECT_EQ(e->syottokentta()->geometry(), c.id == 13 ? QRect(120, 130, 60, 66) : QRect(20, 20, 160, 176));
        EXPECT_EQ(e->syottokentta()->toPlainText(), QStringLiteral("typed late"));
        EXPECT_FALSE(window->undoJournal().hasSteps());
    }
}

TEST_F(PageEditorWindowTest, AfterTheDocumentWindowClosesNothingIsWritten)
{
    YksittaissivunEditointi *e = open(13);
    QTest::mouseDClick(e->Canvas1(), Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    ASSERT_TRUE(e->isFieldOpen());
    e->syottokentta()->setPlainText(QStringLiteral("orphan"));
    const QString before = row(13).text(QStringLiteral("tekstivara1"));
    // The document window goes while the editor's field is open with unsaved text, so Return has
    // text to commit but no window to write through.
    window.reset();
    EXPECT_EQ(e->IsantaIkkuna(), nullptr);
    QTest::keyClick(e->syottokentta(), Qt::Key_Return);
    EXPECT_EQ(row(13).text(QStringLiteral("tekstivara1")), before);
    EXPECT_EQ(testsupport::dialogs().cautions, QStringList{YksittaissivunEditointi::hostClosedText()});
    // It no longer draws the page.
    const QImage page = e->Canvas1()->grab().toImage();
    EXPECT_NE(page.pixelColor(5 * 20 + 3, 5 * 22 + 3), QColor(0x2E, 0xCC, 0x71));
}

// What would write is enabled only while the document window is open: Save and every entry of the
// context menu (Colors, the text directions of a vertical area, Edit Text).
TEST_F(PageEditorWindowTest, AfterTheDocumentWindowClosesSaveAndTheContextMenuAreDisabled)
{
    YksittaissivunEditointi *e = open(13);
    const QPoint sidebar(5 * 20 + 10, 5 * 22 + 10);
    // Runs the same checks in both states, so the closed state must still build the full menu,
    // with the same entries in the same order, merely disabled. Close has to work in both.
    auto expectEditable = [&](bool editable) {
        SCOPED_TRACE(editable ? "window open" : "window closed");
        EXPECT_EQ(e->PushButtonTallenna()->isEnabled(), editable);
        EXPECT_TRUE(e->PushButtonSuljeIkkuna()->isEnabled());
        QMenu menu;
        e->Canvas1_ConstructContextualMenu(&menu, sidebar.x(), sidebar.y());
        QStringList entries;
        for (QAction *a : menu.actions()) {
            if (a->isSeparator())
                continue;
            entries << a->text();
            EXPECT_EQ(a->isEnabled(), editable) << a->text().toStdString();
        }
        EXPECT_EQ(entries, (QStringList{"Colors", "Horizontal Text", "Vertical Text", "Edit Text"}));
    };
    expectEditable(true);
    window.reset();
    expectEditable(false);
}

// Colour meanings are the user's text: "&" shows as itself and a line break as a blank, as in the
// flatplan's menu, and the entry still colours the area.
TEST_F(PageEditorWindowTest, ColourNamesShowAsTyped)
{
    // The sample's colour 6 is "Puzzle & games".
    {
        sqlite::Connection db = sqlite::Connection::open(path);
        // Done before the editor opens, so no notification is needed for the menu to show the new
        // meaning.
        ASSERT_TRUE(db.exec(QStringLiteral("UPDATE varit SET varinselitys=? WHERE ID=2"),
                            {QStringLiteral("Two\nlines")}));
    }
    YksittaissivunEditointi *e = open(13);
    QMenu menu;
    const QPoint sidebar(5 * 20 + 10, 5 * 22 + 10);
    e->Canvas1_ConstructContextualMenu(&menu, sidebar.x(), sidebar.y());
    QMenu *colours = menu.actions().value(0)->menu();
    ASSERT_NE(colours, nullptr);
    QStringList texts;
    QAction *puzzle = nullptr;
    for (QAction *a : colours->actions()) {
        texts << a->text();
        // In Qt action texts a single "&" marks a shortcut key, so a literal one has to be doubled
        // to be shown.
        if (a->text() == QStringLiteral("Puzzle && games"))
            puzzle = a;
    }
    EXPECT_TRUE(texts.contains(QStringLiteral("Two lines"))) << texts.join(QLatin1Char('|')).toStdString();
    ASSERT_NE(puzzle, nullptr) << texts.join(QLatin1Char('|')).toStdString();
    e->Canvas1_ContextualMenuAction(puzzle);
    EXPECT_EQ(row(13).text(QStringLiteral("tekstivara1")).split(QLatin1Char('\n')).value(2).split(kSep).value(4),
              QStringLiteral("&cF4E04D"));
}

TEST_F(PageEditorWindowTest, ClosingTheDocumentWindowShowsTheNoticeAtOnce)
{
    YksittaissivunEditointi *e = open(13);
    testsupport::PaintCounter count;
    // The filter is a local object and ends before TearDown deletes the editor; Qt drops a
    // destroyed event filter by itself.
    e->Canvas1()->installEventFilter(&count);
    settle();
    // Paints from opening the editor have been delivered by now. Counting from zero leaves only
    // those that closing the document window causes.
    count.paints = 0;
    window.reset();
    settle();
    EXPECT_GE(count.paints, 1);
    EXPECT_EQ(e->IsantaIkkuna(), nullptr);
    // What that paint drew: the notice, not the page.
    const QImage page = e->Canvas1()->grab().toImage();
    EXPECT_NE(page.pixelColor(5 * 20 + 3, 5 * 22 + 3), QColor(0x2E, 0xCC, 0x71));
}

TEST_F(PageEditorWindowTest, TwoEditorsOfOnePageFollowEachOther)
{
    YksittaissivunEditointi *first = open(13);
    YksittaissivunEditointi *second = open(13);
    // Opening the same page again gives a second window, not the first one brought forward.
    ASSERT_NE(first, second);
    type(first, QPoint(10, 10), QStringLiteral("From the first"));
    EXPECT_EQ(second->model().row()->tekstivara1, row(13).text(QStringLiteral("tekstivara1")));
    // Edit Text in the second preloads the field from the row as it is now.
    QMenu menu;
    second->Canvas1_ConstructContextualMenu(&menu, 10, 10);
    QAction *editText = nullptr;
    for (QAction *a : menu.actions()) {
        if (a->text() == QStringLiteral("Edit Text"))
            editText = a;
    }
    ASSERT_NE(editText, nullptr);
    second->Canvas1_ContextualMenuAction(editText);
    ASSERT_TRUE(second->isFieldOpen());
    EXPECT_EQ(second->syottokentta()->toPlainText(), QStringLiteral("From the first"));
    // The opener covers 8 columns and 5 rows, hence 8 * 20 = 160 by 5 * 22 = 110 at the canvas
    // origin (20, 20).
    EXPECT_EQ(second->syottokentta()->geometry(), QRect(20, 20, 160, 110));
    EXPECT_EQ(window->undoJournal().steps().size(), 1); // opening the field wrote nothing
}
