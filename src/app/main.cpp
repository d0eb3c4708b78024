#include "app/App.h"
#include "app/InstanceChannel.h"
#include "menus/MainMenuBar.h"
#include "platform/Localization.h"

#include <QApplication>
#include <QTimer>

int main(int argc, char **argv)
{
    QApplication qtApp(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Palstora Team"));
    QApplication::setOrganizationDomain(QStringLiteral("palstora.org"));
    QApplication::setApplicationName(QStringLiteral("Palstora"));
    QApplication::setApplicationDisplayName(QStringLiteral("Palstora"));
    QApplication::setApplicationVersion(App::version().shortVersion + QStringLiteral(".0"));
    QApplication::setWindowIcon(QIcon(QPixmap::fromImage(App::palstoraicon_64())));
    // The start window is a tool window, which Qt does not count; the application decides itself.
    QApplication::setQuitOnLastWindowClosed(false);
    platform::installTranslations();

    // The only place the program reads its arguments: documents a file manager asks us to open.
    // A second launch, with documents or without, hands them to the instance already running and
    // ends: two instances would overwrite each other's settings and could hold one document twice.
    const QStringList documents = documentArguments(QApplication::arguments().mid(1));
    InstanceChannel channel;
    if (channel.sendToRunning(documents))
        return 0;

    App application;
    menus::MainMenuBar::instance();
    application._ApplicationAddMenuHandlers();

    // Another launch may have started listening since we asked: hand over to it after all.
    if (!channel.listen() && channel.sendToRunning(documents))
        return 0;
    QObject::connect(&channel, &InstanceChannel::filesReceived, &application, &App::receiveHandOver);
    for (const QString &file : documents)
        application.OpenDocument(file);

    QObject::connect(&qtApp, &QCoreApplication::aboutToQuit, &application, &App::Event_Close);
    QTimer::singleShot(0, &application, &App::Event_Open);
    return QApplication::exec();
}
