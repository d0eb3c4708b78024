#include "render/CustomAreaLines.h"
#include "render/PageRenderer.h"

#include "support/TempDir.h"

#include <QDir>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

using namespace render;

namespace {

PageStyle lightStyle()
{
    PageStyle s;
    s.fontFamily = "DejaVu Sans";
    s.fontSize = 10;
    return s;
}

} // namespace

// Geometry and colours at known spots of a real QPainter drawing.
TEST(RenderPixels, CellOnImage)
{
    document::PaintData data;
    data.ok = true;
    data.colours << document::ColourRow{1, "&c4A90D9", "Editorial", {}};
    data.colourIndexById.insert(1, 0);
    document::PageRow row;
    row.ID = 1;
    row.sivun_jakaminen = 2;
    row.sivu_vari[2] = "1";

    QImage image(300, 300, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter p(&image);
        p.setPen(Qt::red);
        PageRenderer renderer;
        renderer.piirraSivu(p, 100, 100, 1, 1, 1, &row, data, {}, lightStyle());
        // The caller's painter state is left as it was.
        EXPECT_EQ(p.pen().color(), QColor(Qt::red));
    }
    const QRgb blue = qRgb(0x4A, 0x90, 0xD9);
    const QRgb grey = qRgb(0x77, 0x77, 0x77);
    // Upper right quarter of the shifted page (page left 120): filled.
    EXPECT_EQ(image.pixel(180, 120), blue);
    EXPECT_EQ(image.pixel(198, 143), blue);
    EXPECT_EQ(image.pixel(199, 143), qRgb(0, 0, 0));       // the frame's right edge
    EXPECT_EQ(image.pixel(200, 120), qRgb(255, 255, 255)); // right of the page
    // Upper left quarter outlined in grey on its edges, white inside.
    EXPECT_EQ(image.pixel(159, 120), grey);
    EXPECT_EQ(image.pixel(130, 143), grey);
    EXPECT_EQ(image.pixel(130, 120), qRgb(255, 255, 255));
    // The frame's bottom edge in black, below the parts area.
    EXPECT_EQ(image.pixel(150, 199), qRgb(0, 0, 0));
    EXPECT_EQ(image.pixel(150, 200), qRgb(255, 255, 255));
}

// A long word in a quarter and a vertical text longer than its area leave no ink outside them.
TEST(RenderPixels, TextsStayInsideTheirPartOrArea)
{
    const QString sep = areaFieldSeparator();
    document::PaintData data;
    data.ok = true;
    document::PageRow quarter;
    quarter.ID = 1;
    quarter.sivun_jakaminen = 2;
    quarter.sivu_teksti[0] = "Crossword Crossword";
    document::PageRow custom;
    custom.ID = 2;
    custom.sivun_jakaminen = 3;
    custom.tekstivara1 =
        QStringList{"3", "2", "1", "2", "&cFFFFFF", "&cFF0000", "Sidebar Sidebar Sidebar", "270"}.join(sep);

    struct Case
    {
        const document::PageRow *row;
        QRect inside; // where the text may be, on the image
    };
    // Even pages (running index 0) drawn at (100, 100): the page drawing starts at the cell's corner.
    const Case cases[] = {
        {&quarter, QRect(100, 100, 41, 45)}, // the upper left quarter, borders included
        {&custom, QRect(130, 122, 11, 23)},
    };
    for (const Case &c : cases) {
        QImage image(300, 300, QImage::Format_RGB32);
        image.fill(Qt::white);
        {
            QPainter p(&image);
            PageStyle style = lightStyle();
            style.fontSize = 12;
            PageRenderer renderer;
            renderer.piirraSivu(p, 100, 100, 1, 1, 0, c.row, data, {}, style);
        }
        int outside = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QColor px = image.pixelColor(x, y);
                // Text ink: black part texts, red area text; the frame and outlines are other greys.
                // Text ink: black part text above the number strip, or the red area text. The frame's
                // black edges are not ink.
                const bool frame = x == 100 || x == 179 || y == 100 || y >= 187;
                const bool ink =
                    c.row == &quarter ? (px.red() < 0x60 && !frame) : (px.red() > 0xC0 && px.green() < 0x80);
                if (ink && !c.inside.contains(x, y))
                    ++outside;
            }
        }
        EXPECT_EQ(outside, 0) << c.row->ID;
    }
}

// Areas of a damaged design that reach past the page (huge, negative) paint nothing outside it: not
// on the neighbouring page, the gap or the number strip, on screen, on paper or at double size.
TEST(RenderPixels, AnAreaLargerThanItsPagePaintsNothingOutsideIt)
{
    const QString sep = areaFieldSeparator();
    document::PaintData data;
    data.ok = true;
    document::PageRow row;
    row.ID = 1;
    row.sivun_jakaminen = 3;
    row.tekstivara1 = QStringList{QStringList{"2", "2", "99999", "99999", "&cFF0000", "&cFF0000", "Wide", "0"}.join(sep),
                                  QStringList{"-4", "-2", "6", "3", "&cFF0000", "&cFF0000", "Off", "0"}.join(sep)}
                          .join('\n');
    struct Case
    {
        const char *name;
        double scale;
        bool single; // the single-page editor's double size
        QRect page;  // the page area on the image
    };
    const Case cases[] = {
        {"screen", 1, false, QRect(100, 100, 80, 88)},
        {"paper", 3, false, QRect(300, 300, 240, 264)},
        {"double size", 1, true, QRect(0, 0, 160, 176)},
    };
    for (const Case &c : cases) {
        QImage image(900, 900, QImage::Format_RGB32);
        image.fill(Qt::white);
        {
            QPainter p(&image);
            PageRenderer renderer;
            if (c.single)
                renderer.piirraYksittainenSivu(p, c.scale, c.scale, &row, data, lightStyle());
            else
                renderer.piirraSivu(p, 100 * c.scale, 100 * c.scale, c.scale, c.scale, 0, &row, data, {},
                                    lightStyle());
        }
        int inside = 0;
        int outside = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QColor px = image.pixelColor(x, y);
                const bool red = px.red() > 0xC0 && px.green() < 0x80 && px.blue() < 0x80;
                if (red)
                    ++(c.page.contains(x, y) ? inside : outside);
            }
        }
        EXPECT_EQ(outside, 0) << c.name;
        EXPECT_GT(inside, c.page.width() * c.page.height() / 2) << c.name << ": the page itself is painted";
    }
}

TEST(RenderPixels, SinglePageAtScaleTwo)
{
    document::PaintData data;
    data.ok = true;
    document::PageRow row;
    row.ID = 1;
    row.sivun_jakaminen = 3;
    row.tekstivara1 =
        QStringList{"2", "4", "2", "2", "&cFF0000", "&cFFFFFF", "", "0"}.join(areaFieldSeparator());
    QImage image(320, 352, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter p(&image);
        PageRenderer renderer;
        renderer.piirraYksittainenSivu(p, 2, 2, &row, data, lightStyle());
    }
    // Cells of 40 x 44: the area covers 80..159 across and 176..263 down.
    EXPECT_EQ(image.pixel(120, 220), qRgb(255, 0, 0));
    EXPECT_EQ(image.pixel(80, 176), qRgb(0x99, 0x99, 0x99));
    EXPECT_EQ(image.pixel(159, 263), qRgb(0x99, 0x99, 0x99));
    EXPECT_EQ(image.pixel(160, 220), qRgb(255, 255, 255));
    EXPECT_EQ(image.pixel(120, 264), qRgb(255, 255, 255));
}

// Draws every page of the sample issue as a plain grid of cells (ten to a row) and writes the
// picture for a look by eye; the picture goes to PALSTORA_RENDER_OUT when that is set.
TEST(RenderPixels, SampleIssueGrid)
{
    testsupport::TempDir dir;
    const document::PaintData data = document::readPaintData(dir.copySample("sample-issue.pstrdb"));
    ASSERT_TRUE(data.ok) << data.error.toStdString();
    ASSERT_FALSE(data.pages.isEmpty());
    QList<const document::PageRow *> byNumber(data.pages.size(), nullptr);
    for (const document::PageRow &p : data.pages)
        if (p.sivunumero >= 0 && p.sivunumero < byNumber.size())
            byNumber[p.sivunumero] = &p;

    const int perRow = 10;
    const int rows = int((byNumber.size() + perRow - 1) / perRow);
    QImage image(40 + perRow * 100, 40 + rows * 120, QImage::Format_RGB32);
    image.fill(Qt::white);
    const PageNumbering numbering{true, false, int(byNumber.size())};
    PageRenderer renderer;
    {
        QPainter p(&image);
        for (int i = 0; i < byNumber.size(); ++i)
            renderer.piirraSivu(p, 20 + (i % perRow) * 100, 20 + (i / perRow) * 120, 1, 1, i, byNumber[i],
                                data, numbering, lightStyle());
    }
    // Each picture page decoded once, also over a second paint.
    const int decodes = renderer.pictures().decodeCount();
    {
        QPainter p(&image);
        for (int i = 0; i < byNumber.size(); ++i)
            renderer.piirraSivu(p, 20 + (i % perRow) * 100, 20 + (i / perRow) * 120, 1, 1, i, byNumber[i],
                                data, numbering, lightStyle());
    }
    EXPECT_EQ(renderer.pictures().decodeCount(), decodes);
    EXPECT_GT(decodes, 0);

    const QString out = qEnvironmentVariable("PALSTORA_RENDER_OUT", dir.path("sample-grid.png"));
    EXPECT_TRUE(image.save(out));
}

// Texts stand on the baseline they are given, wrapped or not.
TEST(RenderPixels, TextSitsOnItsBaseline)
{
    for (const double wrap : {0.0, 300.0}) {
        QImage image(320, 120, QImage::Format_RGB32);
        image.fill(Qt::white);
        {
            QPainter p(&image);
            PainterSurface g(p);
            g.setFont("DejaVu Sans", 40, false);
            g.setColour(Qt::black);
            g.drawText("HH", 20, 70, wrap);
        }
        int top = 1000, bottom = -1;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (qGray(image.pixel(x, y)) < 128) {
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
        EXPECT_GE(bottom, 68) << wrap;
        EXPECT_LE(bottom, 70) << wrap;
        EXPECT_LT(top, 50) << wrap;
    }
}

// Line ends and wrapping both start new lines below the first.
TEST(RenderPixels, FurtherLinesRunDownwards)
{
    struct Case
    {
        QString text;
        double wrap;
        int lines;
    };
    for (const Case &c :
         {Case{"HH", 0, 1}, Case{"HH\nHH", 0, 2}, Case{"HH\r\nHH", 0, 2}, Case{"HH HH HH", 90, 3}}) {
        QImage image(320, 300, QImage::Format_RGB32);
        image.fill(Qt::white);
        {
            QPainter p(&image);
            PainterSurface g(p);
            g.setFont("DejaVu Sans", 30, false);
            g.setColour(Qt::black);
            g.drawText(c.text, 10, 40, c.wrap);
        }
        // Count separate bands of inked rows.
        int bands = 0;
        bool inBand = false;
        for (int y = 0; y < image.height(); ++y) {
            bool ink = false;
            for (int x = 0; x < image.width() && !ink; ++x)
                ink = qGray(image.pixel(x, y)) < 128;
            if (ink && !inBand)
                ++bands;
            inBand = ink;
        }
        EXPECT_EQ(bands, c.lines) << c.text.toStdString();
    }
}

// A vertical text, kept laid out between paints, lands on exactly the pixels the painter's own
// rotated one-line drawing gives; a text with line ends stays on one line as there.
TEST(RenderPixels, VerticalTextMatchesThePaintersDrawing)
{
    for (const QString &text : {QStringLiteral("Side story"), QStringLiteral("Side\nstory")}) {
        QImage expected(200, 200, QImage::Format_ARGB32_Premultiplied);
        expected.fill(Qt::white);
        QImage image = expected;
        QFont font("DejaVu Sans");
        font.setPixelSize(14);
        QString oneLine = text;
        oneLine.replace(QLatin1Char('\n'), QChar::LineSeparator);
        {
            QPainter p(&expected);
            p.setRenderHint(QPainter::TextAntialiasing, true);
            p.setFont(font);
            p.setPen(QColor(20, 40, 200));
            p.translate(100.5, 90.25);
            p.rotate(kVerticalTextRotation * 180.0 / 3.14159265358979323846);
            p.drawText(QPointF(-QFontMetricsF(font, &expected).horizontalAdvance(oneLine) / 2, 0), oneLine);
        }
        for (int paint = 0; paint < 2; ++paint) {
            image.fill(Qt::white);
            QPainter p(&image);
            PainterSurface g(p);
            g.setFont("DejaVu Sans", 14, false);
            g.setColour(QColor(20, 40, 200));
            g.drawRotatedText(text, QPointF(100.5, 90.25), kVerticalTextRotation);
        }
        EXPECT_EQ(image, expected) << text.toStdString();
    }
}
