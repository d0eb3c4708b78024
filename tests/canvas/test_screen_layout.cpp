/*
 * Checks where the canvas puts pages, labels, title and legend, first as plain arithmetic and then
 * as drawing. The ScreenLayout and Legend tests call layoutScreen and layoutLegend with measure
 * functions of known widths, so the expected positions can be worked out by hand. The ScreenPaint
 * tests point a FlatplanModel at a document file, call PiirraSivutArkeittain on a QPainter or a
 * RecordingSurface, and then read pixels, recorded texts and the model's cells. The worked numbers
 * rest on a canvas 714 wide with a margin of 40, columns 100 apart and rows 120 apart.
 */
#include "CanvasTestSupport.h"
#include "RecordingSurface.h"

#include "platform/Appearance.h"
#include "render/PictureCodec.h"
#include "support/DocumentFixture.h"
#include "support/FakePlatform.h"
#include "support/TempDir.h"
#include "ui_text/AppSettings.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

using namespace canvas;

namespace {

// The expected top left corner of the page with this running index, which counts from 0 through
// the whole document, covers included.
struct At
{
    qint64 index;
    double x, y;
};

// Returns a pointer into the layout's own list, so the layout must outlive it; the callers keep
// theirs in a named variable. Null means that no page has the index, and callers check that before
// they read a position.
const PlacedPage *pageAt(const ScreenLayout &l, qint64 index)
{
    for (const PlacedPage &p : l.pages) {
        if (p.runningIndex == index)
            return &p;
    }
    return nullptr;
}

// Finds the first text that matches exactly. The pointer lives as long as the list, as with
// pageAt().
const PlacedText *textOf(const QList<PlacedText> &texts, const QString &text)
{
    for (const PlacedText &t : texts) {
        if (t.text == text)
            return &t;
    }
    return nullptr;
}

// The common starting point: 714 wide, with one legend entry unless the caller turns the legend
// off. The title fields and cellCount keep their defaults, and tests that need them set them
// afterwards.
ScreenLayoutInput input(qint64 S, qint64 A, bool covers, bool legend = true)
{
    ScreenLayoutInput in;
    in.width = 714;
    in.pagesPerSection = S;
    in.sections = A;
    in.coversSeparate = covers;
    in.legendOn = legend;
    in.legend = {{QStringLiteral("&cFF0000"), QStringLiteral("12345")}}; // 50 units wide
    in.measure = &canvastest::fixedMeasure;
    return in;
}

// One document shape and the layout expected of it. Only chosen pages are listed, mainly those at
// the start and end of a row, where a wrong wrap would show.
struct LayoutCase
{
    const char *name;
    qint64 S, A;
    bool covers;
    int P, heightBeforeLabels, Rivimaara, rowsPerSection;
    double coverOffset;
    QList<At> pages;
    QList<std::tuple<QString, double, double>> labels;
    double legendY;
};

// Six columns stand at x 40 to 540, and a section's first row starts in the second. Pages 0 to 4
// therefore fill 140 to 540, pages 5 to 10 the next row, and 11 to 15 end at 440. Section 2 starts
// four row heights below section 1, three for its rows and one between: 163 + 480 = 643. Labels
// stand 40 above their first page, and the legend 140 below the last row: 883 + 140 = 1023.
TEST(ScreenLayout, WorkedExamples)
{
    const QString s1 = QStringLiteral("Print Section 1");
    const QString s2 = QStringLiteral("Print Section 2");
    const QString cover = QStringLiteral("Cover Section");
    const LayoutCase cases[] = {
        {"16 by 2",
         16,
         2,
         false,
         6,
         1200,
         9,
         3,
         0,
         {{0, 140, 163},
          {4, 540, 163},
          {5, 40, 283},
          {10, 540, 283},
          {11, 40, 403},
          {15, 440, 403},
          {16, 140, 643},
          {20, 540, 643},
          {21, 40, 763},
          {31, 440, 883}},
         {{s1, 140, 123}, {s2, 140, 603}},
         1023},
        {"16 by 2 with a cover section",
         16,
         2,
         true,
         6,
         1200,
         9,
         3,
         152,
         {{0, 140, 160},
          {3, 440, 160},
          {4, 140, 375},
          {8, 540, 375},
          {9, 40, 495},
          {14, 540, 495},
          {15, 40, 615},
          {19, 440, 615},
          {20, 140, 855}},
         {{cover, 140, 120}, {s1, 40, 335}, {s2, 40, 815}},
         1235},
    };
    for (const LayoutCase &k : cases) {
        SCOPED_TRACE(k.name);
        const ScreenLayout l = layoutScreen(input(k.S, k.A, k.covers));
        EXPECT_EQ(l.pagesPerRow, k.P);
        EXPECT_EQ(l.heightBeforeLabels, k.heightBeforeLabels);
        EXPECT_EQ(l.Rivimaara, k.Rivimaara);
        EXPECT_EQ(l.rowsPerSection, k.rowsPerSection);
        EXPECT_EQ(l.coverOffset, k.coverOffset);
        EXPECT_EQ(l.height, 1440 + 30); // one legend row belongs to the canvas too
        // A cover section adds four pages on top of the sections' own: 2 * 16 = 32 without it, 36
        // with it.
        EXPECT_EQ(l.pages.size(), k.A * k.S + (k.covers ? 4 : 0));
        for (const At &a : k.pages) {
            const PlacedPage *p = pageAt(l, a.index);
            ASSERT_NE(p, nullptr) << a.index;
            EXPECT_EQ(p->x, a.x) << a.index;
            EXPECT_EQ(p->y, a.y) << a.index;
        }
        // A cover section takes the label position at x 140, and the print sections' labels then
        // start at the margin, 40.
        for (const auto &[text, x, y] : k.labels) {
            const PlacedText *t = textOf(l.texts, text);
            ASSERT_NE(t, nullptr) << text.toStdString();
            EXPECT_EQ(t->x, x) << text.toStdString();
            EXPECT_EQ(t->y, y) << text.toStdString();
        }
        EXPECT_TRUE(l.legendShown);
        EXPECT_EQ(l.legendY, k.legendY);
    }
}

// Without a legend the 16 by 2 canvas is 1440 high, 30 less than in the worked example. A single
// section has no section label, since there is nothing to tell it apart from, yet its 16 pages are
// all placed.
TEST(ScreenLayout, HeightWithoutLegendAndWithOneSection)
{
    ScreenLayout l = layoutScreen(input(16, 2, false, false));
    EXPECT_EQ(l.height, 1440);
    EXPECT_FALSE(l.legendShown);

    l = layoutScreen(input(16, 1, false, false));
    EXPECT_EQ(l.height, int(LaskeKankaanKorkeus(714, 16, 1, 1, 1) + 400) + 240);
    for (const PlacedText &t : l.texts)
        EXPECT_NE(t.role, PlacedText::Role::SectionLabel);
    EXPECT_EQ(l.pages.size(), 16);
}

// One page in one section is a special case: no page is placed, and the legend stays away although
// input() turned it on. Volume and issue are empty, so the headline is the only text.
TEST(ScreenLayout, OnePagePerSectionDrawsOnlyTheTitle)
{
    ScreenLayoutInput in = input(1, 1, false);
    in.titleRead = true;
    in.title.name = QStringLiteral("Lehti");
    const ScreenLayout l = layoutScreen(in);
    EXPECT_TRUE(l.pages.isEmpty());
    EXPECT_FALSE(l.legendShown);
    ASSERT_EQ(l.texts.size(), 1);
    EXPECT_EQ(l.texts.first().role, PlacedText::Role::Headline);
}

// Section 2 holds pages 7 to 13. Its first row starts at x 140 with page 7, so page 11 lands in
// the last column, 140 + 4 * 100 = 540, and page 12 wraps to 40 one row lower.
TEST(ScreenLayout, OddSectionSizeSplitsASpreadAcrossRows)
{
    const ScreenLayout l = layoutScreen(input(7, 2, false));
    const PlacedPage *eleven = pageAt(l, 11);
    const PlacedPage *twelve = pageAt(l, 12);
    ASSERT_TRUE(eleven && twelve);
    EXPECT_EQ(eleven->x, 540);
    EXPECT_EQ(twelve->x, 40);
    EXPECT_EQ(twelve->y, eleven->y + 120);
}

// The first row holds five pages and the second six, so eleven pages fill both exactly. The legend
// then moves down by one whole row, 120.
TEST(ScreenLayout, LegendDropsARowWhenTheLastPageEndsARow)
{
    // With ten pages the last page stops short of the last column; with eleven it ends the row.
    const ScreenLayout ten = layoutScreen(input(10, 1, false));
    const ScreenLayout eleven = layoutScreen(input(11, 1, false));
    EXPECT_EQ(ten.legendY, 422);
    EXPECT_EQ(eleven.legendY, ten.legendY + 120);
}

TEST(ScreenLayout, TitleIsCentredAsAPair)
{
    // An expected x of -1 means that the text must not be placed at all.
    struct Case
    {
        QString name, volume, issue;
        double nameX, subX;
    };
    // fixedMeasure: a character is one pixel size wide (24 for the name, 14 for the sub-headline).
    const Case cases[] = {
        {"Lehti", "12", "3", 357 - 60 - 42, 357 - 60 - 42 + 120 + 5}, // "12 / 3" is 84 wide
        {"Lehti", "", "", 297, -1},
        {"", "12", "", -1, 357 - 14 + 5},
    };
    for (const Case &k : cases) {
        ScreenLayoutInput in = input(16, 1, false);
        in.titleRead = true;
        in.title = {k.name, k.volume, k.issue};
        const ScreenLayout l = layoutScreen(in);
        const PlacedText *name = nullptr;
        const PlacedText *sub = nullptr;
        for (const PlacedText &t : l.texts) {
            if (t.role == PlacedText::Role::Headline)
                name = &t;
            if (t.role == PlacedText::Role::SubHeadline)
                sub = &t;
        }
        EXPECT_EQ(name ? name->x : -1, k.nameX) << k.name.toStdString();
        EXPECT_EQ(sub ? sub->x : -1, k.subX) << k.name.toStdString();
        if (name) {
            EXPECT_EQ(name->y, 40);
        }
    }

    // A sub-headline measured as 0 counts as 2 wide.
    ScreenLayoutInput in = input(16, 1, false);
    in.titleRead = true;
    in.title = {QStringLiteral("Lehti"), QStringLiteral("x"), QString()};
    // Reports no width for the sub-headline alone; the name keeps its 120, so the shift of 1 in
    // the expected x comes from the sub-headline's least width.
    in.measure = [](const QString &, double size, const QString &text) {
        return text == QLatin1String("x") ? 0.0 : text.size() * size;
    };
    EXPECT_EQ(layoutScreen(in).texts.first().x, 357 - 60 - 1);
}

// Covers widths with little or no room beside the margins, down to 0. A division by zero pages per
// row would give an infinity or NaN in floating point, which isfinite() catches.
TEST(ScreenLayout, ANarrowCanvasStillHasOnePagePerRow)
{
    for (int width : {0, 100, 239, 240}) {
        ScreenLayoutInput in = input(16, 2, false);
        in.width = width;
        const ScreenLayout l = layoutScreen(in);
        EXPECT_GE(l.pagesPerRow, 1) << width;
        EXPECT_GT(l.height, 0) << width;
        EXPECT_TRUE(std::isfinite(LaskeKankaanKorkeus(width, 16, 2, 1, 1))) << width;
    }
}

// Page and section counts come from the caller as 64-bit numbers and may be far beyond what a
// canvas can show. The height has to stop at maximumCanvasHeight(), and cellCount limits the pages
// placed: 64 here out of a million asked for.
TEST(ScreenLayout, HugePageCountsAreClampedToTheTallestCanvas)
{
    ScreenLayoutInput in = input(1000000, 1, false);
    in.cellCount = 64;
    ScreenLayout l = layoutScreen(in);
    EXPECT_TRUE(l.clamped);
    EXPECT_EQ(l.height, maximumCanvasHeight());
    EXPECT_EQ(l.pages.size(), 64);

    in = input(2000000000, 1, false); // ends without walking two thousand million pages
    in.cellCount = 64;
    l = layoutScreen(in);
    EXPECT_TRUE(l.clamped);
    EXPECT_EQ(l.height, maximumCanvasHeight());

    in = input(16, 3000000000LL, false);
    in.cellCount = 64;
    l = layoutScreen(in);
    EXPECT_TRUE(l.clamped);
    EXPECT_LE(l.height, maximumCanvasHeight());

    // The other side of the limit: 2048 pages must still be laid out without clamping.
    EXPECT_FALSE(layoutScreen(input(512, 4, false)).clamped);
}

// The widest meaning and the columns expected for it. In the cases that draw a legend the column
// is 130 wider than the text, so 100 gives 230.
struct LegendCase
{
    int widest;
    int perRow; // 0: no legend
    double columnWidth;
};

// A text starts 30 after its column and must end by 714 - 40 = 674. At 137 a third column would
// start at 40 + 2 * 267 = 574 and its text at 604, ending at 741, so two remain. At 100 the third
// text runs from 530 to 630 and fits.
TEST(Legend, ColumnsFitTheWidth)
{
    // The widest meaning's width in units; the canvas is 714 wide with a margin of 40.
    const LegendCase cases[] = {
        {100, 3, 230}, {137, 2, 267}, // the plain rule gives three, but the third would end at 741
        {138, 2, 268}, {404, 1, 534}, // the plain rule gives two, but the second would end at 1008
        {405, 0, 0},
    };
    for (const LegendCase &k : cases) {
        const QList<LegendEntry> entries = {{QStringLiteral("&c00FF00"), QString(k.widest / 10, QChar('m'))}};
        // Gives every text that isn't empty the same width, so the widest meaning is k.widest
        // whatever the entries say.
        auto measure = [&k](const QString &, double, const QString &text) {
            return text.isEmpty() ? 0 : k.widest;
        };
        // Five entries are more than the three columns of the widest case, so the layout also has
        // to wrap.
        QList<LegendEntry> five;
        for (int i = 0; i < 5; ++i)
            five.append({QStringLiteral("&c0000FF"), QStringLiteral("m%1").arg(i)});
        const LegendLayout l = layoutLegend(five, 1, 1, 714, 40, FlatplanFonts(), measure);
        EXPECT_EQ(l.drawn, k.perRow > 0) << k.widest;
        EXPECT_EQ(l.perRow, k.perRow) << k.widest;
        EXPECT_EQ(l.columnWidth, k.columnWidth) << k.widest;
        for (const LegendItem &item : l.items)
            EXPECT_LE(item.textX + k.widest, 714 - 40) << k.widest;
    }
}

// With texts 100 wide a column is 230, which puts the swatches at 40, 270 and 500; entries four
// and five begin a second row, 30 lower. Heights count from the legend's own top, so two rows make
// 60.
TEST(Legend, PositionsOfFiveColours)
{
    QList<LegendEntry> five;
    for (int i = 0; i < 5; ++i)
        five.append({QStringLiteral("&c0000FF"), QStringLiteral("m%1").arg(i)});
    const LegendLayout l = layoutLegend(five, 1, 1, 714, 40, FlatplanFonts(),
                                        [](const QString &, double, const QString &) { return 100.0; });
    ASSERT_EQ(l.items.size(), 5);
    const double swatchX[] = {40, 270, 500, 40, 270};
    const double textX[] = {70, 300, 530, 70, 300};
    const double top[] = {0, 0, 0, 30, 30};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(l.items[i].swatch, QRectF(swatchX[i], top[i], 20, 20)) << i;
        EXPECT_EQ(l.items[i].textX, textX[i]) << i;
        EXPECT_EQ(l.items[i].textBaseline, top[i] + 15) << i;
        EXPECT_EQ(l.items[i].colour, QColor(0, 0, 255));
    }
    EXPECT_EQ(l.rows, 2);
    EXPECT_EQ(l.height, 60);

    const LegendLayout one = layoutLegend({five.first()}, 1, 1, 714, 40, FlatplanFonts(),
                                          [](const QString &, double, const QString &) { return 60.0; });
    ASSERT_EQ(one.items.size(), 1);
    EXPECT_EQ(one.items.first().swatch.x(), 40);
    EXPECT_EQ(one.items.first().textX, 70);
    // An empty list comes with an empty measure, so "not drawn" has to be decided without
    // measuring a text.
    EXPECT_FALSE(layoutLegend({}, 1, 1, 714, 40, FlatplanFonts(), {}).drawn);
}

// The whole screen pass on a real document file.
class ScreenPaint : public ::testing::Test
{
protected:
    // The settings are shared by the whole program, and tests here switch the legend on in them,
    // so a copy is kept for TearDown().
    void SetUp() override
    {
        testsupport::resetPlatform();
        saved = ui_text::appSettings();
    }
    // Runs after a failed ASSERT too, so a test that stops early still hands the next one the old
    // settings and no forced appearance.
    void TearDown() override
    {
        ui_text::appSettings() = saved;
        platform::setDarkAppearanceOverride(-1);
        testsupport::resetPlatform();
    }
    ui_text::AppSettings saved;
    // Each test gets a fixture object of its own and with it a new folder, which is why several
    // tests can use the same file name.
    testsupport::TempDir dir;
};

// The same 16 by 2 shape as the first worked example, now read from a file and painted, so the
// cells must repeat its numbers: page 0 at 140, 163, page 31 at y 883, and 1440 + 30 for the
// height.
TEST_F(ScreenPaint, LaysOutDrawsAndRecordsEveryCell)
{
    const QString path = dir.path("doc.pstrdb");
    ASSERT_TRUE(testsupport::createFixtureDocument(path, 16, 2, false, QList<testsupport::FixturePage>(32),
                                                   {{QStringLiteral("&cFF0000"), QStringLiteral("Ads")}}));
    ui_text::appSettings().naytaLegendSivulla = true;
    FlatplanModel m;
    m.tietokantatiedosto = path;
    m.kankaanLeveys = 714;
    m.xScaleFactor = 4; // as a print may leave it
    QImage image(714, 1600, QImage::Format_ARGB32);
    image.fill(Qt::white);
    {
        // The painter's block closes before the image is read further down.
        QPainter p(&image);
        m.PiirraSivutArkeittain(p, 16, 2, false, false);
    }
    EXPECT_EQ(m.xScaleFactor, 1.0);
    EXPECT_EQ(m.Rivimaara, 9);
    EXPECT_EQ(m.kankaanKorkeus, 1470);
    ASSERT_EQ(m.SivuGridiJoukko.size(), 32);
    EXPECT_EQ(m.SivuGridiJoukko.at(0).Xkohta, 140);
    EXPECT_EQ(m.SivuGridiJoukko.at(0).Ykohta, 163);
    EXPECT_EQ(m.SivuGridiJoukko.at(31).Ykohta, 883);
    EXPECT_EQ(testsupport::sound().beeps, 0);
    // Something was drawn at the first page's frame.
    EXPECT_NE(image.pixelColor(140, 200), QColor(Qt::white));
}

// Paints the same document once with the light and once with the dark appearance forced. Texts
// that stand on the canvas itself change from black to white, while the legend's swatch keeps the
// document's red in both.
TEST_F(ScreenPaint, DarkAppearanceDrawsLabelsAndLegendTextsWhite)
{
    const QString path = dir.path("doc.pstrdb");
    ASSERT_TRUE(testsupport::createFixtureDocument(path, 4, 2, false, QList<testsupport::FixturePage>(8),
                                                   {{QStringLiteral("&cFF0000"), QStringLiteral("Ads")}}));
    ui_text::appSettings().naytaLegendSivulla = true;
    for (int dark : {0, 1}) {
        platform::setDarkAppearanceOverride(dark);
        FlatplanModel m;
        m.tietokantatiedosto = path;
        // Keeps the drawn texts and fills with their colours, so they can be checked without
        // searching pixels.
        canvastest::RecordingSurface g;
        m.PiirraSivutArkeittain(g, 4, 2, false, false);
        const QColor expected = dark ? QColor(255, 255, 255) : QColor(0, 0, 0);
        for (const QString &t : {QStringLiteral("Print Section 1"), QStringLiteral("Ads")}) {
            const auto *drawn = g.findText(t);
            ASSERT_NE(drawn, nullptr) << t.toStdString();
            EXPECT_EQ(drawn->colour, expected) << t.toStdString();
        }
        bool swatch = false;
        for (const auto &f : g.fills)
            swatch = swatch || f.colour == QColor(255, 0, 0);
        EXPECT_TRUE(swatch);
    }
}

// A file that cannot be found costs one beep and leaves no cells, but the labels depend only on
// the arguments and are still drawn.
TEST_F(ScreenPaint, AMissingDocumentBeepsOnceAndLeavesTheGridEmpty)
{
    FlatplanModel m;
    m.tietokantatiedosto = dir.path("gone.pstrdb");
    canvastest::RecordingSurface g;
    m.PiirraSivutArkeittain(g, 16, 2, false, false);
    EXPECT_EQ(testsupport::sound().beeps, 1);
    EXPECT_TRUE(m.SivuGridiJoukko.isEmpty());
    EXPECT_NE(g.findText(QStringLiteral("Print Section 2")), nullptr); // the labels still stand
    // SQLite by default creates a file that it is asked to open and cannot find; painting must not
    // leave an empty document behind in this way.
    EXPECT_FALSE(QFileInfo::exists(m.tietokantatiedosto));
}

// A canvas is painted again and again, so a message for each clamped paint would never let the
// user go. Two paints of the same model must give one message.
TEST_F(ScreenPaint, ClampedCanvasTellsTheUserOnce)
{
    const QString path = dir.path("doc.pstrdb");
    ASSERT_TRUE(testsupport::createPlainDocument(path, 8));
    FlatplanModel m;
    m.tietokantatiedosto = path;
    canvastest::RecordingSurface g;
    m.PiirraSivutArkeittain(g, 1000000000, 1, false, false);
    m.PiirraSivutArkeittain(g, 1000000000, 1, false, false);
    EXPECT_EQ(m.kankaanKorkeus, maximumCanvasHeight());
    EXPECT_EQ(testsupport::dialogs().messages.size(), 1);
}

} // namespace

namespace {

TEST_F(ScreenPaint, AClippedPaintDrawsOnlyThePagesItShowsButRecordsEveryCell)
{
    const QString path = dir.path("doc.pstrdb");
    // All 32 pages have the first legend colour, red, so a page that was drawn can be told from
    // one that was skipped by a single pixel.
    QList<testsupport::FixturePage> pages(32);
    for (testsupport::FixturePage &p : pages)
        p.colours = {QStringLiteral("1")};
    QImage picture(40, 40, QImage::Format_RGB32);
    picture.fill(Qt::green);
    pages[5].picture = render::PictureCodec::encode(picture);  // in the first rows
    pages[20].picture = render::PictureCodec::encode(picture); // far below the clip
    ASSERT_TRUE(testsupport::createFixtureDocument(path, 16, 2, false, pages,
                                                   {{QStringLiteral("&cFF0000"), QStringLiteral("Ads")}}));
    FlatplanModel m;
    m.tietokantatiedosto = path;
    QImage image(714, 1500, QImage::Format_ARGB32);
    image.fill(Qt::white);
    {
        QPainter p(&image);
        // The third row starts at y 403, just below the clip. Page 5, at y 283, lies inside it and
        // page 20, at y 643, outside, so just one of the two pictures needs decoding.
        p.setClipRect(QRect(0, 0, 714, 400)); // the first two rows only
        m.PiirraSivutArkeittain(p, 16, 2, false, false);
    }
    EXPECT_EQ(image.pixelColor(180, 200), QColor(255, 0, 0)); // page 0, in the clip
    EXPECT_EQ(image.pixelColor(180, 680), QColor(Qt::white)); // page 16, outside it
    EXPECT_EQ(m.SivuGridiJoukko.at(16).Ykohta, 643);          // laid out all the same
    EXPECT_EQ(m.renderer().pictures().decodeCount(), 1);      // page 20 was never drawn
}

// A clipped paint finds the pages of its strip without looking at every page: each strip, also one
// that cuts through a row of pages or holds the cover section, shows what the whole paint shows there.
TEST_F(ScreenPaint, AClippedStripShowsWhatTheWholePaintShowsThere)
{
    const QString path = dir.path("strips.pstrdb");
    // Four covers and four sections of 16 make 68.
    QList<testsupport::FixturePage> pages(68);
    for (qsizetype i = 0; i < pages.size(); ++i) {
        // Neighbouring pages differ in colour and each has its own text, so a page that is missing
        // or drawn in another's place changes pixels.
        pages[i].colours = {QString::number(1 + i % 2)};
        pages[i].texts = {QStringLiteral("Page %1").arg(i)};
    }
    // Pictures, wide and tall, scaled down and up, in strips that cut through them.
    const auto picture = [](int w, int h) {
        // Colour runs across and down the picture, so a picture shifted or scaled differently in a
        // strip shows up as differing pixels.
        QImage image(w, h, QImage::Format_RGB32);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                image.setPixel(x, y, qRgb(x * 255 / w, y * 255 / h, (x + y) % 256));
        return render::PictureCodec::encode(image);
    };
    pages[1].picture = picture(300, 410);
    pages[5].picture = picture(37, 23);
    pages[21].picture = picture(640, 480);
    pages[41].picture = picture(55, 97);
    ASSERT_TRUE(testsupport::createFixtureDocument(path, 16, 4, true, pages,
                                                   {{QStringLiteral("&cFF0000"), QStringLiteral("Ads")},
                                                    {QStringLiteral("&c0000FF"), QStringLiteral("News")}}));
    // At 900 units seven pages stand in a row and the cover section's offset is half a unit: every
    // page of a print section stands at a fractional y.
    for (const int width : {714, 900}) {
        SCOPED_TRACE(width);
        FlatplanModel m;
        m.tietokantatiedosto = path;
        m.KansisivutErikseen = true;
        m.kankaanLeveys = width;
        QImage whole(width, 2600, QImage::Format_ARGB32);
        whole.fill(Qt::white);
        {
            QPainter p(&whole);
            m.PiirraSivutArkeittain(p, 16, 4, true, false);
        }
        // Kept as a copy, because the strips are chosen from it while the paints below lay the
        // pages out again.
        const ScreenLayout layout = m.lastLayout();
        // Pages sorted by y are what allows a strip's pages to be found without going through the
        // whole list.
        ASSERT_TRUE(layout.pagesInYOrder);
        ASSERT_EQ(layout.pages.size(), 68);
        // Strips that begin or end inside a row of pages, or hold the cover row or the legend.
        const auto rowAt = [&](int page) { return int(layout.pages.at(page).y); };
        // The second strip begins 50 into a row and reaches 20 into the next. The third begins 40
        // above page 20, the first of print section 2, and ends 20 into its row.
        const QRect strips[] = {QRect(0, 0, width, rowAt(0) + 30), QRect(0, rowAt(4) + 50, width, 90),
                                QRect(0, rowAt(20) - 40, width, 60), QRect(0, rowAt(40) + 95, width, 200),
                                QRect(0, rowAt(67) + 20, width, 2600 - rowAt(67) - 20)};
        // Painted as a scrolled window paints an exposed strip: into a surface whose top is the
        // strip's, so what stands above it lies at negative device coordinates.
        for (const QRect &strip : strips) {
            SCOPED_TRACE(strip.top());
            QImage part(strip.size(), QImage::Format_ARGB32);
            part.fill(Qt::white);
            {
                QPainter p(&part);
                // The clip is given in canvas coordinates, so it has to follow the translation;
                // set before it, the strip would be taken in the small image's own coordinates and
                // fall mostly outside.
                p.translate(-strip.topLeft());
                p.setClipRect(strip);
                m.PiirraSivutArkeittain(p, 16, 4, true, false);
            }
            int differing = 0;
            // QRect's bottom() and right() are the last pixels inside it, hence <= in both loops.
            for (int y = strip.top(); y <= strip.bottom(); ++y) {
                for (int x = strip.left(); x <= strip.right(); ++x)
                    differing += part.pixel(x - strip.left(), y - strip.top()) != whole.pixel(x, y) ? 1 : 0;
            }
            // No tolerance: even one pixel rounded differently at a strip's edge would show as a
            // seam when the window scrolls.
            EXPECT_EQ(differing, 0);
        }
    }
}

} // namespace

// A name with line breaks (another program wrote it) is drawn on the heading's one line, where the
// same name without them would stand.
TEST(ScreenLayout, ANameWithLineBreaksStaysOnTheHeadingsLine)
{
    // Returns the headline and the sub-headline in the order the layout placed them, copied
    // because the layout itself is gone when the call ends.
    const auto headline = [](const QString &name) {
        ScreenLayoutInput in = input(16, 1, false);
        in.titleRead = true;
        in.title = {name, QStringLiteral("12\n"), QStringLiteral("3")};
        QList<PlacedText> title;
        for (const PlacedText &t : layoutScreen(in).texts)
            if (t.role == PlacedText::Role::Headline || t.role == PlacedText::Role::SubHeadline)
                title << t;
        return title;
    };
    // Breaks at the ends vanish and the run in the middle becomes one space, which leaves 12
    // characters, 288 wide. Measured with its breaks the name would have 17 characters, 408 wide,
    // and would start 60 further left, so equal x values show that the cleaned text is the one
    // measured.
    const QList<PlacedText> broken = headline(QStringLiteral("\nLehti\r\n\r\nWeekly\n"));
    const QList<PlacedText> plain = headline(QStringLiteral("Lehti Weekly"));
    ASSERT_EQ(broken.size(), 2);
    ASSERT_EQ(plain.size(), 2);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(broken[i].x, plain[i].x) << i;
        EXPECT_EQ(broken[i].y, plain[i].y) << i;
    }
    EXPECT_EQ(broken[0].text, QStringLiteral("Lehti Weekly"));
    EXPECT_EQ(broken[1].text, QStringLiteral("12 / 3"));
}
