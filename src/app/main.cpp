#include "app/App.h"
#include "app/InstanceChannel.h"
#include "platform/Localization.h"
#include "menus/MainMenuBar.h"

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
    // A second launch hands them to the instance already running and ends.
    const QStringList documents = documentArguments(QApplication::arguments().mid(1));
    InstanceChannel channel;
    if (!documents.isEmpty() && channel.sendToRunning(documents))
        return 0;

    App application;
    menus::MainMenuBar::instance();
    application._ApplicationAddMenuHandlers();

    channel.listen();
    QObject::connect(&channel, &InstanceChannel::filesReceived, &application,
                     [&application](const QStringList &files) {
                         for (const QString &file : files)
                             application.OpenDocument(file);
                     });
    for (const QString &file : documents)
        application.OpenDocument(file);

    QObject::connect(&qtApp, &QCoreApplication::aboutToQuit, &application, &App::Event_Close);
    QTimer::singleShot(0, &application, &App::Event_Open);
    return QApplication::exec();
}
