#include "preferences/FonttiValintaCC.h"

#include "platform/Fonts.h"
#include "ui_text/AppSettings.h"
#include "ui_text/Text.h"

#include <QComboBox>
#include <QHelpEvent>
#include <QSignalBlocker>
#include <QStylePainter>
#include <QTimer>
#include <QToolTip>

#include <cmath>

namespace {

// A popup narrower than its entries (the list opens as wide as they are): the shown entry is elided in
// the middle, so both the style and the face it stands in for stay readable, and its whole text is the
// tooltip.
class ElidingPopup : public QComboBox
{
public:
    using QComboBox::QComboBox;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QStylePainter painter(this);
        QStyleOptionComboBox option;
        initStyleOption(&option);
        painter.drawComplexControl(QStyle::CC_ComboBox, option);
        const QRect field =
            style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
        option.currentText = fontMetrics().elidedText(option.currentText, Qt::ElideMiddle, field.width());
        painter.drawControl(QStyle::CE_ComboBoxLabel, option);
    }
    bool event(QEvent *e) override
    {
        if (e->type() == QEvent::ToolTip) {
            // The entry shown now, which code selects under a signal blocker.
            if (currentText().isEmpty())
                QToolTip::hideText();
            else
                QToolTip::showText(static_cast<QHelpEvent *>(e)->globalPos(), currentText(), this);
            return true;
        }
        return QComboBox::event(e);
    }
};

QComboBox *makePopup(QWidget *parent, const QRect &place, QComboBox *popup = nullptr)
{
    if (!popup)
        popup = new QComboBox(parent);
    popup->setGeometry(place);
    popup->setFont(platform::smallSystemFont());
    popup->setFocusPolicy(Qt::StrongFocus);
    return popup;
}

} // namespace

FonttiValintaCC::FonttiValintaCC(QWidget *parent) : QWidget(parent)
{
    setFixedSize(346, 24);
    setFocusPolicy(Qt::NoFocus);
    m_family = makePopup(this, QRect(4, 2, 150, 20));
    m_family->setObjectName(QStringLiteral("FonttiPerhe"));
    m_style = makePopup(this, QRect(166, 2, 110, 20), new ElidingPopup(this));
    m_style->setObjectName(QStringLiteral("FonttiTyyli"));
    m_size = makePopup(this, QRect(288, 2, 50, 20));
    m_size->setObjectName(QStringLiteral("Fonttikoko"));
    setTabOrder(m_family, m_style);
    setTabOrder(m_style, m_size);

    m_timer = new QTimer(this);
    m_timer->setObjectName(QStringLiteral("TimerHaeValikostaKentanFontti"));
    m_timer->setInterval(100);
    connect(m_timer, &QTimer::timeout, this, [this] { TimerHaeValikostaKentanFontti_Action(); });

    {
        // A combo box selects the first row it is given; that is no choice of the user's.
        const QSignalBlocker blocker(m_size);
        for (int size : offeredSizes())
            m_size->addItem(QString::number(size));
        m_size->setCurrentIndex(-1);
    }
    // Only the user's choices: every fill and selection by code runs under a signal blocker.
    connect(m_family, &QComboBox::currentIndexChanged, this, [this] { FonttiPerhe_Change(); });
    connect(m_style, &QComboBox::currentIndexChanged, this, [this] { FonttiTyyli_Change(); });
    connect(m_size, &QComboBox::currentIndexChanged, this, [this] { Fonttikoko_Change(); });

    Event_Open();
}

QList<int> FonttiValintaCC::offeredSizes()
{
    QList<int> sizes;
    for (int s = 6; s <= 16; ++s)
        sizes << s;
    for (int s = 18; s <= 32; s += 2)
        sizes << s;
    for (int s = 36; s <= 96; s += 4)
        sizes << s;
    return sizes;
}

QString *FonttiValintaCC::roleFont(int role)
{
    ui_text::AppSettings &s = ui_text::appSettings();
    switch (role) {
    case 0:
        return &s.Fontti_otsikko;
    case 1:
        return &s.Fontti_alaotsikko;
    case 2:
        return &s.Fontti_arkkitekstit;
    case 3:
        return &s.Fontti_sivutekstit;
    default:
        return nullptr;
    }
}

qint64 *FonttiValintaCC::roleSize(int role)
{
    ui_text::AppSettings &s = ui_text::appSettings();
    switch (role) {
    case 0:
        return &s.FontinKoko_otsikko;
    case 1:
        return &s.FontinKoko_alaotsikko;
    case 2:
        return &s.FontinKoko_arkkitekstit;
    case 3:
        return &s.FontinKoko_sivutekstit;
    default:
        return nullptr;
    }
}

void FonttiValintaCC::Event_Open()
{
    TaytaFonttiPerheValikko();
    m_timer->start();
}

void FonttiValintaCC::TaytaFonttiPerheValikko()
{
    {
        const QSignalBlocker blocker(m_family);
        m_family->clear();
        m_family->addItems(platform::fontSource().families());
        m_family->setCurrentIndex(-1);
    }
    FonttivalikkoPaivitetty = true;
}

void FonttiValintaCC::fillStyles(const QString &family)
{
    const QSignalBlocker blocker(m_style);
    m_style->clear();
    if (const std::optional<QList<platform::FontFace>> faces = platform::fontSource().members(family)) {
        // The tag, not the shown style name, identifies the face: two faces may share a name.
        for (const platform::FontFace &face : *faces)
            m_style->addItem(face.styleName, face.postScriptName);
    }
    m_style->setCurrentIndex(-1);
}

void FonttiValintaCC::FonttiPerhe_Change()
{
    if (!FonttivalikkoPaivitetty)
        return;
    fillStyles(m_family->currentIndex() >= 0 ? m_family->currentText() : QString());
    // A family picked is its first face chosen: the popup never shows a face that is not the
    // setting, and a face already shown could not be chosen again.
    if (m_style->count() > 0)
        m_style->setCurrentIndex(0);
}

void FonttiValintaCC::FonttiTyyli_Change()
{
    if (!FonttivalikkoPaivitetty)
        return;
    const int row = m_style->currentIndex();
    if (m_style->count() == 0 || row < 0) {
        const QSignalBlocker blocker(m_style);
        m_style->setCurrentIndex(-1);
        return; // no row: nothing is stored
    }
    const QString face = m_style->itemData(row).toString();
    if (platform::fontSource().faceNamed(face))
        MaaritteleFontti(face);
}

void FonttiValintaCC::Fonttikoko_Change()
{
    if (FonttivalikkoPaivitetty)
        MaaritteleFontinKoko();
}

void FonttiValintaCC::MaaritteleFontti(const QString &postScriptName)
{
    Fonttimaarittely = postScriptName;
    if (!AvattuKokonaan)
        return;
    if (QString *font = roleFont(Vastuualue)) {
        *font = Fonttimaarittely;
        emit settingChanged();
    }
}

void FonttiValintaCC::MaaritteleFontinKoko()
{
    if (!AvattuKokonaan || m_size->currentIndex() < 0)
        return; // a change to no row stores nothing
    qint64 *size = roleSize(Vastuualue);
    if (!size)
        return;
    bool ok = false;
    const double points = m_size->currentText().toDouble(&ok);
    if (!ok)
        return;
    *size = qint64(std::trunc(points));
    emit settingChanged();
}

QString FonttiValintaCC::substituteText(const QString &styleName, const QString &storedFace)
{
    return ui_text::text("FonttiValintaCC.kKorvaavaFontti", "%1 (in place of %2)").arg(styleName, storedFace);
}

void FonttiValintaCC::TimerHaeValikostaKentanFontti_Action()
{
    const QString *storedFace = roleFont(Vastuualue);
    const qint64 *storedSize = roleSize(Vastuualue);
    const QString face = storedFace ? *storedFace : QString();
    const qint64 size = storedSize ? *storedSize : 0;

    // Showing the stored font is no choice: every selection here runs under a signal blocker.
    {
        // The stored size is drawn whatever the face.
        const QSignalBlocker blocker(m_size);
        const int row = m_size->findText(QString::number(size), Qt::MatchFixedString);
        if (row >= 0)
            m_size->setCurrentIndex(row);
    }
    // Found by its PostScript name alone; a face this system lacks shows the face drawn in its
    // place, marked as such, and the setting keeps the stored name until the user chooses.
    const std::optional<platform::FontFace> installed = platform::fontSource().faceNamed(face);
    const std::optional<platform::FontFace> shown =
        installed ? installed : platform::fontSource().substituteFor(face);
    if (!shown) {
        m_timer->stop();
        return;
    }
    if (m_family->currentIndex() >= 0)
        return; // the user chose a family first: theirs stays
    for (int row = 0; row < m_family->count(); ++row) {
        if (m_family->itemText(row).compare(shown->family, Qt::CaseInsensitive) != 0)
            continue;
        {
            const QSignalBlocker blocker(m_family);
            m_family->setCurrentIndex(row);
        }
        fillStyles(m_family->itemText(row));
        {
            // By the face's own name, so a second face with the same style name is not taken for it.
            const QSignalBlocker blocker(m_style);
            const int style = m_style->findData(shown->postScriptName);
            if (style >= 0) {
                if (!installed)
                    m_style->setItemText(style, substituteText(m_style->itemText(style), face));
                m_style->setCurrentIndex(style);
            }
        }
        if (installed)
            Fonttimaarittely = face;
        m_timer->stop();
        return;
    }
}
