/*
 * Checks where pages, labels, title and legend land on printed sheets. Most tests call layoutPrint
 * with section counts and paper sizes and compare positions in the returned plan, so no drawing is
 * involved. In those plans a cell is 100 wide and 120 high, the left edge is at 40, and positions
 * grow with the printer resolution from a base of 72 dpi. The last group prints a real document
 * through the canvas model onto a recording surface and verifies that the screen state comes back
 * afterwards.
 */
#include "CanvasTestSupport.h"
#include "RecordingSurface.h"

#include "document/Sqlite.h"
#include "platform/Appearance.h"
#include "support/DocumentFixture.h"
#include "support/FakePlatform.h"
#include "support/TempDir.h"
#include "ui_text/AppSettings.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace canvas;

namespace {

// Expected place of one page: the sheet counted from 0, the running index over the whole document
// and the cell's top left corner.
struct SheetPage
{
    int sheet;
    qint64 index;
    double x, y;
};

struct SheetLabel
{
    int sheet;
    QString text;
    double x, y;
};

// Builds the input shared by the layout tests. The legend always has one entry, and legendOn alone
// decides whether it is printed. Paper is left at its defaults unless a test overrides it, and
// text is measured by a fixed function so results do not depend on installed fonts.
PrintLayoutInput input(qint64 S, qint64 A, bool covers, bool legend = false)
{
    PrintLayoutInput in;
    in.pagesPerSection = S;
    in.sections = A;
    in.coversSeparate = covers;
    in.legendOn = legend;
    in.legend = {{QStringLiteral("&cFF0000"), QStringLiteral("Ads")}};
    in.measure = &canvastest::fixedMeasure;
    return in;
}

void expectPages(const PrintLayout &l, const QList<SheetPage> &expected)
{
    for (const SheetPage &e : expected) {
        // Guards the at() call below. A failed ASSERT leaves this helper only, so the calling test
        // carries on.
        ASSERT_LT(e.sheet, l.sheets.size()) << e.index;
        bool found = false;
        // Looks for the page on the expected sheet alone, so a page that slipped to another sheet
        // counts as not found. Pages that are not listed in expected are not checked.
        for (const PlacedPage &p : l.sheets.at(e.sheet).pages) {
            if (p.runningIndex != e.index)
                continue;
            found = true;
            EXPECT_DOUBLE_EQ(p.x, e.x) << "page " << e.index;
            EXPECT_DOUBLE_EQ(p.y, e.y) << "page " << e.index;
        }
        EXPECT_TRUE(found) << "page " << e.index << " on sheet " << e.sheet;
    }
}

void expectLabels(const PrintLayout &l, const QList<SheetLabel> &expected)
{
    for (const SheetLabel &e : expected) {
        ASSERT_LT(e.sheet, l.sheets.size());
        bool found = false;
        // Labels are matched by their text, and every match on the sheet must be at the expected
        // place.
        for (const PlacedText &t : l.sheets.at(e.sheet).texts) {
            if (t.text != e.text)
                continue;
            found = true;
            EXPECT_EQ(t.x, e.x) << e.text.toStdString();
            EXPECT_EQ(t.y, e.y) << e.text.toStdString();
        }
        EXPECT_TRUE(found) << e.text.toStdString() << " on sheet " << e.sheet;
    }
}

const QString kCover = QStringLiteral("Cover Section");
QString section(int n)
{
    return QStringLiteral("Print Section %1").arg(n);
}

TEST(PrintLayout, CoversAndTwoSectionsOverTwoSheets)
{
    const PrintLayout l = layoutPrint(input(8, 2, true));
    EXPECT_EQ(l.cellsPerRow, 4);
    ASSERT_EQ(l.sheets.size(), 2);
    // Pages 0 to 3 are the covers and fill one row from x = 40. Section 1 starts with page 4 in
    // the second column, which leaves its first cell empty. Its last page is at y = 640, and 640 +
    // 360 exceeds the sheet, so section 2 opens sheet 1.
    expectLabels(l, {{0, kCover, 40, 140}, {0, section(1), 40, 360}, {1, section(2), 40, 120}});
    expectPages(l, {{0, 0, 40, 160},
                    {0, 3, 340, 160},
                    {0, 4, 140, 400},
                    {0, 6, 340, 400},
                    {0, 7, 40, 520},
                    {0, 10, 340, 520},
                    {0, 11, 40, 640},
                    {1, 12, 140, 160},
                    {1, 14, 340, 160},
                    {1, 15, 40, 280},
                    {1, 18, 340, 280},
                    {1, 19, 40, 400}});
}

TEST(PrintLayout, ThreeSectionsWithoutCovers)
{
    // The legend is tried off and on with the same expected pages, which shows that it does not
    // push them around.
    for (bool legend : {false, true}) {
        const PrintLayout l = layoutPrint(input(4, 3, false, legend));
        ASSERT_EQ(l.sheets.size(), 2);
        expectLabels(l, {{0, section(1), 40, 120}, {0, section(2), 40, 480}, {1, section(3), 40, 120}});
        expectPages(l, {{0, 0, 140, 160},
                        {0, 2, 340, 160},
                        {0, 3, 40, 280},
                        {0, 4, 140, 520},
                        {0, 6, 340, 520},
                        {0, 7, 40, 640},
                        {1, 8, 140, 160},
                        {1, 10, 340, 160},
                        {1, 11, 40, 280}});
        if (legend) {
            ASSERT_EQ(l.sheets.at(1).legendRows.size(), 1);
            // The last page row is at y = 280 and the legend starts 140 below it, at 420.
            EXPECT_EQ(l.sheets.at(1).legendRows.first().top, 420);
        } else {
            EXPECT_TRUE(l.sheets.at(1).legendRows.isEmpty());
        }
    }
}

// A new print section needs its label row, one empty row and one row of cells below the last cell
// position (3 x 120 units): exactly that much paper keeps it on the sheet, one unit less does not.
TEST(PrintLayout, APrintSectionStartsOnTheSheetOnlyWhenThreeRowsFit)
{
    struct Case
    {
        double pageHeight;
        SheetLabel label;
        SheetPage firstPage;
    };
    // Section 1 ends with page 3 at y = 280; 280 + 360 = 640.
    const Case cases[] = {
        {640, {0, section(2), 40, 480}, {0, 4, 140, 520}},
        {639, {1, section(2), 40, 120}, {1, 4, 140, 160}},
    };
    for (const Case &c : cases) {
        PrintLayoutInput in = input(4, 2, false);
        in.paper.pageHeight = c.pageHeight;
        const PrintLayout l = layoutPrint(in);
        // Page 3 stays put in both cases; one unit of paper moves only the section that follows.
        // On the same sheet the label is 200 and the first page 240 below page 3, on a new sheet
        // they are at 120 and 160.
        expectPages(l, {{0, 3, 40, 280}});
        expectLabels(l, {c.label});
        expectPages(l, {c.firstPage});
    }
}

// With a separate cover section the legend stands the cover offset lower: half the canvas-height rule
// of one page in one section at the canvas's width, not truncated.
TEST(PrintLayout, TheLegendMovesDownByTheCoverOffset)
{
    struct Case
    {
        bool covers;
        int canvasWidth;
        double legendTop;
    };
    // Covers: the last slot (page 7) leaves row 4, so 40 + 480 + offset + 140. Without covers
    // S = 4, A = 1 ends in row 2: 40 + 240 + 140.
    const Case cases[] = {
        {true, 714, 40 + 480 + 152 + 140},    // n = 5: trunc(120 / 5 + 200) + 80 = 304, half 152
        {true, 1014, 40 + 480 + 147.5 + 140}, // n = 8: trunc(120 / 8 + 200) + 80 = 295, half 147.5
        {false, 714, 40 + 240 + 140},
    };
    for (const Case &c : cases) {
        PrintLayoutInput in = input(4, 1, c.covers, true);
        in.canvasWidth = c.canvasWidth;
        // The first case reaches 40 + 480 + 152 + 140 = 812, more than the usual sheet height of
        // 792. Without taller paper the legend would move to a second sheet and the offset could
        // not be seen.
        in.paper.pageHeight = 1200;
        const PrintLayout l = layoutPrint(in);
        ASSERT_EQ(l.sheets.size(), 1) << c.canvasWidth;
        ASSERT_FALSE(l.sheets.first().legendRows.isEmpty()) << c.canvasWidth;
        EXPECT_DOUBLE_EQ(l.sheets.first().legendRows.first().top, c.legendTop)
            << c.covers << " " << c.canvasWidth;
    }
}

TEST(PrintLayout, LegendThatDoesNotFitGoesToTheNextSheet)
{
    const PrintLayout l = layoutPrint(input(16, 1, false, true));
    ASSERT_EQ(l.sheets.size(), 2);
    // A single section without covers needs no heading, so no text may have the section label
    // role.
    for (const PlacedText &t : l.sheets.first().texts)
        EXPECT_NE(t.role, PlacedText::Role::SectionLabel);
    expectPages(l, {{0, 0, 140, 160},
                    {0, 2, 340, 160},
                    {0, 3, 40, 280},
                    {0, 6, 340, 280},
                    {0, 7, 40, 400},
                    {0, 11, 40, 520},
                    {0, 14, 340, 520},
                    {0, 15, 40, 640}});
    ASSERT_EQ(l.sheets.at(1).legendRows.size(), 1);
    // Page 15 is at y = 640, so the legend would start at 780 and a row of 30 would end at 810,
    // past 792. It therefore begins at the top of a new sheet that holds no pages.
    EXPECT_EQ(l.sheets.at(1).legendRows.first().top, 40);
    EXPECT_TRUE(l.sheets.at(1).pages.isEmpty());
}

TEST(PrintLayout, EveryLegendRowIsTestedAgainstTheSheet)
{
    PrintLayoutInput in = input(4, 1, false, true);
    in.legend.clear();
    // Enough entries to fill more than two sheets, so the check for room has to work in the middle
    // of the legend and not just before its first row.
    for (int i = 0; i < 200; ++i)
        in.legend.append({QStringLiteral("&c00FF00"), QStringLiteral("c%1").arg(i)});
    const PrintLayout l = layoutPrint(in);
    int rows = 0;
    for (const PrintSheet &sheet : l.sheets) {
        for (const PrintedLegendRow &row : sheet.legendRows) {
            ++rows;
            // A legend row takes 30 units and its swatches must not reach past the bottom edge
            // either.
            EXPECT_LE(row.top + 30, 792);
            for (const LegendItem &item : row.items)
                EXPECT_LE(item.swatch.bottom(), 792);
        }
    }
    EXPECT_GT(l.sheets.size(), 2);
    int perRow = 0;
    for (const LegendItem &item : l.sheets.first().legendRows.first().items)
        perRow = std::max(perRow, item.column + 1);
    // The number of rows is rounded up. With 3 entries to a row, for example, (200 + 2) / 3 gives
    // 67, the last row holding two.
    EXPECT_EQ(rows, (200 + perRow - 1) / perRow);
    EXPECT_EQ(l.sheets.at(1).legendRows.first().top, 40);
}

TEST(PrintLayout, PaperSevenHundredWide)
{
    PrintLayoutInput in = input(16, 1, false);
    in.paper.pageWidth = 700;
    in.paper.printableWidth = 700;
    const PrintLayout l = layoutPrint(in);
    // (700 - 140) / 100 = 5.6 is cut to 5, yet the second row holds six pages, 5 at x = 40 to 10
    // at x = 540. The extra cell keeps pages 9 and 10 side by side instead of splitting them over
    // two rows.
    EXPECT_EQ(l.cellsPerRow, 5);
    expectPages(l, {{0, 0, 140, 160},
                    {0, 4, 540, 160},
                    {0, 5, 40, 280},
                    {0, 9, 440, 280},
                    {0, 10, 540, 280},
                    {0, 11, 40, 400},
                    {0, 15, 440, 400}});
}

TEST(PrintLayout, OneSectionWithCoversAndEmptyCounts)
{
    PrintLayout l = layoutPrint(input(8, 1, true));
    expectPages(l, {{0, 4, 140, 400}});
    for (const PlacedText &t : l.sheets.first().texts)
        EXPECT_NE(t.role, PlacedText::Role::SectionLabel);

    // If either count is zero there are no pages, not even covers, but one sheet with the title is
    // still produced.
    for (auto [S, A] : {std::pair<qint64, qint64>{0, 2}, {8, 0}}) {
        PrintLayoutInput in = input(S, A, true);
        in.titleRead = true;
        in.title.name = QStringLiteral("Lehti");
        l = layoutPrint(in);
        ASSERT_EQ(l.sheets.size(), 1);
        EXPECT_TRUE(l.sheets.first().pages.isEmpty());
        ASSERT_EQ(l.sheets.first().texts.size(), 1);
        EXPECT_EQ(l.sheets.first().texts.first().role, PlacedText::Role::Headline);
    }
}

TEST(PrintLayout, HighResolutionScalesEveryPosition)
{
    PrintLayoutInput in = input(16, 1, false);
    in.paper = {300, 300, 2550, 3300, 2400};
    const PrintLayout l = layoutPrint(in);
    // Layout units are 1/72 inch, so 300 dpi multiplies each distance by 4.1667. The row still
    // holds four cells, because paper and cells grow alike: (2550 - 583.3) / 416.7 = 4.72.
    const double s = 300.0 / 72.0;
    EXPECT_DOUBLE_EQ(l.xs, s);
    EXPECT_EQ(l.cellsPerRow, int(std::trunc((2550 - 140 * s) / (100 * s))));
    expectPages(l, {{0, 0, 40 * s + 100 * s, 40 * s + 120 * s}, {0, 1, 40 * s + 200 * s, 40 * s + 120 * s}});
}

TEST(PrintLayout, TitleIsCentredOnThePrintableWidth)
{
    PrintLayoutInput in = input(16, 1, false);
    in.titleRead = true;
    in.title = {QStringLiteral("Lehti"), QString(), QString()};
    in.paper.printableWidth = 600;
    const PrintLayout l = layoutPrint(in);
    // The centre comes from the printable width, 600 / 2 = 300, and not from the page width. The
    // 60 taken off is the left half of the title.
    EXPECT_EQ(l.sheets.first().texts.first().x, 300 - 60);
    EXPECT_EQ(l.sheets.first().texts.first().y, 40);
}

TEST(PrintLayout, PaperTooShortForARowEndsTheJob)
{
    // A row needs the top margin of 40 plus 120 for the cell, so 159 is one unit short. The layout
    // must stop and say so, because moving the row to yet another sheet would go on forever.
    for (double height : {100.0, 159.0}) {
        PrintLayoutInput in = input(16, 2, false, true);
        in.paper.pageHeight = height;
        const PrintLayout l = layoutPrint(in);
        EXPECT_TRUE(l.paperTooSmall) << height;
        EXPECT_LE(l.sheets.size(), 3) << height;
    }
    PrintLayoutInput in = input(16, 2, false);
    in.paper.pageHeight = 160; // exactly one row per sheet
    const PrintLayout l = layoutPrint(in);
    EXPECT_FALSE(l.paperTooSmall);
    for (const PrintSheet &sheet : l.sheets) {
        // On 160 units of paper a page fits only at y = 40, so each sheet can take a single row.
        for (const PlacedPage &p : sheet.pages)
            EXPECT_LE(p.y + 120, 160);
    }
}

TEST(PrintLayout, HugeCountsPrintAtMostTheSlotLimit)
{
    // The product, 1.6e19, is beyond the 64-bit limit of about 9.2e18, so the clamp has to work
    // without first multiplying the counts.
    PrintLayoutInput in = input(4000000000LL, 4000000000LL, false);
    in.maximumSlots = 200;
    const PrintLayout l = layoutPrint(in);
    EXPECT_TRUE(l.clamped);
    EXPECT_EQ(l.slotCount, 200);
}

// Counts whose product leaves the 64-bit range print no page and never overflow (run under the sanitizer).
TEST(PrintLayout, CountsWhoseProductOverflowsPrintNoPage)
{
    const struct
    {
        // Two negative counts would multiply to a positive number, but they must give no page
        // either. The last case does not overflow; it covers a zero count next to a huge one.
        qint64 S, A;
    } cases[] = {{-4000000000LL, 4000000000LL},
                 {4000000000LL, -4000000000LL},
                 {-4000000000LL, -4000000000LL},
                 {0, 4000000000LL}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.S << " x " << c.A);
        const PrintLayout l = layoutPrint(input(c.S, c.A, false));
        EXPECT_LE(l.slotCount, 0);
        ASSERT_EQ(l.sheets.size(), 1);
        EXPECT_TRUE(l.sheets.first().pages.isEmpty());
    }
}

// Printing through the canvas model on a recording surface.
class PrintModel : public ::testing::Test
{
protected:
    void SetUp() override
    {
        testsupport::resetPlatform();
        saved = ui_text::appSettings();
        path = dir.path("doc.pstrdb");
        // The 20 pages are 4 covers plus 2 sections of 8, which matches the counts passed to the
        // drawing calls.
        ASSERT_TRUE(
            testsupport::createFixtureDocument(path, 8, 2, true, QList<testsupport::FixturePage>(20),
                                               {{QStringLiteral("&cFF0000"), QStringLiteral("Ads")}}));
        m.tietokantatiedosto = path;
        canvastest::RecordingSurface screen;
        // Draws once on a screen surface, so the model already holds the document's rows and the
        // screen cells before a test prints.
        m.PiirraSivutArkeittain(screen, 8, 2, true, false);
    }
    void TearDown() override
    {
        ui_text::appSettings() = saved;
        // One test forces the dark appearance, and the override is process-wide, so it is reset to
        // keep it from later tests.
        platform::setDarkAppearanceOverride(-1);
        testsupport::resetPlatform();
    }
    ui_text::AppSettings saved;
    testsupport::TempDir dir;
    QString path;
    FlatplanModel m;
};

TEST_F(PrintModel, SheetsAndBlackTextsAndScreenStateAfterwards)
{
    // With the dark appearance on, text colours taken from the screen would not be black. Paper
    // must get black text regardless.
    platform::setDarkAppearanceOverride(1);
    const QList<SivuGridiLuokka> screenCells = m.SivuGridiJoukko;
    canvastest::RecordingSurface paper;
    // 144 dpi is twice the base of 72, so the Letter sheet measures 1224 x 1584 and the label's
    // 10-pixel text becomes 20.
    EXPECT_TRUE(m.PiirraSivutArkeittainTulostimeen(&paper, paper, 8, 2, true, false,
                                                   PaperMetrics{144, 144, 1224, 1584, 1150}));
    EXPECT_EQ(paper.sheet, 1); // two sheets
    for (const auto &t : paper.texts) {
        if (t.text != QLatin1String("?")) { // the grey mark of an empty page
            EXPECT_EQ(t.colour, QColor(0, 0, 0)) << t.text.toStdString();
        }
    }
    const auto *label = paper.findText(QStringLiteral("Print Section 2"));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->sheet, 1);
    EXPECT_EQ(label->pixelSize, 10 * 2.0);

    // The screen's scale and cells are back, so hit tests match what the screen shows.
    EXPECT_EQ(m.xScaleFactor, 1.0);
    EXPECT_EQ(m.yScaleFactor, 1.0);
    ASSERT_EQ(m.SivuGridiJoukko.size(), screenCells.size());
    for (qsizetype i = 0; i < screenCells.size(); ++i)
        EXPECT_TRUE(m.SivuGridiJoukko.at(i).onSamaSivuKuin(screenCells.at(i))) << i;
    EXPECT_EQ(testsupport::dialogs().total(), 0);
}

TEST_F(PrintModel, PrintsTheHeldRowsAndReadsOnlyAChangedDocument)
{
    const PaperMetrics paper{144, 144, 1224, 1584, 1150};
    // Taken after the drawing in SetUp, so the comparisons count only the reads that printing
    // causes.
    const int reads = m.documentReads();
    canvastest::RecordingSurface first;
    EXPECT_TRUE(m.PiirraSivutArkeittainTulostimeen(&first, first, 8, 2, true, false, paper));
    EXPECT_EQ(m.documentReads(), reads);

    {
        // The change is made through a separate connection, as another program would do it, so the
        // model has to notice it from the document itself. The block closes the connection before
        // printing.
        sqlite::Connection db = sqlite::Connection::open(path);
        ASSERT_TRUE(db.exec("update sivut set sivu0_teksti = 'Printed now' where sivunumero = 5"));
    }
    canvastest::RecordingSurface second;
    EXPECT_TRUE(m.PiirraSivutArkeittainTulostimeen(&second, second, 8, 2, true, false, paper));
    EXPECT_EQ(m.documentReads(), reads + 1);
    EXPECT_NE(second.findText(QStringLiteral("Printed now")), nullptr);
}

TEST_F(PrintModel, NoSurfaceDoesNothingAndTinyPaperEndsWithAMessage)
{
    canvastest::RecordingSurface paper;
    EXPECT_FALSE(m.PiirraSivutArkeittainTulostimeen(nullptr, paper, 8, 2, true, false, PaperMetrics{}));
    EXPECT_TRUE(paper.texts.isEmpty());

    EXPECT_FALSE(m.PiirraSivutArkeittainTulostimeen(&paper, paper, 8, 2, true, false,
                                                    PaperMetrics{72, 72, 612, 120, 600}));
    // One message in total: the tiny paper, 120 high where a row needs 160, causes it, and the
    // call without a surface stays silent.
    EXPECT_EQ(testsupport::dialogs().messages.size(), 1);
    EXPECT_LT(paper.sheet, 5);
    // The screen scale is restored after a print job that failed, too.
    EXPECT_EQ(m.xScaleFactor, 1.0);
}

} // namespace
