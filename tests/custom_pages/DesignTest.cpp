/*
 * Checks how a page design turns mouse input and menu choices into a list of text lines, one
 * rectangular area a line, and how it paints them. The tests feed pixel points to the design,
 * which snaps them to a grid of eight by eight cells, and then compare the stored lines. A press
 * has to come first, then the moves, then the release that adds the area. Menu tests build the
 * menu before choosing, since the build fixes the point and the colours a choice works on. Copy
 * and paste go through one buffer shared between designs.
 */
#include "support/AreaLineBuilders.h"
#include "custom_pages/CustomPageDesign.h"
#include "document/Sivurakenneluokka.h"
#include "render/PageRenderer.h"
#include "render/RecordingSurface.h"

#include <gtest/gtest.h>

using custompages::ColourRow;
using custompages::CustomPageDesign;
using custompages::DesignMenuCommand;
using custompages::DesignMenuEntry;
using custompages::DesignMenuItem;
using rendertest::RecordingSurface;

namespace {

using areatest::area;
using areatest::fieldsOf;

// At scale 2 the canvas is 160 by 176 pixels, so a grid cell is 20 wide and 22 high. The pixel
// points in the tests below rest on these two numbers.
CustomPageDesign libraryDesign()
{
    CustomPageDesign d;
    d.SaadaKankaanMitat(2);
    d.ValintaTapa = 1;
    d.FontinKoko = 20;
    return d;
}

// Returns a pointer into the caller's list, so the list must outlive it; a temporary list lives
// until the end of the full expression, which is just long enough. The first match wins, and null
// means that no entry has the text.
const DesignMenuEntry *entry(const QList<DesignMenuEntry> &menu, const QString &text)
{
    for (const DesignMenuEntry &e : menu)
        if (e.text == text)
            return &e;
    return nullptr;
}

} // namespace

TEST(Design, PageSize)
{
    for (const auto &[k, w, h] : {std::tuple{1, 80, 88}, {2, 160, 176}, {3, 240, 264}}) {
        CustomPageDesign d;
        d.SaadaKankaanMitat(k);
        EXPECT_EQ(d.me_leveys, w);
        EXPECT_EQ(d.me_korkeus, h);
    }
}

TEST(Design, NearestGridLine)
{
    struct Case
    {
        int x, y;
        QList<qint64> line;
    };
    // Each coordinate is divided by the cell size, rounded with a half going up, and held to 0..8.
    // So 9 / 20 gives 0, 10 / 20 is exactly one half and gives 1, and 30 / 20 = 1.5 gives 2.
    // Points past an edge give 0 or 8, however far off they are.
    const Case cases[] = {
        {9, 10, {0, 0}},    {10, 11, {1, 1}},   {30, 33, {2, 2}},   {159, 175, {8, 8}},
        {400, 400, {8, 8}}, {-10, -11, {0, 0}}, {-29, -31, {0, 0}}, {-30, -33, {0, 0}},
        {-100000, 100000, {0, 8}},
    };
    const CustomPageDesign d = libraryDesign();
    for (const Case &c : cases)
        EXPECT_EQ(d.MikaGridiLinja(c.x, c.y), c.line) << c.x << "," << c.y;

    // A page without size has no grid: no line, and nothing to divide by.
    CustomPageDesign unsized;
    EXPECT_TRUE(unsized.MikaGridiLinja(10, 10).isEmpty());
    // Tool 1 is set so that the drag would add an area if the canvas had a size; without one the
    // release must report false and leave the list empty.
    unsized.ValintaTapa = 1;
    unsized.MouseDown(0, 0, false);
    unsized.MouseDrag(50, 50);
    EXPECT_FALSE(unsized.MouseUp(50, 50));
    EXPECT_TRUE(unsized.suorakaiteet.isEmpty());
}

TEST(Design, HitTestAndAccessors)
{
    CustomPageDesign d = libraryDesign();
    EXPECT_EQ(d.MikaSuorakaideAlue(5, 5), -1);
    EXPECT_TRUE(d.SuorakaiteenMitat(0).isEmpty());
    EXPECT_EQ(d.HaeSuorakaiteenTeksti(0), "");
    EXPECT_FALSE(d.SijoitaSuorakaiteenTeksti(0, "x"));

    d.suorakaiteet = {"", area(1, 2, 3, 4, "&cFF0000", "Hello"), area(4, 2, 1, 1)};
    struct Case
    {
        int x, y;
        int expected;
    };
    // Area 0 covers x 20 to 80 and y 44 to 132, area 1 covers x 80 to 100 and y 44 to 66, edges
    // included. The point (80, 44) lies on both and goes to the one listed first; (81, 50) is past
    // area 0 and finds area 1.
    const Case cases[] = {{80, 132, 0}, {81, 50, 1}, {81, 132, -1}, {20, 44, 0},
                          {19, 44, -1}, {80, 44, 0}, {100, 66, 1},  {101, 67, -1}};
    for (const Case &c : cases)
        EXPECT_EQ(d.MikaSuorakaideAlue(c.x, c.y), c.expected) << c.x << "," << c.y;
    EXPECT_EQ(d.SuorakaiteenMitat(0), (QList<qint64>{1, 2, 3, 4}));
    EXPECT_EQ(d.HaeSuorakaiteenTeksti(0), "Hello");
    EXPECT_TRUE(d.SuorakaiteenMitat(-1).isEmpty());
    EXPECT_TRUE(d.SuorakaiteenMitat(2).isEmpty());
    EXPECT_EQ(d.HaeSuorakaiteenTeksti(5), "");

    // A line break or a field separator would split the stored line, so the break turns into a
    // blank and the separator is dropped, which gives "a bc".
    ASSERT_TRUE(d.SijoitaSuorakaiteenTeksti(1, "a\nb<ZRkenttaErotin>c"));
    EXPECT_EQ(d.suorakaiteet.at(2), area(4, 2, 1, 1, "&cFFFFFF", "a bc"));
    EXPECT_EQ(d.suorakaiteet.at(0), "");
    // Setting a text does not mark the design as changed; that is left to the caller.
    EXPECT_FALSE(d.muutettu);
}

// A move counts as a drag once it is two pixels from the press point on either axis. Until then
// the recorded end point stays at the press.
TEST(Design, DragThreshold)
{
    struct Case
    {
        const char *name;
        QList<QPoint> moves;
        bool dragging;
        QPoint recorded;
    };
    // The distance is taken from the press and not from the previous move: (51, 50) and then (52,
    // 51) is one pixel a step but two in all. Going back and forth by one stays within one pixel
    // of the press, so no drag starts.
    const Case cases[] = {
        {"no move", {}, false, {50, 50}},
        {"one pixel on both axes", {{51, 51}}, false, {50, 50}},
        {"two pixels across", {{52, 50}}, true, {52, 50}},
        {"two pixels up", {{50, 48}}, true, {50, 48}},
        {"small steps add up", {{51, 50}, {52, 51}}, true, {52, 51}},
        {"back and forth by one", {{51, 50}, {49, 50}, {51, 51}}, false, {50, 50}},
    };
    for (const Case &c : cases) {
        CustomPageDesign d = libraryDesign();
        EXPECT_TRUE(d.MouseDown(50, 50, false));
        for (const QPoint &p : c.moves)
            d.MouseDrag(p.x(), p.y());
        EXPECT_EQ(d.raahausMenossa, c.dragging) << c.name;
        EXPECT_EQ(QPoint(int(d.Xalas), int(d.Yalas)), c.recorded) << c.name;
        // 50 / 20 = 2.5 rounds to 3 and 50 / 22 rounds to 2. The recorded points of the other
        // cases also snap to (3, 2), so there is no area to add.
        d.MouseUp(c.recorded.x(), c.recorded.y());
        EXPECT_TRUE(d.suorakaiteet.isEmpty()) << c.name; // ends on its own grid point
        EXPECT_EQ(d.muutettu, c.dragging) << c.name;
        EXPECT_FALSE(d.raahausMenossa) << c.name;
    }
}

TEST(Design, DrawnAreas)
{
    struct Case
    {
        const char *name;
        QPoint press, release;
        QString added; // empty: nothing added
    };
    // The press (21, 45) snaps to grid point (1, 2) and the release (79, 131) to (4, 6), which
    // gives column 1, row 2, width 3 and height 4. The corners are put in order first, so the
    // direction of the drag does not matter. In the last case both ends snap to row 2, so the
    // height is 0.
    const Case cases[] = {
        {"down and right", {21, 45}, {79, 131}, area(1, 2, 3, 4)},
        {"up and left from the same corner", {79, 131}, {21, 45}, area(1, 2, 3, 4)},
        {"up and right", {21, 131}, {79, 45}, area(1, 2, 3, 4)},
        {"ends on its own grid point", {41, 45}, {45, 50}, {}},
        {"no height", {20, 44}, {100, 50}, {}},
    };
    for (const Case &c : cases) {
        CustomPageDesign d = libraryDesign();
        d.MouseDown(c.press.x(), c.press.y(), false);
        d.MouseDrag(c.release.x(), c.release.y());
        d.MouseUp(c.release.x(), c.release.y());
        EXPECT_EQ(d.suorakaiteet, c.added.isEmpty() ? QStringList{} : QStringList{c.added}) << c.name;
        EXPECT_TRUE(d.muutettu) << c.name;
    }
    // The page editor's canvas draws nothing but notes the drag.
    CustomPageDesign editor;
    editor.SaadaKankaanMitat(2);
    editor.MouseDown(10, 10, false);
    editor.MouseDrag(100, 100);
    editor.MouseUp(100, 100);
    EXPECT_TRUE(editor.suorakaiteet.isEmpty());
    EXPECT_TRUE(editor.muutettu);
    // A contextual press is not claimed but records the point.
    CustomPageDesign right = libraryDesign();
    // False tells the caller that the press was not used for drawing. The point is still snapped:
    // 30 / 20 and 33 / 22 are both 1.5 and round to 2.
    EXPECT_FALSE(right.MouseDown(30, 33, true));
    EXPECT_EQ(right.aloituspiste, (QList<qint64>{2, 2}));
}

TEST(Design, ADragReleasedPastAnEdgeEndsOnThatEdge)
{
    struct Case
    {
        const char *name;
        QPoint release;
        QString added;
    };
    // Pressed at grid point (5, 5).
    const Case cases[] = {
        {"left of the canvas", {-50, 150}, area(0, 5, 5, 2)},
        {"above the canvas", {30, -60}, area(2, 0, 3, 5)},
        {"right of the canvas", {400, 30}, area(5, 1, 3, 4)},
        {"below the canvas", {30, 500}, area(2, 5, 3, 3)},
        {"far off above and left", {-100000, -100000}, area(0, 0, 5, 5)},
        {"far off below and right", {100000, 100000}, area(5, 5, 3, 3)},
    };
    // The press is 4.5 cells in on both axes and rounds up to 5. In the first case x = -50 is held
    // to 0 and 150 / 22 rounds to 7, so the area runs from column 0 to 5 and from row 5 to 7.
    for (const Case &c : cases) {
        CustomPageDesign d = libraryDesign();
        d.MouseDown(90, 99, false);
        d.MouseDrag(c.release.x(), c.release.y());
        EXPECT_TRUE(d.MouseUp(c.release.x(), c.release.y())) << c.name;
        EXPECT_EQ(d.suorakaiteet, QStringList{c.added}) << c.name;
    }
    // A press point set from outside the grid is held to it as well.
    CustomPageDesign d = libraryDesign();
    d.MouseDown(90, 99, false);
    // Written after the press, this replaces the snapped point: -4 is held to 0 and 12 to 8. With
    // the release at (2, 1) the area has width 2 and height 7.
    d.aloituspiste = {-4, 12};
    d.MouseDrag(30, 30);
    d.MouseUp(30, 30);
    EXPECT_EQ(d.suorakaiteet, QStringList{area(0, 1, 2, 7)});
}

TEST(Design, AHugeDesignShowsItsFirstAreasOnly)
{
    CustomPageDesign d = libraryDesign();
    for (int i = 0; i < 20000; ++i)
        d.suorakaiteet << area(i % 8, 0, 1, 1, "&cFFFFFF", QString::number(i));
    RecordingSurface g;
    d.paint(g, "Helvetica");
    EXPECT_EQ(g.of(RecordingSurface::Fill).size(), render::kMostShownAreas);
    EXPECT_EQ(g.of(RecordingSurface::Text).last().text, QString::number(render::kMostShownAreas - 1));
    // Pointing finds only shown areas.
    d.suorakaiteet = {area(0, 0, 1, 1)};
    // The list ends up with the limit plus one areas in the top left cell, so the one added after
    // them at (7, 7) lies past the limit and must not be found.
    for (int i = 0; i < render::kMostShownAreas; ++i)
        d.suorakaiteet << area(0, 0, 1, 1);
    d.suorakaiteet << area(7, 7, 1, 1);
    EXPECT_EQ(d.MikaSuorakaideAlue(5, 5), 0);
    EXPECT_EQ(d.MikaSuorakaideAlue(150, 170), -1) << "area 257 is not shown";
}

TEST(Design, PaintOrderAndFeedback)
{
    struct Case
    {
        const char *name;
        qint64 tool;
        bool dragging;
        int feedbackLines; // lines before the areas
    };
    const Case cases[] = {
        {"idle shows only the areas", 1, false, 0},
        {"dragging: marker, then guides", 1, true, 7},
        {"tool 0 while dragging: marker only", 0, true, 0},
    };
    for (const Case &c : cases) {
        CustomPageDesign d = libraryDesign();
        d.ValintaTapa = c.tool;
        d.suorakaiteet = {area(1, 2, 3, 4, "&cFF0000", "Hello")};
        d.MouseDown(45, 70, false); // grid point (2, 3)
        if (c.dragging)
            d.MouseDrag(50, 60);
        RecordingSurface g;
        d.paint(g, "Liberation Sans");
        QList<RecordingSurface::Call> lines;
        int firstFill = -1;
        // firstFill is an index into calls of every kind, so a feedback line painted after the
        // first area would leave it below the expected number.
        for (int i = 0; i < g.calls.size(); ++i) {
            if (g.calls.at(i).kind == RecordingSurface::Line)
                lines << g.calls.at(i);
            if (g.calls.at(i).kind == RecordingSurface::Fill && firstFill < 0)
                firstFill = i;
        }
        EXPECT_EQ(lines.size(), c.feedbackLines) << c.name;
        EXPECT_EQ(firstFill, c.feedbackLines) << c.name; // the areas come after the feedback
    }

    CustomPageDesign d = libraryDesign();
    d.MouseDown(45, 70, false);
    d.MouseDrag(50, 60);
    RecordingSurface g;
    d.paint(g, "Liberation Sans");
    const QColor blue(0x00, 0x92, 0xD1);
    // The pressed point (2, 3) is pixel (40, 66). Three lines of width 2 form an arrow that starts
    // two pixels inside that corner; two lines of length 20 run right and down from the corner
    // itself; the last two cross the whole canvas at the pointer, x = 50 and y = 60.
    const QList<std::pair<QLineF, double>> expected = {
        {QLineF(42, 68, 50, 76), 2}, {QLineF(50, 72, 50, 76), 2}, {QLineF(46, 76, 50, 76), 2},
        {QLineF(40, 66, 60, 66), 1}, {QLineF(40, 66, 40, 86), 1}, {QLineF(50, 0, 50, 176), 1},
        {QLineF(0, 60, 160, 60), 1},
    };
    const QList<RecordingSurface::Call> lines = g.of(RecordingSurface::Line);
    ASSERT_EQ(lines.size(), expected.size());
    for (int i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(lines.at(i).line, expected.at(i).first) << i;
        EXPECT_EQ(lines.at(i).pen, expected.at(i).second) << i;
        EXPECT_EQ(lines.at(i).colour, blue) << i;
    }
}

TEST(Design, AreaDrawing)
{
    CustomPageDesign d = libraryDesign();
    // Of these three lines the first is an area; two fields are too few and the empty line has
    // none, so both are skipped.
    d.suorakaiteet = {area(1, 2, 3, 4, "&cFF0000", "Hello", "0"), area({"x", "y"}), ""};
    RecordingSurface g;
    d.PiirraLinjat(g, "Liberation Sans");
    ASSERT_EQ(g.of(RecordingSurface::Fill).size(), 1);
    const auto fill = g.of(RecordingSurface::Fill).first();
    EXPECT_EQ(fill.rect, QRectF(20, 44, 60, 88));
    EXPECT_EQ(fill.colour, QColor(255, 0, 0));
    const auto text = g.of(RecordingSurface::Text).first();
    EXPECT_EQ(text.text, "Hello");
    // The text starts two pixels in from the left edge, 20 + 2, and its y is the top edge plus the
    // font size, 44 + 20.
    EXPECT_EQ(text.x, 22);
    EXPECT_EQ(text.y, 64);
    EXPECT_EQ(text.wrap, 60);
    EXPECT_EQ(text.colour, QColor(0, 0, 0));
    EXPECT_EQ(text.family, "Liberation Sans");
    EXPECT_EQ(text.size, 20);
    const auto frame = g.of(RecordingSurface::Stroke).first();
    EXPECT_EQ(frame.rect, QRectF(20, 44, 60, 88));
    EXPECT_EQ(frame.colour, QColor(0x99, 0x99, 0x99));

    struct Case
    {
        const char *direction;
        bool vertical;
    };
    // A direction is vertical when it reads as a whole number other than 0. Text that is not a
    // whole number, such as "abc", "0.5" or nothing, falls back to horizontal.
    const Case cases[] = {{"270", true}, {"90", true},   {"-90", true}, {"0", false},
                          {"", false},   {"abc", false}, {"0.5", false}};
    for (const Case &c : cases) {
        CustomPageDesign v = libraryDesign();
        v.suorakaiteet = {area(1, 2, 3, 4, "&cFF0000", "Hello", c.direction)};
        RecordingSurface r;
        // A fixed ascent keeps the expected x independent of the fonts on the machine: 20 / 3 + 20
        // + 15 - 5 is about 36.67.
        r.ascentOverride = 15;
        v.PiirraLinjat(r, "Liberation Sans");
        EXPECT_EQ(r.of(RecordingSurface::RotatedText).size(), c.vertical ? 1 : 0) << c.direction;
        if (c.vertical) {
            const auto t = r.of(RecordingSurface::RotatedText).first();
            // The anchor (20 / 3 + 20, 88) plus the ascent less 5 across.
            EXPECT_NEAR(t.x, 20.0 / 3 + 20 + 15 - 5, 1e-9);
            EXPECT_EQ(t.y, 88);
            EXPECT_EQ(t.radians, render::kVerticalTextRotation);
        }
    }
    CustomPageDesign seven = libraryDesign();
    // Seven fields, with the direction left out, still make an area, and its text is drawn
    // horizontally.
    seven.suorakaiteet = {area({"0", "0", "2", "2", "&cFFFFFF", "&c000000", "seven"})};
    RecordingSurface s;
    seven.PiirraLinjat(s, "Liberation Sans");
    EXPECT_EQ(s.of(RecordingSurface::Text).size(), 1);
}

// The copy buffer outlives a design, so it is emptied before and after each test; otherwise a copy
// made in one test would offer Paste in the next.
class DesignMenu : public ::testing::Test
{
protected:
    void SetUp() override { document::unohdaSivurakenneKopio(); }
    void TearDown() override { document::unohdaSivurakenneKopio(); }

    // Builds the menu at the point and chooses the entry with the text (the first one).
    void chooseAt(int x, int y, const QString &text, const std::optional<QList<ColourRow>> &colours = {})
    {
        const QList<DesignMenuEntry> menu =
            d.buildMenu(x, y, colours, document::sivurakenneKopio() != nullptr);
        const DesignMenuEntry *e = entry(menu, text);
        ASSERT_NE(e, nullptr) << text.toStdString();
        d.choose(e->item);
    }

    CustomPageDesign d = libraryDesign();
};

TEST_F(DesignMenu, EntriesInOrder)
{
    QList<DesignMenuEntry> menu = d.buildMenu(5, 5, QList<ColourRow>{{"Ads", 1, "&cFF0000"}}, false);
    QStringList texts;
    for (const DesignMenuEntry &e : menu)
        texts << (e.inColoursSubmenu ? "  " + e.text : e.text);
    EXPECT_EQ(texts, (QStringList{"Colors", "  Ads", "Delete", "", "Horizontal Text", "Vertical Text", "",
                                  "Edit Text", "Copy Page Composition"}));
    menu = d.buildMenu(5, 5, std::nullopt, true);
    EXPECT_NE(entry(menu, "Paste Page Composition"), nullptr);
    // Without a query result the lists keep the earlier build's colours.
    EXPECT_EQ(d.contextuaaliVarit, QStringList{"Ads"});
    EXPECT_EQ(d.contextuaaliVariKoodit, QList<qint64>{1});
    EXPECT_EQ(d.contextuaaliVariArvo, QStringList{"&cFF0000"});
    EXPECT_EQ(d.contextuaaliOsumaX, 5);
}

TEST_F(DesignMenu, ColoursAreRecognisedByTheirItem)
{
    // A choice is matched by its menu item and not by its text, so rows that share a name, or are
    // named like a command, stay apart.
    const QList<ColourRow> colours = {
        {"Delete", 1, "&cFF0000"},        // named like a command: still a colour
        {"Ads", 2, "&c00FF00"},           //
        {"ads", 3, "&c0000FF"},           // same name but another letter case
        {"Ads", 4, "&cffff00"},           // same name: its own row
        {"Puzzle & games", 5, "#123456"}, // not in the "&c" form
    };
    struct Case
    {
        int index;
        const char *background;
        const char *text;
    };
    // The background is stored as "&c" with upper-case digits whatever form the row had: "#123456"
    // becomes "&c123456". The text colour follows it: white on red, blue and the dark 123456,
    // black on green and yellow.
    const Case cases[] = {{0, "&cFF0000", "&cFFFFFF"},
                          {1, "&c00FF00", "&c000000"},
                          {2, "&c0000FF", "&cFFFFFF"},
                          {3, "&cFFFF00", "&c000000"},
                          {4, "&c123456", "&cFFFFFF"}};
    for (const Case &c : cases) {
        // The build point (50, 10) lies in the second area, which covers x 40 to 80; the first one
        // is there to show that the choice leaves it alone.
        d.suorakaiteet = {area(0, 0, 2, 2, "&cFFFFFF", "t", "270"), area(2, 0, 2, 2)};
        d.muutettu = false;
        const QList<DesignMenuEntry> menu = d.buildMenu(50, 10, colours, false);
        QList<DesignMenuEntry> colourItems;
        for (const DesignMenuEntry &e : menu)
            if (e.inColoursSubmenu)
                colourItems << e;
        ASSERT_EQ(colourItems.size(), colours.size());
        d.choose(colourItems.at(c.index).item);
        const QStringList f = fieldsOf(d.suorakaiteet.at(1));
        EXPECT_EQ(f.at(4), c.background) << c.index;
        EXPECT_EQ(f.at(5), c.text) << c.index;
        EXPECT_EQ(d.suorakaiteet.size(), 2) << c.index;
        EXPECT_EQ(d.suorakaiteet.at(0), area(0, 0, 2, 2, "&cFFFFFF", "t", "270")) << c.index;
        EXPECT_TRUE(d.muutettu);
    }
}

TEST_F(DesignMenu, AreaCommands)
{
    // The areas are 40 by 44 pixels and lie side by side: x = 5 points at a, x = 50 at b, and
    // (150, 150) at none.
    const QString a = area(0, 0, 2, 2, "&cFFFFFF", "a");
    const QString b = area(2, 0, 2, 2, "&cFFFFFF", "b", "0");
    const QString c = area(4, 0, 2, 2, "&cFFFFFF", "c");
    struct Case
    {
        const char *command;
        int x, y;
        QStringList after;
        // A command that finds an area sets the change mark even if no field gets a new value.
        bool marked;
    };
    const Case cases[] = {
        {"Delete", 5, 5, {b, c}, true},
        {"Delete", 50, 5, {a, c}, true},
        {"Vertical Text", 50, 5, {a, area(2, 0, 2, 2, "&cFFFFFF", "b", "270"), c}, true},
        {"Horizontal Text", 50, 5, {a, b, c}, true}, // already horizontal: rewritten all the same
        {"Edit Text", 50, 5, {a, b, c}, true},
        {"Colors", 50, 5, {a, b, c}, true},     // "Colors" without colours changes no field
        {"Delete", 150, 150, {a, b, c}, false}, // no area under the point: nothing at all
        {"Vertical Text", 150, 150, {a, b, c}, false},
    };
    for (const Case &k : cases) {
        d.suorakaiteet = {a, b, c};
        d.muutettu = false;
        chooseAt(k.x, k.y, k.command);
        EXPECT_EQ(d.suorakaiteet, k.after) << k.command << " " << k.x;
        EXPECT_EQ(d.muutettu, k.marked) << k.command << " " << k.x;
    }
    // The target is the point of the build, not a later one.
    d.suorakaiteet = {a, b};
    const QList<DesignMenuEntry> menu = d.buildMenu(5, 5, std::nullopt, false);
    // This press records a point inside b. Delete must still remove a, which lay under the point
    // when the menu was built.
    d.MouseDown(50, 5, true);
    d.choose(entry(menu, "Delete")->item);
    EXPECT_EQ(d.suorakaiteet, QStringList{b});
    // A colour keeps a ninth field.
    d.suorakaiteet = {area({"0", "0", "2", "2", "&cFFFFFF", "&c000000", "t", "0", "extra"})};
    // Changing a colour rewrites the line, and fields past the known eight have to survive that.
    chooseAt(5, 5, "Ads", QList<ColourRow>{{"Ads", 1, "&c000000"}});
    EXPECT_EQ(fieldsOf(d.suorakaiteet.first()).value(8), "extra");
}

TEST_F(DesignMenu, CopyAndPasteThroughTheSharedBuffer)
{
    d.suorakaiteet = {area(0, 0, 2, 2, "&cFF0000", "a"), area(2, 0, 2, 2)};
    d.muutettu = false;
    EXPECT_EQ(entry(d.buildMenu(150, 150, std::nullopt, false), "Paste Page Composition"), nullptr);
    chooseAt(150, 150, "Copy Page Composition");
    const document::Sivurakenneluokka *held = document::sivurakenneKopio();
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(held->sivun_jakaminen, 3);
    EXPECT_EQ(held->tekstivara1, d.suorakaiteet.join("\n"));
    EXPECT_EQ(held->sivu0_teksti, "");

    // Into another design (a second canvas, as in the page editor and the flatplan).
    CustomPageDesign other = libraryDesign();
    other.suorakaiteet = {area(5, 5, 1, 1)};
    const QList<DesignMenuEntry> menu = other.buildMenu(0, 0, std::nullopt, true);
    other.choose(entry(menu, "Paste Page Composition")->item);
    EXPECT_EQ(other.suorakaiteet, d.suorakaiteet);
    EXPECT_FALSE(other.muutettu);

    // A flatplan page copied with CR line ends, whatever its division, replaces the design.
    document::Sivurakenneluokka &page = document::aloitaSivurakenneKopio();
    // Writing to the buffer directly stands for a page copied elsewhere, with another division and
    // a carriage return between the areas.
    page.sivun_jakaminen = 1;
    page.tekstivara1 = area(0, 0, 1, 1) + "\r" + area(1, 1, 1, 1);
    chooseAt(0, 0, "Paste Page Composition");
    EXPECT_EQ(d.suorakaiteet, (QStringList{area(0, 0, 1, 1), area(1, 1, 1, 1)}));

    // An empty design copies as an empty text and pastes as no areas.
    d.suorakaiteet.clear();
    chooseAt(0, 0, "Copy Page Composition");
    EXPECT_EQ(document::sivurakenneKopio()->tekstivara1, "");
    // An empty text must give an empty list; a plain split would give one empty line instead.
    other.choose(entry(other.buildMenu(0, 0, std::nullopt, true), "Paste Page Composition")->item);
    EXPECT_TRUE(other.suorakaiteet.isEmpty());
    EXPECT_EQ(other.areaCount(), 0);
    EXPECT_FALSE(d.muutettu);
}
