/*
 * Checks how typed text is cleaned and then written into one area of a multi-line text. A line
 * break would end the area and a separator would end the field, so neither may survive in the
 * stored text. The second test writes text with a break in it and reads the result back through
 * the parser.
 */
#include "render/AreaTextEdit.h"
#include "render/CustomAreaLines.h"

#include <gtest/gtest.h>

TEST(AreaTextEdit, TypedTextLosesWhatWouldBreakTheLine)
{
    struct Case
    {
        QString typed;
        QString stored;
    };
    // A CR LF pair becomes one space, so two pairs give two spaces. Separators go whatever their
    // letter case, and removal must repeat: taking out the inner one of the nested case joins the
    // halves around it into a new separator.
    const QList<Case> cases{
        {QStringLiteral("plain"), QStringLiteral("plain")},
        {QStringLiteral("two\nlines"), QStringLiteral("two lines")},
        {QStringLiteral("cr\rlf\r\nend"), QStringLiteral("cr lf end")},
        {QStringLiteral("Side\r\n\r\nbar"), QStringLiteral("Side  bar")},
        {QStringLiteral("line\u2028sep"), QStringLiteral("line sep")},
        {QStringLiteral("para\u2029sep"), QStringLiteral("para sep")},
        {QStringLiteral("next\u0085line"), QStringLiteral("next line")},
        {QStringLiteral("tab\vform\ffeed"), QStringLiteral("tab form feed")},
        {QStringLiteral("a<ZRkenttaErotin>b"), QStringLiteral("ab")},
        {QStringLiteral("a<zrKENTTAerotin>b"), QStringLiteral("ab")},
        {QStringLiteral("<ZRkentta<ZRkenttaErotin>Erotin>x"), QStringLiteral("x")},
        {QString(), QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        EXPECT_EQ(render::areaTextForLine(c.typed), c.stored);
    }
}

TEST(AreaTextEdit, SetsOneAreasTextAndCountsAreasNotShortLines)
{
    const QString a =
        QStringLiteral("0<ZRkenttaErotin>0<ZRkenttaErotin>1<ZRkenttaErotin>1<ZRkenttaErotin>&cFFFFFF"
                       "<ZRkenttaErotin>&c000000<ZRkenttaErotin>a<ZRkenttaErotin>270");
    const QString b = QString(a).replace(QStringLiteral(">a<"), QStringLiteral(">b<"));
    // The middle line has too few fields to be an area, so area 1 is the third line.
    const QString areas = a + QStringLiteral("\nbroken\n") + b + QLatin1Char('\n');
    const std::optional<QString> out = render::areasWithText(areas, 1, QStringLiteral("B\nC"));
    ASSERT_TRUE(out.has_value());
    const QList<render::CustomAreaLine> lines = render::parseCustomAreaLines(*out);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines.at(0).text, QStringLiteral("a"));
    EXPECT_EQ(lines.at(1).text, QStringLiteral("B C"));
    EXPECT_EQ(lines.at(1).direction, QStringLiteral("270"));
    EXPECT_TRUE(out->contains(QStringLiteral("\nbroken\n")));
    // The two areas are numbered 0 and 1, so 2 and -1 match nothing.
    EXPECT_FALSE(render::areasWithText(areas, 2, QStringLiteral("x")).has_value());
    EXPECT_FALSE(render::areasWithText(areas, -1, QStringLiteral("x")).has_value());
    EXPECT_FALSE(render::areasWithText(QString(), 0, QStringLiteral("x")).has_value());
}
