/*
 * Keeps a page design as text lines, one area per line, and changes it through mouse gestures and
 * a context menu. A press stores its grid point, accepted moves update the last point and turn the
 * drag on, and the release makes a new line from the two grid points. The menu works in two steps:
 * buildMenu stores the clicked point and the colour lists, and choose later applies the chosen
 * command to the area under that point. Drawing and hit testing use the same cell size, so a click
 * finds an area where it was painted.
 */
#include "custom_pages/CustomPageDesign.h"

#include "custom_pages/CustomAreaList.h"
#include "document/Sivurakenneluokka.h"
#include "render/AreaTextEdit.h"
#include "render/CustomAreaLines.h"
#include "render/PageRenderer.h"
#include "render/PaintSurface.h"
#include "ui_text/Text.h"

#include <algorithm>
#include <cmath>

namespace custompages {

namespace {

constexpr int kTextField = render::AreaTextField;
constexpr int kDirectionField = render::AreaDirectionField;
constexpr int kGridCells = 8;

const QColor kGuideColour(0x00, 0x92, 0xD1);
const QColor kFrameColour(0x99, 0x99, 0x99);

QString numberText(qint64 n)
{
    return QString::number(n);
}

} // namespace

// Both sizes divide evenly by the 8 grid cells: k = 3 gives a page of 240 by 264 and cells of 30
// by 33.
void CustomPageDesign::SaadaKankaanMitat(qint64 k)
{
    me_leveys = 80 * k;
    me_korkeus = 88 * k;
}

// Whole units only: a width of 100 gives cells of 12, not 12.5. The hit test and PiirraLinjat must
// both take the size from here, or clicks would drift away from the painted boxes.
double CustomPageDesign::cellWidth() const
{
    return std::trunc(double(me_leveys) / kGridCells);
}

double CustomPageDesign::cellHeight() const
{
    return std::trunc(double(me_korkeus) / kGridCells);
}

QList<qint64> CustomPageDesign::MikaGridiLinja(qint64 x, qint64 y) const
{
    // A page without size has no grid lines to be near to.
    if (me_leveys <= 0 || me_korkeus <= 0)
        return {};
    // A point past an edge is nearest to that edge's line: a drag released outside the page ends on
    // it, so no area reaches off the page.
    const double c = std::clamp(double(x) / (double(me_leveys) / kGridCells) + 0.5, 0.0, double(kGridCells));
    const double r = std::clamp(double(y) / (double(me_korkeus) / kGridCells) + 0.5, 0.0, double(kGridCells));
    return {qint64(std::trunc(c)), qint64(std::trunc(r))};
}

int CustomPageDesign::areaCount() const
{
    return render::customAreaCount(suorakaiteet);
}

qint64 CustomPageDesign::MikaSuorakaideAlue(qint64 x, qint64 y) const
{
    if (suorakaiteet.isEmpty() || me_leveys <= 0 || me_korkeus <= 0)
        return -1;
    return areaAt(suorakaiteet, cellWidth(), cellHeight(), double(x), double(y));
}

QList<qint64> CustomPageDesign::SuorakaiteenMitat(qint64 i) const
{
    // There are never more areas than lines, so this check rejects no valid number, and it keeps i
    // in range for the conversion to int below.
    if (i < 0 || i >= suorakaiteet.size())
        return {};
    const int position = render::customAreaLinePosition(suorakaiteet, int(i));
    if (position < 0)
        return {};
    // Used without a check: this relies on customAreaLinePosition answering only with positions of
    // lines that the parser accepts.
    const auto a = render::parseCustomAreaLine(suorakaiteet.at(position));
    // The parser clamps the numbers, so the conversions are defined.
    return {qint64(std::trunc(a->column)), qint64(std::trunc(a->row)), qint64(std::trunc(a->width)),
            qint64(std::trunc(a->height))};
}

QString CustomPageDesign::HaeSuorakaiteenTeksti(qint64 i) const
{
    if (i < 0 || i >= suorakaiteet.size())
        return {};
    const int position = render::customAreaLinePosition(suorakaiteet, int(i));
    if (position < 0)
        return {};
    return render::parseCustomAreaLine(suorakaiteet.at(position))->text;
}

bool CustomPageDesign::SijoitaSuorakaiteenTeksti(qint64 i, const QString &text)
{
    if (i < 0 || i >= suorakaiteet.size())
        return false;
    const int position = render::customAreaLinePosition(suorakaiteet, int(i));
    if (position < 0)
        return false;
    const auto line =
        render::setCustomAreaLineFields(suorakaiteet.at(position), {{kTextField, render::areaTextForLine(text)}});
    // A line that cannot be rewritten leaves the design as it was.
    if (!line)
        return false;
    suorakaiteet[position] = *line;
    return true;
}

// The points are stored for a contextual press too; only the answer differs. The drag flag stays
// untouched, so a press alone never counts as a drag.
bool CustomPageDesign::MouseDown(qint64 x, qint64 y, bool contextual)
{
    Xalas = x;
    Yalas = y;
    aloituspiste = MikaGridiLinja(x, y);
    return !contextual;
}

bool CustomPageDesign::MouseDrag(qint64 x, qint64 y)
{
    // The distance is measured from the last accepted point, not from the press, and must exceed 1
    // on either axis. After a press at x = 100, a move to 101 is ignored and leaves Xalas at 100,
    // so a slow move is still accepted at 102. The press itself survives in aloituspiste.
    if (x - Xalas > 1 || Xalas - x > 1 || y - Yalas > 1 || Yalas - y > 1) {
        raahausMenossa = true;
        Xalas = x;
        Yalas = y;
        return true;
    }
    return false;
}

// Without an accepted move before it, a release adds nothing and marks no change, so a plain click
// leaves the design alone.
bool CustomPageDesign::MouseUp(qint64 x, qint64 y)
{
    bool added = false;
    if (raahausMenossa) {
        const QList<qint64> end = MikaGridiLinja(x, y);
        if (ValintaTapa == 1 && end.size() == 2 && aloituspiste.size() == 2) {
            // Stored from the top-left corner with a positive size, whichever way the drag went;
            // a drag that ends on its own grid point (in either direction) draws no area.
            // Both corners on the grid, whatever set the press point.
            const auto line = [](qint64 n) { return std::clamp<qint64>(n, 0, kGridCells); };
            const qint64 c0 = line(aloituspiste.at(0)), r0 = line(aloituspiste.at(1));
            const qint64 c1 = line(end.at(0)), r1 = line(end.at(1));
            // A drag from grid point (5, 6) to (2, 3) is stored as column 2, row 3, width 3,
            // height 3.
            const qint64 left = std::min(c0, c1);
            const qint64 top = std::min(r0, r1);
            const qint64 width = std::abs(c1 - c0);
            const qint64 height = std::abs(r1 - r0);
            if (width > 0 && height > 0) {
                // The field order is the one the parser reads back: column, row, width, height,
                // two colours, text, direction. The text starts empty, and direction 0 is what
                // choose writes for horizontal text.
                suorakaiteet << QStringList{numberText(left),
                                            numberText(top),
                                            numberText(width),
                                            numberText(height),
                                            QStringLiteral("&cFFFFFF"),
                                            QStringLiteral("&c000000"),
                                            QString(),
                                            QStringLiteral("0")}
                                    .join(render::areaFieldSeparator());
                added = true;
            }
        }
        // Set after each drag, even one that added no area or ran while ValintaTapa was not 1.
        muutettu = true;
    }
    raahausMenossa = false;
    return added;
}

void CustomPageDesign::paint(render::PaintSurface &g, const QString &fontFamily) const
{
    // The feedback is painted first, so the areas cover it where they overlap. The corner mark
    // shows for each ValintaTapa from 1 up, while PiirraGuide draws its lines for 1 only.
    if (ValintaTapa >= 1 && raahausMenossa) {
        PiirraKulmanuoli(g);
        PiirraGuide(g, Xalas, Yalas);
    }
    PiirraLinjat(g, fontFamily);
}

void CustomPageDesign::PiirraLinjat(render::PaintSurface &g, const QString &fontFamily) const
{
    const double cw = cellWidth();
    const double ch = cellHeight();
    g.setColour(Qt::black);
    int drawn = 0;
    for (const QString &line : suorakaiteet) {
        // Only lines that parse count towards the limit; damaged ones use up none of it.
        if (drawn >= render::kMostShownAreas)
            break;
        const auto a = render::parseCustomAreaLine(line);
        if (!a)
            continue;
        ++drawn;
        const QRectF rect(a->column * cw, a->row * ch, a->width * cw, a->height * ch);
        g.setColour(a->backgroundColor());
        g.fillRect(rect);
        g.setColour(a->textColor());
        g.setFont(fontFamily, double(FontinKoko), false);
        // Read after setFont, because the text offsets below depend on the font just set.
        const double size = g.fontPixelSize();
        if (a->isVertical())
            render::PiirraTekstiPystyyn(g, a->text, size / 3 + rect.left(), rect.height() / 2 + rect.top());
        else
            g.drawText(a->text, rect.left() + 2, size + rect.top(), rect.width());
        // The frame comes after the fill and the text so that neither hides it. Normalizing gives
        // strokeRect a rectangle with no negative width or height.
        g.setColour(kFrameColour);
        g.strokeRect(rect.normalized(), 1);
    }
}

void CustomPageDesign::PiirraGuide(render::PaintSurface &g, qint64 x, qint64 y) const
{
    if (ValintaTapa != 1)
        return;
    g.setColour(kGuideColour);
    g.drawLine(QLineF(x, 0, x, me_korkeus), 1);
    g.setColour(kGuideColour);
    g.drawLine(QLineF(0, y, me_leveys, y), 1);
}

void CustomPageDesign::PiirraKulmanuoli(render::PaintSurface &g) const
{
    // MikaGridiLinja gives an empty list for a page without size, and then there is no corner to
    // mark.
    if (aloituspiste.size() != 2)
        return;
    // The product is formed before the division, so no part of a cell is lost: grid column 3 on a
    // width of 240 lies at 90.
    const double X = double(aloituspiste.at(0) * me_leveys) / kGridCells;
    const double Y = double(aloituspiste.at(1) * me_korkeus) / kGridCells;
    g.setColour(kGuideColour);
    // Three thick strokes form an arrow pointing down and right, away from the pressed corner; the
    // two thin lines run 20 units along the edges of the area to come.
    g.drawLine(QLineF(X + 2, Y + 2, X + 10, Y + 10), 2);
    g.drawLine(QLineF(X + 10, Y + 6, X + 10, Y + 10), 2);
    g.drawLine(QLineF(X + 6, Y + 10, X + 10, Y + 10), 2);
    g.drawLine(QLineF(X, Y, X + 20, Y), 1);
    g.drawLine(QLineF(X, Y, X, Y + 20), 1);
}

QString CustomPageDesign::FP_info_otsikko_varit()
{
    return ui_text::text("kielet.FP_info_otsikko_varit", "Colors");
}
QString CustomPageDesign::Menu_EditClear_ItemText()
{
    return ui_text::text("kielet.Menu_EditClear_ItemText", "Delete");
}
QString CustomPageDesign::FP_teksti_vaakaan()
{
    return ui_text::text("kielet.FP_teksti_vaakaan", "Horizontal Text");
}
QString CustomPageDesign::FP_teksti_pystyyn()
{
    return ui_text::text("kielet.FP_teksti_pystyyn", "Vertical Text");
}
QString CustomPageDesign::FP_muokkaaTekstia()
{
    return ui_text::text("kielet.FP_muokkaaTekstia", "Edit Text");
}
QString CustomPageDesign::FP_kopioi_sivurakenne()
{
    return ui_text::text("kielet.FP_kopioi_sivurakenne", "Copy Page Composition");
}
QString CustomPageDesign::FP_sijoita_sivurekenne()
{
    return ui_text::text("kielet.FP_sijoita_sivurekenne", "Paste Page Composition");
}

QList<DesignMenuEntry>
CustomPageDesign::buildMenu(qint64 x, qint64 y, const std::optional<QList<ColourRow>> &colours, bool canPaste)
{
    // choose looks up the area from this point, so the menu must be built for each click before
    // its choice is applied.
    contextuaaliOsumaX = x;
    contextuaaliOsumaY = y;
    QList<DesignMenuEntry> menu;
    menu << DesignMenuEntry{FP_info_otsikko_varit(), {DesignMenuCommand::ColoursLeaf}};
    if (colours) {
        // The three lists run in parallel, and a Colour item carries its index into them. They are
        // replaced together, so items of an earlier menu must not be chosen after a rebuild with
        // colours.
        contextuaaliVarit.clear();
        contextuaaliVariKoodit.clear();
        contextuaaliVariArvo.clear();
        for (const ColourRow &row : *colours) {
            contextuaaliVarit << row.varinselitys;
            contextuaaliVariKoodit << row.ID;
            contextuaaliVariArvo << row.varikoodi;
        }
        for (int i = 0; i < contextuaaliVarit.size(); ++i)
            menu << DesignMenuEntry{contextuaaliVarit.at(i), {DesignMenuCommand::Colour, i}, true};
    }
    menu << DesignMenuEntry{Menu_EditClear_ItemText(), {DesignMenuCommand::Delete}};
    menu << DesignMenuEntry{};
    menu << DesignMenuEntry{FP_teksti_vaakaan(), {DesignMenuCommand::HorizontalText}};
    menu << DesignMenuEntry{FP_teksti_pystyyn(), {DesignMenuCommand::VerticalText}};
    menu << DesignMenuEntry{};
    menu << DesignMenuEntry{FP_muokkaaTekstia(), {DesignMenuCommand::EditText}};
    menu << DesignMenuEntry{FP_kopioi_sivurakenne(), {DesignMenuCommand::CopyComposition}};
    if (canPaste)
        menu << DesignMenuEntry{FP_sijoita_sivurekenne(), {DesignMenuCommand::PasteComposition}};
    return menu;
}

DesignMenuResult CustomPageDesign::choose(const DesignMenuItem &item)
{
    DesignMenuResult result;
    // Copy and paste concern the whole design, so they return from this switch without needing an
    // area under the stored point.
    switch (item.command) {
    case DesignMenuCommand::None:
        return result;
    case DesignMenuCommand::PasteComposition: {
        const document::Sivurakenneluokka *held = document::sivurakenneKopio();
        if (!held)
            return result;
        // The held composition replaces the design instead of adding to it; an empty one leaves no
        // areas.
        suorakaiteet.clear();
        if (!held->tekstivara1.isEmpty())
            suorakaiteet = render::splitAreaText(held->tekstivara1);
        result.repaint = true;
        return result;
    }
    case DesignMenuCommand::CopyComposition: {
        document::Sivurakenneluokka &copy = document::aloitaSivurakenneKopio();
        copy.sivun_jakaminen = 3;
        // Lines are joined with line breaks, and paste splits the text again with splitAreaText.
        // Damaged lines are copied along with the areas.
        copy.tekstivara1 = suorakaiteet.join(QLatin1Char('\n'));
        return result;
    }
    default:
        break;
    }

    const qint64 area = MikaSuorakaideAlue(contextuaaliOsumaX, contextuaaliOsumaY);
    const int position = render::customAreaLinePosition(suorakaiteet, int(area));
    // No area lies under the stored point: nothing changes, and the empty result asks for no
    // repaint.
    if (position < 0)
        return result;
    const QString line = suorakaiteet.at(position);
    std::optional<QString> rewritten;
    switch (item.command) {
    case DesignMenuCommand::HorizontalText:
        rewritten = render::setCustomAreaLineFields(line, {{kDirectionField, QStringLiteral("0")}});
        break;
    case DesignMenuCommand::VerticalText:
        rewritten = render::setCustomAreaLineFields(line, {{kDirectionField, QStringLiteral("270")}});
        break;
    case DesignMenuCommand::Colour: {
        // The default index -1 and one beyond the current lists end here, with the design
        // unchanged.
        if (item.colourIndex < 0 || item.colourIndex >= contextuaaliVariArvo.size())
            return result;
        rewritten = render::setCustomAreaColour(line, 0, contextuaaliVariArvo.at(item.colourIndex));
        break;
    }
    case DesignMenuCommand::EditText:
        result.openAreaText = true;
        break;
    case DesignMenuCommand::Delete:
        // rewritten stays empty in this case, which matters: position now names the following
        // line, or none at all, and must not be written below.
        suorakaiteet.removeAt(position);
        break;
    default: // the "Colors" item without colours changes no field
        break;
    }
    if (rewritten)
        suorakaiteet[position] = *rewritten;
    // Reached by each command that found an area, so Edit Text also repaints and marks a change,
    // before any text is typed.
    result.repaint = true;
    muutettu = true;
    return result;
}

} // namespace custompages
