/*
 * Builds a small modeless dialog with a busy bar and makes it findable through one shared pointer.
 * The constructor lays the window out and registers it as the current one; the destructor takes it
 * off again. The Cancel button and the File > Close command both end in reject(), which closes the
 * dialog and then emits cancelled().
 */
#include "update/CheckingWindow.h"

#include "menus/MainMenuBar.h"
#include "update/UpdaterLocale.h"

#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QLabel>
#include <QMenuBar>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace Updater {

namespace {
QPointer<CheckingWindow> g_current;
} // namespace

CheckingWindow::CheckingWindow() : QDialog(nullptr)
{
    setObjectName(QStringLiteral("CheckingWindow"));
    setModal(false);
    setWindowTitle(UpdaterLocale::kCheckingTitle());
    auto *layout = new QVBoxLayout(this);
    layout->setMenuBar(menus::MainMenuBar::instance().createFor(this));
    menus::MainMenuBar::instance().bind(this, QStringLiteral("FileCloseWindow"), [this] {
        reject();
        return true;
    });
    auto *text = new QLabel(UpdaterLocale::kCheckingMessage(), this);
    text->setTextFormat(Qt::PlainText);
    layout->addWidget(text);
    auto *busy = new QProgressBar(this);
    // Equal minimum and maximum make Qt show a moving bar without a percentage.
    busy->setRange(0, 0);
    busy->setTextVisible(false);
    layout->addWidget(busy);
    auto *buttons = new QDialogButtonBox(this);
    QPushButton *cancel = buttons->addButton(UpdaterLocale::kCancelButton(), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("btnCancel"));
    cancel->setDefault(true);
    connect(buttons, &QDialogButtonBox::rejected, this, &CheckingWindow::reject);
    layout->addWidget(buttons);
    setMinimumWidth(360);
    adjustSize();
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    g_current = this;
}

CheckingWindow::~CheckingWindow()
{
    // A newer window may have taken the pointer over; then it must stay.
    if (g_current == this)
        g_current = nullptr;
}

CheckingWindow *CheckingWindow::current()
{
    return g_current;
}

void CheckingWindow::reject()
{
    // Closed first, so slots of cancelled() find the dialog already hidden.
    QDialog::reject();
    emit cancelled();
}

} // namespace Updater
