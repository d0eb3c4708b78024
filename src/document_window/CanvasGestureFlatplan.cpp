#include "document_window/CanvasGestureFlatplan.h"

#include "canvas/CanvasHost.h"
#include "canvas/FPkangas.h"
#include "document_window/CanvasGesture.h"
#include "platform/Appearance.h"
#include "render/PageRenderer.h"
#include "render/PaintSurface.h"

#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

QString FlatplanGestureHost::gestureDocumentPath() const
{
    return m_canvas.tietokantatiedosto;
}

UndoRecorder *FlatplanGestureHost::gestureUndoRecorder()
{
    return m_canvas.Isantaikkuna ? m_canvas.Isantaikkuna->canvasUndoRecorder() : nullptr;
}

int FlatplanGestureHost::gridCellCount() const
{
    return int(m_canvas.SivuGridiJoukko.size());
}

qint64 FlatplanGestureHost::pageIdAt(const QPoint &point) const
{
    return m_canvas.MikaGridiruutu(point.x(), point.y());
}

DropGapHit FlatplanGestureHost::dropGapAt(const QPoint &point) const
{
    // The gap is looked for at the pointer's x in the window, where the canvas begins 20 units in: a
    // pointer in the gutter between two spreads gives the gap in front of the next page. The same
    // first-cell rule serves the gap and its mark, so the mark stands where the pages will go.
    const double x = point.x() + kCanvasLeftInWindow;
    for (const SivuGridiLuokka &cell : m_canvas.SivuGridiJoukko) {
        if (cell.OnkoAlueella(x, double(point.y())))
            return DropGapHit{cell.Sivunumero, QPointF(cell.Xkohta, cell.Ykohta)};
    }
    return {};
}

bool FlatplanGestureHost::isSelectedPageAt(const QPoint &point) const
{
    return m_canvas.onkoGridiRuutuValittu(point.x(), point.y());
}

QList<qint64> FlatplanGestureHost::selectedRunningIndexes() const
{
    QList<qint64> indexes;
    indexes.reserve(m_canvas.ValitutSivut.size());
    for (const SivuGridiLuokka &entry : m_canvas.ValitutSivut)
        indexes << entry.Sivunumero;
    return indexes;
}

std::optional<qint64> FlatplanGestureHost::heldPageIdAt(qint64 runningIndex) const
{
    // The cells are ordered by running index; a cell that stands elsewhere (the numbering has a gap
    // or a duplicate) says nothing about this index.
    if (runningIndex < 0 || runningIndex >= m_canvas.SivuGridiJoukko.size())
        return std::nullopt;
    const SivuGridiLuokka &cell = m_canvas.SivuGridiJoukko.at(runningIndex);
    if (cell.Sivunumero != runningIndex)
        return std::nullopt;
    return cell.IDnumero;
}

void FlatplanGestureHost::clearSelection()
{
    m_canvas.clearSelection(canvas::FlatplanModel::Anchor::Keep);
}

void FlatplanGestureHost::selectBand(const QPoint &from, const QPoint &to)
{
    m_canvas.valitseSivut(from.x(), from.y(), to.x(), to.y());
}

void FlatplanGestureHost::clickSelect(const QPoint &point)
{
    m_canvas.togleValitseSivu(point.x(), point.y());
}

void FlatplanGestureHost::selectOnlyPageUnder(const QPoint &point)
{
    m_canvas.NaytaAllaOlevaSivu(point.x(), point.y());
}

void FlatplanGestureHost::storePictureOnSelectedPages(const QString &file)
{
    // Run once the drop event has returned: the decode and any message box never run inside the
    // drag. The canvas as context drops the call when the canvas is gone by then.
    QMetaObject::invokeMethod(
        &m_canvas,
        [canvas = &m_canvas, file] {
            if (canvas->TallennaSivunKuva(file) == canvas::PictureStore::Stored)
                canvas->Invalidate(); // the drop's own repaint came before the picture
        },
        Qt::QueuedConnection);
}

void FlatplanGestureHost::paintFlatplan(QPainter &painter, FlatplanPaint kind)
{
    auto drawSheets = [this](QPainter &g) { m_canvas.piirraPidetyt(g); };
    if (kind == FlatplanPaint::Full) {
        m_sheets = QImage();
        drawSheets(painter);
        m_canvas.piirräKorostetustiValitut(painter);
        return;
    }
    // Nothing on the pages changes while the button is held: draw them once, then only the frames and
    // the mark on top.
    const QRect area = painter.hasClipping() ? painter.clipBoundingRect().toAlignedRect()
                                             : QRect(0, 0, m_canvas.width(), m_canvas.height());
    if (kind == FlatplanPaint::DragFirst || m_sheets.isNull() || !m_sheetsArea.contains(area)) {
        const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
        m_sheets = QImage(area.size() * ratio, QImage::Format_ARGB32_Premultiplied);
        m_sheets.setDevicePixelRatio(ratio);
        m_sheets.fill(m_canvas.palette().color(m_canvas.backgroundRole()));
        QPainter g(&m_sheets);
        g.setRenderHints(painter.renderHints());
        g.translate(-area.topLeft());
        g.setClipRect(area);
        drawSheets(g);
        g.end();
        m_sheetsArea = area;
    }
    painter.drawImage(m_sheetsArea.topLeft(), m_sheets);
    m_canvas.piirräKorostetustiValitut(painter);
}

QPoint dropGapMarkCorner(const DropGapHit &hit)
{
    const double shift = hit.runningIndex % 2 != 0 ? 20 : 0;
    return QPoint(int(hit.cellCorner.x() + 24 + shift), int(hit.cellCorner.y()));
}

void FlatplanGestureHost::paintDropGapMark(QPainter &painter, const DropGapHit &hit)
{
    if (!hit.isValid())
        return;
    const QPoint corner = dropGapMarkCorner(hit);
    render::PainterSurface surface(painter);
    render::drawDropGapMark(surface, corner.x(), corner.y(), platform::isDarkAppearance());
}

// A write refreshes the canvas through the document's change notification, so a repaint is enough.
void FlatplanGestureHost::repaintCanvas()
{
    m_canvas.update();
}

void FlatplanGestureHost::setCanvasCursor(Qt::CursorShape shape)
{
    m_canvas.setCursor(shape);
}

bool dispatchCanvasGestureEvent(CanvasGesture &gesture, QEvent *event)
{
    if (const auto *mouse = dynamic_cast<const QMouseEvent *>(event))
        gesture.noteHeldButtons(mouse->buttons());
    switch (event->type()) {
    // Every press on the canvas ends here, also one the gesture leaves alone (the contextual button,
    // whose menu comes with the context-menu event): passed on, it would reach the window's background,
    // whose press ends the freeze frame and empties the selection the menu is about to act on.
    case QEvent::MouseButtonPress: {
        auto *e = static_cast<QMouseEvent *>(event);
        gesture.press(e->position().toPoint(), e->button());
        e->accept();
        return true;
    }
    case QEvent::MouseButtonDblClick: {
        auto *e = static_cast<QMouseEvent *>(event);
        gesture.doubleClick(e->position().toPoint(), e->button());
        e->accept();
        return true;
    }
    case QEvent::MouseMove: {
        auto *e = static_cast<QMouseEvent *>(event);
        if (e->buttons() & ~Qt::MouseButtons(Qt::RightButton))
            gesture.drag(e->position().toPoint());
        else
            gesture.move(e->position().toPoint());
        return true;
    }
    case QEvent::MouseButtonRelease: {
        auto *e = static_cast<QMouseEvent *>(event);
        gesture.release(e->position().toPoint(), e->button());
        return e->button() != Qt::RightButton;
    }
    case QEvent::Wheel: {
        auto *e = static_cast<QWheelEvent *>(event);
        gesture.wheel(CanvasGesture::wheelDeltaY(e->pixelDelta(), e->angleDelta()));
        // Scrolled already: the event goes no further, so nothing above scrolls a second time.
        e->accept();
        return true;
    }
    case QEvent::ContextMenu: {
        auto *e = static_cast<QContextMenuEvent *>(event);
        gesture.contextMenu(e->pos());
        e->accept();
        return true;
    }
    case QEvent::DragEnter: {
        auto *e = static_cast<QDragEnterEvent *>(event);
        if (gesture.acceptsDrag(e->mimeData()))
            e->acceptProposedAction();
        else
            e->ignore();
        return true;
    }
    case QEvent::DragMove: {
        auto *e = static_cast<QDragMoveEvent *>(event);
        // Only a picture file moves the selection.
        if (!gesture.acceptsDrag(e->mimeData())) {
            e->ignore();
            return true;
        }
        gesture.dragOver(e->position().toPoint());
        e->acceptProposedAction();
        return true;
    }
    case QEvent::DragLeave:
        gesture.dragExit();
        event->accept();
        return true;
    case QEvent::Drop: {
        auto *e = static_cast<QDropEvent *>(event);
        if (!gesture.acceptsDrag(e->mimeData())) {
            e->ignore();
            return true;
        }
        gesture.drop(e->position().toPoint(), e->mimeData());
        e->acceptProposedAction();
        return true;
    }
    default:
        return false;
    }
}
