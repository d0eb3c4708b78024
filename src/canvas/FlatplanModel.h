#pragma once

#include "canvas/FlatplanLayout.h"
#include "canvas/SivuGridiLuokka.h"
#include "document/DocumentChanges.h"
#include "document/PageRows.h"
#include "document/PageTableResize.h"
#include "document/PublicationTable.h"
#include "document/Sqlite.h"
#include "render/PageRenderer.h"

#include <QList>
#include <QPair>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <optional>

class CanvasHost;
class QPainter;

namespace render {
class PaintSurface;
}

namespace canvas {

// Where the printed flatplan asks for the next sheet of paper.
class SheetBreaks
{
public:
    virtual ~SheetBreaks() = default;
    virtual void newPage() = 0;
    // Told when sheet `done` of `total` is drawn; false ends the print there (the user cancelled).
    virtual bool sheetDrawn(int done, int total)
    {
        (void)done;
        (void)total;
        return true;
    }
};

// What one paint or print reads of the document, once: the title fields and every page and colour row.
struct FlatplanData
{
    bool opened = false;    // the document could be connected
    bool titleRead = false; // the publication row was read
    TitleFields title;
    document::PaintData rows;
};
// Reads the document at `path`; beeps once when it cannot be connected (an empty path reads nothing,
// silently).
FlatplanData readFlatplanData(const QString &path);
// Reads the document on a connection already open.
FlatplanData readFlatplanData(sqlite::Connection &db);

// Outcome of storing a picture on the selected pages.
enum class PictureStore {
    Stored,
    Unreadable,  // the file is no picture we can read (the user was told)
    NoSelection, // nothing selected: nothing recorded, written or shown
    NoDocument,  // the host window has no document
    WriteFailed, // the write failed; the undo step was taken back (the user was told)
};

// The model of the flatplan canvas `FPkangas`: page counts and sheet settings, scale, grid cells,
// selection, gesture state and the last context-menu click; the document's rows it holds and their
// layout pass (FlatplanRows.cpp), the drawing of both onto a surface for screen and paper
// (FlatplanDrawing.cpp), the hit tests and the selection operations. No widgets: the printer, the page
// setup and the picture file dialog are beside the widget (FlatplanPrint, PictureFileChooser).
class FlatplanModel
{
public:
    FlatplanModel();
    virtual ~FlatplanModel();
    FlatplanModel(const FlatplanModel &) = delete;
    FlatplanModel &operator=(const FlatplanModel &) = delete;

    // ---- state (names as the document window's handlers use them)
    double ylhaalla = 0;
    double ScrolliArvoY = 0;
    double xScaleFactor = 1.0;
    double yScaleFactor = 1.0;
    int Rivimaara = 0;
    QList<SivuGridiLuokka> SivuGridiJoukko;
    QString tietokantatiedosto;
    qint64 Sivumaara = 0;
    qint64 Arkkimaara = 0;
    bool KansisivutErikseen = false;
    bool KansisivutMukanaNumeroinnissa = false;
    // The publication row the window shows when the document has no row 1.
    qint64 julkaisunID = 1;
    QList<qint64> valitutGridit;
    QList<SivuGridiLuokka> ValitutSivut;
    std::optional<SivuGridiLuokka> EdellinenValinta;
    int raahausAlkuX = 0;
    int raahausAlkuY = 0;
    bool raahausAlkoiValitustaGridiRuudusta = false;
    bool siirtoMenossa = false;
    bool raahausMenossa = false;
    // The last context click (the text commands of the menu write at that point).
    int contextuaaliosumaX = 0;
    int contextuaaliosumaY = 0;
    qint64 pudotusSivunID = 0;
    bool TuplaKlikattu = false;
    CanvasHost *Isantaikkuna = nullptr;

    // The canvas's size in units (the widget keeps them in step with itself).
    int kankaanLeveys = 714;
    int kankaanKorkeus = 640;

    // ---- the held rows and their layout
    // Makes the held rows and the layout current before they are used: reads the document again only
    // when it changed (documentChanged, a commit of another connection seen in the read connection's
    // data version, another file) and lays out again only when the rows, the width, the page counts or
    // the layout settings changed. With nothing changed it costs a file check and one pragma.
    // True when the rows or the layout changed.
    bool refresh();
    // Our own code wrote to this document: the next refresh reads it again.
    void documentChanged();
    // Our own commit, told with the rows it changed: when the held rows are those of the state the
    // write began from and the file holds nothing newer, reads just those rows into the held rows and
    // moves only the cells whose running numbers changed (the next refresh lays out again when the
    // cells or the legend or title changed otherwise). False when it cannot be sure: the next refresh
    // then reads the document if it changed, as for any other commit.
    bool takeOurWrite(const document::RowChanges &changes);
    const FlatplanData &heldData() const { return m_data; }
    // Moves each time a read finds the shown publication row changed since the previous read (by
    // another program or by us). A change of its page counts is taken into the four counts above at
    // once, so the flatplan is laid out for what the file holds.
    quint64 publicationChanges() const { return m_publicationChanges; }
    // Moves each time a read finds the colour rows changed since the previous read; the rows are then
    // heldData().rows.colours.
    quint64 colourChanges() const { return m_colourChanges; }
    // The shown publication row as last read (the columns the window shows); none before a read.
    const std::optional<sqlite::Row> &heldPublication() const { return m_heldPublication; }
    // The held rows' IDs by running index, for a resize of the page table to trust while the file is
    // still in the state they were read from; none when they are not known to be current, not laid out
    // in the grid yet, or not numbered 0 .. n-1 each once.
    std::optional<document::HeldPageNumbers> heldPageNumbers();
    // How often the whole document was read for the held rows, and how many page rows were read in
    // all, by those reads and by our writes' rows (for tests of the refresh).
    int documentReads() const { return m_reads; }
    qint64 pageRowsRead() const { return m_pageRowsRead; }
    // How often the layout pass ran on the held rows.
    int layoutPasses() const { return m_layoutPasses; }

    // ---- layout and drawing
    double LaskeKankaanKorkeus(qint64 pages, qint64 sections, double xs, double ys) const;

    // The layout pass of the screen: rebuilds the grid from `data`, records every laid-out page's
    // corner in its cell, sets both scale factors to 1.0, `Rivimaara` and the canvas height.
    ScreenLayout asetteleNaytolle(const FlatplanData &data, qint64 S, qint64 A, bool coversSeparate);
    // Draws a laid-out flatplan (title, labels, pages, legend) without changing the layout. With a valid
    // `visible` rectangle only the pages whose cells meet it are drawn (a repaint of an exposed region).
    void piirraNaytolle(render::PaintSurface &g, const FlatplanData &data, const ScreenLayout &layout,
                        const QRectF &visible = QRectF());
    // The held rows and layout as they stand; with a valid `visible` only what meets it.
    void piirraNaytolle(render::PaintSurface &g, const QRectF &visible = QRectF());
    // The same on a painter, limited to its clip when it has one.
    void piirraPidetyt(QPainter &g);
    // Makes the held rows current, lays them out for these page counts and draws the whole flatplan
    // (on a clipped painter only the pages that meet the clip).
    void PiirraSivutArkeittain(QPainter &g, qint64 S, qint64 A, bool coversSeparate, bool coversNumbered);
    void PiirraSivutArkeittain(render::PaintSurface &g, qint64 S, qint64 A, bool coversSeparate,
                               bool coversNumbered);

    // The flatplan on paper, sheet by sheet, from the cells of the last screen layout, which it leaves
    // as they are. False when the job was cut short: the paper holds no row of cells (the user has
    // been told), or `sheets` ended it after a sheet.
    bool PiirraSivutArkeittainTulostimeen(render::PaintSurface *g, SheetBreaks &sheets, qint64 S, qint64 A,
                                          bool coversSeparate, bool coversNumbered,
                                          const PaperMetrics &paper);

    // One page cell of running index `index` with its corner at (x, y); records (x, y) in the cell.
    void piirraSivu(render::PaintSurface &g, double x, double y, double xs, double ys, qint64 index,
                    bool forPrinter, const document::PaintData &rows, const render::PageStyle &style);
    // The legend's items with their first row's top at `y`.
    void piirraLegend(render::PaintSurface &g, const LegendLayout &legend, double y, bool printing);
    void piirräKorostetustiValitut(QPainter &g) const;
    void piirraKorostetustiValitut(QPainter &g) const { piirräKorostetustiValitut(g); }
    // The drop-gap mark for the pointer at (x, y) (scroll offset added); sets `pudotusSivunID`.
    void piirraPudotusVali(QPainter &g, int x, int y);
    void PiirraTekstiPystyyn(render::PaintSurface &g, const QString &text, double x, double y) const;

    void JarjestaSivugridijoukko();

    // ---- hit tests (points in the units of the last drawing)
    qint64 MikaGridiruutu(int x, int y) const;
    qint64 MikaGridiruudunSivunumero(int x, int y) const;
    qint64 PalautaJuoksevaSivunumero(int x, int y) const { return MikaGridiruudunSivunumero(x, y); }
    int osumapaikkaGridiRuudulla(int x, int y) const;
    int osumapaikanVasenReuna(int x) const;
    int osumapaikanYlaReuna(int y) const;
    QList<int> PalautaSivunYläkulma(int x, int y) const;
    QList<int> PalautaSivunYlakulma(int x, int y) const { return PalautaSivunYläkulma(x, y); }
    bool onkoGridiRuutuValittu(int x, int y) const;

    // ---- selection
    void valitseSivut(int x1, int y1, int x2, int y2);
    void togleValitseSivu(int x, int y);
    void NaytaAllaOlevaSivu(qint64 x, qint64 y);
    void ValitseTamaGridiruutu(qint64 x, qint64 y);
    // That page alone, and the new range anchor (as a plain click on an unselected page).
    void selectOnly(const SivuGridiLuokka &cell);
    // Nothing selected; the range anchor goes too unless kept (a press beside the pages keeps it).
    enum class Anchor { Forget, Keep };
    void clearSelection(Anchor anchor = Anchor::Forget);

    // ---- pictures and undo
    PictureStore TallennaSivunKuva(const QString &file);
    // Records the undo step in the host window's own journal; false when nothing was recorded.
    bool LisaaIsantaIkkunanUndoTapahtumiin(const QString &operation, const QString &table,
                                           const QString &keyColumn, const QList<qint64> &keys);

    // The canvas asks for a repaint after the document or the page counts changed: the widget lays
    // itself out again and repaints; the plain model counts.
    virtual void Invalidate();
    // A repaint for a changed selection: the rows and the layout stay, only the frames move.
    virtual void repaintSelection();
    int invalidateCount() const { return m_invalidates; }

    render::PageRenderer &renderer() { return m_renderer; }
    const ScreenLayout &lastLayout() const { return m_layout; }

protected:
    // The layout pass found a new canvas height (never called from inside the drawing itself).
    virtual void canvasHeightComputed(int height);
    // The page counts needed a taller canvas than can be shown; tells the user once per count.
    virtual void pageCountClamped(qint64 S, qint64 A);
    void tellPageCountClamped(qint64 S, qint64 A);

private:
    QString documentPathForPictures() const;
    // What the layout pass depends on besides the rows.
    struct LayoutInputs
    {
        int width = 0;
        qint64 pagesPerSection = 0;
        qint64 sections = 0;
        bool coversSeparate = false;
        bool legendOn = false;
        FlatplanFonts fonts;
        bool operator==(const LayoutInputs &) const = default;
    };
    LayoutInputs layoutInputs(qint64 S, qint64 A, bool coversSeparate) const;
    bool readIfChanged();
    // The held connection while it still reads the file at the path; dropped otherwise.
    bool readerCurrent();
    bool takeRows(const document::RowChanges &changes);
    // Takes the shown publication row as read (none: it could not be read, and nothing changes).
    void followPublication(const std::optional<sqlite::Row> &row);
    // Moves the cells of renumbered rows (`renumbered`: ID and old number) in place when the grid
    // holds every row at its own number before and after; false when the cells need laying out.
    bool moveCells(const QList<QPair<qint64, qint64>> &renumbered);

    sqlite::Connection m_reader; // the one read connection of this canvas, held while the file is open
    QByteArray m_readerIdentity; // device and inode of the file it holds
    qint64 m_readVersion = -1;
    bool m_rowsStale = true;
    bool m_readFailed = false; // the last read attempt failed (told once, not at every paint)
    QString m_failedPath;
    FlatplanData m_data;
    // The file's change counter of the state the held rows were read from (none: unknown).
    std::optional<quint32> m_heldCounter;
    // The publication row as last read, of the file at m_publicationPath, and its counts.
    std::optional<sqlite::Row> m_heldPublication;
    QString m_publicationPath;
    document::PublicationCounts m_heldCounts;
    quint64 m_publicationChanges = 0;
    quint64 m_colourChanges = 0;
    int m_reads = 0;
    qint64 m_pageRowsRead = 0;
    int m_layoutPasses = 0;
    bool m_laidOut = false;
    bool m_layoutStale = false; // held rows changed in a way the cells or the layout do not show yet
    bool m_gridIntact = false;  // the grid holds every held row, cell i the row numbered i
    bool m_cellsCurrent = false; // the grid's cells are those of the held rows (their corners may not be)
    LayoutInputs m_laidOutFor;

    render::PageRenderer m_renderer;
    ScreenLayout m_layout;
    int m_invalidates = 0;
    qint64 m_clampWarnedS = -1;
    qint64 m_clampWarnedA = -1;
};

} // namespace canvas
