#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace render {
class PaintSurface;
}

namespace custompages {

// The commands of the design canvas's own context menu; a chosen item carries one of these.
enum class DesignMenuCommand {
    None,
    ColoursLeaf,
    Colour,
    Delete,
    HorizontalText,
    VerticalText,
    EditText,
    CopyComposition,
    PasteComposition
};

struct DesignMenuItem
{
    DesignMenuCommand command = DesignMenuCommand::None;
    int colourIndex = -1; // for Colour: the row in the colour lists of the build
};

// One entry of the menu as it is shown, top to bottom; submenu entries belong to "Colors".
struct DesignMenuEntry
{
    QString text; // empty for a separator
    DesignMenuItem item;
    bool inColoursSubmenu = false;
};

// One row of `varit` as the menu lists it.
struct ColourRow
{
    QString varinselitys;
    qint64 ID = 0;
    QString varikoodi;
};

// What a menu choice did, for the widget to act on.
struct DesignMenuResult
{
    bool repaint = false;
    bool openAreaText = false; // Edit Text on an area: the library window opens its field
};

// The design canvas without its widget: one design as area lines on the 8 by 8 grid, the drawing
// gesture, the hit tests and accessors, the drawing routines and the own context menu.
class CustomPageDesign
{
public:
    // --- properties ------------------------------------------------------------------------
    QStringList suorakaiteet; // the design's lines; areas are counted as custompages::areaLinePosition
    qint64 ValintaTapa = 0;   // 1 draws a new area with the mouse
    qint64 Xalas = 0;
    qint64 Yalas = 0;
    bool raahausMenossa = false;
    QList<qint64> aloituspiste; // grid point of the press; empty when the page has no size
    qint64 me_leveys = 0;
    qint64 me_korkeus = 0;
    qint64 FontinKoko = 0;
    bool muutettu = false;
    qint64 IsantaIkkunanNumero = 0; // 0: own context menu; otherwise the host builds it
    qint64 contextuaaliOsumaX = 0;
    qint64 contextuaaliOsumaY = 0;
    QStringList contextuaaliVarit;
    QList<qint64> contextuaaliVariKoodit;
    QStringList contextuaaliVariArvo;

    // --- geometry --------------------------------------------------------------------------
    void SaadaKankaanMitat(qint64 k);
    // Column line, then row line nearest to the point, each 0 to 8 (a point past an edge gives that
    // edge's line); empty for a page without size.
    QList<qint64> MikaGridiLinja(qint64 x, qint64 y) const;
    int areaCount() const;

    // --- hit test and accessors (area numbers as above) ------------------------------------
    qint64 MikaSuorakaideAlue(qint64 x, qint64 y) const;
    QList<qint64> SuorakaiteenMitat(qint64 i) const; // column, row, width, height; empty when no area
    QString HaeSuorakaiteenTeksti(qint64 i) const;
    // Field 6 of area i, as render::areaTextForLine stores a typed text (a line break becomes a blank).
    // Neither marks the change nor repaints.
    bool SijoitaSuorakaiteenTeksti(qint64 i, const QString &text);

    // --- gesture ---------------------------------------------------------------------------
    // Returns whether the press is claimed (a contextual press is not).
    bool MouseDown(qint64 x, qint64 y, bool contextual);
    // Returns whether the move was accepted (the canvas repaints).
    bool MouseDrag(qint64 x, qint64 y);
    // Ends the gesture; returns whether an area was added.
    bool MouseUp(qint64 x, qint64 y);
    // Ends a gesture whose release never came: no area, no change mark, no drag feedback.
    void cancelGesture() { raahausMenossa = false; }

    // --- drawing ---------------------------------------------------------------------------
    // What the library window paints: the drag feedback while a drag is on, then the areas.
    void paint(render::PaintSurface &g, const QString &fontFamily) const;
    void PiirraLinjat(render::PaintSurface &g, const QString &fontFamily) const;
    void PiirraGuide(render::PaintSurface &g, qint64 x, qint64 y) const;
    void PiirraKulmanuoli(render::PaintSurface &g) const;

    // --- own context menu ------------------------------------------------------------------
    // Stores the point; with `colours` (the query's rows) replaces the colour lists, without it keeps
    // them and "Colors" gets no submenu. `canPaste`: the composition buffer holds a record.
    QList<DesignMenuEntry> buildMenu(qint64 x, qint64 y, const std::optional<QList<ColourRow>> &colours,
                                     bool canPaste);
    DesignMenuResult choose(const DesignMenuItem &item);

    // Texts of the menu.
    static QString FP_info_otsikko_varit();
    static QString Menu_EditClear_ItemText();
    static QString FP_teksti_vaakaan();
    static QString FP_teksti_pystyyn();
    static QString FP_muokkaaTekstia();
    static QString FP_kopioi_sivurakenne();
    static QString FP_sijoita_sivurekenne();

private:
    double cellWidth() const;
    double cellHeight() const;
};

} // namespace custompages
