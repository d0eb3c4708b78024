#include "tools_panel/ContainerControlTyokalut.h"

#include "document/ColourTable.h"
#include "document/Dates.h"
#include "document/PageTableResize.h"
#include "document/PublicationSave.h"
#include "document/RecordSet.h"
#include "platform/Appearance.h"
#include "platform/ColourPicker.h"
#include "platform/Dialogs.h"
#include "platform/Sound.h"
#include "ui_text/Catalogue.h"
#include "ui_text/Globaalit.h"
#include "ui_text/Text.h"

#include <QCheckBox>
#include <QContextMenuEvent>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QRegularExpression>
#include <QScopedValueRollback>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTreeWidget>
#include <QUrl>

namespace {

// A page of the tab panel whose controls are placed in the panel's own coordinates: the page holds one
// sheet the size of the panel, kept at the page's offset so that a child at (x, y) stands at (x, y)
// of the panel whatever the style makes of the tabs.
class PanelPage : public QWidget
{
public:
    PanelPage(QWidget *panel, QWidget *parent) : QWidget(parent), m_panel(panel), m_sheet(new QWidget(this))
    {
        m_sheet->setAutoFillBackground(false);
    }
    QWidget *sheet() const { return m_sheet; }

protected:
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
        const QPoint origin = mapTo(m_panel, QPoint(0, 0));
        m_sheet->setGeometry(-origin.x(), -origin.y(), m_panel->width(), qMax(m_panel->height(), 660));
    }

    QWidget *m_panel;
    QWidget *m_sheet;
};

QFont smallFont(const QFont &base, bool bold = false)
{
    QFont f = base;
    if (f.pointSizeF() > 0)
        f.setPointSizeF(f.pointSizeF() * 0.9);
    f.setBold(bold);
    return f;
}

// Colour fields and publication fields are text areas; one-line ones neither wrap nor scroll.
void setUpTextArea(QPlainTextEdit *edit, bool multiLine)
{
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
    QPlainTextEdit::focusOutEvent(e);
    if (!m_panel)
        return;
    m_panel->Julkaisu_kentalla_focus[size_t(index)] = false;
    if (focusReallyMoved(e->reason()))
        m_panel->Julkaisu_kentta_LostFocus(this);
}

ContainerControlTyokalut::VariKentta::VariKentta(int index, ContainerControlTyokalut *panel, QWidget *parent)
    : QPlainTextEdit(parent), index(index), m_panel(panel)
{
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
    if (m_panel)
        m_panel->varikentallaFocus[size_t(index)] = false;
}

// ---- Construction

ContainerControlTyokalut::ContainerControlTyokalut(QWidget *parent) : QWidget(parent)
{
    setFocusPolicy(Qt::NoFocus);
    resize(kWidth, kHeight);
    createControls();
}

ContainerControlTyokalut::~ContainerControlTyokalut()
{
    // Focus leaving the fields while the panel is taken apart must not save.
    IsantaIkkuna = nullptr;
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

    auto field = [&](int index, int x, int y, int w, int h, bool multiLine = false) {
        auto *f = new Julkaisu_kentta(index, this, p0, multiLine);
        f->setObjectName(QStringLiteral("Julkaisu_kentta%1").arg(index));
        f->setFont(small);
        f->setGeometry(x, y, w, h);
        m_fields[size_t(index)] = f;
        connect(f, &QPlainTextEdit::textChanged, this, [this, f] { Julkaisu_kentta_TextChange(f); });
        return f;
    };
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
    m_swatch->installEventFilter(this);
    auto colourButton = [&](int index, int x, int y, int w, int h, const QString &text) {
        auto *b = new BBVarinLisaysVahennys(index, p1);
        b->setObjectName(QStringLiteral("BBVarinLisaysVahennys%1").arg(index));
        b->setFont(bold);
        b->setText(text);
        b->setGeometry(x, y, w, h);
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
    m_list->header()->setSectionResizeMode(QHeaderView::Fixed);
    m_list->header()->setSectionResizeMode(2, QHeaderView::Stretch);
    m_list->setColumnWidth(1, 22);
    for (int hidden : {0, 3, 4})
        m_list->setColumnHidden(hidden, true);
    connect(m_list, &QTreeWidget::itemSelectionChanged, this, [this] { VariLista_Change(); });
    colourButton(1, 116, 248, 120, 22, kielet::FP_Caption_vari_poista());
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
    m_pathLabel->installEventFilter(this);

    // On the panel itself, above the tab panel's corner.
    m_toggle = new QPushButton(QStringLiteral("»"), this);
    m_toggle->setObjectName(QStringLiteral("PushButtonSiirto"));
    m_toggle->setFont(bold);
    m_toggle->setGeometry(0, 0, 20, 18);
    m_toggle->setFocusPolicy(Qt::TabFocus);
    connect(m_toggle, &QPushButton::clicked, this, [this] { PushButtonSiirto_Action(); });
    m_useSections = new QCheckBox(kielet::FP_otsi_kayta_arkkijakoa(), this);
    m_useSections->setObjectName(QStringLiteral("CB_Kayta_arkkijakoa"));
    m_useSections->setGeometry(59, -90, 203, 20);
    m_useSections->hide();

    connect(m_cover, &QCheckBox::toggled, this, [this] { CB_Kansisivut_erikseen_Action(); });

    // Focus order: the Publication page's fields, the cover box, then 4, 9, 10 and the deadline.
    QWidget *chain0[] = {m_fields[0],  m_fields[1], m_fields[2], m_fields[5], m_fields[6],
                         m_fields[7],  m_fields[8], m_cover,     m_fields[4], m_fields[9],
                         m_fields[10], m_fields[3], m_radios[1], m_radios[0]};
    for (size_t i = 1; i < std::size(chain0); ++i)
        QWidget::setTabOrder(chain0[i - 1], chain0[i]);
    QWidget::setTabOrder(m_colourFields[0], m_colourFields[1]);
    QWidget::setTabOrder(m_colourFields[1], m_list);

    for (const QString &text : {kielet::FP_menu_lataa_julkaisutiedot(), kielet::FP_menu_lataa_Varit(),
                                kielet::FP_menu_lataa_julkaisutiedotJaVarit()})
        m_importActions << new QAction(text, this);
}

// ---- Access

ContainerControlTyokalut::Julkaisu_kentta *ContainerControlTyokalut::kentta(int index) const
{
    return index >= 0 && index < int(m_fields.size()) ? m_fields[size_t(index)] : nullptr;
}

ContainerControlTyokalut::Otsi *ContainerControlTyokalut::otsi(int index) const
{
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
    return m_list->topLevelItemCount();
}

void ContainerControlTyokalut::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    // Only the tab panel follows the panel's height; the controls keep their places.
    m_tabs->setGeometry(0, 10, width(), height() - 10);
}

// ---- Texts

QString ContainerControlTyokalut::kCCTnaytaTiedostopolku()
{
    return ui_text::text("ContainerControlTyokalut.kCCTnaytaTiedostopolku", "Show file path");
}

QString ContainerControlTyokalut::kCCTnaytaFinderissa()
{
    return ui_text::text("ContainerControlTyokalut.kCCTnaytaFinderissa", "Show in Finder");
}

QString ContainerControlTyokalut::kPagesPerSectionRefused()
{
    return ui_text::text("ContainerControlTyokalut.kPagesPerSectionRefused",
                         "The page counts give no page table: pages in one print section must be a number "
                         "from 0 up, and the pages together at most %1.");
}

// ---- Showing and hiding

void ContainerControlTyokalut::CCnakyviin()
{
    if (IsantaIkkuna) {
        const int w = IsantaIkkuna->panelHostArea()->width();
        QWidget *canvas = IsantaIkkuna->panelHostCanvas();
        QWidget *bar = IsantaIkkuna->panelHostScrollBar();
        canvas->resize(w - 282, canvas->height());
        bar->move(w - 262, bar->y());
        move(w - kWidth, y());
    }
    m_toggle->setText(QStringLiteral("»"));
    CConPoisNakyvista = false;
}

void ContainerControlTyokalut::CCpoisNakyvista()
{
    if (IsantaIkkuna) {
        const int w = IsantaIkkuna->panelHostArea()->width();
        QWidget *canvas = IsantaIkkuna->panelHostCanvas();
        QWidget *bar = IsantaIkkuna->panelHostScrollBar();
        move(w - 20, y());
        bar->move(w - 35, bar->y());
        canvas->resize(w - 55, canvas->height());
    }
    m_toggle->setText(QStringLiteral("«"));
    CConPoisNakyvista = true;
}

void ContainerControlTyokalut::PushButtonSiirto_Action()
{
    if (CConPoisNakyvista)
        CCnakyviin();
    else
        CCpoisNakyvista();
}

// ---- Loading

void ContainerControlTyokalut::naytaJulkaisu(const document::PublicationLoad &load)
{
    QScopedValueRollback loading(m_loading, true);
    if (load.publicationRead) {
        for (size_t i = 0; i < m_fields.size(); ++i) {
            if (load.Julkaisu_kentta[i]) {
                const QSignalBlocker block(m_fields[i]);
                m_fields[i]->setPlainText(*load.Julkaisu_kentta[i]);
            }
        }
        {
            const QSignalBlocker b1(m_useSections);
            const QSignalBlocker b2(m_cover);
            const QSignalBlocker b3(m_radios[0]);
            const QSignalBlocker b4(m_radios[1]);
            m_useSections->setChecked(load.CB_Kayta_arkkijakoa);
            m_cover->setChecked(load.CB_Kansisivut_erikseen);
            if (load.RBkansisivunumerotErikseen1)
                m_radios[1]->setChecked(true);
            else {
                // Initial values are not changes: the handlers react to the user only.
                const QSignalBlocker b0(m_radios[0]);
                const QSignalBlocker b1(m_radios[1]);
                m_radios[0]->setChecked(true);
            }
        }
        // What the controls' handlers would have shown, without their saves.
        m_coverGroup->setVisible(m_cover->isChecked());
        applyPrintSectionsCaption();
        VarjaaSivumaaralukuJosPariton(document::leadingNumber(m_fields[9]->toPlainText()).value);
    }
    if (load.VariLista) {
        const bool hadSelection = !m_list->selectedItems().isEmpty();
        {
            const QSignalBlocker block(m_list);
            m_list->clear();
            for (const document::ColourListRow &row : *load.VariLista) {
                auto *item =
                    new QTreeWidgetItem({row.ID, QString(), row.varinselitys, row.info, row.varikoodi});
                const QColor swatch = colourOfCode(row.varikoodi);
                if (swatch.isValid())
                    item->setBackground(1, swatch);
                m_list->addTopLevelItem(item);
            }
        }
        if (hadSelection)
            VariLista_Change();
    }
    if (load.varienMaara)
        m_colourCount->setText(*load.varienMaara);
}

void ContainerControlTyokalut::applyPrintSectionsCaption()
{
    m_captions[9]->setText(m_useSections->isChecked() ? kielet::FP_otsi_arkin_sivumaara()
                                                      : kielet::FP_info_otsikko_sivuja());
}

void ContainerControlTyokalut::lue_varit_listalle()
{
    if (!IsantaIkkuna)
        return;
    const QString path = IsantaIkkuna->panelHostDocumentFile();
    if (path.isEmpty())
        return;
    document::PublicationLoad load;
    document::ColourTable table(path);
    if (const auto rows = table.rows()) {
        QList<document::ColourListRow> list;
        for (const document::ColourEntry &row : *rows)
            list.append({QString::number(row.id), row.varinselitys, row.info, row.varikoodi});
        load.VariLista = list;
    } else {
        platform::beep();
        platform::dialogs().caution(table.error());
    }
    if (const auto count = table.count()) {
        load.varienMaara = QString::number(*count);
    } else {
        platform::beep();
        platform::dialogs().caution(table.error());
    }
    naytaJulkaisu(load);
}

// ---- Publication page

void ContainerControlTyokalut::Julkaisu_kentta_TextChange(Julkaisu_kentta *field)
{
    if (m_loading || !IsantaIkkuna || !IsantaIkkuna->panelHostOpenedFully())
        return;
    Julkaisukenttaa_muutettu[size_t(field->index)] = true;
    if (field->index == 9)
        VarjaaSivumaaralukuJosPariton(document::leadingNumber(field->toPlainText()).value);
}

void ContainerControlTyokalut::Julkaisu_kentta_LostFocus(Julkaisu_kentta *field)
{
    if (m_saving)
        return;
    if (field->index == 3) {
        const QString text = field->toPlainText();
        if (text.trimmed().isEmpty()) {
            showDeadlineState(0);
        } else if (const std::optional<QDate> date = document::parseShortDate(text)) {
            field->setPlainText(document::shortDateText(*date));
            showDeadlineState(0);
        } else {
            showDeadlineState(1);
            field->setPlainText(QString());
        }
    }
    if (field->index == 9 && !m_useSections->isChecked())
        VarjaaSivumaaralukuJosPariton(document::leadingNumber(field->toPlainText()).value);
    tallennaMuutetut_julkaisutiedot();
}

bool ContainerControlTyokalut::Julkaisu_kentta_KeyDown(Julkaisu_kentta *field, QKeyEvent *key)
{
    if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
        return false;
    // Shift+Return types a line break in the multi-line Info field.
    if (field->isMultiLine() && (key->modifiers() & Qt::ShiftModifier))
        return false;
    tallennaMuutetut_julkaisutiedot();
    return true;
}

void ContainerControlTyokalut::CB_Kansisivut_erikseen_Action()
{
    if (m_loading)
        return;
    cb_kansisivut_erikseen_muutettu = true;
    m_coverGroup->setVisible(m_cover->isChecked());
    tallennaMuutetut_julkaisutiedot();
}

void ContainerControlTyokalut::RBkansisivunumerotErikseen_Action()
{
    if (m_loading)
        return;
    kansinumerointiaMuutettu = true;
    tallennaMuutetut_julkaisutiedot();
}

QColor ContainerControlTyokalut::markColour(int r, int g, int b) const
{
    const QColor mark(r, g, b);
    // On a dark panel the dark red would not read; the same hue, lighter.
    return platform::isDarkAppearance() ? mark.lighter(230) : mark;
}

void ContainerControlTyokalut::VarjaaSivumaaralukuJosPariton(qint64 count)
{
    Julkaisu_kentta *f = m_fields[9];
    QPalette palette = f->palette();
    QFont font = f->font();
    const bool multipleOf4 = count % 4 == 0;
    palette.setColor(QPalette::Text,
                     multipleOf4 ? this->palette().color(QPalette::Text) : markColour(171, 0, 0));
    font.setBold(!multipleOf4);
    f->setPalette(palette);
    f->setFont(font);
}

void ContainerControlTyokalut::showPageCountMark(bool refused9, bool refused10)
{
    auto mark = [this](Julkaisu_kentta *f, bool on) {
        QPalette palette = f->palette();
        QFont font = f->font();
        palette.setColor(QPalette::Text, on ? markColour(171, 0, 0) : this->palette().color(QPalette::Text));
        font.setBold(on);
        f->setPalette(palette);
        f->setFont(font);
    };
    if (refused9)
        mark(m_fields[9], true);
    mark(m_fields[10], refused10);
}

void ContainerControlTyokalut::showDeadlineState(int state)
{
    Otsi *caption = m_captions[7];
    QPalette palette = caption->palette();
    if (state == 0) {
        palette.setColor(QPalette::WindowText, this->palette().color(QPalette::WindowText));
        caption->setText(kielet::FP_otsi_deadline());
        m_captions[12]->show();
    } else {
        palette.setColor(QPalette::WindowText, markColour(163, 0, 0));
        caption->setText(kielet::FP_otsi_deadline() + QLatin1Char(' ') + kielet::mk_kayta_lyhyttaPaivaysta());
        m_captions[12]->hide();
    }
    caption->setPalette(palette);
    // The longer text wraps in the room left of the field, above the countdown.
    caption->setWordWrap(state != 0);
    caption->setGeometry(state == 0 ? QRect(23, 358, 69, 18) : QRect(23, 343, 97, 38));
}

bool ContainerControlTyokalut::hasPendingEdits() const
{
    for (bool marked : Julkaisukenttaa_muutettu) {
        if (marked)
            return true;
    }
    return cb_kansisivut_erikseen_muutettu || kansinumerointiaMuutettu;
}

bool ContainerControlTyokalut::commitPendingEdits()
{
    if (!hasPendingEdits())
        return true;
    tallennaMuutetut_julkaisutiedot();
    return !hasPendingEdits();
}

void ContainerControlTyokalut::clearPublicationMarks()
{
    Julkaisukenttaa_muutettu.fill(false);
    cb_kansisivut_erikseen_muutettu = false;
    kansinumerointiaMuutettu = false;
    CB_Kayta_arkkijakoa_muutettu = false;
}

void ContainerControlTyokalut::reportWriteFailure(const QString &error)
{
    platform::beep();
    platform::dialogs().caution(error, {}, window());
}

void ContainerControlTyokalut::tallennaMuutetut_julkaisutiedot()
{
    // A message box taking the focus, or a reload, must not start a second save inside this one.
    if (m_saving || !IsantaIkkuna)
        return;
    QScopedValueRollback saving(m_saving, true);
    const QDateTime now = QDateTime::currentDateTime();
    auto text = [this](int i) { return m_fields[size_t(i)]->toPlainText(); };
    const auto &marked = Julkaisukenttaa_muutettu;

    if (marked[0] || marked[1] || marked[2])
        IsantaIkkuna->panelHostSetTitle(document::julkaisunOtsikko(text(0), text(1), text(2)));

    const QString path = IsantaIkkuna->panelHostDocumentFile();
    if (path.isEmpty()) {
        // Without its file nothing can ever be written; keeping the marks would only hold them forever.
        clearPublicationMarks();
        return;
    }

    // Counts that give no page table write nothing at all; the fields show why.
    const document::PageCount count = document::pageCountFromTexts(text(9), text(10), m_cover->isChecked());
    if (!count.ok()) {
        const bool sectionsAtFault = count.problem == document::PageCount::Problem::TooMany &&
                                     document::leadingNumber(text(10)).value > 1;
        showPageCountMark(true, sectionsAtFault);
        platform::beep();
        return;
    }
    showPageCountMark(false, false);
    VarjaaSivumaaralukuJosPariton(document::leadingNumber(text(9)).value);

    document::PublicationEdit edit;
    edit.muutospv = now;
    const std::pair<int, std::optional<QString> *> texts[] = {{0, &edit.julkaisun_nimi},
                                                              {1, &edit.julkaisun_volume},
                                                              {2, &edit.julkaisun_numero},
                                                              {5, &edit.editoijan_nimi},
                                                              {6, &edit.kustantaja},
                                                              {7, &edit.painopaikka},
                                                              {8, &edit.info}};
    for (const auto &[i, column] : texts) {
        if (marked[size_t(i)])
            *column = text(i);
    }
    if (marked[3]) {
        // A deadline that names no date keeps the stored one; the caption says why.
        if (const std::optional<QDate> date = document::parseShortDate(text(3)))
            edit.deadline = QDateTime(*date, QTime(0, 0));
        else if (!text(3).trimmed().isEmpty())
            showDeadlineState(1);
    }
    if (marked[9])
        edit.arkin_sivumaara = document::leadingNumber(text(9)).value;
    if (marked[10])
        edit.arkkien_kokonaismaara = document::leadingNumber(text(10)).value;
    if (cb_kansisivut_erikseen_muutettu)
        edit.kansisivut_erikseen = m_cover->isChecked();
    if (kansinumerointiaMuutettu)
        edit.integervara1 = m_radios[1]->isChecked();
    edit.pageRows = count.pages;

    const document::PublicationSaveResult result = document::savePublication(
        path, IsantaIkkuna->panelHostPublicationId(), edit, document::askShrinkThroughDialogs);
    switch (result.status) {
    case document::PublicationSaveResult::Status::Failed:
        // The typed values and their marks stay, so the next save writes them.
        reportWriteFailure(result.error);
        return;
    case document::PublicationSaveResult::Status::Declined:
        // Nothing was written: the fields go back to what the document holds.
        clearPublicationMarks();
        IsantaIkkuna->panelHostReload();
        return;
    case document::PublicationSaveResult::Status::Saved:
        break;
    }
    clearPublicationMarks();
    if (!text(3).isEmpty()) {
        if (const std::optional<QDate> date = document::parseShortDate(text(3)))
            m_countdown->setText(
                globaalit::paivastaPaivaan(QDateTime::currentDateTime(), QDateTime(*date, QTime(0, 0))));
    }
    IsantaIkkuna->panelHostReload();
}

void ContainerControlTyokalut::PolkuOtsikk_MouseUp()
{
    if (!IsantaIkkuna)
        return;
    const QString file = IsantaIkkuna->panelHostDocumentFile();
    if (file.isEmpty())
        return;
    const QString path = QDir::toNativeSeparators(QFileInfo(file).absoluteFilePath());
    const QString folder = QFileInfo(file).absolutePath();
    const int answer =
        platform::dialogs().question(path, {QStringLiteral("Ok"), kCCTnaytaFinderissa()}, {}, window());
    if (answer == 1)
        QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
}

void ContainerControlTyokalut::contextMenuEvent(QContextMenuEvent *e)
{
    QMenu menu(this);
    menu.addActions(m_importActions);
    if (QAction *chosen = menu.exec(e->globalPos()))
        Event_ContextualMenuAction(chosen);
    e->accept();
}

void ContainerControlTyokalut::Event_ContextualMenuAction(QAction *chosen)
{
    const int mode = int(m_importActions.indexOf(chosen));
    if (mode < 0 || !IsantaIkkuna)
        return;
    IsantaIkkuna->panelHostImport(mode);
}

// ---- Colors page

QColor ContainerControlTyokalut::colourOfCode(const QString &code)
{
    static const QRegularExpression re(QStringLiteral("^&c([0-9A-Fa-f]{6})$"));
    const QRegularExpressionMatch m = re.match(code.trimmed());
    return m.hasMatch() ? QColor(QStringLiteral("#") + m.captured(1)) : QColor();
}

QString ContainerControlTyokalut::codeOfColour(const QColor &colour)
{
    return QStringLiteral("&c%1%2%3")
        .arg(colour.red(), 2, 16, QLatin1Char('0'))
        .arg(colour.green(), 2, 16, QLatin1Char('0'))
        .arg(colour.blue(), 2, 16, QLatin1Char('0'))
        .toUpper()
        .replace(QLatin1String("&C"), QLatin1String("&c"));
}

void ContainerControlTyokalut::VariLista_Change()
{
    QScopedValueRollback setting(m_settingColourFields, true);
    const QList<QTreeWidgetItem *> selected = m_list->selectedItems();
    if (!selected.isEmpty()) {
        const QTreeWidgetItem *row = selected.first();
        m_colourFields[0]->setPlainText(row->text(2));
        m_colourFields[1]->setPlainText(row->text(3));
        m_colourFields[2]->setPlainText(row->text(4));
        m_swatch->update();
        m_colourButtons[1]->setEnabled(true);
        m_colourButtons[2]->setEnabled(true);
    } else {
        for (VariKentta *f : m_colourFields)
            f->setPlainText(QString());
        m_colourButtons[1]->setEnabled(false);
        m_colourButtons[2]->setEnabled(false);
        m_swatch->update();
    }
}

void ContainerControlTyokalut::VariKentta_TextChange(VariKentta *field)
{
    m_colourButtons[0]->setEnabled(!m_colourFields[0]->toPlainText().isEmpty() &&
                                   !m_colourFields[2]->toPlainText().isEmpty());
    // Only the user's typing marks a field; texts the panel sets do not, focus or not.
    if (varikentallaFocus[size_t(field->index)] && !m_settingColourFields)
        varikenttaamuutettu[size_t(field->index)] = true;
}

void ContainerControlTyokalut::VariKangas_MouseDown()
{
    const QList<QTreeWidgetItem *> selected = m_list->selectedItems();
    variKangasVarastoiListanRivin = selected.isEmpty() ? -1 : m_list->indexOfTopLevelItem(selected.first());
    varikenttaVarastoiTekstikentat[0] = m_colourFields[0]->toPlainText();
    varikenttaVarastoiTekstikentat[1] = m_colourFields[1]->toPlainText();
}

void ContainerControlTyokalut::VariKangas_MouseUp()
{
    QColor colour(Qt::black);
    const QColor current = colourOfCode(m_colourFields[2]->toPlainText());
    if (current.isValid())
        colour = current;
    platform::colourPicker().pick(colour, kielet::FP_ohjeteksti_valitseVari(), window());
    QScopedValueRollback setting(m_settingColourFields, true);
    if (!m_list->selectedItems().isEmpty()) {
        if (QTreeWidgetItem *row = m_list->topLevelItem(variKangasVarastoiListanRivin))
            m_list->setCurrentItem(row);
    } else {
        m_colourFields[0]->setPlainText(varikenttaVarastoiTekstikentat[0]);
        m_colourFields[1]->setPlainText(varikenttaVarastoiTekstikentat[1]);
    }
    m_colourFields[2]->setPlainText(codeOfColour(colour));
    varikenttaamuutettu[2] = true;
    m_swatch->update();
}

void ContainerControlTyokalut::VariKangas_Paint(QPainter &painter)
{
    const QColor colour = colourOfCode(m_colourFields[2]->toPlainText());
    if (!m_colourFields[2]->toPlainText().isEmpty() && colour.isValid()) {
        painter.fillRect(m_swatch->rect(), colour);
    } else {
        painter.setPen(QColor(0x88, 0x88, 0x88));
        painter.drawRect(m_swatch->rect().adjusted(0, 0, -1, -1));
    }
}

void ContainerControlTyokalut::BBVarinLisaysVahennys_Action(BBVarinLisaysVahennys *button)
{
    switch (button->index) {
    case 0:
        tallenna_uusivari();
        break;
    case 1:
        poista_vari();
        break;
    case 2:
        tallenna_vanhavari();
        break;
    default:
        break;
    }
    lue_varit_listalle();
}

void ContainerControlTyokalut::tallenna_uusivari()
{
    if (!IsantaIkkuna)
        return;
    const QString path = IsantaIkkuna->panelHostDocumentFile();
    if (path.isEmpty())
        return;
    document::ColourTable table(path);
    if (!table.insert(m_colourFields[2]->toPlainText(), m_colourFields[0]->toPlainText(),
                      m_colourFields[1]->toPlainText()))
        reportWriteFailure(table.error());
}

void ContainerControlTyokalut::tallenna_vanhavari()
{
    const QList<QTreeWidgetItem *> selected = m_list->selectedItems();
    if (selected.isEmpty() || !IsantaIkkuna)
        return;
    const qint64 id = document::leadingNumber(selected.first()->text(0)).value;
    const QString path = IsantaIkkuna->panelHostDocumentFile();
    if (!path.isEmpty()) {
        auto marked = [this](int i) {
            return varikenttaamuutettu[size_t(i)]
                       ? std::optional<QString>(m_colourFields[size_t(i)]->toPlainText())
                       : std::nullopt;
        };
        document::ColourTable table(path);
        if (!table.update(id, marked(2), marked(0), marked(1)))
            reportWriteFailure(table.error());
    }
    varikenttaamuutettu.fill(false);
}

void ContainerControlTyokalut::poista_vari()
{
    const QList<QTreeWidgetItem *> selected = m_list->selectedItems();
    if (selected.isEmpty() || !IsantaIkkuna)
        return;
    const QString path = IsantaIkkuna->panelHostDocumentFile();
    document::ColourTable table(path);
    if (path.isEmpty() || !table.remove(document::leadingNumber(selected.first()->text(0)).value)) {
        if (path.isEmpty() || table.connectionFailed())
            document::reportWriteConnectionFailure();
        else
            platform::dialogs().caution(table.error(), {}, window());
    }
}

// ---- Events of the plain controls

bool ContainerControlTyokalut::eventFilter(QObject *watched, QEvent *e)
{
    if (watched == m_swatch) {
        switch (e->type()) {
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
        if (e->type() == QEvent::MouseButtonRelease && m_pathPressed) {
            m_pathPressed = false;
            PolkuOtsikk_MouseUp();
            return true;
        }
    }
    return QWidget::eventFilter(watched, e);
}
