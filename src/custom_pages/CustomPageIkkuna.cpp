#include "custom_pages/CustomPageIkkuna.h"

#include "custom_pages/CustomPageValintakangas.h"
#include "custom_pages/DesignLibrary.h"
#include "menus/MainMenuBar.h"
#include "platform/Appearance.h"
#include "render/CustomAreaLines.h"
#include "render/PaintSurface.h"
#include "ui_text/AppSettings.h"
#include "ui_text/Catalogue.h"
#include "ui_text/Text.h"

#include <QApplication>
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
#include <cmath>

namespace {

const QColor kRulerBand(0xB0, 0xB0, 0xB0);
const QColor kPageBackground(0xCC, 0xCC, 0xCC);
const QColor kHighlight(0xB8, 0x00, 0x00);
const QColor kStripe(0xF1, 0xF1, 0xF1);
const QRect kParkedField(-20, 20, 10, 10);

QFont smallFont(bool bold = false)
{
    QFont f = QApplication::font();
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
    b->setFocusPolicy(Qt::NoFocus);
    QFont f = QApplication::font();
    f.setBold(true);
    b->setFont(f);
    return b;
}

// A list row: the ID column sorts by number, the others by text.
class DesignItem : public QTreeWidgetItem
{
public:
    using QTreeWidgetItem::QTreeWidgetItem;
    bool operator<(const QTreeWidgetItem &other) const override
    {
        const int column = treeWidget() ? treeWidget()->sortColumn() : 0;
        if (column == 0)
            return custompages::compareIds(text(0), other.text(0)) < 0;
        return QTreeWidgetItem::operator<(other);
    }
};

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

CustomAreaTextField::CustomAreaTextField(CustomPageIkkuna *window, QWidget *parent)
    : QPlainTextEdit(parent), m_window(window)
{
    setObjectName(QStringLiteral("syottokentta"));
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setTabChangesFocus(true);
}

void CustomAreaTextField::keyPressEvent(QKeyEvent *event)
{
    // Keypad Enter commits; the key goes no further (the field is parked and the focus is the window's).
    if (event->key() == Qt::Key_Enter) {
        event->accept();
        m_window->syottokentta_Enter();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void CustomAreaTextField::focusOutEvent(QFocusEvent *event)
{
    QPlainTextEdit::focusOutEvent(event);
    // A menu, a message box or another application taking over is no move of the focus.
    switch (event->reason()) {
    case Qt::PopupFocusReason:
    case Qt::ActiveWindowFocusReason:
    case Qt::MenuBarFocusReason:
        return;
    default:
        m_window->syottokentta_LostFocus();
    }
}

void CustomNameField::keyPressEvent(QKeyEvent *event)
{
    if (!event->text().isEmpty() && !custompages::nameCharacterAccepted(event->text())) {
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

CustomPageIkkuna::CustomPageIkkuna(QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::WindowMinimizeButtonHint)
{
    setObjectName(QStringLiteral("CustomPageIkkuna"));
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
    m_content->installEventFilter(this);
    setFixedSize(kContentWidth, kContentHeight + top);
    menus::MainMenuBar::instance().bind(this, QStringLiteral("FileCloseWindow"), [this] { return close(); });

    Korostusvari = new HighlightFrame(m_content);
    Korostusvari->setObjectName(QStringLiteral("Korostusvari"));
    Korostusvari->setGeometry(250, 228, 28, 26);
    Korostusvari->setAttribute(Qt::WA_TransparentForMouseEvents);
    Korostusvari->setFocusPolicy(Qt::NoFocus);
    Korostusvari->hide();

    Canvas1 = new CustomPageValintakangas(m_content);
    Canvas1->setGeometry(40, 44, 160, 176);

    syottokentta = new CustomAreaTextField(this, m_content);
    syottokentta->setGeometry(-44, 185, 31, 27);
    syottokentta->hide();

    nimikentta = new CustomNameField(m_content);
    nimikentta->setObjectName(QStringLiteral("nimikentta"));
    nimikentta->setGeometry(49, 228, 151, 22);
    nimikentta->setPlaceholderText(kielet::FP_otsi_julkaisun_nimi());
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
    IDkentta->setGeometry(-34, 248, 22, 22);
    IDkentta->setReadOnly(true);
    IDkentta->setFocusPolicy(Qt::NoFocus);
    BBLisaa = bevelButton(m_content, QRect(290, 228, 24, 22), QStringLiteral("+"),
                          kielet::FP_lisaaCustomPage(), true);
    BBLisaa->setObjectName(QStringLiteral("BBLisaa"));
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

    BBlistanOtsikko = bevelButton(m_content, QRect(209, 20, 163, 22), kielet::FP_custompage(), {}, true);
    BBlistanOtsikko->setObjectName(QStringLiteral("BBlistanOtsikko"));
    BBlistanOtsikko->setFont(smallFont(true));

    Timer1 = new QTimer(this);
    Timer1->setInterval(10);

    setTabOrder(syottokentta, nimikentta);
    setTabOrder(nimikentta, Listbox1);

    // Opening: the canvas's page and text sizes, the drawing tool, the list.
    Canvas1->SaadaKankaanMitat(2);
    const qint64 textSize = ui_text::appSettings().FontinKoko_arkkitekstit * 2;
    Canvas1->design().FontinKoko = textSize;
    QFont fieldFont = smallFont();
    fieldFont.setPixelSize(int(std::clamp<qint64>(textSize, 1, 400)));
    syottokentta->setFont(fieldFont);
    Canvas1->design().ValintaTapa = 1;

    connect(Canvas1, &CustomPageValintakangas::Paint, this, [this](QPainter *p) {
        render::PainterSurface g(*p);
        Canvas1->design().paint(g, ui_text::appSettings().Fontti_sivutekstit);
    });
    connect(Canvas1, &CustomPageValintakangas::DoubleClick, this, &CustomPageIkkuna::Canvas1_DoubleClick);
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
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(custompages::windowPlacement(ui_text::appSettings().CustomSivutPaikka,
                                          screen->availableGeometry(), size()));
    m_placed = true;
}

void CustomPageIkkuna::moveEvent(QMoveEvent *event)
{
    QWidget::moveEvent(event);
    if (!m_placed)
        return;
    ui_text::appSettings().CustomSivutPaikka[0] = x();
    ui_text::appSettings().CustomSivutPaikka[1] = y();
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
            setFocus(Qt::MouseFocusReason);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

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

// --- the area-text field -----------------------------------------------------------------------

void CustomPageIkkuna::parkField()
{
    m_fieldArea = -1;
    SyottoKenttaaMuutettu = false;
    const bool hadFocus = syottokentta->hasFocus();
    {
        const QSignalBlocker blocker(syottokentta);
        syottokentta->clear();
    }
    syottokentta->setGeometry(kParkedField);
    syottokentta->hide();
    // A hidden field must not keep the keys that follow.
    if (hadFocus)
        setFocus(Qt::OtherFocusReason);
}

void CustomPageIkkuna::commitField(Commit kind)
{
    if (m_committing || m_fieldArea < 0)
        return;
    m_committing = true;
    const int area = m_fieldArea;
    const QString text = syottokentta->toPlainText();
    m_fieldArea = -1;
    Canvas1->SijoitaSuorakaiteenTeksti(area, text);
    // Enter commits as a focus loss does: the design holds the text now, so it is the design that has
    // changed, and no highlight is left standing for a text that was already taken in.
    Q_UNUSED(kind);
    parkField();
    Canvas1->design().muutettu = true;
    Canvas1->update();
    m_committing = false;
}

void CustomPageIkkuna::commitAreaText()
{
    commitField(Commit::FocusLoss);
}

void CustomPageIkkuna::syottokentta_LostFocus()
{
    commitField(Commit::FocusLoss);
}

void CustomPageIkkuna::syottokentta_Enter()
{
    commitField(Commit::Enter);
}

void CustomPageIkkuna::AvaaSyottokenttaEditoitavaksi(CustomPageValintakangas *canvas, qint64 x, qint64 y)
{
    // The field lies over this window's own canvas only.
    if (canvas != Canvas1)
        return;
    // A field still open gives its text to its own area first.
    commitAreaText();
    const custompages::CustomPageDesign &d = canvas->design();
    const qint64 i = d.MikaSuorakaideAlue(x, y);
    const QList<qint64> dims = d.SuorakaiteenMitat(i);
    if (i < 0 || dims.size() < 4)
        return;
    const auto cells = [](qint64 n, qint64 size) { return int(std::trunc(double(n * size) / 8.0)); };
    syottokentta->setGeometry(canvas->x() + cells(dims.at(0), d.me_leveys),
                              canvas->y() + cells(dims.at(1), d.me_korkeus), cells(dims.at(2), d.me_leveys),
                              cells(dims.at(3), d.me_korkeus));
    const QString text = d.HaeSuorakaiteenTeksti(i);
    {
        const QSignalBlocker blocker(syottokentta);
        syottokentta->setPlainText(text);
    }
    if (!text.isEmpty())
        SyottoKenttaaMuutettu = true;
    m_fieldArea = int(i);
    syottokentta->show();
    syottokentta->raise();
    syottokentta->selectAll();
    syottokentta->setFocus(Qt::OtherFocusReason);
}

void CustomPageIkkuna::Canvas1_DoubleClick(qint64 x, qint64 y)
{
    commitAreaText();
    AvaaSyottokenttaEditoitavaksi(Canvas1, x, y);
}

void CustomPageIkkuna::nimikentta_TextChange()
{
    if (Canvas1->design().areaCount() > 0)
        Canvas1->design().muutettu = true;
}

void CustomPageIkkuna::Timer1_Action()
{
    using custompages::SaveHighlight;
    const SaveHighlight h = custompages::saveHighlight(Canvas1->design().muutettu, IDkentta->text().isEmpty(),
                                                       SyottoKenttaaMuutettu);
    if (h == SaveHighlight::Hidden) {
        Korostusvari->hide();
        return;
    }
    const QToolButton *button = h == SaveHighlight::AtAdd ? BBLisaa : BBPaivita;
    Korostusvari->move(button->x() - 2, button->y() - 2);
    Korostusvari->show();
}

// --- the list and the library ------------------------------------------------------------------

void CustomPageIkkuna::LueTallennetutCustomPagetValikkoon()
{
    const std::optional<QList<custompages::DesignRow>> rows = custompages::library::readDesigns();
    if (!rows)
        return;
    const QSignalBlocker blocker(Listbox1);
    Listbox1->clear();
    for (const custompages::DesignRow &row : *rows) {
        auto *item = new DesignItem(Listbox1);
        item->setText(0, row.ID);
        item->setText(1, row.nimi);
        item->setText(2, row.sivun_sisalto);
    }
}

QString CustomPageIkkuna::ViimeksiLisattyTietue()
{
    return custompages::library::newestId();
}

void CustomPageIkkuna::ValitseListanRivi(const QString &id)
{
    if (id.isEmpty())
        return;
    for (int i = 0; i < Listbox1->topLevelItemCount(); ++i) {
        QTreeWidgetItem *item = Listbox1->topLevelItem(i);
        if (item->text(0) == id) {
            Listbox1->setCurrentItem(item);
            item->setSelected(true);
            return;
        }
    }
}

void CustomPageIkkuna::showDesign(const QString &content)
{
    Canvas1->design().suorakaiteet = content.isEmpty() ? QStringList{} : render::splitAreaText(content);
    Canvas1->update();
}

void CustomPageIkkuna::TyhjennaKentat()
{
    parkField();
    Canvas1->design().suorakaiteet.clear();
    {
        const QSignalBlocker blocker(Listbox1);
        Listbox1->clearSelection();
        Listbox1->setCurrentItem(nullptr);
    }
    Canvas1->update();
    {
        const QSignalBlocker blocker(nimikentta);
        nimikentta->clear();
    }
    IDkentta->clear();
}

void CustomPageIkkuna::Listbox1_Change()
{
    const QList<QTreeWidgetItem *> selected = Listbox1->selectedItems();
    if (selected.isEmpty()) {
        TyhjennaKentat();
        return;
    }
    const QTreeWidgetItem *row = selected.first();
    // The loaded design replaces the one in the editor, an area text being typed with it.
    parkField();
    IDkentta->setText(row->text(0));
    {
        const QSignalBlocker blocker(nimikentta);
        nimikentta->setText(row->text(1));
    }
    showDesign(row->text(2));
    Canvas1->design().muutettu = false;
}

void CustomPageIkkuna::IDkentta_TextChange()
{
    const bool stored = !IDkentta->text().isEmpty();
    BBPaivita->setEnabled(stored);
    BBPoista->setEnabled(stored);
}

bool CustomPageIkkuna::TallennaUusiCustomSivuTietokantaan()
{
    if (Canvas1->design().areaCount() == 0)
        return false;
    const QString content = Canvas1->design().suorakaiteet.join(QLatin1Char('\n'));
    // A write that failed has been reported; the design stays in the editor as the user made it.
    if (!custompages::library::addDesign(nimikentta->text(), content))
        return false;
    LueTallennetutCustomPagetValikkoon();
    ValitseListanRivi(ViimeksiLisattyTietue());
    return true;
}

void CustomPageIkkuna::BBLisaa_Action()
{
    commitAreaText();
    const bool empty = Canvas1->design().areaCount() == 0;
    if (TallennaUusiCustomSivuTietokantaan() || empty)
        Canvas1->design().muutettu = false;
}

void CustomPageIkkuna::BBPaivita_Action()
{
    commitAreaText();
    setFocus(Qt::OtherFocusReason);
    const QString id = IDkentta->text();
    if (id.isEmpty() || Canvas1->design().areaCount() == 0)
        return;
    const QString content = Canvas1->design().suorakaiteet.join(QLatin1Char('\n'));
    if (!custompages::library::updateDesign(id, nimikentta->text(), content))
        return;
    LueTallennetutCustomPagetValikkoon();
    ValitseListanRivi(id);
    Canvas1->design().muutettu = false;
}

void CustomPageIkkuna::BBPoista_Action()
{
    // By ID alone: a design whose lines no longer read as areas can be deleted too.
    const QString id = IDkentta->text();
    if (id.isEmpty())
        return;
    if (!custompages::library::deleteDesign(id))
        return;
    LueTallennetutCustomPagetValikkoon();
    TyhjennaKentat();
    Canvas1->design().muutettu = false;
}

void CustomPageIkkuna::BBClear_Action()
{
    TyhjennaKentat();
    Canvas1->design().muutettu = false;
}

void CustomPageIkkuna::BBlistanOtsikko_Action()
{
    const custompages::SortStep step = custompages::sortStep(int(lajittelutapa));
    Listbox1->sortItems(step.column, step.ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
    BBlistanOtsikko->setText(step.caption);
    lajittelutapa = step.nextState;
}
