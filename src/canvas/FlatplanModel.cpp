#include "canvas/FlatplanModel.h"

#include "document/laiterekisteriKyselyt_vajaa.h"

#include "canvas/CanvasHost.h"
#include "canvas/PagePicture.h"
#include "canvas/PrinterSetup.h"
#include "canvas/UndoRecorder.h"
#include "document/Dates.h"
#include "document/Sqlite.h"
#include "platform/Appearance.h"
#include "platform/Dialogs.h"
#include "platform/Keyboard.h"
#include "platform/Sound.h"
#include "render/PaintSurface.h"
#include "render/PictureCodec.h"
#include "ui_text/AppSettings.h"
#include "ui_text/Text.h"

#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QPrinter>
#include <QStandardPaths>

#include <algorithm>
#include <cmath>

namespace canvas {

namespace {

QString addPictureUndoName()
{
    return ui_text::text("kielet.UndoTekstit_lisaaKuva", "Add picture");
}

QString pageCountClampedText()
{
    return ui_text::text(
        "FPkangas.kLiianMontaSivua",
        "This flatplan has more pages than the canvas can show. Only the first pages are shown.");
}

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

QString printNotStartedText()
{
    return ui_text::text("FPkangas.kTulostusEiAlkanut", "Printing could not be started.");
}

QString pictureNotStoredText()
{
    return ui_text::text("FPkangas.kKuvaaEiTallennettu", "The picture could not be stored on the pages.");
}

bool isOdd(qint64 n)
{
    return n % 2 != 0;
}

int truncInt(double v)
{
    const double t = std::trunc(v);
    if (!(t == t))
        return 0;
    return t > 2e9 ? 2000000000 : t < -2e9 ? -2000000000 : int(t);
}

QList<LegendEntry> legendEntries(const document::PaintData &rows)
{
    QList<LegendEntry> out;
    out.reserve(rows.colours.size());
    for (const document::ColourRow &c : rows.colours)
        out.append({c.varikoodi, c.varinselitys});
    return out;
}

class PrinterBreaks : public SheetBreaks
{
public:
    explicit PrinterBreaks(QPrinter &printer) : m_printer(printer) {}
    void newPage() override { m_printer.newPage(); }

private:
    QPrinter &m_printer;
};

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

// What the screen and the paper layout take alike from the document and the settings.
template <typename Input>
void fillLayoutInput(Input &in, const FlatplanData &data, qint64 S, qint64 A, bool coversSeparate,
                     qint64 cellCount)
{
    in.pagesPerSection = S;
    in.sections = A;
    in.coversSeparate = coversSeparate;
    in.titleRead = data.titleRead;
    in.title = data.title;
    in.legendOn = ui_text::appSettings().naytaLegendSivulla;
    in.legend = legendEntries(data.rows);
    in.fonts = FlatplanFonts::current();
    in.cellCount = cellCount;
}

} // namespace

FlatplanData readFlatplanData(const QString &path)
{
    // A window without a document has nothing to read and nothing to beep about.
    if (path.isEmpty())
        return {};
    sqlite::Connection db = sqlite::Connection::open(path);
    if (!db.isOpen()) {
        platform::beep();
        return {};
    }
    return readFlatplanData(db);
}

FlatplanData readFlatplanData(sqlite::Connection &db)
{
    FlatplanData d;
    if (!db.isOpen())
        return d;
    d.opened = true;
    bool ok = false;
    const QList<sqlite::Row> rows =
        db.query(QStringLiteral("select julkaisun_nimi,julkaisun_volume,julkaisun_numero,kansisivut_erikseen,"
                                "integervara1 from julkaisu"),
                 {}, &ok);
    if (ok && !rows.isEmpty()) {
        d.titleRead = true;
        d.title.name = rows.first().text(QStringLiteral("julkaisun_nimi"));
        d.title.volume = rows.first().text(QStringLiteral("julkaisun_volume"));
        d.title.issue = rows.first().text(QStringLiteral("julkaisun_numero"));
    }
    d.rows = document::readPaintData(db);
    return d;
}

FlatplanModel::FlatplanModel() = default;

FlatplanModel::~FlatplanModel() = default;

double FlatplanModel::LaskeKankaanKorkeus(qint64 pages, qint64 sections, double xs, double ys) const
{
    return canvas::LaskeKankaanKorkeus(kankaanLeveys, pages, sections, xs, ys);
}

FlatplanModel::LayoutInputs FlatplanModel::layoutInputs(qint64 S, qint64 A, bool coversSeparate) const
{
    return {kankaanLeveys,           S, A, coversSeparate, ui_text::appSettings().naytaLegendSivulla,
            FlatplanFonts::current()};
}

void FlatplanModel::documentChanged()
{
    m_rowsStale = true;
}

bool FlatplanModel::readIfChanged()
{
    const QString &path = tietokantatiedosto;
    const bool exists = !path.isEmpty() && QFileInfo(path).isFile();
    // A held connection would go on reading a file that was deleted or replaced by another name.
    if (m_reader.isOpen() && (!exists || m_reader.path() != path))
        m_reader = sqlite::Connection();
    if (path.isEmpty()) {
        // No document yet: nothing to read and nothing to tell.
        const bool had = m_data.opened || m_readFailed || m_rowsStale;
        m_data = FlatplanData();
        m_readFailed = false;
        m_rowsStale = false;
        return had;
    }
    if (!m_reader.isOpen()) {
        if (exists)
            m_reader = sqlite::Connection::openReadOnly(path);
        if (!m_reader.isOpen()) {
            if (m_readFailed && m_failedPath == path)
                return false;
            platform::beep();
            m_readFailed = true;
            m_failedPath = path;
            m_data = FlatplanData();
            return true;
        }
        m_readFailed = false;
        m_rowsStale = true;
    }
    // Taken before the read: a commit during the read shows as a change next time, never as none.
    const qint64 version = m_reader.dataVersion();
    if (!m_rowsStale && version >= 0 && version == m_readVersion)
        return false;
    m_data = readFlatplanData(m_reader);
    ++m_reads;
    m_readVersion = version;
    m_rowsStale = false;
    return true;
}

bool FlatplanModel::refresh()
{
    const bool reread = readIfChanged();
    const LayoutInputs inputs = layoutInputs(Sivumaara, Arkkimaara, KansisivutErikseen);
    if (!reread && m_laidOut && inputs == m_laidOutFor)
        return false;
    asetteleNaytolle(m_data, Sivumaara, Arkkimaara, KansisivutErikseen);
    m_laidOut = true;
    m_laidOutFor = inputs;
    return true;
}

void FlatplanModel::JarjestaSivugridijoukko()
{
    // Equal numbers keep their order; numbers outside 0..N-1 have no place in the grid. The new cells
    // carry only ID and number: their corners are set when their pages are laid out.
    const qint64 n = SivuGridiJoukko.size();
    QList<SivuGridiLuokka> ordered;
    ordered.reserve(n);
    for (const SivuGridiLuokka &cell : std::as_const(SivuGridiJoukko)) {
        if (cell.Sivunumero < 0 || cell.Sivunumero >= n)
            continue;
        SivuGridiLuokka c;
        c.LisaaTiedot_ID_sivu(cell.IDnumero, cell.Sivunumero);
        ordered.append(c);
    }
    std::stable_sort(ordered.begin(), ordered.end(), [](const SivuGridiLuokka &a, const SivuGridiLuokka &b) {
        return a.Sivunumero < b.Sivunumero;
    });
    SivuGridiJoukko = std::move(ordered);
}

ScreenLayout FlatplanModel::asetteleNaytolle(const FlatplanData &data, qint64 S, qint64 A,
                                             bool coversSeparate)
{
    SivuGridiJoukko.clear();
    xScaleFactor = 1.0;
    yScaleFactor = 1.0;
    if (data.opened && data.rows.ok) {
        SivuGridiJoukko.reserve(data.rows.pages.size());
        for (const document::PageRow &row : data.rows.pages) {
            SivuGridiLuokka cell;
            cell.LisaaTiedot_ID_sivu(row.ID, row.sivunumero);
            SivuGridiJoukko.append(cell);
        }
        JarjestaSivugridijoukko();
    }

    ScreenLayoutInput in;
    in.width = kankaanLeveys;
    fillLayoutInput(in, data, S, A, coversSeparate, SivuGridiJoukko.size());
    ScreenLayout layout = layoutScreen(in);

    for (const PlacedPage &p : std::as_const(layout.pages)) {
        if (p.runningIndex >= 0 && p.runningIndex < SivuGridiJoukko.size())
            SivuGridiJoukko[p.runningIndex].LisaaTiedot_paikka(p.x, p.y);
    }
    Rivimaara = layout.Rivimaara;
    if (layout.height != kankaanKorkeus) {
        kankaanKorkeus = layout.height;
        canvasHeightComputed(layout.height);
    }
    if (layout.clamped)
        pageCountClamped(S, A);
    m_layout = layout;
    return layout;
}

void FlatplanModel::piirraNaytolle(render::PaintSurface &g, const FlatplanData &data,
                                   const ScreenLayout &layout, const QRectF &visible)
{
    const render::PageStyle style = render::PageStyle::current(false);
    const QColor colour = style.defaultColour();
    drawTexts(g, layout.texts, colour, visible);
    const bool clipped = visible.isValid();
    for (const PlacedPage &p : layout.pages) {
        // The cell, its spread shift and a little room for texts that run past the frame.
        if (clipped && !visible.intersects(QRectF(p.x - 10, p.y - 10, 140, 160))) {
            if (p.runningIndex >= 0 && p.runningIndex < SivuGridiJoukko.size())
                SivuGridiJoukko[p.runningIndex].LisaaTiedot_paikka(p.x, p.y);
            continue;
        }
        piirraSivu(g, p.x, p.y, 1.0, 1.0, p.runningIndex, false, data.rows, style);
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
    const FlatplanData data = readFlatplanData(tietokantatiedosto);

    PrintLayoutInput in;
    in.paper = paper;
    in.canvasWidth = kankaanLeveys;
    fillLayoutInput(in, data, S, A, coversSeparate, SivuGridiJoukko.size());
    const PrintLayout layout = layoutPrint(in);

    // The cells keep the screen's corners: hit tests after a print must still match the screen.
    const QList<SivuGridiLuokka> screenCells = SivuGridiJoukko;
    const double screenXs = xScaleFactor;
    const double screenYs = yScaleFactor;
    xScaleFactor = layout.xs;
    yScaleFactor = layout.ys;

    const render::PageStyle style = render::PageStyle::current(true);
    const QColor black(0, 0, 0);
    for (int i = 0; i < layout.sheets.size(); ++i) {
        if (i > 0)
            sheets.newPage();
        const PrintSheet &sheet = layout.sheets.at(i);
        drawTexts(*g, sheet.texts, black);
        for (const PlacedPage &p : sheet.pages)
            piirraSivu(*g, p.x, p.y, layout.xs, layout.ys, p.runningIndex, true, data.rows, style);
        for (const PrintedLegendRow &row : sheet.legendRows)
            drawLegendItems(*g, row.items, layout.legendFamily, layout.legendPixelSize, 0, black);
        g->setColour(black);
    }

    SivuGridiJoukko = screenCells;
    xScaleFactor = screenXs;
    yScaleFactor = screenYs;

    if (layout.paperTooSmall) {
        platform::dialogs().message(paperTooSmallText());
        return false;
    }
    if (layout.clamped)
        platform::dialogs().message(printClampedText());
    return true;
}

bool FlatplanModel::PiirraSivutArkeittainTulostimeen(QPainter *g, QPrinter &printer, qint64 S, qint64 A,
                                                     bool coversSeparate, bool coversNumbered,
                                                     const PrinterSetup &setup)
{
    if (!g)
        return false;
    render::PainterSurface surface(*g);
    PrinterBreaks breaks(printer);
    return PiirraSivutArkeittainTulostimeen(&surface, breaks, S, A, coversSeparate, coversNumbered,
                                            setup.metrics());
}

bool FlatplanModel::tulostaTulostimelle(QPrinter &printer, const PrinterSetup &setup)
{
    QPainter painter;
    if (!painter.begin(&printer)) {
        platform::dialogs().caution(printNotStartedText());
        return false;
    }
    const bool done = PiirraSivutArkeittainTulostimeen(
        &painter, printer, Sivumaara, Arkkimaara, KansisivutErikseen, KansisivutMukanaNumeroinnissa, setup);
    painter.end();
    return done;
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

// ---- hit tests

qint64 FlatplanModel::MikaGridiruutu(int x, int y) const
{
    for (const SivuGridiLuokka &cell : SivuGridiJoukko) {
        if (cell.OnkoAlueella(double(x), double(y)))
            return cell.IDnumero;
    }
    return -1;
}

qint64 FlatplanModel::MikaGridiruudunSivunumero(int x, int y) const
{
    for (const SivuGridiLuokka &cell : SivuGridiJoukko) {
        if (cell.OnkoAlueella(double(x), double(y)))
            return cell.Sivunumero;
    }
    return -1;
}

int FlatplanModel::osumapaikkaGridiRuudulla(int x, int y) const
{
    for (const SivuGridiLuokka &cell : SivuGridiJoukko) {
        const double s = isOdd(cell.Sivunumero) ? 20 * xScaleFactor : 0;
        const int d = truncInt(cell.Xkohta + s);
        const int c = truncInt(cell.Ykohta);
        if (x >= d && x <= d + 80 && y >= c && y <= c + 100) {
            const bool left = x <= d + 40;
            const bool upper = y <= c + 50;
            return left ? (upper ? 0 : 1) : (upper ? 2 : 3);
        }
    }
    return 0;
}

int FlatplanModel::osumapaikanVasenReuna(int x) const
{
    for (qsizetype i = 0; i < SivuGridiJoukko.size(); ++i) {
        const int v = truncInt(SivuGridiJoukko.at(i).Xkohta);
        const int s = isOdd(i) ? 20 : 0;
        if (x >= v + s && x <= v + s + 80)
            return isOdd(i) ? v + 25 : v + 3;
    }
    return 0;
}

int FlatplanModel::osumapaikanYlaReuna(int y) const
{
    for (const SivuGridiLuokka &cell : SivuGridiJoukko) {
        const int c = truncInt(cell.Ykohta);
        if (y >= c && y <= c + 100)
            return c + 5;
    }
    return 0;
}

QList<int> FlatplanModel::PalautaSivunYläkulma(int x, int y) const
{
    const qsizetype last = SivuGridiJoukko.size() - 1;
    for (qsizetype i = 0; i <= last; ++i) {
        const SivuGridiLuokka &cell = SivuGridiJoukko.at(i);
        if (!cell.OnkoAlueella(double(x), double(y)))
            continue;
        if (i == last && cell.OnkoAlueenOikeassaLaidassa(double(x), double(y)))
            continue;
        const double s = isOdd(cell.Sivunumero) ? 20 : 0;
        return {truncInt(cell.Xkohta + s + 24), truncInt(cell.Ykohta)};
    }
    return {-1, -1};
}

bool FlatplanModel::onkoGridiRuutuValittu(int x, int y) const
{
    for (const SivuGridiLuokka &entry : ValitutSivut) {
        if (entry.OnkoAlueella(double(x), double(y)))
            return true;
    }
    return false;
}

// ---- selection

void FlatplanModel::valitseSivut(int x1, int y1, int x2, int y2)
{
    const bool keep = platform::shiftKey() || platform::commandKey();
    if (!keep)
        ValitutSivut.clear();
    if (!SivuGridiJoukko.isEmpty()) {
        qsizetype start = -1;
        qsizetype end = -1;
        for (qsizetype i = 0; i < SivuGridiJoukko.size(); ++i) {
            const int X = truncInt(SivuGridiJoukko.at(i).Xkohta);
            const int Y = truncInt(SivuGridiJoukko.at(i).Ykohta);
            if (x1 >= X && x1 <= X + 80 && y1 >= Y && y1 <= Y + 100)
                start = i;
            if (x2 >= X && x2 <= X + 80 && y2 >= Y && y2 <= Y + 100)
                end = i;
        }
        if (start >= 0 && end >= 0) {
            const qsizetype step = end < start ? -1 : 1;
            for (qsizetype i = start;; i += step) {
                ValitutSivut.append(SivuGridiJoukko.at(i).kopio());
                if (i == end)
                    break;
            }
        }
    }
    repaintSelection();
}

void FlatplanModel::togleValitseSivu(int x, int y)
{
    const SivuGridiLuokka *found = nullptr;
    for (const SivuGridiLuokka &cell : std::as_const(SivuGridiJoukko)) {
        if (cell.OnkoAlueella(double(x), double(y))) {
            found = &cell;
            break;
        }
    }
    if (!found)
        return;
    const SivuGridiLuokka clicked = found->kopio();

    auto firstEntryOfClicked = [this, &clicked]() -> qsizetype {
        for (qsizetype i = 0; i < ValitutSivut.size(); ++i) {
            if (ValitutSivut.at(i).onSamaSivuKuin(clicked))
                return i;
        }
        return -1;
    };

    if (platform::shiftKey()) {
        ValitutSivut.append(clicked);
        if (EdellinenValinta) {
            const SivuGridiLuokka anchor = *EdellinenValinta;
            const qint64 a = anchor.Sivunumero;
            const qint64 c = clicked.Sivunumero;
            QList<SivuGridiLuokka> between;
            if (a < c) {
                for (const SivuGridiLuokka &cell : std::as_const(SivuGridiJoukko)) {
                    if (cell.Sivunumero > a && cell.Sivunumero < c &&
                        cell.OnkoEdella(anchor.Xkohta, anchor.Ykohta) &&
                        cell.OnkoJaljessa(clicked.Xkohta, clicked.Ykohta))
                        between.append(cell.kopio());
                }
            } else if (c < a) {
                for (qsizetype i = SivuGridiJoukko.size() - 1; i >= 0; --i) {
                    const SivuGridiLuokka &cell = SivuGridiJoukko.at(i);
                    if (cell.Sivunumero > c && cell.Sivunumero < a &&
                        cell.OnkoJaljessa(anchor.Xkohta, anchor.Ykohta) &&
                        cell.OnkoEdella(clicked.Xkohta, clicked.Ykohta))
                        between.append(cell.kopio());
                }
            }
            ValitutSivut.append(between);
        }
    } else if (platform::commandKey()) {
        const qsizetype at = firstEntryOfClicked();
        if (at >= 0) {
            ValitutSivut.removeAt(at);
        } else {
            ValitutSivut.append(clicked);
            EdellinenValinta = clicked.kopio();
        }
    } else {
        const bool wasSelected = firstEntryOfClicked() >= 0;
        ValitutSivut.clear();
        EdellinenValinta.reset();
        if (!wasSelected) {
            ValitutSivut.append(clicked);
            EdellinenValinta = clicked.kopio();
        }
    }
    repaintSelection();
}

void FlatplanModel::ValitseTamaGridiruutu(qint64 x, qint64 y)
{
    const qsizetype last = SivuGridiJoukko.size() - 1;
    if (last < 0)
        return;
    for (qsizetype i = 0; i <= last; ++i) {
        const SivuGridiLuokka &cell = SivuGridiJoukko.at(i);
        if (!cell.OnkoAlueella(double(x), double(y)))
            continue;
        if (ValitutSivut.size() >= 2)
            ValitutSivut.clear();
        if (ValitutSivut.size() == 1) {
            if (ValitutSivut.first().IDnumero == cell.IDnumero)
                continue;
            ValitutSivut.clear();
        }
        ValitutSivut.append(cell.kopio());
        repaintSelection();
    }
}

void FlatplanModel::NaytaAllaOlevaSivu(qint64 x, qint64 y)
{
    ValitseTamaGridiruutu(x, y);
    repaintSelection();
}

// ---- pictures and undo

QString FlatplanModel::documentPathForPictures() const
{
    const QString path = Isantaikkuna ? Isantaikkuna->canvasDocumentPath() : tietokantatiedosto;
    return (!path.isEmpty() && QFileInfo(path).isFile()) ? path : QString();
}

void FlatplanModel::AvaaKuvatiedosto()
{
    QString &remembered = ui_text::appSettings().ViimeksiValittuKuvatiedostoKansio;
    const QString folder = !remembered.isEmpty()
                               ? remembered
                               : QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    QWidget *parent = Isantaikkuna ? Isantaikkuna->canvasDialogParent() : nullptr;
    const QString file =
        pictureFileChooser().choosePictureFile(pictureDialogTitle(), folder, pictureFileFilter(), parent);
    if (file.isEmpty())
        return;
    // Remembered before the file is read, so an unreadable file's folder is offered next time too.
    remembered = QFileInfo(file).absolutePath();
    TallennaSivunKuva(file);
}

PictureStore FlatplanModel::TallennaSivunKuva(const QString &file)
{
    QWidget *parent = Isantaikkuna ? Isantaikkuna->canvasDialogParent() : nullptr;
    const QImage scaled = readPagePicture(file);
    const QString base64 = render::PictureCodec::encode(scaled);
    if (base64.isEmpty()) {
        platform::dialogs().message(unreadablePictureMessage(pictureContentType(file)), {}, parent);
        return PictureStore::Unreadable;
    }
    const QString changeDate = document::nowText();
    if (ValitutSivut.isEmpty())
        return PictureStore::NoSelection;
    const QString path = documentPathForPictures();
    if (path.isEmpty()) {
        platform::beep();
        platform::dialogs().caution(laiterekisteriKyselyt_vajaa::latr_text_tietokantaaEiVoituAvata(), {},
                                    parent);
        return PictureStore::NoDocument;
    }
    QList<qint64> keys;
    keys.reserve(ValitutSivut.size());
    for (const SivuGridiLuokka &entry : std::as_const(ValitutSivut))
        keys.append(entry.Sivunumero);

    const bool recorded = LisaaIsantaIkkunanUndoTapahtumiin(addPictureUndoName(), QStringLiteral("sivut"),
                                                            QStringLiteral("sivunumero"), keys);
    // A picture Undo could not take back is not stored; the journal has told the user why.
    if (!recorded && Isantaikkuna && Isantaikkuna->canvasUndoRecorder())
        return PictureStore::WriteFailed;
    QString error;
    if (!writePagePicture(path, keys, base64, changeDate, &error)) {
        if (recorded && Isantaikkuna && Isantaikkuna->canvasUndoRecorder())
            Isantaikkuna->canvasUndoRecorder()->discardLastUndoStep();
        platform::dialogs().caution(pictureNotStoredText(), error, parent);
        return PictureStore::WriteFailed;
    }
    return PictureStore::Stored;
}

bool FlatplanModel::LisaaIsantaIkkunanUndoTapahtumiin(const QString &operation, const QString &table,
                                                      const QString &keyColumn, const QList<qint64> &keys)
{
    // Always this canvas's own window, whichever window is in front.
    if (!Isantaikkuna)
        return false;
    UndoRecorder *recorder = Isantaikkuna->canvasUndoRecorder();
    if (!recorder)
        return false;
    return recorder->TeeUndoTapahtumaKirjaus(operation, table, keyColumn, keys);
}

// ---- page setup

void FlatplanModel::arkinMaarittely()
{
    QString &held = ui_text::appSettings().printteriAsetukset;
    thePS = std::make_unique<PrinterSetup>();
    if (!held.isEmpty())
        thePS->setSetupString(held);
    QWidget *parent = Isantaikkuna ? Isantaikkuna->canvasDialogParent() : nullptr;
    if (printerDialogs().pageSetup(thePS->printer(), parent)) {
        thePS->markHeld();
        held = thePS->SetupString();
    }
    thePS->setSetupString(held);
    thePS->setMaxResolution(-1, -1);
    auto next = std::make_unique<PrinterSetup>();
    next->setMaxResolution(-1, -1);
    next->setSetupString(thePS->SetupString());
    thePS = std::move(next);
    held = thePS->SetupString();
}

// ---- hooks

void FlatplanModel::Invalidate()
{
    ++m_invalidates;
}

void FlatplanModel::repaintSelection()
{
    ++m_invalidates;
}

void FlatplanModel::canvasHeightComputed(int height)
{
    if (Isantaikkuna)
        Isantaikkuna->canvasHeightChanged(height);
}

void FlatplanModel::pageCountClamped(qint64 S, qint64 A)
{
    tellPageCountClamped(S, A);
}

void FlatplanModel::tellPageCountClamped(qint64 S, qint64 A)
{
    if (S == m_clampWarnedS && A == m_clampWarnedA)
        return;
    m_clampWarnedS = S;
    m_clampWarnedA = A;
    platform::dialogs().message(pageCountClampedText());
}

} // namespace canvas
