#pragma once

#include <QColor>
#include <QList>
#include <QRectF>
#include <QString>

#include <functional>

// The layout of the flatplan as a pure computation: where the title, the section labels, every page
// cell and the colour legend go, and how tall the canvas is. The screen paint and the printed
// flatplan both draw from these results; nothing here draws or reads the document.
namespace canvas {

// Width of `text` in device units in the font `family` at `pixelSize` device units.
using TextMeasure = std::function<double(const QString &family, double pixelSize, const QString &text)>;
// QFontMetricsF of the font at that pixel size.
double measureText(const QString &family, double pixelSize, const QString &text);

// The fonts of the four text roles (families and sizes in units, 1 point = 1 unit).
struct FlatplanFonts
{
    QString headline = QStringLiteral("Helvetica");
    double headlineSize = 24;
    QString subHeadline = QStringLiteral("Helvetica");
    double subHeadlineSize = 14;
    QString sectionLabel = QStringLiteral("Helvetica");
    double sectionLabelSize = 10;
    QString pageText = QStringLiteral("Helvetica");
    double pageTextSize = 10;

    // The current values of ui_text::appSettings(); unset sizes fall back to the defaults above.
    static FlatplanFonts current();
    bool operator==(const FlatplanFonts &) const = default;
};

// The publication's title fields (first row of `julkaisu`).
struct TitleFields
{
    QString name;
    QString volume;
    QString issue;
};
// volume + " / " + issue when both are set, the one that is set, or empty.
QString subHeadlineText(const TitleFields &title);

// A text drawn on one line with its baseline at y.
struct PlacedText
{
    enum class Role { Headline, SubHeadline, CoverLabel, SectionLabel };
    Role role = Role::Headline;
    QString text;
    double x = 0;
    double y = 0;
    QString family;
    double pixelSize = 0;
};

// A page cell with its top-left corner (before the odd-page shift) at (x, y).
struct PlacedPage
{
    qint64 runningIndex = 0;
    double x = 0;
    double y = 0;
};

struct LegendEntry
{
    QString code;    // `varikoodi`
    QString meaning; // `varinselitys`
};

struct LegendItem
{
    QColor colour;
    QString meaning;
    int row = 0;    // from 0
    int column = 0; // from 0
    QRectF swatch;  // relative to the legend's top y
    double textX = 0;
    double textBaseline = 0; // relative to the legend's top y
};

// The colour legend's columns and rows; positions are relative to the top y of its first row.
struct LegendLayout
{
    bool drawn = false;
    int perRow = 0; // entries in one row
    int rows = 0;
    double columnWidth = 0;
    double rowPitch = 0; // 30 units
    double height = 0;   // rows * rowPitch
    QString family;
    double pixelSize = 0;
    QList<LegendItem> items;
};

// The legend of `entries` for a width (device units), side margin and scale. No legend when there are
// no entries or the widest meaning leaves less than one column; a row never holds more entries than
// the width shows in full.
LegendLayout layoutLegend(const QList<LegendEntry> &entries, double xs, double ys, double width,
                          double margin, const FlatplanFonts &fonts, const TextMeasure &measure);

// The canvas-height rule for `pages` pages in `sections` sections on a canvas `canvasWidth` wide.
double LaskeKankaanKorkeus(int canvasWidth, qint64 pages, qint64 sections, double xs, double ys);

// Qt's largest widget size (QWIDGETSIZE_MAX), stated here so the layout needs no widgets; the canvas
// widget checks that the two agree.
inline constexpr int kMaximumWidgetSize = (1 << 24) - 1;
// The tallest canvas Qt can show.
int maximumCanvasHeight();

struct ScreenLayoutInput
{
    int width = 714;            // W, the canvas width
    qint64 pagesPerSection = 0; // Sivumaara
    qint64 sections = 0;        // Arkkimaara
    bool coversSeparate = false;
    bool titleRead = false; // false: the publication could not be read, no title
    TitleFields title;
    bool legendOn = false;
    QList<LegendEntry> legend;
    FlatplanFonts fonts;
    TextMeasure measure;   // empty: measureText
    int maximumHeight = 0; // 0: maximumCanvasHeight()
    qint64 cellCount = -1; // pages at or past this running index have no cell and are not listed; -1: all
};

struct ScreenLayout
{
    int pagesPerRow = 0;        // P
    int heightBeforeLabels = 0; // the height of step 4, before the 240 for labels
    int Rivimaara = 0;
    int rowsPerSection = 0;
    double sectionHeight = 0;
    double coverOffset = 0;
    int height = 0;       // the canvas height
    bool clamped = false; // the page counts needed a taller canvas than Qt can show
    QList<PlacedText> texts;
    QList<PlacedPage> pages;
    // Every page's y at least that of the page before it: a paint finds the pages of its strip by
    // halving instead of looking at every page.
    bool pagesInYOrder = false;
    bool legendShown = false;
    double legendY = 0;
    LegendLayout legend;
};

ScreenLayout layoutScreen(const ScreenLayoutInput &in);

// The paper as the printer reports it, in device pixels.
struct PaperMetrics
{
    int horizontalResolution = 72; // dpi
    int verticalResolution = 72;
    double pageWidth = 612;  // the paper's width
    double pageHeight = 792; // the paper's height
    double printableWidth = 612;
};

struct PrintLayoutInput
{
    PaperMetrics paper;
    int canvasWidth = 714; // the screen width, for the cover offset
    qint64 pagesPerSection = 0;
    qint64 sections = 0;
    bool coversSeparate = false;
    bool titleRead = false;
    TitleFields title;
    bool legendOn = false;
    QList<LegendEntry> legend;
    FlatplanFonts fonts;
    TextMeasure measure;
    qint64 maximumSlots = 0; // 0: kMaximumPrintSlots
    qint64 cellCount = -1;   // as for the screen
};

// One legend row on a sheet: the items of that row at their absolute positions.
struct PrintedLegendRow
{
    double top = 0;
    QList<LegendItem> items; // swatch and text already at sheet positions
};

struct PrintSheet
{
    QList<PlacedText> texts;
    QList<PlacedPage> pages;
    QList<PrintedLegendRow> legendRows;
};

struct PrintLayout
{
    double xs = 1;
    double ys = 1;
    int cellsPerRow = 0;  // n
    qint64 slotCount = 0; // T
    bool clamped = false;
    // The paper is too small for one row of cells: the job ends after the sheets laid out so far.
    bool paperTooSmall = false;
    QString legendFamily;
    double legendPixelSize = 0;
    QList<PrintSheet> sheets; // at least one
};

inline constexpr qint64 kMaximumPrintSlots = 100000;

PrintLayout layoutPrint(const PrintLayoutInput &in);

} // namespace canvas
