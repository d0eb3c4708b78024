#pragma once

#include "document_window/CanvasGestureHost.h"
#include "document_window/PageMove.h"

#include <QList>
#include <QPoint>

class QMimeData;
class QPainter;

// The state of one mouse gesture on the flatplan canvas, from press to release. It lives as long as
// the window; the names are those the canvas handlers have always used.
struct CanvasGestureState
{
    int raahausAlkuX = 0; // press point of the gesture (the rubber band's start)
    int raahausAlkuY = 0;
    bool siirtoMenossa = false;                      // a page move is armed
    bool raahausAlkoiValitustaGridiRuudusta = false; // the armed move began on a selected page
    bool raahausMenossa = false;                     // the rubber band is running
    bool TuplaKlikattu = false;                      // a double-click happened: the next release only resets
    qint64 pudotusSivunID = 0;                       // the drop gap: running index, -1 over no page
    QList<qint64> valitutGridit;                     // the page move's working list
};

// The mouse handling of one document window's flatplan canvas. The window's canvas handlers call
// these with canvas coordinates; everything the gestures need of the window and the canvas model
// goes through the host.
class CanvasGesture
{
public:
    explicit CanvasGesture(CanvasGestureHost &host);

    // Canvas1_Paint: the flatplan, its selection frames and, while a move is armed, the drop gap.
    void paint(QPainter &painter);
    // Canvas1_MouseWheel: scrolls by deltaY canvas units (positive downwards); never handled.
    bool wheel(int deltaY);
    // Canvas1_MouseDown. False for a contextual click (the right button): no drag and no release follow.
    // Another button pressed while the one that began a gesture is held is ignored, and so is its menu.
    bool press(const QPoint &point, Qt::MouseButton button);
    // The second press of a double-click: the press, then the mark that makes the next release quiet,
    // then the text entry over the point.
    bool doubleClick(const QPoint &point, Qt::MouseButton button);
    // Canvas1_MouseDrag, with the button held.
    void drag(const QPoint &point);
    // Canvas1_MouseMove without a button: nothing.
    void move(const QPoint &) {}
    // Canvas1_MouseUp.
    void release(const QPoint &point, Qt::MouseButton button);
    // The context-menu event (right button or the context-menu key): none while a gesture's button is held.
    void contextMenu(const QPoint &point);
    // The buttons a mouse event says are held, so a claim whose release went elsewhere is not kept.
    void noteHeldButtons(Qt::MouseButtons held) { m_held = held; }

    // Canvas1_DragEnter: whether a drag from outside may be dropped on the canvas.
    bool acceptsDrag(const QMimeData *data) const;
    // Canvas1_DragOver; false: the drop is not refused.
    bool dragOver(const QPoint &point);
    // Canvas1_DropObject.
    void drop(const QPoint &point, const QMimeData *data);
    // Canvas1_DragExit.
    void dragExit();

    const CanvasGestureState &state() const { return m_state; }
    CanvasGestureState &state() { return m_state; }
    // The result of the last page move (for the window's status and for tests).
    const pagemove::Result &lastMove() const { return m_lastMove; }
    pagemove::Writer &moveWriter() { return m_writer; }

    // Wheel delta of a Qt wheel event in canvas units, positive downwards.
    static int wheelDeltaY(const QPoint &pixelDelta, const QPoint &angleDelta);

private:
    void runPageMove();
    bool claimHeld() const { return m_pressTaken && (m_held & m_claimedButton); }

    CanvasGestureHost &m_host;
    CanvasGestureState m_state;
    QPoint m_pointer;            // last drag position, where the drop gap is looked for
    bool m_pointerMoved = false; // the pointer was dragged since the press
    bool m_dragPainted = false;  // a paint of this drag has run
    bool m_pressTaken = false;
    Qt::MouseButton m_claimedButton = Qt::NoButton; // the button of the taken press
    Qt::MouseButtons m_held;                        // as the last mouse event said
    pagemove::Writer m_writer;
    pagemove::Result m_lastMove;
};
