#include "canvas/CustomAreaAt.h"
#include "canvas/FlatplanModel.h"
#include "render/CustomAreaLines.h"
#include "render/PageRenderer.h"

#include "CanvasTestSupport.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

QString areaLine(double column, double row, double width, double height, const QString &background,
                 const QString &text = QStringLiteral("A"))
{
    return QStringList{QString::number(column),
                       QString::number(row),
                       QString::number(width),
                       QString::number(height),
                       background,
                       QStringLiteral("&c000000"),
                       text,
                       QStringLiteral("0")}
        .join(render::areaFieldSeparator());
}

TEST(CustomAreaAtOffset, BordersAreInclusiveAndEmptyAreasAreRarelyHit)
{
    struct Case
    {
        double column, row, width, height;
        double px, py;
        bool hit;
    };
    const Case cases[] = {
        {0, 0, 4, 4, 0, 0, true},    // top left corner
        {0, 0, 4, 4, 40, 44, true},  // bottom right corner
        {0, 0, 4, 4, 41, 20, false}, // right of it
        {0, 0, 4, 4, 20, 45, false}, // below it
        {2, 2, 2, 2, 19, 30, false}, // left of it
        {2, 2, 2, 2, 20, 21, false}, // above it
        {2, 0, 0, 8, 20, 40, true},  // zero width: only on its line
        {2, 0, 0, 8, 21, 40, false},  {2, 0, 0, 8, 19, 40, false},
        {4, 0, -2, 8, 30, 40, false},                               // negative width
        {4, 0, -2, 8, 40, 40, false}, {0, 4, 8, -1, 40, 44, false}, // negative height
        {2.5, 0, 1, 1, 25, 5, true},                                // fractions as they are
        {2.5, 0, 1, 1, 24, 5, false},
    };
    for (const Case &c : cases) {
        render::CustomAreaLine a;
        a.column = c.column;
        a.row = c.row;
        a.width = c.width;
        a.height = c.height;
        EXPECT_EQ(canvas::customAreaAtOffset({a}, QPointF(c.px, c.py)).has_value(), c.hit)
            << c.column << "," << c.row << " " << c.width << "x" << c.height << " at " << c.px << "," << c.py;
    }
}

TEST(CustomAreaAtOffset, TheFirstAreaInTextOrderAndItsIndexAmongAreas)
{
    // A short line and an empty line are no areas and take no index.
    const QString text = QStringLiteral("0<ZRkenttaErotin>0\n\n") + areaLine(0, 0, 8, 8, "&cFF0000", "Over") +
                         "\r\n" + areaLine(0, 0, 4, 4, "&c00FF00", "Under");
    const auto hit = canvas::customAreaAtOffset(render::parseCustomAreaLines(text), QPointF(10, 10));
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->areaIndex, 0);
    EXPECT_EQ(hit->area.text, "Over");
    EXPECT_EQ(hit->rect, QRectF(0, 0, 80, 88));
    // Cells of the double-size page.
    const auto big = canvas::customAreaAtOffset(
        render::parseCustomAreaLines(areaLine(4, 4, 4, 4, "&cFF0000")), QPointF(80, 88), 20, 22);
    ASSERT_TRUE(big);
    EXPECT_EQ(big->rect, QRectF(80, 88, 80, 88));
}

// Two areas side by side and two one above the other, each in its own colour.
const QString kFourAreas = areaLine(0, 0, 4, 4, "&cFF0000", "") + "\n" +
                           areaLine(4, 0, 4, 4, "&c00FF00", "") + "\n" +
                           areaLine(0, 4, 4, 4, "&c0000FF", "") + "\n" + areaLine(4, 4, 4, 4, "&cFFFF00", "");

class CustomAreaAtLaidOut : public ::testing::Test
{
protected:
    void SetUp() override { canvastest::layOutPlainGrid(model, 4); }

    // The colour the renderer paints at `point` when the page of `cell` shows kFourAreas.
    QColor paintedAt(const SivuGridiLuokka &cell, QPoint point)
    {
        document::PageRow row;
        row.ID = cell.IDnumero;
        row.sivunumero = cell.Sivunumero;
        row.sivun_jakaminen = 3;
        row.tekstivara1 = kFourAreas;
        document::PaintData data;
        QImage image(800, 800, QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter p(&image);
        render::PageStyle style;
        renderer.piirraSivu(p, cell.Xkohta, cell.Ykohta, 1, 1, int(cell.Sivunumero), &row, data, {}, style);
        p.end();
        return image.pixelColor(point);
    }

    canvas::FlatplanModel model;
    render::PageRenderer renderer;
};

TEST_F(CustomAreaAtLaidOut, PicksTheAreaTheRendererDrewUnderThePointOnEvenAndOddPages)
{
    const QColor colours[] = {QColor(255, 0, 0), QColor(0, 255, 0), QColor(0, 0, 255), QColor(255, 255, 0)};
    for (qsizetype i = 0; i < 2; ++i) {
        const SivuGridiLuokka &cell = model.SivuGridiJoukko.at(i);
        const QPointF corner(cell.Xkohta + (cell.Sivunumero % 2 ? 20 : 0), cell.Ykohta);
        ASSERT_EQ(canvas::pageCorner(cell), corner) << i;
        // Points 2 units inside each area's left and top edge (the band where an anchor-based
        // measure picks the neighbour), and inside the right and bottom edge.
        const QPointF offsets[] = {{2, 2},   {42, 2},  {2, 46},  {42, 46}, {38, 2},
                                   {78, 42}, {38, 86}, {78, 86}, {42, 42}, {2, 42}};
        for (const QPointF &offset : offsets) {
            const QPointF point = corner + offset;
            const auto hit = canvas::customAreaAt(cell, point, kFourAreas);
            ASSERT_TRUE(hit) << i << " " << offset.x() << "," << offset.y();
            EXPECT_EQ(paintedAt(cell, point.toPoint()), colours[hit->areaIndex])
                << "page " << i << " at " << offset.x() << "," << offset.y();
            EXPECT_TRUE(hit->rect.contains(point));
        }
        // Left of the page drawing (the odd page's gutter) and below the parts: no area.
        EXPECT_FALSE(canvas::customAreaAt(cell, corner + QPointF(-1, 10), kFourAreas)) << i;
        EXPECT_FALSE(canvas::customAreaAt(cell, corner + QPointF(10, 89), kFourAreas)) << i;
    }
}

TEST_F(CustomAreaAtLaidOut, TheModelsHitTestsAgreeWithTheCorner)
{
    // The page part under a point 1 unit inside the corner of the odd page is its upper left.
    const SivuGridiLuokka &odd = model.SivuGridiJoukko.at(1);
    const QPointF corner = canvas::pageCorner(odd);
    EXPECT_EQ(model.osumapaikkaGridiRuudulla(int(corner.x()) + 1, int(corner.y()) + 1), 0);
    EXPECT_EQ(model.MikaGridiruutu(int(corner.x()) + 1, int(corner.y()) + 1), odd.IDnumero);
}

} // namespace
