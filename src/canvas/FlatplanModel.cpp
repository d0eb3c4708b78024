/*
 * Holds the page cells of a flatplan canvas, answers which page lies under a point, keeps the
 * selection and stores a picture on the selected pages. asetteleNaytolle comes first: it builds
 * the cells from the rows, has layoutScreen place them and copies the corners back, and the hit
 * tests and selection methods read those corners. Selected pages are entries in a list of their
 * own, next to a remembered anchor for range selection. Storing a picture takes its page numbers
 * from that list and records an undo step before it writes.
 */
#include "canvas/FlatplanModel.h"

#include "document/laiterekisteriKyselyt_vajaa.h"

#include "canvas/CanvasHost.h"
#include "canvas/FlatplanInputs.h"
#include "canvas/PagePicture.h"
#include "canvas/UndoRecorder.h"
#include "document/Dates.h"
#include "document/Sqlite.h"
#include "platform/Dialogs.h"
#include "platform/Keyboard.h"
#include "platform/Sound.h"
#include "render/PictureCodec.h"
#include "ui_text/AppSettings.h"
#include "ui_text/Text.h"

#include <QFileInfo>

#include <algorithm>
#include <cmath>

namespace canvas {

using detail::fillLayoutInput;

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

QString pictureNotStoredText()
{
    return ui_text::text("FPkangas.kKuvaaEiTallennettu", "The picture could not be stored on the pages.");
}

// Compared with 0 and not with 1, because the remainder of a negative odd number is -1.
bool isOdd(qint64 n)
{
    return n % 2 != 0;
}

// Converting a double outside the range of int is undefined, so large values are held at two
// billion either way, and a NaN, the one value unequal to itself, gives 0.
int truncInt(double v)
{
    const double t = std::trunc(v);
    if (!(t == t))
        return 0;
    return t > 2e9 ? 2000000000 : t < -2e9 ? -2000000000 : int(t);
}

} // namespace

FlatplanModel::FlatplanModel() = default;

FlatplanModel::~FlatplanModel() = default;

double FlatplanModel::LaskeKankaanKorkeus(qint64 pages, qint64 sections, double xs, double ys) const
{
    return canvas::LaskeKankaanKorkeus(kankaanLeveys, pages, sections, xs, ys);
}

void FlatplanModel::JarjestaSivugridijoukko()
{
    // Equal numbers keep their order; numbers outside 0..N-1 have no place in the grid. The new cells
    // carry only ID and number: their corners are set when their pages are laid out. A counting sort:
    // the numbers are the cells' own places.
    const qsizetype n = SivuGridiJoukko.size();
    // One place more than there are numbers: each count goes one place up, so that after the
    // summing start[v] is the number of cells with a number below v, which is where the first v
    // belongs.
    QList<qsizetype> start(n + 1, 0);
    for (const SivuGridiLuokka &cell : std::as_const(SivuGridiJoukko)) {
        if (cell.Sivunumero >= 0 && cell.Sivunumero < n)
            ++start[cell.Sivunumero + 1];
    }
    for (qsizetype i = 0; i < n; ++i)
        start[i + 1] += start[i];
    // For the numbers 2, 0, 0, 7 the sums are 0, 2, 2, 3, 3. The list gets three places, the two
    // zeros take 0 and 1, the 2 takes place 2, and the 7 is dropped.
    QList<SivuGridiLuokka> ordered(start.at(n));
    for (const SivuGridiLuokka &cell : std::as_const(SivuGridiJoukko)) {
        if (cell.Sivunumero >= 0 && cell.Sivunumero < n)
            ordered[start[cell.Sivunumero]++].LisaaTiedot_ID_sivu(cell.IDnumero, cell.Sivunumero);
    }
    SivuGridiJoukko = std::move(ordered);
}

// Gets the cells ready, lays them out for the current width, writes the places back to the cells
// and then reports a changed height or a clamped page count.
ScreenLayout FlatplanModel::asetteleNaytolle(const FlatplanData &data, qint64 S, qint64 A,
                                             bool coversSeparate)
{
    xScaleFactor = 1.0;
    yScaleFactor = 1.0;
    // Compared by address: only the model's own m_data counts as held, and an equal copy passed in
    // does not.
    const bool held = &data == &m_data;
    if (held && m_cellsCurrent) {
        // The cells are those of the held rows already: only their corners are laid out again.
        for (SivuGridiLuokka &cell : SivuGridiJoukko)
            cell.LisaaTiedot_paikka(0, 0);
    } else {
        // Unopened or unreadable data leaves no cells, and the layout then gets a cell count of 0
        // and lists no pages.
        SivuGridiJoukko.clear();
        if (data.opened && data.rows.ok) {
            SivuGridiJoukko.reserve(data.rows.pages.size());
            for (const document::PageRow &row : data.rows.pages) {
                SivuGridiLuokka cell;
                cell.LisaaTiedot_ID_sivu(row.ID, row.sivunumero);
                SivuGridiJoukko.append(cell);
            }
            JarjestaSivugridijoukko();
        }
    }

    ScreenLayoutInput in;
    in.width = kankaanLeveys;
    fillLayoutInput(in, data, S, A, coversSeparate, SivuGridiJoukko.size());
    ScreenLayout layout = layoutScreen(in);

    // A running index is a position in the sorted grid, not a page number. The two differ once
    // numbers are missing or doubled.
    for (const PlacedPage &p : std::as_const(layout.pages)) {
        if (p.runningIndex >= 0 && p.runningIndex < SivuGridiJoukko.size())
            SivuGridiJoukko[p.runningIndex].LisaaTiedot_paikka(p.x, p.y);
    }
    Rivimaara = layout.Rivimaara;
    // The held rows' own layout: whether a renumbering among the cells can move them in place.
    m_cellsCurrent = held;
    if (held) {
        m_layoutStale = false;
        ++m_layoutPasses;
    }
    // True only if no row was dropped in sorting and each cell's number equals its position. The
    // numbers 0, 1, 1 keep all three cells but fail at position 2.
    m_gridIntact = held && data.opened && data.rows.ok && SivuGridiJoukko.size() == data.rows.pages.size();
    for (qsizetype i = 0; m_gridIntact && i < SivuGridiJoukko.size(); ++i)
        m_gridIntact = SivuGridiJoukko.at(i).Sivunumero == i;
    // kankaanKorkeus is set before the hook runs, so code called from it reads the new height;
    // m_layout still holds the previous layout at that point.
    if (layout.height != kankaanKorkeus) {
        kankaanKorkeus = layout.height;
        canvasHeightComputed(layout.height);
    }
    if (layout.clamped)
        pageCountClamped(S, A);
    m_layout = layout;
    return layout;
}

// ---- hit tests

qint64 FlatplanModel::MikaGridiruutu(int x, int y) const
{
    // The first cell in page order that contains the point wins, and -1 stands for no cell.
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

// Gives the quarter of the page under the point: 0 upper left, 1 lower left, 2 upper right, 3
// lower right. 0 is also the answer when no page is hit. For page 1 with its corner at (140, 160)
// the box starts at x 160, so the point (210, 220) gives 3.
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

// Looks at x alone, so the first cell in that column answers for all rows. The result lies a
// little inside the page's left edge: for a corner at 140 it is 143 at an even position and 165 at
// an odd one. 0 means no column was hit.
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

// Looks at y alone, so one cell answers for its whole row; 0 means the point is between rows.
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
        // Only the last cell gives up its right edge; a point there ends as (-1, -1).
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
    // With Shift or Command held the range is added to the entries already there, without a check
    // for pages listed twice.
    const bool keep = platform::shiftKey() || platform::commandKey();
    if (!keep)
        ValitutSivut.clear();
    if (!SivuGridiJoukko.isEmpty()) {
        qsizetype start = -1;
        qsizetype end = -1;
        // Finds the cells under the two end points of the drag. The boxes are tested at the cells'
        // plain corners, without the shift of odd pages.
        for (qsizetype i = 0; i < SivuGridiJoukko.size(); ++i) {
            const int X = truncInt(SivuGridiJoukko.at(i).Xkohta);
            const int Y = truncInt(SivuGridiJoukko.at(i).Ykohta);
            if (x1 >= X && x1 <= X + 80 && y1 >= Y && y1 <= Y + 100)
                start = i;
            if (x2 >= X && x2 <= X + 80 && y2 >= Y && y2 <= Y + 100)
                end = i;
        }
        // Both ends must lie on a page; otherwise nothing is added, though a plain drag has
        // already emptied the selection.
        if (start >= 0 && end >= 0) {
            const qsizetype step = end < start ? -1 : 1;
            // Walks from the start to the end of the drag, backwards if need be, so the entries
            // stand in drag order. The test comes after the append, so a drag within one page
            // selects that page.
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

    // Shift adds the clicked page and those strictly between it and the anchor. The anchor itself
    // stays, so further Shift clicks are measured from the same page; without an anchor only the
    // clicked page is added.
    if (platform::shiftKey()) {
        ValitutSivut.append(clicked);
        if (EdellinenValinta) {
            const SivuGridiLuokka anchor = *EdellinenValinta;
            const qint64 a = anchor.Sivunumero;
            const qint64 c = clicked.Sivunumero;
            QList<SivuGridiLuokka> between;
            if (a < c) {
                for (const SivuGridiLuokka &cell : std::as_const(SivuGridiJoukko)) {
                    // Page number and position must both lie between the two ends.
                    if (cell.Sivunumero > a && cell.Sivunumero < c &&
                        cell.OnkoEdella(anchor.Xkohta, anchor.Ykohta) &&
                        cell.OnkoJaljessa(clicked.Xkohta, clicked.Ykohta))
                        between.append(cell.kopio());
                }
            } else if (c < a) {
                // Walked backwards, so the entries run from the anchor toward the clicked page in
                // this direction too.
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
        // Command switches one entry and leaves the others. Only adding moves the anchor; removing
        // a page leaves it as it was.
        const qsizetype at = firstEntryOfClicked();
        if (at >= 0) {
            ValitutSivut.removeAt(at);
        } else {
            ValitutSivut.append(clicked);
            EdellinenValinta = clicked.kopio();
        }
    } else {
        // Must be read before the list is emptied. A plain click on a page that was selected
        // leaves nothing selected and no anchor, even if other pages were selected with it.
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

// Makes the page under the point the only selected one and leaves the anchor alone. A point
// outside the pages changes nothing.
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
            // The page is already the only one selected, so neither the list nor the repaint count
            // changes.
            if (ValitutSivut.first().IDnumero == cell.IDnumero)
                continue;
            ValitutSivut.clear();
        }
        ValitutSivut.append(cell.kopio());
        repaintSelection();
    }
}

// Sets the anchor as well, so a following Shift click extends from this page.
void FlatplanModel::selectOnly(const SivuGridiLuokka &cell)
{
    ValitutSivut = {cell.kopio()};
    EdellinenValinta = cell.kopio();
    repaintSelection();
}

// Unless the anchor is to be forgotten it outlives the selection, and a later Shift click still
// measures from it.
void FlatplanModel::clearSelection(Anchor anchor)
{
    ValitutSivut.clear();
    if (anchor == Anchor::Forget)
        EdellinenValinta.reset();
    repaintSelection();
}

void FlatplanModel::NaytaAllaOlevaSivu(qint64 x, qint64 y)
{
    ValitseTamaGridiruutu(x, y);
    repaintSelection();
}

// ---- pictures and undo

QString FlatplanModel::documentPathForPictures() const
{
    // The window's document goes before the model's own path, even when the window's is empty. A
    // path that does not lead to an existing file becomes an empty string, which callers take as
    // no document.
    const QString path = Isantaikkuna ? Isantaikkuna->canvasDocumentPath() : tietokantatiedosto;
    return (!path.isEmpty() && QFileInfo(path).isFile()) ? path : QString();
}

// The checks run in a fixed order: picture, selection, document, undo, write. An unreadable
// picture is therefore reported even when no page is selected, while a missing selection returns
// without a message.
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
    // The pages are addressed by page number, not by ID, and the undo record and the write get the
    // same list.
    QList<qint64> keys;
    keys.reserve(ValitutSivut.size());
    for (const SivuGridiLuokka &entry : std::as_const(ValitutSivut))
        keys.append(entry.Sivunumero);

    // Recorded before the write, while the rows still hold their old content. Without a window or
    // a recorder the result is false, and the picture is stored without an undo step.
    const bool recorded = LisaaIsantaIkkunanUndoTapahtumiin(addPictureUndoName(), QStringLiteral("sivut"),
                                                            QStringLiteral("sivunumero"), keys);
    // A picture Undo could not take back is not stored; the journal has told the user why.
    if (!recorded && Isantaikkuna && Isantaikkuna->canvasUndoRecorder())
        return PictureStore::WriteFailed;
    QString error;
    if (!writePagePicture(path, keys, base64, changeDate, &error)) {
        // The write failed, so the step just recorded describes a change that did not happen; left
        // in place, it would be the next thing to undo.
        if (recorded && Isantaikkuna && Isantaikkuna->canvasUndoRecorder())
            Isantaikkuna->canvasUndoRecorder()->discardLastUndoStep();
        platform::dialogs().caution(pictureNotStoredText(), error, parent);
        return PictureStore::WriteFailed;
    }
    return PictureStore::Stored;
}

// Returns false both when there is no recorder to ask and when the recorder refuses; a caller that
// must tell the two apart has to look for the recorder itself.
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
    // Only the last pair of counts is remembered. Repeated layouts of the same counts stay quiet,
    // while going to other counts that are also clamped and back again tells the user each time.
    if (S == m_clampWarnedS && A == m_clampWarnedA)
        return;
    m_clampWarnedS = S;
    m_clampWarnedA = A;
    platform::dialogs().message(pageCountClampedText());
}

} // namespace canvas
