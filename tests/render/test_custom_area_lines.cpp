/*
 * Pins down the text format of custom areas: one area per line, fields joined by a separator, at
 * least seven fields for a line to count. The tests go from reading (splitting, numbers, colours,
 * direction) to counting areas and rewriting one in place. Reading is lenient, turning damaged
 * numbers and colours into defaults, while writing returns no value when the area or field cannot
 * be written. Area numbers start at 0 and skip lines that are no area, so they differ from line
 * positions.
 */
#include "render/CustomAreaLines.h"

#include <gtest/gtest.h>

using namespace render;

namespace {

// Builds a line with exactly as many fields as the list has, as no separator follows the last one.
QString line(const QStringList &fields)
{
    return fields.join(areaFieldSeparator());
}

} // namespace

TEST(CustomAreaLines, ParsesEightFieldLine)
{
    // The order is column, row, width, height, background, text colour, text, direction. The
    // background is also kept as the raw text, next to the decoded colour.
    const auto a = parseCustomAreaLine(line({"1", "2", "4", "3", "&c4A90D9", "&cffffff", "Opener", "270"}));
    ASSERT_TRUE(a.has_value());
    EXPECT_EQ(a->column, 1);
    EXPECT_EQ(a->row, 2);
    EXPECT_EQ(a->width, 4);
    EXPECT_EQ(a->height, 3);
    EXPECT_EQ(a->background, "&c4A90D9");
    EXPECT_EQ(a->backgroundColor(), QColor(0x4A, 0x90, 0xD9));
    EXPECT_EQ(a->textColor(), QColor(255, 255, 255));
    EXPECT_EQ(a->text, "Opener");
    EXPECT_TRUE(a->isVertical());
}

TEST(CustomAreaLines, DirectionField)
{
    struct Case
    {
        QStringList extra; // fields after the text
        bool vertical;
    };
    // The direction is cut to a whole number, and the nonzero results here mean vertical. So 90.7
    // becomes 90 and is vertical, while 0.9 becomes 0 and is horizontal.
    const Case cases[] = {
        {{}, false},          // seven fields: horizontal
        {{"270"}, true},      //
        {{"0"}, false},       //
        {{"abc"}, false},     // not a number reads as 0
        {{"90.7"}, true},     // truncated to 90
        {{"0.9"}, false},     // truncated to 0
        {{"1e300"}, true},    // clamped before the conversion
        {{"270", "0"}, true}, // nine fields after a rewrite
    };
    for (const Case &c : cases) {
        const auto a =
            parseCustomAreaLine(line(QStringList{"0", "0", "8", "8", "&cFFFFFF", "&c000000", "t"} + c.extra));
        ASSERT_TRUE(a.has_value()) << c.extra.join(",").toStdString();
        EXPECT_EQ(a->isVertical(), c.vertical) << c.extra.join(",").toStdString();
    }
}

TEST(CustomAreaLines, NumbersFromDamagedFields)
{
    struct Case
    {
        const char *text;
        double value;
    };
    // The number at the start of the field counts and what follows is dropped, so 12abc gives 12.
    // Without a usable number the result is 0, which covers nan and inf too. Values too large in
    // either direction stop at the limit, whether they overflow a double, as 1e400 does, or merely
    // exceed the limit.
    const Case cases[] = {
        {"3", 3},
        {"2.5", 2.5},
        {"-1", -1},
        {" 4", 4},
        {"12abc", 12},
        {"abc", 0},
        {"", 0},
        {".5", 0.5},
        {"1e3", 1000},
        {"nan", 0},
        {"inf", 0},
        {"1e400", kAreaNumberLimit},
        {"-1e400", -kAreaNumberLimit},
        {"1e-400", 0},
        {"99999999", kAreaNumberLimit},
        {"-99999999", -kAreaNumberLimit},
    };
    for (const Case &c : cases)
        EXPECT_EQ(readAreaNumber(QString::fromLatin1(c.text)), c.value) << c.text;
}

TEST(CustomAreaLines, SkipsShortAndEmptyLines)
{
    const QString a = line({"0", "0", "8", "5", "&c4A90D9", "&cFFFFFF", "A", "0"});
    const QString b = line({"0", "5", "5", "3", "&cE8A33D", "&c000000", "B", "270"});
    // One field short of the minimum of seven: the text itself is missing.
    const QString shortLine = line({"0", "5", "5", "3", "&cE8A33D", "&c000000"}); // six fields
    struct Case
    {
        const char *name;
        QString text;
        QStringList texts;
    };
    // In the garbage case the lone separator makes two empty fields, still too few for an area, so
    // B is the first area found.
    const Case cases[] = {
        {"LF", a + "\n" + b, {"A", "B"}},
        {"CR", a + "\r" + b, {"A", "B"}},
        {"CR LF", a + "\r\n" + b, {"A", "B"}},
        {"final LF", a + "\n" + b + "\n", {"A", "B"}},
        {"short line", a + "\n" + shortLine + "\n" + b, {"A", "B"}},
        {"garbage", "x\n\n<ZRkenttaErotin>\n" + b, {"B"}},
        {"empty", "", {}},
        {"upper-case separator", QString(a).replace("<ZRkenttaErotin>", "<ZRKENTTAEROTIN>"), {"A"}},
    };
    for (const Case &c : cases) {
        QStringList texts;
        for (const CustomAreaLine &area : parseCustomAreaLines(c.text))
            texts << area.text;
        EXPECT_EQ(texts, c.texts) << c.name;
    }
}

TEST(CustomAreaLines, SplitKeepsEmptyPieces)
{
    // CR and LF each end a piece, so a CR LF pair leaves an empty piece between them. Joining the
    // pieces with one character therefore does not restore the original text; parsing is
    // unaffected, since an empty piece is no area.
    EXPECT_EQ(splitAreaText("a\r\nb"), (QStringList{"a", "", "b"}));
    EXPECT_EQ(splitAreaText(""), QStringList{""});
    EXPECT_EQ(splitAreaFields("1<ZRkenttaErotin><ZRkenttaErotin>2"), (QStringList{"1", "", "2"}));
    EXPECT_EQ(splitAreaFields("1<2"), QStringList{"1<2"});
}

TEST(CustomAreaLines, ReadsEveryField)
{
    const QString text = line({"0", "0", "8", "5", "&c4A90D9", "&cFFFFFF", "Feature opener", "0"}) + "\n" +
                         line({"5", "5", "3", "3", "&c2ECC71", "&c000000", "Sidebar", "270", "0", "x"}) +
                         "\n" + line({"1", "2", "3", "4", "&cFFFFFF", "&c000000", "seven"});
    const QList<CustomAreaLine> areas = parseCustomAreaLines(text);
    ASSERT_EQ(areas.size(), 3);
    EXPECT_EQ(areas.at(0).text, "Feature opener");
    EXPECT_EQ(areas.at(1).direction, "270");
    // Fields from the ninth on are kept apart in their original order rather than dropped.
    EXPECT_EQ(areas.at(1).extraFields, (QStringList{"0", "x"}));
    EXPECT_EQ(areas.at(2).direction, "");
    EXPECT_FALSE(areas.at(2).isVertical());
}

TEST(CustomAreaLines, ColourTexts)
{
    struct Case
    {
        const char *text;
        bool ok;
        QColor colour;
    };
    // A valid code has exactly six hex digits; four or eight are refused. Failure also yields
    // black, so the colour alone cannot tell a bad text from a real black and callers need the ok
    // flag.
    const Case cases[] = {
        {"&cFF8000", true, QColor(255, 128, 0)},
        {"&cff8000", true, QColor(255, 128, 0)},
        {"&Cff8000", true, QColor(255, 128, 0)},
        {"#ff8000", true, QColor(255, 128, 0)},
        {" &c000000 ", true, QColor(0, 0, 0)},
        {"&cFF80", false, QColor(0, 0, 0)},
        {"&cGG8000", false, QColor(0, 0, 0)},
        {"&c", false, QColor(0, 0, 0)},
        {"", false, QColor(0, 0, 0)},
        {"&cFF800000", false, QColor(0, 0, 0)},
    };
    for (const Case &c : cases) {
        // Starts as the opposite of the expected result, so the check fails if the function leaves
        // the flag untouched.
        bool ok = !c.ok;
        EXPECT_EQ(colourFromText(QString::fromLatin1(c.text), &ok), c.colour) << c.text;
        EXPECT_EQ(ok, c.ok) << c.text;
    }
    EXPECT_EQ(colourToText(QColor(0x4a, 0x90, 0xd9)), "&c4A90D9");
    EXPECT_EQ(colourToText(QColor(0, 0, 0)), "&c000000");
}

TEST(CustomAreaLines, ContrastingTextColour)
{
    const QColor black(0, 0, 0), white(255, 255, 255);
    // Green counts double in the sum: 100 + 2 * 100 + 100 is 400, the lowest value that gets black
    // text. Pure green reaches 510 and gets black; pure red stays at 255 and gets white.
    EXPECT_EQ(contrastingTextColour(QColor(100, 100, 100)), black); // 400
    EXPECT_EQ(contrastingTextColour(QColor(99, 100, 100)), white);  // 399
    EXPECT_EQ(contrastingTextColour(QColor(0, 255, 0)), black);
    EXPECT_EQ(contrastingTextColour(QColor(255, 0, 0)), white);
    EXPECT_EQ(contrastingTextColour(QColor(255, 255, 255)), black);
}

TEST(CustomAreaLines, AreaNumbersSkipLinesThatAreNoArea)
{
    const QString a = line({"0", "0", "1", "1", "&cFFFFFF", "&c000000", "a"});
    // Positions 1 and 3 hold the areas; the empty lines and the two-field line take up a position
    // but no area number.
    const QStringList lines{"", a, "x<ZRkenttaErotin>y", a, ""};
    EXPECT_EQ(customAreaCount(lines), 2);
    EXPECT_EQ(customAreaLinePosition(lines, 0), 1);
    EXPECT_EQ(customAreaLinePosition(lines, 1), 3);
    EXPECT_EQ(customAreaLinePosition(lines, 2), -1);
    EXPECT_EQ(customAreaLinePosition(lines, -1), -1);
}

TEST(CustomAreaLines, ParsingStopsAtTheShownAreasAndSplitsAsTheSplitterDoes)
{
    const QString a = line({"0", "0", "1", "1", "&cFFFFFF", "&c000000", "a"});
    // CR, LF and CR LF end lines as splitAreaText ends them; short lines are no areas.
    const QString mixed = a + "\r" + a + "\r\n" + "short" + "\n" + a;
    EXPECT_EQ(parseCustomAreaLines(mixed).size(), 3);
    EXPECT_EQ(parseCustomAreaLines(a + "\n").size(), 1);
    EXPECT_TRUE(parseCustomAreaLines(QString()).isEmpty());
    QStringList many;
    // An empty line before each area shows that the limit counts areas, not lines.
    for (int i = 0; i < kMostShownAreas + 10; ++i)
        many << "" << a;
    EXPECT_EQ(parseCustomAreaLines(many.join("\n")).size(), kMostShownAreas);
    EXPECT_EQ(customAreaCount(splitAreaText(many.join("\n"))), kMostShownAreas + 10)
        << "every area is still counted for writing";
}

TEST(CustomAreaLines, TheWriterRewritesOneAreaOnly)
{
    // These inputs cover both ends: seven lacks a direction, which the writer must add, and nine
    // has a field after the direction, which must survive a rewrite.
    const QString seven = line({"0", "0", "1", "1", "&cFFFFFF", "&c000000", "a"});
    const QString nine = line({"1", "0", "1", "1", "&cFFFFFF", "&c000000", "b", "270", "0"});
    const QString odd = QString(nine).replace("<ZRkenttaErotin>", "<zrkenttaerotin>");
    struct Case
    {
        const char *name;
        QString text;
        int area;
        QList<std::pair<int, QString>> fields;
        std::optional<QString> written;
    };
    // A seven-field line gains direction 0 unless the edit sets another. Breaks and separators
    // inside a new value are removed outright, so x, y and z close up to xyz, unlike
    // areasWithText, which puts a space for a break. No value comes back when the area does not
    // exist or the field may not be written.
    const Case cases[] = {
        {"seven fields get the direction",
         seven,
         0,
         {{AreaTextField, "A"}},
         line({"0", "0", "1", "1", "&cFFFFFF", "&c000000", "A", "0"})},
        {"direction of a seven-field line",
         seven,
         0,
         {{AreaDirectionField, "270"}},
         line({"0", "0", "1", "1", "&cFFFFFF", "&c000000", "a", "270"})},
        {"later fields kept, other lines and line ends as they were",
         seven + "\r\n" + nine,
         1,
         {{AreaTextField, "B"}},
         seven + "\r\n" + line({"1", "0", "1", "1", "&cFFFFFF", "&c000000", "B", "270", "0"})},
        {"separator spelling kept", odd, 0, {{AreaDirectionField, "0"}}, QString(odd).replace("270", "0")},
        {"values cannot break the line",
         seven,
         0,
         {{AreaTextField, "x\ry\nz<ZRKENTTAEROTIN>!"}},
         line({"0", "0", "1", "1", "&cFFFFFF", "&c000000", "xyz!", "0"})},
        {"no such area", seven, 1, {{AreaTextField, "A"}}, std::nullopt},
        {"a six-field line is no area",
         line({"0", "0", "1", "1", "&cFFFFFF", "&c000000"}),
         0,
         {{AreaTextField, "A"}},
         std::nullopt},
        {"field 8 is not written", nine, 0, {{8, "1"}}, std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(setCustomAreaFields(c.text, c.area, c.fields), c.written) << c.name;

    // Colours go through the colour helpers, whatever form the colour code has.
    EXPECT_EQ(setCustomAreaColour(seven, 0, "#00c800"),
              line({"0", "0", "1", "1", "&c00C800", "&c000000", "a", "0"}));
    // Setting the background also picks the text colour. Green C8 is 200, doubled to 400, so the
    // call above gets black; C7 is 199, doubled to 398, and gets white.
    EXPECT_EQ(setCustomAreaColour(seven, 0, "&c00C700"),
              line({"0", "0", "1", "1", "&c00C700", "&cFFFFFF", "a", "0"}));
    // This function takes a single line, so a text of two valid lines is refused even though each
    // would do alone.
    EXPECT_EQ(setCustomAreaLineFields(seven + "\n" + seven, {{AreaTextField, "A"}}), std::nullopt);
}
