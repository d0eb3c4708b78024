/*
 * Builds and wires the custom-page window: a menu bar on top and, below it, a fixed-size content
 * widget with the rulers, canvas, name field, buttons and list. The constructor creates the
 * controls, sets up the canvas, connects the signals, and then loads the list and starts the
 * timer. From then on canvas and control signals drive the handlers, while an event filter paints
 * the rulers and takes presses on the bare content. Showing, moving and closing share the
 * placement setting and the check for unsaved changes.
 */
#include "custom_pages/CustomPageIkkuna.h"

#include "custom_pages/CustomPageValintakangas.h"
#include "custom_pages/DesignLibrary.h"
#include "document/LibraryTable.h"
#include "menus/MainMenuBar.h"
#include "platform/Appearance.h"
#include "render/PaintSurface.h"
#include "ui_text/AppSettings.h"
#include "ui_text/Catalogue.h"
#include "ui_text/Text.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QPainter>
#include <QScreen>
#include <QSignalBlocker>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include <algorithm>

namespace {

const QColor kRulerBand(0xB0, 0xB0, 0xB0);
const QColor kPageBackground(0xCC, 0xCC, 0xCC);
const QColor kHighlight(0xB8, 0x00, 0x00);
const QColor kStripe(0xF1, 0xF1, 0xF1);

QFont smallFont(bool bold = false)
{
    QFont f = QApplication::font();
    // A font set in pixels reports a point size of -1; scaling is skipped then and the text stays
    // at full size. A 10-point font becomes 8.5.
    if (f.pointSizeF() > 0)
        f.setPointSizeF(f.pointSizeF() * 0.85);
    f.setBold(bold);
    return f;
}

QToolButton *bevelButton(QWidget *parent, const QRect &place, const QString &caption, const QString &tip,
                         bool enabled)
{
    auto *b = new QToolButton(parent);
    b->setGeometry(place);
    b->setText(caption);
    b->setToolTip(tip);
    b->setEnabled(enabled);
    // A click leaves the focus where it is, so an open area-text field gets no focus loss from it.
    // Handlers that need the typed text, such as Add and Update, therefore commit it themselves.
    b->setFocusPolicy(Qt::NoFocus);
    QFont f = QApplication::font();
    f.setBold(true);
    b->setFont(f);
    return b;
}

// The red frame around the button that would save.
class HighlightFrame : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        render::PainterSurface g(p);
        g.setColour(kHighlight);
        g.strokeRect(QRectF(0, 0, width(), height()), 2);
    }
};

} // namespace

CustomPageIkkuna::CustomPageIkkuna(QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::WindowMinimizeButtonHint)
{
    setObjectName(QStringLiteral("CustomPageIkkuna"));
    // An accepted close destroys the window and its controls, so a pointer kept across a close
    // must be guarded.
    setAttribute(Qt::WA_DeleteOnClose);
    setFocusPolicy(Qt::ClickFocus);
    setWindowTitle(kielet::FP_custompage());

    // The application's menus above the window's own content.
    m_bar = menus::MainMenuBar::instance().createFor(this);
    const int top = m_bar->sizeHint().height();
    m_bar->setGeometry(0, 0, kContentWidth, top);
    m_content = new QWidget(this);
    m_content->setObjectName(QStringLiteral("content"));
    m_content->setGeometry(0, top, kContentWidth, kContentHeight);
    // The content is a plain QWidget, so its painting and mouse presses are handled in
    // eventFilter().
    m_content->installEventFilter(this);
    setFixedSize(kContentWidth, kContentHeight + top);
    menus::MainMenuBar::instance().bind(this, QStringLiteral("FileCloseWindow"), [this] { return close(); });

    Korostusvari = new HighlightFrame(m_content);
    Korostusvari->setObjectName(QStringLiteral("Korostusvari"));
    // A button's 24 x 22 plus 2 pixels on each side; Timer1_Action() moves it to the button's
    // corner less 2. Around Add at (290, 228) it starts at (288, 226). Being created before the
    // buttons it is stacked beneath them, so only the margin shows.
    Korostusvari->setGeometry(250, 228, 28, 26);
    Korostusvari->setAttribute(Qt::WA_TransparentForMouseEvents);
    Korostusvari->setFocusPolicy(Qt::NoFocus);
    Korostusvari->hide();

    Canvas1 = new CustomPageValintakangas(m_content);
    // This is the page area of the ruler grid at scale 2: origin (20 * 2, 22 * 2), size 80 * 2 by
    // 88 * 2. The scale passed to SaadaKankaanMitat() and to PiirraIkkunanRulerGridi() has to
    // change together with this rectangle.
    Canvas1->setGeometry(40, 44, 160, 176);

    syottokentta = new CustomAreaTextField(this, m_content);
    syottokentta->setGeometry(-44, 185, 31, 27);
    syottokentta->hide();

    nimikentta = new CustomNameField(m_content);
    nimikentta->setObjectName(QStringLiteral("nimikentta"));
    nimikentta->setGeometry(49, 228, 151, 22);
    nimikentta->setPlaceholderText(kielet::FP_otsi_julkaisun_nimi());
    nimikentta->setMaxLength(document::LibraryTable::kLongestName);
    nimikentta->setFont(smallFont());

    Label1 = new QLabel(kielet::FP_otsi_julkaisun_nimi(), m_content);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(0, 228, 43, 20);
    Label1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Label1->setFont(smallFont(true));

    BBClear = bevelButton(m_content, QRect(209, 228, 24, 22), QStringLiteral("x"),
                          kielet::kTyhjennaCustomPage(), true);
    BBClear->setObjectName(QStringLiteral("BBClear"));
    IDkentta = new QLineEdit(m_content);
    IDkentta->setObjectName(QStringLiteral("IDkentta"));
    // Lies wholly left of the content, so the user doesn't see it. It holds the ID of the loaded
    // design, empty for a new one, and its textChanged enables or disables Update and Delete.
    IDkentta->setGeometry(-34, 248, 22, 22);
    IDkentta->setReadOnly(true);
    IDkentta->setFocusPolicy(Qt::NoFocus);
    BBLisaa = bevelButton(m_content, QRect(290, 228, 24, 22), QStringLiteral("+"),
                          kielet::FP_lisaaCustomPage(), true);
    BBLisaa->setObjectName(QStringLiteral("BBLisaa"));
    // Delete and Update start disabled to match the empty ID field, which sends no signal until
    // its text first changes.
    BBPoista = bevelButton(m_content, QRect(319, 228, 24, 22), QStringLiteral("\u2014"),
                           kielet::Menu_EditClear_ItemText(), false);
    BBPoista->setObjectName(QStringLiteral("BBPoista"));
    BBPaivita = bevelButton(m_content, QRect(348, 228, 24, 22), QStringLiteral("\u221A"),
                            kielet::FP_Painike_paivita_Caption(), false);
    BBPaivita->setObjectName(QStringLiteral("BBPaivita"));

    Listbox1 = new QTreeWidget(m_content);
    Listbox1->setObjectName(QStringLiteral("Listbox1"));
    Listbox1->setGeometry(209, 44, 163, 176);
    Listbox1->setColumnCount(3);
    Listbox1->setHeaderHidden(true);
    Listbox1->setRootIsDecorated(false);
    Listbox1->setIndentation(0);
    Listbox1->setUniformRowHeights(true);
    Listbox1->setSelectionMode(QAbstractItemView::SingleSelection);
    Listbox1->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    Listbox1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Listbox1->setAttribute(Qt::WA_MacShowFocusRect, false);
    Listbox1->setFont(smallFont());
    // The hidden columns carry data: 0 the row's ID, 2 the design's content. Listbox1_Change()
    // loads the editor from them, and only the name in column 1 is seen.
    Listbox1->setColumnHidden(0, true);
    Listbox1->setColumnHidden(2, true);
    Listbox1->header()->setStretchLastSection(false);
    Listbox1->header()->setSectionResizeMode(1, QHeaderView::Stretch);
    Listbox1->setAlternatingRowColors(true);
    {
        QPalette p = Listbox1->palette();
        // Light stripes on a light list; on a dark list a stripe a little lighter than its base.
        p.setColor(QPalette::AlternateBase,
                   platform::isDarkPalette(p) ? p.color(QPalette::Base).lighter(130) : kStripe);
        Listbox1->setPalette(p);
    }
    Listbox1->setStyleSheet(QStringLiteral("QTreeView::item { height: 18px; }"));

    // Stands in for the list's hidden header, with the same left edge and width; a click sorts the
    // list and changes the caption.
    BBlistanOtsikko = bevelButton(m_content, QRect(209, 20, 163, 22), kielet::FP_custompage(), {}, true);
    BBlistanOtsikko->setObjectName(QStringLiteral("BBlistanOtsikko"));
    BBlistanOtsikko->setFont(smallFont(true));

    Timer1 = new QTimer(this);
    // The red frame is polled, not notified: each tick reads the change marks and the ID, so code
    // that alters them need not update the frame.
    Timer1->setInterval(10);

    setTabOrder(syottokentta, nimikentta);
    setTabOrder(nimikentta, Listbox1);

    // Opening: the canvas's page and text sizes, the drawing tool, the list.
    Canvas1->SaadaKankaanMitat(2);
    const qint64 textSize = ui_text::appSettings().FontinKoko_arkkitekstit * 2;
    Canvas1->design().FontinKoko = textSize;
    QFont fieldFont = smallFont();
    // setPixelSize() needs a value above zero, hence the clamp. A setting of 9 gives 18 pixels, 0
    // gives 1 and 250 gives 400; the design itself keeps the unclamped size.
    fieldFont.setPixelSize(int(std::clamp<qint64>(textSize, 1, 400)));
    syottokentta->setFont(fieldFont);
    Canvas1->design().ValintaTapa = 1;

    // The painter lives only while the canvas handles its paint event, so this must run directly
    // within the signal and not keep the pointer.
    connect(Canvas1, &CustomPageValintakangas::Paint, this, [this](QPainter *p) {
        render::PainterSurface g(*p);
        Canvas1->design().paint(g, ui_text::appSettings().Fontti_sivutekstit);
    });
    connect(Canvas1, &CustomPageValintakangas::DoubleClick, this, &CustomPageIkkuna::Canvas1_DoubleClick);
    // Opening and parking the field block its signals, so this marks edits made while it is open.
    connect(syottokentta, &QPlainTextEdit::textChanged, this, [this] { SyottoKenttaaMuutettu = true; });
    connect(nimikentta, &QLineEdit::textChanged, this, &CustomPageIkkuna::nimikentta_TextChange);
    connect(BBClear, &QToolButton::clicked, this, &CustomPageIkkuna::BBClear_Action);
    connect(BBLisaa, &QToolButton::clicked, this, &CustomPageIkkuna::BBLisaa_Action);
    connect(BBPoista, &QToolButton::clicked, this, &CustomPageIkkuna::BBPoista_Action);
    connect(BBPaivita, &QToolButton::clicked, this, &CustomPageIkkuna::BBPaivita_Action);
    connect(BBlistanOtsikko, &QToolButton::clicked, this, &CustomPageIkkuna::BBlistanOtsikko_Action);
    connect(Listbox1, &QTreeWidget::itemSelectionChanged, this, &CustomPageIkkuna::Listbox1_Change);
    connect(IDkentta, &QLineEdit::textChanged, this, &CustomPageIkkuna::IDkentta_TextChange);
    connect(Timer1, &QTimer::timeout, this, &CustomPageIkkuna::Timer1_Action);

    LueTallennetutCustomPagetValikkoon();
    Timer1->start();
}

void CustomPageIkkuna::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_placed)
        return;
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        QList<QRect> screens;
        for (const QScreen *attached : QGuiApplication::screens())
            screens << attached->availableGeometry();
        // m_placed is still false here, so the moves made while placing the window are not written
        // back to the setting.
        move(custompages::windowPlacement(ui_text::appSettings().CustomSivutPaikka,
                                          screen->availableGeometry(), size(), screens));
    }
    m_placed = true;
}

void CustomPageIkkuna::moveEvent(QMoveEvent *event)
{
    QWidget::moveEvent(event);
    if (!m_placed)
        return;
    // x() and y() include the window frame, as move() does, so a stored position can be handed
    // back without an offset.
    ui_text::appSettings().CustomSivutPaikka[0] = x();
    ui_text::appSettings().CustomSivutPaikka[1] = y();
}

void CustomPageIkkuna::closeEvent(QCloseEvent *event)
{
    // The close box, File > Close and Quit all come here.
    if (!mayDiscardChange()) {
        // Makes close() return false, which the File > Close binding passes on, and keeps the
        // window from being deleted.
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

bool CustomPageIkkuna::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_content) {
        if (event->type() == QEvent::Paint) {
            QPainter p(m_content);
            render::PainterSurface g(p);
            PiirraIkkunanRulerGridi(g, 2);
            return true;
        }
        if (event->type() == QEvent::MouseButtonPress) {
            // A press beside the controls ends the editing of an area text.
            commitAreaText();
            // Takes the keyboard from the name field or the list as well; committing moves the
            // focus only if the area field had it.
            setFocus(Qt::MouseFocusReason);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// At scale 2 the top band is 200 x 44, the left band 40 wide, and the page 160 x 176 at (40, 44).
// The ticks divide the page into eighths, 20 pixels across and 22 down, the same grid that places
// the area-text field.
void CustomPageIkkuna::PiirraIkkunanRulerGridi(render::PaintSurface &g, int k)
{
    g.setColour(kRulerBand);
    g.fillRect(QRectF(0, 0, 100 * k, 22 * k));
    g.fillRect(QRectF(0, 22 * k, 20 * k, 88 * k));
    g.setColour(kPageBackground);
    g.fillRect(QRectF(20 * k, 22 * k, 80 * k, 88 * k));
    g.setColour(Qt::black);
    for (int i = 2; i <= 10; ++i) {
        const double y = 11 * i * k;
        const double x = 10 * i * k;
        // Steps 2 and 10 are the page's edges, drawn across the full extent. Step 6 is its middle,
        // at x 120 and y 132 for scale 2, and gets a longer tick than the other steps.
        if (i == 2 || i == 10) {
            g.drawLine(QLineF(0, y, 100 * k, y), 1);
            g.drawLine(QLineF(x, 0, x, 110 * k), 1);
        } else if (i == 6) {
            g.drawLine(QLineF(0, y, 20 * k, y), 1);
            g.drawLine(QLineF(x, 0, x, 20 * k), 1);
        } else {
            g.drawLine(QLineF(10 * k, y, 20 * k, y), 1);
            g.drawLine(QLineF(x, 10 * k, x, 20 * k), 1);
        }
    }
}
