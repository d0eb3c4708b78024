/*
 * Paints flatplan pages, selection frames and the drop-gap mark onto a PaintSurface. The QPainter
 * overloads wrap their painter in a PainterSurface and pass it on to the overload that does the
 * work. Both the flatplan cell and the double-size editor page fill a Geometry and hand it to
 * drawPageArea, which shows a picture, an empty mark, coloured parts or custom areas; the cell
 * then adds its frame and number. Pictures and parsed custom areas are kept in the renderer
 * between paints, while colour codes are kept per thread.
 */
#include "render/PageRenderer.h"

#include "document/ColourIds.h"

#include "platform/Appearance.h"
#include "platform/Sound.h"
#include "render/CustomAreaLines.h"
#include "ui_text/AppSettings.h"
#include "ui_text/Catalogue.h"

#include <QPainter>

#include <cmath>

namespace render {

namespace {

const QColor kEmptyMarkColour{0x77, 0x77, 0x77};
const QColor kAreaOutlineColour{0x99, 0x99, 0x99};
constexpr double kOutlinePen = 1;

// Thumbnail of a flatplan cell in layout units.
constexpr double kPageWidth = 80;
// The page area takes 88 of the frame's 100 units; the 12 left at the bottom are the number strip.
constexpr double kPartsHeight = 88;
constexpr double kFrameHeight = 100;
constexpr double kSpreadShift = 20;

} // namespace

QString coverText()
{
    return kielet::FP_kankaantekstit_kansi();
}
QString insideFrontText()
{
    return kielet::FP_kankaantekstit_etukannenSisaosa();
}
QString insideBackText()
{
    return kielet::FP_kankaantekstit_takakannenSisaosa();
}
QString backText()
{
    return kielet::FP_kankaantekstit_takakansi();
}

QString pageNumberText(int index, const PageNumbering &numbering)
{
    // Widened to 64 bits before the sum, so that the largest int index cannot overflow.
    if (!numbering.coversSeparate)
        return QString::number(qint64(index) + 1);
    // Indexes 0 to 3 are the front, inside front, inside back and back covers, and the inner pages
    // follow from 4. Numbered covers therefore take both ends of the count: with 12 cells, indexes
    // 2 and 3 give 11 and 12, index 4 gives 3 and index 11 gives 10.
    if (numbering.coversNumbered) {
        switch (index) {
        case 0:
            return QStringLiteral("1");
        case 1:
            return QStringLiteral("2");
        case 2:
            return QString::number(qint64(numbering.cellCount) - 1);
        case 3:
            return QString::number(numbering.cellCount);
        default:
            return QString::number(qint64(index) - 1);
        }
    }
    switch (index) {
    case 0:
        return coverText();
    case 1:
        return insideFrontText();
    case 2:
        return insideBackText();
    case 3:
        return backText();
    default:
        // Unnumbered covers leave the count to the inner pages: index 4 is page 1.
        return QString::number(qint64(index) - 3);
    }
}

// An empty family or a size of zero or less in the settings leaves the defaults of PageStyle,
// Helvetica at 10 units.
PageStyle PageStyle::current(bool forPrinter)
{
    const ui_text::AppSettings &settings = ui_text::appSettings();
    PageStyle style;
    if (!settings.Fontti_sivutekstit.isEmpty())
        style.fontFamily = settings.Fontti_sivutekstit;
    if (settings.FontinKoko_sivutekstit > 0)
        style.fontSize = double(settings.FontinKoko_sivutekstit);
    style.forPrinter = forPrinter;
    style.dark = !forPrinter && platform::isDarkAppearance();
    return style;
}

QColor PageStyle::defaultColour() const
{
    // Tests forPrinter again because the fields are public: a style filled by hand may have both
    // flags set, and paper must still get black.
    return (!forPrinter && dark) ? QColor(255, 255, 255) : QColor(0, 0, 0);
}

// Goes from ID text to colour row to colour code to QColor. Each step that fails gives an invalid
// colour, which drawPart takes as "no fill, text in the default colour".
QColor partColour(const QString &colourId, const document::PaintData &data)
{
    if (colourId.isEmpty())
        return {};
    const std::optional<qint64> id = document::colourReference(colourId);
    if (!id)
        return {};
    const document::ColourRow *row = data.colour(*id);
    if (!row || row->varikoodi.isEmpty())
        return {};
    // A document has a few colours that every paint reads again for hundreds of parts.
    thread_local QHash<QString, QColor> read;
    // The key is the colour code and not the ID, so a row whose code has changed simply finds
    // another entry and nothing has to be invalidated.
    if (const auto it = read.constFind(row->varikoodi); it != read.constEnd())
        return *it;
    bool readable = false;
    QColor c = colourFromText(row->varikoodi, &readable);
    // Unreadable codes and black are stored as invalid colours too, so they are also parsed only
    // once.
    if (!readable || (c.red() == 0 && c.green() == 0 && c.blue() == 0))
        c = QColor();
    // Emptied before the insert, which keeps the new entry and holds the table to 1024 codes.
    if (read.size() >= 1024)
        read.clear();
    read.insert(row->varikoodi, c);
    return c;
}

QRectF fitPicture(int pictureWidth, int pictureHeight, double xs, double ys, double factor)
{
    // Either size may be a divisor below, so an empty picture leaves here with an empty rectangle.
    if (pictureWidth <= 0 || pictureHeight <= 0)
        return {};
    const double w0 = pictureWidth;
    const double h0 = pictureHeight;
    const double r = w0 / h0;
    const double boxW = kPageWidth * factor;
    const double boxH = kPartsHeight * factor;
    // 10/11 is the box's own ratio, 80/88. A wider picture fills the width and is centred
    // vertically: 200 x 100 at scale 1 gives 80 x 40 at y = 24. Otherwise it fills the height: 100
    // x 200 gives 44 x 88 at x = 18. The choice is made before xs and ys are applied, so unequal
    // printer resolutions cannot change it.
    if (r > 10.0 / 11.0) {
        const double w = std::trunc(boxW * xs);
        const double h = std::trunc(boxW / r * ys);
        return QRectF(0, std::trunc(boxH / 2 * ys - h / 2), w, h);
    }
    const double h = std::trunc(boxH * ys);
    const double w = std::trunc(boxH / (h0 / w0) * xs);
    return QRectF(std::trunc(boxW / 2 * xs - w / 2), 0, w, h);
}

// The page area of one drawing: its top-left corner and scales. `factor` is 1 for a flatplan cell
// and 2 for the single-page editor; sizes grow with it, text margins follow the plain scales.
struct PageRenderer::Geometry
{
    // Left and top stay 0 for the single page, which is drawn at the surface's origin.
    double left = 0;
    double top = 0;
    double xs = 1;
    double ys = 1;
    double factor = 1;

    double width() const { return kPageWidth * xs * factor; }
    double height() const { return kPartsHeight * ys * factor; }

    // Division 1 stacks two halves. Other non-zero values give quarters counted down the left
    // column and then the right: at scale 1 part 3 is 40 x 44, starting 40 right of and 44 below
    // the page corner.
    QRectF partRect(qint64 division, int part) const
    {
        if (division == 0)
            return QRectF(left, top, width(), height());
        const double h = height() / 2;
        if (division == 1)
            return QRectF(left, top + (part == 1 ? h : 0), width(), h);
        const double w = width() / 2;
        return QRectF(left + (part >= 2 ? w : 0), top + (part % 2 == 1 ? h : 0), w, h);
    }
};

// The whole area text is the key, so an edited design gets an entry of its own. The returned
// reference points into m_areas, which a later call may clear or regrow; finish with one list
// before asking for another.
const QList<PageRenderer::PreparedArea> &PageRenderer::customAreas(const QString &text)
{
    if (const auto it = m_areas.constFind(text); it != m_areas.constEnd())
        return *it;
    if (m_areas.size() >= 16384)
        m_areas.clear();
    QList<PreparedArea> prepared;
    for (CustomAreaLine &area : parseCustomAreaLines(text)) {
        PreparedArea p{std::move(area), {}, {}, false};
        // Read from p.line, since area has been moved from by now.
        p.background = p.line.backgroundColor();
        p.text = p.line.textColor();
        p.vertical = p.line.isVertical();
        prepared.append(std::move(p));
    }
    return *m_areas.insert(text, std::move(prepared));
}

namespace {

// A part with a colour or a text: filled in its colour (the text then in the contrasting colour),
// or, without colour, just its text in the default colour.
void drawPart(PaintSurface &g, const QRectF &rect, const QString &text, const QColor &colour, double textLeft,
              double baselineOffset, double margin, const PageStyle &style, double textSize)
{
    g.setFont(style.fontFamily, textSize, false);
    // Without a valid colour nothing is filled, and what lies beneath the part stays visible.
    if (colour.isValid()) {
        g.setColour(colour);
        g.fillRect(rect);
        g.setColour(contrastingTextColour(colour));
    } else {
        g.setColour(style.defaultColour());
    }
    if (!text.isEmpty()) {
        // A long word or many lines stay inside the part, off the next part and the number strip.
        g.pushClip(rect);
        // The baseline is counted from the part's top, while the margin only narrows the wrap
        // width: a part 80 wide with a margin of 5 wraps at 75.
        g.drawText(text, textLeft, rect.top() + baselineOffset, rect.width() - margin);
        g.popClip();
    }
}

} // namespace

// A picture takes precedence over every division. A missing row counts as division 0 with no
// colour and no text, so it gets the question mark; the cases that read the row directly need
// another division and thus a real row.
void PageRenderer::drawPageArea(PaintSurface &g, const Geometry &geo, const document::PageRow *row,
                                const document::PaintData &data, const PageStyle &style)
{
    if (row && !row->sivun_kuva.isEmpty()) {
        // A page with a picture shows the picture alone; an undecodable one shows nothing here.
        const QSize size = m_pictures.pictureSize(row->ID, row->muutospv, row->sivun_kuva);
        if (!size.isEmpty()) {
            const QRectF fit = fitPicture(size.width(), size.height(), geo.xs, geo.ys, geo.factor);
            const QImage scaled =
                m_pictures.scaledPicture(row->ID, row->muutospv, row->sivun_kuva, fit.size().toSize());
            // At whole pixels: a picture at a fractional place is rounded by the device, which rounds
            // by where the surface begins, so a strip repainted after a scroll would stand a pixel off.
            const QPointF corner = fit.topLeft() + QPointF(geo.left, geo.top);
            // Adding a half and taking the floor rounds halves the same way on both sides of zero:
            // 2.5 becomes 3 and -2.5 becomes -2. Rounding away from zero would shift pictures that
            // begin above or left of the origin.
            const QRect target(QPoint(int(std::floor(corner.x() + 0.5)), int(std::floor(corner.y() + 0.5))),
                               fit.size().toSize());
            // If no scaled copy is available, the full picture is passed and the surface stretches
            // it into the target.
            g.drawImage(target, scaled.isNull() ? m_pictures.picture(row->ID, row->muutospv, row->sivun_kuva)
                                                : scaled);
        }
        return;
    }

    const qint64 division = row ? row->sivun_jakaminen : 0;
    const double partTextSize = style.fontSize * geo.xs * geo.factor;
    // With a 10-unit font at scale 1 the first baseline lies 12 units below the part's top. Text
    // size follows the horizontal scale, the baseline the vertical one.
    const double baselineOffset = 1.2 * style.fontSize * geo.ys * geo.factor;
    const double wrapMargin = 5 * geo.ys;
    // A lasting empty string, so that the two references below have something to refer to when
    // there is no row.
    static const QString kNone;
    const QString &colourId0 = row ? row->sivu_vari[0] : kNone;
    const QString &text0 = row ? row->sivu_teksti[0] : kNone;

    switch (division) {
    case 0: {
        // The raw ID is tested, not the colour found for it: a part whose ID leads to no colour is
        // not empty and gets no question mark.
        if (colourId0.isEmpty() && text0.isEmpty()) {
            g.setFont(QStringLiteral("Helvetica"), 40 * geo.xs * geo.factor, true);
            g.setColour(kEmptyMarkColour);
            const QString mark = QStringLiteral("?");
            const double w = std::trunc(g.textWidth(mark));
            const double h = std::trunc(g.textHeight(mark));
            // drawText takes a baseline, so the mark is set half a line height above the area's
            // bottom: a height of 46 at scale 1 puts it at 88 - 23 = 65. The final 0 turns
            // wrapping off.
            g.drawText(mark, geo.left + geo.width() / 2 - w / 2, geo.top + geo.height() - h / 2, 0);
            // The surface keeps its font between calls, so bold is switched off again with family
            // and size unchanged.
            g.setFont(g.fontFamily(), g.fontPixelSize(), false);
            return;
        }
        const QRectF rect = geo.partRect(0, 0);
        drawPart(g, rect, text0, partColour(colourId0, data), geo.left + 5 * geo.ys, baselineOffset,
                 wrapMargin, style, partTextSize);
        return;
    }
    case 1:
    case 2: {
        const int parts = division == 1 ? 2 : 4;
        for (int part = 0; part < parts; ++part) {
            const QRectF rect = geo.partRect(division, part);
            const QString &colourId = row->sivu_vari[part];
            const QString &text = row->sivu_teksti[part];
            // Only the empty parts of a divided page are outlined; the other parts are still drawn
            // as usual.
            if (colourId.isEmpty() && text.isEmpty()) {
                g.setColour(kEmptyMarkColour);
                g.strokeRect(rect, kOutlinePen);
                continue;
            }
            drawPart(g, rect, text, partColour(colourId, data), rect.left() + 4 * geo.ys, baselineOffset,
                     wrapMargin, style, partTextSize);
        }
        return;
    }
    case 3: {
        // Custom areas lie on a grid of 8 columns by 8 rows, 10 x 11 units each. Steps are cut to
        // whole pixels, so the grid may end short of the page edge: at scale 1.25 a column is 12
        // wide and eight make 96 of 100.
        const double cw = std::trunc(10 * geo.xs * geo.factor);
        const double ch = std::trunc(11 * geo.ys * geo.factor);
        const double areaTextSize = style.fontSize * geo.ys * geo.factor;
        // An area of a damaged design may reach past its page; nothing of it lands on a neighbour, the
        // gap or the number strip.
        g.pushClip(QRectF(geo.left, geo.top, geo.width(), geo.height()));
        // Areas are painted in list order, so where two overlap the later one covers the earlier.
        for (const PreparedArea &prepared : customAreas(row->tekstivara1)) {
            const CustomAreaLine &area = prepared.line;
            const QRectF rect(geo.left + area.column * cw, geo.top + area.row * ch, area.width * cw,
                              area.height * ch);
            g.setColour(prepared.background);
            g.fillRect(rect);
            g.setColour(prepared.text);
            g.setFont(style.fontFamily, areaTextSize, false);
            if (!area.text.isEmpty()) {
                // The text stays inside its area, whatever its length or direction.
                g.pushClip(rect);
                // Vertical text is anchored at half the area's height because drawRotatedText
                // centres it on its anchor. The inset uses the pixel size set just above, so the
                // font has to be set first.
                if (prepared.vertical)
                    PiirraTekstiPystyyn(g, area.text, rect.left() + g.fontPixelSize() / 3,
                                        rect.top() + area.height * ch / 2);
                else
                    g.drawText(area.text, rect.left() + 2 * geo.xs, rect.top() + areaTextSize,
                               area.width * cw);
                g.popClip();
            }
            g.setColour(kAreaOutlineColour);
            // Drawn after the fill, which would otherwise cover it. The rectangle is normalized
            // because strokeRect skips negative sizes; an area with one is thus outlined though
            // fillRect left it unfilled.
            g.strokeRect(rect.normalized(), kOutlinePen);
        }
        g.popClip();
        return;
    }
    default:
        return;
    }
}

void PageRenderer::piirraSivu(PaintSurface &g, double x, double y, double xs, double ys, int index,
                              const document::PageRow *row, const document::PaintData &data,
                              const PageNumbering &numbering, const PageStyle &style)
{
    const bool odd = index % 2 != 0;
    // The left page of a spread moves right to meet its partner. Horizontal lengths follow the
    // horizontal scale and vertical ones the vertical scale, so that on a printer whose resolutions
    // differ the spread still closes and the frame ends above the next row.
    const double s = odd ? kSpreadShift * xs : 0;
    Geometry geo;
    geo.left = x + s;
    geo.top = y;
    geo.xs = xs;
    geo.ys = ys;
    // The area comes first so that the frame is drawn over the edges of its fills and pictures.
    drawPageArea(g, geo, row, data, style);

    // Has to precede textWidth below, which measures in the surface's current font.
    g.setFont(style.fontFamily, style.fontSize * xs, false);
    g.setColour(style.defaultColour());
    g.strokeRect(QRectF(x + s, y, kPageWidth * xs, kFrameHeight * ys), kOutlinePen);
    const QString number = pageNumberText(index, numbering);
    const double w = g.textWidth(number);
    const double baseline = y + kFrameHeight * ys - 3 * ys;
    // Numbers stand at the outer edge of the spread. At x = 0 and scale 1, an odd index starts at
    // 20 + 3 = 23, while an even one with a number 12 wide starts at 80 - 12 - 2 = 66.
    const double left = odd ? x + s + 3 * xs : x + kPageWidth * xs - w - 2 * xs;
    g.drawText(number, left, baseline, 0);
}

void PageRenderer::piirraSivu(QPainter &g, double x, double y, double xs, double ys, int index,
                              const document::PageRow *row, const document::PaintData &data,
                              const PageNumbering &numbering, const PageStyle &style)
{
    // PainterSurface saves the painter's state here and restores it when it goes out of scope, so
    // the caller's pen, font and clip come back unchanged.
    PainterSurface surface(g);
    piirraSivu(surface, x, y, xs, ys, index, row, data, numbering, style);
}

void PageRenderer::piirraYksittainenSivu(PaintSurface &g, double kH, double kV, const document::PageRow *row,
                                         const document::PaintData &data, const PageStyle &style)
{
    Geometry geo;
    geo.xs = kH;
    geo.ys = kV;
    // Doubles the page area to 160 x 176 units; the wrap margin and text insets are not multiplied
    // by it.
    geo.factor = 2;
    drawPageArea(g, geo, row, data, style);
}

void PageRenderer::piirraYksittainenSivu(QPainter &g, double kH, double kV, const document::PageRow *row,
                                         const document::PaintData &data, const PageStyle &style)
{
    PainterSurface surface(g);
    piirraYksittainenSivu(surface, kH, kV, row, data, style);
}

void PageRenderer::piirraYksittainenSivu(PaintSurface &g, const QString &documentPath, qint64 sivunId,
                                         double kH, double kV, const PageStyle &style)
{
    if (sivunId <= 0)
        return;
    const document::PaintData data = document::readPaintData(documentPath);
    if (!data.ok) {
        // The row and then the colour of part 0 of the empty page that follows each try to connect,
        // and each failed attempt beeps.
        platform::beep();
        platform::beep();
    }
    // Reached after a failed read as well. The data lives until the end of this function, so the
    // row is used only while it exists.
    piirraYksittainenSivu(g, kH, kV, data.page(sivunId), data, style);
}

void PageRenderer::piirraYksittainenSivu(QPainter &g, const QString &documentPath, qint64 sivunId, double kH,
                                         double kV, const PageStyle &style)
{
    PainterSurface surface(g);
    piirraYksittainenSivu(surface, documentPath, sivunId, kH, kV, style);
}

void PiirraTekstiPystyyn(PaintSurface &g, const QString &text, double x, double y)
{
    // Uses the ascent of the current font, so the caller sets the font first. With an ascent of 9
    // the anchor lies at x + 4; y is the middle of the text's length.
    g.drawRotatedText(text, QPointF(x + g.textAscent() - 5.0, y), kVerticalTextRotation);
}

QRectF selectionFrameRect(const SelectedCell &cell)
{
    // Must use the same parity and shift as piirraSivu, or the frame would miss its page. A cell
    // at (100, 50) with page number 3 gives a frame at (121, 51), 78 x 98.
    const double s = cell.pageNumber % 2 != 0 ? kSpreadShift : 0;
    return QRectF(cell.x + s + 1, cell.y + 1, 78, 98);
}

void piirraKorostetustiValitut(PaintSurface &g, const QList<SelectedCell> &selection, bool gridHasCells)
{
    if (!gridHasCells || selection.isEmpty())
        return;
    g.setColour(kSelectionFrameColour);
    for (const SelectedCell &cell : selection)
        g.strokeRect(selectionFrameRect(cell), kSelectionFramePen);
}

void piirraKorostetustiValitut(QPainter &g, const QList<SelectedCell> &selection, bool gridHasCells)
{
    PainterSurface surface(g);
    piirraKorostetustiValitut(surface, selection, gridHasCells);
}

DropGapMark dropGapMark(int cx, int cy)
{
    DropGapMark m;
    // For a corner of (124, 50) the bar runs at x = 100 from y = 50 to 152, and the dots span x =
    // 96 to 108, at y = 38 to 50 and 151 to 163.
    m.bar = QLineF(cx - 24, cy, cx - 24, cy + 102);
    m.upperDot = QRectF(cx - 28, cy - 12, 12, 12);
    m.lowerDot = QRectF(cx - 28, cy + 101, 12, 12);
    return m;
}

void drawDropGapMark(PaintSurface &g, int cx, int cy, bool dark)
{
    const DropGapMark m = dropGapMark(cx, cy);
    // Set before the three shapes, which all draw in the surface's current colour.
    g.setColour(dark ? QColor(255, 255, 255) : QColor(0, 0, 0));
    g.drawLine(m.bar, kDropGapPen);
    g.fillEllipse(m.upperDot);
    g.fillEllipse(m.lowerDot);
}

int piirraPudotusVali(PaintSurface &g, int x, int y, double scrollY, const CornerLookup &cornerAt,
                      const IndexLookup &indexAt, bool dark)
{
    const double tested = std::trunc(double(y) + scrollY);
    // Converting a double outside int's range is undefined, so extreme scroll positions are held
    // at two thousand million either way, which still fits.
    const int ty = tested > 2e9 ? 2000000000 : tested < -2e9 ? -2000000000 : int(tested);
    // Without a lookup the corner is (-1, -1) and the mark is still drawn, its bar at x = -25.
    const QPoint corner = cornerAt ? cornerAt(x, ty) : QPoint(-1, -1);
    drawDropGapMark(g, corner.x(), corner.y(), dark);
    // Asked about the same point as the corner, so the mark and the returned index belong
    // together.
    return indexAt ? indexAt(x, ty) : -1;
}

int piirraPudotusVali(QPainter &g, int x, int y, double scrollY, const CornerLookup &cornerAt,
                      const IndexLookup &indexAt, bool dark)
{
    PainterSurface surface(g);
    return piirraPudotusVali(surface, x, y, scrollY, cornerAt, indexAt, dark);
}

} // namespace render
