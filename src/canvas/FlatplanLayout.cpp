/*
 * Works out where the title, the section labels, the page cells and the colour legend go, once for
 * a scrolling canvas and once for printed sheets. layoutScreen and layoutPrint each turn one input
 * struct into one result struct and carry nothing from one call to the next; they share the title
 * placement, the legend layout and the height rule. Text widths come from a measuring function
 * that the caller may supply. Both walk the pages in running order with a column and a row
 * counter, and the legend's place follows from where that walk ends.
 */
#include "canvas/FlatplanLayout.h"

#include "platform/Fonts.h"
#include "render/CustomAreaLines.h"
#include "ui_text/AppSettings.h"
#include "ui_text/Globaalit.h"
#include "ui_text/Text.h"

#include <QFont>
#include <QFontMetricsF>

#include <algorithm>
#include <cmath>

namespace canvas {

namespace {

QString coverSectionText()
{
    return ui_text::text("kielet.FP_kankaantekstit_kansisivuarkki", "Cover Section");
}

QString printSectionText()
{
    return ui_text::text("kielet.FP_kankaantekstit_arkki", "Print Section");
}

// Rounds toward zero, so 5.74 becomes 5 and -0.4 becomes 0. Cell and row counts rely on this: a
// part of a cell does not count as one.
double tr(double v)
{
    return std::trunc(v);
}

// An empty std::function throws when it is called, so the callers go through here first. The
// result is a reference: either to the caller's own function, which must outlive its use, or to
// the static fallback.
const TextMeasure &measurerOr(const TextMeasure &m)
{
    static const TextMeasure fallback = &measureText;
    return m ? m : fallback;
}

struct TitlePlacement
{
    QList<PlacedText> texts;
};

// The name and the sub-headline side by side, 5 units apart, the pair centred on `centre`.
// Measured at `measureScale`; the sub-headline is drawn at `subDrawScale` (the printer uses the
// vertical factor there while it measured with the horizontal one).
QList<PlacedText> placeTitle(const TitleFields &title, const FlatplanFonts &fonts, double centre, double y,
                             double measureScale, double subDrawScale, double gap, const TextMeasure &measure)
{
    QList<PlacedText> out;
    // A name with line breaks (written by another program) stays on the heading's line, as in the
    // window title; what is stored is left as it is.
    const TitleFields line{globaalit::titleOnOneLine(title.name), globaalit::titleOnOneLine(title.volume),
                           globaalit::titleOnOneLine(title.issue)};
    const QString &name = line.name;
    const QString sub = subHeadlineText(line);
    double w2 = 0;
    if (!sub.isEmpty()) {
        w2 = tr(measure(fonts.subHeadline, fonts.subHeadlineSize * measureScale, sub));
        // A sub-headline that measures as nothing still gets a width of 2.
        if (w2 == 0)
            w2 = 2;
    }
    // Widths are whole units and the gap is added after the centring. With centre 357, a name 100
    // wide, a sub-headline 40 wide and a gap of 5, the name starts at 357 - 50 - 20 = 287 and the
    // sub-headline at 287 + 100 + 5 = 392. Without a name w1 stays 0.
    double w1 = 0;
    if (!name.isEmpty()) {
        w1 = tr(measure(fonts.headline, fonts.headlineSize * measureScale, name));
        out.append({PlacedText::Role::Headline, name, centre - w1 / 2 - w2 / 2, y, fonts.headline,
                    fonts.headlineSize * measureScale});
    }
    if (!sub.isEmpty()) {
        out.append({PlacedText::Role::SubHeadline, sub, centre - w1 / 2 - w2 / 2 + w1 + gap, y,
                    fonts.subHeadline, fonts.subHeadlineSize * subDrawScale});
    }
    return out;
}

} // namespace

double measureText(const QString &family, double pixelSize, const QString &text)
{
    // Nothing to measure gives 0 before any font is built. Other sizes are rounded to whole pixels
    // below, so 10.4 and 10 give the same width.
    if (text.isEmpty() || pixelSize <= 0)
        return 0;
    // Measured in the stored face, as it is drawn.
    const QFont font = platform::fontForFace(family, int(std::lround(pixelSize)));
    return QFontMetricsF(font).horizontalAdvance(text);
}

FlatplanFonts FlatplanFonts::current()
{
    const ui_text::AppSettings &s = ui_text::appSettings();
    FlatplanFonts f;
    // Family and size are taken separately: a setting with a family but no positive size keeps the
    // default size, and the other way round.
    auto pick = [](const QString &family, qint64 size, QString &outFamily, double &outSize) {
        if (!family.isEmpty())
            outFamily = family;
        if (size > 0)
            outSize = double(size);
    };
    pick(s.Fontti_otsikko, s.FontinKoko_otsikko, f.headline, f.headlineSize);
    pick(s.Fontti_alaotsikko, s.FontinKoko_alaotsikko, f.subHeadline, f.subHeadlineSize);
    pick(s.Fontti_arkkitekstit, s.FontinKoko_arkkitekstit, f.sectionLabel, f.sectionLabelSize);
    pick(s.Fontti_sivutekstit, s.FontinKoko_sivutekstit, f.pageText, f.pageTextSize);
    return f;
}

QString subHeadlineText(const TitleFields &title)
{
    if (!title.volume.isEmpty() && !title.issue.isEmpty())
        return title.volume + QStringLiteral(" / ") + title.issue;
    return title.volume.isEmpty() ? title.issue : title.volume;
}

// Finds the widest meaning, derives one column width from it for all entries, then fits as many
// columns as the width allows. With scale 1, width 714, margin 40 and a widest meaning of 130, a
// is 534, c is 260 and k is 2, so three columns are tried first.
LegendLayout layoutLegend(const QList<LegendEntry> &entries, double xs, double ys, double width,
                          double margin, const FlatplanFonts &fonts, const TextMeasure &measureIn)
{
    LegendLayout out;
    out.family = fonts.pageText;
    out.pixelSize = fonts.pageTextSize * xs;
    if (entries.isEmpty() || xs <= 0 || ys <= 0)
        return out;
    const TextMeasure &measure = measurerOr(measureIn);
    double m = 0;
    for (const LegendEntry &e : entries)
        m = std::max(m, tr(measure(out.family, out.pixelSize, e.meaning)));
    const double a = tr(width - 2 * margin - 100);
    const double c = tr((m / xs + 30 + 100) * ys);
    // c is the divisor below, so it must be positive.
    if (c <= 0)
        return out;
    const double k = tr(a / c);
    if (k < 1)
        return out;
    // Never more entries in a row than the width shows: the last column's text must end inside the
    // right margin (the plain rule lets a third column of long meanings run off the canvas).
    int perRow = int(std::min<double>(k + 1, double(entries.size())));
    // The test is the right end of the last column's text. In the example three columns end at 40
    // + 520 + 30 + 130 = 720, past 714 - 40 = 674, so two remain. One column is kept without this
    // test.
    while (perRow > 1 && 40 * xs + (perRow - 1) * c + 30 * xs + m > width - margin)
        --perRow;
    out.drawn = true;
    out.perRow = perRow;
    out.columnWidth = c;
    out.rowPitch = 30 * ys;
    // Division rounded up: five entries at two per row need three rows.
    out.rows = int((entries.size() + perRow - 1) / perRow);
    out.height = out.rows * out.rowPitch;
    for (int e = 0; e < entries.size(); ++e) {
        LegendItem item;
        // Entries fill a row from left to right before the next row starts. Entry 3 at two per row
        // is row 1, column 1; with a column width of 260 at scale 1 its swatch is at (300, 30),
        // its text at x 330 and its baseline at 45.
        item.row = e / perRow;
        item.column = e % perRow;
        item.colour = render::colourFromText(entries.at(e).code);
        item.meaning = entries.at(e).meaning;
        item.swatch = QRectF(40 * xs + item.column * c, 30 * item.row * ys, 20 * xs, 20 * ys);
        item.textX = 40 * xs + 30 * xs + item.column * c;
        item.textBaseline = 15 * ys + 30 * item.row * ys;
        out.items.append(item);
    }
    return out;
}

// At scale 1, a canvas 714 wide gives n = 5, which becomes 6 for 12 pages. One section is then 12
// / 6 * 120 + 200 = 440 high, and two sections come to 880 + 160 = 1040.
double LaskeKankaanKorkeus(int canvasWidth, qint64 pages, qint64 sections, double xs, double ys)
{
    // The factor multiplies after the division; kept so that screen and paper agree with each other.
    double n = tr((canvasWidth * xs - 140 * xs) / 100 * xs);
    // An odd count is raised by one so that spreads stay whole in a row, but only when there are
    // more pages than fit in that row.
    if (std::fmod(n, 2.0) != 0 && n < double(pages))
        n = n + 1;
    // A canvas narrower than one cell still shows one page per row instead of dividing by zero.
    if (n < 1)
        n = 1;
    const double h = tr(double(pages) / n * 120 * ys + 200 * ys);
    return tr(double(sections) * h + 80 * ys * double(sections));
}

int maximumCanvasHeight()
{
    return kMaximumWidgetSize;
}

ScreenLayout layoutScreen(const ScreenLayoutInput &in)
{
    ScreenLayout out;
    const TextMeasure &measure = measurerOr(in.measure);
    const double W = in.width;
    const qint64 S = in.pagesPerSection;
    const qint64 A = in.sections;
    const double maxHeight = in.maximumHeight > 0 ? in.maximumHeight : maximumCanvasHeight();

    // The same row rule as in LaskeKankaanKorkeus; the two must agree, or the canvas height would
    // not match the rows laid out below.
    double P = tr((W - 140) / 100);
    if (std::fmod(P, 2.0) != 0 && P < double(S))
        P = P + 1;
    if (P < 1)
        P = 1;
    out.pagesPerRow = int(P);

    // With no sections or one, the height is that of a single section plus 400, so the canvas
    // keeps a usable height even when A is 0. For 12 pages on a width of 714 that is 520 + 400 =
    // 920, and 240 more are added for the labels.
    double h4 = A > 1 ? tr(LaskeKankaanKorkeus(in.width, S, A, 1, 1))
                      : tr(LaskeKankaanKorkeus(in.width, S, 1, 1, 1) + 400);
    double finalHeight = h4 + 240;
    const double rowsPerSection = tr(double(S) / P + 1);
    const double sectionHeight = 120 * rowsPerSection + 120;
    out.rowsPerSection = int(std::min(rowsPerSection, 1e9));
    out.sectionHeight = sectionHeight;
    // F and L bound j in the page walk. With separate covers, running indices 0 to 3 are the
    // covers, and j = 3 is only an empty starting place, so S pages follow it either way.
    const qint64 F = in.coversSeparate ? 3 : 0;
    const qint64 L = in.coversSeparate ? S + 3 : S - 1;
    const double coverOffset = in.coversSeparate ? LaskeKankaanKorkeus(in.width, 1, 1, 1, 1) / 2 : 0;
    out.coverOffset = coverOffset;

    // The legend's rows belong to the canvas too, or the last of them could not be scrolled to.
    LegendLayout legend;
    // The same limits as the early return further down; otherwise the canvas would grow for a
    // legend that is never placed.
    const bool legendPossible = in.legendOn && L >= 1 && A >= 1;
    if (legendPossible) {
        legend = layoutLegend(in.legend, 1, 1, W, 40, in.fonts, measure);
        if (legend.drawn)
            finalHeight += legend.height;
    }
    if (finalHeight > maxHeight) {
        out.clamped = true;
        finalHeight = maxHeight;
        // Keeps the 240 for labels inside the limit, so Rivimaara is derived from a height that
        // fits as well.
        h4 = std::min(h4, maxHeight - 240);
    }
    out.heightBeforeLabels = int(h4);
    out.height = int(finalHeight);
    out.Rivimaara = int(tr((h4 - 80) / 120));
    const double rivimaara = out.Rivimaara;

    if (in.titleRead)
        out.texts += placeTitle(in.title, in.fonts, W / 2, 40, 1, 1, 5, measure);

    if (L < 1 || A < 1)
        return out;

    double col = 0;
    double row = 1;
    // The four covers stand side by side from column 1, whatever the number of pages per row.
    // Their running indices are 0 to 3, and covers without a cell are left out.
    if (in.coversSeparate) {
        col = 1;
        for (int c = 0; c < 4; ++c) {
            const double x = 40 + 100 * col;
            const double y = 40 + 120 * row;
            if (c == 0) {
                out.texts.append({PlacedText::Role::CoverLabel, coverSectionText(), x, y - 40,
                                  in.fonts.sectionLabel, in.fonts.sectionLabelSize});
            }
            if (in.cellCount < 0 || c < in.cellCount)
                out.pages.append({c, x, y});
            col = col + 1;
        }
        col = 0;
    }

    // Every page gets a place unless the canvas is clamped; the label's words are the same in every section.
    out.pages.reserve(in.cellCount >= 0 ? qsizetype(std::min<qint64>(in.cellCount, 1 << 20)) : 0);
    const QString sectionWord = printSectionText() + QLatin1Char(' ');
    double sectionTop = 0;
    for (qint64 i = 1; i <= A; ++i) {
        // Sections are stacked at a fixed pitch, so the top of one follows from its number alone
        // and not from where the previous one ended.
        sectionTop = double(i - 1) * sectionHeight + rowsPerSection;
        // Sections below the tallest canvas cannot be shown; stop instead of walking them all.
        if (out.clamped && 40 + 120 + sectionTop + coverOffset > finalHeight)
            break;
        row = in.coversSeparate ? 1.5 : 1;
        // The first page of a section starts in column 1, leaving column 0 empty as the left half
        // of its spread. With separate covers the empty slot at j = F takes that column instead.
        if (!in.coversSeparate)
            col = col + 1;
        for (qint64 j = F; j <= L; ++j) {
            const double x = 40 + 100 * col;
            const double y = 40 + 120 * row + sectionTop + coverOffset;
            if (j == F && A > 1) {
                out.texts.append({PlacedText::Role::SectionLabel, sectionWord + QString::number(i), x, y - 40,
                                  in.fonts.sectionLabel, in.fonts.sectionLabelSize});
            }
            // The place at j = F still moves the column on, though no page is listed for it.
            // Running indices go on from section to section: with S = 12 and no separate covers,
            // section 2 starts at index 12.
            if (!(in.coversSeparate && j == F)) {
                const qint64 index = (i - 1) * S + j;
                if (in.cellCount < 0 || index < in.cellCount)
                    out.pages.append({index, x, y});
            }
            // A row ends after an even j in the last column. With P = 6, j = 0 to 4 fill columns 1
            // to 5 and j = 5 opens the next row in column 0. An odd j in the last column moves on
            // to column P, and the row ends after that place.
            if (j % 2 == 0 && col == P - 1) {
                col = 0;
                row = row + 1;
            } else if (col < P) {
                col = col + 1;
            } else {
                col = 0;
                row = row + 1;
            }
            if (j == L)
                col = 0;
            // row counts within its section; the section's remaining pages are left out once it
            // reaches the canvas's row count.
            if (row >= rivimaara)
                break;
        }
    }

    if (legendPossible) {
        // The legend hangs below the row where the walk stopped. It counts as shown only if its
        // top lies above the bottom of the canvas.
        out.legendY = 40 + 120 * row + sectionTop + coverOffset + 140;
        out.legend = legend;
        out.legendShown = legend.drawn && out.legendY < finalHeight;
    }
    out.pagesInYOrder = std::is_sorted(out.pages.cbegin(), out.pages.cend(),
                                       [](const PlacedPage &a, const PlacedPage &b) { return a.y < b.y; });
    return out;
}

PrintLayout layoutPrint(const PrintLayoutInput &in)
{
    PrintLayout out;
    const TextMeasure &measure = measurerOr(in.measure);
    // The layout is thought out in units of 1/72 inch and scaled to device pixels, so 144 dpi
    // gives a factor of 2. A reported resolution of 0 or less is taken as 1, which keeps both
    // factors positive for the divisions below.
    const double xs = std::max(1, in.paper.horizontalResolution) / 72.0;
    const double ys = std::max(1, in.paper.verticalResolution) / 72.0;
    out.xs = xs;
    out.ys = ys;
    const double PH = in.paper.pageHeight;
    const qint64 S = in.pagesPerSection;
    const qint64 A = in.sections;

    double n = tr((in.paper.pageWidth - 140 * xs) / (100 * xs));
    if (n < 1)
        n = 1;
    out.cellsPerRow = int(n);
    // Counts read from a document can be anything; their product must not overflow.
    qint64 T = 0;
    // Two counts within the limit multiply to at most 10^10, which fits. If either is not
    // positive, T ends at 0 or below and no pages are printed: -2 and -3 would multiply to 6, but
    // the minimum makes that 0.
    if (S > 0 && A > 0)
        T = (A > kMaximumPrintSlots || S > kMaximumPrintSlots) ? kMaximumPrintSlots + 1 : S * A;
    else if (__builtin_mul_overflow(S, A, &T))
        T = -1;
    else
        T = std::min<qint64>(T, 0);
    const qint64 maxSlots = in.maximumSlots > 0 ? in.maximumSlots : kMaximumPrintSlots;
    if (T > maxSlots) {
        out.clamped = true;
        T = maxSlots;
    }
    out.slotCount = T;
    const double coverOffset = in.coversSeparate ? LaskeKankaanKorkeus(in.canvasWidth, 1, 1, xs, ys) / 2 : 0;

    out.sheets.append(PrintSheet());
    // Fetched anew at each use, because appending a sheet can move the list's elements and leave
    // an older reference dangling.
    auto sheet = [&out]() -> PrintSheet & { return out.sheets.last(); };
    auto newSheet = [&out]() { out.sheets.append(PrintSheet()); };
    const FlatplanFonts &f = in.fonts;

    if (in.titleRead)
        sheet().texts +=
            placeTitle(in.title, f, in.paper.printableWidth / 2, 40 * ys, xs, ys, 5 * xs, measure);
    // Without slots the result is one sheet holding at most the title; the legend is left out too.
    if (T <= 0)
        return out;

    auto label = [&](PlacedText::Role role, const QString &text, double x, double y) {
        sheet().texts.append({role, text, x, y, f.sectionLabel, f.sectionLabelSize * ys});
    };

    qint64 col = 0;
    qint64 row = 0;
    if (in.coversSeparate) {
        for (int c = 0; c < 4; ++c) {
            const double x = 40 * xs + (c * 100) * xs;
            const double y = 40 * ys + 120 * ys;
            if (c == 0)
                label(PlacedText::Role::CoverLabel, coverSectionText(), x, y - 20 * ys);
            if (in.cellCount < 0 || c < in.cellCount)
                sheet().pages.append({c, x, y});
        }
        row = 3;
        col = 0;
    } else {
        // Several sections start at row -1 because the heading step at slot 0 adds 2, which brings
        // the first pages to row 1. A single section has no heading and starts there directly.
        row = A <= 1 ? 1 : -1;
        col = 0;
    }

    for (qint64 k = 0; k <= T; ++k) {
        double x = 0;
        double y = 0;
        bool freshSheet = false;
        for (;;) {
            x = 40 * xs + double(col * 100) * xs;
            y = 40 * ys + double(row * 120) * ys;
            if (k == 0 && in.coversSeparate && A > 1)
                label(PlacedText::Role::SectionLabel, printSectionText() + QStringLiteral(" 1"), 40 * xs,
                      y - 40 * ys);
            // A row needs 120 units below its top. On a page 792 high at 72 dpi, row 5 ends at 760
            // and fits, while row 6 is moved to row 0 of a new sheet.
            if (y + 120 * ys > PH) {
                // A sheet too short for one row would ask for new sheets for ever.
                if (freshSheet) {
                    out.paperTooSmall = true;
                    return out;
                }
                newSheet();
                freshSheet = true;
                row = 0;
                col = 0;
                continue;
            }
            break;
        }
        // Slot 0 never holds a page; it takes the empty left half before the first one. Slot 1 is
        // running index 0, or index 4 when the covers 0 to 3 stand apart.
        if (!(k == 0 && in.coversSeparate)) {
            const qint64 index = in.coversSeparate ? k + 3 : k - 1;
            if (k >= 1 && (in.cellCount < 0 || index < in.cellCount))
                sheet().pages.append({index, x, y});
            // Runs after the last page of a section has been placed and prepares the heading of
            // the next one. k < T keeps a heading from following the final page.
            if (A > 1 && k < T && S > 0 && k % S == 0) {
                const qint64 s = k / S + 1;
                double yLabelRow = 0;
                // A heading needs three rows of room counted from the current one, so that it is
                // not left at the foot of a sheet without pages under it.
                if (y + 3 * (120 * ys) > PH) {
                    newSheet();
                    row = 1;
                    yLabelRow = 40 * ys + 120 * ys;
                } else {
                    row = row + 2;
                    yLabelRow = 40 * ys + double(row * 120) * ys;
                }
                label(PlacedText::Role::SectionLabel,
                      printSectionText() + QLatin1Char(' ') + QString::number(s), 40 * xs,
                      yLabelRow - 40 * ys);
                col = 0;
            }
        }
        // The same spread rule as on the screen. k differs from the screen's j by an odd number in
        // the first section, so an odd k here stands for an even j there.
        if (k % 2 != 0 && col == qint64(n) - 1) {
            col = 0;
            row = row + 1;
        } else if (col < qint64(n)) {
            col = col + 1;
        } else {
            col = 0;
            row = row + 1;
        }
    }

    if (in.legendOn) {
        // With less than 120 units left below this point, the legend starts at the top of a new
        // sheet.
        double y = 40 * ys + double(row * 120) * ys + coverOffset + 140 * ys;
        if (y + 120 * ys > PH) {
            newSheet();
            y = 40 * ys;
        }
        const LegendLayout legend =
            layoutLegend(in.legend, xs, ys, in.paper.printableWidth, 40 * ys, f, measure);
        out.legendFamily = legend.family;
        out.legendPixelSize = legend.pixelSize;
        if (legend.drawn) {
            // Every row is tested against the sheet: a long legend goes on over the next sheets.
            double top = y;
            bool fresh = false;
            for (int r = 0; r < legend.rows; ++r) {
                // fresh tells a row that met a full sheet from one that does not fit even an empty
                // sheet; without it the loop would not end.
                while (top + legend.rowPitch > PH) {
                    if (fresh) {
                        out.paperTooSmall = true;
                        return out;
                    }
                    newSheet();
                    fresh = true;
                    top = 40 * ys;
                }
                fresh = false;
                PrintedLegendRow printed;
                printed.top = top;
                for (const LegendItem &item : legend.items) {
                    if (item.row != r)
                        continue;
                    LegendItem placed = item;
                    // layoutLegend counts heights from the legend's own top, which means nothing
                    // once rows are spread over sheets. x and size are kept, and the vertical
                    // places are set from this row's top.
                    placed.swatch = QRectF(item.swatch.x(), top, item.swatch.width(), item.swatch.height());
                    placed.textBaseline = top + 15 * ys;
                    printed.items.append(placed);
                }
                sheet().legendRows.append(printed);
                top += legend.rowPitch;
            }
        }
    }
    return out;
}

} // namespace canvas
