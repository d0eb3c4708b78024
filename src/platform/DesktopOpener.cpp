/*
 * Opens a URL with xdg-open in a child process, or through Qt when that program is not found, and
 * reports failure through a callback. The callback of openOrTell shows a caution.
 */
#include "platform/DesktopOpener.h"

#include "platform/Dialogs.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QPointer>
#include <QProcess>
#include <QStandardPaths>
#include <QWidget>

namespace platform {

void openExternally(const QUrl &url, std::function<void()> failed)
{
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (opener.isEmpty()) {
        if (!QDesktopServices::openUrl(url))
            failed();
        return;
    }
    // Parented to the application because it must outlive this call; the handlers below delete it
    // once it ends.
    auto *process = new QProcess(QCoreApplication::instance());
    process->setProgram(opener);
    // One argument, never a command line: the address cannot become an option or a second file.
    process->setArguments({url.isLocalFile() ? url.toLocalFile() : url.toString(QUrl::FullyEncoded)});
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    // A process that never started emits no finished(), so this handler must both report and clean
    // up. Both handlers are connected before start() so that no outcome is missed.
    QObject::connect(process, &QProcess::errorOccurred, process, [process, failed](QProcess::ProcessError e) {
        // A crash is followed by finished(); only a start that failed ends here.
        if (e != QProcess::FailedToStart)
            return;
        failed();
        process->deleteLater();
    });
    QObject::connect(process, &QProcess::finished, process,
                     [process, failed](int code, QProcess::ExitStatus status) {
                         // Exit code 3, say, counts as a failure, and so does a crash.
                         if (status != QProcess::NormalExit || code != 0)
                             failed();
                         process->deleteLater();
                     });
    process->start();
}

void openOrTell(const QUrl &url, const QString &failureText, QWidget *parent)
{
    // Becomes null if the parent is destroyed before the opener answers.
    QPointer<QWidget> owner(parent);
    openExternally(url, [url, failureText, owner] {
        dialogs().caution(failureText, url.isLocalFile() ? url.toLocalFile() : url.toString(), owner.data());
    });
}

} // namespace platform
