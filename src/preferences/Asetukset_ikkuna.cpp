#include "preferences/Asetukset_ikkuna.h"

#include "ui_text/AppSettings.h"
#include "ui_text/Catalogue.h"
#include "ui_text/Text.h"

#include <QCheckBox>
#include <QLabel>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QVBoxLayout>

Asetukset_ikkuna::Asetukset_ikkuna(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("Asetukset_ikkuna"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(kielet::optiot_Title());

    m_tabs = new QTabWidget(this);
    auto *fonts = new QWidget;
    auto *fontsLayout = new QVBoxLayout(fonts);
    fontsLayout->addWidget(new QLabel(kielet::FP_asetuksetPopUp_fontit()));
    fontsLayout->addStretch();
    m_tabs->addTab(fonts, kielet::FP_asetuksetPopUp_fontit());

    auto *general = new QWidget;
    auto *generalLayout = new QVBoxLayout(general);
    m_legend = new QCheckBox(kielet::FP_naytaVaritSivulla());
    m_reopen = new QCheckBox(kielet::FP_kaynnistyksessaAvaaViimeksiEditoitu());
    generalLayout->addWidget(m_legend);
    generalLayout->addWidget(m_reopen);
    generalLayout->addStretch();
    m_tabs->addTab(general, kielet::FP_yleista());

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_tabs);
    resize(420, 260);

    {
        const QSignalBlocker b1(m_legend), b2(m_reopen);
        m_legend->setChecked(ui_text::appSettings().naytaLegendSivulla);
        m_reopen->setChecked(ui_text::appSettings().avaaAutomaattisestiViimeksiKaytettyDoc);
    }
    connect(m_legend, &QCheckBox::toggled, this,
            [](bool on) { ui_text::appSettings().naytaLegendSivulla = on; });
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
