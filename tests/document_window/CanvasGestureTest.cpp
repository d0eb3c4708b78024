/*
 * Drives the gesture logic against a fake host, so a test can compare the exact calls that a
 * press, drag, release, double-click or paint makes. Two tables cover what a press takes, arms or
 * clears and what the release after it does; the single tests cover sequences where state from an
 * earlier gesture could leak into the next. The fake logs bands and clicks without selecting
 * anything, so tests set the selection by hand before the press that depends on it. Moves that
 * should reach a document also need a path and a recorder on the host.
 */
#include "document_window/CanvasGesture.h"

#include "CanvasGestureFakes.h"
#include "support/DocumentFixture.h"
#include "support/FakePlatform.h"
#include "support/TempDir.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

using gesturetest::FakeGestureHost;
using gesturetest::readPages;
using gesturetest::FakeSivunumeroJournal;

namespace {

// Relies on the default of 7 pages per row, which the host in the fixture also keeps. Page 6 ends
// the first row at (660, 100), and page 8 is in the second row at (160, 220).
QPoint at(int page)
{
    return FakeGestureHost::centre(page);
}
// The grid begins at x = 20 and y = 50, so this point is outside every cell.
const QPoint kOffPages(5, 5);

class CanvasGestureTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        testsupport::resetPlatform();
        host.pages = 10;
    }
    // The keys stay held until the next call, so a test can change them between the press and the
    // drag.
    void hold(Qt::KeyboardModifiers keys) { testsupport::keyboard().held = keys; }
    // The image is never looked at: the fake host draws nothing and logs which kind of paint was
    // asked for.
    void paint()
    {
        QImage image(10, 10, QImage::Format_ARGB32);
        QPainter painter(&image);
        gesture.paint(painter);
    }

    FakeGestureHost host;
    // Must come after host, because members are built in order and the gesture is given the host
    // here.
    CanvasGesture gesture{host};
};

struct PressCase
{
    const char *name;
    int pages;
    QList<qint64> selection;
    Qt::KeyboardModifiers keys;
    QPoint point;
    Qt::MouseButton button;
    // What press() returns; a press that is refused must also leave the start point unset.
    bool taken;
    QStringList log;
    // Checked against two flags, the armed move and the drag that began on a selected cell, which
    // must agree after a press.
    bool armed;
    QList<qint64> selectionAfter;
};

class PressTable : public CanvasGestureTest, public ::testing::WithParamInterface<PressCase>
{
};

TEST_P(PressTable, TakesArmsOrClears)
{
    const PressCase &c = GetParam();
    host.pages = c.pages;
    host.selection = c.selection;
    // Only arming is expected to reset this value, so it has to start as something other than -1.
    gesture.state().pudotusSivunID = 4; // left over from an earlier gesture
    hold(c.keys);

    EXPECT_EQ(gesture.press(c.point, c.button), c.taken);
    EXPECT_EQ(host.log, c.log);
    EXPECT_EQ(gesture.state().siirtoMenossa, c.armed);
    EXPECT_EQ(gesture.state().raahausAlkoiValitustaGridiRuudusta, c.armed);
    EXPECT_EQ(host.selection, c.selectionAfter);
    if (c.armed) {
        EXPECT_EQ(gesture.state().pudotusSivunID, -1) << "arming a move forgets the old gap";
    }
    if (c.taken) {
        EXPECT_EQ(gesture.state().raahausAlkuX, c.point.x());
        EXPECT_EQ(gesture.state().raahausAlkuY, c.point.y());
    } else {
        // The start point keeps its initial 0, since a refused press must not look like the start
        // of a drag.
        EXPECT_EQ(gesture.state().raahausAlkuX, 0);
    }
    EXPECT_EQ(host.repaints, 0) << "a press requests no repaint";
}

const Qt::KeyboardModifiers kNone = Qt::NoModifier;
const Qt::KeyboardModifiers kShift = Qt::ShiftModifier;
const Qt::KeyboardModifiers kCommand = Qt::ControlModifier;

// Arming needs a left press on a selected page with no key held. Off the pages the selection is
// cleared and the text field left alone; a selected page pressed with Shift or Command logs
// nothing; the other presses that are taken hide the text field. With no cells at all there is no
// page under the pointer either, yet that press hides the field and clears nothing.
INSTANTIATE_TEST_SUITE_P(
    Presses, PressTable,
    ::testing::Values(
        PressCase{"RightButtonIsContextual", 10, {3}, kNone, at(3), Qt::RightButton, false, {}, false, {3}},
        PressCase{"RightButtonWithCommand", 10, {3}, kCommand, at(5), Qt::RightButton, false, {}, false, {3}},
        PressCase{
            "CtrlLeftIsNotContextual", 10, {3}, kCommand, at(5), Qt::LeftButton, true, {"hide"}, false, {3}},
        PressCase{"OffPagesClears", 10, {3, 4}, kNone, kOffPages, Qt::LeftButton, true, {"clear"}, false, {}},
        PressCase{"OffPagesClearsWithShift",
                  10,
                  {3},
                  kShift,
                  kOffPages,
                  Qt::LeftButton,
                  true,
                  {"clear"},
                  false,
                  {}},
        PressCase{"SelectedPageArms", 10, {3}, kNone, at(3), Qt::LeftButton, true, {"hide"}, true, {3}},
        PressCase{"SelectedPageWithShift", 10, {3}, kShift, at(3), Qt::LeftButton, true, {}, false, {3}},
        PressCase{"SelectedPageWithCommand", 10, {3}, kCommand, at(3), Qt::LeftButton, true, {}, false, {3}},
        PressCase{"UnselectedPage", 10, {3}, kNone, at(6), Qt::LeftButton, true, {"hide"}, false, {3}},
        PressCase{
            "UnselectedPageWithShift", 10, {3}, kShift, at(6), Qt::LeftButton, true, {"hide"}, false, {3}},
        PressCase{"NoCells", 0, {}, kNone, at(0), Qt::LeftButton, true, {"hide"}, false, {}}),
    [](const ::testing::TestParamInfo<PressCase> &info) { return std::string(info.param.name); });

// Modifiers at the press and at the release decide whether the release moves, bands or clicks.
struct ReleaseCase
{
    const char *name;
    QList<qint64> selection;
    int pressPage;
    Qt::KeyboardModifiers pressKeys;
    QList<QPoint> drags;
    // Held during the drags and still held at the release.
    Qt::KeyboardModifiers dragKeys;
    QStringList logAfterPress; // what the drags and the release add
    Qt::CursorShape cursorAfterDrags;
};

class ReleaseTable : public CanvasGestureTest, public ::testing::WithParamInterface<ReleaseCase>
{
};

TEST_P(ReleaseTable, DispatchesOnce)
{
    const ReleaseCase &c = GetParam();
    host.selection = c.selection;
    hold(c.pressKeys);
    ASSERT_TRUE(gesture.press(at(c.pressPage), Qt::LeftButton));
    // Drops what the press logged, so the expected list holds the drags and the release alone.
    host.log.clear();
    hold(c.dragKeys);
    for (const QPoint &p : c.drags)
        gesture.drag(p);
    EXPECT_EQ(host.cursor, c.cursorAfterDrags);
    // The release comes where the last drag ended, or at the press point if there was no drag.
    const QPoint end = c.drags.isEmpty() ? at(c.pressPage) : c.drags.last();
    gesture.release(end, Qt::LeftButton);
    EXPECT_EQ(host.log, c.logAfterPress);
    // Unchanged undo steps are pruned once per release, whether it moved, banded, clicked or did
    // nothing.
    EXPECT_EQ(host.prunes, 1);
    EXPECT_EQ(host.cursor, Qt::ArrowCursor);
    EXPECT_FALSE(gesture.state().siirtoMenossa);
    EXPECT_FALSE(gesture.state().raahausMenossa);
}

const QPoint kP6 = at(6);
const QPoint kP8 = at(8);

// In the band case the first drag keeps x = 660 and so starts nothing; the second logs one band
// from 660,100 to 160,220, and the release adds no click. With Shift held no band starts, so the
// release counts as a click where it ends, at 160,220. An armed move shows the closed hand even
// over no page, but not while Command is held.
INSTANTIATE_TEST_SUITE_P(
    Releases, ReleaseTable,
    ::testing::Values(
        ReleaseCase{"PlainClick",
                    {},
                    6,
                    kNone,
                    {},
                    kNone,
                    {QString("click %1,%2").arg(kP6.x()).arg(kP6.y())},
                    Qt::ArrowCursor},
        // A press on a selected page arms a move; without a drag its release moves nothing and
        // leaves the selection alone.
        ReleaseCase{"ClickOnSelectedPageNoDrag", {6}, 6, kNone, {}, kNone, {}, Qt::ArrowCursor},
        // Pressed with Command on a selected page: nothing armed, so the release is a click.
        ReleaseCase{"CommandPressOnSelected",
                    {6},
                    6,
                    kCommand,
                    {},
                    kNone,
                    {QString("click %1,%2").arg(kP6.x()).arg(kP6.y())},
                    Qt::ArrowCursor},
        ReleaseCase{"BandThenRelease",
                    {},
                    6,
                    kNone,
                    {kP6 + QPoint(0, 3), kP8},
                    kNone,
                    {QString("band %1,%2-%3,%4").arg(kP6.x()).arg(kP6.y()).arg(kP8.x()).arg(kP8.y())},
                    Qt::ArrowCursor},
        ReleaseCase{"DragWithShiftDoesNothing",
                    {},
                    6,
                    kNone,
                    {kP8},
                    kShift,
                    {QString("click %1,%2").arg(kP8.x()).arg(kP8.y())},
                    Qt::ArrowCursor},
        ReleaseCase{"ArmedDragWithCommandDoesNothing", {6}, 6, kNone, {kP8}, kCommand, {}, Qt::ArrowCursor},
        ReleaseCase{"ArmedDragOverNoPage", {6}, 6, kNone, {kOffPages}, kNone, {}, Qt::ClosedHandCursor}),
    [](const ::testing::TestParamInfo<ReleaseCase> &info) { return std::string(info.param.name); });

TEST_F(CanvasGestureTest, ArmedReleaseWithoutGapKeepsSelection)
{
    host.selection = {6};
    // If arming did not forget this value, the release below would move page 6 to place 2 although
    // nothing was dragged.
    gesture.state().pudotusSivunID = 2; // from an earlier gesture
    gesture.press(at(6), Qt::LeftButton);
    paint(); // a paint between press and release (the hidden text field) finds no gap either
    gesture.release(at(6), Qt::LeftButton);
    EXPECT_EQ(host.selection, (QList<qint64>{6}));
    EXPECT_EQ(gesture.state().pudotusSivunID, -1);
    EXPECT_EQ(gesture.lastMove().outcome, pagemove::Outcome::NothingMoved);
}

TEST_F(CanvasGestureTest, GapIsThePageUnderThePointerItself)
{
    host.selection = {6};
    gesture.press(at(6), Qt::LeftButton);
    // 95 units into the cell of page 2: the page 20 units further right is page 3.
    const QPoint nearRightEdge = host.corner(2).toPoint() + QPoint(95, 60);
    gesture.drag(nearRightEdge);
    EXPECT_EQ(gesture.state().pudotusSivunID, 2);
    EXPECT_EQ(host.cursor, Qt::ClosedHandCursor);
    host.log.clear();
    paint();
    EXPECT_EQ(host.log, (QStringList{"paint first", "mark 2"})) << "the mark and the gap come from one hit";
    EXPECT_EQ(gesture.state().pudotusSivunID, 2);

    // Leaving the pages must take the gap away again, or a release out here would move pages to
    // the last gap shown.
    gesture.drag(kOffPages);
    host.log.clear();
    paint();
    EXPECT_EQ(host.log, QStringList{"paint again"}) << "no mark over no page";
    EXPECT_EQ(gesture.state().pudotusSivunID, -1);
}

TEST_F(CanvasGestureTest, EachDragStartsItsOwnKeptPicture)
{
    host.selection = {6};
    // The second round shows that the picture kept for one drag is not reused in the next: its
    // first paint while dragging must again be "paint first".
    for (int round = 0; round < 2; ++round) {
        gesture.press(at(6), Qt::LeftButton);
        host.log.clear();
        // The move is armed but nothing has been dragged, so this is still an ordinary full paint.
        paint();
        gesture.drag(at(2));
        paint();
        gesture.drag(at(3));
        paint();
        gesture.state().pudotusSivunID = -1; // release without a gap: nothing moves
        gesture.release(at(6), Qt::LeftButton);
        paint();
        EXPECT_EQ(host.log,
                  (QStringList{"paint", "paint first", "mark 2", "paint again", "mark 3", "paint"}));
        // 0 is a valid gap, in front of the first page, so the next round's press has to forget
        // it.
        gesture.state().pudotusSivunID = 0;
    }
}

TEST_F(CanvasGestureTest, PaintWithoutArmedMoveKeepsGap)
{
    // A paint works out the gap again only while a move is armed; otherwise the value must come
    // through untouched.
    gesture.state().pudotusSivunID = 7;
    paint();
    EXPECT_EQ(host.log, QStringList{"paint"});
    EXPECT_EQ(gesture.state().pudotusSivunID, 7);
}

TEST_F(CanvasGestureTest, BandNeedsBothCoordinatesToDiffer)
{
    const QPoint start = at(1);
    gesture.press(start, Qt::LeftButton);
    gesture.drag(start + QPoint(30, 0));
    // Differs from the previous drag point in both coordinates but from the press in y alone, so
    // the comparison must be with the press.
    gesture.drag(start + QPoint(0, 30));
    EXPECT_FALSE(gesture.state().raahausMenossa);
    gesture.drag(start + QPoint(1, 1));
    EXPECT_TRUE(gesture.state().raahausMenossa);
    EXPECT_EQ(
        host.log.last(),
        QString("band %1,%2-%3,%4").arg(start.x()).arg(start.y()).arg(start.x() + 1).arg(start.y() + 1));
}

TEST_F(CanvasGestureTest, BandFromEmptySpaceStartsAtItsOwnPress)
{
    gesture.press(at(1), Qt::LeftButton);
    gesture.release(at(1), Qt::LeftButton);
    // Left of the grid and below its second row, which ends at y = 290, so this press is on no
    // page.
    const QPoint empty(5, 400);
    gesture.press(empty, Qt::LeftButton);
    gesture.drag(at(4));
    // The band begins at the second press, 5,400, and not at page 1, where the earlier click was.
    EXPECT_EQ(host.log.last(), QString("band 5,400-%1,%2").arg(at(4).x()).arg(at(4).y()));
}

TEST_F(CanvasGestureTest, DoubleClickSequenceOpensTextAndReleasesQuietly)
{
    // Qt delivers press, release, double-click, release.
    gesture.press(at(3), Qt::LeftButton);
    gesture.release(at(3), Qt::LeftButton);
    // The fake logs the click without selecting, and the double-click needs a selected page in
    // order to arm a move.
    host.selection = {3}; // what the click selection made of it
    host.log.clear();
    EXPECT_TRUE(gesture.doubleClick(at(3), Qt::LeftButton));
    EXPECT_TRUE(gesture.state().TuplaKlikattu);
    // The double-click arms a move just as a press does, so the mark it sets is what keeps the
    // next release from acting on it.
    EXPECT_TRUE(gesture.state().siirtoMenossa);
    EXPECT_EQ(host.log, (QStringList{"hide", QString("text %1,%2").arg(at(3).x()).arg(at(3).y())}));
    host.log.clear();
    gesture.release(at(3), Qt::LeftButton);
    EXPECT_TRUE(host.log.isEmpty()) << "the release after a double-click neither moves nor selects";
    EXPECT_FALSE(gesture.state().TuplaKlikattu);
    EXPECT_FALSE(gesture.state().siirtoMenossa);
    EXPECT_EQ(host.selection, (QList<qint64>{3}));
}

TEST_F(CanvasGestureTest, DoubleClickResetEvenAfterDragging)
{
    host.selection = {3};
    gesture.doubleClick(at(3), Qt::LeftButton);
    // Even a drag to another page in between must not turn the release after a double-click into a
    // move.
    gesture.drag(at(0));
    host.log.clear();
    gesture.release(at(0), Qt::LeftButton);
    EXPECT_TRUE(host.log.isEmpty());
    EXPECT_EQ(host.selection, (QList<qint64>{3}));
    // A double-click with the right button is refused.
    EXPECT_FALSE(gesture.doubleClick(at(3), Qt::RightButton));
}

TEST_F(CanvasGestureTest, PressAfterALostReleaseStartsAfresh)
{
    host.selection = {6};
    gesture.doubleClick(at(6), Qt::LeftButton); // armed and marked; its release never comes
    // Both flags left by the double-click must be reset here; a stale mark would silence the next
    // release and a stale move would carry page 6 along.
    gesture.press(at(2), Qt::LeftButton);       // an unselected page
    EXPECT_FALSE(gesture.state().siirtoMenossa);
    EXPECT_FALSE(gesture.state().TuplaKlikattu);
    gesture.drag(at(8));
    EXPECT_TRUE(gesture.state().raahausMenossa) << "the drag is a rubber band, not a page move";
    host.log.clear();
    gesture.release(at(8), Qt::LeftButton);
    // The band already made its selection while dragging, so the release neither clicks nor moves.
    EXPECT_TRUE(host.log.isEmpty());
    EXPECT_EQ(gesture.lastMove().outcome, pagemove::Outcome::NothingMoved);
}

// A right press whose event says the left button is up: the move's release was lost, and the
// menu comes as for any right press, with the move no longer armed.
TEST_F(CanvasGestureTest, RightPressAfterALostReleaseBringsTheMenu)
{
    host.selection = {6};
    gesture.press(at(6), Qt::LeftButton);
    gesture.drag(at(2));
    ASSERT_TRUE(gesture.state().siirtoMenossa);
    // The held buttons no longer include the left one, which tells the gesture that its release
    // was missed, so the armed move is given up before the right press arrives.
    gesture.noteHeldButtons(Qt::RightButton);
    EXPECT_FALSE(gesture.press(at(4), Qt::RightButton));
    EXPECT_FALSE(gesture.state().siirtoMenossa);
    host.log.clear();
    gesture.contextMenu(at(4));
    EXPECT_EQ(host.log, QStringList{"menu"});
}

TEST_F(CanvasGestureTest, ReleaseWithoutTakenPressDoesNothing)
{
    // A right press is not taken, so even the left release that follows has nothing to finish and
    // prunes nothing.
    gesture.press(at(3), Qt::RightButton);
    gesture.release(at(3), Qt::RightButton);
    gesture.release(at(3), Qt::LeftButton);
    EXPECT_TRUE(host.log.isEmpty());
    EXPECT_EQ(host.prunes, 0);
}

TEST_F(CanvasGestureTest, ReleaseOnEmptyGridOnlyRepaints)
{
    host.pages = 0;
    gesture.press(at(0), Qt::LeftButton);
    // Removes the "hide" that a press on an empty grid logs.
    host.log.clear();
    gesture.release(at(0), Qt::LeftButton);
    EXPECT_TRUE(host.log.isEmpty());
    // The one repaint comes from the release, as a press requests none.
    EXPECT_EQ(host.repaints, 1);
}

TEST_F(CanvasGestureTest, WheelScrollsAndIsNeverHandled)
{
    host.scroll = 100;
    // The delta is added to the scroll value, 100 + 40 = 140, and the answer is false even though
    // the canvas has scrolled.
    EXPECT_FALSE(gesture.wheel(40));
    EXPECT_EQ(host.scroll, 140);
    EXPECT_FALSE(gesture.wheel(0));
    EXPECT_EQ(host.scroll, 140);
    // The sign is turned round, and the second argument counts half: -120 gives 60. When the first
    // argument is set it wins and is not halved, so 15 gives -15, although 120 alone would have
    // given -60.
    EXPECT_EQ(CanvasGesture::wheelDeltaY(QPoint(), QPoint(0, -120)), 60);
    EXPECT_EQ(CanvasGesture::wheelDeltaY(QPoint(0, 15), QPoint(0, 120)), -15);
}

TEST_F(CanvasGestureTest, ContextMenuGoesToTheHost)
{
    // No press comes first here: the menu does not depend on one and must not arm a move.
    gesture.contextMenu(at(2));
    EXPECT_EQ(host.log, QStringList{"menu"});
    EXPECT_FALSE(gesture.state().siirtoMenossa);
}

// The whole gesture on a real document: press a selected page, drag to the gap, release.
TEST_F(CanvasGestureTest, DragMovesPagesOnTheDocumentWithOneUndoStep)
{
    testsupport::TempDir dir;
    host.path = dir.path("doc.pstrdb");
    ASSERT_TRUE(testsupport::createPlainDocument(host.path, 10));
    // Given the document's path, so it can save the old rows when the move records its step.
    FakeSivunumeroJournal journal(host.path);
    host.recorder = &journal;
    host.selection = {5, 6};

    gesture.press(at(5), Qt::LeftButton);
    // This passing position sets gap 4 for a moment; the last drag, to page 2, is the one that
    // counts.
    gesture.drag(at(4));
    gesture.drag(at(2));
    paint();
    gesture.release(at(2), Qt::LeftButton);

    EXPECT_EQ(gesture.lastMove().outcome, pagemove::Outcome::Moved);
    EXPECT_TRUE(host.selection.isEmpty());
    // The gesture keeps its own list of the pages it moved, which outlives the host's selection,
    // emptied by the move.
    EXPECT_EQ(gesture.state().valitutGridit, (QList<qint64>{5, 6}));
    const auto pages = readPages(host.path);
    const QList<qint64> expected{0, 1, 4, 5, 6, 2, 3, 7, 8, 9}; // by ID order: where each page went
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(pages.value(i + 1).sivunumero, expected.at(i)) << "page " << i;
    // Several drags and a paint still make a single undo step, recorded at the release.
    ASSERT_EQ(journal.steps.size(), 1);
    EXPECT_EQ(journal.steps.first().operation, "Move");
    // The rows of pages 2 .. 6, saved by their IDs.
    EXPECT_EQ(journal.steps.first().keyColumn, "ID");
    EXPECT_EQ(journal.steps.first().keys, (QList<qint64>{3, 4, 5, 6, 7}));
    QList<qint64> savedIndexes;
    for (const auto &[id, index] : journal.steps.first().saved)
        savedIndexes << index;
    // Old indexes, so the step was saved before the document changed and can put it back.
    EXPECT_EQ(savedIndexes, (QList<qint64>{2, 3, 4, 5, 6}));
}

TEST_F(CanvasGestureTest, MoveWithoutDocumentWritesNothingAndEmptiesSelection)
{
    // Neither the journal nor the host has a path, so the move gets as far as the check for a
    // document and no further.
    FakeSivunumeroJournal journal;
    host.recorder = &journal;
    host.selection = {5};
    gesture.press(at(5), Qt::LeftButton);
    gesture.drag(at(1));
    gesture.release(at(1), Qt::LeftButton);
    EXPECT_EQ(gesture.lastMove().outcome, pagemove::Outcome::NoDocument);
    EXPECT_TRUE(journal.steps.isEmpty());
    // A release over a gap empties the selection even if nothing could be written, unlike a
    // release that found no gap, which keeps it.
    EXPECT_TRUE(host.selection.isEmpty());
}

TEST_F(CanvasGestureTest, GapInsideSelectionMovesNothingButEmptiesSelection)
{
    FakeSivunumeroJournal journal;
    host.recorder = &journal;
    // A path is set so that the outcome cannot be NoDocument; what stops the move has to be the
    // gap itself.
    host.path = "unused.pstrdb";
    host.selection = {4, 6};
    gesture.press(at(4), Qt::LeftButton);
    // Page 5 is not selected but lies between the selected pages 4 and 6, so the gap falls inside
    // the selection's own span.
    gesture.drag(at(5));
    gesture.release(at(5), Qt::LeftButton);
    EXPECT_EQ(gesture.lastMove().outcome, pagemove::Outcome::NothingMoved);
    EXPECT_TRUE(journal.steps.isEmpty());
    EXPECT_TRUE(host.selection.isEmpty());
}

// Two windows: each gesture records in its own window's journal, whichever window is in front.
TEST(CanvasGestureWindows, MoveInBackgroundWindowRecordsInThatWindow)
{
    testsupport::resetPlatform();
    testsupport::TempDir dir;
    FakeGestureHost front, back;
    front.pages = back.pages = 10;
    front.path = dir.path("front.pstrdb");
    back.path = dir.path("back.pstrdb");
    ASSERT_TRUE(testsupport::createPlainDocument(front.path, 10));
    ASSERT_TRUE(testsupport::createPlainDocument(back.path, 10));
    FakeSivunumeroJournal frontJournal(front.path), backJournal(back.path);
    front.recorder = &frontJournal;
    back.recorder = &backJournal;
    // Each gesture is bound to one host for its whole life, so the journal follows from the host
    // and not from which window is in front.
    CanvasGesture frontGesture(front), backGesture(back);

    back.selection = {9};
    backGesture.press(FakeGestureHost::centre(9), Qt::LeftButton);
    // Moves the last page in front of the first: row ID 10 goes from running index 9 to 0 in the
    // back document and stays at 9 in the front one.
    backGesture.drag(FakeGestureHost::centre(0));
    backGesture.release(FakeGestureHost::centre(0), Qt::LeftButton);

    EXPECT_TRUE(frontJournal.steps.isEmpty());
    ASSERT_EQ(backJournal.steps.size(), 1);
    EXPECT_EQ(readPages(back.path).value(10).sivunumero, 0);
    EXPECT_EQ(readPages(front.path).value(10).sivunumero, 9);
}

} // namespace
