#include "tools_panel/ContainerControlTyokalut.h"

#include "ui_text/Text.h"

#include <QColor>
#include <QListWidget>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

QColor colourOfCode(const QString &code)
{
    static const QRegularExpression re(QStringLiteral("^&c([0-9A-Fa-f]{6})$"));
    const QRegularExpressionMatch m = re.match(code.trimmed());
    return m.hasMatch() ? QColor(QStringLiteral("#") + m.captured(1)) : QColor(Qt::white);
}

} // namespace

ContainerControlTyokalut::ContainerControlTyokalut(QWidget *parent) : QWidget(parent)
{
    setFocusPolicy(Qt::NoFocus);
    resize(kWidth, kHeight);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 28, 8, 8);
    m_toggle = new QPushButton(QStringLiteral("»"), this);
    m_toggle->setFocusPolicy(Qt::NoFocus);
    m_toggle->setFlat(true);
    layout->addWidget(m_toggle, 0, Qt::AlignRight);

    m_tabs = new QTabWidget(this);
    m_tabs->setFocusPolicy(Qt::NoFocus);
    m_publication = new QPlainTextEdit(m_tabs);
    m_publication->setReadOnly(true);
    m_colours = new QListWidget(m_tabs);
    m_tabs->addTab(m_publication, ui_text::text("kielet.FP_info_otsikko_julkaisu", "Publication"));
    m_tabs->addTab(m_colours, ui_text::text("kielet.FP_info_otsikko_varit", "Colors"));
    layout->addWidget(m_tabs, 1);
}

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
    CConPoisNakyvista = false;
    m_toggle->setText(QStringLiteral("»"));
}

void ContainerControlTyokalut::naytaJulkaisu(const document::PublicationLoad &load)
{
    if (load.publicationRead) {
        QStringList lines;
        for (const std::optional<QString> &field : load.Julkaisu_kentta) {
            if (field && !field->isEmpty())
                lines << *field;
        }
        m_publication->setPlainText(lines.join(QLatin1Char('\n')));
    }
    if (load.VariLista) {
        m_colours->clear();
        for (const document::ColourListRow &row : *load.VariLista) {
            QPixmap swatch(14, 14);
            swatch.fill(colourOfCode(row.varikoodi));
            m_colours->addItem(new QListWidgetItem(QIcon(swatch), row.varinselitys));
        }
    }
}

QString ContainerControlTyokalut::publicationText() const
{
    return m_publication->toPlainText();
}

int ContainerControlTyokalut::colourCount() const
{
    return m_colours->count();
}
