#include "render/CustomAreaLines.h"

#include "ui_text/Globaalit.h"
#include "ui_text/Zplit.h"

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

} // namespace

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

QStringList splitAreaText(const QString &text)
{
    return laiterekisteriKyselyt_vajaa::Zplit(globaalit::KorjaaEndofline(text), QStringLiteral("\n"));
}

QStringList splitAreaFields(const QString &line)
{
    return laiterekisteriKyselyt_vajaa::Zplit(line, areaFieldSeparator());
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
    QStringList f{numberText(area.column),
                  numberText(area.row),
                  numberText(area.width),
                  numberText(area.height),
                  area.background,
                  area.textColour,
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
