#pragma once

#include <QList>
#include <QPoint>
#include <QPointF>
#include <QString>
#include <Qt>

#include <optional>

class QPainter;
class UndoRecorder;

// The page found under a point for the drop gap: one hit rule gives both the gap and its mark.
struct DropGapHit
{
    qint64 runningIndex = -1; // `sivunumero` of the first cell whose box holds the point; -1 for none
    QPointF cellCorner;       // that cell's top-left corner (`Xkohta`, `Ykohta`), before the odd-page shift

    bool isValid() const { return runningIndex >= 0; }
};

enum class FlatplanPaint {
    Full,      // an ordinary paint from the rows
    DragFirst, // the first paint of a drag: from the rows, kept for the paints that follow
    DragAgain, // a later paint of the same drag
};

// What the canvas gestures need of their document window and its canvas. The window implements it
// by calling its canvas model; every point is in the canvas's own coordinates (those of the mouse
// events and of the grid cells, scrolling already included).
class CanvasGestureHost
{
public:
    virtual ~CanvasGestureHost() = default;

    // ---- the document and its undo journal
    // The canvas's document file; empty when there is none.
    virtual QString gestureDocumentPath() const = 0;
    // The journal of THIS window (the one the canvas belongs to), never another one.
    virtual UndoRecorder *gestureUndoRecorder() = 0;
    // Drops the undo steps that changed nothing (run at the start of every release).
    virtual void pruneUnchangedUndoSteps() = 0;

    // ---- the canvas model: grid cells, hit tests and selection
    virtual int gridCellCount() const = 0;
    // Page row ID of the first cell whose box holds the point; -1 when none does.
    virtual qint64 pageIdAt(const QPoint &point) const = 0;
    // The first cell whose box holds the point, as a drop gap; invalid when none does.
    virtual DropGapHit dropGapAt(const QPoint &point) const = 0;
    // Whether the box of a selected entry holds the point.
    virtual bool isSelectedPageAt(const QPoint &point) const = 0;
    // Running indexes of the selection's entries, in selection order (a page may stand twice).
    virtual QList<qint64> selectedRunningIndexes() const = 0;
    // The page row ID at a running index as the laid-out cells hold it; nothing when they do not know
    // (the page move then reads the IDs from the document).
    virtual std::optional<qint64> heldPageIdAt(qint64 runningIndex) const
    {
        (void)runningIndex;
        return std::nullopt;
    }
    virtual void clearSelection() = 0;
    // The rubber band from the press point to the pointer.
    virtual void selectBand(const QPoint &from, const QPoint &to) = 0;
    // The click selection at the point: Shift range, Command toggle or plain click, by the live keys.
    virtual void clickSelect(const QPoint &point) = 0;
    // While a file is dragged over the canvas: the page under the point becomes the only selected one.
    virtual void selectOnlyPageUnder(const QPoint &point) = 0;
    // Stores the picture file on every selected page with one undo step in this window.
    virtual void storePictureOnSelectedPages(const QString &file) = 0;

    // ---- drawing
    // Draws the whole flatplan with the selection frames. While a drag runs the pages cannot change,
    // so the host may keep the sheets of the drag's first paint and draw later paints of the same drag
    // from them instead of reading and drawing every page again (the frames are always drawn anew).
    virtual void paintFlatplan(QPainter &painter, FlatplanPaint kind) = 0;
    // Draws the drop-gap mark in front of the page of `hit`.
    virtual void paintDropGapMark(QPainter &painter, const DropGapHit &hit) = 0;
    // Invalidates the whole canvas.
    virtual void repaintCanvas() = 0;
    virtual void setCanvasCursor(Qt::CursorShape shape) = 0;

    // ---- the window
    // Saves and hides the in-place text field (a no-op when it is hidden).
    virtual void hideTextField() = 0;
    // The double-click's own work: freeze frame and the in-place text field over the point.
    virtual void beginTextEntry(const QPoint &point) = 0;
    // The canvas's context menu at the point (right button or context-menu key).
    virtual void showContextMenu(const QPoint &point) = 0;
    virtual int scrollValue() const = 0;
    virtual void setScrollValue(int value) = 0;
};
