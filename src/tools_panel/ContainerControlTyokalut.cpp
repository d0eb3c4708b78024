/*
 * Builds the tool panel with its publication page and colours page, and routes what the user does
 * in its controls to the panel's handlers. Controls are made once, at fixed panel coordinates, and
 * stored in arrays by index, which is also how the field classes tell the panel which of them has
 * the focus. Text changes, clicks and toggles arrive through signals, keys and focus changes
 * through overridden events, and the swatch and path label through an event filter. The controls
 * must all exist before the focus order is set, since that step reads the finished arrays.
 */
#include "tools_panel/ContainerControlTyokalut.h"

#include "platform/EventScope.h"
#include "ui_text/Catalogue.h"

#include <QCheckBox>
#include <QFrame>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>
#include <QTabWidget>
#include <QTreeWidget>

namespace {

// A page of the tab panel whose controls are placed in the panel's own coordinates: the page holds one
// sheet the size of the panel, kept at the page's offset so that a child at (x, y) stands at (x, y)
// of the panel whatever the style makes of the tabs.
class PanelPage : public QWidget
{
public:
    // `panel` must be an ancestor of the page, because place() maps coordinates up to it; here the
    // page sits in the tab widget, which is a child of the panel.
    PanelPage(QWidget *panel, QWidget *parent) : QWidget(parent), m_panel(panel), m_sheet(new QWidget(this))
    {
        m_sheet->setAutoFillBackground(false);
    }
    QWidget *sheet() const { return m_sheet; }

protected:
    // The sheet's position depends on where the page lies in the panel, so it is worked out again
    // whenever the page moves, changes size or is shown.
    void moveEvent(QMoveEvent *e) override
    {
        QWidget::moveEvent(e);
        place();
    }
    void resizeEvent(QResizeEvent *e) override
    {
        QWidget::resizeEvent(e);
        place();
    }
    void showEvent(QShowEvent *e) override
    {
        QWidget::showEvent(e);
        place();
    }

private:
    void place()
    {
        // If the page starts at (4, 34) in the panel, the sheet goes to (-4, -34), and a child
        // placed at (21, 69) appears at (21, 69) of the panel. The height never falls below 660,
        // so the lowest control, the path label ending at 638 + 18 = 656, always fits on the
        // sheet; on a lower panel the page simply cuts the sheet off.
        const QPoint origin = mapTo(m_panel, QPoint(0, 0));
        m_sheet->setGeometry(-origin.x(), -origin.y(), m_panel->width(), qMax(m_panel->height(), 660));
    }

    QWidget *m_panel;
    QWidget *m_sheet;
};

QFont smallFont(const QFont &base, bool bold = false)
{
    QFont f = base;
    // A font set in pixels reports a point size of -1 and keeps its size; a 10 point font becomes
    // 9 point.
    if (f.pointSizeF() > 0)
        f.setPointSizeF(f.pointSizeF() * 0.9);
    f.setBold(bold);
    return f;
}

// Colour fields and publication fields are text areas; one-line ones neither wrap nor scroll.
void setUpTextArea(QPlainTextEdit *edit, bool multiLine)
{
    // Tab has to leave the field instead of typing a tab character, otherwise the focus order set
    // in createControls could not be followed from the keyboard.
    edit->setTabChangesFocus(true);
    edit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    edit->document()->setDocumentMargin(multiLine ? 2 : 1);
    if (!multiLine) {
        edit->setLineWrapMode(QPlainTextEdit::NoWrap);
        edit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    } else {
        edit->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    }
}

bool focusReallyMoved(Qt::FocusReason reason)
{
    // A menu, a dialog or another window taking the focus is not the user leaving the field.
    return reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason &&
           reason != Qt::MenuBarFocusReason;
}

} // namespace

// ---- Control set members

ContainerControlTyokalut::Julkaisu_kentta::Julkaisu_kentta(int index, ContainerControlTyokalut *panel,
                                                           QWidget *parent, bool multiLine)
    : QPlainTextEdit(parent), index(index), m_panel(panel), m_multiLine(multiLine)
{
    setUpTextArea(this, multiLine);
}

void ContainerControlTyokalut::Julkaisu_kentta::keyPressEvent(QKeyEvent *e)
{
    // The panel sees the key first. When its handler returns true the key is used up and the
    // editor never gets it, so nothing is typed.
    if (m_panel && m_panel->Julkaisu_kentta_KeyDown(this, e)) {
        e->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(e);
}

void ContainerControlTyokalut::Julkaisu_kentta::focusInEvent(QFocusEvent *e)
{
    QPlainTextEdit::focusInEvent(e);
    if (m_panel)
        m_panel->Julkaisu_kentalla_focus[size_t(index)] = true;
}

void ContainerControlTyokalut::Julkaisu_kentta::focusOutEvent(QFocusEvent *e)
{
    // Declared first so that it spans the whole focus change, including the base class handling
    // and the panel's handler.
    const platform::EventScope focusChange;
    QPlainTextEdit::focusOutEvent(e);
    if (!m_panel)
        return;
    // The flag is cleared for every loss of focus, even to a popup, and before the handler runs,
    // so Julkaisu_kentta_LostFocus already finds it false. The handler itself is called only when
    // focusReallyMoved accepts the reason.
    m_panel->Julkaisu_kentalla_focus[size_t(index)] = false;
    if (focusReallyMoved(e->reason()))
        m_panel->Julkaisu_kentta_LostFocus(this);
}

ContainerControlTyokalut::VariKentta::VariKentta(int index, ContainerControlTyokalut *panel, QWidget *parent)
    : QPlainTextEdit(parent), index(index), m_panel(panel)
{
    // Fields 0 and 1 wrap and may scroll; field 2 is a single line.
    setUpTextArea(this, index != 2);
}

void ContainerControlTyokalut::VariKentta::focusInEvent(QFocusEvent *e)
{
    QPlainTextEdit::focusInEvent(e);
    if (m_panel)
        m_panel->varikentallaFocus[size_t(index)] = true;
}

void ContainerControlTyokalut::VariKentta::focusOutEvent(QFocusEvent *e)
{
    QPlainTextEdit::focusOutEvent(e);
    if (!m_panel)
        return;
    // Same order as in Julkaisu_kentta: the flag goes down first, and the handler follows only if
    // the user really left the field.
    m_panel->varikentallaFocus[size_t(index)] = false;
    if (focusReallyMoved(e->reason()))
        m_panel->VariKentta_LostFocus(this);
}

// ---- Construction

ContainerControlTyokalut::ContainerControlTyokalut(QWidget *parent) : QWidget(parent)
{
    setFocusPolicy(Qt::NoFocus);
    // Runs before m_tabs exists, although resizeEvent uses it. Qt holds back the resize event of a
    // widget that is not yet visible until it is shown, and by then createControls has finished.
    resize(kWidth, kHeight);
    createControls();
}

ContainerControlTyokalut::~ContainerControlTyokalut()
{
    // Focus leaving the fields while the panel is taken apart must not save.
    IsantaIkkuna = nullptr;
    // Stops textChanged from reaching Julkaisu_kentta_TextChange during teardown. Focus events are
    // not signals, so blocking does not hold them back.
    for (Julkaisu_kentta *f : m_fields)
        f->blockSignals(true);
    m_saving = true;
}

void ContainerControlTyokalut::createControls()
{
    const QFont small = smallFont(font());
    const QFont bold = smallFont(font(), true);

    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("TabPanel1"));
    m_tabs->setGeometry(0, 10, kWidth, kHeight - 10);
    // Keeps the tabs clear of the toggle button at the panel's corner.
    auto *corner = new QWidget(m_tabs);
    corner->setFixedSize(22, 4);
    m_tabs->setCornerWidget(corner, Qt::TopLeftCorner);
    auto *page0 = new PanelPage(this, m_tabs);
    auto *page1 = new PanelPage(this, m_tabs);
    m_tabs->addTab(page0, kielet::FP_info_otsikko_julkaisu());
    m_tabs->addTab(page1, kielet::FP_info_otsikko_varit());
    QWidget *p0 = page0->sheet();
    QWidget *p1 = page1->sheet();

    // Makes a publication field and files it under its index, so calls can follow the stacking
    // order and not the numbering. The sheet owns the widget; the array only points to it.
    auto field = [&](int index, int x, int y, int w, int h, bool multiLine = false) {
        auto *f = new Julkaisu_kentta(index, this, p0, multiLine);
        f->setObjectName(QStringLiteral("Julkaisu_kentta%1").arg(index));
        f->setFont(small);
        f->setGeometry(x, y, w, h);
        m_fields[size_t(index)] = f;
        connect(f, &QPlainTextEdit::textChanged, this, [this, f] { Julkaisu_kentta_TextChange(f); });
        return f;
    };
    // Captions have their own numbering, which matches the fields only in part: caption 3 stands
    // above field 5, and caption 7 beside field 3.
    auto caption = [&](QWidget *parent, int index, int x, int y, int w, int h, const QString &text,
                       bool isBold = true) {
        auto *l = new Otsi(index, parent);
        l->setObjectName(QStringLiteral("Otsi%1").arg(index));
        l->setFont(isBold ? bold : small);
        l->setText(text);
        l->setGeometry(x, y, w, h);
        m_captions[size_t(index)] = l;
        return l;
    };

    // Publication page, in the order the controls lie over each other.
    field(0, 21, 69, 203, 18);
    caption(p0, 0, 21, 50, 90, 18, kielet::FP_otsi_julkaisun_nimi());
    field(1, 21, 116, 85, 18);
    caption(p0, 1, 21, 97, 94, 18, kielet::FP_otsi_julkaisun_volume());
    field(2, 119, 116, 85, 18);
    caption(p0, 2, 119, 97, 94, 18, kielet::FP_otsi_julkaisun_numero());
    caption(p0, 3, 21, 144, 183, 18, kielet::FP_otsi_editoijan_nimi());
    caption(p0, 4, 21, 191, 183, 18, kielet::FP_otsi_kustantaja());
    caption(p0, 5, 21, 238, 183, 18, kielet::FP_otsi_painopaikka());
    caption(p0, 6, 21, 285, 86, 18, kielet::FP_otsi_info());
    field(5, 21, 163, 203, 18);
    field(6, 21, 210, 203, 18);
    field(7, 21, 257, 203, 18);
    field(8, 21, 304, 203, 40, true);
    m_cover = new QCheckBox(kielet::FP_otsi_kansisivut_erikseen(), p0);
    m_cover->setObjectName(QStringLiteral("CB_Kansisivut_erikseen"));
    m_cover->setFont(bold);
    m_cover->setGeometry(21, 456, 212, 20);
    caption(p0, 12, 21, 418, 99, 18, kielet::FP_otsi_muutospv());
    // Beside the change date caption; read-only, so its text is set by code and not typed.
    field(4, 119, 417, 85, 18)->setReadOnly(true);
    field(9, 20, 567, 88, 18);
    caption(p0, 9, 20, 550, 205, 18, kielet::FP_otsi_arkin_sivumaara())->setWordWrap(true);
    field(10, 21, 612, 88, 18);
    caption(p0, 10, 21, 595, 204, 18, kielet::FP_otsi_arkkien_kokonaismaara())->setWordWrap(true);
    m_separator = new QFrame(p0);
    m_separator->setObjectName(QStringLiteral("Separator1"));
    m_separator->setFrameShape(QFrame::HLine);
    m_separator->setFrameShadow(QFrame::Sunken);
    m_separator->setGeometry(21, 445, 205, 4);
    caption(p0, 7, 23, 358, 69, 18, kielet::FP_otsi_deadline());
    field(3, 121, 357, 85, 18);
    m_coverGroup = new QGroupBox(kielet::FP_Ensimmainen_kansisivu_on_nimeltaan(), p0);
    m_coverGroup->setObjectName(QStringLiteral("GB_kansisivunNumerointi"));
    m_coverGroup->setFont(bold);
    m_coverGroup->setGeometry(35, 478, 160, 48);
    m_coverGroup->hide();
    // The radio buttons lie in the group box; their places are given in the panel's coordinates.
    auto radio = [&](int index, int x, int y, int w, int h, const QString &text) {
        auto *r = new RBkansisivunumerotErikseen(index, m_coverGroup);
        r->setObjectName(QStringLiteral("RBkansisivunumerotErikseen%1").arg(index));
        r->setFont(bold);
        r->setText(text);
        r->setGeometry(x - 35, y - 478, w, h);
        m_radios[size_t(index)] = r;
        connect(r, &QRadioButton::toggled, this, [this](bool on) {
            // Switching from one button to the other toggles both, one off and one on. Reacting
            // only to the one going on runs the action once per switch.
            if (on)
                RBkansisivunumerotErikseen_Action();
        });
    };
    radio(1, 99, 501, 76, 18, kielet::FP_kankaantekstit_kansi());
    radio(0, 51, 501, 41, 18, QStringLiteral("1"));
    {
        // Initial values are not changes: the handlers react to the user only.
        const QSignalBlocker b0(m_radios[0]);
        const QSignalBlocker b1(m_radios[1]);
        m_radios[0]->setChecked(true);
    }

    // Colors page.
    caption(p1, 13, 19, 54, 40, 18, kielet::FP_otsi_vari());
    m_swatch = new QWidget(p1);
    m_swatch->setObjectName(QStringLiteral("VariKangas"));
    m_swatch->setGeometry(19, 74, 40, 40);
    // The swatch is a plain QWidget without a class of its own, so eventFilter does its painting
    // and mouse handling.
    m_swatch->installEventFilter(this);
    auto colourButton = [&](int index, int x, int y, int w, int h, const QString &text) {
        auto *b = new BBVarinLisaysVahennys(index, p1);
        b->setObjectName(QStringLiteral("BBVarinLisaysVahennys%1").arg(index));
        b->setFont(bold);
        b->setText(text);
        b->setGeometry(x, y, w, h);
        // Without a focus policy the button never takes the focus itself when clicked. It also
        // starts disabled, so it does nothing until it is enabled.
        b->setFocusPolicy(Qt::NoFocus);
        b->setEnabled(false);
        m_colourButtons[size_t(index)] = b;
        connect(b, &QPushButton::clicked, this, [this, b] { BBVarinLisaysVahennys_Action(b); });
    };
    auto colourField = [&](int index, int x, int y, int w, int h) {
        auto *f = new VariKentta(index, this, p1);
        f->setObjectName(QStringLiteral("VariKentta%1").arg(index));
        f->setFont(small);
        f->setGeometry(x, y, w, h);
        m_colourFields[size_t(index)] = f;
        connect(f, &QPlainTextEdit::textChanged, this, [this, f] { VariKentta_TextChange(f); });
    };
    colourButton(0, 19, 220, 85, 22, kielet::FP_Caption_vari_lisaa());
    caption(p1, 15, 19, 128, 100, 18, kielet::FP_otsi_info());
    caption(p1, 16, 19, 284, 100, 18, kielet::FP_info_otsikko_varit());
    caption(p1, 14, 71, 54, 100, 18, kielet::FP_otsi_merkitys());
    colourField(0, 71, 74, 165, 40);
    colourField(1, 19, 148, 217, 63);
    m_list = new QTreeWidget(p1);
    m_list->setObjectName(QStringLiteral("VariLista"));
    m_list->setFont(small);
    m_list->setGeometry(19, 306, 217, 341);
    m_list->setColumnCount(5);
    m_list->setRootIsDecorated(false);
    m_list->setItemsExpandable(false);
    m_list->setUniformRowHeights(true);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_list->setHeaderLabels(
        {QString(), QStringLiteral(" "), kielet::FP_otsi_merkitys(), QString(), QString()});
    m_list->header()->setStretchLastSection(false);
    m_list->header()->setSectionsMovable(false);
    // Sets all columns to fixed, so it must come before the line that lets column 2 stretch; the
    // other way round it would undo that. Column 1 keeps its 22 pixels, column 2 takes the
    // remaining width, and columns 0, 3 and 4 hold data without being seen.
    m_list->header()->setSectionResizeMode(QHeaderView::Fixed);
    m_list->header()->setSectionResizeMode(2, QHeaderView::Stretch);
    m_list->setColumnWidth(1, 22);
    for (int hidden : {0, 3, 4})
        m_list->setColumnHidden(hidden, true);
    connect(m_list, &QTreeWidget::itemSelectionChanged, this, [this] { VariLista_Change(); });
    colourButton(1, 116, 248, 120, 22, kielet::FP_Caption_vari_poista());
    // Made like the other colour fields, so index 2 is valid everywhere, but hidden and disabled
    // at once, which keeps it out of the user's reach and of the Tab order.
    colourField(2, 71, 119, 165, 18);
    m_colourFields[2]->hide();
    m_colourFields[2]->setEnabled(false);
    colourButton(2, 116, 220, 120, 22, kielet::FP_Caption_vari_paivita());

    m_countdown = new QLabel(p0);
    m_countdown->setObjectName(QStringLiteral("aikaaDeadlineen"));
    QFont italic = bold;
    italic.setItalic(true);
    m_countdown->setFont(italic);
    m_countdown->setWordWrap(true);
    m_countdown->setGeometry(21, 381, 182, 29);
    m_colourCount = new QLabel(p1);
    m_colourCount->setObjectName(QStringLiteral("varienMaara"));
    m_colourCount->setFont(small);
    m_colourCount->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_colourCount->setGeometry(116, 282, 93, 20);
    m_pathLabel = new QLabel(kCCTnaytaTiedostopolku(), p0);
    m_pathLabel->setObjectName(QStringLiteral("PolkuOtsikk"));
    m_pathLabel->setFont(bold);
    m_pathLabel->setAlignment(Qt::AlignCenter);
    m_pathLabel->setGeometry(0, 638, kWidth, 18);
    // A QLabel has no clicked signal; eventFilter makes a click out of the press and the release.
    m_pathLabel->installEventFilter(this);

    // On the panel itself, above the tab panel's corner.
    m_toggle = new QPushButton(QStringLiteral("»"), this);
    m_toggle->setObjectName(QStringLiteral("PushButtonSiirto"));
    m_toggle->setFont(bold);
    m_toggle->setGeometry(0, 0, 20, 18);
    // Reached with Tab but not focused by a mouse click, so clicking it does not move the focus to
    // it.
    m_toggle->setFocusPolicy(Qt::TabFocus);
    connect(m_toggle, &QPushButton::clicked, this, [this] { PushButtonSiirto_Action(); });
    m_useSections = new QCheckBox(kielet::FP_otsi_kayta_arkkijakoa(), this);
    m_useSections->setObjectName(QStringLiteral("CB_Kayta_arkkijakoa"));
    // At y = -90 and 20 high it lies wholly above the panel's top edge, so it would not be seen
    // even if it were shown.
    m_useSections->setGeometry(59, -90, 203, 20);
    m_useSections->hide();

    connect(m_cover, &QCheckBox::toggled, this, [this] { CB_Kansisivut_erikseen_Action(); });

    // Focus order: the Publication page's fields, the cover box, then 4, 9, 10 and the deadline.
    QWidget *chain0[] = {m_fields[0],  m_fields[1], m_fields[2], m_fields[5], m_fields[6],
                         m_fields[7],  m_fields[8], m_cover,     m_fields[4], m_fields[9],
                         m_fields[10], m_fields[3], m_radios[1], m_radios[0]};
    // Each call puts one widget right after the one before it, so the pairs must be linked from
    // the front. Linked in another order, later calls could break up pairs already made.
    for (size_t i = 1; i < std::size(chain0); ++i)
        QWidget::setTabOrder(chain0[i - 1], chain0[i]);
    QWidget::setTabOrder(m_colourFields[0], m_colourFields[1]);
    QWidget::setTabOrder(m_colourFields[1], m_list);

    // The list keeps this order: publication details, colours, then both. The panel is the parent
    // of the actions and deletes them.
    for (const QString &text : {kielet::FP_menu_lataa_julkaisutiedot(), kielet::FP_menu_lataa_Varit(),
                                kielet::FP_menu_lataa_julkaisutiedotJaVarit()})
        m_importActions << new QAction(text, this);
}

// ---- Access

ContainerControlTyokalut::Julkaisu_kentta *ContainerControlTyokalut::kentta(int index) const
{
    // An index outside the array gives null instead of reading past its end, so callers can pass
    // an unchecked index but must test the result. The accessors below follow the same rule.
    return index >= 0 && index < int(m_fields.size()) ? m_fields[size_t(index)] : nullptr;
}

ContainerControlTyokalut::Otsi *ContainerControlTyokalut::otsi(int index) const
{
    // createControls makes no captions 8 and 11, so being inside the range does not mean that a
    // caption was made.
    return index >= 0 && index < int(m_captions.size()) ? m_captions[size_t(index)] : nullptr;
}

ContainerControlTyokalut::RBkansisivunumerotErikseen *ContainerControlTyokalut::radio(int index) const
{
    return index >= 0 && index < int(m_radios.size()) ? m_radios[size_t(index)] : nullptr;
}

ContainerControlTyokalut::BBVarinLisaysVahennys *ContainerControlTyokalut::variNappi(int index) const
{
    return index >= 0 && index < int(m_colourButtons.size()) ? m_colourButtons[size_t(index)] : nullptr;
}

ContainerControlTyokalut::VariKentta *ContainerControlTyokalut::variKentta(int index) const
{
    return index >= 0 && index < int(m_colourFields.size()) ? m_colourFields[size_t(index)] : nullptr;
}

int ContainerControlTyokalut::colourCount() const
{
    // The list is the source of the count, so no separate number has to be kept in step when rows
    // come or go.
    return m_list->topLevelItemCount();
}

void ContainerControlTyokalut::resizeEvent(QResizeEvent *e)
{
    // The new tab panel size then reaches the pages, whose own resize events place the sheets
    // again: at a panel height of 700 the tabs become 690 high and the sheets 700.
    QWidget::resizeEvent(e);
    // Only the tab panel follows the panel's height; the controls keep their places.
    m_tabs->setGeometry(0, 10, width(), height() - 10);
}

// ---- Events of the plain controls

bool ContainerControlTyokalut::eventFilter(QObject *watched, QEvent *e)
{
    // A filter sees the clicks of a disabled widget too: those go nowhere.
    const bool click = e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseButtonRelease;
    // Returning true ends the event here, before the branches below could start an action for a
    // disabled control.
    if (click && (watched == m_swatch || watched == m_pathLabel) &&
        !static_cast<QWidget *>(watched)->isEnabled())
        return true;
    if (watched == m_swatch) {
        switch (e->type()) {
        // Painting from a filter works because the swatch is inside its own paint event at this
        // moment. Returning true skips the widget's own paint handling, so VariKangas_Paint alone
        // decides what is drawn over the background.
        case QEvent::Paint: {
            QPainter painter(m_swatch);
            VariKangas_Paint(painter);
            return true;
        }
        case QEvent::MouseButtonPress:
            VariKangas_MouseDown();
            return true;
        case QEvent::MouseButtonRelease:
            VariKangas_MouseUp();
            return true;
        default:
            break;
        }
    } else if (watched == m_pathLabel) {
        if (e->type() == QEvent::MouseButtonPress) {
            m_pathPressed = true;
            return true;
        }
        // A release counts only after a press on the label. The second press of a double click
        // arrives as a different event type and does not set the flag, so a double click runs the
        // action once. The flag is cleared before the handler, so it is already reset whatever the
        // handler does.
        if (e->type() == QEvent::MouseButtonRelease && m_pathPressed) {
            m_pathPressed = false;
            PolkuOtsikk_MouseUp();
            return true;
        }
    }
    // Whatever was not used up above, such as a resize or a mouse move, goes on to the watched
    // widget as usual.
    return QWidget::eventFilter(watched, e);
}
