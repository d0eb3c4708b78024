#include "preferences/Asetukset_ikkuna.h"

#include "ui_text/AppSettings.h"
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
    setWindowTitle(ui_text::text("kielet.Menu_Asetukset", "Preferences"));

    m_tabs = new QTabWidget(this);
    auto *fonts = new QWidget;
    auto *fontsLayout = new QVBoxLayout(fonts);
    fontsLayout->addWidget(new QLabel(ui_text::text("Asetukset_ikkuna.kFontit", "Fonts")));
    fontsLayout->addStretch();
    m_tabs->addTab(fonts, ui_text::text("Asetukset_ikkuna.kFontit", "Fonts"));

    auto *general = new QWidget;
    auto *generalLayout = new QVBoxLayout(general);
    m_legend = new QCheckBox(ui_text::text("Asetukset_ikkuna.kNaytaLegend", "Show the colour legend"));
    m_reopen = new QCheckBox(
        ui_text::text("Asetukset_ikkuna.kAvaaViimeisin", "Open the last used document at start-up"));
    generalLayout->addWidget(m_legend);
    generalLayout->addWidget(m_reopen);
    generalLayout->addStretch();
    m_tabs->addTab(general, ui_text::text("Asetukset_ikkuna.kYleiset", "General"));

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
