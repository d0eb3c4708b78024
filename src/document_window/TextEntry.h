#pragma once

#include "document/PageRows.h"
#include "document/PageTexts.h"

#include <QList>
#include <QRect>
#include <QString>

#include <optional>

class UndoRecorder;
namespace canvas {
class FlatplanModel;
}

// Where the in-place text field opens over a page of the flatplan, worked out without a window.
// Boxes are in the document window's content coordinates: the canvas stands `kCanvasLeft` units
// right of the window's left edge and is moved up by the scroll offset.
namespace textentry {

inline constexpr int kCanvasLeft = 20;

// The scroll offset the boxes are moved up by: the canvas's last scroll value with its fraction
// dropped while the scroll bar is shown, else 0.
int scrollOffset(bool scrollBarVisible, double ylhaalla);

// The window x at which the boxes over the page under the canvas point begin (the page drawing's
// left edge plus 4, the canvas's offset included), for every cell including the last one's right
// strip; nothing when no page is under the point.
std::optional<int> fieldLeft(const canvas::FlatplanModel &model, int x, int y);

// The box over part `part` of a divided page: `cx` from fieldLeft, `Y` the cell top plus 5 as the
// canvas answers it, `s` the scroll offset. A division outside 1 and 2 is a whole page.
QRect partBox(qint64 division, int part, int cx, int Y, int s);

// One custom area under a canvas point: its index (canvas/CustomAreaAt.h), the rectangle it is drawn
// in (canvas units) and its stored text.
struct AreaHit
{
    int index = -1;
    QRectF rect;
    QString text;
};
std::optional<AreaHit> customAreaUnder(const canvas::FlatplanModel &model, const QString &areas, int x,
                                       int y);

// What an opening lays the field over: the target of the later save, the box and the text to preload.
struct Opening
{
    document::TextTarget target; // the page, the part and, for an area, the list as read
    int areaIndex = -1;          // the custom area, -1 for a page part
    QRect box;
    QString text;
};

// The opening for a double-click at canvas point (x, y) over `row`, the page row of the cell under
// it. Nothing when no page is under the point or a custom page has no area there.
std::optional<Opening> openingAt(const canvas::FlatplanModel &model, const document::PageRow &row, int x,
                                 int y, int s);

// Selects the page under the point as a click would (modifiers held now) unless it is already
// selected; true when it did.
bool selectUnlessSelected(canvas::FlatplanModel &model, int x, int y);

// `sivut.ID` of every selected page, in selection order.
QList<qint64> selectedIds(const canvas::FlatplanModel &model);
// The running page numbers of the selection, in selection order.
QList<qint64> selectedPageNumbers(const canvas::FlatplanModel &model);

// The opening for canvas point (x, y) of the document at `path`: selects the page under the point
// unless it is selected (modifiers held now), reads its row and works out the opening as openingAt
// does, then repeats the selection click when it made one. Writes nothing. `error` receives the
// database's words when the row could not be read.
std::optional<Opening> openingByPoint(canvas::FlatplanModel &model, const QString &path, int x, int y, int s,
                                      QString *error = nullptr);

// Writes `text` into the part under the canvas's last context point of every selected page, selecting
// the page under that point first unless it is selected (and repeating that click afterwards). One undo
// step `operation` keyed by page number before the write, dropped again when the write fails. `area`
// is the custom area of the open field, written once when its page is among the selection. Nothing is
// recorded or written for an empty selection (the result is then Written).
document::TextWriteResult writeTextToSelection(canvas::FlatplanModel &model, const QString &path,
                                               UndoRecorder *recorder, const QString &operation,
                                               const QString &text,
                                               const std::optional<document::TextTarget> &area);

} // namespace textentry
