#pragma once

#include "document_window/CanvasGestureFlatplan.h"
#include "document_window/ContextMenuCanvasHost.h"

#include <QWidget>

class Window1;

// The content area under the menu bar: the window's own background and the controls' parent.
class WindowArea : public QWidget
{
public:
    explicit WindowArea(Window1 *window);

protected:
    void paintEvent(QPaintEvent *) override;
    void mousePressEvent(QMouseEvent *e) override;
    void wheelEvent(QWheelEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;

private:
    Window1 *m_window;
};

// The window half of the canvas gestures: text field, context menu, scrolling, undo pruning.
class WindowGestureHost : public FlatplanGestureHost
{
public:
    WindowGestureHost(Window1 &window, FPkangas &canvas);

    void pruneUnchangedUndoSteps() override;
    void hideTextField() override;
    void beginTextEntry(const QPoint &point) override;
    void showContextMenu(const QPoint &point) override;
    int scrollValue() const override;
    void setScrollValue(int value) override;

private:
    Window1 &m_window;
};

// The window half of the context menu: the document, the journal, the tools panel.
class WindowContextMenuHost : public ContextMenuCanvasHost
{
public:
    WindowContextMenuHost(Window1 &window, FPkangas &canvas);

    QString contextMenuDocumentPath() const override;
    UndoRecorder *contextMenuUndoRecorder() override;
    bool isColoursTabShown() const override;
    void NaytaVarit() override;
    void openPageEditor(qint64 pageId, double kerroinH, double kerroinV) override;

private:
    Window1 &m_window;
};
