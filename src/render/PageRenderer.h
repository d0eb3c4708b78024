#pragma once

#include "document/PageRows.h"
#include "render/CustomAreaLines.h"
#include "render/PaintSurface.h"
#include "render/PictureCodec.h"

#include <QColor>
#include <QHash>
#include <QList>
#include <QPoint>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <functional>

class QPainter;

namespace render {

// How the number strip labels a page (the canvas's cover settings and its number of cells).
struct PageNumbering
{
    bool coversSeparate = false; // `KansisivutErikseen`
    bool coversNumbered = false; // `KansisivutMukanaNumeroinnissa`
    int cellCount = 0;           // N: the number of grid cells
};

// The number-strip text of the page with running index `index`: "COVER", "IFC", "IBC", "BACK" or a
// page number, by the cover settings.
QString pageNumberText(int index, const PageNumbering &numbering);

// Texts of the number strip for the four cover pages.
QString coverText();       // "COVER"
QString insideFrontText(); // "IFC"
QString insideBackText();  // "IBC"
QString backText();        // "BACK"

// Fonts and colours of one drawing.
struct PageStyle
{
    QString fontFamily = QStringLiteral("Helvetica"); // `Fontti_sivutekstit`
    double fontSize = 10;                             // `FontinKoko_sivutekstit`, units
    bool forPrinter = false;                          // paper: default colours are always black
    bool dark = false;                                // the screen shows the dark appearance

    // The page-text font of ui_text::appSettings() and, on screen, the current appearance.
    static PageStyle current(bool forPrinter);
    // Black on paper; on screen white in the dark appearance, else black.
    QColor defaultColour() const;
};

// One renderer for every page drawing: a flatplan cell (on screen and on paper) and the double-size
// page of the single-page editor. Both are the same page at different geometry; see PageGeometry.
// It keeps the decoded pictures between paints; everything else comes from the rows it is given.
class PageRenderer
{
public:
    PageRenderer() = default;
    // With a picture cache of at most this size.
    explicit PageRenderer(qsizetype pictureKilobytes) : m_pictures(pictureKilobytes) {}

    // A flatplan page cell with its top-left corner at (x, y), scaled by xs, ys (device units per
    // layout unit), `index` its running index. `row` is the page's row of `sivut` (nullptr when it is
    // missing: drawn as an empty page); colours are looked up in `data`. The caller records the
    // cell's position and skips indexes that have no cell.
    void piirraSivu(QPainter &g, double x, double y, double xs, double ys, int index,
                    const document::PageRow *row, const document::PaintData &data,
                    const PageNumbering &numbering, const PageStyle &style);
    void piirraSivu(PaintSurface &g, double x, double y, double xs, double ys, int index,
                    const document::PageRow *row, const document::PaintData &data,
                    const PageNumbering &numbering, const PageStyle &style);

    // The page at double size for the single-page editor: the page area only (160 x 176 at scale
    // 1), at the surface's origin, scaled by kH, kV; no frame, number strip or spread shift.
    void piirraYksittainenSivu(QPainter &g, double kH, double kV, const document::PageRow *row,
                               const document::PaintData &data, const PageStyle &style);
    void piirraYksittainenSivu(PaintSurface &g, double kH, double kV, const document::PageRow *row,
                               const document::PaintData &data, const PageStyle &style);

    // YksittaissivunEditointi.PiirraSivu: reads the page row `sivunId` and the colours from the document
    // file and draws the page as above. Beeps when the document cannot be read, then draws the page
    // as an empty page; draws nothing for an ID of 0 or less.
    void piirraYksittainenSivu(QPainter &g, const QString &documentPath, qint64 sivunId, double kH, double kV,
                               const PageStyle &style);
    void piirraYksittainenSivu(PaintSurface &g, const QString &documentPath, qint64 sivunId, double kH,
                               double kV, const PageStyle &style);

    PictureCache &pictures() { return m_pictures; }

private:
    struct Geometry;
    struct PreparedArea
    {
        CustomAreaLine line;
        QColor background;
        QColor text;
        bool vertical = false;
    };
    void drawPageArea(PaintSurface &g, const Geometry &geo, const document::PageRow *row,
                      const document::PaintData &data, const PageStyle &style);
    const QList<PreparedArea> &customAreas(const QString &text);

    PictureCache m_pictures;
    // Custom pages by their area text, parsed once rather than on every paint.
    QHash<QString, QList<PreparedArea>> m_areas;
};

// Fitting a picture of w x h pixels into the page area box (80 x 88 layout units times `factor`,
// scaled by xs, ys): the destination rectangle relative to the page area's top-left corner.
QRectF fitPicture(int pictureWidth, int pictureHeight, double xs, double ys, double factor = 1.0);

// The colour of a `varit` colour ID text, or an invalid QColor when the part has no colour (empty
// ID, no such row, empty or unreadable code, or pure black, which counts as no colour).
QColor partColour(const QString &colourId, const document::PaintData &data);

// Draws `text` turned a quarter turn (1.570795 radians) in the surface's current font, size and
// colour; its anchor is (x + current text ascent - 5, y). Used for vertical custom-area texts.
void PiirraTekstiPystyyn(PaintSurface &g, const QString &text, double x, double y);
inline constexpr double kVerticalTextRotation = 1.570795;

// One entry of the selection as the frames need it: the cell corner stored with the entry and the
// page's running index.
struct SelectedCell
{
    double x = 0;
    double y = 0;
    qint64 pageNumber = 0;
};

// The frame of one selected page: one pixel inside the 80 x 100 page outline, spread shift included.
QRectF selectionFrameRect(const SelectedCell &cell);
inline const QColor kSelectionFrameColour{0x7E, 0x7E, 0x7E};
inline constexpr double kSelectionFramePen = 4;

// The selection frames, in screen pixels: nothing when the grid has no cell or nothing is selected.
void piirraKorostetustiValitut(PaintSurface &g, const QList<SelectedCell> &selection, bool gridHasCells);
void piirraKorostetustiValitut(QPainter &g, const QList<SelectedCell> &selection, bool gridHasCells);

// The drop-gap mark for the page corner (cx, cy) that the canvas's page-corner lookup answers
// (cx = the page drawing's left edge + 24): a bar on the page's left edge with a dot at each end.
struct DropGapMark
{
    QLineF bar;
    QRectF upperDot;
    QRectF lowerDot;
};
DropGapMark dropGapMark(int cx, int cy);
inline constexpr double kDropGapPen = 4;
void drawDropGapMark(PaintSurface &g, int cx, int cy, bool dark);

// FPkangas.piirraPudotusVali: tests the point (x, trunc(y + scrollY)), draws the mark at the corner
// that `cornerAt` answers and returns the running index that `indexAt` answers for the same point
// (the new `pudotusSivunID`; negative when no page is there).
using CornerLookup = std::function<QPoint(int x, int y)>;
using IndexLookup = std::function<int(int x, int y)>;
int piirraPudotusVali(PaintSurface &g, int x, int y, double scrollY, const CornerLookup &cornerAt,
                      const IndexLookup &indexAt, bool dark);
int piirraPudotusVali(QPainter &g, int x, int y, double scrollY, const CornerLookup &cornerAt,
                      const IndexLookup &indexAt, bool dark);

} // namespace render
