/*
 * Checks small helpers that turn values into text and back or fit text into limited room:
 * splitting, truth values, colours, line breaks, menu entries and shortening by width. They are
 * called directly with tables of input and expected output, and apart from the painter test they
 * need no drawing surface. Several cases sit right at a limit, such as 399 against 400 for the
 * contrast colour, so a changed comparison shows at once.
 */
#include "ui_text/Globaalit.h"
#include "ui_text/Zplit.h"

#include "support/QtPrinters.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

using laiterekisteriKyselyt_vajaa::Zplit;

TEST(Zplit, CutsAtTheWholeSeparatorIgnoringCaseAndKeepsEmptyPieces)
{
    struct Case
    {
        QString text, separator;
        QStringList pieces;
    };
    const QString sep = QStringLiteral("<ZRkenttaErotin>");
    // Each separator found adds a piece, so four commas in ",a,,b," give five pieces, three of
    // them empty. A beginning of the separator is not enough: "1<2<ZRkentta3" stays whole. In
    // "aaa" the first two letters are the separator, which leaves an empty piece and "a".
    const Case cases[] = {
        {"a,b,c", ",", {"a", "b", "c"}},
        {",a,,b,", ",", {"", "a", "", "b", ""}},
        {"abc", ",", {"abc"}},
        {"12" + sep + "34", sep, {"12", "34"}},
        {"1<2<ZRkentta3", sep, {"1<2<ZRkentta3"}},
        {"1x2X3", "x", {"1", "2", "3"}},
        {"a<zrKENTTAerotin>b", sep, {"a", "b"}},
        {"aaa", "aa", {"", "a"}}, // occurrences never overlap
        {"line1\nline2\n", "\n", {"line1", "line2", ""}},
        {"ä1Ä2", "ä", {"", "1", "2"}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Zplit(c.text, c.separator), c.pieces) << c.text.toStdString();
}

TEST(Zplit, EmptyTextAndEmptySeparatorDoNotCut)
{
    // The result is a list with one empty piece, not an empty list, so a caller can read the first
    // piece even for empty text.
    EXPECT_EQ(Zplit("", ","), QStringList{""});
    EXPECT_EQ(Zplit("abc", ""), QStringList{"abc"});
}

TEST(Totuusarvo, OnlyTheExactTextOneIsTrue)
{
    EXPECT_EQ(globaalit::totuusarvo(true), "1");
    EXPECT_EQ(globaalit::totuusarvo(false), "0");
    EXPECT_TRUE(globaalit::totuusarvo(QStringLiteral("1")));
    // In C++ a character pointer converts to bool sooner than to QString, so a literal could end
    // up in the bool overload. That is why it is tested beside the QString form.
    EXPECT_TRUE(globaalit::totuusarvo("1"));
    // The text is neither trimmed nor read as a number: " 1" and "01" are false too.
    for (const char *text : {"0", "", " 1", "01", "true", "yes", "1 "})
        EXPECT_FALSE(globaalit::totuusarvo(text)) << text;
    EXPECT_EQ(globaalit::totuusarvoi(true), 1);
    EXPECT_EQ(globaalit::totuusarvoi(false), 0);
}

TEST(ContrastColour, BlackFromFourHundredUpElseWhite)
{
    struct Case
    {
        int r, g, b;
        bool black;
    };
    // The cases fit red + 2 x green + blue, with black from 400 up. 100, 100, 100 gives exactly
    // 400 and black; 99, 100, 100 gives 399 and white. Green counts twice: 0, 200, 0 reaches 400,
    // while full red alone stays at 255.
    const Case cases[] = {
        {100, 100, 100, true}, {99, 100, 100, false}, {255, 0, 0, false}, {0, 0, 255, false},
        {0, 255, 0, true},     {255, 255, 0, true},   {0, 0, 0, false},   {255, 255, 255, true},
        {0, 200, 0, true},     {0, 199, 1, false},
    };
    for (const Case &c : cases) {
        const QColor bg(c.r, c.g, c.b);
        const QColor want = c.black ? QColor(0, 0, 0) : QColor(255, 255, 255);
        const QString wantText = c.black ? "&c000000" : "&cFFFFFF";
        EXPECT_EQ(globaalit::annaVastaVari(bg), want) << c.r << "," << c.g << "," << c.b;
        // The same colour given as text must lead to the same answer as the QColor.
        EXPECT_EQ(globaalit::annaVastaVari(globaalit::variTekstiksi(bg)), want);
        EXPECT_EQ(globaalit::annaVastaVariTekstina(bg), wantText);
        // Alpha makes no difference.
        QColor translucent = bg;
        translucent.setAlpha(10);
        EXPECT_EQ(globaalit::annaVastaVari(translucent), want);
    }
    EXPECT_EQ(globaalit::annaVastaVari(QStringLiteral("&cFFFFFF")), QColor(0, 0, 0));
    EXPECT_EQ(globaalit::annaVastaVari(QStringLiteral("&c000000")), QColor(255, 255, 255));
    // A number in a QVariant is read as a packed colour. Pure green gives 2 x 255 = 510, so the
    // answer is black.
    EXPECT_EQ(globaalit::annaVastaVari(QVariant(0x00FF00)), QColor(0, 0, 0));
}

TEST(ColourText, ReadsBothFormsInEitherCaseAndWritesUpperCase)
{
    struct Case
    {
        QString text;
        QRgb rgb;
        bool ok;
    };
    // Blanks around the text are accepted. After "&c" or "#" six hexadecimal digits are read;
    // after "&h" six, or eight as in "&h00FF8000", but not seven. Eight digits after "&c" are
    // refused.
    const Case cases[] = {
        {"&c4A90D9", qRgb(0x4A, 0x90, 0xD9), true}, {"&c4a90d9", qRgb(0x4A, 0x90, 0xD9), true},
        {"&C4a90d9", qRgb(0x4A, 0x90, 0xD9), true}, {" &cFFFFFF ", qRgb(255, 255, 255), true},
        {"#e8a33d", qRgb(0xE8, 0xA3, 0x3D), true},  {"&h00FF8000", qRgb(0xFF, 0x80, 0x00), true},
        {"&hff8000", qRgb(0xFF, 0x80, 0x00), true}, {"&cFF800040", qRgb(0, 0, 0), false},
        {"&h0FF8000", qRgb(0, 0, 0), false},        {"", qRgb(0, 0, 0), false},
        {"&c12345", qRgb(0, 0, 0), false},          {"&cGGGGGG", qRgb(0, 0, 0), false},
        {"&c1234567", qRgb(0, 0, 0), false},        {"not a colour", qRgb(0, 0, 0), false},
    };
    for (const Case &c : cases) {
        // Starts as the opposite of what is expected, so the check fails if the function leaves
        // the flag untouched.
        bool ok = !c.ok;
        const QColor colour = globaalit::variTekstista(c.text, &ok);
        EXPECT_EQ(ok, c.ok) << c.text.toStdString();
        // Unreadable text gives black, the same colour as a valid "&c000000"; the flag is what
        // tells them apart.
        EXPECT_EQ(colour.rgb(), c.rgb) << c.text.toStdString();
    }
    EXPECT_EQ(globaalit::variTekstiksi(QColor(0x4A, 0x90, 0xD9)), "&c4A90D9");
    // Small parts are padded to two digits, which the reader needs to find six.
    EXPECT_EQ(globaalit::variTekstiksi(QColor(1, 2, 3)), "&c010203");
    // What is written reads back as the same colour.
    const QColor c(12, 200, 77);
    EXPECT_EQ(globaalit::variTekstista(globaalit::variTekstiksi(c)), c);
}

TEST(KorjaaEndofline, TurnsEveryCarriageReturnIntoALineFeed)
{
    // Characters are replaced one for one, so "\r\n" becomes two line feeds and the length stays
    // the same.
    const std::pair<QString, QString> cases[] = {
        {"a\rb", "a\nb"}, {"a\r\nb", "a\n\nb"}, {"a\nb\n", "a\nb\n"}, {"", ""}, {"\r\r", "\n\n"},
    };
    for (const auto &[in, out] : cases)
        EXPECT_EQ(globaalit::KorjaaEndofline(in), out);
}

TEST(TitleOnOneLine, LineBreaksBecomeOneBlankAndGoAtTheEnds)
{
    // A run of breaks becomes a single blank, and breaks at either end vanish. Ordinary blanks are
    // left alone, as "  spaced  " shows. The Unicode line and paragraph separators and the
    // next-line character count as breaks too.
    const std::pair<QString, QString> cases[] = {
        {QStringLiteral("\nNorthern Trails \u2013 2027 \u2013 3"), QStringLiteral("Northern Trails \u2013 2027 \u2013 3")},
        {"Side\r\nbar", "Side bar"},
        {"a\n\n\nb\r", "a b"},
        {QStringLiteral("a\u2028b\u2029c\u0085d"), "a b c d"},
        {"\n\r\n", ""},
        {"Page 9", "Page 9"},
        {"  spaced  ", "  spaced  "},
    };
    for (const auto &[in, out] : cases)
        EXPECT_EQ(globaalit::titleOnOneLine(in), out) << qPrintable(in);
}

TEST(MenuEntryText, OneLineAmpersandsShownAndNoLongerThanAMenuCanShow)
{
    const QString eighty(globaalit::kLongestMenuEntry, QLatin1Char('n'));
    const QString ellipsis(QChar(0x2026));
    struct Case
    {
        QString name;
        QString shown;
    };
    // One character over the limit leaves 79 and the ellipsis. The cut is made before ampersands
    // are doubled: 78 letters and "&bcd" are cut after the "&", which then becomes "&&", so the
    // stored string may be longer than what is shown. An emoji takes two UTF-16 units and would be
    // split at 79, so it is dropped whole.
    const Case cases[] = {
        {"Puzzle & games", "Puzzle && games"},
        {"Side\r\nbar\nend", "Side bar end"},
        {eighty, eighty},
        {eighty + "x", eighty.left(79) + ellipsis},
        {QString(2'000'000, QLatin1Char('m')), QString(79, QLatin1Char('m')) + ellipsis},
        // A character outside the basic plane is never cut in half.
        {QString(78, QLatin1Char('a')) + QString::fromUcs4(U"\U0001F600") + "zz", QString(78, QLatin1Char('a')) + ellipsis},
        // An ampersand kept before the cut still shows as itself.
        {QString(78, QLatin1Char('a')) + "&bcd", QString(78, QLatin1Char('a')) + "&&" + ellipsis},
    };
    // Only the first 90 characters go into the message, because one name is two million long.
    for (const Case &c : cases)
        EXPECT_EQ(globaalit::menuEntryText(c.name), c.shown) << c.name.left(90).toStdString();
}

TEST(TextShortening, KeepsTheShareOfCharactersThatFitsWithAMargin)
{
    struct Case
    {
        QString text;
        qreal measured, width;
        QString result;
    };
    const QString ten = QStringLiteral("abcdefghij");
    // The results fit length x width / (1.2 x measured), rounded down. For ten characters
    // measuring 100, a width of 60 gives 5, 119 gives 9.9 and so 9, and 120 keeps the text whole.
    // Zero or negative width gives an empty text, even when the measured width is 0.
    const Case cases[] = {
        {ten, 100, 60, "abcde"}, {ten, 100, 120, ten}, {ten, 100, 119, "abcdefghi"},
        {ten, 100, 0, ""},       {ten, 100, -5, ""},   {"", 0, 0, ""},
        {"", 0, 50, ""},         {"", 0, -1, ""},      {ten, 0, -1, ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(globaalit::lyhennaMitattu(c.text, c.measured, c.width), c.result)
            << c.text.toStdString() << " " << c.width;
}

TEST(TextShortening, CountsCharactersNotUtf16Halves)
{
    // Four characters outside the basic plane, eight UTF-16 units: half the width keeps two whole ones.
    const QString emoji = QString::fromUtf8("\U0001F600\U0001F601\U0001F602\U0001F603");
    // Four characters x 60 / 120 makes two.
    const QString kept = globaalit::lyhennaMitattu(emoji, 100, 60);
    EXPECT_EQ(kept, QString::fromUtf8("\U0001F600\U0001F601"));
}

TEST(TextShortening, MeasuresInTheGivenFontAndLeavesItOnThePainter)
{
    // Serves as a surface to measure on. Nothing is drawn, so its pixels are never filled.
    QImage image(200, 50, QImage::Format_ARGB32);
    QPainter painter(&image);
    const QString text = QStringLiteral("A fairly long page text that does not fit");
    const QString whole = globaalit::gLyhennaTekstiOikeaanPituuteen(painter, text, 12, "DejaVu Sans", 100000);
    EXPECT_EQ(whole, text);
    // The function sets the font on the painter and leaves it there, so a caller can draw the
    // result without setting it again.
    EXPECT_EQ(painter.font().pixelSize(), 12);

    const QString shortened = globaalit::gLyhennaTekstiOikeaanPituuteen(painter, text, 12, "DejaVu Sans", 60);
    // The exact length depends on the fonts installed, so just a shorter text that is still a
    // beginning of the original is required.
    EXPECT_LT(shortened.size(), text.size());
    EXPECT_TRUE(text.startsWith(shortened));

    for (int width : {0, -10})
        EXPECT_EQ(globaalit::gLyhennaTekstiOikeaanPituuteen(painter, text, 12, "DejaVu Sans", width), "");
    EXPECT_EQ(globaalit::gLyhennaTekstiOikeaanPituuteen(painter, "", 12, "DejaVu Sans", 0), "");
    EXPECT_EQ(globaalit::gLyhennaTekstiOikeaanPituuteen(painter, "", 0, "DejaVu Sans", -3), "");
}
