/*
 * Drives the text field that opens over a page part, through a real window on a real document
 * file, and compares the field, the window, the file and the undo journal after each way of
 * leaving it. The fixture builds a document, opens a window on it and hands out helpers that turn
 * a page ID into a canvas point and a column name into its stored text. A typical test
 * double-clicks such a point, replaces the text, leaves the field and reads the row back over a
 * separate connection. Many tests run a table of cases and call SetUp by hand, so each case gets
 * its own document and window.
 */
#include "document_window/TextField.h"
#include "document_window/TextEntry.h"
#include "document_window/Window1.h"
#include "document_window/WindowImport.h"

#include "canvas/PrinterSetup.h"

#include "support/AreaLineBuilders.h"
#include "support/DocumentFixture.h"
#include "support/FakePlatform.h"
#include "support/TempDir.h"
#include "support/WindowSupport.h"

#include <QFile>
#include <QFocusEvent>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>
#include <cstdio>
#include <gtest/gtest.h>

namespace {

// Stands between the eight fields of an area line. Text typed into an area must not carry it into
// the line, in upper or lower case, or the line would split into more than eight fields.
const QString kSep = QStringLiteral("<ZRkenttaErotin>");

// Areas here are 8 by 4 and start in the given row, so rows 0 and 4 give two areas stacked without
// overlap.
QString areaLine(int row, const QString &text, const QString &direction)
{
    return areatest::area(0, row, 8, 4, QStringLiteral("&cFFFFFF"), text, direction);
}

using testsupport::settle;

// A window on a document of 80 pages: ID 1 whole, ID 2 halves ("old 0", "old 1"), ID 3 quarters, ID 4
// a custom page with two areas, ID 5 whole and empty; the rest plain. Tall enough to scroll.
class TextFieldTest : public ::testing::Test
{
public:
    // Runs once from the test framework and again from the table-driven tests, so it must leave
    // nothing behind from the previous case. The counter gives each call a new file name, and a
    // new window replaces the former one.
    void SetUp() override
    {
        // Recorded dialogs start from zero here, which is why the cases can expect exact counts of
        // cautions.
        testsupport::resetPlatform();
        path = dir.path(QStringLiteral("doc%1.pstrdb").arg(++documents));
        QList<testsupport::FixturePage> pages(80);
        pages[0].texts = QStringList{QStringLiteral("whole")};
        pages[1].texts = QStringList{QStringLiteral("old 0"), QStringLiteral("old 1")};
        // Division 0 is a whole page, 1 two halves, 2 four quarters and 3 a custom page whose text
        // lies in its area list instead of the numbered text columns.
        pages[1].division = 1;
        pages[2].division = 2;
        pages[2].texts = QStringList{QStringLiteral("q0"), QStringLiteral("q1"), QStringLiteral("q2"),
                                     QStringLiteral("q3")};
        pages[3].division = 3;
        areas = areaLine(0, QStringLiteral("top"), QStringLiteral("0")) + QLatin1Char('\n') +
                areaLine(4, QStringLiteral("bottom"), QStringLiteral("270"));
        pages[3].customAreas = areas;
        ASSERT_TRUE(testsupport::createFixtureDocument(path, 80, 1, false, pages));
        window = testsupport::openDocumentWindow(path);
        window->show();
        settle();
        // Must be fetched again for each new window, since the earlier pointer refers to the field
        // of the window just replaced.
        field = window->tekstinsyottoKentta();
    }
    void TearDown() override
    {
        // Removes a failure that a test injected, also when an assertion ended that test early;
        // otherwise it would break statements in the next test. Running this twice, by hand and by
        // the framework, does no harm.
        sqlite::testing::setStatementFault(nullptr);
        testsupport::resetPlatform();
    }

    // Searches the canvas's grid by page ID and returns a reference into that list, so it must not
    // be kept across a change of the grid. An unknown ID records a failure and gives a blank cell,
    // which lets the caller go on without a crash.
    const SivuGridiLuokka &cell(qint64 id) const
    {
        for (const SivuGridiLuokka &c : window->Canvas1()->SivuGridiJoukko) {
            if (c.IDnumero == id)
                return c;
        }
        static SivuGridiLuokka none;
        ADD_FAILURE() << "no cell for page " << id;
        return none;
    }
    // A canvas point inside page `id`, `dx`, `dy` from its drawing's corner.
    QPoint at(qint64 id, int dx, int dy) const
    {
        const SivuGridiLuokka &c = cell(id);
        // On odd page numbers the drawing starts 20 to the right of the cell's own x, on even ones
        // at that x. For dx 10 the point is thus 30 or 10 from the cell's edge.
        return {int(c.Xkohta) + (c.Sivunumero % 2 ? 20 : 0) + dx, int(c.Ykohta) + dy};
    }
    // Sends mouse events to the canvas widget in canvas coordinates, so the point stays the same
    // however far the view is scrolled.
    void doubleClick(const QPoint &canvasPoint)
    {
        QTest::mouseDClick(window->Canvas1(), Qt::LeftButton, Qt::NoModifier, canvasPoint);
    }
    // Opens a connection of its own on each call, so the tests see what has reached the file and
    // not what the window holds in memory.
    sqlite::Row row(qint64 id)
    {
        sqlite::Connection db = sqlite::Connection::open(path);
        return db.query(QStringLiteral("SELECT * FROM sivut WHERE ID=?"), {id}).value(0);
    }
    QString column(qint64 id, const char *name) { return row(id).text(QLatin1String(name)); }
    // Asks whether the field is shown relative to the content area, so the answer does not depend
    // on the window being on the screen. It says nothing about position: a field placed outside
    // the visible area still counts as open.
    bool fieldOpen() const { return field->isVisibleTo(window->contentArea()); }
    // While a double-clicked field is open, a still picture stands in for the hidden canvas; a
    // non-null picture means that state is on.
    bool frozen() const { return !window->Pohjakuva.isNull(); }
    // Delivers the event straight to the field, so the reason is exactly the one given and the
    // handler has run when this returns. Moving the focus for real would depend on the window
    // system.
    void focusOut(Qt::FocusReason reason)
    {
        QFocusEvent out(QEvent::FocusOut, reason);
        QApplication::sendEvent(field, &out);
    }
    // Replaces the text in one go and puts the cursor at the end, so a line break from the next
    // key lands after the text: "Hello" becomes "Hello\n". Qt leaves the text marked as unmodified
    // here, so a test that needs the modified mark must type with key clicks.
    void replaceText(const QString &text)
    {
        field->setPlainText(text);
        field->moveCursor(QTextCursor::End);
    }

    // Declared before the window so that it is destroyed after it: the window lets go of its
    // document before the directory goes.
    testsupport::TempDir dir;
    int documents = 0;
    QString path;
    QString areas;
    std::unique_ptr<Window1> window;
    // Borrowed from the current window and never deleted here.
    tekstinsyottokenttaluokka *field = nullptr;
};

} // namespace

// Checks a new window that is loaded but not shown. The starting box ends at x -94 + 31 = -63 and
// y -62 + 26 = -36, so all of it lies left of and above the content. Hiding the field moves it to
// x -200, the place where the other tests look for a field that was put away.
TEST_F(TextFieldTest, StartsOutsideTheVisibleArea)
{
    window = std::make_unique<Window1>();
    window->latr_tietokantaTiedosto(path);
    field = window->tekstinsyottoKentta();
    EXPECT_EQ(field->geometry(), QRect(-94, -62, 31, 26));
    EXPECT_EQ(field->osumapaikka, 0);
    EXPECT_EQ(field->TietueenNumero, -1);
    EXPECT_TRUE(field->IDnumeroJoukko.isEmpty());
    EXPECT_TRUE(fieldOpen()); // its visible flag is on
    window->TekstinsyottokenttaNakymattomaksi();
    EXPECT_FALSE(fieldOpen());
    EXPECT_EQ(field->x(), -200);
    EXPECT_EQ(testsupport::dialogs().total(), 0);
    EXPECT_FALSE(window->undoJournal().hasSteps());
}

// Checks that the click picks the part under the point, that the field lies exactly over that part
// with its text selected, and that opening alone changes neither the row nor the journal.
TEST_F(TextFieldTest, DoubleClickOpensOverThePartAndWritesNothing)
{
    struct Case
    {
        const char *name;
        qint64 id;
        QPoint offset; // from the page drawing's corner
        int scroll;
        QString text;
        QSize size;
        QPoint boxOffset; // from the page drawing's corner in the window, before scrolling
    };
    const QList<Case> cases{
        {"whole page", 1, {60, 70}, 0, QStringLiteral("whole"), {70, 80}, {4, 5}},
        {"lower half", 2, {10, 70}, 0, QStringLiteral("old 1"), {70, 40}, {4, 43}},
        {"upper half, scrolled", 2, {70, 10}, 30, QStringLiteral("old 0"), {70, 40}, {4, 5}},
        {"lower right quarter", 3, {70, 70}, 0, QStringLiteral("q3"), {35, 40}, {41, 43}},
        {"upper left quarter", 3, {10, 10}, 0, QStringLiteral("q0"), {35, 40}, {4, 5}},
        {"custom, lower area", 4, {30, 60}, 0, QStringLiteral("bottom"), {80, 44}, {0, 44}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        window->ScrollBarPysty()->setValue(c.scroll);
        settle();
        // This column changes with each save in these tests, so an equal value before and after
        // shows that the row was not written.
        const QString before = column(c.id, "muutospv");
        doubleClick(at(c.id, c.offset.x(), c.offset.y()));
        ASSERT_TRUE(fieldOpen());
        EXPECT_TRUE(frozen());
        EXPECT_FALSE(window->Canvas1()->isVisible());
        EXPECT_EQ(field->toPlainText(), c.text);
        // All of the text is selected on opening, so the first typed character replaces it.
        EXPECT_EQ(field->textCursor().selectedText(), c.text);
        EXPECT_TRUE(window->tekstikentallaFocus);
        EXPECT_EQ(field->TietueenNumero, c.id);
        // The canvas starts 20 from the window's left edge and moves up by the scroll value. For
        // the upper half scrolled by 30, the field's top is the page's y - 30 + 5. The lower right
        // quarter starts 41 right and 43 down from the corner, against 4 and 5 for the upper left
        // one.
        const QPoint corner = at(c.id, 0, 0) + QPoint(20, -c.scroll);
        EXPECT_EQ(field->geometry(), QRect(corner + c.boxOffset, c.size));
        EXPECT_EQ(column(c.id, "muutospv"), before);
        EXPECT_FALSE(window->undoJournal().hasSteps());
    }
}

// A double click that hits no part must undo the freeze and leave the field without a page. Both
// cases run on the same window, so the second also shows that the first left it usable.
TEST_F(TextFieldTest, DoubleClickWhereNoFieldCanOpenBringsTheViewBack)
{
    struct Case
    {
        const char *name;
        QPoint point;
    };
    // The custom page's areas cover its upper and lower halves; below them lies its number strip.
    const QList<Case> cases{
        {"custom page outside its areas", at(4, 30, 95)},
        {"no page", {2, 2}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        doubleClick(c.point);
        EXPECT_FALSE(fieldOpen());
        EXPECT_FALSE(frozen());
        EXPECT_TRUE(window->Canvas1()->isVisible());
        EXPECT_EQ(field->TietueenNumero, -1);
        EXPECT_FALSE(window->undoJournal().hasSteps());
    }
}

// Return and Enter differ only with Shift held: Shift+Return breaks the line, Shift+Enter still
// saves. What Return does also depends on the text loaded at opening. An emptied field clears a
// part that had text, an unchanged text closes without a write, and a field that was empty and
// still is gets a line break.
TEST_F(TextFieldTest, KeyTable)
{
    // Saved means a changed row and one undo step, PutAway a closed field with neither, StaysOpen
    // a field that keeps its focus and its page while the row stays as it was.
    enum After { Saved, PutAway, StaysOpen };
    struct Case
    {
        const char *name;
        QString loaded; // what the page part holds
        QString typed;  // the field's text at the key
        Qt::Key key;
        Qt::KeyboardModifiers held;
        After after;
        QString fieldAfter; // when it stays open
    };
    const QList<Case> cases{
        {"Return saves",
         QStringLiteral("old 1"),
         QStringLiteral("Hello"),
         Qt::Key_Return,
         Qt::NoModifier,
         Saved,
         {}},
        {"Shift+Return is a line break", QStringLiteral("old 1"), QStringLiteral("Hello"), Qt::Key_Return,
         Qt::ShiftModifier, StaysOpen, QStringLiteral("Hello\n")},
        {"Enter saves",
         QStringLiteral("old 1"),
         QStringLiteral("Hi"),
         Qt::Key_Enter,
         Qt::NoModifier,
         Saved,
         {}},
        {"Shift+Enter saves",
         QStringLiteral("old 1"),
         QStringLiteral("Hi"),
         Qt::Key_Enter,
         Qt::ShiftModifier,
         Saved,
         {}},
        {"Return on an emptied field clears the part",
         QStringLiteral("old 1"),
         QString(),
         Qt::Key_Return,
         Qt::NoModifier,
         Saved,
         {}},
        {"Return on an untouched text puts the field away",
         QStringLiteral("old 1"),
         QStringLiteral("old 1"),
         Qt::Key_Return,
         Qt::NoModifier,
         PutAway,
         {}},
        {"Return on a field that was empty is a line break", QString(), QString(), Qt::Key_Return,
         Qt::NoModifier, StaysOpen, QStringLiteral("\n")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        if (c.loaded.isEmpty()) {
            sqlite::Connection db = sqlite::Connection::open(path);
            // The part is emptied after the window has opened the document, so the field has to
            // take its text from the file when it opens.
            ASSERT_TRUE(db.exec(QStringLiteral("UPDATE sivut SET sivu1_teksti='' WHERE ID=2")));
        }
        const QString before = column(2, "muutospv");
        doubleClick(at(2, 10, 70));
        ASSERT_TRUE(fieldOpen());
        replaceText(c.typed);
        // The held keys are set both in the faked keyboard and in the key event, so code that asks
        // either of them gets the same answer.
        testsupport::keyboard().held = c.held;
        QTest::keyClick(field, c.key, c.held);
        const int steps = c.after == Saved ? 1 : 0;
        EXPECT_EQ(window->undoJournal().steps().size(), steps);
        if (c.after == StaysOpen) {
            EXPECT_TRUE(fieldOpen());
            EXPECT_EQ(field->toPlainText(), c.fieldAfter);
            EXPECT_TRUE(window->tekstikentallaFocus);
            EXPECT_EQ(column(2, "sivu1_teksti"), c.loaded);
        } else {
            // One check serves both outcomes: a saved part holds the typed text, and in the
            // put-away case the typed text equals the loaded one.
            EXPECT_EQ(column(2, "sivu1_teksti"), c.typed);
            EXPECT_EQ(column(2, "muutospv") != before, c.after == Saved);
            EXPECT_FALSE(fieldOpen());
            EXPECT_EQ(field->x(), -200);
            EXPECT_TRUE(field->toPlainText().isEmpty()); // the key that closed it went nowhere
            EXPECT_FALSE(window->tekstikentallaFocus);
            EXPECT_FALSE(frozen());
            EXPECT_TRUE(window->Canvas1()->ValitutSivut.isEmpty());
            if (c.after == Saved) {
                EXPECT_EQ(window->undoJournal().newestName(), QStringLiteral("Typing"));
            }
            // A second Return reaches a parked field that no longer knows a page: nothing more.
            QTest::keyClick(field, Qt::Key_Return);
            EXPECT_EQ(column(2, "sivu1_teksti"), c.typed);
            EXPECT_EQ(window->undoJournal().steps().size(), steps);
            EXPECT_TRUE(field->toPlainText().isEmpty());
        }
        EXPECT_EQ(column(2, "sivu0_teksti"), QStringLiteral("old 0"));
        // Ends the case before the next SetUp; the framework's own call after the last case then
        // repeats it.
        TearDown();
    }
}

// A menu or a deactivated window takes the focus for a while and gives it back, so the field must
// stay open with its text unsaved. Tab and a click elsewhere move the focus for good and save.
TEST_F(TextFieldTest, FocusOutSavesOnlyWhenTheFocusReallyMoves)
{
    struct Case
    {
        const char *name;
        Qt::FocusReason reason;
        bool saves;
    };
    const QList<Case> cases{
        {"Tab", Qt::TabFocusReason, true},
        {"click elsewhere", Qt::MouseFocusReason, true},
        {"menu opens", Qt::PopupFocusReason, false},
        {"window deactivated", Qt::ActiveWindowFocusReason, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        doubleClick(at(1, 10, 10));
        replaceText(QStringLiteral("typed"));
        EXPECT_TRUE(window->tekstikentallaFocus);
        focusOut(c.reason);
        EXPECT_EQ(column(1, "sivu0_teksti"), c.saves ? QStringLiteral("typed") : QStringLiteral("whole"));
        EXPECT_EQ(fieldOpen(), !c.saves);
        EXPECT_EQ(window->tekstikentallaFocus, !c.saves);
        TearDown();
    }
}

// Page 5 has no text, so leaving its field untouched must not write an empty string over an empty
// part: that would change the row and add a step that undoes nothing. Return is not in the table,
// because on such a field it is a line break.
TEST_F(TextFieldTest, AnUntouchedEmptyFieldRecordsNothingOnAnyPath)
{
    struct Case
    {
        const char *name;
        // Receives the fixture when called, so it reaches the window that SetUp has just made and
        // not one captured while the table was built. Access through a reference to the base
        // fixture compiles because its members are public; protected ones would be refused here.
        std::function<void(TextFieldTest &)> leave;
    };
    const QList<Case> cases{
        {"focus moves", [](TextFieldTest &t) { t.focusOut(Qt::TabFocusReason); }},
        {"hidden", [](TextFieldTest &t) { t.window->TekstinsyottokenttaNakymattomaksi(); }},
        {"click on the still picture", [](TextFieldTest &t) { t.window->Event_MouseDown(5, 5); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        const QString before = column(5, "muutospv");
        doubleClick(at(5, 30, 30));
        ASSERT_TRUE(fieldOpen());
        ASSERT_TRUE(field->toPlainText().isEmpty());
        c.leave(*this);
        EXPECT_EQ(column(5, "muutospv"), before);
        EXPECT_FALSE(window->undoJournal().hasSteps());
        TearDown();
    }
}

// Each way of ending the freeze must save typed text, park the field and bring the canvas back.
// The one exception is scrolling an empty field away, where the canvas returns with the next
// click.
TEST_F(TextFieldTest, TheFreezeFrameEndsByClickResizeAndScroll)
{
    struct Case
    {
        const char *name;
        std::function<void(TextFieldTest &)> end;
        bool typed;
        bool viewBack;
    };
    const QList<Case> cases{
        {"click on the picture, typed", [](TextFieldTest &t) { t.window->Event_MouseDown(5, 5); }, true,
         true},
        {"click on the picture, untyped", [](TextFieldTest &t) { t.window->Event_MouseDown(5, 5); }, false,
         true},
        {"resize, typed",
         [](TextFieldTest &t) {
             t.window->resize(t.window->width() + 40, t.window->height() + 30);
             // The resize reaches the window through the event loop, so the results can be checked
             // after the events have run.
             settle();
         },
         true, true},
        {"scroll, typed", [](TextFieldTest &t) { t.window->ScrollBarPysty()->setValue(25); }, true, true},
        // Scrolling an empty field away parks it; the picture waits for the next click.
        {"scroll, emptied", [](TextFieldTest &t) { t.window->ScrollBarPysty()->setValue(25); }, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        {
            sqlite::Connection db = sqlite::Connection::open(path);
            // Page 1 starts empty in all these cases, so "untyped" means an untouched empty field
            // and not a page text that was left alone.
            ASSERT_TRUE(db.exec(QStringLiteral("UPDATE sivut SET sivu0_teksti='' WHERE ID=1")));
        }
        doubleClick(at(1, 30, 30));
        ASSERT_TRUE(frozen());
        if (c.typed)
            replaceText(QStringLiteral("kept"));
        c.end(*this);
        EXPECT_FALSE(fieldOpen());
        EXPECT_EQ(field->x(), -200);
        EXPECT_EQ(column(1, "sivu0_teksti"), c.typed ? QStringLiteral("kept") : QString());
        EXPECT_EQ(frozen(), !c.viewBack);
        EXPECT_EQ(window->Canvas1()->isVisible(), c.viewBack);
        if (c.viewBack) {
            EXPECT_TRUE(window->Canvas1()->ValitutSivut.isEmpty());
        }
        if (!c.viewBack) {
            // Ends the still picture that the scroll left standing, although the field is already
            // parked and has no page.
            window->Event_MouseDown(5, 5);
            EXPECT_FALSE(frozen());
        }
        TearDown();
    }
}

// A save is one journal step that restores the earlier text. Undoing it empties the journal again,
// so the undo itself adds no step there.
TEST_F(TextFieldTest, TypingIsUndoneByEditUndo)
{
    doubleClick(at(1, 10, 10));
    replaceText(QStringLiteral("new text"));
    QTest::keyClick(field, Qt::Key_Return);
    ASSERT_EQ(column(1, "sivu0_teksti"), QStringLiteral("new text"));
    EXPECT_EQ(Window1::undoItemText(), QStringLiteral("Undo"));
    EXPECT_EQ(window->undoJournal().newestName(), QStringLiteral("Typing"));
    EXPECT_TRUE(window->_EditUndo_Action());
    EXPECT_EQ(column(1, "sivu0_teksti"), QStringLiteral("whole"));
    EXPECT_FALSE(window->undoJournal().hasSteps());
}

// An area's text is the seventh of eight fields in its own line of the list, so saving rewrites
// that field and must leave the other fields and the other line as they were.
TEST_F(TextFieldTest, CustomAreaTextGoesIntoItsAreaOnly)
{
    doubleClick(at(4, 30, 60));
    ASSERT_EQ(field->toPlainText(), QStringLiteral("bottom"));
    // The list is split at line breaks and at separators, so neither may survive in the text. The
    // break becomes a space, the separator is dropped although it is in lower case, and the quotes
    // stay: the result is New line "quoted".
    replaceText(QStringLiteral("New\nline <zrkenttaerotin>\"quoted\""));
    QTest::keyClick(field, Qt::Key_Return);
    const QStringList lines = column(4, "tekstivara1").split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines.at(0), areas.split(QLatin1Char('\n')).at(0));
    const QStringList fields = lines.at(1).split(kSep);
    ASSERT_EQ(fields.size(), 8);
    EXPECT_EQ(fields.at(6), QStringLiteral("New line \"quoted\""));
    EXPECT_EQ(fields.at(7), QStringLiteral("270"));
    EXPECT_EQ(fields.mid(0, 6), areas.split(QLatin1Char('\n')).at(1).split(kSep).mid(0, 6));
    EXPECT_FALSE(fieldOpen());
    EXPECT_EQ(field->areaIndex, -1);
    EXPECT_TRUE(window->_EditUndo_Action());
    // Undo brings back the whole list, not just the changed field.
    EXPECT_EQ(column(4, "tekstivara1"), areas);
}

// Parking must clear the page, the area index, the area list seen at opening and the list of pages
// together. An area index left behind would send the next page part's text into the old area.
TEST_F(TextFieldTest, AParkedFieldForgetsItsPageAndArea)
{
    // Opened over an area, left without typing: the field parks and forgets it.
    doubleClick(at(4, 30, 60));
    window->Event_MouseDown(5, 5);
    ASSERT_FALSE(fieldOpen());
    EXPECT_EQ(field->TietueenNumero, -1);
    EXPECT_EQ(field->areaIndex, -1);
    EXPECT_TRUE(field->areasAtOpening.isEmpty());
    EXPECT_TRUE(field->IDnumeroJoukko.isEmpty());
    // A save that arrives after parking has no page to write to; both save methods report false
    // and leave the file alone.
    EXPECT_FALSE(field->TallennaTeksti(QStringLiteral("late")));
    EXPECT_FALSE(field->TallennaTeksti_uusiEiToimiva(QStringLiteral("late")));
    EXPECT_EQ(column(4, "tekstivara1"), areas);
    EXPECT_FALSE(window->undoJournal().hasSteps());

    // The next opening over a page part writes that part, never the old area.
    doubleClick(at(2, 10, 10));
    replaceText(QStringLiteral("upper"));
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(column(2, "sivu0_teksti"), QStringLiteral("upper"));
    EXPECT_EQ(column(4, "tekstivara1"), areas);
}

// The area list is stored as one text, so a save based on the list from the opening would wipe out
// another program's change. The save is refused, and the user keeps the typed words.
TEST_F(TextFieldTest, AnAreaListChangedWhileTypingIsNotOverwritten)
{
    doubleClick(at(4, 30, 60));
    replaceText(QStringLiteral("mine"));
    // The new list has a single line, while the field was opened over the second one, so its area
    // no longer exists.
    const QString other = areaLine(0, QStringLiteral("someone else"), QStringLiteral("0"));
    {
        sqlite::Connection db = sqlite::Connection::open(path);
        ASSERT_TRUE(db.exec(QStringLiteral("UPDATE sivut SET tekstivara1=? WHERE ID=4"), {other}));
    }
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(column(4, "tekstivara1"), other);
    EXPECT_EQ(testsupport::dialogs().cautions.size(), 1);
    EXPECT_EQ(testsupport::dialogs().details.value(0), QStringLiteral("mine")); // the text is shown back
    EXPECT_FALSE(window->undoJournal().hasSteps());
    EXPECT_TRUE(fieldOpen());
    EXPECT_EQ(field->toPlainText(), QStringLiteral("mine"));
    // The area is gone for good: an emptied field is put away without a write.
    replaceText(QString());
    window->Event_MouseDown(5, 5);
    EXPECT_FALSE(fieldOpen());
    EXPECT_FALSE(frozen());
    EXPECT_EQ(column(4, "tekstivara1"), other);
    EXPECT_EQ(testsupport::dialogs().cautions.size(), 1);
}

// Another program divides the page otherwise while the field is open: the part the field lies over is
// another text now, so the save is refused with the row unchanged, no step, and the text in the field.
TEST_F(TextFieldTest, APageDividedOtherwiseWhileTypingGetsNothing)
{
    // The part number found at opening makes sense only under the division of that moment. The
    // lower right quarter is part 3, but once the page is halved the same spot belongs to the
    // lower half, part 1.
    struct Case
    {
        const char *name;
        qint64 id;
        QPoint offset;
        qint64 newDivision;
    };
    const QList<Case> cases{
        {"lower half, page made whole", 2, {10, 70}, 0},
        {"lower half, page quartered", 2, {10, 70}, 2},
        {"lower right quarter, page halved", 3, {70, 70}, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        doubleClick(at(c.id, c.offset.x(), c.offset.y()));
        ASSERT_TRUE(fieldOpen());
        replaceText(QStringLiteral("Bottom"));
        // Stays open through the case, because the division is changed a second time further down.
        sqlite::Connection db = sqlite::Connection::open(path);
        ASSERT_TRUE(
            db.exec(QStringLiteral("UPDATE sivut SET sivun_jakaminen=? WHERE ID=?"), {c.newDivision, c.id}));
        // Joins all columns of the row as text, so a change in a column that no check names is
        // noticed too.
        auto rowText = [&] {
            const sqlite::Row r = row(c.id);
            QStringList all;
            for (int i = 0; i < r.fieldCount(); ++i)
                all << r.textAt(i);
            return all;
        };
        // Taken after the other program's change, so the comparison covers just what the refused
        // Return does.
        const QStringList stored = rowText();
        QTest::keyClick(field, Qt::Key_Return);
        EXPECT_EQ(rowText(), stored);
        EXPECT_EQ(
            testsupport::dialogs().cautions,
            QStringList{QStringLiteral("The page was changed while you were typing, so the text was not "
                                       "saved. The text is still in its field; empty the field to put "
                                       "it away.")});
        EXPECT_FALSE(window->undoJournal().hasSteps());
        EXPECT_TRUE(fieldOpen());
        EXPECT_EQ(field->toPlainText(), QStringLiteral("Bottom"));

        // Divided back as it was when the field opened, the text goes where it was typed.
        const qint64 opened = c.id == 2 ? 1 : 2;
        ASSERT_TRUE(db.exec(QStringLiteral("UPDATE sivut SET sivun_jakaminen=? WHERE ID=?"), {opened, c.id}));
        QTest::keyClick(field, Qt::Key_Return);
        EXPECT_EQ(column(c.id, c.id == 2 ? "sivu1_teksti" : "sivu3_teksti"), QStringLiteral("Bottom"));
        EXPECT_FALSE(fieldOpen());
        TearDown();
    }
}

// The way out the refusal names: the emptied field is put away at the next Return, with no write and
// no second message.
TEST_F(TextFieldTest, AFieldRefusedForADivisionChangeIsPutAwayOnceEmptied)
{
    doubleClick(at(2, 10, 70));
    replaceText(QStringLiteral("Bottom"));
    {
        sqlite::Connection db = sqlite::Connection::open(path);
        ASSERT_TRUE(db.exec(QStringLiteral("UPDATE sivut SET sivun_jakaminen=0 WHERE ID=2")));
    }
    const QString lower = column(2, "sivu1_teksti");
    QTest::keyClick(field, Qt::Key_Return);
    ASSERT_TRUE(fieldOpen());
    // Emptying the field normally means clearing the part. After a change of division it must not,
    // since the part it would clear is no longer the one the field was opened over.
    replaceText(QString());
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_FALSE(fieldOpen());
    EXPECT_FALSE(frozen());
    EXPECT_EQ(column(2, "sivu1_teksti"), lower);
    EXPECT_EQ(testsupport::dialogs().cautions.size(), 1);
    EXPECT_FALSE(window->undoJournal().hasSteps());
}

// Another file renamed over the document while the field is open holds the same pages (a copy), yet
// the text was typed over the first one: it goes into neither, and is shown back.
TEST_F(TextFieldTest, AFileRenamedOverTheDocumentWhileTypingGetsNothing)
{
    doubleClick(at(1, 10, 10));
    replaceText(QStringLiteral("for the first file"));
    const QString copy = dir.path(QStringLiteral("copy.pstrdb"));
    ASSERT_TRUE(QFile::copy(path, copy));
    // The C function replaces an existing target on POSIX systems, whereas QFile::rename refuses
    // to. The path stays the same while the file behind it is another one, which a comparison of
    // paths cannot tell.
    ASSERT_EQ(std::rename(QFile::encodeName(copy).constData(), QFile::encodeName(path).constData()), 0);
    testsupport::resetPlatform();
    QTest::keyClick(field, Qt::Key_Return);
    // The path now leads to the copy, so this shows that the replacing file did not receive the
    // text.
    EXPECT_EQ(column(1, "sivu0_teksti"), QStringLiteral("whole"));
    ASSERT_EQ(testsupport::dialogs().cautions.size(), 1);
    EXPECT_EQ(testsupport::dialogs().details.value(0), QStringLiteral("for the first file"));
    EXPECT_FALSE(window->undoJournal().hasSteps());
}

// A statement that fails and an update that finds no row must end alike: one caution, the field
// open with its text, and no undo step for a change that did not happen.
TEST_F(TextFieldTest, FailedWritesKeepTheTextAndRecordNoStep)
{
    struct Case
    {
        const char *name;
        std::function<void(TextFieldTest &)> breakIt;
    };
    const QList<Case> cases{
        {"the update fails",
         [](TextFieldTest &) {
             // The function is given each statement's SQL and returns true for those that shall
             // fail. Reads still work, so the field's row can be found.
             sqlite::testing::setStatementFault(
                 [](const QString &sql) { return sql.startsWith(QLatin1String("UPDATE")); });
         }},
        {"the row is gone",
         [](TextFieldTest &t) {
             sqlite::Connection db = sqlite::Connection::open(t.path);
             // A failed assertion leaves just this function, not the test; its bare return is also
             // why the function must return void.
             ASSERT_TRUE(db.exec(QStringLiteral("DELETE FROM sivut WHERE ID=1")));
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        doubleClick(at(1, 10, 10));
        replaceText(QStringLiteral("not lost"));
        c.breakIt(*this);
        testsupport::resetPlatform();
        QTest::keyClick(field, Qt::Key_Return);
        sqlite::testing::setStatementFault(nullptr);
        ASSERT_EQ(testsupport::dialogs().cautions.size(), 1);
        EXPECT_FALSE(testsupport::dialogs().cautions.first().isEmpty());
        EXPECT_TRUE(fieldOpen());
        EXPECT_EQ(field->toPlainText(), QStringLiteral("not lost"));
        EXPECT_FALSE(window->undoJournal().hasSteps());
        // Compared with the typed text and not with the old one, because in one of the cases the
        // row no longer exists.
        EXPECT_NE(column(1, "sivu0_teksti"), QStringLiteral("not lost"));
        TearDown();
    }
}

// Whatever puts the field away (a key, a click, the wheel, a resize, a command that saves pending
// edits first), a write that fails keeps the field open over its page with the text, names the text in
// its message, keeps no undo step, and a command that needed the save is not carried out. Once the file
// can be written, Return writes the text where it was typed.
TEST_F(TextFieldTest, APutAwayWhoseWriteFailedKeepsTheFieldOpenWithItsText)
{
    // Answers as if the user had cancelled and counts the questions. A count above zero would mean
    // that a command went on to its dialog although the pending text was not saved.
    struct FakeFileDialogs : DocumentFileDialogs
    {
        QString openDocument(QWidget *, const QString &, const QString &) override
        {
            ++asked;
            return {};
        }
        QString saveDocument(QWidget *, const QString &, const QString &, const QString &,
                             const QString &) override
        {
            ++asked;
            return {};
        }
        int asked = 0;
    } fileDialogs;
    struct FakePrinterDialogs : canvas::PrinterDialogs
    {
        // The comma counts the call first and then returns false, the answer for a cancelled
        // dialog.
        bool pageSetup(QPrinter &, QWidget *) override { return ++asked, false; }
        bool print(QPrinter &, QWidget *) override { return ++asked, false; }
        int asked = 0;
    } printerDialogs;
    struct Case
    {
        const char *name;
        std::function<void(TextFieldTest &)> putAway;
        bool command = false; // a command that saves pending edits first
    };
    const QList<Case> cases{
        {"Return", [](TextFieldTest &t) { QTest::keyClick(t.field, Qt::Key_Return); }},
        {"Tab",
         [](TextFieldTest &t) {
             t.focusOut(Qt::TabFocusReason);
             settle(); // the refusal is told once the focus change has returned
         }},
        {"click on the picture", [](TextFieldTest &t) { t.window->Event_MouseDown(5, 5); }},
        {"wheel",
         [](TextFieldTest &t) {
             QScrollBar *bar = t.window->ScrollBarPysty();
             // An angle of -120 is one wheel notch downwards, which would scroll the view away
             // from under the field.
             QWheelEvent wheel(QPointF(5, 5), bar->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, -120),
                               Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
             QApplication::sendEvent(bar, &wheel);
         }},
        {"scroll bar", [](TextFieldTest &t) { t.window->ScrollBarPysty()->setValue(25); }},
        {"resize, in two steps",
         [](TextFieldTest &t) {
             // The second step does not try the refused text again: one message.
             for (int step = 1; step <= 2; ++step) {
                 t.window->resize(t.window->width() + 40, t.window->height() + 30);
                 settle();
             }
         }},
        {"opening by page number elsewhere",
         [](TextFieldTest &t) {
             const QPoint p = t.at(3, 70, 70);
             // Opening over page 3 has to put the field on page 1 away first. As that fails, the
             // field must stay over page 1 with its text.
             t.window->AvaaSyottokenttaEditoitavaksiFPi(t.window->Canvas1(), p.x(), p.y());
         }},
        {"Save As New", [](TextFieldTest &t) { t.window->_FileTallennauutena_Action(); }, true},
        {"Import Colors", [](TextFieldTest &t) { t.window->_Edit_LataaVarit_Action(); }, true},
        {"Print", [](TextFieldTest &t) { t.window->TulostaArkeittain(); }, true},
    };
    struct Fault
    {
        const char *name;
        const char *statement; // the statements that fail
    };
    // The undo journal reads the row before the write: either failing keeps the text.
    const QList<Fault> faults{{"the write fails", "UPDATE"}, {"the journal's read fails", "SELECT"}};
    // The fakes are local objects registered by address, so both registrations are taken back at
    // the end, before the objects go out of scope.
    setDocumentFileDialogs(&fileDialogs);
    canvas::setPrinterDialogs(&printerDialogs);
    for (const Fault &f : faults) {
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(f.name) + ", " + c.name);
            SetUp();
            doubleClick(at(1, 10, 10));
            replaceText(QStringLiteral("words to keep"));
            // The box and the scroll value are kept to show that a refused scroll or resize leaves
            // the field and the page beneath it together.
            const QRect box = field->geometry();
            const int scroll = window->ScrollBarPysty()->value();
            testsupport::resetPlatform();
            const QLatin1String statement(f.statement);
            // Captures the statement by reference, so the fault has to be removed before this pass
            // of the loop ends.
            sqlite::testing::setStatementFault([&](const QString &sql) { return sql.startsWith(statement); });
            c.putAway(*this);
            sqlite::testing::setStatementFault(nullptr);
            // A command gives two cautions, first the failed save and then the command that was
            // not carried out; the other ways give one.
            EXPECT_EQ(testsupport::dialogs().cautions.size(), c.command ? 2 : 1);
            if (statement == QLatin1String("UPDATE")) {
                EXPECT_TRUE(
                    testsupport::dialogs().details.value(0).contains(QStringLiteral("words to keep")));
            }
            if (c.command) {
                EXPECT_EQ(testsupport::dialogs().cautions.value(1),
                          QStringLiteral("The typed page text could not be saved, so the command was not "
                                         "carried out. The text is still in its field."));
            }
            // The counters are not reset between the cases, so zero here also covers the cases
            // before this one.
            EXPECT_EQ(fileDialogs.asked + printerDialogs.asked, 0) << "the command went no further";
            EXPECT_TRUE(fieldOpen());
            EXPECT_EQ(field->toPlainText(), QStringLiteral("words to keep"));
            EXPECT_EQ(field->geometry(), box);
            EXPECT_EQ(window->ScrollBarPysty()->value(), scroll) << "the view stays under the field";
            EXPECT_TRUE(frozen());
            EXPECT_FALSE(window->undoJournal().hasSteps());
            EXPECT_EQ(column(1, "sivu0_teksti"), QStringLiteral("whole"));

            // With the fault gone the same field saves normally. One step in total shows that the
            // failed attempt left none behind.
            QTest::keyClick(field, Qt::Key_Return);
            EXPECT_EQ(column(1, "sivu0_teksti"), QStringLiteral("words to keep"));
            EXPECT_FALSE(fieldOpen());
            EXPECT_EQ(window->undoJournal().steps().size(), 1);
            TearDown();
        }
    }
    setDocumentFileDialogs(nullptr);
    canvas::setPrinterDialogs(nullptr);
}

// Closing with a text that cannot be written asks: the window stays (the text kept) unless the user
// chooses to close, so a document that can never be written does not hold its window open for good.
TEST_F(TextFieldTest, ClosingWithATextThatCannotBeWrittenAsks)
{
    struct Case
    {
        const char *name;
        int answer; // the button chosen: 0 keep editing, 1 close, -1 dismissed
        bool closed;
    };
    // A dismissed question counts as keeping the window, so typed text is given up only on an
    // explicit choice to close.
    const QList<Case> cases{{"keep editing", 0, false}, {"close", 1, true}, {"dismissed", -1, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        window->show();
        doubleClick(at(1, 10, 10));
        field->selectAll();
        QTest::keyClicks(field, QStringLiteral("cannot be written")); // typed, so the text is modified
        testsupport::resetPlatform();
        // Set after the reset, which starts the faked dialogs anew.
        testsupport::dialogs().answer = c.answer;
        sqlite::testing::setStatementFault(
            [](const QString &sql) { return sql.startsWith(QLatin1String("UPDATE")); });
        // QWidget::close returns false when the window declines the close event, so the result
        // tells whether the window stayed.
        EXPECT_EQ(window->close(), c.closed);
        sqlite::testing::setStatementFault(nullptr);
        EXPECT_EQ(testsupport::dialogs().cautions.size(), 1) << "the failure itself";
        ASSERT_EQ(testsupport::dialogs().questions.size(), 1);
        if (!c.closed) {
            EXPECT_TRUE(fieldOpen());
            EXPECT_EQ(field->toPlainText(), QStringLiteral("cannot be written"));
        }
        TearDown();
    }
}

// The field is given page 1 by hand, so a missing page cannot be the reason for the refusal:
// without a document both of the field's save methods and the window's own one return false. No
// file named after an untitled document may appear in the working directory either.
TEST_F(TextFieldTest, AFieldOfAWindowWithoutADocumentWritesNothing)
{
    Window1 empty;
    tekstinsyottokenttaluokka *f = empty.tekstinsyottoKentta();
    f->TietueenNumero = 1;
    f->IDnumeroJoukko = {1};
    f->show();
    EXPECT_FALSE(f->TallennaTeksti(QStringLiteral("x")));
    EXPECT_FALSE(f->TallennaTeksti_uusiEiToimiva(QStringLiteral("x")));
    EXPECT_FALSE(empty.TallennaKentanTiedot(QStringLiteral("x")));
    EXPECT_FALSE(empty.undoJournal().hasSteps());
    EXPECT_FALSE(QFile::exists(QStringLiteral("Untitled.pstrdb")));
}

// The opening point is applied to each listed page by that page's own division: the lower right
// means part 0 on whole page 1, part 1 on halved page 2 and part 3 on quartered page 3. The
// repeated page 1 stays in the list and does no harm, and one undo step covers all the pages.
TEST_F(TextFieldTest, SavingOneTextToTheListedPages)
{
    // Pages 1, 2 and 3 selected (whole, halves, quarters), the field opened over the lower right part.
    FPkangas *canvas = window->Canvas1();
    canvas->ValitutSivut = {cell(1), cell(2), cell(1), cell(3)}; // with a duplicate
    const QPoint p = at(3, 70, 70);
    // Calls the handler directly, so the selection set just above is the one it works on.
    window->Canvas1_DoubleClick(p.x(), p.y());
    ASSERT_TRUE(fieldOpen());
    EXPECT_EQ(field->IDnumeroJoukko, (QList<qint64>{1, 2, 1, 3}));
    EXPECT_TRUE(field->TallennaTeksti_uusiEiToimiva(QStringLiteral("All")));
    EXPECT_EQ(column(1, "sivu0_teksti"), QStringLiteral("All"));
    EXPECT_EQ(column(2, "sivu1_teksti"), QStringLiteral("All"));
    EXPECT_EQ(column(2, "sivu0_teksti"), QStringLiteral("old 0"));
    EXPECT_EQ(column(3, "sivu3_teksti"), QStringLiteral("All"));
    ASSERT_EQ(window->undoJournal().steps().size(), 1);
    EXPECT_FALSE(fieldOpen());
    EXPECT_TRUE(field->IDnumeroJoukko.isEmpty());
    EXPECT_TRUE(window->_EditUndo_Action());
    EXPECT_EQ(column(1, "sivu0_teksti"), QStringLiteral("whole"));
    EXPECT_EQ(column(2, "sivu1_teksti"), QStringLiteral("old 1"));
    EXPECT_EQ(column(3, "sivu3_teksti"), QStringLiteral("q3"));
}

// The window's own save writes to the page under the stored context point and not to the pages
// selected earlier. Pages 1 and 4 are selected, the point lies on page 3, and just part 3 of page
// 3 changes.
TEST_F(TextFieldTest, WritingIntoTheSelectedPagesFromTheWindow)
{
    // Control is held so that the second toggle adds page 4 to page 1, and released before the
    // save so that the point counts as a plain click.
    testsupport::keyboard().held = Qt::ControlModifier;
    window->Canvas1()->togleValitseSivu(at(1, 5, 5).x(), at(1, 5, 5).y());
    window->Canvas1()->togleValitseSivu(at(4, 5, 5).x(), at(4, 5, 5).y());
    testsupport::keyboard().held = Qt::NoModifier;
    const QPoint lowerRight = at(3, 70, 70);
    window->Canvas1()->contextuaaliosumaX = lowerRight.x();
    window->Canvas1()->contextuaaliosumaY = lowerRight.y();
    EXPECT_TRUE(window->TallennaKentanTiedot(QStringLiteral("Sel")));
    EXPECT_EQ(column(3, "sivu3_teksti"), QStringLiteral("Sel"));
    EXPECT_EQ(column(1, "sivu0_teksti"), QStringLiteral("whole")); // the click replaced the selection
    EXPECT_EQ(column(4, "tekstivara1"), areas);
    ASSERT_EQ(window->undoJournal().steps().size(), 1);
    EXPECT_FALSE(fieldOpen());
    EXPECT_FALSE(window->tekstikentallaFocus);
    EXPECT_TRUE(window->_EditUndo_Action());
    EXPECT_EQ(column(3, "sivu3_teksti"), QStringLiteral("q3"));
}

// Opening by point leaves the canvas live instead of freezing it, yet the field gets the same
// place and part as with a double click, and Return saves it in the same way with one undo step.
TEST_F(TextFieldTest, OpeningByPointUsesThisWindowsFieldOverThePageUnderThePoint)
{
    const QString before = column(3, "muutospv");
    const QPoint p = at(3, 70, 70);
    window->AvaaSyottokenttaEditoitavaksiFPi(window->Canvas1(), p.x(), p.y());
    ASSERT_TRUE(fieldOpen());
    EXPECT_FALSE(frozen());
    EXPECT_EQ(field->toPlainText(), QStringLiteral("q3"));
    EXPECT_EQ(field->TietueenNumero, 3);
    // The sum has the same parts as in the double-click table: 20 from the window's edge to the
    // canvas, then 41 and 43 from the page's corner to its lower right quarter.
    EXPECT_EQ(field->geometry(), QRect(at(3, 0, 0) + QPoint(20 + 41, 43), QSize(35, 40)));
    EXPECT_EQ(column(3, "muutospv"), before);
    replaceText(QStringLiteral("by point"));
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(column(3, "sivu3_teksti"), QStringLiteral("by point"));
    EXPECT_EQ(window->undoJournal().steps().size(), 1);
}
