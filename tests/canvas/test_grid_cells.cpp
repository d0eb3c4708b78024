#include "CanvasTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

using canvas::FlatplanModel;
using canvastest::cell;

namespace {

struct PointCase
{
    double x, y;
    bool expected;
};

TEST(SivuGridiLuokka, BoxAndRightStripIncludeEveryEdge)
{
    const SivuGridiLuokka c = cell(200, 340, 4);
    const PointCase box[] = {{200, 340, true},    {300, 460, true},    {250, 400, true},
                             {199.5, 400, false}, {300.5, 400, false}, {250, 339.5, false},
                             {250, 460.5, false}, {NAN, 400, false}};
    for (const PointCase &p : box)
        EXPECT_EQ(c.OnkoAlueella(p.x, p.y), p.expected) << p.x << "," << p.y;
    const PointCase strip[] = {{270, 400, true}, {300, 460, true}, {269.5, 400, false}, {250, 400, false}};
    for (const PointCase &p : strip)
        EXPECT_EQ(c.OnkoAlueenOikeassaLaidassa(p.x, p.y), p.expected) << p.x << "," << p.y;

    const SivuGridiLuokka fresh;
    EXPECT_TRUE(fresh.OnkoAlueella(0, 0));
    EXPECT_TRUE(fresh.OnkoAlueella(100, 120));
    EXPECT_FALSE(fresh.OnkoAlueella(101, 0));
}

TEST(SivuGridiLuokka, BeforeAndAfterAreNotMirrorImages)
{
    const SivuGridiLuokka c = cell(200, 340, 4);
    struct Case
    {
        double x, y;
        bool before, after;
    };
    const Case cases[] = {
        {100, 460, true, true},   // next row, further left
        {300, 460, false, true},  // next row, further right
        {100, 580, false, true},  // two rows lower
        {200, 340, false, false}, // its own corner
        {0, 220, true, false},    // an earlier row
        {100, 340, true, false},  // same row, left
        {300, 340, false, true},  // same row, right
    };
    for (const Case &k : cases) {
        EXPECT_EQ(c.OnkoEdella(k.x, k.y), k.before) << k.x << "," << k.y;
        EXPECT_EQ(c.OnkoJaljessa(k.x, k.y), k.after) << k.x << "," << k.y;
    }
}

TEST(SivuGridiLuokka, CopiesMatchUntilTheCellMoves)
{
    SivuGridiLuokka c = cell(200, 340, 6, 17);
    const SivuGridiLuokka copy = c.kopio();
    EXPECT_TRUE(c.OnkoSamaSivu(copy.Xkohta, copy.Ykohta, copy.IDnumero, copy.Sivunumero));
    c.LisaaTiedot_paikka(300, 340);
    EXPECT_FALSE(c.onSamaSivuKuin(copy));
    EXPECT_EQ(c.IDnumero, 17);
    EXPECT_EQ(c.Sivunumero, 6);
    c.LisaaTiedot_ID_sivu(18, 7);
    EXPECT_EQ(c.Xkohta, 300);
    EXPECT_EQ(c.Ykohta, 340);
    EXPECT_EQ(c.PalautaSivunumero(18), 7);
    EXPECT_EQ(c.PalautaSivunumero(17), 0);
}

TEST(PageLookup, SharedEdgesGoToTheEarlierCellAndMissesAnswerMinusOne)
{
    FlatplanModel m;
    EXPECT_EQ(m.MikaGridiruutu(0, 0), -1); // no cells: -1, never 0
    EXPECT_EQ(m.MikaGridiruudunSivunumero(0, 0), -1);
    EXPECT_EQ(m.PalautaJuoksevaSivunumero(0, 0), -1);
    m.SivuGridiJoukko = {cell(200, 340, 4, 40), cell(300, 340, 5, 50), cell(200, 460, 9, 90)};
    struct Case
    {
        int x, y;
        qint64 number, id;
    };
    const Case cases[] = {{300, 400, 4, 40}, {301, 400, 5, 50},  {250, 460, 4, 40},
                          {250, 461, 9, 90}, {199, 400, -1, -1}, {0, 0, -1, -1}};
    for (const Case &k : cases) {
        EXPECT_EQ(m.MikaGridiruudunSivunumero(k.x, k.y), k.number) << k.x << "," << k.y;
        EXPECT_EQ(m.PalautaJuoksevaSivunumero(k.x, k.y), k.number);
        EXPECT_EQ(m.MikaGridiruutu(k.x, k.y), k.id);
    }
}

// Three cells as at the start of a print section: drawings at 140-220, 260-340 and 340-420.
class ThreeCells : public ::testing::Test
{
protected:
    void SetUp() override { m.SivuGridiJoukko = {cell(140, 60, 0), cell(240, 60, 1), cell(340, 60, 2)}; }
    FlatplanModel m;
};

TEST_F(ThreeCells, PagePartHitTest)
{
    struct Case
    {
        int x, y, part;
    };
    const Case cases[] = {
        {380, 110, 0}, {381, 110, 2}, {380, 111, 1}, {420, 160, 3},
        {381, 105, 2}, {350, 155, 1}, {250, 100, 0}, // beside the odd page's drawing: no page
        {300, 161, 0},                               // under the frame
        {340, 100, 2},                               // the shared edge answers for the odd page
        {341, 100, 0},                               // the even page's upper left
    };
    for (const Case &k : cases)
        EXPECT_EQ(m.osumapaikkaGridiRuudulla(k.x, k.y), k.part) << k.x << "," << k.y;

    // Only the odd page's shift follows the printer scale: at 4.0 its box runs from 320 to 400.
    EXPECT_EQ(m.osumapaikkaGridiRuudulla(370, 70), 0); // the even page at 340
    m.xScaleFactor = 4.0;
    EXPECT_EQ(m.osumapaikkaGridiRuudulla(370, 70), 2); // now the odd page, earlier in the grid
    EXPECT_EQ(m.osumapaikkaGridiRuudulla(400, 150), 3);
    EXPECT_EQ(m.osumapaikkaGridiRuudulla(319, 150), 0);
    m.SivuGridiJoukko.clear();
    EXPECT_EQ(m.osumapaikkaGridiRuudulla(150, 70), 0);
}

TEST_F(ThreeCells, TextFieldAnchors)
{
    const std::pair<int, int> left[] = {{150, 143}, {300, 265}, {330, 265}, {340, 265},
                                        {341, 343}, {230, 0},   {250, 0}};
    for (const auto &[x, anchor] : left)
        EXPECT_EQ(m.osumapaikanVasenReuna(x), anchor) << x;
    const std::pair<int, int> top[] = {{60, 65}, {160, 65}, {59, 0}, {161, 0}};
    for (const auto &[y, anchor] : top)
        EXPECT_EQ(m.osumapaikanYlaReuna(y), anchor) << y;
    m.SivuGridiJoukko.clear();
    EXPECT_EQ(m.osumapaikanVasenReuna(150), 0);
    EXPECT_EQ(m.osumapaikanYlaReuna(60), 0);
}

TEST_F(ThreeCells, PageCorner)
{
    struct Case
    {
        int x, y, cx, cy;
    };
    const Case cases[] = {{300, 100, 284, 60}, {150, 175, 164, 60}, {240, 100, 164, 60}, {409, 100, 364, 60},
                          {410, 100, -1, -1},  {440, 180, -1, -1},  {441, 100, -1, -1}};
    for (const Case &k : cases)
        EXPECT_EQ(m.PalautaSivunYläkulma(k.x, k.y), (QList<int>{k.cx, k.cy})) << k.x << "," << k.y;

    // With two cells the odd page is the last one: its right strip has no corner, its part has.
    m.SivuGridiJoukko.removeLast();
    EXPECT_EQ(m.PalautaSivunYlakulma(330, 100), (QList<int>{-1, -1}));
    EXPECT_EQ(m.osumapaikkaGridiRuudulla(330, 100), 2);
    m.SivuGridiJoukko.clear();
    EXPECT_EQ(m.PalautaSivunYläkulma(0, 0), (QList<int>{-1, -1}));
}

// A grid whose index parity differs from its page numbers' (a print section starting on an odd
// running index): the page part and the page corner shift by the page's `Sivunumero`, the text-field
// anchor by the cell's index.
TEST(GridParity, PartAndCornerFollowThePageNumberTheAnchorTheIndex)
{
    FlatplanModel m;
    m.SivuGridiJoukko = {cell(140, 60, 1), cell(240, 60, 2)}; // index 0 holds the odd page 1
    struct Case
    {
        int x, y, part;
    };
    const Case parts[] = {
        {150, 70, 0}, // in the unshifted strip of an odd page: no page drawing there
        {230, 70, 2}, // the odd page's drawing runs 160-240: its upper right
        {170, 70, 0}, //
        {250, 70, 0}, // the even page 2 at 240: its upper left
    };
    for (const Case &k : parts)
        EXPECT_EQ(m.osumapaikkaGridiRuudulla(k.x, k.y), k.part) << k.x;
    EXPECT_EQ(m.PalautaSivunYläkulma(150, 70), (QList<int>{140 + 20 + 24, 60}));
    // The anchor goes by index: index 0 is even, its span 140-220 and its anchor 143.
    EXPECT_EQ(m.osumapaikanVasenReuna(150), 143);
    EXPECT_EQ(m.osumapaikanVasenReuna(230), 0);
}

TEST(GridOrdering, OrdersByNumberKeepsTiesAndDropsNumbersOutsideTheGrid)
{
    FlatplanModel m;
    m.JarjestaSivugridijoukko();
    EXPECT_TRUE(m.SivuGridiJoukko.isEmpty());

    m.SivuGridiJoukko = {cell(5, 5, 3, 13), cell(5, 5, 0, 10), cell(5, 5, 2, 12), cell(5, 5, 1, 11)};
    m.JarjestaSivugridijoukko();
    EXPECT_EQ(canvastest::numbers(m.SivuGridiJoukko), (QList<qint64>{0, 1, 2, 3}));
    EXPECT_EQ(m.SivuGridiJoukko.first().Xkohta, 0); // new cells: no position yet

    // Two rows with number 1, none with 2, one at N and one negative.
    m.SivuGridiJoukko = {cell(0, 0, 1, 21), cell(0, 0, 0, 20), cell(0, 0, 1, 22), cell(0, 0, 5, 25),
                         cell(0, 0, -1, 26)};
    m.JarjestaSivugridijoukko();
    ASSERT_EQ(m.SivuGridiJoukko.size(), 3);
    EXPECT_EQ(m.SivuGridiJoukko.at(0).IDnumero, 20);
    EXPECT_EQ(m.SivuGridiJoukko.at(1).IDnumero, 21);
    EXPECT_EQ(m.SivuGridiJoukko.at(2).IDnumero, 22);
}

} // namespace
