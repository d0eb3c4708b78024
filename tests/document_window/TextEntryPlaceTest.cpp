/*
 * Checks which text of a page is opened for editing, and in what frame, when TextEntryPlace::find
 * gets a cell, a page row, a point and a quarter. On a page divided into fixed parts the quarter
 * picks the part; on a page with custom areas the point picks the area. All frames are in the
 * cell's coordinates, with a page drawing 80 wide and 88 high.
 */
#include "document_window/TextEntryPlace.h"

#include "canvas/SivuGridiLuokka.h"
#include "document/PageRows.h"
#include "render/CustomAreaLines.h"

#include <gtest/gtest.h>

namespace {

// The page number matters through its parity: it decides whether the page starts at the cell's
// corner or 20 to the right of it.
SivuGridiLuokka cellAt(double x, double y, qint64 pageNumber)
{
    SivuGridiLuokka cell;
    cell.LisaaTiedot(x, y, 7, pageNumber);
    return cell;
}

// Each part gets its own text, so a wrong part shows in the text as well as in the index. The
// areas count only for division 3.
document::PageRow pageRow(qint64 division, const QString &areas = {})
{
    document::PageRow row;
    row.sivun_jakaminen = division;
    row.tekstivara1 = areas;
    for (int part = 0; part < 4; ++part)
        row.sivu_teksti[part] = QStringLiteral("text %1").arg(part);
    return row;
}

struct DividedCase
{
    const char *name;
    qint64 division;
    qint64 pageNumber;
    // Quarters run down the left side first: 0 top left, 1 bottom left, 2 top right, 3 bottom
    // right.
    int quarter;
    QRectF frame;
    int part;
};

class DividedPage : public testing::TestWithParam<DividedCase>
{
};

TEST_P(DividedPage, OpensOverThePartUnderThePoint)
{
    const DividedCase &c = GetParam();
    // The point is the same in every case, so the different frames come from the quarter.
    // HalvesBottom passes 3 and gets the lower half from y 244, although y 230 lies in the upper
    // one.
    const auto place = TextEntryPlace::find(cellAt(100, 200, c.pageNumber), pageRow(c.division),
                                            QPoint(130, 230), c.quarter);
    ASSERT_TRUE(place);
    EXPECT_EQ(place->frame, c.frame);
    EXPECT_EQ(place->part, c.part);
    EXPECT_EQ(place->text, QStringLiteral("text %1").arg(c.part));
    EXPECT_EQ(place->customArea, -1);
}

// Odd pages sit 20 units to the right of their cell's corner.
INSTANTIATE_TEST_SUITE_P(
    Parts, DividedPage,
    testing::Values(DividedCase{"WholeEvenPage", 0, 2, 3, QRectF(100, 200, 80, 88), 0},
                    DividedCase{"WholeOddPage", 0, 3, 2, QRectF(120, 200, 80, 88), 0},
                    DividedCase{"HalvesTop", 1, 2, 0, QRectF(100, 200, 80, 44), 0},
                    DividedCase{"HalvesBottom", 1, 2, 3, QRectF(100, 244, 80, 44), 1},
                    DividedCase{"QuartersTopRight", 2, 2, 2, QRectF(140, 200, 40, 44), 2},
                    DividedCase{"QuartersBottomLeftOdd", 2, 3, 1, QRectF(120, 244, 40, 44), 1}),
    [](const testing::TestParamInfo<DividedCase> &info) { return std::string(info.param.name); });

QString twoAreas()
{
    render::CustomAreaLine top;
    top.column = 0;
    top.row = 0;
    top.width = 8;
    top.height = 2;
    top.text = QStringLiteral("headline");
    render::CustomAreaLine lower;
    lower.column = 2;
    lower.row = 4;
    lower.width = 3;
    lower.height = 2;
    lower.text = QStringLiteral("box");
    return render::writeCustomAreaLines({top, lower});
}

TEST(CustomPage, OpensOverTheAreaUnderThePointAndNamesIt)
{
    // Point 35,50 from the odd page's text corner (120,200) lies in the second area: cells 2..5 by 4..6.
    const auto place = TextEntryPlace::find(cellAt(100, 200, 3), pageRow(3, twoAreas()), QPoint(155, 250), 0);
    ASSERT_TRUE(place);
    EXPECT_EQ(place->customArea, 1);
    EXPECT_EQ(place->text, QStringLiteral("box"));
    // A grid cell is 10 wide and 11 high: column 2 gives 120 + 20 = 140, row 4 gives 200 + 44 =
    // 244, and 3 by 2 cells give 30 by 22.
    EXPECT_EQ(place->frame, QRectF(140, 244, 30, 22));
}

TEST(CustomPage, NoAreaUnderThePointOpensNothing)
{
    // The point is 70,80 from the page corner: below the first area, which ends at 22, and right
    // of the second, which ends at 50.
    EXPECT_FALSE(TextEntryPlace::find(cellAt(100, 200, 2), pageRow(3, twoAreas()), QPoint(170, 280), 0));
    // A custom page without areas does not fall back to a field over the whole page.
    EXPECT_FALSE(TextEntryPlace::find(cellAt(100, 200, 2), pageRow(3), QPoint(110, 210), 0));
}

} // namespace
