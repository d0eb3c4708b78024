#include "custom_pages/CustomPageIkkuna.h"

#include "ui_text/AppSettings.h"
#include "ui_text/Catalogue.h"
#include "ui_text/Text.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>

CustomPageIkkuna::CustomPageIkkuna(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("CustomPageIkkuna"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(kielet::FP_custompage());
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(ui_text::text("CustomPageIkkuna.kKirjasto", "Custom-page library")));
    resize(640, 480);
}

void CustomPageIkkuna::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_placed)
        return;
    m_placed = true;
    const int *held = ui_text::appSettings().CustomSivutPaikka;
    if (held[0] > 0 && held[1] > 20) {
        move(held[0], held[1]);
    } else if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect r = screen->availableGeometry();
        move(r.left() + (r.width() - width()) / 2, r.top() + (r.height() - height()) / 3);
    }
}

void CustomPageIkkuna::moveEvent(QMoveEvent *event)
{
    QWidget::moveEvent(event);
    if (!m_placed)
        return;
    ui_text::appSettings().CustomSivutPaikka[0] = x();
    ui_text::appSettings().CustomSivutPaikka[1] = y();
}

void CustomPageIkkuna::commitAreaText() {}

void CustomPageIkkuna::AvaaSyottokenttaEditoitavaksi(CustomPageValintakangas *, qint64, qint64) {}
