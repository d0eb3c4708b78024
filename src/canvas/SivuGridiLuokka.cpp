/*
 * Places points relative to one cell's box, which runs right and down from its stored corner, and
 * fills or compares the cell's four fields. The before and after tests follow reading order: rows
 * first, then left to right.
 */
#include "canvas/SivuGridiLuokka.h"

bool SivuGridiLuokka::OnkoAlueella(double x, double y) const
{
    return x >= Xkohta && x <= Xkohta + kLeveys && y >= Ykohta && y <= Ykohta + kKorkeus;
}

void SivuGridiLuokka::LisaaTiedot(double x, double y, qint64 id, qint64 sivu)
{
    Xkohta = x;
    Ykohta = y;
    IDnumero = id;
    Sivunumero = sivu;
}

bool SivuGridiLuokka::OnkoSamaSivu(double x, double y, qint64 id, qint64 sivu) const
{
    return Xkohta == x && Ykohta == y && IDnumero == id && Sivunumero == sivu;
}

// Above the top edge x does not matter; level with the cell, only points left of the corner count.
// The answer does not exclude OnkoJaljessa: for a corner at (200, 0), the point (150, 60)
// satisfies both.
bool SivuGridiLuokka::OnkoEdella(double x, double y) const
{
    if (y < Ykohta)
        return true;
    return y >= Ykohta && y <= Ykohta + kKorkeus && x < Xkohta;
}

bool SivuGridiLuokka::OnkoJaljessa(double x, double y) const
{
    // Compared with the top edge on purpose: every point below the top counts as after the cell.
    if (y > Ykohta)
        return true;
    return y >= Ykohta && y <= Ykohta + kKorkeus && x > Xkohta;
}

void SivuGridiLuokka::LisaaTiedot_ID_sivu(qint64 id, qint64 sivu)
{
    IDnumero = id;
    Sivunumero = sivu;
}

void SivuGridiLuokka::LisaaTiedot_paikka(double x, double y)
{
    Xkohta = x;
    Ykohta = y;
}

bool SivuGridiLuokka::OnkoAlueenOikeassaLaidassa(double x, double y) const
{
    return x >= Xkohta + kOikeaLaitaAlkaa && x <= Xkohta + kLeveys && y >= Ykohta && y <= Ykohta + kKorkeus;
}

// 0 means that the cell holds another page ID.
qint64 SivuGridiLuokka::PalautaSivunumero(qint64 id) const
{
    return IDnumero == id ? Sivunumero : 0;
}

SivuGridiLuokka SivuGridiLuokka::kopio() const
{
    SivuGridiLuokka c;
    c.LisaaTiedot(Xkohta, Ykohta, IDnumero, Sivunumero);
    return c;
}
