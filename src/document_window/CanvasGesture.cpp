#include "document_window/CanvasGesture.h"

#include "document_window/CanvasDrop.h"
#include "platform/Keyboard.h"

#include <QMimeData>
#include <QPainter>

#include <algorithm>

namespace {

bool shiftOrCommand()
{
    return platform::shiftKey() || platform::commandKey();
}

} // namespace

CanvasGesture::CanvasGesture(CanvasGestureHost &host) : m_host(host) {}

void CanvasGesture::paint(QPainter &painter)
{
    // While the pointer is dragged only the frames and the gap mark change.
    const bool dragging = m_pointerMoved && (m_state.siirtoMenossa || m_state.raahausMenossa);
    FlatplanPaint kind = FlatplanPaint::Full;
    if (dragging)
        kind = m_dragPainted ? FlatplanPaint::DragAgain : FlatplanPaint::DragFirst;
    m_dragPainted = dragging;
    m_host.paintFlatplan(painter, kind);
    // The gap is looked for only once the pointer has moved in this gesture, so a paint right after
    // the press that armed the move never finds a gap from an earlier gesture.
    if (m_state.siirtoMenossa && m_state.raahausAlkoiValitustaGridiRuudusta && m_pointerMoved) {
        const DropGapHit hit = m_host.dropGapAt(m_pointer);
        m_state.pudotusSivunID = hit.runningIndex;
        if (hit.isValid())
            m_host.paintDropGapMark(painter, hit);
    }
}

bool CanvasGesture::wheel(int deltaY)
{
    if (deltaY != 0)
        m_host.setScrollValue(m_host.scrollValue() + deltaY);
    return false;
}

int CanvasGesture::wheelDeltaY(const QPoint &pixelDelta, const QPoint &angleDelta)
{
    if (!pixelDelta.isNull())
        return -pixelDelta.y();
    // One notch of a wheel (120) scrolls half a row of page cells.
    return -angleDelta.y() / 2;
}

bool CanvasGesture::press(const QPoint &point, Qt::MouseButton button)
{
    if (button != m_claimedButton && claimHeld())
        return false; // the gesture goes on and ends with its own button's release
    if (button == Qt::RightButton) {
        if (m_pressTaken) {
            // The gesture's release went elsewhere (a modal box): that gesture ends here, unfinished.
            m_pressTaken = false;
            m_state.siirtoMenossa = false;
            m_state.raahausMenossa = false;
            m_pointerMoved = false;
            m_host.setCanvasCursor(Qt::ArrowCursor);
            m_host.repaintCanvas();
        }
        return false;
    }
    m_pressTaken = true;
    m_claimedButton = button;
    m_held |= button;
    m_pointerMoved = false;
    m_dragPainted = false;
    // A release can get lost (a modal box during the press takes it): a press never inherits the
    // marks of an earlier gesture.
    m_state.siirtoMenossa = false;
    m_state.raahausMenossa = false;
    m_state.TuplaKlikattu = false;
    // Every taken press is the start of its own gesture: a rubber band never starts from an earlier press.
    m_state.raahausAlkuX = point.x();
    m_state.raahausAlkuY = point.y();

    if (m_host.gridCellCount() > 0 && m_host.pageIdAt(point) < 0) {
        m_host.clearSelection();
        return true;
    }
    if (m_host.isSelectedPageAt(point)) {
        if (shiftOrCommand())
            return true;
        m_host.hideTextField();
        m_state.siirtoMenossa = true;
        m_state.raahausAlkoiValitustaGridiRuudusta = true;
        // No gap until the pointer moves: a click on a selected page without a drag moves nothing.
        m_state.pudotusSivunID = -1;
        return true;
    }
    m_host.hideTextField();
    return true;
}

bool CanvasGesture::doubleClick(const QPoint &point, Qt::MouseButton button)
{
    if (!press(point, button))
        return false;
    m_state.TuplaKlikattu = true;
    m_host.beginTextEntry(point);
    return true;
}

void CanvasGesture::drag(const QPoint &point)
{
    if (!m_pressTaken)
        return;
    if (shiftOrCommand())
        return;
    if (m_state.siirtoMenossa) {
        m_pointer = point;
        m_pointerMoved = true;
        // The gap follows the pointer at once, so a release that comes before the next paint uses
        // the page the pointer is over now.
        m_state.pudotusSivunID = m_host.dropGapAt(point).runningIndex;
        m_host.setCanvasCursor(Qt::ClosedHandCursor);
        m_host.repaintCanvas();
        return;
    }
    if (point.x() != m_state.raahausAlkuX && point.y() != m_state.raahausAlkuY) {
        m_state.raahausMenossa = true;
        m_pointerMoved = true;
        m_host.selectBand(QPoint(m_state.raahausAlkuX, m_state.raahausAlkuY), point);
        m_host.repaintCanvas();
    }
}

void CanvasGesture::release(const QPoint &point, Qt::MouseButton button)
{
    if (!m_pressTaken || button != m_claimedButton)
        return;
    m_pressTaken = false;
    m_held &= ~Qt::MouseButtons(button);
    m_host.pruneUnchangedUndoSteps();
    const int cells = m_host.gridCellCount();

    if (m_state.TuplaKlikattu) {
        m_state.raahausMenossa = false;
        m_state.siirtoMenossa = false;
        m_state.TuplaKlikattu = false;
        m_host.setCanvasCursor(Qt::ArrowCursor);
    } else if (m_state.raahausMenossa) {
        m_state.raahausMenossa = false;
        m_host.setCanvasCursor(Qt::ArrowCursor);
    } else if (m_state.siirtoMenossa) {
        runPageMove();
    } else if (cells > 0) {
        m_host.clickSelect(point);
    }
    m_pointerMoved = false;
    m_host.repaintCanvas();
}

void CanvasGesture::runPageMove()
{
    m_lastMove = pagemove::Result{};
    const qint64 gap = m_state.pudotusSivunID;
    if (gap >= 0) {
        const pagemove::Plan plan = pagemove::planMove(m_host.selectedRunningIndexes(), gap);
        m_state.valitutGridit = plan.selected;
        const QString path = m_host.gestureDocumentPath();
        if (plan.movesPages()) {
            if (path.isEmpty())
                m_lastMove.outcome = pagemove::Outcome::NoDocument;
            else
                m_lastMove = m_writer.write(path, plan, m_host.gestureUndoRecorder(),
                                            [this](qint64 index) { return m_host.heldPageIdAt(index); });
        }
        m_host.clearSelection();
    }
    m_state.siirtoMenossa = false;
    m_host.setCanvasCursor(Qt::ArrowCursor);
}

void CanvasGesture::contextMenu(const QPoint &point)
{
    // Its menu's grab would take the release that ends the gesture.
    if (claimHeld())
        return;
    m_host.showContextMenu(point);
}

bool CanvasGesture::acceptsDrag(const QMimeData *data) const
{
    return canvasdrop::isPictureFile(canvasdrop::firstDroppedFile(data));
}

bool CanvasGesture::dragOver(const QPoint &point)
{
    m_host.selectOnlyPageUnder(point);
    return false;
}

void CanvasGesture::drop(const QPoint &point, const QMimeData *data)
{
    const QString file = canvasdrop::firstDroppedFile(data);
    // The drag-over made the page under the pointer the only selected one; beside the pages the
    // picture goes to every page selected now, and with none selected nowhere.
    if (!file.isEmpty() && !canvasdrop::isFlatplanDocument(file)) {
        if (m_host.gridCellCount() > 0 && m_host.pageIdAt(point) >= 0)
            m_host.selectOnlyPageUnder(point);
        m_host.storePictureOnSelectedPages(file);
    }
    m_state.valitutGridit.clear();
    m_host.repaintCanvas();
}

void CanvasGesture::dragExit()
{
    m_state.valitutGridit.clear();
    m_host.repaintCanvas();
}
