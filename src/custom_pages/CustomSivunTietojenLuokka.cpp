/*
 * Turns area numbers and page points into entries of the line list, then reads or replaces the one
 * line found. Point queries start at PalautaAlueNumero, and customAreaLinePosition converts its
 * number into a list position, because lines that describe no area sit in the same list. A rewrite
 * builds the new line completely before storing it, so one that fails returns false and leaves the
 * list as it was.
 */
#include "custom_pages/CustomSivunTietojenLuokka.h"

#include "custom_pages/CustomAreaList.h"
#include "render/AreaTextEdit.h"
#include "render/CustomAreaLines.h"

#include <cmath>

namespace {

constexpr int kTextField = render::AreaTextField;
constexpr int kDirectionField = render::AreaDirectionField;

} // namespace

bool CustomSivunTietojenLuokka::rewrite(qint64 index, const QList<QPair<int, QString>> &fields)
{
    // The range is tested on the 64-bit value, before the cast to int below could cut a huge
    // number down to a valid one.
    if (index < 0 || index >= Alueet.size())
        return false;
    const int position = render::customAreaLinePosition(Alueet, int(index));
    if (position < 0)
        return false;
    const auto line = render::setCustomAreaLineFields(Alueet.at(position), fields);
    if (!line)
        return false;
    Alueet[position] = *line;
    return true;
}

bool CustomSivunTietojenLuokka::MuutaTekstiSisalto(qint64 index, const QString &text)
{
    return rewrite(index, {{kTextField, render::areaTextForLine(text)}});
}

bool CustomSivunTietojenLuokka::MuutaPohjaVari(qint64 index, const QString &colourText)
{
    if (index < 0 || index >= Alueet.size())
        return false;
    const int position = render::customAreaLinePosition(Alueet, int(index));
    if (position < 0)
        return false;
    const auto line = render::setCustomAreaColour(Alueet.at(position), 0, colourText);
    if (!line)
        return false;
    Alueet[position] = *line;
    return true;
}

bool CustomSivunTietojenLuokka::MuutaTekstiSuunta(qint64 index, const QString &direction)
{
    return rewrite(index, {{kDirectionField, direction}});
}

void CustomSivunTietojenLuokka::LisaaAlueet(const QString &text)
{
    if (text.isEmpty())
        return;
    Alueet << render::splitAreaText(text);
}

QString CustomSivunTietojenLuokka::PalautaAlueRimpsu() const
{
    return Alueet.join(QLatin1Char('\n'));
}

qint64 CustomSivunTietojenLuokka::PalautaAlueNumero(qint64 x, qint64 y) const
{
    return custompages::areaAt(Alueet, kCellWidth, kCellHeight, double(x), double(y));
}

QList<qint64> CustomSivunTietojenLuokka::PalautaAlueMitat(qint64 x, qint64 y) const
{
    const int position = render::customAreaLinePosition(Alueet, int(PalautaAlueNumero(x, y)));
    if (position < 0)
        return {};
    // The position belongs to a line that describes an area, so the parse result is used without a
    // test.
    const auto a = render::parseCustomAreaLine(Alueet.at(position));
    // Column 2 with width 3 gives left 40 and right 40 + 60 = 100; row 1 with height 2 gives top
    // 22 and bottom 66.
    const double left = a->column * kCellWidth;
    const double top = a->row * kCellHeight;
    // Numbers are clamped by the parser, so the conversions cannot overflow.
    return {qint64(std::trunc(left)), qint64(std::trunc(top)),
            qint64(std::trunc(left + a->width * kCellWidth)),
            qint64(std::trunc(top + a->height * kCellHeight))};
}

QString CustomSivunTietojenLuokka::PalautaTeksti(qint64 x, qint64 y) const
{
    const int position = render::customAreaLinePosition(Alueet, int(PalautaAlueNumero(x, y)));
    if (position < 0)
        return {};
    return render::parseCustomAreaLine(Alueet.at(position))->text;
}
