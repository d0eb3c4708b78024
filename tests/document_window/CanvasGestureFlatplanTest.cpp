// The gestures on the real flatplan canvas: its grid, click selection, picture store and journal.
#include "document_window/CanvasGestureFlatplan.h"

#include "CanvasGestureFakes.h"
#include "canvas/CanvasHost.h"
#include "canvas/FPkangas.h"
#include "document_window/CanvasGesture.h"
#include "support/DocumentFixture.h"
#include "support/FakePlatform.h"
#include "support/TempDir.h"

#include <QCoreApplication>
#include <QDropEvent>
#include <QFile>
#include <QImage>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QUrl>

#include <gtest/gtest.h>

using gesturetest::readPages;
using gesturetest::FakeSivunumeroJournal;

namespace {

// One document window as far as the gestures see it: a canvas, its journal, the window half.
class TestWindow : public CanvasHost, public FlatplanGestureHost
{
public:
    // Base classes are built before members, so FlatplanGestureHost receives canvasWidget before
    // that widget's constructor has run. The base must not use it until this constructor's body is
    // reached.
    explicit TestWindow(const QString &path) : FlatplanGestureHost(canvasWidget), journal(path)
    {
        // Links the canvas back to this window, whose CanvasHost half supplies the journal and the
        // document path.
        canvasWidget.Isantaikkuna = this;
        canvasWidget.tietokantatiedosto = path;
        canvasWidget.resize(714, 1200);
        documentPath = path;
    }

    // CanvasHost
    UndoRecorder *canvasUndoRecorder() override { return &journal; }
    QString canvasDocumentPath() const override { return documentPath; }

    // the window half
    void pruneUnchangedUndoSteps() override { ++prunes; }
    void hideTextField() override { ++textFieldHides; }
    void beginTextEntry(const QPoint &) override { ++textEntries; }
    void showContextMenu(const QPoint &) override { ++menus; }
    int scrollValue() const override { return scroll; }
    void setScrollValue(int value) override { scroll = value; }

    // The size check lets the tests use a running index directly as a position in SivuGridiJoukko.
    // A failed ASSERT here leaves this helper but not the calling test.
    void layOut(qint64 pages)
    {
        canvasWidget.Sivumaara = pages;
        canvasWidget.Arkkimaara = 1;
        canvasWidget.paivitaAsettelu();
        ASSERT_EQ(canvasWidget.SivuGridiJoukko.size(), pages);
    }
    QPoint centre(int page) const
    {
        // The drawing is 80 wide and sits at the left of an even page's cell but 20 further right
        // in an odd page's cell. Its middle is therefore at 40 on page 2 and at 60 on page 3.
        const SivuGridiLuokka &cell = canvasWidget.SivuGridiJoukko.at(page);
        return QPoint(int(cell.Xkohta) + 40 + (page % 2 ? 20 : 0), int(cell.Ykohta) + 50);
    }
    QList<qint64> selection() const { return selectedRunningIndexes(); }

    FPkangas canvasWidget;
    FakeSivunumeroJournal journal;
    QString documentPath;
    // These count calls to the window half; the calls have no other effect, apart from scroll,
    // which keeps the value it is given.
    int prunes = 0, textFieldHides = 0, textEntries = 0, menus = 0, scroll = 0;
};

class CanvasGestureFlatplanTest : public ::testing::Test
{
protected:
    // The document must exist before the window is laid out, and the grid must be there before the
    // gesture gets its first press.
    void SetUp() override
    {
        testsupport::resetPlatform();
        path = dir.path("doc.pstrdb");
        ASSERT_TRUE(testsupport::createPlainDocument(path, 10));
        window = std::make_unique<TestWindow>(path);
        window->layOut(10);
        gesture = std::make_unique<CanvasGesture>(*window);
    }
    // The gesture takes no modifiers as arguments, so the keys are set on the fake keyboard for
    // the press and the release and let go afterwards. Both events use the same point, so no drag
    // begins.
    void click(int page, Qt::KeyboardModifiers keys = Qt::NoModifier)
    {
        testsupport::keyboard().held = keys;
        gesture->press(window->centre(page), Qt::LeftButton);
        gesture->release(window->centre(page), Qt::LeftButton);
        testsupport::keyboard().held = Qt::NoModifier;
    }

    // Members are destroyed in reverse order: the gesture goes before the window it refers to, and
    // the window before the directory that holds its document.
    testsupport::TempDir dir;
    QString path;
    std::unique_ptr<TestWindow> window;
    std::unique_ptr<CanvasGesture> gesture;
};

struct ClickStep
{
    int page;
    Qt::KeyboardModifiers keys;
    QList<qint64> selection; // afterwards, in selection order
};

struct ClickCase
{
    // Becomes part of the test's name, so it must be unique in the table and hold no spaces or
    // punctuation.
    const char *name;
    QList<ClickStep> steps;
};

class ClickTable : public CanvasGestureFlatplanTest, public ::testing::WithParamInterface<ClickCase>
{
};

TEST_P(ClickTable, SelectsByTheLiveKeys)
{
    // The steps of one case build on each other: each click starts from the selection and the
    // range anchor left by the click before. A new case gets a new fixture.
    for (const ClickStep &step : GetParam().steps) {
        click(step.page, step.keys);
        EXPECT_EQ(window->selection(), step.selection) << "after the click on page " << step.page;
    }
    EXPECT_TRUE(window->journal.steps.isEmpty()) << "selecting records no undo step";
}

const auto kNone = Qt::KeyboardModifiers(Qt::NoModifier);
const auto kShift = Qt::KeyboardModifiers(Qt::ShiftModifier);
const auto kCommand = Qt::KeyboardModifiers(Qt::ControlModifier);
const auto kBoth = Qt::KeyboardModifiers(Qt::ShiftModifier | Qt::ControlModifier);

// The lists check order as well as content. A Shift range puts the clicked page right after the
// anchor and then the pages between, walking away from the anchor: 2 then 6 gives 2, 6, 3, 4, 5,
// and 6 then 2 gives 6, 2, 5, 4, 3. In the last case page 4 has been toggled off but still bounds
// the range, so Shift on 6 adds 5 and leaves 4 out.
INSTANTIATE_TEST_SUITE_P(
    Clicks, ClickTable,
    ::testing::Values(
        ClickCase{"PlainClickSelectsOne", {{3, kNone, {3}}, {7, kNone, {7}}}},
        // The press on the selected page arms a move; released without a drag it keeps the selection.
        ClickCase{"PlainClickOnSelectedKeeps", {{3, kNone, {3}}, {3, kNone, {3}}}},
        ClickCase{"ShiftRangeUp", {{2, kNone, {2}}, {6, kShift, {2, 6, 3, 4, 5}}}},
        ClickCase{"ShiftRangeDown", {{6, kNone, {6}}, {2, kShift, {6, 2, 5, 4, 3}}}},
        ClickCase{"ShiftWithoutAnchor", {{7, kShift, {7}}}},
        ClickCase{"ShiftAndCommandIsShift", {{2, kNone, {2}}, {4, kBoth, {2, 4, 3}}}},
        ClickCase{"CommandToggles",
                  {{2, kNone, {2}}, {8, kCommand, {2, 8}}, {5, kCommand, {2, 8, 5}}, {8, kCommand, {2, 5}}}},
        ClickCase{"CommandOnOnlySelectedEmpties",
                  {{4, kCommand, {4}}, {4, kCommand, {}}, {6, kShift, {6, 5}}}}),
    [](const ::testing::TestParamInfo<ClickCase> &info) { return std::string(info.param.name); });

TEST_F(CanvasGestureFlatplanTest, PressOffThePagesEmptiesTheSelection)
{
    click(3);
    // The point lies outside the grid, so the press itself empties the selection; the release must
    // not bring anything back.
    gesture->press(QPoint(2, 2), Qt::LeftButton);
    EXPECT_TRUE(window->selection().isEmpty());
    gesture->release(QPoint(2, 2), Qt::LeftButton);
    EXPECT_TRUE(window->selection().isEmpty());
}

TEST_F(CanvasGestureFlatplanTest, RubberBandSelectsFromThePressedPage)
{
    // Nothing is selected yet, so this press arms no move and the drag becomes a band. The band
    // selects while dragging, and the release leaves its result as it is.
    gesture->press(window->centre(1), Qt::LeftButton);
    gesture->drag(window->centre(4) + QPoint(0, 10)); // both coordinates must differ from the press
    gesture->release(window->centre(4), Qt::LeftButton);
    EXPECT_EQ(window->selection(), (QList<qint64>{1, 2, 3, 4}));
}

TEST_F(CanvasGestureFlatplanTest, DragMovesSelectedPagesAndPaintShowsTheGap)
{
    click(5);
    click(6, kCommand);
    ASSERT_EQ(window->selection(), (QList<qint64>{5, 6}));

    // Page 5 is selected and no key is held, so this press arms a move of both selected pages
    // instead of starting a band.
    gesture->press(window->centre(5), Qt::LeftButton);
    gesture->drag(window->centre(2));
    QImage image(714, 1200, QImage::Format_ARGB32);
    // A white ground makes the black dot checked below stand out.
    image.fill(Qt::white);
    {
        // The inner block ends the painter before the image's pixels are read.
        QPainter painter(&image);
        gesture->paint(painter);
    }
    EXPECT_EQ(gesture->state().pudotusSivunID, 2);
    // The upper dot of the mark stands above the left edge of page 2 (even: no spread shift).
    const SivuGridiLuokka &cell = window->canvasWidget.SivuGridiJoukko.at(2);
    const QPoint corner = dropGapMarkCorner(DropGapHit{2, QPointF(cell.Xkohta, cell.Ykohta)});
    EXPECT_EQ(corner, QPoint(int(cell.Xkohta) + 24, int(cell.Ykohta)));
    // The corner is 24 right of the cell's edge, so this pixel is 2 units right of that edge and 6
    // above the top of the cell.
    EXPECT_EQ(image.pixelColor(corner.x() - 22, corner.y() - 6), QColor(Qt::black));

    gesture->release(window->centre(2), Qt::LeftButton);
    EXPECT_TRUE(window->selection().isEmpty());
    const auto pages = readPages(path);
    // Position in the list is the old running index, the value is the new one. Pages 5 and 6 take
    // places 2 and 3, pages 2, 3 and 4 move back by two to 4, 5 and 6, and the rest stay.
    const QList<qint64> expected{0, 1, 4, 5, 6, 2, 3, 7, 8, 9};
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(pages.value(i + 1).sivunumero, expected.at(i)) << "page " << i;
    ASSERT_EQ(window->journal.steps.size(), 1);
    // The rows of pages 2 .. 6, saved by their IDs.
    EXPECT_EQ(window->journal.steps.first().keyColumn, "ID");
    EXPECT_EQ(window->journal.steps.first().keys, (QList<qint64>{3, 4, 5, 6, 7}));
    QList<qint64> savedIndexes;
    for (const auto &[id, index] : window->journal.steps.first().saved)
        savedIndexes << index;
    // These are the indexes from before the move, which shows that the step was recorded before
    // the rows were rewritten.
    EXPECT_EQ(savedIndexes, (QList<qint64>{2, 3, 4, 5, 6}));
    EXPECT_EQ(window->canvasWidget.cursor().shape(), Qt::ArrowCursor);
}

TEST_F(CanvasGestureFlatplanTest, LaterPaintsOfADragLookLikeFullPaints)
{
    click(5);
    gesture->press(window->centre(5), Qt::LeftButton);
    // Every call starts from a new image, so nothing in the result can be left over from the
    // pixels of an earlier paint.
    auto paintInto = [&](auto &&draw) {
        QImage image(714, 600, QImage::Format_ARGB32_Premultiplied);
        // what the widget's own background fill leaves before its paint
        image.fill(window->canvasWidget.palette().color(window->canvasWidget.backgroundRole()));
        QPainter painter(&image);
        painter.setClipRect(QRect(0, 0, 714, 600));
        draw(painter);
        return image;
    };
    gesture->drag(window->centre(2));
    // The picture is thrown away, but the call is needed: it is the first paint of the drag, and
    // the next one can then build on the sheets kept from it.
    paintInto([&](QPainter &p) { gesture->paint(p); });
    gesture->drag(window->centre(3));
    const QImage again = paintInto([&](QPainter &p) { gesture->paint(p); });
    // The reference bypasses the gesture and draws everything anew, with the mark for the same
    // pointer position as the last drag.
    const QImage full = paintInto([&](QPainter &p) {
        window->paintFlatplan(p, FlatplanPaint::Full);
        window->paintDropGapMark(p, window->dropGapAt(window->centre(3)));
    });
    EXPECT_EQ(gesture->state().pudotusSivunID, 3);
    int differing = 0;
    // Counting the differing pixels, rather than comparing whole images, lets a failure tell how
    // far apart the two are.
    for (int y = 0; y < full.height(); ++y)
        for (int x = 0; x < full.width(); ++x)
            differing += again.pixel(x, y) != full.pixel(x, y);
    if (differing) {
        again.save("/tmp/mouse-again.png");
        full.save("/tmp/mouse-full.png");
    }
    EXPECT_EQ(differing, 0) << "the kept sheets with the frames and the mark on top match a full paint";
    gesture->release(window->centre(3), Qt::LeftButton);
}

TEST_F(CanvasGestureFlatplanTest, QtEventsReachTheGesture)
{
    const QPointF p = window->centre(3);
    // The fifth argument is the button that changed and the next one the buttons held after the
    // event: left for the press, none for the release.
    QMouseEvent press(QEvent::MouseButtonPress, p, p, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, p, p, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    EXPECT_TRUE(dispatchCanvasGestureEvent(*gesture, &press));
    EXPECT_TRUE(dispatchCanvasGestureEvent(*gesture, &release));
    EXPECT_EQ(window->selection(), (QList<qint64>{3}));

    // The gesture itself refuses a right press, yet the dispatcher must still report the event as
    // taken, and page 3 must stay selected.
    QMouseEvent right(QEvent::MouseButtonPress, p, p, Qt::RightButton, Qt::RightButton, Qt::NoModifier);
    EXPECT_TRUE(dispatchCanvasGestureEvent(*gesture, &right)) << "taken, so it never reaches the background";
    EXPECT_EQ(window->selection(), (QList<qint64>{3}));
}

// Returns the path it was given, so that the call can stand inside the URL list of a drop. A
// failed save is reported here.
QString writePng(const QString &path)
{
    QImage image(64, 48, QImage::Format_ARGB32);
    image.fill(Qt::red);
    EXPECT_TRUE(image.save(path, "PNG"));
    return path;
}

// Two windows: a picture dropped on the window behind goes to that window's page and journal.
TEST(CanvasGestureFlatplanWindows, DropOnBackgroundWindowLandsInThatWindow)
{
    testsupport::resetPlatform();
    testsupport::TempDir dir;
    const QString frontPath = dir.path("front.pstrdb"), backPath = dir.path("back.pstrdb");
    ASSERT_TRUE(testsupport::createPlainDocument(frontPath, 10));
    ASSERT_TRUE(testsupport::createPlainDocument(backPath, 10));
    TestWindow front(frontPath), back(backPath);
    front.layOut(10);
    back.layOut(10);
    // Only the front window is shown. The drop below goes through the back window's gesture, so a
    // lookup of the active window would send the picture to the wrong document.
    front.canvasWidget.show(); // the front window is the active one
    CanvasGesture backGesture(back);

    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(writePng(dir.path("red.png")))});
    backGesture.dragOver(back.centre(4));
    backGesture.drop(back.centre(4), &data);
    // The picture is read once the drop event has returned.
    EXPECT_TRUE(back.journal.steps.isEmpty());
    // Delivers the queued work directly, as no event loop runs in the test. Before this line the
    // journal must still be empty.
    QCoreApplication::sendPostedEvents();

    EXPECT_TRUE(front.journal.steps.isEmpty());
    ASSERT_EQ(back.journal.steps.size(), 1);
    EXPECT_EQ(back.journal.steps.first().operation, "Add picture");
    // The picture step is keyed by running index, so page 4 appears as 4 and not as its row ID 5.
    EXPECT_EQ(back.journal.steps.first().keys, (QList<qint64>{4}));
    sqlite::Connection db = sqlite::Connection::open(backPath);
    const auto rows = db.query("select sivunumero from sivut where sivun_kuva <> ''");
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows.first().integer("sivunumero"), 4);
    sqlite::Connection frontDb = sqlite::Connection::open(frontPath);
    EXPECT_TRUE(frontDb.query("select ID from sivut where sivun_kuva <> ''").isEmpty());
    // A readable picture must be stored without any message to the user.
    EXPECT_EQ(testsupport::dialogs().total(), 0);
}

TEST_F(CanvasGestureFlatplanTest, DropBesideThePagesGoesToTheSelectedPages)
{
    click(4);
    // Toggling page 2 in after page 4 leaves the selection out of page order, which makes the
    // order of the keys below worth checking.
    click(2, Qt::ControlModifier);
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(writePng(dir.path("red.png")))});
    gesture->drop(QPoint(2, 2), &data);
    QCoreApplication::sendPostedEvents();
    ASSERT_EQ(window->journal.steps.size(), 1);
    // The step keeps selection order, 4 before 2, while the query below sorts by running index and
    // so gives 2 before 4.
    EXPECT_EQ(window->journal.steps.first().keys, (QList<qint64>{4, 2}));
    sqlite::Connection db = sqlite::Connection::open(path);
    const auto rows = db.query("select sivunumero from sivut where sivun_kuva <> '' order by sivunumero");
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows.at(0).integer("sivunumero"), 2);
    EXPECT_EQ(rows.at(1).integer("sivunumero"), 4);
}

TEST_F(CanvasGestureFlatplanTest, DropBesideThePagesWithNothingSelectedStoresNothing)
{
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(writePng(dir.path("red.png")))});
    // With neither a page under the pointer nor a selection the drop has no target, so no step, no
    // picture and no message may follow.
    gesture->drop(QPoint(2, 2), &data);
    QCoreApplication::sendPostedEvents();
    EXPECT_TRUE(window->journal.steps.isEmpty());
    sqlite::Connection db = sqlite::Connection::open(path);
    EXPECT_TRUE(db.query("select ID from sivut where sivun_kuva <> ''").isEmpty());
    EXPECT_EQ(testsupport::dialogs().total(), 0);
}

TEST_F(CanvasGestureFlatplanTest, AnUnreadableDropIsToldAfterTheDropEventReturned)
{
    click(4);
    const QString file = dir.path("broken.png");
    {
        // The inner block closes the file, so its bytes are written out before the drop reads it.
        // It begins like a PNG but no image follows, so reading it must fail.
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("\x89PNG\r\n\x1a\n broken");
    }
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(file)});
    QDropEvent drop(QPointF(window->centre(4)), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    EXPECT_TRUE(dispatchCanvasGestureEvent(*gesture, &drop));
    EXPECT_EQ(testsupport::dialogs().total(), 0) << "no message box inside the drop event";
    QCoreApplication::sendPostedEvents();
    // The failure is told once, from the posted work, and a picture that could not be read leaves
    // no undo step.
    EXPECT_EQ(testsupport::dialogs().total(), 1);
    EXPECT_TRUE(window->journal.steps.isEmpty());
}

// Window x = canvas x + 20: the gap is found 20 units right of the pointer on the canvas.
TEST_F(CanvasGestureFlatplanTest, TheDropGapIsTestedAtTheWindowsX)
{
    const auto &cells = window->canvasWidget.SivuGridiJoukko;
    // An even page and the odd page after it in the same row: the 40-unit gutter between two
    // spreads runs from the even drawing's right edge (cell + 80) to the odd drawing's left (+ 120).
    const SivuGridiLuokka &even = cells.at(2);
    const SivuGridiLuokka &odd = cells.at(3);
    // The offsets in the table hold for two cells in one row that are 100 apart, so the test stops
    // here if the layout differs.
    ASSERT_EQ(even.Ykohta, odd.Ykohta);
    ASSERT_EQ(odd.Xkohta, even.Xkohta + 100);
    const int x0 = int(even.Xkohta);
    const int y = int(even.Ykohta) + 50;
    struct Case
    {
        int x;      // on the canvas
        qint64 gap; // running index
    };
    // Adding 20 to each x gives the cell that is found: 79 + 20 = 99 is still in the even cell, 81
    // + 20 = 101 is in the odd one, 179 + 20 = 199 is still there, and 181 + 20 = 201 is in the
    // cell after it.
    const Case cases[] = {
        {x0 + 60, 2},  //
        {x0 + 79, 2},  // still on the even page's drawing
        {x0 + 81, 3},  // in the gutter, right of its left border: in front of the next page
        {x0 + 115, 3}, //
        {x0 + 179, 3}, // on the odd page's drawing
        {x0 + 181, 4}, //
    };
    for (const Case &c : cases)
        EXPECT_EQ(window->dropGapAt(QPoint(c.x, y)).runningIndex, c.gap) << c.x - x0;
    // In the last cell's right-hand strip the gap and its mark still agree on the last page.
    const SivuGridiLuokka &last = cells.last();
    // 60 + 20 = 80 stays within the last cell, so the hit names the last page and not a place
    // after it.
    const DropGapHit hit = window->dropGapAt(QPoint(int(last.Xkohta) + 60, int(last.Ykohta) + 50));
    EXPECT_EQ(hit.runningIndex, last.Sivunumero);
    // The hit carries the cell's own corner, without the 20-unit shift that was used to find it.
    EXPECT_EQ(hit.cellCorner, QPointF(last.Xkohta, last.Ykohta));
}

} // namespace
