#pragma once

#include <QtGlobal>

// One grid cell of the flatplan: a page's running index, its page row ID and the top-left corner of
// the cell where the page was last drawn (before the odd-page shift), in the units of that drawing.
// A small value record: the selection and the Shift anchor hold copies that never follow the grid.
class SivuGridiLuokka
{
public:
    // The cell is 100 by 120 units whatever the drawing's scale.
    static constexpr double kLeveys = 100;
    static constexpr double kKorkeus = 120;
    static constexpr double kOikeaLaitaAlkaa = 70;

    double Xkohta = 0;
    double Ykohta = 0;
    qint64 Sivunumero = 0;
    qint64 IDnumero = 0;

    bool OnkoAlueella(double x, double y) const;
    void LisaaTiedot(double x, double y, qint64 id, qint64 sivu);
    bool OnkoSamaSivu(double x, double y, qint64 id, qint64 sivu) const;
    bool OnkoEdella(double x, double y) const;
    bool OnkoJaljessa(double x, double y) const;
    void LisaaTiedot_ID_sivu(qint64 id, qint64 sivu);
    void LisaaTiedot_paikka(double x, double y);
    bool OnkoAlueenOikeassaLaidassa(double x, double y) const;
    qint64 PalautaSivunumero(qint64 id) const;

    // A new cell with the same four fields.
    SivuGridiLuokka kopio() const;
    bool onSamaSivuKuin(const SivuGridiLuokka &other) const
    {
        return OnkoSamaSivu(other.Xkohta, other.Ykohta, other.IDnumero, other.Sivunumero);
    }
};
