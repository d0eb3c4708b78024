/*
 * Checks page drawing by recording the drawing calls and comparing their positions, sizes and
 * colours with expected numbers. Most tests build a PageRow in memory, draw it through
 * PageRenderer on a RecordingSurface and look up the calls by kind or by text. In a flatplan cell
 * the parts come first, then the frame, then the page number, and the helpers rely on that order.
 * At scale 1 a page is 80 x 100 and its parts fill the upper 88. The single-page drawing doubles
 * these sizes and has neither frame nor number.
 */
#include "RecordingSurface.h"

#include "render/CustomAreaLines.h"
#include "render/PageRenderer.h"
#include "render/PictureCodec.h"

#include "support/DocumentFixture.h"
#include "support/FakePlatform.h"
#include "support/TempDir.h"

#include <QFile>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

using namespace render;
using rendertest::RecordingSurface;
using Call = RecordingSurface::Call;

namespace {

const QColor kBlack(0, 0, 0);
const QColor kWhite(255, 255, 255);
// The colour of the empty-page mark and of the outlines round empty halves and quarters. Custom
// areas are outlined in a lighter grey, 0x99.
const QColor kGrey(0x77, 0x77, 0x77);

// Builds the paint data by hand, so that a page can be drawn without a document. Each pair is a
// colour ID and its code.
document::PaintData colours(const QList<QPair<qint64, QString>> &rows)
{
    document::PaintData data;
    data.ok = true;
    for (const auto &r : rows) {
        document::ColourRow c;
        c.ID = r.first;
        c.varikoodi = r.second;
        // The size is read before the row is appended, so the stored index is the position the row
        // is about to take: ID 1 maps to 0, ID 2 to 1.
        data.colourIndexById.insert(c.ID, int(data.colours.size()));
        data.colours << c;
    }
    return data;
}

// Built once and shared by the tests. ID 3 is black and ID 4 has an empty code, and neither gives
// a fill; ID 99 is left out, so a page that names it has a dangling colour.
const document::PaintData &sampleColours()
{
    static const document::PaintData data =
        colours({{1, "&c4A90D9"}, {2, "&cE8A33D"}, {3, "&c000000"}, {4, ""}, {5, "&cFFFF00"}});
    return data;
}

// Both lists may be shorter than four: value(i) gives an empty string past the end, so page(1, {},
// {"", "Half"}) leaves the remaining colours and texts empty.
document::PageRow page(qint64 division, const QStringList &colourIds = {}, const QStringList &texts = {})
{
    document::PageRow p;
    p.ID = 7;
    p.sivun_jakaminen = division;
    for (int i = 0; i < 4; ++i) {
        p.sivu_vari[i] = colourIds.value(i);
        p.sivu_teksti[i] = texts.value(i);
    }
    return p;
}

// The expected positions depend on font size 10: at scale 1 a part's text has its baseline 12
// below the part's top, and a recorded character is 5 wide.
PageStyle style(bool dark = false, bool printer = false)
{
    PageStyle s;
    s.fontFamily = "Helvetica";
    s.fontSize = 10;
    s.dark = dark;
    s.forPrinter = printer;
    return s;
}

// A picture of one plain colour in the text form that sivun_kuva holds. The tests look only at
// where it is drawn, so just its width and height matter.
QString picture(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(QColor(200, 30, 30));
    return PictureCodec::encode(image);
}

// Draws the cell at (140, 160), index 2, scale 1 and returns what was drawn.
RecordingSurface drawCell(const document::PageRow *row, const PageStyle &s = style(), int index = 2,
                          double xs = 1, double ys = 1, const PageNumbering &numbering = {})
{
    RecordingSurface g;
    // A new renderer for each call, so no picture decoded for one drawing can turn up in the next,
    // although page() gives its rows the same ID.
    PageRenderer renderer;
    renderer.piirraSivu(g, 140, 160, xs, ys, index, row, sampleColours(), numbering, s);
    return g;
}

// The calls of the parts area: everything before the page frame.
QList<Call> partsCalls(const RecordingSurface &g)
{
    QList<Call> out;
    for (const Call &c : g.calls) {
        // The frame is known by its size, 80 x 100. A part outline is at most 88 high and so
        // cannot end the loop early. This holds at scale 1 only: at another scale nothing matches,
        // and the frame and number would be counted as parts.
        if (c.kind == RecordingSurface::Stroke && c.rect.height() == 100 && c.rect.width() == 80)
            break;
        out << c;
    }
    return out;
}

// Keeps the drawing order, so an index into the result follows the order of the parts or areas.
QList<Call> only(const QList<Call> &calls, RecordingSurface::Kind kind)
{
    QList<Call> out;
    for (const Call &c : calls)
        if (c.kind == kind)
            out << c;
    return out;
}

} // namespace

// A page of a damaged design with 50,000 areas draws the first kMostShownAreas of them and no more;
// its text keeps every line, and an edit of a shown area rewrites that one alone.
TEST(PageCell, AHugeDesignShowsItsFirstAreasOnly)
{
    // Each line is one area: column, row, width and height in grid units, fill colour, text
    // colour, text and rotation. The text is the line's own number, which shows later which areas
    // were drawn.
    QStringList lines;
    for (int i = 0; i < 50000; ++i)
        lines << QStringList{"0", "0", "1", "1", "&cFFFFFF", "&c000000", QString::number(i), "0"}.join(
            areaFieldSeparator());
    document::PageRow row;
    row.ID = 1;
    row.sivun_jakaminen = 3;
    row.tekstivara1 = lines.join(QLatin1Char('\n'));
    const RecordingSurface g = drawCell(&row);
    const QList<Call> texts = only(partsCalls(g), RecordingSurface::Text);
    ASSERT_EQ(texts.size(), kMostShownAreas);
    EXPECT_EQ(texts.first().text, "0");
    // Texts run from 0, so the last one being kMostShownAreas - 1 means that the areas were taken
    // from the start, in order and without gaps.
    EXPECT_EQ(texts.last().text, QString::number(kMostShownAreas - 1));
    EXPECT_EQ(only(partsCalls(g), RecordingSurface::Fill).size(), kMostShownAreas);

    EXPECT_EQ(parseCustomAreaLines(row.tekstivara1).size(), kMostShownAreas);
    // The edit works on the whole stored text, not on the shortened list that parseCustomAreaLines
    // returns. If it wrote that list back, the areas beyond the limit would be lost, which the
    // count of 50000 below rules out.
    const std::optional<QString> edited = setCustomAreaFields(row.tekstivara1, 7, {{AreaTextField, "seven"}});
    ASSERT_TRUE(edited.has_value());
    const QStringList after = edited->split(QLatin1Char('\n'));
    ASSERT_EQ(after.size(), 50000);
    EXPECT_EQ(after.at(7).split(areaFieldSeparator()).value(6), "seven");
    EXPECT_EQ(after.at(49999), lines.at(49999));
}

TEST(PageNumbering, Table)
{
    struct Case
    {
        bool separate, numbered;
        int index;
        const char *text;
    };
    // In a document of 52 pages with separate covers, indexes 0 to 3 are the cover pages.
    // Unnumbered covers carry names and the inside starts at 1, so index 51 is 51 - 3 = 48.
    // Numbered covers count along: the back pair takes 51 and 52, and index 51 becomes 51 - 1 =
    // 50. Without separate covers the number is index + 1, whatever the second flag says.
    const Case cases[] = {
        {true, false, 0, "COVER"}, {true, false, 1, "IFC"}, {true, false, 2, "IBC"}, {true, false, 3, "BACK"},
        {true, false, 4, "1"},     {true, false, 51, "48"}, {true, true, 0, "1"},    {true, true, 1, "2"},
        {true, true, 2, "51"},     {true, true, 3, "52"},   {true, true, 4, "3"},    {true, true, 51, "50"},
        {false, false, 0, "1"},    {false, true, 0, "1"},   {false, false, 3, "4"},  {false, false, 51, "52"},
    };
    for (const Case &c : cases) {
        const PageNumbering n{c.separate, c.numbered, 52};
        EXPECT_EQ(pageNumberText(c.index, n), QString::fromLatin1(c.text))
            << c.separate << c.numbered << " index " << c.index;
    }
}

TEST(PageCell, NumberStripAndSpreadShift)
{
    const document::PageRow row = page(0, {}, {"Text"});
    {
        // Odd index: the page moves 20 right, the number stands 3 right of its left edge.
        const RecordingSurface g = drawCell(&row, style(), 1);
        const auto strokes = g.of(RecordingSurface::Stroke);
        ASSERT_FALSE(strokes.isEmpty());
        // The frame is the last stroke because it is drawn after the parts. Its left edge is 140 +
        // 20 = 160.
        EXPECT_EQ(strokes.last().rect, QRectF(160, 160, 80, 100));
        const Call *number = g.text("2");
        ASSERT_NE(number, nullptr);
        EXPECT_DOUBLE_EQ(number->x, 163);
        // The baseline is 97 below the page's top, 160 + 97 = 257, inside the strip of 12 under
        // the parts.
        EXPECT_DOUBLE_EQ(number->y, 257);
        EXPECT_EQ(number->wrap, 0);
        EXPECT_EQ(number->colour, kBlack);
        EXPECT_EQ(g.text("Text")->x, 165); // 5 inside the shifted page
    }
    {
        // Even index: not shifted; the number ends 2 left of the page's right edge.
        const RecordingSurface g = drawCell(&row, style(), 2);
        EXPECT_EQ(g.of(RecordingSurface::Stroke).last().rect, QRectF(140, 160, 80, 100));
        const Call *number = g.text("3");
        ASSERT_NE(number, nullptr);
        // The recorded width of a text is half the font size for each character, here 5, so the
        // number starts at 213 and ends at 218.
        EXPECT_DOUBLE_EQ(number->x + 0.5 * 10 * 1, 140 + 80 - 2);
    }
}

TEST(PageCell, PrinterScales)
{
    // 600 dpi across, 300 dpi down: the spread shift is horizontal and closes the spread (the left
    // page ends where the next cell begins); the frame is as high as the cell's page, so it stays
    // clear of the next row (cells are 120 units high).
    const double xs = 600.0 / 72, ys = 300.0 / 72;
    const document::PageRow row = page(0, {}, {"Text"});
    // The corner (140, 160) is already in device units and is not scaled; only distances from it
    // are. The dark style is passed together with the printer flag to show that the printer flag
    // wins.
    const RecordingSurface g = drawCell(&row, style(true, true), 1, xs, ys);
    const QRectF frame = g.of(RecordingSurface::Stroke).last().rect;
    EXPECT_DOUBLE_EQ(frame.left(), 140 + 20 * xs);
    EXPECT_DOUBLE_EQ(frame.right(), 140 + 100 * xs);
    EXPECT_DOUBLE_EQ(frame.height(), 100 * ys);
    EXPECT_LT(frame.bottom(), 160 + 120 * ys);
    EXPECT_DOUBLE_EQ(frame.width(), 80 * xs);
    // Paper is always dark on white, also in the dark appearance.
    EXPECT_EQ(g.of(RecordingSurface::Stroke).last().colour, kBlack);
    EXPECT_EQ(g.text("Text")->colour, kBlack);
    // The font size follows the horizontal scale alone: 10 x 600 / 72 is about 83.3, although the
    // vertical scale is half as large.
    EXPECT_DOUBLE_EQ(g.text("Text")->size, 10 * xs);
    EXPECT_DOUBLE_EQ(g.text("2")->y, 160 + 97 * ys);
}

// Division 0 is one part, 1 is two halves and 2 is four quarters. Any other value in the table
// draws no part at all, but the frame and the number still appear.
TEST(PageCell, Divisions)
{
    using K = RecordingSurface::Kind;
    struct Case
    {
        const char *name;
        document::PageRow row;
        // The question mark of an empty whole page is a text too, so "whole, empty" counts one
        // text.
        int fills, strokes, texts; // in the parts area
        bool mark;
    };
    // A part is empty only when it has neither a colour ID nor a text. An ID that leads to no
    // usable colour still counts as content, so there is no mark or outline. In "quarters, mixed"
    // the IDs 1 and 2 give two fills, the second quarter is outlined, and the last one, with ID
    // 99, draws nothing.
    const Case cases[] = {
        {"whole, empty", page(0), 0, 0, 1, true},
        {"whole, text only", page(0, {}, {"Ad"}), 0, 0, 1, false},
        {"whole, colour", page(0, {"1"}), 1, 0, 0, false},
        {"whole, dangling colour", page(0, {"99"}), 0, 0, 0, false},
        {"whole, empty code", page(0, {"4"}), 0, 0, 0, false},
        {"whole, black colour", page(0, {"3"}, {"Ad"}), 0, 0, 1, false},
        {"whole, colour id not a number", page(0, {"x"}, {"Ad"}), 0, 0, 1, false},
        {"halves, empty", page(1), 0, 2, 0, false},
        {"halves, lower text", page(1, {}, {"", "Half"}), 0, 1, 1, false},
        {"quarters, empty", page(2), 0, 4, 0, false},
        {"quarters, mixed", page(2, {"1", "", "2", "99"}, {"a", "", "", ""}), 2, 1, 1, false},
        {"division 4", page(4, {"1"}, {"x"}), 0, 0, 0, false},
        {"division -1", page(-1, {"1"}, {"x"}), 0, 0, 0, false},
    };
    for (const Case &c : cases) {
        const RecordingSurface g = drawCell(&c.row);
        const QList<Call> parts = partsCalls(g);
        EXPECT_EQ(only(parts, K::Fill).size(), c.fills) << c.name;
        EXPECT_EQ(only(parts, K::Stroke).size(), c.strokes) << c.name;
        EXPECT_EQ(only(parts, K::Text).size(), c.texts) << c.name;
        EXPECT_EQ(g.text("?") != nullptr, c.mark) << c.name;
        // Frame and number always follow.
        EXPECT_EQ(g.of(K::Stroke).last().rect, QRectF(140, 160, 80, 100)) << c.name;
        EXPECT_NE(g.text("3"), nullptr) << c.name;
    }
}

TEST(PageCell, EmptyPageMark)
{
    const RecordingSurface g = drawCell(nullptr); // a missing row draws as an empty page
    const Call *mark = g.text("?");
    ASSERT_NE(mark, nullptr);
    EXPECT_EQ(mark->colour, kGrey);
    EXPECT_TRUE(mark->bold);
    EXPECT_EQ(mark->family, "Helvetica");
    // Four times the font size of 10.
    EXPECT_DOUBLE_EQ(mark->size, 40);
    // Width 20 and height 50 in the recording metrics: centred across, baseline half a line up.
    EXPECT_DOUBLE_EQ(mark->x, 140 + 40 - 10);
    EXPECT_DOUBLE_EQ(mark->y, 160 + 88 - 25);
    // Bold is switched off again before the frame and the number.
    EXPECT_FALSE(g.text("3")->bold);
}

TEST(PageCell, PartColoursAndTexts)
{
    {
        const document::PageRow row = page(0, {"1"}, {"Editorial"});
        const RecordingSurface g = drawCell(&row);
        const auto fills = g.of(RecordingSurface::Fill);
        ASSERT_EQ(fills.size(), 1);
        EXPECT_EQ(fills[0].rect, QRectF(140, 160, 80, 88));
        EXPECT_EQ(fills[0].colour, QColor(0x4A, 0x90, 0xD9));
        const Call *t = g.text("Editorial");
        EXPECT_EQ(t->colour, kBlack); // 74 + 2 x 144 + 217 = 579: a light colour
        EXPECT_DOUBLE_EQ(t->x, 145);
        // The baseline is 160 + 12. Across, the text starts 5 inside the part and wraps at 80 - 5
        // = 75.
        EXPECT_DOUBLE_EQ(t->y, 172);
        EXPECT_DOUBLE_EQ(t->wrap, 75);
        EXPECT_DOUBLE_EQ(t->size, 10);
    }
    {
        const document::PageRow row = page(0, {"5"}, {"Yellow"});
        // By the same sum yellow gives 255 + 2 x 255 + 0 = 765, lighter still, so the text stays
        // black.
        EXPECT_EQ(drawCell(&row).text("Yellow")->colour, kBlack);
    }
    {
        // Black counts as no colour: no fill, the text in the default colour.
        const document::PageRow row = page(0, {"3"}, {"Black"});
        // Drawn in the dark appearance, because in the light one the default colour is black as
        // well and the check could not tell the two cases apart.
        const RecordingSurface g = drawCell(&row, style(true));
        EXPECT_TRUE(g.of(RecordingSurface::Fill).isEmpty());
        EXPECT_EQ(g.text("Black")->colour, kWhite);
    }
    {
        // Quarter 2 with a colour; quarter 1 empty is outlined in grey.
        const document::PageRow row = page(2, {"", "", "2", ""}, {"a", "", "Ad", "d"});
        const RecordingSurface g = drawCell(&row);
        const auto fills = g.of(RecordingSurface::Fill);
        ASSERT_EQ(fills.size(), 1);
        // Quarters are numbered down the columns: 0 is upper left, 1 lower left, 2 upper right and
        // 3 lower right. Part 2 therefore starts at 140 + 40 = 180 across and at the page's top.
        EXPECT_EQ(fills[0].rect, QRectF(180, 160, 40, 44));
        // In this quarter the text starts 4 inside its left edge, not 5 as on a whole page; the
        // wrap width is again 5 less than the part, 40 - 5 = 35.
        EXPECT_DOUBLE_EQ(g.text("Ad")->x, 184);
        EXPECT_DOUBLE_EQ(g.text("Ad")->wrap, 35);
        EXPECT_DOUBLE_EQ(g.text("d")->y, 160 + 44 + 12);
        const auto outlines = only(partsCalls(g), RecordingSurface::Stroke);
        ASSERT_EQ(outlines.size(), 1);
        EXPECT_EQ(outlines[0].rect, QRectF(140, 204, 40, 44));
        EXPECT_EQ(outlines[0].colour, kGrey);
        EXPECT_EQ(outlines[0].pen, 1);
    }
}

TEST(PageCell, DefaultColourFollowsAppearanceOnScreenOnly)
{
    const document::PageRow row = page(0, {}, {"Plain"});
    struct Case
    {
        bool dark, printer;
        QColor colour;
    };
    // Text, number and frame share one default colour. It turns white only for a dark screen; the
    // last case is a dark appearance on paper and stays black.
    for (const Case &c : {Case{false, false, kBlack}, Case{true, false, kWhite}, Case{true, true, kBlack}}) {
        const RecordingSurface g = drawCell(&row, style(c.dark, c.printer));
        EXPECT_EQ(g.text("Plain")->colour, c.colour);
        EXPECT_EQ(g.text("3")->colour, c.colour);
        EXPECT_EQ(g.of(RecordingSurface::Stroke).last().colour, c.colour);
    }
}

TEST(PageCell, PicturePageShowsOnlyThePicture)
{
    document::PageRow row = page(2, {"1", "2", "1", "2"}, {"a", "b", "c", "d"});
    // Stored colours, texts and division remain in the row, but a picture takes the place of the
    // parts.
    row.sivun_kuva = picture(400, 200);
    const RecordingSurface g = drawCell(&row);
    EXPECT_TRUE(g.of(RecordingSurface::Fill).isEmpty());
    EXPECT_EQ(g.text("a"), nullptr);
    const auto images = g.of(RecordingSurface::Image);
    ASSERT_EQ(images.size(), 1);
    // 400 x 200 is reduced to 80 x 40 to fit the width, then centred in the height of 88: (88 -
    // 40) / 2 = 24 below 160.
    EXPECT_EQ(images[0].rect, QRectF(140, 184, 80, 40));
    EXPECT_EQ(g.calls.size(), 3u); // picture, frame, number

    // A picture text that does not decode: only the frame and the number.
    row.sivun_kuva = "bm90IGEgcGljdHVyZQ==";
    const RecordingSurface broken = drawCell(&row);
    EXPECT_TRUE(broken.of(RecordingSurface::Image).isEmpty());
    EXPECT_EQ(broken.calls.size(), 2u);
}

TEST(PictureFitting, Table)
{
    struct Case
    {
        int w, h;
        double factor;
        QRectF rect;
    };
    // The box is 80 x 88 times the factor, and the tighter side decides. For 100 x 200 that is the
    // height: 88 / 200 = 0.44 gives 44 x 88, set (80 - 44) / 2 = 18 from the left. For 5000 x 1
    // the height comes to 0.016 and rounds to 0, which leaves a flat rectangle at mid-height. A
    // picture without width gives an empty rectangle.
    const Case cases[] = {
        {400, 200, 1, QRectF(0, 24, 80, 40)},  {100, 200, 1, QRectF(18, 0, 44, 88)},
        {320, 352, 1, QRectF(0, 0, 80, 88)},   {320, 160, 2, QRectF(0, 48, 160, 80)},
        {100, 352, 2, QRectF(55, 0, 50, 176)}, {320, 352, 2, QRectF(0, 0, 160, 176)},
        {5000, 1, 1, QRectF(0, 44, 80, 0)},    {0, 10, 1, QRectF()},
    };
    for (const Case &c : cases)
        EXPECT_EQ(fitPicture(c.w, c.h, 1, 1, c.factor), c.rect)
            << c.w << "x" << c.h << " factor " << c.factor;
}

TEST(PageCell, CustomAreas)
{
    document::PageRow row = page(3);
    const QString sep = areaFieldSeparator();
    // The lines mix both kinds of line end. The one with three fields is too short to be an area
    // and is passed over, and the final line end adds none, so three areas remain.
    row.tekstivara1 = QStringList{"0", "0", "8", "5", "&c4A90D9", "&cFFFFFF", "Opener", "0"}.join(sep) +
                      "\r\n" +
                      QStringList{"5", "5", "3", "3", "&c2ecc71", "&c000000", "Side", "270"}.join(sep) +
                      "\n" + QStringList{"1", "1", "1"}.join(sep) + "\n" +
                      QStringList{"0", "5", "5", "3", "&cE8A33D", "&c000000", "Seven"}.join(sep) + "\n";
    RecordingSurface g;
    // Fixes the ascent the surface reports, since the place of turned text depends on it.
    g.ascentOverride = 8;
    PageRenderer renderer;
    renderer.piirraSivu(g, 140, 160, 1, 1, 1, &row, sampleColours(), {}, style());
    const QList<Call> parts = partsCalls(g);
    const auto fills = only(parts, RecordingSurface::Fill);
    ASSERT_EQ(fills.size(), 3);
    EXPECT_EQ(fills[0].rect, QRectF(160, 160, 80, 55));
    EXPECT_EQ(fills[0].colour, QColor(0x4A, 0x90, 0xD9));
    // A grid unit is 10 across and 11 down. Column 5, row 5 from the shifted page corner (160,
    // 160) gives 160 + 50 = 210 and 160 + 55 = 215; 3 x 3 units give 30 x 33.
    EXPECT_EQ(fills[1].rect, QRectF(210, 215, 30, 33));
    EXPECT_EQ(fills[2].rect, QRectF(160, 215, 50, 33));

    const Call *opener = g.text("Opener");
    EXPECT_EQ(opener->kind, RecordingSurface::Text);
    EXPECT_EQ(opener->colour, kWhite);
    // Area texts stand closer to the edge than part texts: 2 in from the left and 10 down, with
    // the full area width of 80 for wrapping.
    EXPECT_DOUBLE_EQ(opener->x, 162);
    EXPECT_DOUBLE_EQ(opener->y, 170);
    EXPECT_DOUBLE_EQ(opener->wrap, 80);

    const Call *side = g.text("Side");
    EXPECT_EQ(side->kind, RecordingSurface::RotatedText);
    EXPECT_DOUBLE_EQ(side->radians, 1.570795);
    // The anchor is a third of a grid column inside the area, moved right by the ascent less 5:
    // 210 + 3.33 + 3 = 216.33. Down the page the text is centred on the area, 215 + 33 / 2.
    EXPECT_DOUBLE_EQ(side->x, 210 + 10.0 / 3 + 8 - 5);
    EXPECT_DOUBLE_EQ(side->y, 215 + 16.5);

    EXPECT_EQ(g.text("Seven")->kind, RecordingSurface::Text); // seven fields: horizontal

    const auto outlines = only(parts, RecordingSurface::Stroke);
    ASSERT_EQ(outlines.size(), 3);
    EXPECT_EQ(outlines[1].rect, QRectF(210, 215, 30, 33));
    EXPECT_EQ(outlines[1].colour, QColor(0x99, 0x99, 0x99));
}

// Every part text and area text is cut to its part or area: on the flatplan, on paper and at double size.
TEST(PageCell, TextsAreCutToTheirPartOrArea)
{
    const QString sep = areaFieldSeparator();
    document::PageRow custom = page(3);
    custom.tekstivara1 = QStringList{"0", "0", "8", "5", "&c4A90D9", "&cFFFFFF", "Opener", "0"}.join(sep) +
                         "\n" +
                         QStringList{"5", "5", "1", "2", "&c2ecc71", "&c000000", "Sidebar", "270"}.join(sep);
    const document::PageRow whole = page(0, {"1"}, {"Editorial"});
    const document::PageRow halves = page(1, {}, {"Top", "Bottom"});
    const document::PageRow quarters = page(2, {}, {"Crossword", "b", "c", "d"});

    struct Case
    {
        const char *name;
        const document::PageRow *row;
        QString text;
        QRectF parts; // the part or area at scale 1 from the page drawing's corner
    };
    const Case cases[] = {
        {"whole", &whole, "Editorial", {0, 0, 80, 88}},
        {"upper half", &halves, "Top", {0, 0, 80, 44}},
        {"lower half", &halves, "Bottom", {0, 44, 80, 44}},
        {"quarter", &quarters, "Crossword", {0, 0, 40, 44}},
        {"last quarter", &quarters, "d", {40, 44, 40, 44}},
        {"area", &custom, "Opener", {0, 0, 80, 55}},
        {"vertical area", &custom, "Sidebar", {50, 55, 10, 22}},
    };
    PageRenderer renderer;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The flatplan (odd page: drawing 20 right of the cell) and paper at 4 device units per unit.
        for (const double scale : {1.0, 4.0}) {
            RecordingSurface g;
            renderer.piirraSivu(g, 140, 160, scale, scale, 1, c.row, sampleColours(), {}, style());
            const Call *t = g.text(c.text);
            ASSERT_TRUE(t) << scale;
            // The spread shift scales with the page. For the vertical area at scale 4 the clip
            // starts at 140 + 80 + 200 = 420 and 160 + 220 = 380 and measures 40 x 88.
            const QRectF expected(140 + 20 * scale + c.parts.x() * scale, 160 + c.parts.y() * scale,
                                  c.parts.width() * scale, c.parts.height() * scale);
            EXPECT_EQ(t->clip, expected) << scale;
            EXPECT_TRUE(g.clips.isEmpty()) << "every cut is taken back";
        }
        // Double size.
        RecordingSurface g;
        // The single page is drawn from (0, 0) and takes no index, so there is no spread shift to
        // add.
        renderer.piirraYksittainenSivu(g, 1, 1, c.row, sampleColours(), style());
        const Call *t = g.text(c.text);
        ASSERT_TRUE(t);
        EXPECT_EQ(t->clip,
                  QRectF(c.parts.x() * 2, c.parts.y() * 2, c.parts.width() * 2, c.parts.height() * 2));
    }
    // The page number is not cut.
    RecordingSurface g;
    renderer.piirraSivu(g, 140, 160, 1, 1, 1, &quarters, sampleColours(), {}, style());
    for (const Call &call : g.of(RecordingSurface::Text)) {
        if (call.text == "1") {
            EXPECT_TRUE(call.clip.isNull());
        }
    }
}

TEST(SinglePage, DoubleSizeGeometry)
{
    PageRenderer renderer;
    {
        const document::PageRow row = page(2, {"", "", "1", ""}, {"", "", "Q", ""});
        RecordingSurface g;
        renderer.piirraYksittainenSivu(g, 1, 1, &row, sampleColours(), style());
        EXPECT_EQ(g.of(RecordingSurface::Fill).at(0).rect, QRectF(80, 0, 80, 88));
        // Positions and sizes double but the margin does not: the quarter starts at 80 and the
        // text still stands 4 inside it. The baseline is 2 x 12 = 24.
        EXPECT_DOUBLE_EQ(g.text("Q")->x, 84);
        EXPECT_DOUBLE_EQ(g.text("Q")->y, 24);
        EXPECT_DOUBLE_EQ(g.text("Q")->size, 20);
        EXPECT_EQ(g.of(RecordingSurface::Stroke).size(), 3); // the empty quarters; no frame
        EXPECT_TRUE(g.of(RecordingSurface::Stroke).at(0).rect == QRectF(0, 0, 80, 88));
    }
    {
        // At scale 2 every rectangle and size doubles again; margins follow the plain scale.
        const document::PageRow row = page(1, {"1"}, {"Upper", "Lower"});
        RecordingSurface g;
        renderer.piirraYksittainenSivu(g, 2, 2, &row, sampleColours(), style());
        EXPECT_EQ(g.of(RecordingSurface::Fill).at(0).rect, QRectF(0, 0, 320, 176));
        EXPECT_DOUBLE_EQ(g.text("Lower")->y, 176 + 48);
        EXPECT_DOUBLE_EQ(g.text("Lower")->x, 8);
        // The part is 80 x 2 x 2 = 320 wide and the wrap width is less by 5 x 2, which gives 310.
        // The left margin is 4 x 2 = 8.
        EXPECT_DOUBLE_EQ(g.text("Lower")->wrap, 310);
        EXPECT_DOUBLE_EQ(g.text("Lower")->size, 40);
    }
    {
        RecordingSurface g;
        renderer.piirraYksittainenSivu(g, 1, 1, nullptr, sampleColours(), style());
        const Call *mark = g.text("?");
        ASSERT_NE(mark, nullptr);
        // Twice the mark of a cell: at size 80 it is 40 wide and 100 high, so it is centred at 80
        // - 20 and its baseline is half of 100 above the bottom at 176.
        EXPECT_DOUBLE_EQ(mark->size, 80);
        EXPECT_DOUBLE_EQ(mark->x, 80 - 20);
        EXPECT_DOUBLE_EQ(mark->y, 176 - 50);
        EXPECT_EQ(g.calls.size(), 1u); // no frame, no number
    }
    {
        document::PageRow row = page(3);
        row.tekstivara1 =
            QStringList{"0", "0", "4", "4", "&cFF0000", "&cFFFFFF", "Red", "270"}.join(areaFieldSeparator());
        RecordingSurface g;
        g.ascentOverride = 5;
        renderer.piirraYksittainenSivu(g, 2, 2, &row, sampleColours(), style());
        EXPECT_EQ(g.of(RecordingSurface::Fill).at(0).rect, QRectF(0, 0, 160, 176));
        // With an ascent of 5 the anchor correction is zero, and what remains is a third of a grid
        // column: 10 x 4 / 3.
        EXPECT_DOUBLE_EQ(g.text("Red")->x, 40.0 / 3);
        EXPECT_DOUBLE_EQ(g.text("Red")->y, 88);
    }
    {
        document::PageRow row = page(0, {"1"}, {"x"});
        row.sivun_kuva = picture(100, 352);
        RecordingSurface g;
        renderer.piirraYksittainenSivu(g, 1, 1, &row, sampleColours(), style());
        ASSERT_EQ(g.calls.size(), 1u);
        // The height decides: 176 / 352 = 0.5 gives 50 x 176, centred in 160 at 55. The colour and
        // text of the row are not drawn.
        EXPECT_EQ(g.calls[0].rect, QRectF(55, 0, 50, 176));
    }
    {
        RecordingSurface g;
        const document::PageRow row = page(5, {"1"}, {"x"});
        renderer.piirraYksittainenSivu(g, 1, 1, &row, sampleColours(), style());
        // An unknown division has no parts, and without frame and number nothing is left to draw.
        EXPECT_TRUE(g.calls.isEmpty());
    }
}

TEST(SelectionFrames, Positions)
{
    RecordingSurface g;
    // Each entry is a cell corner and a page index. The index decides the spread shift, and -3
    // counts as odd as well, although -3 % 2 is -1 in C++. A repeated entry is drawn again, not
    // merged.
    piirraKorostetustiValitut(g, {{140, 160, 5}, {140, 160, 4}, {140, 160, 4}, {0, 0, -3}}, true);
    const auto frames = g.of(RecordingSurface::Stroke);
    ASSERT_EQ(frames.size(), 4);
    // The frame lies 1 inside the page on every side: 140 + 20 + 1 = 161, and 80 x 100 shrinks to
    // 78 x 98.
    EXPECT_EQ(frames[0].rect, QRectF(161, 161, 78, 98));
    EXPECT_EQ(frames[1].rect, QRectF(141, 161, 78, 98));
    EXPECT_EQ(frames[2].rect, frames[1].rect);
    EXPECT_EQ(frames[3].rect, QRectF(21, 1, 78, 98));
    EXPECT_EQ(frames[0].pen, 4);
    EXPECT_EQ(frames[0].colour, QColor(0x7E, 0x7E, 0x7E));

    RecordingSurface none;
    piirraKorostetustiValitut(none, {}, true);
    // With the last argument false nothing is drawn, even for a filled list.
    piirraKorostetustiValitut(none, {{140, 160, 5}}, false);
    EXPECT_TRUE(none.calls.isEmpty());
}

TEST(RotatedText, AnchorFollowsAscent)
{
    for (const auto &[ascent, x] : {std::pair{12.0, 37.0}, std::pair{5.0, 30.0}}) {
        RecordingSurface g;
        g.ascentOverride = ascent;
        // The x given moves right by the ascent less 5: 30 + 12 - 5 = 37, and 30 when the ascent
        // is 5. The y stays as it is.
        PiirraTekstiPystyyn(g, "Sidebar", 30, 44);
        ASSERT_EQ(g.calls.size(), 1u);
        EXPECT_DOUBLE_EQ(g.calls[0].x, x);
        EXPECT_DOUBLE_EQ(g.calls[0].y, 44);
        EXPECT_EQ(g.calls[0].radians, 1.570795);
    }
}

TEST(RotatedText, ReadsDownwardsCentredOnTheAnchor)
{
    // The text's first half carries all the ink; turned clockwise it lands above the anchor, and the
    // glyphs stand to the right of the baseline.
    QImage image(200, 400, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        // The inner block ends the painter before the pixels are counted.
        QPainter p(&image);
        PainterSurface g(p);
        g.setFont("DejaVu Sans", 20, false);
        g.setColour(Qt::black);
        g.drawRotatedText("MM" + QString(24, ' '), QPointF(100, 200), kVerticalTextRotation);
    }
    int above = 0, below = 0, right = 0, left = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 128) {
                (y < 200 ? above : below)++;
                (x >= 100 ? right : left)++;
            }
    EXPECT_GT(above, 50);
    EXPECT_EQ(below, 0);
    // Some ink may fall left of the baseline, but less than a tenth of what lies to its right.
    EXPECT_GT(right, 10 * left);
}

TEST(DropGap, MarkPositions)
{
    // Corner x is the page drawing's left edge + 24.
    struct Case
    {
        int cx, cy;
        double bar;
    };
    for (const Case &c : {Case{164, 60, 140}, Case{284, 60, 260}}) {
        // The bar stands 24 left of the corner, 164 - 24 = 140, and runs from the corner's y down
        // 102, past the page height of 100. The dots are 12 x 12 and start 4 left of the bar, one
        // ending where the bar begins and the other starting 1 above its end.
        const DropGapMark m = dropGapMark(c.cx, c.cy);
        EXPECT_EQ(m.bar, QLineF(c.bar, 60, c.bar, 162));
        EXPECT_EQ(m.upperDot, QRectF(c.bar - 4, 48, 12, 12));
        EXPECT_EQ(m.lowerDot, QRectF(c.bar - 4, 161, 12, 12));
    }
}

TEST(DropGap, LookupAndColour)
{
    int askedY = 0;
    const CornerLookup corner = [&](int x, int y) {
        askedY = y;
        return x >= 140 && x <= 240 ? QPoint(164, 160) : QPoint(-1, -1);
    };
    const IndexLookup index = [](int x, int) { return x >= 140 && x <= 240 ? 4 : -1; };
    {
        RecordingSurface g;
        EXPECT_EQ(piirraPudotusVali(g, 150, 100, 75.9, corner, index, false), 4);
        // The offset is added to y and the fraction dropped: 100 + 75.9 gives 175, where rounding
        // would give 176.
        EXPECT_EQ(askedY, 175);
        EXPECT_EQ(g.of(RecordingSurface::Line).at(0).line, QLineF(140, 160, 140, 262));
        EXPECT_EQ(g.of(RecordingSurface::Line).at(0).pen, 4);
        EXPECT_EQ(g.of(RecordingSurface::Ellipse).size(), 2);
        EXPECT_EQ(g.calls[0].colour, kBlack);
    }
    {
        RecordingSurface g;
        EXPECT_EQ(piirraPudotusVali(g, 10, 100, 0, corner, index, true), -1);
        // The lookup's answer of -1 is used like any other corner, so the mark is still drawn, at
        // -1 - 24 = -25, and the returned -1 is what tells the caller that there is no gap.
        EXPECT_EQ(g.of(RecordingSurface::Line).at(0).line.x1(), -25); // off the canvas
        EXPECT_EQ(g.calls[0].colour, kWhite);
    }
}

TEST(SinglePage, ReadsItsRowFromTheDocument)
{
    testsupport::TempDir dir;
    const QString path = dir.path("single.pstrdb");
    testsupport::FixturePage quarter;
    quarter.division = 2;
    quarter.colours = {"", "", "1", ""};
    quarter.texts = {"", "", "Ad", ""};
    ASSERT_TRUE(testsupport::createFixtureDocument(path, 2, 1, false, {testsupport::FixturePage{}, quarter},
                                                   {{"&cE8A33D", "Advertisement"}}));
    // Clears the platform state, so that the beeps counted below come from this test.
    testsupport::resetPlatform();
    PageRenderer renderer;
    {
        RecordingSurface g;
        // This overload takes the file and a page ID and fetches the row and colours itself. ID 2
        // is the second fixture page, and its colour "1" is the first colour row.
        renderer.piirraYksittainenSivu(g, path, 2, 1, 1, style());
        ASSERT_EQ(g.of(RecordingSurface::Fill).size(), 1);
        EXPECT_EQ(g.of(RecordingSurface::Fill).at(0).rect, QRectF(80, 0, 80, 88));
        EXPECT_EQ(g.of(RecordingSurface::Fill).at(0).colour, QColor(0xE8, 0xA3, 0x3D));
        EXPECT_NE(g.text("Ad"), nullptr);
    }
    {
        // No such row: the empty-page mark, silently.
        RecordingSurface g;
        renderer.piirraYksittainenSivu(g, path, 99, 1, 1, style());
        EXPECT_NE(g.text("?"), nullptr);
        EXPECT_EQ(testsupport::sound().beeps, 0);
    }
    {
        // No page ID yet: nothing at all.
        RecordingSurface g;
        renderer.piirraYksittainenSivu(g, path, 0, 1, 1, style());
        EXPECT_TRUE(g.calls.isEmpty());
    }
    {
        // The file is gone: one beep for the row, one for the colour of the empty page, then the
        // empty page.
        RecordingSurface g;
        renderer.piirraYksittainenSivu(g, dir.path("gone.pstrdb"), 2, 1, 1, style());
        EXPECT_EQ(testsupport::sound().beeps, 2);
        EXPECT_NE(g.text("?"), nullptr);
        // Reading a missing document must not leave a new, empty file in its place.
        EXPECT_FALSE(QFile::exists(dir.path("gone.pstrdb")));
    }
}
