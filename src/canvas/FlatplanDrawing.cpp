// The drawing half of the canvas model: the held rows and layout onto a surface, for the screen and
// for paper. Nothing here reads the document unless it changed since the rows were read.
#include "canvas/FlatplanInputs.h"
#include "canvas/FlatplanModel.h"
#include "platform/Appearance.h"
#include "platform/Dialogs.h"
#include "render/PaintSurface.h"
#include "ui_text/Text.h"

#include <QPainter>

#include <algorithm>

namespace canvas {

using detail::fillLayoutInput;

namespace {

// Enough for the pictures of a few sheets at printer resolution.
constexpr qsizetype kPrintPictureKilobytes = 16 * 1024;

QString printClampedText()
{
    return ui_text::text(
        "FPkangas.kLiianMontaTulostettavaa",
        "This flatplan has more pages than can be printed. Only the first pages were printed.");
}

QString paperTooSmallText()
{
    return ui_text::text("FPkangas.kPaperiLiianPieni",
                         "The paper is too small for one row of pages. Printing stopped.");
}

void drawTexts(render::PaintSurface &g, const QList<PlacedText> &texts, const QColor &colour,
               const QRectF &visible = QRectF())
{
    for (const PlacedText &t : texts) {
        // A line of text reaches about its size above the baseline and a third of it below.
        if (visible.isValid() &&
            (t.y - 2 * t.pixelSize > visible.bottom() || t.y + t.pixelSize < visible.top()))
            continue;
        g.setFont(t.family, t.pixelSize, false);
        g.setColour(colour);
        g.drawText(t.text, t.x, t.y, 0);
    }
}

void drawLegendItems(render::PaintSurface &g, const QList<LegendItem> &items, const QString &family,
                     double pixelSize, double dy, const QColor &textColour)
{
    g.setFont(family, pixelSize, false);
    for (const LegendItem &item : items) {
        g.setColour(item.colour);
        g.fillRect(item.swatch.translated(0, dy));
        g.setColour(textColour);
        g.drawText(item.meaning, item.textX, item.textBaseline + dy, 0);
    }
}

} // namespace

void FlatplanModel::piirraNaytolle(render::PaintSurface &g, const FlatplanData &data,
                                   const ScreenLayout &layout, const QRectF &visible)
{
    const render::PageStyle style = render::PageStyle::current(false);
    const QColor colour = style.defaultColour();
    drawTexts(g, layout.texts, colour, visible);
    const bool clipped = visible.isValid();
    // The cell, its spread shift and a little room for texts that run past the frame.
    const auto area = [](const PlacedPage &p) { return QRectF(p.x - 10, p.y - 10, 140, 160); };
    auto from = layout.pages.cbegin();
    auto to = layout.pages.cend();
    if (clipped && layout.pagesInYOrder && &layout == &m_layout) {
        // The cells of the pages outside the strip already stand where this layout put them.
        from = std::partition_point(from, to,
                                    [&](const PlacedPage &p) { return area(p).bottom() <= visible.top(); });
        to = std::partition_point(from, to,
                                  [&](const PlacedPage &p) { return area(p).top() < visible.bottom(); });
    }
    for (auto p = from; p != to; ++p) {
        if (clipped && !visible.intersects(area(*p))) {
            if (p->runningIndex >= 0 && p->runningIndex < SivuGridiJoukko.size())
                SivuGridiJoukko[p->runningIndex].LisaaTiedot_paikka(p->x, p->y);
            continue;
        }
        piirraSivu(g, p->x, p->y, 1.0, 1.0, p->runningIndex, false, data.rows, style);
    }
    const bool legendMeets = !clipped || (layout.legendY - 30 <= visible.bottom() &&
                                          layout.legendY + layout.legend.height + 30 >= visible.top());
    if (layout.legendShown && legendMeets)
        piirraLegend(g, layout.legend, layout.legendY, false);
    g.setColour(colour);
}

void FlatplanModel::piirraNaytolle(render::PaintSurface &g, const QRectF &visible)
{
    piirraNaytolle(g, m_data, m_layout, visible);
}

void FlatplanModel::piirraPidetyt(QPainter &g)
{
    // Pages outside the painter's clip would not show: a clipped repaint draws only what it exposes.
    const QRectF visible = g.hasClipping() ? g.clipBoundingRect() : QRectF();
    render::PainterSurface surface(g);
    piirraNaytolle(surface, visible);
}

void FlatplanModel::PiirraSivutArkeittain(render::PaintSurface &g, qint64 S, qint64 A, bool coversSeparate,
                                          bool coversNumbered)
{
    (void)coversNumbered; // the page numbering reads the canvas's own setting
    readIfChanged();
    asetteleNaytolle(m_data, S, A, coversSeparate);
    m_laidOut = true;
    m_laidOutFor = layoutInputs(S, A, coversSeparate);
    piirraNaytolle(g);
}

void FlatplanModel::PiirraSivutArkeittain(QPainter &g, qint64 S, qint64 A, bool coversSeparate,
                                          bool coversNumbered)
{
    (void)coversNumbered;
    readIfChanged();
    asetteleNaytolle(m_data, S, A, coversSeparate);
    m_laidOut = true;
    m_laidOutFor = layoutInputs(S, A, coversSeparate);
    piirraPidetyt(g);
}

void FlatplanModel::piirraSivu(render::PaintSurface &g, double x, double y, double xs, double ys,
                               qint64 index, bool forPrinter, const document::PaintData &rows,
                               const render::PageStyle &style)
{
    if (index < 0 || index >= SivuGridiJoukko.size())
        return;
    SivuGridiLuokka &cell = SivuGridiJoukko[index];
    cell.LisaaTiedot_paikka(x, y);
    render::PageStyle s = style;
    s.forPrinter = forPrinter;
    if (forPrinter)
        s.dark = false;
    const render::PageNumbering numbering{KansisivutErikseen, KansisivutMukanaNumeroinnissa,
                                          int(SivuGridiJoukko.size())};
    m_renderer.piirraSivu(g, x, y, xs, ys, int(index), rows.page(cell.IDnumero), rows, numbering, s);
}

void FlatplanModel::piirraLegend(render::PaintSurface &g, const LegendLayout &legend, double y, bool printing)
{
    if (!legend.drawn)
        return;
    const QColor textColour =
        (!printing && platform::isDarkAppearance()) ? QColor(255, 255, 255) : QColor(0, 0, 0);
    drawLegendItems(g, legend.items, legend.family, legend.pixelSize, y, textColour);
}

bool FlatplanModel::PiirraSivutArkeittainTulostimeen(render::PaintSurface *g, SheetBreaks &sheets, qint64 S,
                                                     qint64 A, bool coversSeparate, bool coversNumbered,
                                                     const PaperMetrics &paper)
{
    (void)coversNumbered;
    if (!g)
        return false;
    // The held rows; read (and laid out for these counts) only when the document changed.
    if (readIfChanged() || m_layoutStale) {
        asetteleNaytolle(m_data, S, A, coversSeparate);
        m_laidOut = true;
        m_laidOutFor = layoutInputs(S, A, coversSeparate);
    }
    const FlatplanData &data = m_data;

    PrintLayoutInput in;
    in.paper = paper;
    in.canvasWidth = kankaanLeveys;
    fillLayoutInput(in, data, S, A, coversSeparate, SivuGridiJoukko.size());
    const PrintLayout layout = layoutPrint(in);

    // The print lets events run between sheets (its progress and Cancel), and a tick may read the
    // document again meanwhile: it draws from copies of the rows and cells as they stood at its start
    // and leaves the model's own, which stay those of the screen. Its renderer keeps a small picture
    // cache of its own, since each picture is drawn once, and gives it back when the print ends.
    const FlatplanData printed = data;
    const QList<SivuGridiLuokka> cells = SivuGridiJoukko;
    const render::PageNumbering numbering{KansisivutErikseen, KansisivutMukanaNumeroinnissa, int(cells.size())};
    render::PageRenderer renderer(kPrintPictureKilobytes);

    render::PageStyle style = render::PageStyle::current(true);
    style.forPrinter = true;
    style.dark = false;
    const QColor black(0, 0, 0);
    const int total = int(layout.sheets.size());
    for (int i = 0; i < total; ++i) {
        if (i > 0)
            sheets.newPage();
        const PrintSheet &sheet = layout.sheets.at(i);
        drawTexts(*g, sheet.texts, black);
        for (const PlacedPage &p : sheet.pages) {
            if (p.runningIndex < 0 || p.runningIndex >= cells.size())
                continue;
            renderer.piirraSivu(*g, p.x, p.y, layout.xs, layout.ys, int(p.runningIndex),
                                printed.rows.page(cells.at(p.runningIndex).IDnumero), printed.rows, numbering,
                                style);
        }
        for (const PrintedLegendRow &row : sheet.legendRows)
            drawLegendItems(*g, row.items, layout.legendFamily, layout.legendPixelSize, 0, black);
        g->setColour(black);
        if (!sheets.sheetDrawn(i + 1, total))
            return false; // cancelled: the caller throws the job away
    }

    if (layout.paperTooSmall) {
        platform::dialogs().message(paperTooSmallText());
        return false;
    }
    if (layout.clamped)
        platform::dialogs().message(printClampedText());
    return true;
}

void FlatplanModel::piirräKorostetustiValitut(QPainter &g) const
{
    QList<render::SelectedCell> cells;
    cells.reserve(ValitutSivut.size());
    for (const SivuGridiLuokka &c : ValitutSivut)
        cells.append({c.Xkohta, c.Ykohta, c.Sivunumero});
    render::piirraKorostetustiValitut(g, cells, !SivuGridiJoukko.isEmpty());
}

void FlatplanModel::piirraPudotusVali(QPainter &g, int x, int y)
{
    const auto corner = [this](int px, int py) {
        const QList<int> c = PalautaSivunYläkulma(px, py);
        return QPoint(c.value(0, -1), c.value(1, -1));
    };
    const auto index = [this](int px, int py) { return int(MikaGridiruudunSivunumero(px, py)); };
    pudotusSivunID =
        render::piirraPudotusVali(g, x, y, ScrolliArvoY, corner, index, platform::isDarkAppearance());
}

void FlatplanModel::PiirraTekstiPystyyn(render::PaintSurface &g, const QString &text, double x,
                                        double y) const
{
    render::PiirraTekstiPystyyn(g, text, x, y);
}

} // namespace canvas
