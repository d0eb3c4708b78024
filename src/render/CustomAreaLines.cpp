#include "render/CustomAreaLines.h"

#include "ui_text/Globaalit.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace render {

int CustomAreaLine::directionValue() const
{
    // Clamped before the conversion, so a damaged field cannot overflow the integer.
    return int(std::trunc(readAreaNumber(direction)));
}

QColor CustomAreaLine::backgroundColor() const
{
    return colourFromText(background);
}

QColor CustomAreaLine::textColor() const
{
    return colourFromText(textColour);
}

namespace {

// Calls `line(start, end)` for each line of `text` (CR and LF each end one; the piece after a final line
// end is a line, so an empty text is one empty line) until it returns false.
template <typename Line> void forEachAreaLine(const QString &text, Line &&line)
{
    qsizetype start = 0;
    while (start <= text.size()) {
        qsizetype end = start;
        while (end < text.size() && text.at(end) != QLatin1Char('\n') && text.at(end) != QLatin1Char('\r'))
            ++end;
        if (!line(start, end))
            return;
        start = end + 1;
    }
}

// Start and length of each field of one line, split at the separator matched without regard to case.
QList<std::pair<qsizetype, qsizetype>> areaFieldSpans(const QString &line)
{
    const QString &separator = areaFieldSeparator();
    QList<std::pair<qsizetype, qsizetype>> spans;
    qsizetype from = 0;
    for (;;) {
        const qsizetype at = line.indexOf(separator, from, Qt::CaseInsensitive);
        if (at < 0) {
            spans.append({from, line.size() - from});
            return spans;
        }
        spans.append({from, at - from});
        from = at + separator.size();
    }
}

} // namespace

QStringList splitAreaText(const QString &text)
{
    QStringList lines;
    forEachAreaLine(text, [&](qsizetype start, qsizetype end) {
        lines << text.mid(start, end - start);
        return true;
    });
    return lines;
}

QStringList splitAreaFields(const QString &line)
{
    QStringList fields;
    for (const auto &[start, length] : areaFieldSpans(line))
        fields << line.mid(start, length);
    return fields;
}

double readAreaNumber(const QString &text)
{
    static const QRegularExpression leadingNumber(
        QStringLiteral("^\\s*([+-]?)(?:\\d+(?:\\.\\d*)?|\\.\\d+)(?:[eE]([+-]?)\\d+)?"));
    const QRegularExpressionMatch m = leadingNumber.match(text);
    if (!m.hasMatch())
        return 0;
    bool ok = false;
    const double v = m.captured(0).trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(v)) {
        // Beyond what a double holds: a tiny magnitude is 0, a huge one the limit of its sign.
        if (m.captured(2) == QLatin1String("-"))
            return 0;
        return m.captured(1) == QLatin1String("-") ? -kAreaNumberLimit : kAreaNumberLimit;
    }
    return std::clamp(v, -kAreaNumberLimit, kAreaNumberLimit);
}

std::optional<CustomAreaLine> parseCustomAreaLine(const QString &line)
{
    const QStringList f = splitAreaFields(line);
    if (f.size() < kMinimumAreaFields)
        return std::nullopt;
    CustomAreaLine a;
    a.column = readAreaNumber(f.at(0));
    a.row = readAreaNumber(f.at(1));
    a.width = readAreaNumber(f.at(2));
    a.height = readAreaNumber(f.at(3));
    a.background = f.at(4);
    a.textColour = f.at(5);
    a.text = f.at(6);
    a.direction = f.size() > 7 ? f.at(7) : QString();
    for (qsizetype i = 8; i < f.size(); ++i)
        a.extraFields << f.at(i);
    return a;
}

QList<CustomAreaLine> parseCustomAreaLines(const QString &text)
{
    // Line by line, as splitAreaText splits (CR and LF each end a line), and no further than the areas
    // that are shown: a text of tens of thousands of lines costs no more than its first ones.
    QList<CustomAreaLine> areas;
    forEachAreaLine(text, [&](qsizetype start, qsizetype end) {
        if (auto area = parseCustomAreaLine(text.sliced(start, end - start)))
            areas.append(std::move(*area));
        return areas.size() < kMostShownAreas;
    });
    return areas;
}

std::optional<QString> setCustomAreaFields(const QString &text, int areaIndex,
                                           const QList<std::pair<int, QString>> &fields)
{
    if (areaIndex < 0)
        return std::nullopt;
    for (const auto &field : fields) {
        if (field.first < 0 || field.first > AreaDirectionField)
            return std::nullopt;
    }
    const QString &separator = areaFieldSeparator();
    int area = 0;
    std::optional<QString> result;
    forEachAreaLine(text, [&](qsizetype start, qsizetype end) {
        const QString line = text.mid(start, end - start);
        QList<std::pair<qsizetype, qsizetype>> spans = areaFieldSpans(line);
        if (spans.size() < kMinimumAreaFields || area++ != areaIndex)
            return true;
        QString changed = line;
        if (spans.size() == kMinimumAreaFields) {
            changed += separator + QStringLiteral("0");
            spans.append({changed.size() - 1, 1});
        }
        QList<std::pair<int, QString>> ordered = fields;
        // From the last field back, so earlier spans keep their places.
        std::stable_sort(ordered.begin(), ordered.end(),
                         [](const auto &a, const auto &b) { return a.first > b.first; });
        int previous = -1;
        for (const auto &[number, value] : ordered) {
            if (number == previous)
                continue; // the first value given for a field wins
            previous = number;
            changed.replace(spans.at(number).first, spans.at(number).second, cleanAreaText(value));
        }
        result = text.left(start) + changed + text.mid(end);
        return false;
    });
    return result;
}

std::optional<QString> setCustomAreaLineFields(const QString &line,
                                               const QList<std::pair<int, QString>> &fields)
{
    if (line.contains(QLatin1Char('\r')) || line.contains(QLatin1Char('\n')))
        return std::nullopt;
    return setCustomAreaFields(line, 0, fields);
}

std::optional<QString> setCustomAreaColour(const QString &text, int areaIndex, const QString &colourText)
{
    const QColor background = colourFromText(colourText);
    return setCustomAreaFields(text, areaIndex,
                               {{AreaBackgroundField, colourToText(background)},
                                {AreaTextColourField, colourToText(contrastingTextColour(background))}});
}

int customAreaCount(const QStringList &lines)
{
    int n = 0;
    for (const QString &line : lines)
        if (splitAreaFields(line).size() >= kMinimumAreaFields)
            ++n;
    return n;
}

int customAreaLinePosition(const QStringList &lines, int areaIndex)
{
    if (areaIndex < 0)
        return -1;
    int n = 0;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (splitAreaFields(lines.at(i)).size() < kMinimumAreaFields)
            continue;
        if (n++ == areaIndex)
            return int(i);
    }
    return -1;
}

QString cleanAreaText(const QString &text)
{
    QString t = text;
    t.remove(QLatin1Char('\r'));
    t.remove(QLatin1Char('\n'));
    // Removing one separator can join the pieces of another around it.
    while (t.contains(areaFieldSeparator(), Qt::CaseInsensitive))
        t.remove(areaFieldSeparator(), Qt::CaseInsensitive);
    return t;
}

QColor colourFromText(const QString &text, bool *ok)
{
    return globaalit::variTekstista(text, ok);
}

QString colourToText(const QColor &colour)
{
    return globaalit::variTekstiksi(colour);
}

QColor contrastingTextColour(const QColor &background)
{
    return globaalit::annaVastaVari(background);
}

} // namespace render
