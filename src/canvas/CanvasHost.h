#pragma once

#include <QString>

class FPkangas;
class QEvent;
class QPainter;
class QWidget;
class UndoRecorder;

// What the flatplan canvas asks of the document window that hosts it. The window implements it; the
// canvas never reaches for another window (a canvas command's undo step belongs to its own window).
class CanvasHost
{
public:
    virtual ~CanvasHost() = default;

    // The undo journal of this window; nullptr records nothing.
    virtual UndoRecorder *canvasUndoRecorder() = 0;
    // The window's document file (`latr_tietokantaTiedosto`); empty when it has none or it vanished.
    virtual QString canvasDocumentPath() const = 0;

    // The window handles the canvas's events (mouse, drag and drop, context menu, double-click).
    // True when the event was handled; otherwise the canvas gives it to QWidget.
    virtual bool canvasEvent(FPkangas *canvas, QEvent *event)
    {
        (void)canvas;
        (void)event;
        return false;
    }
    // The window's paint handler. False lets the canvas draw the flatplan, the selection frames and,
    // during a page move, the drop gap itself.
    virtual bool paintCanvas(FPkangas *canvas, QPainter &painter)
    {
        (void)canvas;
        (void)painter;
        return false;
    }
    // The canvas took a new height after a layout pass (for the window's scroll range).
    virtual void canvasHeightChanged(int height) { (void)height; }
    // Parent for the canvas's dialogs.
    virtual QWidget *canvasDialogParent() { return nullptr; }
};
