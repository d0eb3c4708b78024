#include "CanvasTestSupport.h"

#include "support/FakePlatform.h"

#include <gtest/gtest.h>

using canvas::FlatplanModel;
using canvastest::cell;
using canvastest::numbers;

namespace {

// Sixteen pages of one section on a 714-wide canvas: 0-4 in the first row, 5-10, 11-15.
class Selection : public ::testing::Test
{
protected:
    void SetUp() override
    {
        testsupport::resetPlatform();
        canvastest::layOutPlainGrid(m, 16);
    }
    void TearDown() override { testsupport::resetPlatform(); }

    QPoint centre(qint64 page) const
    {
        const SivuGridiLuokka &c = m.SivuGridiJoukko.at(page);
        return QPoint(int(c.Xkohta) + 50, int(c.Ykohta) + 60);
    }
    void click(qint64 page, Qt::KeyboardModifiers keys = Qt::NoModifier)
    {
        testsupport::keyboard().held = keys;
        const QPoint p = centre(page);
        m.togleValitseSivu(p.x(), p.y());
        testsupport::keyboard().held = Qt::NoModifier;
    }
    void select(const QList<qint64> &pages, qint64 anchor)
    {
        m.ValitutSivut.clear();
        for (qint64 p : pages)
            m.ValitutSivut.append(m.SivuGridiJoukko.at(p).kopio());
        m.EdellinenValinta = m.SivuGridiJoukko.at(anchor).kopio();
    }
    qint64 anchor() const { return m.EdellinenValinta ? m.EdellinenValinta->Sivunumero : -1; }
    QList<qint64> selected() const { return numbers(m.ValitutSivut); }

    FlatplanModel m;
};

TEST_F(Selection, SelectOnlyAndClearSelectionSetTheAnchorAsAClickWould)
{
    select({2, 3}, 2);
    const int repaints = m.invalidateCount();
    m.selectOnly(m.SivuGridiJoukko.at(9));
    EXPECT_EQ(selected(), QList<qint64>{9});
    EXPECT_EQ(anchor(), 9);
    // A Shift click then runs from the new anchor.
    click(11, Qt::ShiftModifier);
    EXPECT_EQ(selected(), (QList<qint64>{9, 11, 10}));

    m.clearSelection(FlatplanModel::Anchor::Keep);
    EXPECT_TRUE(selected().isEmpty());
    EXPECT_EQ(anchor(), 9);
    m.clearSelection();
    EXPECT_EQ(anchor(), -1);
    EXPECT_EQ(m.invalidateCount(), repaints + 4); // each change repaints: the Shift click too
}

TEST_F(Selection, ShiftRangesRunFromTheAnchorTowardsTheClickedPage)
{
    struct Case
    {
        QList<qint64> before;
        qint64 anchor;
        qint64 clicked;
        QList<qint64> after;
    };
    const Case cases[] = {
        {{3}, 3, 7, {3, 7, 4, 5, 6}},
        {{7}, 7, 3, {7, 3, 6, 5, 4}},
        {{3, 7, 4, 5, 6}, 3, 9, {3, 7, 4, 5, 6, 9, 4, 5, 6, 7, 8}}, // duplicates are kept
        {{3}, 3, 3, {3, 3}},                                        // the anchor's own page once more
    };
    for (const Case &k : cases) {
        select(k.before, k.anchor);
        click(k.clicked, Qt::ShiftModifier);
        EXPECT_EQ(selected(), k.after) << "clicked " << k.clicked;
        EXPECT_EQ(anchor(), k.anchor);
    }

    // Shift with Command: still a range.
    select({3}, 3);
    click(5, Qt::ShiftModifier | Qt::ControlModifier);
    EXPECT_EQ(selected(), (QList<qint64>{3, 5, 4}));

    // No anchor: only the clicked page.
    m.ValitutSivut.clear();
    m.EdellinenValinta.reset();
    click(6, Qt::ShiftModifier);
    EXPECT_EQ(selected(), (QList<qint64>{6}));
    EXPECT_EQ(anchor(), -1);
}

TEST_F(Selection, CommandTogglesOnlyTheFirstEntryOfThePage)
{
    select({2, 8}, 2);
    click(5, Qt::ControlModifier);
    EXPECT_EQ(selected(), (QList<qint64>{2, 8, 5}));
    EXPECT_EQ(anchor(), 5);
    click(8, Qt::ControlModifier);
    EXPECT_EQ(selected(), (QList<qint64>{2, 5}));
    EXPECT_EQ(anchor(), 5);

    select({3, 7, 4, 7}, 3);
    click(7, Qt::ControlModifier);
    EXPECT_EQ(selected(), (QList<qint64>{3, 4, 7}));

    // Removing the anchor's page keeps the anchor: the next range starts there without selecting it.
    select({4}, 4);
    click(4, Qt::ControlModifier);
    EXPECT_TRUE(selected().isEmpty());
    EXPECT_EQ(anchor(), 4);
    click(6, Qt::ShiftModifier);
    EXPECT_EQ(selected(), (QList<qint64>{6, 5}));
}

TEST_F(Selection, PlainClickSelectsOnlyThePageOrEmptiesASelectionHoldingIt)
{
    select({2, 8, 5}, 2);
    click(6);
    EXPECT_EQ(selected(), (QList<qint64>{6}));
    EXPECT_EQ(anchor(), 6);

    select({2, 8, 5}, 2);
    click(8);
    EXPECT_TRUE(selected().isEmpty());
    EXPECT_FALSE(m.EdellinenValinta.has_value());

    click(9);
    click(9);
    EXPECT_TRUE(selected().isEmpty());
}

TEST_F(Selection, ClicksOffThePagesChangeNothing)
{
    select({2, 8}, 2);
    const int before = m.invalidateCount();
    m.togleValitseSivu(5, 5);
    m.togleValitseSivu(700, 163);
    EXPECT_EQ(selected(), (QList<qint64>{2, 8}));
    EXPECT_EQ(anchor(), 2);
    EXPECT_EQ(m.invalidateCount(), before);

    FlatplanModel empty;
    empty.togleValitseSivu(0, 0);
    EXPECT_EQ(empty.invalidateCount(), 0);

    click(3);
    EXPECT_EQ(m.invalidateCount(), before + 1);
}

TEST_F(Selection, SharedEdgeClickTakesTheEarlierCell)
{
    const SivuGridiLuokka &first = m.SivuGridiJoukko.at(1);
    m.togleValitseSivu(int(first.Xkohta) + 100, int(first.Ykohta) + 10);
    EXPECT_EQ(selected(), (QList<qint64>{1}));
}

TEST_F(Selection, EntriesKeepTheirPositionsAfterANewLayout)
{
    click(7);
    canvastest::layOutPlainGrid(m, 16, 1014); // a wider canvas moves every page
    ASSERT_NE(m.SivuGridiJoukko.at(7).Xkohta, m.ValitutSivut.first().Xkohta);
    click(7); // the old entry is not found: the page becomes the only selection
    EXPECT_EQ(selected(), (QList<qint64>{7}));
    click(7, Qt::ControlModifier);
    EXPECT_TRUE(selected().isEmpty());
}

TEST_F(Selection, SelectionTestUsesTheWholeCellOfEveryEntry)
{
    EXPECT_FALSE(m.onkoGridiRuutuValittu(150, 200));
    click(0);                                       // cell at (140, 163), drawing 140-220
    EXPECT_TRUE(m.onkoGridiRuutuValittu(230, 200)); // gap right of the drawing, inside the cell
    EXPECT_TRUE(m.onkoGridiRuutuValittu(240, 283)); // right and bottom edge
    EXPECT_FALSE(m.onkoGridiRuutuValittu(241, 200));
}

TEST_F(Selection, RubberBandRangesFollowTheGridOrder)
{
    struct Case
    {
        qint64 from, to;
        QList<qint64> expected;
    };
    const Case cases[] = {{9, 5, {9, 8, 7, 6, 5}}, {5, 9, {5, 6, 7, 8, 9}}, {4, 4, {4}}};
    for (const Case &k : cases) {
        const QPoint a = centre(k.from) - QPoint(20, 20);
        const QPoint b = centre(k.to) - QPoint(20, 20);
        m.valitseSivut(a.x(), a.y(), b.x(), b.y());
        EXPECT_EQ(selected(), k.expected);
    }

    // The end point in the gap right of an even page's drawing: nothing until it reaches a page again.
    const SivuGridiLuokka &even = m.SivuGridiJoukko.at(6);
    const QPoint start = centre(4) - QPoint(20, 20);
    m.valitseSivut(start.x(), start.y(), int(even.Xkohta) + 90, int(even.Ykohta) + 50);
    EXPECT_TRUE(selected().isEmpty());
    m.valitseSivut(start.x(), start.y(), int(even.Xkohta) + 80, int(even.Ykohta) + 100);
    EXPECT_EQ(selected(), (QList<qint64>{4, 5, 6}));

    // An odd page's band box is its unshifted 80 units: X + 10 is that page, X + 90 is none.
    const SivuGridiLuokka &odd = m.SivuGridiJoukko.at(7);
    m.valitseSivut(int(odd.Xkohta) + 10, int(odd.Ykohta) + 10, int(odd.Xkohta) + 10, int(odd.Ykohta) + 10);
    EXPECT_EQ(selected(), (QList<qint64>{7}));
    m.valitseSivut(int(odd.Xkohta) + 90, int(odd.Ykohta) + 10, int(odd.Xkohta) + 90, int(odd.Ykohta) + 10);
    EXPECT_TRUE(selected().isEmpty());

    // With Shift held the earlier entries stay in front; the anchor never moves.
    select({12}, 12);
    testsupport::keyboard().held = Qt::ShiftModifier;
    m.valitseSivut(start.x(), start.y(), start.x(), start.y());
    testsupport::keyboard().held = Qt::NoModifier;
    EXPECT_EQ(selected(), (QList<qint64>{12, 4}));
    EXPECT_EQ(anchor(), 12);

    FlatplanModel empty;
    empty.valitseSivut(0, 0, 10, 10);
    EXPECT_EQ(empty.invalidateCount(), 1);
}

// An anchor stored before a new layout: the position tests against its stored corner leave out the
// pages between that no longer lie after it (towards higher numbers) or before it (towards lower).
TEST(StaleAnchor, ShiftRangeKeepsOnlyThePagesOnTheRightSideOfTheStoredCorner)
{
    testsupport::resetPlatform();
    FlatplanModel m;
    for (int i = 0; i < 10; ++i)
        m.SivuGridiJoukko << cell(i * 100, 0, i);
    struct Case
    {
        qint64 anchor;
        double storedX; // where the anchor's page was drawn when it was stored
        qint64 clicked;
        QList<qint64> added; // after the clicked page itself
    };
    const Case cases[] = {
        {2, 200, 7, {3, 4, 5, 6}}, // stored where it is now: every page between
        {2, 500, 7, {6}},          // stored further right, in the same row: only the pages right of it
        {7, 700, 2, {6, 5, 4, 3}}, {7, 300, 2, {}}, // stored further left: no page between lies before it
        {7, 450, 2, {4, 3}},
    };
    for (const Case &c : cases) {
        SivuGridiLuokka anchor = m.SivuGridiJoukko.at(c.anchor).kopio();
        anchor.LisaaTiedot_paikka(c.storedX, 0);
        m.ValitutSivut = {anchor};
        m.EdellinenValinta = anchor;
        testsupport::keyboard().held = Qt::ShiftModifier;
        m.togleValitseSivu(int(c.clicked) * 100 + 50, 60);
        testsupport::keyboard().held = Qt::NoModifier;
        EXPECT_EQ(numbers(m.ValitutSivut), (QList<qint64>{c.anchor, c.clicked} + c.added))
            << c.anchor << " stored at " << c.storedX << " to " << c.clicked;
        EXPECT_EQ(m.EdellinenValinta->Xkohta, c.storedX);
    }
}

// Where two band boxes hold an end point, the cell later in the grid is the band's end or start.
TEST(RubberBand, TheLastCellHoldingAnEndPointIsTaken)
{
    testsupport::resetPlatform();
    FlatplanModel m;
    // Pages 1 and 2 share a recorded position (a grid drawn before a page was inserted).
    m.SivuGridiJoukko = {cell(0, 0, 0), cell(100, 0, 1), cell(100, 0, 2), cell(200, 0, 3)};
    struct Case
    {
        QPoint from, to;
        QList<qint64> selected;
    };
    const Case cases[] = {
        {{10, 10}, {150, 50}, {0, 1, 2}},
        {{150, 50}, {250, 50}, {2, 3}},
        {{150, 50}, {10, 10}, {2, 1, 0}},
        {{150, 50}, {150, 50}, {2}},
    };
    for (const Case &c : cases) {
        m.valitseSivut(c.from.x(), c.from.y(), c.to.x(), c.to.y());
        EXPECT_EQ(numbers(m.ValitutSivut), c.selected) << c.from.x() << " to " << c.to.x();
    }
}

TEST_F(Selection, DragOverMakesTheLastCellUnderThePointerTheOnlySelection)
{
    select({1, 2, 3}, 1);
    int before = m.invalidateCount();
    const QPoint p7 = centre(7);
    m.NaytaAllaOlevaSivu(p7.x(), p7.y());
    EXPECT_EQ(selected(), (QList<qint64>{7}));
    EXPECT_EQ(m.invalidateCount(), before + 2);
    EXPECT_EQ(anchor(), 1);

    // Moving within page 7 changes nothing, even when the entry's position is stale.
    m.ValitutSivut.first().Xkohta = 1;
    before = m.invalidateCount();
    m.NaytaAllaOlevaSivu(p7.x() + 5, p7.y());
    EXPECT_EQ(m.ValitutSivut.first().Xkohta, 1);
    EXPECT_EQ(m.invalidateCount(), before + 1);

    // Off the pages: the selection stays.
    select({1, 2, 3}, 1);
    m.NaytaAllaOlevaSivu(2, 2);
    EXPECT_EQ(selected(), (QList<qint64>{1, 2, 3}));

    // On the edge shared by 8 and 9 the later cell wins.
    const SivuGridiLuokka &eight = m.SivuGridiJoukko.at(8);
    m.NaytaAllaOlevaSivu(qint64(eight.Xkohta) + 100, qint64(eight.Ykohta) + 10);
    EXPECT_EQ(selected(), (QList<qint64>{9}));

    FlatplanModel empty;
    empty.ValitutSivut.append(cell(0, 0, 3));
    empty.NaytaAllaOlevaSivu(10, 10);
    EXPECT_EQ(numbers(empty.ValitutSivut), (QList<qint64>{3}));
    EXPECT_EQ(empty.invalidateCount(), 1);
}

} // namespace
