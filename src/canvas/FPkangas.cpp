#include "canvas/FPkangas.h"

#include "canvas/CanvasHost.h"
#include "render/PaintSurface.h"

#include <QCursor>
#include <QPaintEvent>
#include <QPainter>
#include <QTimer>

FPkangas::FPkangas(QWidget *parent) : QWidget(parent)
{
    setAutoFillBackground(true);
    setMouseTracking(true);
    setAcceptDrops(true);
    kankaanLeveys = width();
    kankaanKorkeus = height();
}

FPkangas::~FPkangas() = default;

void FPkangas::Invalidate()
{
    canvas::FlatplanModel::Invalidate();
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
    kankaanLeveys = width();
    m_data = canvas::readFlatplanData(tietokantatiedosto);
    asetteleNaytolle(m_data, Sivumaara, Arkkimaara, KansisivutErikseen);
    m_laidOut = true;
    applyHeight();
}

bool FPkangas::event(QEvent *e)
{
    if (Isantaikkuna && e->type() != QEvent::Paint && Isantaikkuna->canvasEvent(this, e))
        return true;
    return QWidget::event(e);
}

void FPkangas::paintEvent(QPaintEvent *e)
{
    QPainter painter(this);
    m_inPaint = true;
    if (!Isantaikkuna || !Isantaikkuna->paintCanvas(this, painter)) {
        if (!m_laidOut || kankaanLeveys != width()) {
            // Shown before any layout pass: lay out now, take a changed height after the paint.
            kankaanLeveys = width();
            m_data = canvas::readFlatplanData(tietokantatiedosto);
            asetteleNaytolle(m_data, Sivumaara, Arkkimaara, KansisivutErikseen);
            m_laidOut = true;
        }
        {
            render::PainterSurface surface(painter);
            piirraNaytolle(surface, m_data, lastLayout(), QRectF(e->rect()));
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
    if (width() != kankaanLeveys) {
        paivitaAsettelu();
    }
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
