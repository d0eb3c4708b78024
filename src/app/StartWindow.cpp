/*
 * Shows a small start panel with three buttons and a switch, and passes the choices to its host.
 * The window holds a menu bar and, below it, a canvas that draws the areas itself and finds the
 * one under the pointer. Moving the mouse stores an index, painting outlines that area, and
 * releasing the left button runs its action. The switch's state belongs to the host and is read
 * again at each painting. The window itself handles centring and dropped files.
 */
#include "app/StartWindow.h"

#include "ui_text/Catalogue.h"
#include "menus/MainMenuBar.h"
#include "ui_text/Text.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMenuBar>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QUrl>

namespace startwindow {

// The rows start at y 34, 64, 94 and 124, with the switch moved 10 further down. A missing caption
// becomes an empty one.
QList<PainikeAlueLuokka> buildAreas(const QStringList &captions)
{
    QList<PainikeAlueLuokka> areas;
    for (int i = 0; i < 4; ++i) {
        PainikeAlueLuokka a;
        a.Xkohta = 20;
        a.Ykohta = 34 + 30 * i;
        a.Leveys = 285;
        a.Korkeus = 24;
        a.Nimi = captions.value(i);
        if (i == kToggleIndex) {
            a.OnToggle = true;
            a.Ykohta += 10;
        }
        areas.append(a);
    }
    return areas;
}

int MillaAlueellaHiiriOn(const QList<PainikeAlueLuokka> &areas, qint64 x, qint64 y)
{
    for (int i = 0; i < areas.size(); ++i) {
        const PainikeAlueLuokka &a = areas.at(i);
        // All four edges belong to the area. The first covers x 20 to 305 and y 34 to 58, so (305,
        // 58) gives 0, while (100, 60) lies in the gap before the second and gives -1.
        if (a.Xkohta <= x && x <= a.Xkohta + a.Leveys && a.Ykohta <= y && y <= a.Ykohta + a.Korkeus)
            return i;
    }
    return -1;
}

// The order decides which action a caption stands for: it must match the cases in
// ToteutaPainikeAlueenMetodi.
QStringList captions()
{
    return {kielet::FP_LuoUusiDokumentti(), kielet::FP_avaaVanhaDokumentti(), kielet::FP_avaaOhjeDokumentti(),
            kielet::FP_Caption_AlaNaytaUudestaan()};
}

} // namespace startwindow

namespace {
// The fourth number is the opacity; 85 of 255 lets two thirds of the background show through.
const QColor kTint(0xF3, 0xE7, 0x1B, 85);
const QColor kFace(0xA4, 0x04, 0x03, 170);
const QColor kHover(0x00, 0x7F, 0xFF, 255);

QFont captionFont()
{
    QFont f(QStringLiteral("Helvetica"));
    f.setPixelSize(12);
    f.setBold(true);
    return f;
}
} // namespace

AloitussivupohjaLuokka::AloitussivupohjaLuokka(StartWindowHost *host, QWidget *parent)
    : QWidget(parent), m_host(host)
{
    setGeometry(0, 0, startwindow::kWidth, startwindow::kHeight);
    // Without tracking, moves arrive only while a button is down, and mouseMoveEvent ignores
    // those, so no area would ever be picked.
    setMouseTracking(true);
    setFocusPolicy(Qt::NoFocus);
    PainikeAlueet = startwindow::buildAreas(startwindow::captions());
}

void AloitussivupohjaLuokka::PiirraAlue(QPainter &g)
{
    g.fillRect(QRectF(0, 0, width(), height()), kTint);
    g.setFont(captionFont());
    // Must equal the pixel size in captionFont, since the baselines below are worked out from it.
    const qreal s = 12;
    const QFontMetricsF fm(g.font());
    for (int i = 0; i < PainikeAlueet.size(); ++i) {
        const PainikeAlueLuokka &a = PainikeAlueet.at(i);
        const qreal X = a.Xkohta, Y = a.Ykohta, W = a.Leveys, H = a.Korkeus;
        if (i != startwindow::kToggleIndex) {
            QPainterPath face;
            face.addRoundedRect(QRectF(X, Y, W, H), 5, 5);
            g.fillPath(face, kFace);
            const qreal w = fm.horizontalAdvance(a.Nimi);
            // Centres the caption; the baseline of the first button is 34 + 12 + 6 - 2 = 50. The
            // text is drawn twice, first in black one pixel lower right as a shadow.
            const QPointF base(X + W / 2 - w / 2, Y + H / 2 + s / 2 - 2);
            g.setPen(Qt::black);
            g.drawText(base + QPointF(1, 1), a.Nimi);
            g.setPen(Qt::white);
            g.drawText(base, a.Nimi);
        } else {
            // The switch is a 16-pixel box with its caption 30 pixels from the left edge, in
            // reversed colours: black over a white shadow.
            g.setPen(QPen(kFace, 3));
            g.setBrush(Qt::NoBrush);
            g.drawRoundedRect(QRectF(X, Y, 16, 16), 1.5, 1.5);
            const QPointF base(X + 30, Y + H / 2 + s / 2 - 4);
            g.setPen(Qt::white);
            g.drawText(base + QPointF(1, 1), a.Nimi);
            g.setPen(Qt::black);
            g.drawText(base, a.Nimi);
        }
    }
}

void AloitussivupohjaLuokka::PiirraTiksu(QPainter &g, bool on)
{
    if (!on || PainikeAlueet.size() <= startwindow::kToggleIndex)
        return;
    const PainikeAlueLuokka &a = PainikeAlueet.at(startwindow::kToggleIndex);
    g.setPen(Qt::NoPen);
    g.setBrush(kFace);
    // An 8-pixel dot inset by 4 on each side sits in the middle of the 16-pixel box.
    g.drawEllipse(QRectF(a.Xkohta + 4, a.Ykohta + 4, 8, 8));
}

// Repeats the shapes of PiirraAlue. For the switch only the box is outlined, although its whole
// row reacts to the mouse.
void AloitussivupohjaLuokka::PiirraPainikeAlue(QPainter &g, int index)
{
    if (index < 0 || index >= PainikeAlueet.size())
        return;
    const PainikeAlueLuokka &a = PainikeAlueet.at(index);
    g.setPen(QPen(kHover, 4));
    g.setBrush(Qt::NoBrush);
    if (index == startwindow::kToggleIndex)
        g.drawRoundedRect(QRectF(a.Xkohta, a.Ykohta, 16, 16), 1.5, 1.5);
    else
        g.drawRoundedRect(QRectF(a.Xkohta, a.Ykohta, a.Leveys, a.Korkeus), 5, 5);
}

void AloitussivupohjaLuokka::ToteutaPainikeAlueenMetodi(int index)
{
    // The host's action may delete this widget, so the members are not touched afterwards unless
    // this pointer is still set.
    QPointer<AloitussivupohjaLuokka> self(this);
    if (m_host) {
        switch (index) {
        case 0:
            m_host->newDocumentFromStart();
            break;
        case 1:
            m_host->openDocumentFromStart();
            break;
        case 2:
            m_host->openHelpFromStart();
            break;
        case startwindow::kToggleIndex:
            // Nothing is stored here; the repaint below fetches the new state from the host.
            m_host->setDontShowStartWindow(!m_host->dontShowStartWindow());
            break;
        default:
            break;
        }
    }
    // The action may have opened a document window, which closes this one.
    if (self && self->window()->isVisible())
        self->update();
}

void AloitussivupohjaLuokka::paintEvent(QPaintEvent *)
{
    QPainter g(this);
    g.setRenderHint(QPainter::Antialiasing);
    g.setRenderHint(QPainter::TextAntialiasing);
    // The order matters: the dot goes over the drawn box, and the hover outline over both.
    PiirraAlue(g);
    PiirraTiksu(g, m_host && m_host->dontShowStartWindow());
    if (MikaPainikealue >= 0)
        PiirraPainikeAlue(g, MikaPainikealue);
}

void AloitussivupohjaLuokka::mouseMoveEvent(QMouseEvent *event)
{
    // While a button is held the index stays frozen, which is what makes the release act on the
    // area that was pressed.
    if (event->buttons() != Qt::NoButton)
        return;
    const QPoint p = event->position().toPoint();
    MikaPainikealue = startwindow::MillaAlueellaHiiriOn(PainikeAlueet, p.x(), p.y());
    update();
}

void AloitussivupohjaLuokka::mousePressEvent(QMouseEvent *event)
{
    // An ignored press would pass to the parent window, and the release would then not come to the
    // canvas.
    event->accept();
}

void AloitussivupohjaLuokka::mouseReleaseEvent(QMouseEvent *event)
{
    // The area under the pointer when the button went down acts, wherever it is released.
    if (event->button() != Qt::LeftButton)
        return;
    // With no area under the pointer the index is -1, which runs no action.
    ToteutaPainikeAlueenMetodi(MikaPainikealue);
}

aloitusIkkuna::aloitusIkkuna(StartWindowHost *host, QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::WindowMinimizeButtonHint | Qt::CustomizeWindowHint),
      m_host(host)
{
    setObjectName(QStringLiteral("aloitusIkkuna"));
    // Closing destroys the window and its canvas, so a pointer kept elsewhere is invalid after
    // that.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QString());
    // Every window carries the application's menus (on macOS the global bar shows them over
    // this panel); the canvas keeps its own size below the bar.
    QMenuBar *bar = menus::MainMenuBar::instance().createFor(this);
    // The canvas is moved down by this height and the fixed window size grows by it, so the three
    // must change together.
    const int top = bar->sizeHint().height();
    bar->setGeometry(0, 0, startwindow::kWidth, top);
    // With no document to close, Close closes this window, as its close button does.
    menus::MainMenuBar::instance().bind(this, QStringLiteral("FileCloseWindow"), [this] { return close(); });
    m_canvas = new AloitussivupohjaLuokka(host, this);
    m_canvas->move(0, top);
    m_canvas->IsantaIkkuna = this;
    setFixedSize(startwindow::kWidth, startwindow::kHeight + top);
    setAcceptDrops(true);
}

void aloitusIkkuna::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Only the first showing centres the window; shown again, it stays where the user has moved
    // it.
    if (!m_centred && m_host) {
        m_centred = true;
        m_host->centreWindow(this);
    }
}

void aloitusIkkuna::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // The switch may have been changed elsewhere in the meantime; painting reads it from the host
    // again.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        m_canvas->update();
}

void aloitusIkkuna::dragEnterEvent(QDragEnterEvent *event)
{
    const QList<QUrl> urls = event->mimeData()->urls();
    // Only the first address decides, here and in Event_DropObject, so a drop that is accepted on
    // entry is also taken.
    if (!urls.isEmpty() && urls.first().isLocalFile())
        event->acceptProposedAction();
}

void aloitusIkkuna::dropEvent(QDropEvent *event)
{
    if (Event_DropObject(event->mimeData()))
        event->acceptProposedAction();
}

// Returns whether the data was a local file, not whether it could be opened. Null data counts as
// no file, and further files in the same drop are ignored.
bool aloitusIkkuna::Event_DropObject(const QMimeData *data)
{
    const QList<QUrl> urls = data ? data->urls() : QList<QUrl>();
    if (urls.isEmpty() || !urls.first().isLocalFile())
        return false;
    if (m_host)
        m_host->openDroppedDocument(urls.first().toLocalFile());
    return true;
}
