// The hosts the window lends to its controls, and the canvas's side of the window's work.
#include "document_window/Window1Hosts.h"

#include "canvas/PrinterSetup.h"
#include "document/PageTable.h"
#include "document/PageTexts.h"
#include "document/RecordSet.h"
#include "document_window/AppServices.h"
#include "document_window/CanvasGesture.h"
#include "document_window/ContextMenu.h"
#include "document_window/TextEntry.h"
#include "document_window/TextField.h"
#include "document_window/Window1.h"
#include "platform/Dialogs.h"
#include "platform/EventScope.h"
#include "platform/Sound.h"
#include "ui_text/AppSettings.h"
#include "ui_text/Text.h"

#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QTabWidget>
#include <QWheelEvent>

namespace {

// The band at the top of an empty window's canvas that holds the note.
constexpr int kNoDocumentNoteHeight = 120;

} // namespace

QString Window1::kNoDocumentOpen()
{
    return ui_text::text("Window1.kEiDokumenttia", "No document is open: use File > New or File > Open.");
}

WindowArea::WindowArea(Window1 *window) : QWidget(window), m_window(window) {}

void WindowArea::paintEvent(QPaintEvent *)
{
    const platform::EventScope painting;
    QPainter p(this);
    m_window->Event_Paint(p);
}

void WindowArea::mousePressEvent(QMouseEvent *e)
{
    // While the freeze frame is shown any button ends it, the contextual one included. Otherwise only a
    // left press is a click on the background: a contextual one leaves the selection alone.
    const bool frozen = !m_window->Pohjakuva.isNull();
    if ((frozen || e->button() == Qt::LeftButton) &&
        m_window->Event_MouseDown(int(e->position().x()), int(e->position().y())))
        e->accept();
    else
        QWidget::mousePressEvent(e);
}

void WindowArea::wheelEvent(QWheelEvent *e)
{
    // The canvas takes the wheel itself; this is the wheel over the frozen picture that hides it while
    // the field is open (or the strip beside it). Left of the scroll bar it scrolls the flatplan, which
    // saves the field; over the tools panel it scrolls nothing.
    if (e->position().x() < m_window->ScrollBarPysty()->x()) {
        m_window->ScrollBarPysty_MouseWheel(int(e->position().x()), int(e->position().y()), 0,
                                            CanvasGesture::wheelDeltaY(e->pixelDelta(), e->angleDelta()));
        e->accept();
        return;
    }
    QWidget::wheelEvent(e);
}

void WindowArea::resizeEvent(QResizeEvent *e)
{
    // Resized from inside Qt's layout of the window: the field's save tells a refusal afterwards.
    const platform::EventScope resizing;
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
    // A window that was never given a document has no flatplan to draw (and nothing to beep about);
    // it says how to get one, since its panel and commands are disabled.
    if (documentPath().isEmpty()) {
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawText(QRect(0, 0, m_canvas->width(), kNoDocumentNoteHeight),
                         Qt::AlignCenter | Qt::TextWordWrap, kNoDocumentOpen());
        return true;
    }
    m_gesture->paint(painter);
    return true;
}

void Window1::showCanvasContextMenu(const QPoint &point)
{
    // Every command of the menu writes the document.
    if (refuseEditOfGoneDocument())
        return;
    QMenu menu(this);
    if (!m_contextMenu->Canvas1_ConstructContextualMenu(&menu, point.x(), point.y()))
        return;
    sivunContextuaaliNumero = m_contextMenu->sivunContextuaaliNumero();
    if (QAction *chosen = menu.exec(m_canvas->mapToGlobal(point)))
        m_contextMenu->Canvas1_ContextualMenuAction(chosen);
}

void Window1::Canvas1_DoubleClick(int x, int y)
{
    if (refuseEditOfGoneDocument())
        return;
    // The press before the double-click tried to save the field: a text it could not write is not
    // replaced by another opening.
    if (m_textField->holdsUnsavedText())
        return;
    // The field reads the page rows; a pending panel edit may change them.
    m_panel->commitPendingEdits();
    m_canvas->TuplaKlikattu = true;
    KuvaNakymasta();
    const int s = textentry::scrollOffset(m_scroll->isVisible(), m_canvas->ylhaalla);
    m_canvas->contextuaaliosumaX = x;
    m_canvas->contextuaaliosumaY = y;
    textentry::selectUnlessSelected(*m_canvas, x, y);
    // The pages of this opening only: an empty selection leaves no list from an earlier one.
    const QList<qint64> pages = textentry::selectedIds(*m_canvas);

    std::optional<textentry::Opening> opening;
    const qint64 pageId = m_canvas->MikaGridiruutu(x, y);
    const QString path = latr_tietokantaTiedosto();
    if (pageId > 0 && !path.isEmpty()) {
        QString error;
        if (const std::optional<document::PageRow> row = document::readPageRow(path, pageId, &error))
            opening = textentry::openingAt(*m_canvas, *row, x, y, s);
        else if (!error.isEmpty())
            document::reportQueryConnectionFailure(error);
    }
    if (!opening) {
        // No page, no area under the point or no row: no field, and the view comes back.
        KuvaNakymastaPalautus();
        return;
    }
    m_textField->openOver(*opening, path);
    m_textField->IDnumeroJoukko = pages;
    m_canvas->update();
}

bool Window1::TallennaKentanTiedot(const QString &text)
{
    const document::TextWriteResult result = textentry::writeTextToSelection(
        *m_canvas, latr_tietokantaTiedosto(), this, ui_text::text("kielet.UndoTekstit_kirjoitus", "Typing"),
        text, m_textField->areaTarget(text));
    if (result.outcome == document::TextWriteOutcome::NoDocument) {
        if (!refuseEditOfGoneDocument())
            document::reportWriteConnectionFailure();
    } else if (!result.ok() && result.outcome != document::TextWriteOutcome::NotRecorded) {
        platform::beep();
        platform::dialogs().caution(result.error, {}, this);
    }
    const QString kept = m_textField->toPlainText();
    m_textField->hideOffscreen();
    m_textField->setPlainText(kept);
    tekstikentallaFocus = false;
    refreshMenus();
    return result.ok();
}

void Window1::AvaaSyottokenttaEditoitavaksiFPi(FPkangas *, int x, int y)
{
    if (refuseEditOfGoneDocument())
        return;
    const QString path = latr_tietokantaTiedosto();
    if (path.isEmpty() || !TekstinsyottokenttaNakymattomaksi())
        return;
    QString error;
    const std::optional<textentry::Opening> opening = textentry::openingByPoint(
        *m_canvas, path, x, y, textentry::scrollOffset(m_scroll->isVisible(), m_canvas->ylhaalla), &error);
    if (opening)
        m_textField->openOver(*opening, path);
    else if (!error.isEmpty())
        document::reportQueryConnectionFailure(error);
    m_canvas->update();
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
    m_canvas->clearSelection(canvas::FlatplanModel::Anchor::Keep);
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
