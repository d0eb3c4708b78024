// The hosts the window lends to its controls, and the canvas's side of the window's work.
#include "document_window/Window1Hosts.h"

#include "canvas/PrinterSetup.h"
#include "document/PageTable.h"
#include "document_window/AppServices.h"
#include "document_window/CanvasGesture.h"
#include "document_window/ContextMenu.h"
#include "document_window/TextEntryPlace.h"
#include "document_window/TextField.h"
#include "document_window/Window1.h"
#include "ui_text/AppSettings.h"

#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QTabWidget>

WindowArea::WindowArea(Window1 *window) : QWidget(window), m_window(window) {}

void WindowArea::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    m_window->Event_Paint(p);
}

void WindowArea::mousePressEvent(QMouseEvent *e)
{
    if (e->button() == Qt::LeftButton &&
        m_window->Event_MouseDown(int(e->position().x()), int(e->position().y())))
        e->accept();
    else
        QWidget::mousePressEvent(e);
}

void WindowArea::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    m_window->layoutArea(e->size());
    m_window->Event_Resized();
}

WindowGestureHost::WindowGestureHost(Window1 &window, FPkangas &canvas)
    : FlatplanGestureHost(canvas), m_window(window)
{
}

void WindowGestureHost::pruneUnchangedUndoSteps()
{
    m_window.PoistaTurhaPeruArrayMerkinta();
}

void WindowGestureHost::hideTextField()
{
    m_window.TekstinsyottokenttaNakymattomaksi();
}

void WindowGestureHost::beginTextEntry(const QPoint &point)
{
    m_window.Canvas1_DoubleClick(point.x(), point.y());
}

void WindowGestureHost::showContextMenu(const QPoint &point)
{
    m_window.showCanvasContextMenu(point);
}

int WindowGestureHost::scrollValue() const
{
    return m_window.ScrollBarPysty()->value();
}

void WindowGestureHost::setScrollValue(int value)
{
    m_window.ScrollBarPysty()->setValue(value);
}

WindowContextMenuHost::WindowContextMenuHost(Window1 &window, FPkangas &canvas)
    : ContextMenuCanvasHost(canvas), m_window(window)
{
}

QString WindowContextMenuHost::contextMenuDocumentPath() const
{
    return m_window.latr_tietokantaTiedosto();
}

UndoRecorder *WindowContextMenuHost::contextMenuUndoRecorder()
{
    return &m_window;
}

bool WindowContextMenuHost::isColoursTabShown() const
{
    return m_window.ContainerControlTyokalut1()->TabPanel1()->currentIndex() == 1;
}

void WindowContextMenuHost::NaytaVarit()
{
    m_window.NaytaVarit();
}

// ---- The canvas's side

bool Window1::canvasEvent(FPkangas *, QEvent *event)
{
    return dispatchCanvasGestureEvent(*m_gesture, event);
}

bool Window1::paintCanvas(FPkangas *, QPainter &painter)
{
    // A window that was never given a document has no flatplan to draw (and nothing to beep about).
    if (documentPath().isEmpty())
        return true;
    m_gesture->paint(painter);
    return true;
}

void Window1::showCanvasContextMenu(const QPoint &point)
{
    QMenu menu(this);
    if (!m_contextMenu->Canvas1_ConstructContextualMenu(&menu, point.x(), point.y()))
        return;
    sivunContextuaaliNumero = m_contextMenu->sivunContextuaaliNumero();
    if (QAction *chosen = menu.exec(m_canvas->mapToGlobal(point)))
        m_contextMenu->Canvas1_ContextualMenuAction(chosen);
}

void Window1::Canvas1_DoubleClick(int x, int y)
{
    KuvaNakymasta();
    // A double-click that opens no field (title area, empty space) gives the view back at once, so
    // the next click reaches the canvas.
    if (!openTextFieldAt(x, y))
        KuvaNakymastaPalautus();
}

bool Window1::openTextFieldAt(int x, int y)
{
    const qint64 pageId = m_canvas->MikaGridiruutu(x, y);
    const SivuGridiLuokka *cell = nullptr;
    for (const SivuGridiLuokka &c : std::as_const(m_canvas->SivuGridiJoukko)) {
        if (c.IDnumero == pageId && c.OnkoAlueella(x, y)) {
            cell = &c;
            break;
        }
    }
    if (pageId <= 0 || !cell)
        return false;
    const document::BoundStatement select = document::PageTable::selectByIdSql(pageId);
    const document::QueryResult rows = m_store.latr_kysyTietokannasta(select.sql, select.values);
    if (!rows || rows->isEmpty())
        return false;
    sivuIDjaSuorakaide.clear();
    const std::optional<TextEntryPlace> place =
        TextEntryPlace::find(*cell, document::PageTable::typed(rows->first()), QPoint(x, y),
                             m_canvas->osumapaikkaGridiRuudulla(x, y));
    if (!place)
        return false;
    if (place->customArea >= 0)
        sivuIDjaSuorakaide << pageId << place->customArea;
    scrollbarPystyAlku = m_scroll->value();
    const QPoint topLeft = m_canvas->mapTo(m_area, place->frame.topLeft().toPoint());
    m_textField->TietueenNumero = pageId;
    m_textField->osumapaikka = place->part;
    m_textField->IsantaIkkuna = this;
    m_textField->setGeometry(QRect(topLeft, place->frame.size().toSize()));
    m_textField->setPlainText(place->text);
    m_textField->show();
    m_textField->raise();
    m_textField->selectAll();
    m_textField->setFocus(Qt::MouseFocusReason);
    return true;
}

void Window1::canvasSetDocument(const QString &path)
{
    m_canvas->tietokantatiedosto = path;
}

void Window1::canvasSetScroll(double value)
{
    m_canvas->ylhaalla = value;
    m_canvas->ScrolliArvoY = value;
}

void Window1::canvasClearSelection()
{
    m_canvas->ValitutSivut.clear();
}

int Window1::canvasFlatplanHeight() const
{
    return m_canvas->height();
}

bool Window1::canvasPrint(canvas::PrinterSetup &setup)
{
    return m_canvas->tulostaTulostimelle(setup.printer(), setup);
}

void Window1::canvasPageSetup()
{
    m_canvas->arkinMaarittely();
    if (AppServices *services = appServices())
        services->printerSetupChanged(ui_text::appSettings().printteriAsetukset);
}

void Window1::canvasRelayout()
{
    m_canvas->Invalidate();
}
