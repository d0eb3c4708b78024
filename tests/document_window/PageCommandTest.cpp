#include "document_window/PageCommand.h"

#include "ContextMenuFakes.h"

#include <gtest/gtest.h>

using menutest::areaLine;
using menutest::kSep;

namespace {

TEST(PageCommandColourColumn, FollowsTheDivisionAndTheClickedPart)
{
    struct Case
    {
        qint64 division;
        int part;
        int column;
    };
    const Case cases[] = {
        {2, 3, 3}, {2, 2, 2},  {2, 1, 1}, {2, 0, 0}, // quarters
        {1, 1, 1}, {1, 3, 1},  {1, 0, 0}, {1, 2, 0}, // halves: lower, upper
        {0, 0, 0}, {0, 1, 0},  {0, 2, 0}, {0, 3, 0}, // whole
        {4, 3, 0}, {-1, 2, 0}, {3, 3, 0},            // other divisions
    };
    for (const Case &c : cases)
        EXPECT_EQ(pagecommand::colourColumnFor(c.division, c.part), c.column)
            << "division " << c.division << " part " << c.part;
}

TEST(PageCommandCustomArea, ColoursTheFirstAreaThatHoldsThePoint)
{
    const QString left = areaLine("0", "0", "4", "8", "L");
    const QString right = areaLine("4", "0", "4", "8", "R");
    const QString over = areaLine("0", "0", "8", "8", "O");
    const auto coloured = [](QString line, const QString &background, const QString &text) {
        QStringList f = line.split(kSep);
        f[4] = background;
        f[5] = text;
        return f.join(kSep);
    };

    // On the shared border the area listed first takes the colour.
    EXPECT_EQ(pagecommand::colourAreaAt(left + "\n" + right, 40, 10, "&cFF0000"),
              coloured(left, "&cFF0000", "&cFFFFFF") + "\n" + right);
    EXPECT_EQ(pagecommand::colourAreaAt(right + "\n" + left, 40, 10, "&cFF0000"),
              coloured(right, "&cFF0000", "&cFFFFFF") + "\n" + left);
    // Overlapping areas: only the first.
    EXPECT_EQ(pagecommand::colourAreaAt(over + "\n" + left, 10, 10, "&cFFFF00"),
              coloured(over, "&cFFFF00", "&c000000") + "\n" + left);
    // No area there.
    EXPECT_EQ(pagecommand::colourAreaAt(left, 60, 10, "&cFF0000"), std::nullopt);
    EXPECT_EQ(pagecommand::colourAreaAt("", 10, 10, "&cFF0000"), std::nullopt);
}

TEST(PageCommandCustomArea, KeepsTheLineStructureAndSkipsLinesTooShort)
{
    const QString seven = QStringList{"0", "0", "8", "8", "&cFFFFFF", "&c000000", "T"}.join(kSep);
    const QString nine = areaLine("0", "0", "8", "8") + kSep + "extra";
    const QString shortLine = QStringList{"0", "0", "8", "8", "&cFFFFFF"}.join(kSep);

    const auto fieldCount = [](const std::optional<QString> &text, int line) {
        return text ? int(text->split('\n').at(line).split(kSep).size()) : -1;
    };
    // The one writer gives a seven-field line its direction "0" as the eighth field.
    EXPECT_EQ(fieldCount(pagecommand::colourAreaAt(seven, 5, 5, "&c00FF00"), 0), 8);
    EXPECT_EQ(fieldCount(pagecommand::colourAreaAt(nine, 5, 5, "&c00FF00"), 0), 9);
    EXPECT_TRUE(pagecommand::colourAreaAt(nine, 5, 5, "&c00FF00")->endsWith(kSep + "extra"));

    // An empty last line stays, short and empty lines are passed over without harm.
    const QString list = "\n" + shortLine + "\n" + "0" + "\n" + seven + "\n";
    const std::optional<QString> result = pagecommand::colourAreaAt(list, 5, 5, "&c00FF00");
    ASSERT_TRUE(result);
    const QStringList lines = result->split('\n');
    ASSERT_EQ(lines.size(), 5);
    EXPECT_EQ(lines.at(0), "");
    EXPECT_EQ(lines.at(1), shortLine);
    EXPECT_EQ(lines.at(2), "0");
    EXPECT_EQ(lines.at(3).split(kSep).at(4), "&c00FF00");
    EXPECT_EQ(lines.at(4), "");
    EXPECT_EQ(pagecommand::colourAreaAt(shortLine + "\n", 5, 5, "&c00FF00"), std::nullopt);

    // A CR is a line end: the second of CR-separated areas is found.
    const QString upper = areaLine("0", "0", "8", "4");
    const QString lower = areaLine("0", "4", "8", "4");
    QStringList colouredLower = lower.split(kSep);
    colouredLower[4] = "&c00FF00";
    const std::optional<QString> fromCr = pagecommand::colourAreaAt(upper + "\r" + lower, 5, 60, "&c00FF00");
    EXPECT_EQ(fromCr, upper + "\r" + colouredLower.join(kSep));
}

TEST(PageCommandCustomArea, RewritesOnlyTheColouredLine)
{
    const QString a = areaLine("0", "0", "8", "2");
    const QString b = areaLine("0", "2", "8", "2");
    const QString c = areaLine("0", "4", "8", "4");
    QStringList colouredB = b.split(kSep);
    colouredB[4] = "&c00FF00";
    // Line ends of every kind around the changed line stay as they were, the last one included.
    const QString text = a + "\r\n" + b + "\r" + c + "\r\n";
    EXPECT_EQ(pagecommand::colourAreaAt(text, 5, 30, "&c00FF00"),
              a + "\r\n" + colouredB.join(kSep) + "\r" + c + "\r\n");
    // A separator spelled in another case in an untouched line stays so.
    const QString lower = QString(c).replace(kSep, kSep.toLower());
    EXPECT_EQ(pagecommand::colourAreaAt(lower + "\n" + b, 5, 30, "&c00FF00"),
              lower + "\n" + colouredB.join(kSep));
}

TEST(PageCommandCustomArea, ASixFieldLineIsNoAreaAsTheRendererReadsIt)
{
    const QString six = QStringList{"0", "0", "8", "8", "&cFFFFFF", "&c000000"}.join(kSep);
    EXPECT_EQ(pagecommand::colourAreaAt(six, 5, 5, "&c00FF00"), std::nullopt);
    // The seven-field line after it is the one coloured.
    const QString seven = six + kSep + "T";
    const std::optional<QString> result = pagecommand::colourAreaAt(six + "\n" + seven, 5, 5, "&c00FF00");
    ASSERT_TRUE(result);
    EXPECT_EQ(result->split('\n').at(0), six);
    EXPECT_EQ(result->split('\n').at(1).split(kSep).at(4), "&c00FF00");
}

} // namespace
