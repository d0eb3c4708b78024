#pragma once

#include "document_window/CanvasGestureHost.h"

#include <QImage>
#include <QRect>

class CanvasGesture;

// Where the canvas begins in its document window: the drop gap is tested at the window's x.
inline constexpr int kCanvasLeftInWindow = 20;
class FPkangas;
class QEvent;

// The canvas half of the gesture host over the real flatplan canvas: hit tests, selection, pictures,
// drawing and the canvas's own undo journal (through its CanvasHost). The document window derives
// from it and adds the window half (text field, context menu, scrolling, undo pruning).
class FlatplanGestureHost : public CanvasGestureHost
{
public:
    explicit FlatplanGestureHost(FPkangas &canvas) : m_canvas(canvas) {}

    QString gestureDocumentPath() const override;
    UndoRecorder *gestureUndoRecorder() override;

    int gridCellCount() const override;
    qint64 pageIdAt(const QPoint &point) const override;
    DropGapHit dropGapAt(const QPoint &point) const override;
    bool isSelectedPageAt(const QPoint &point) const override;
    QList<qint64> selectedRunningIndexes() const override;
    std::optional<qint64> heldPageIdAt(qint64 runningIndex) const override;
    void clearSelection() override;
    void selectBand(const QPoint &from, const QPoint &to) override;
    void clickSelect(const QPoint &point) override;
    void selectOnlyPageUnder(const QPoint &point) override;
    // Queued: the picture is read and stored after the drop event has returned.
    void storePictureOnSelectedPages(const QString &file) override;

    void paintFlatplan(QPainter &painter, FlatplanPaint kind) override;
    void paintDropGapMark(QPainter &painter, const DropGapHit &hit) override;
    void repaintCanvas() override;
    void setCanvasCursor(Qt::CursorShape shape) override;

    FPkangas &canvas() { return m_canvas; }

private:
    FPkangas &m_canvas;
    // The sheets as the first paint of a drag drew them, for the part of the canvas that paint covered.
    QImage m_sheets;
    QRect m_sheetsArea;
};

// Hands one event of the canvas widget to the gesture (mouse, wheel, context menu, drag and drop).
// True when the event was taken; the window's CanvasHost::canvasEvent can return this directly.
bool dispatchCanvasGestureEvent(CanvasGesture &gesture, QEvent *event);

// The corner at which the drop-gap mark stands for the cell of `hit`: the page drawing's left edge
// plus 24 (so the bar falls just left of the page), at the cell's top.
QPoint dropGapMarkCorner(const DropGapHit &hit);
