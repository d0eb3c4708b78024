#include "render/CustomAreaLines.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace render {

namespace {

QString numberText(double value)
{
    if (value == std::trunc(value) && std::abs(value) < 1e15)
        return QString::number(qint64(value));
    return QString::number(value, 'g', 15);
}

int hexDigit(QChar c)
{
    const ushort u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    return -1;
}

// Reads exactly `digits` hexadecimal digits from `text` starting at `from`.
bool readHex(const QString &text, qsizetype from, int digits, quint32 *value)
{
    if (text.size() != from + digits)
        return false;
    quint32 v = 0;
    for (int i = 0; i < digits; ++i) {
        const int d = hexDigit(text.at(from + i));
        if (d < 0)
            return false;
        v = (v << 4) | quint32(d);
    }
    *value = v;
    return true;
}

} // namespace

int CustomAreaLine::directionValue() const
{
    // Clamped before the conversion, so a damaged field cannot overflow the integer.
    return int(std::trunc(readAreaNumber(direction)));
}

QColor CustomAreaLine::backgroundColor() const { return colourFromText(background); }

QColor CustomAreaLine::textColor() const { return colourFromText(textColour); }

QStringList splitAreaText(const QString &text)
{
    QString repaired = text;
    repaired.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return repaired.split(QLatin1Char('\n'), Qt::KeepEmptyParts);
}

QStringList splitAreaFields(const QString &line)
{
    return line.split(areaFieldSeparator(), Qt::KeepEmptyParts, Qt::CaseInsensitive);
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
    QList<CustomAreaLine> areas;
    for (const QString &line : splitAreaText(text)) {
        if (auto area = parseCustomAreaLine(line))
            areas.append(std::move(*area));
    }
    return areas;
}

QString writeCustomAreaLine(const CustomAreaLine &area)
{
    QStringList f{numberText(area.column), numberText(area.row),  numberText(area.width),
                  numberText(area.height), area.background,        area.textColour,
                  area.text};
    if (!area.direction.isEmpty() || !area.extraFields.isEmpty())
        f << area.direction;
    f << area.extraFields;
    return f.join(areaFieldSeparator());
}

QString writeCustomAreaLines(const QList<CustomAreaLine> &areas)
{
    QStringList lines;
    lines.reserve(areas.size());
    for (const CustomAreaLine &a : areas)
        lines << writeCustomAreaLine(a);
    return lines.join(QLatin1Char('\n'));
}

QColor colourFromText(const QString &text, bool *ok)
{
    const QString t = text.trimmed();
    quint32 v = 0;
    bool good = false;
    if (t.startsWith(QLatin1String("&c"), Qt::CaseInsensitive))
        good = readHex(t, 2, 6, &v);
    else if (t.startsWith(QLatin1String("&h"), Qt::CaseInsensitive))
        good = readHex(t, 2, 6, &v) || readHex(t, 2, 8, &v);
    else if (t.startsWith(QLatin1Char('#')))
        good = readHex(t, 1, 6, &v);
    if (ok)
        *ok = good;
    if (!good)
        return QColor(0, 0, 0);
    return QColor(int((v >> 16) & 0xFF), int((v >> 8) & 0xFF), int(v & 0xFF));
}

QString colourToText(const QColor &colour)
{
    const QColor c = colour.toRgb();
    return QStringLiteral("&c%1%2%3")
        .arg(c.red(), 2, 16, QLatin1Char('0'))
        .arg(c.green(), 2, 16, QLatin1Char('0'))
        .arg(c.blue(), 2, 16, QLatin1Char('0'))
        .toUpper()
        .replace(QLatin1String("&C"), QLatin1String("&c"));
}

QColor contrastingTextColour(const QColor &background)
{
    const QColor c = background.toRgb();
    return c.red() + 2 * c.green() + c.blue() >= 400 ? QColor(0, 0, 0) : QColor(255, 255, 255);
}

} // namespace render
