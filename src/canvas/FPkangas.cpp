#include "canvas/FPkangas.h"

#include "canvas/CanvasHost.h"
#include "canvas/FlatplanPrint.h"
#include "canvas/PictureFileChooser.h"
#include "canvas/PrinterSetup.h"
#include "document/DocumentChanges.h"
#include "render/PaintSurface.h"

#include <QCursor>
#include <QPaintEvent>
#include <QPainter>
#include <QTimer>

static_assert(canvas::kMaximumWidgetSize == QWIDGETSIZE_MAX);

FPkangas::FPkangas(QWidget *parent) : QWidget(parent)
{
    setAutoFillBackground(true);
    setMouseTracking(true);
    setAcceptDrops(true);
    kankaanLeveys = width();
    kankaanKorkeus = height();
    connect(&document::DocumentChanges::instance(), &document::DocumentChanges::changed, this,
            &FPkangas::ourWriteNotified);
}

FPkangas::~FPkangas() = default;

void FPkangas::ourWriteNotified(const QString &key, const document::RowChanges &changes)
{
    if (tietokantatiedosto.isEmpty() || key != document::DocumentChanges::key(tietokantatiedosto))
        return;
    // The rows the write changed when the held rows are exactly what it began from; otherwise the
    // write went through a connection of its own, so the read connection's data version tells whether
    // it is read yet: a second notification of the same commit reads nothing. Inside a paint the
    // paint's own refresh reads; elsewhere the hit tests that follow the write see the new cells.
    if (!m_inPaint) {
        takeOurWrite(changes);
        if (!changes.publication) {
            paivitaAsettelu();
        } else if (!m_layoutQueued) {
            // The page counts live in the publication row, and its writer gives the canvas the new ones
            // right after the commit: a layout pass now would be for the old ones.
            m_layoutQueued = true;
            QTimer::singleShot(0, this, [this]() {
                if (m_layoutQueued)
                    paivitaAsettelu();
            });
        }
    }
    update();
}

void FPkangas::Invalidate()
{
    canvas::FlatplanModel::Invalidate();
    // Every write reaches the held rows through the read connection's data version, so this reads
    // the document only when it changed since the last read (a page-count save already read it).
    paivitaAsettelu();
    update();
}

void FPkangas::repaintSelection()
{
    canvas::FlatplanModel::repaintSelection();
    update();
}

void FPkangas::paivitaAsettelu()
{
    m_layoutQueued = false;
    kankaanLeveys = width();
    refresh();
    applyHeight();
}

void FPkangas::checkForOutsideChanges()
{
    if (tietokantatiedosto.isEmpty() || m_inPaint)
        return;
    kankaanLeveys = width();
    if (refresh()) {
        applyHeight();
        update();
    }
}

void FPkangas::AvaaKuvatiedosto()
{
    canvas::AvaaKuvatiedosto(*this);
}

void FPkangas::arkinMaarittely()
{
    thePS = canvas::arkinMaarittely(Isantaikkuna ? Isantaikkuna->canvasDialogParent() : nullptr);
}

bool FPkangas::tulostaTulostimelle(QPrinter &printer, const canvas::PrinterSetup &setup)
{
    return canvas::tulostaTulostimelle(*this, printer, setup, this);
}

bool FPkangas::event(QEvent *e)
{
    // Whatever the event asks of the cells, it finds them laid out.
    if (m_layoutQueued && e->type() != QEvent::Paint)
        paivitaAsettelu();
    if (Isantaikkuna && e->type() != QEvent::Paint && Isantaikkuna->canvasEvent(this, e))
        return true;
    return QWidget::event(e);
}

void FPkangas::paintEvent(QPaintEvent *e)
{
    m_inPaint = true;
    // Nothing is read unless the file changed under us; a changed height is taken after the paint.
    kankaanLeveys = width();
    // Rows another program changed show in the whole canvas, not only in the part this paint exposes.
    if (refresh())
        QMetaObject::invokeMethod(this, qOverload<>(&QWidget::update), Qt::QueuedConnection);
    QPainter painter(this);
    // The clip tells the drawing which pages the exposed region shows.
    painter.setClipRegion(e->region());
    if (!Isantaikkuna || !Isantaikkuna->paintCanvas(this, painter)) {
        {
            render::PainterSurface surface(painter);
            piirraNaytolle(surface, QRectF(e->rect()));
        }
        piirräKorostetustiValitut(painter);
        if (siirtoMenossa && raahausAlkoiValitustaGridiRuudusta) {
            const QPoint pointer = mapFromGlobal(QCursor::pos());
            piirraPudotusVali(painter, pointer.x(), int(pointer.y() - ScrolliArvoY));
        }
    }
    m_inPaint = false;
}

void FPkangas::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    if (width() != kankaanLeveys)
        paivitaAsettelu();
}

void FPkangas::canvasHeightComputed(int h)
{
    canvas::FlatplanModel::canvasHeightComputed(h);
    if (m_inPaint && !m_heightQueued) {
        // Qt must not resize a widget inside its paint: take the height right after it.
        m_heightQueued = true;
        QTimer::singleShot(0, this, [this]() {
            m_heightQueued = false;
            applyHeight();
        });
    }
}

void FPkangas::applyHeight()
{
    if (m_inPaint || height() == kankaanKorkeus)
        return;
    resize(width(), kankaanKorkeus);
}

void FPkangas::pageCountClamped(qint64 S, qint64 A)
{
    // Never a modal box from inside a paint or a layout pass: tell the user once the event is over.
    QTimer::singleShot(0, this, [this, S, A]() { tellPageCountClamped(S, A); });
}
