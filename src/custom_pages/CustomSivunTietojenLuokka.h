#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The areas of one custom page, held as their text lines, with the hit tests of the double-size page
// (cells of 20 by 22 pixels) and the rewrites of one area. An area's number is its position among the
// lines that describe an area (see custompages::areaLinePosition); a rewrite replaces only that
// line, so every other line stays as it was loaded.
class CustomSivunTietojenLuokka
{
public:
    virtual ~CustomSivunTietojenLuokka() = default;

    // Every line of the loaded texts in order, empty lines included.
    QStringList Alueet;

    // Area `index` gets the text as render::areaTextForLine stores it (a line break becomes a blank).
    virtual bool MuutaTekstiSisalto(qint64 index, const QString &text);
    // Area `index` gets the background read from the colour text and the text colour that stands out
    // on it, both written as "&c" and six upper-case hexadecimal digits.
    virtual bool MuutaPohjaVari(qint64 index, const QString &colourText);
    // Appends the lines of the text (a CR reads as a line end); the empty text adds nothing.
    virtual void LisaaAlueet(const QString &text);
    // The lines joined by LF; the empty text for no lines.
    virtual QString PalautaAlueRimpsu() const;
    // The area at the point of the double-size page, or -1.
    virtual qint64 PalautaAlueNumero(qint64 x, qint64 y) const;
    // Left, top, right and bottom edge in pixels of the area at the point; empty when there is none.
    virtual QList<qint64> PalautaAlueMitat(qint64 x, qint64 y) const;
    // The text of the area at the point; empty when there is none.
    virtual QString PalautaTeksti(qint64 x, qint64 y) const;
    // Area `index` gets the direction ("0" horizontal, "270" vertical).
    virtual bool MuutaTekstiSuunta(qint64 index, const QString &direction);

    static constexpr double kCellWidth = 20.0;
    static constexpr double kCellHeight = 22.0;

private:
    bool rewrite(qint64 index, const QList<QPair<int, QString>> &fields);
};
