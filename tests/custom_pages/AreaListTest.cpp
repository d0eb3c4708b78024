/*
 * Tests the list of rectangular areas that a custom page keeps as text, one area per line with its
 * fields joined by a separator. Lines are built with the helpers, read in with LisaaAlueet, and
 * then queried by point or rewritten by area number. Points map to the grid at 20 units a column
 * and 22 a row. Area numbers count from 0 and skip lines that are no area, so a number is not
 * always an index into Alueet.
 */
#include "custom_pages/CustomSivunTietojenLuokka.h"
#include "render/CustomAreaLines.h"

#include <gtest/gtest.h>

namespace {

const QString kSep = QStringLiteral("<ZRkenttaErotin>");

// Joins the fields exactly as given, so a test can build a line with too few fields or a
// fractional column.
QString area(const QStringList &fields)
{
    return fields.join(kSep);
}

// Builds a valid line with a white background and black text. The default for more supplies the
// eighth field, the direction; a caller that passes more replaces it, so {"0", "0"} makes nine
// fields.
QString area(int c, int r, int w, int h, const QString &text = {}, const QStringList &more = {"0"})
{
    return area(QStringList{QString::number(c), QString::number(r), QString::number(w), QString::number(h),
                            "&cFFFFFF", "&c000000", text} +
                more);
}

QStringList fieldsOf(const QString &line)
{
    return line.split(kSep);
}

} // namespace

TEST(AreaList, NewListAnswersNothing)
{
    CustomSivunTietojenLuokka list;
    EXPECT_EQ(list.PalautaAlueRimpsu(), "");
    EXPECT_EQ(list.PalautaTeksti(10, 10), "");
    // -1 stands for no hit, because 0 is already the first area's number.
    EXPECT_EQ(list.PalautaAlueNumero(10, 10), -1);
    EXPECT_TRUE(list.PalautaAlueMitat(10, 10).isEmpty());
    EXPECT_FALSE(list.MuutaTekstiSisalto(0, "x"));
    list.LisaaAlueet("");
    EXPECT_EQ(list.PalautaAlueRimpsu(), "");
}

TEST(AreaList, LineEndsAndAppending)
{
    const QString a = area(0, 0, 1, 1, "a");
    const QString b = area(1, 0, 1, 1, "b");
    // The texts go to LisaaAlueet one after the other on the same list; lines counts the entries
    // of Alueet, empty ones included.
    struct Case
    {
        const char *name;
        QStringList texts;
        int lines;
        QString written;
    };
    const Case cases[] = {
        {"CR", {a + "\r" + b}, 2, a + "\n" + b},
        {"CR LF reads an empty line between", {a + "\r\n" + b}, 3, a + "\n\n" + b},
        {"LF", {a + "\n" + b}, 2, a + "\n" + b},
        {"two texts append",
         {a + "\n" + b, b + "\n" + a + "\n" + b},
         5,
         a + "\n" + b + "\n" + b + "\n" + a + "\n" + b},
    };
    for (const Case &c : cases) {
        CustomSivunTietojenLuokka list;
        for (const QString &t : c.texts)
            list.LisaaAlueet(t);
        EXPECT_EQ(list.Alueet.size(), c.lines) << c.name;
        EXPECT_EQ(list.PalautaAlueRimpsu(), c.written) << c.name;
    }
    // After appending, the second text's first area has the next number.
    CustomSivunTietojenLuokka list;
    list.LisaaAlueet(area(0, 0, 1, 1, "one") + "\n" + area(0, 1, 1, 1, "two"));
    list.LisaaAlueet(area(4, 4, 1, 1, "three"));
    // The third area spans x 80 to 100 and y 88 to 110, so (85, 95) lies inside it.
    EXPECT_EQ(list.PalautaAlueNumero(85, 95), 2);
    EXPECT_EQ(list.PalautaTeksti(85, 95), "three");
}

// The edges belong to the area on all four sides, so neighbours share an edge and the earlier line
// takes the point. A width of 0 still leaves one x position to hit. A negative width puts the
// right edge left of the left one, 40 and 20 here, and no point fits between.
TEST(AreaList, HitTestBounds)
{
    struct Case
    {
        const char *name;
        QStringList lines;
        int x, y;
        int expected;
    };
    const QString oneTwo = area(1, 2, 2, 1, "A"); // x 20..60, y 44..66
    const Case cases[] = {
        {"top-left corner inside", {oneTwo}, 20, 44, 0},
        {"bottom-right corner inside", {oneTwo}, 60, 66, 0},
        {"one right of the edge", {oneTwo}, 61, 44, -1},
        {"one below the edge", {oneTwo}, 20, 67, -1},
        {"shared edge: the first line wins", {oneTwo, area(3, 2, 1, 1, "B")}, 60, 50, 0},
        {"shared edge: order reversed", {area(3, 2, 1, 1, "B"), oneTwo}, 60, 50, 0},
        {"overlap: the earlier area", {area(0, 0, 8, 8), area(1, 1, 2, 2)}, 30, 30, 0},
        {"zero width hit only on its line", {area(2, 0, 0, 2)}, 40, 10, 0},
        {"zero width missed beside", {area(2, 0, 0, 2)}, 41, 10, -1},
        {"negative width never hit", {area(2, 0, -1, 2)}, 30, 10, -1},
        {"negative width never hit at its start", {area(2, 0, -1, 2)}, 40, 10, -1},
        {"empty and short lines are not counted",
         {"", area(QStringList{"0", "0", "8", "8", "x"}), oneTwo},
         30,
         50,
         0},
    };
    for (const Case &c : cases) {
        CustomSivunTietojenLuokka list;
        list.LisaaAlueet(c.lines.join("\n"));
        EXPECT_EQ(list.PalautaAlueNumero(c.x, c.y), c.expected) << c.name;
    }
    CustomSivunTietojenLuokka list;
    list.LisaaAlueet(oneTwo);
    // The four values are left, top, right and bottom, not a width and a height: columns 1 + 2 end
    // at 60, rows 2 + 1 at 66.
    EXPECT_EQ(list.PalautaAlueMitat(40, 50), (QList<qint64>{20, 44, 60, 66}));
    EXPECT_EQ(list.PalautaTeksti(40, 50), "A");

    CustomSivunTietojenLuokka fraction;
    fraction.LisaaAlueet(area(QStringList{"1.5", "0", "1", "1", "&cFFFFFF", "&c000000", "f", "0"}));
    // The column is scaled before any rounding: 1.5 * 20 = 30, where a column cut to 1 would give
    // 20. For an empty list value(0) yields 0, so a missed hit fails the check instead of reading
    // past the end.
    EXPECT_EQ(fraction.PalautaAlueMitat(35, 5).value(0), 30);
}

TEST(AreaList, RewritesKeepEveryField)
{
    struct Case
    {
        const char *name;
        QString line;
        bool changed;
        int fields;
    };
    const Case cases[] = {
        {"seven fields get the direction", area(QStringList{"0", "0", "2", "2", "&cFFFFFF", "&c000000", "t"}),
         true, 8},
        {"eight fields stay eight", area(0, 0, 2, 2, "t"), true, 8},
        {"a ninth field is kept", area(0, 0, 2, 2, "t", {"0", "0"}), true, 9},
        {"ten fields are kept", area(0, 0, 2, 2, "t", {"270", "0", "x"}), true, 10},
        {"six fields are no area", area(QStringList{"0", "0", "2", "2", "&cFFFFFF", "&c000000"}), false, 6},
    };
    for (const Case &c : cases) {
        CustomSivunTietojenLuokka list;
        list.LisaaAlueet(c.line);
        EXPECT_EQ(list.MuutaTekstiSisalto(0, "new"), c.changed) << c.name;
        const QStringList f = fieldsOf(list.Alueet.first());
        EXPECT_EQ(f.size(), c.fields) << c.name;
        if (c.changed) {
            EXPECT_EQ(f.at(6), "new") << c.name;
            // From the ninth field on, the line must equal what was read in. For lines of seven or
            // eight fields both sides are empty.
            EXPECT_EQ(fieldsOf(c.line).mid(8), f.mid(8)) << c.name;
        }
    }
    CustomSivunTietojenLuokka list;
    list.LisaaAlueet(area(0, 0, 1, 1, "a") + "\n" + area(1, 0, 1, 1, "b"));
    EXPECT_FALSE(list.MuutaTekstiSisalto(2, "x"));
    EXPECT_FALSE(list.MuutaTekstiSisalto(-1, "x"));
    // The low 32 bits of 1LL << 40 are zero, so a number cut to int would become 0 and rewrite the
    // first area.
    EXPECT_FALSE(list.MuutaTekstiSuunta(1LL << 40, "270"));
    EXPECT_TRUE(list.MuutaTekstiSuunta(1, "270"));
    EXPECT_EQ(list.Alueet.at(0), area(0, 0, 1, 1, "a"));
    EXPECT_EQ(fieldsOf(list.Alueet.at(1)).at(7), "270");
}

TEST(AreaList, RewriteChangesOnlyItsLine)
{
    // Lines that are no area keep their place, and the numbering skips them.
    CustomSivunTietojenLuokka list;
    const QString first = area(0, 0, 1, 1, "a");
    const QString broken = "garbage";
    const QString second = area(1, 0, 1, 1, "b");
    list.LisaaAlueet(first + "\r\n" + broken + "\n" + second);
    // Area 1 is the entry at index 3: the empty line between CR and LF and the broken line each
    // take a place in the list but no number.
    ASSERT_TRUE(list.MuutaTekstiSisalto(1, "B"));
    EXPECT_EQ(list.Alueet, (QStringList{first, "", broken, area(1, 0, 1, 1, "B")}));
}

// Typed text becomes one field of a line, so a line end or separator in it would split the line or
// shift its fields. Each line end turns into one space, CR LF counting as one, and separators are
// dropped whatever their case. Removal has to repeat: taking the inner separator out of the nested
// example joins the rest into a new one.
TEST(AreaList, AreaTextsCannotBreakTheLine)
{
    const struct
    {
        const char *typed;
        const char *stored;
    } cases[] = {
        {"two\nlines", "two lines"},
        {"cr\rlf\r\n", "cr lf "},
        {"a<ZRkenttaErotin>b", "ab"},
        {"a<zrKENTTAerotin>b", "ab"},
        {"<ZRkentta<ZRkenttaErotin>Erotin>", ""},
        {"Puzzle & games", "Puzzle & games"},
    };
    for (const auto &c : cases) {
        CustomSivunTietojenLuokka list;
        list.LisaaAlueet(area(0, 0, 2, 2));
        ASSERT_TRUE(list.MuutaTekstiSisalto(0, c.typed));
        EXPECT_EQ(list.PalautaTeksti(5, 5), c.stored) << c.typed;
        EXPECT_EQ(list.Alueet.size(), 1);
        EXPECT_EQ(fieldsOf(list.Alueet.first()).size(), 8) << c.typed;
    }
}

// Setting the background also picks the text colour from R + 2G + B. Green 200 gives 400 and black
// text, green 199 gives 398 and white. Pure red gives only 255, so white; yellow gives 255 + 510 =
// 765, so black. A code that is no colour is stored as black with white text.
TEST(AreaList, BackgroundAndContrastingText)
{
    struct Case
    {
        const char *given;
        const char *background;
        const char *text;
    };
    const Case cases[] = {
        {"&c00C800", "&c00C800", "&c000000"},   // R + 2G + B = 400: black
        {"&c00C700", "&c00C700", "&cFFFFFF"},   // 398: white
        {"&cff0000", "&cFF0000", "&cFFFFFF"},   // lower case written upper case
        {"#FFFF00", "&cFFFF00", "&c000000"},    // another colour form written as "&c"
        {"&cFF\n0000", "&c000000", "&cFFFFFF"}, // a code with a line break is no colour
    };
    for (const Case &c : cases) {
        CustomSivunTietojenLuokka list;
        list.LisaaAlueet(area(0, 0, 2, 2, "t", {"0", "0"}));
        ASSERT_TRUE(list.MuutaPohjaVari(0, c.given));
        const QStringList f = fieldsOf(list.Alueet.first());
        // The line starts with nine fields, so this also shows that recolouring adds and drops
        // none. ASSERT stops here before at(4) or at(5) could read a field that is not there.
        ASSERT_EQ(f.size(), 9) << c.given;
        EXPECT_EQ(f.at(4), c.background) << c.given;
        EXPECT_EQ(f.at(5), c.text) << c.given;
    }
}
