/*
 * Builds the settings window: a list at the left picks one of two pages, check boxes on the first
 * and font choosers on the second. Selecting a row turns the page, and the page change then
 * resizes the window. A toggled check box writes straight to the shared application settings, but
 * only once the window has been shown or activated. A changed legend box or font has the open
 * canvases laid out again. The constructor makes the controls before it sizes them.
 */
#include "preferences/Asetukset_ikkuna.h"

#include "canvas/FPkangas.h"
#include "menus/MainMenuBar.h"
#include "platform/Fonts.h"
#include "preferences/FonttiValintaCC.h"
#include "ui_text/AppSettings.h"
#include "ui_text/Catalogue.h"

#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QSignalBlocker>
#include <QStackedWidget>

namespace {

// The page panel's corner in window coordinates; the controls' places below are given in those.
constexpr QPoint kPanelCorner(120, 10);

// Turns window coordinates into the page's own by taking off the panel's corner; the size stays.
// The legend box given at (130, 56) lands at (10, 46) on its page.
QRect onPanel(int left, int top, int width, int height)
{
    return QRect(left - kPanelCorner.x(), top - kPanelCorner.y(), width, height);
}

// Every open flatplan laid out and drawn again: the legend, the fonts and the sizes are read at layout.
void relayoutFlatplans()
{
    // Canvases are found by type among all widgets, so those in other windows and hidden ones are
    // reached too.
    for (QWidget *w : QApplication::allWidgets()) {
        if (auto *canvas = qobject_cast<FPkangas *>(w))
            canvas->Invalidate();
    }
}

} // namespace

Asetukset_ikkuna::Asetukset_ikkuna(QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::WindowMinimizeButtonHint | Qt::CustomizeWindowHint)
{
    setObjectName(QStringLiteral("Asetukset_ikkuna"));
    // Closing also deletes the window, so it has to be made with new, and a plain pointer kept
    // elsewhere dangles afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(kielet::optiot_Title());
    // Like every window, its own menu bar; File > Close closes it.
    m_bar = menus::MainMenuBar::instance().createFor(this);
    menus::MainMenuBar::instance().bind(this, QStringLiteral("FileCloseWindow"),
                                        [this] { return _FileCloseWindow_Action(); });
    m_content = new QWidget(this);
    m_content->setObjectName(QStringLiteral("content"));
    CreateControls();
    setContentSize(kOpenedSize);
}

// The bound close action captures this window while the menu bar object is shared, so the binding
// has to go with the window.
Asetukset_ikkuna::~Asetukset_ikkuna()
{
    menus::MainMenuBar::instance().unbindAll(this);
}

// The signals are connected last, after the stored values are shown, so filling in the controls
// runs none of this window's handlers.
void Asetukset_ikkuna::CreateControls()
{
    m_pages = new QStackedWidget(m_content);
    m_pages->setObjectName(QStringLiteral("PagePanel1"));
    m_pages->setGeometry(120, 10, 487, 173);
    auto *general = new QWidget;
    auto *fonts = new QWidget;
    m_pages->addWidget(general);
    m_pages->addWidget(fonts);

    m_legend = new QCheckBox(kielet::FP_naytaVaritSivulla(), general);
    m_legend->setObjectName(QStringLiteral("CBnaytaLegend"));
    m_legend->setGeometry(onPanel(130, 56, 316, 20));
    m_reopen = new QCheckBox(kielet::FP_kaynnistyksessaAvaaViimeksiEditoitu(), general);
    m_reopen->setObjectName(QStringLiteral("CBavaaViimeksiKaytettyDoc"));
    m_reopen->setGeometry(onPanel(130, 24, 365, 20));

    // One index ties together a role's name, label, chooser place and Vastuualue: index 2 has its
    // label top at 88 and its chooser at (245, 85), which is (125, 75) on the page. A new order
    // has to be the same in all these arrays.
    const QString roleNames[kRoleCount] = {kielet::FP_asetukset_otsikko(), kielet::FP_asetukset_alaOtsikko(),
                                           kielet::FP_kankaantekstit_arkki(),
                                           kielet::FP_info_otsikko_sivut()};
    const int labelTops[kRoleCount] = {23, 56, 88, 120};
    for (int i = 0; i < kRoleCount; ++i) {
        m_labels[i] = new QLabel(roleNames[i], fonts);
        m_labels[i]->setObjectName(QStringLiteral("Otsi%1").arg(i));
        m_labels[i]->setGeometry(onPanel(128, labelTops[i], 113, 20));
    }
    const QRect chooserPlaces[kRoleCount] = {onPanel(244, 19, 346, 26), onPanel(245, 53, 346, 26),
                                             onPanel(245, 85, 346, 26), onPanel(245, 116, 346, 26)};
    const char *chooserNames[kRoleCount] = {"FonttiValintaCCHeadline", "FonttiValintaCCSubHead",
                                            "FonttiValintaCCPrintSec", "FonttiValintaCCPages"};
    for (int role = 0; role < kRoleCount; ++role) {
        auto *chooser = new FonttiValintaCC(fonts);
        chooser->setObjectName(QString::fromLatin1(chooserNames[role]));
        chooser->move(chooserPlaces[role].topLeft());
        chooser->Vastuualue = role;
        connect(chooser, &FonttiValintaCC::settingChanged, this, [] { relayoutFlatplans(); });
        m_choosers[role] = chooser;
    }

    m_list = new QListWidget(m_content);
    m_list->setObjectName(QStringLiteral("Listbox1"));
    m_list->setGeometry(10, 10, 108, 173);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);

    const QFont small = platform::smallSystemFont();
    for (QWidget *w : std::initializer_list<QWidget *>{m_legend, m_reopen, m_list})
        w->setFont(small);
    for (QLabel *label : m_labels)
        label->setFont(small);

    {
        // Showing the stored values writes nothing.
        const QSignalBlocker b1(m_legend), b2(m_reopen), b3(m_list);
        m_legend->setChecked(ui_text::appSettings().naytaLegendSivulla);
        m_reopen->setChecked(ui_text::appSettings().avaaAutomaattisestiViimeksiKaytettyDoc);
        // Rows go in the order the pages were added, since the row number serves as the page
        // index.
        m_list->addItem(kielet::FP_yleista());
        m_list->addItem(kielet::FP_asetuksetPopUp_fontit());
        m_list->setCurrentRow(0);
    }
    m_pages->setCurrentIndex(0);
    connect(m_legend, &QCheckBox::toggled, this, [this] { CBnaytaLegend_Action(); });
    connect(m_reopen, &QCheckBox::toggled, this, [this] { CBavaaViimeksiKaytettyDoc_Action(); });
    connect(m_list, &QListWidget::itemSelectionChanged, this, [this] { Listbox1_Change(); });
    connect(m_pages, &QStackedWidget::currentChanged, this, [this] { PagePanel1_Change(); });
}

// The size given is the area below the menu bar; the bar's height is added to it, or 0 without a
// bar. The list starts at 10, so a height of 193 makes it 173 high, ending at 183.
void Asetukset_ikkuna::setContentSize(const QSize &size)
{
    const int top = m_bar ? m_bar->sizeHint().height() : 0;
    if (m_bar)
        m_bar->setGeometry(0, 0, size.width(), top);
    m_content->setGeometry(0, top, size.width(), size.height());
    // The list follows the window's height with a margin of 10 below.
    m_list->resize(m_list->width(), size.height() - 20);
    setFixedSize(size.width(), size.height() + top);
}

// Goes through the list rather than the pages, so the selected row and the page agree; the
// selection signal then turns the page. An index outside the pages is ignored.
void Asetukset_ikkuna::showPage(int index)
{
    if (index >= 0 && index < m_pages->count())
        m_list->setCurrentRow(index);
}

int Asetukset_ikkuna::currentPage() const
{
    return m_pages->currentIndex();
}

void Asetukset_ikkuna::Listbox1_Change()
{
    const QList<QListWidgetItem *> selected = m_list->selectedItems();
    if (selected.isEmpty()) {
        // Never without a selection: an emptied list shows page General.
        const QSignalBlocker blocker(m_list);
        // With the list's signals blocked this does not run the handler again, so the page is set
        // by hand below.
        m_list->setCurrentRow(0);
        m_pages->setCurrentIndex(0);
        return;
    }
    m_pages->setCurrentIndex(m_list->row(selected.first()));
}

void Asetukset_ikkuna::PagePanel1_Change()
{
    const int page = m_pages->currentIndex();
    if (page == m_shownPage)
        return;
    m_shownPage = page;
    // Every index but 0 gets kFontsSize, which fits as long as there are two pages.
    setContentSize(page == 0 ? kGeneralSize : kFontsSize);
}

void Asetukset_ikkuna::CBnaytaLegend_Action()
{
    if (!m_opened)
        return;
    ui_text::appSettings().naytaLegendSivulla = m_legend->isChecked();
    relayoutFlatplans();
}

// Switching off writes two settings, switching on only one: AlaNaytaAlkuIkkunaa is left as it is
// when the box is ticked again.
void Asetukset_ikkuna::CBavaaViimeksiKaytettyDoc_Action()
{
    if (!m_opened)
        return;
    const bool on = m_reopen->isChecked();
    ui_text::appSettings().avaaAutomaattisestiViimeksiKaytettyDoc = on;
    // Without the reopening nothing may be shown at launch, so the start window comes back.
    if (!on)
        ui_text::appSettings().AlaNaytaAlkuIkkunaa = false;
}

// Lets the check box handlers write from now on and tells the choosers the same. It runs at each
// showing and activation; a repeat just sets the same flags again.
void Asetukset_ikkuna::Event_Activate()
{
    m_opened = true;
    for (FonttiValintaCC *chooser : {FonttiValintaCCHeadline(), FonttiValintaCCPages(),
                                     FonttiValintaCCPrintSec(), FonttiValintaCCSubHead()})
        chooser->AvattuKokonaan = true;
}

bool Asetukset_ikkuna::event(QEvent *e)
{
    if (e->type() == QEvent::WindowActivate)
        Event_Activate();
    return QWidget::event(e);
}

void Asetukset_ikkuna::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    // Every value shown was set under signal blockers, so nothing the window did itself can reach a
    // setting. On X11 a window may take clicks before it is activated (or without ever being, when
    // the window manager refuses): from the first showing on, a click is the user's.
    Event_Activate();
}

bool Asetukset_ikkuna::_FileCloseWindow_Action()
{
    // The deletion that follows close() waits for the event loop, so this object still exists at
    // the return.
    close();
    return true;
}
