#include "preferences/Asetukset_ikkuna.h"

#include "canvas/FPkangas.h"
#include "ui_text/AppSettings.h"
#include "ui_text/Catalogue.h"
#include "ui_text/Text.h"

#include <QApplication>
#include <QCheckBox>
#include <QFontComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// The font and size settings of the four text roles: headline, sub-headline, print sections, pages.
QString &roleFont(int role)
{
    ui_text::AppSettings &s = ui_text::appSettings();
    QString *fonts[] = {&s.Fontti_otsikko, &s.Fontti_alaotsikko, &s.Fontti_arkkitekstit,
                        &s.Fontti_sivutekstit};
    return *fonts[role];
}

qint64 &roleSize(int role)
{
    ui_text::AppSettings &s = ui_text::appSettings();
    qint64 *sizes[] = {&s.FontinKoko_otsikko, &s.FontinKoko_alaotsikko, &s.FontinKoko_arkkitekstit,
                       &s.FontinKoko_sivutekstit};
    return *sizes[role];
}

} // namespace

Asetukset_ikkuna::Asetukset_ikkuna(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("Asetukset_ikkuna"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(kielet::optiot_Title());

    m_tabs = new QTabWidget(this);
    auto *fonts = new QWidget;
    auto *fontsLayout = new QGridLayout(fonts);
    const QString roleNames[kRoleCount] = {kielet::FP_asetukset_otsikko(), kielet::FP_asetukset_alaOtsikko(),
                                           kielet::FP_kankaantekstit_arkki(),
                                           kielet::FP_info_otsikko_sivut()};
    for (int role = 0; role < kRoleCount; ++role) {
        auto *family = new QFontComboBox;
        auto *size = new QSpinBox;
        size->setRange(1, 999);
        {
            // Showing the stored font writes nothing, even when the family is not installed here.
            const QSignalBlocker bf(family), bs(size);
            family->setCurrentFont(QFont(roleFont(role)));
            size->setValue(int(qBound(qint64(1), roleSize(role), qint64(999))));
        }
        connect(family, &QFontComboBox::currentFontChanged, this,
                [role](const QFont &font) { roleFont(role) = font.family(); });
        connect(size, &QSpinBox::valueChanged, this, [role](int value) { roleSize(role) = value; });
        fontsLayout->addWidget(new QLabel(roleNames[role]), role, 0);
        fontsLayout->addWidget(family, role, 1);
        fontsLayout->addWidget(size, role, 2);
        m_families[role] = family;
        m_sizes[role] = size;
    }
    fontsLayout->setRowStretch(kRoleCount, 1);
    fontsLayout->setColumnStretch(1, 1);
    m_tabs->addTab(fonts, kielet::FP_asetuksetPopUp_fontit());

    auto *general = new QWidget;
    auto *generalLayout = new QVBoxLayout(general);
    m_legend = new QCheckBox(kielet::FP_naytaVaritSivulla());
    m_reopen = new QCheckBox(kielet::FP_kaynnistyksessaAvaaViimeksiEditoitu());
    generalLayout->addWidget(m_legend);
    generalLayout->addWidget(m_reopen);
    generalLayout->addStretch();
    // General is page 0 and Fonts page 1, as the flatplan's "Fonts" command expects.
    m_tabs->insertTab(0, general, kielet::FP_yleista());
    m_tabs->setCurrentIndex(0);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_tabs);
    resize(520, 260);

    {
        const QSignalBlocker b1(m_legend), b2(m_reopen);
        m_legend->setChecked(ui_text::appSettings().naytaLegendSivulla);
        m_reopen->setChecked(ui_text::appSettings().avaaAutomaattisestiViimeksiKaytettyDoc);
    }
    connect(m_legend, &QCheckBox::toggled, this, [](bool on) {
        ui_text::appSettings().naytaLegendSivulla = on;
        // Every open flatplan is laid out again with or without its colour legend.
        for (QWidget *w : QApplication::allWidgets()) {
            if (auto *canvas = qobject_cast<FPkangas *>(w))
                canvas->Invalidate();
        }
    });
    connect(m_reopen, &QCheckBox::toggled, this, [](bool on) {
        ui_text::appSettings().avaaAutomaattisestiViimeksiKaytettyDoc = on;
        // Without the reopening nothing may be shown at launch, so the start window comes back.
        if (!on)
            ui_text::appSettings().AlaNaytaAlkuIkkunaa = false;
    });
}

void Asetukset_ikkuna::showPage(int index)
{
    if (index >= 0 && index < m_tabs->count())
        m_tabs->setCurrentIndex(index);
}

int Asetukset_ikkuna::currentPage() const
{
    return m_tabs->currentIndex();
}
