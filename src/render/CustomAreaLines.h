#pragma once

#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace render {

// The text form of the areas of a custom page (column `tekstivara1` of `sivut`, `sivun_sisalto` of
// `customsivut`): one area per line, lines separated by LF (a CR reads as LF), fields separated by
// the separator below. Fields: 0 column, 1 row, 2 width, 3 height (cells of the 8 x 8 grid),
// 4 background colour, 5 text colour, 6 text, 7 direction ("0" or "270").
inline const QString &areaFieldSeparator()
{
    static const QString separator = QStringLiteral("<ZRkenttaErotin>");
    return separator;
}

// A line needs fields 0 to 6 to describe an area; shorter lines (the empty line after a final LF or
// inside a CR LF pair, damaged data) describe none.
inline constexpr int kMinimumAreaFields = 7;

// Grid numbers read from damaged files are clamped to this magnitude before any conversion.
inline constexpr double kAreaNumberLimit = 10000.0;

struct CustomAreaLine
{
    double column = 0;
    double row = 0;
    double width = 0;
    double height = 0;
    QString background = QStringLiteral("&cFFFFFF"); // colour text, kept as stored
    QString textColour = QStringLiteral("&c000000"); // colour text, kept as stored
    QString text;
    QString direction = QStringLiteral("0"); // empty when the line had no field 7
    QStringList extraFields;                 // fields after 7, written back unchanged

    // Field 7 read as a number and truncated: 0 horizontal, anything else vertical.
    int directionValue() const;
    bool isVertical() const { return directionValue() != 0; }
    QColor backgroundColor() const;
    QColor textColor() const;

    bool operator==(const CustomAreaLine &other) const = default;
};

// CR turned into LF, then split at LF; empty pieces are kept (one empty piece for an empty text).
QStringList splitAreaText(const QString &text);

// Splits one line at the field separator (matched without regard to case); empty pieces kept.
QStringList splitAreaFields(const QString &line);

// A decimal number at the start of the text (leading blanks allowed, fractions and exponents kept);
// 0 when the text does not begin with one. Clamped to +-kAreaNumberLimit; never NaN or infinite.
double readAreaNumber(const QString &text);

// One line as an area, or nothing when it has fewer than kMinimumAreaFields fields.
std::optional<CustomAreaLine> parseCustomAreaLine(const QString &line);

// A design shows at most this many areas: they are drawn and can be pointed at, the lines after them
// stay in the text as they are. An 8 by 8 grid has 64 cells, so no real design comes near; a damaged
// or crafted one of tens of thousands of areas would keep every paint of its page busy for seconds.
inline constexpr int kMostShownAreas = 256;

// Every line that describes an area, in text order, up to kMostShownAreas of them; shorter lines are
// skipped.
QList<CustomAreaLine> parseCustomAreaLines(const QString &text);

// Area numbers, the same everywhere in the program (the renderer, the flatplan's commands and text
// entry, the custom-page area list, the design canvas, the library window and the page editor): an
// area's number is its position among the lines that describe an area (kMinimumAreaFields fields or
// more), counted from 0 in text order, as parseCustomAreaLines lists them. Empty lines (the piece after
// a final line end or inside a CR LF pair) and damaged lines are not counted. -1 means no area.
int customAreaCount(const QStringList &lines);
// The position in `lines` of area `areaIndex`, or -1 when there is no such area.
int customAreaLinePosition(const QStringList &lines, int areaIndex);

// Field numbers of an area line, for setCustomAreaFields.
enum CustomAreaField {
    AreaBackgroundField = 4,
    AreaTextColourField = 5,
    AreaTextField = 6,
    AreaDirectionField = 7,
};

// The one writer of area texts. Sets fields of one area of `text` (numbered as above) and answers the
// new text. Only that line changes, and in it only the given fields: every other line, every line end
// (LF, CR or CR LF) and the spelling of the separators stay as they were. A line of seven fields gets
// the direction "0" as its eighth first; fields after the eighth are kept. Every value is written
// without CR, LF and the separator (cleanAreaText), so no value can break the line. Nothing when there
// is no such area or a field number is not below 8.
std::optional<QString> setCustomAreaFields(const QString &text, int areaIndex,
                                           const QList<std::pair<int, QString>> &fields);
// setCustomAreaFields on a single line (area 0 of it).
std::optional<QString> setCustomAreaLineFields(const QString &line,
                                               const QList<std::pair<int, QString>> &fields);
// The area gets the background read from `colourText` and the text colour that stands out on it,
// both written as "&c" and six upper-case hexadecimal digits.
std::optional<QString> setCustomAreaColour(const QString &text, int areaIndex, const QString &colourText);

// A value as an area line can hold it: CR, LF and the field separator (in any letter case) removed.
QString cleanAreaText(const QString &text);

// Colour texts, read and written by the program's one colour-text reader (globaalit): "&c" and six
// hexadecimal digits (red, green, blue) in either case, or QColor's own forms. A text that is no
// colour reads as black with *ok false.
QColor colourFromText(const QString &text, bool *ok = nullptr);
// "&c" and six upper-case hexadecimal digits.
QString colourToText(const QColor &colour);
// Black when R + 2G + B is at least 400, else white: the text colour that stands out on `background`.
QColor contrastingTextColour(const QColor &background);

} // namespace render
