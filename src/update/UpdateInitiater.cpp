/*
 * Carries a downloaded new version over to the installer script at the end of the run. arm()
 * records what the script will need, StartUpdate hands the object to the application, and when the
 * last reference goes the destructor calls RunScript, which checks both bundles, fills in the
 * script template and starts it as a detached process that can outlive this one. Cancel leaves the
 * object in place but empties its replacement folder, which RunScript takes as nothing to do.
 */
#include "update/UpdateInitiater.h"

#include "platform/Dialogs.h"
#include "update/FileHelpers.h"
#include "update/UpdateHost.h"
#include "update/Versions.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>

// Q_INIT_RESOURCE declares a function and so cannot be used inside a namespace.
static void initUpdateResources()
{
    Q_INIT_RESOURCE(update);
}

namespace Updater {

UpdateInitiater::~UpdateInitiater()
{
    // An object dropped without going through StartUpdate does nothing.
    if (m_handedOver)
        RunScript();
}

void UpdateInitiater::arm(const QString &newBundle, const QString &executableName)
{
    ReplacementAppFolder = newBundle;
    ReplacementExecutableName = executableName;
    RunningBundle = TrueExecutableFile();
    AppVersion = AppVersionString();
    ProcessId = QCoreApplication::applicationPid();
}

void UpdateInitiater::Cancel()
{
    // The hand-over flag stays set; RunScript, still called by the destructor, stops at the empty
    // folder.
    ReplacementAppFolder.clear();
}

QString UpdateInitiater::ShellQuote(const QString &text)
{
    // Inside single quotes the shell takes every character literally except the quote itself, so
    // each one closes the string, is added escaped and opens it again: it's becomes 'it'\''s'.
    QString quoted = text;
    quoted.replace(QLatin1Char('\''), QStringLiteral("'\\''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

QString UpdateInitiater::ShellPathQuote(const QString &path)
{
    QString trimmed = path;
    // A lone / must stay: /Apps// becomes /Apps, but the root keeps its one character.
    while (trimmed.size() > 1 && trimmed.endsWith(QLatin1Char('/')))
        trimmed.chop(1);
    return ShellQuote(trimmed);
}

QString UpdateInitiater::GetAppVersionForScript() const
{
    return AppVersion + QStringLiteral("_64-bit");
}

QString UpdateInitiater::fillScript(const QString &newBundle, const QString &scriptFolder) const
{
    initUpdateResources();
    QFile templateFile(QStringLiteral(":/update/app_updater.sh"));
    if (!templateFile.open(QIODevice::ReadOnly))
        return {};
    QString text = QString::fromUtf8(templateFile.readAll());
    // The pair goes first, or each CR LF would become two line feeds. Bash would take a leftover
    // CR as part of the command.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    const QFileInfo running(RunningBundle), fresh(newBundle);
    const QString log = LogFile.isEmpty()
                            ? QDir(QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation))
                                  .filePath(QStringLiteral("app_updater.log"))
                            : LogFile;
    // The values arrive already quoted, so the template must hold the placeholders without quotes
    // of its own.
    const QList<QPair<QString, QString>> values{
        {QStringLiteral("@@APP_NAME@@"), ShellQuote(running.fileName())},
        {QStringLiteral("@@APP_PARENT@@"), ShellPathQuote(running.absolutePath())},
        {QStringLiteral("@@APP_VERSION@@"), ShellQuote(GetAppVersionForScript())},
        {QStringLiteral("@@NEW_APP_NAME@@"), ShellQuote(fresh.fileName())},
        {QStringLiteral("@@NEW_APP_PARENT@@"), ShellPathQuote(fresh.absolutePath())},
        {QStringLiteral("@@TEMP_FOLDER@@"), ShellPathQuote(scriptFolder)},
        {QStringLiteral("@@APP_PID@@"), ShellQuote(QString::number(ProcessId))},
        {QStringLiteral("@@LOG_FILE@@"), ShellPathQuote(log)},
        {QStringLiteral("@@WAIT_CHECKS@@"), ShellQuote(QString::number(WaitChecks))},
        {QStringLiteral("@@WAIT_SECONDS@@"), ShellQuote(WaitSeconds)},
        {QStringLiteral("@@MOVE_COMMAND@@"), ShellQuote(MoveCommand)},
    };
    for (const auto &[placeholder, value] : values)
        text.replace(placeholder, value);
    return text;
}

QString UpdateInitiater::RunScript()
{
    // Only the first call does anything, so an explicit call is not repeated by the destructor.
    if (m_ran)
        return {};
    m_ran = true;
    if (ReplacementAppFolder.isEmpty() || !QFileInfo(ReplacementAppFolder).isDir()) {
        ReplacementAppFolder.clear();
        return {};
    }
    auto fail = [](const QString &why) {
        platform::dialogs().message(QStringLiteral("Could not complete update - ") + why);
        return QString();
    };
    // Both ends must have the exact layout, so nothing is ever moved near the root or elsewhere.
    if (RunningBundle.isEmpty() ||
        bundleOfExecutable(RunningBundle + QLatin1Char('/') + bundleExecutablePath()) !=
            QDir::cleanPath(RunningBundle))
        return fail(QStringLiteral("the installed program was not found."));
    QString why;
    const QFileInfo fresh(ReplacementAppFolder);
    if (newBundleIn(fresh.absolutePath(), &why) != fresh.filePath())
        return fail(why);
    // The new version takes the running bundle's name.
    QString newBundle = fresh.absoluteFilePath();
    const QString runningName = QFileInfo(RunningBundle).fileName();
    if (fresh.fileName().compare(runningName, Qt::CaseInsensitive) != 0) {
        const QString renamed = QDir(fresh.absolutePath()).filePath(runningName);
        if (!QDir().rename(newBundle, renamed))
            return fail(QStringLiteral("the new version could not be renamed."));
        newBundle = renamed;
        ReplacementAppFolder = renamed;
    }
    // Made only after the checks on both bundles, so a refusal there leaves no folder behind.
    const QString scriptFolder = GetTemporaryFolder();
    if (scriptFolder.isEmpty())
        return fail(QStringLiteral("no temporary folder could be made."));
    const QString text = fillScript(newBundle, scriptFolder);
    if (text.isEmpty())
        return fail(QStringLiteral("the script template is missing."));
    const QString scriptPath = QDir(scriptFolder).filePath(QStringLiteral("app_updater.sh"));
    QSaveFile script(scriptPath);
    if (!script.open(QIODevice::WriteOnly) || script.write(text.toUtf8()) < 0 || !script.commit()) {
        platform::dialogs().message(QStringLiteral("Error writing script file: %1").arg(int(script.error())));
        return {};
    }
    QFile::setPermissions(scriptPath, QFile::permissions(scriptPath) | QFileDevice::ExeOwner |
                                          QFileDevice::ExeGroup | QFileDevice::ExeOther);
    // Not the script's folder: the script removes it, and the new version inherits the folder.
    if (!QProcess::startDetached(QStringLiteral("/bin/bash"), {scriptPath}, QFileInfo(RunningBundle).absolutePath()))
        return fail(QStringLiteral("the script could not be started."));
    // Says that the script was started, not that the update succeeded; every other way out returns
    // an empty string.
    return scriptPath;
}

void StartUpdate(std::shared_ptr<UpdateInitiater> initiater)
{
    UpdateApplication *app = application();
    if (!app || !initiater)
        return;
    const std::shared_ptr<UpdateInitiater> pending = app->pendingUpdate();
    // Handing over the same object twice must not cancel it.
    if (pending == initiater)
        return;
    // Must come before startUpdate, which releases the earlier object: its destructor would
    // otherwise start a second script.
    if (pending)
        pending->Cancel();
    // Set before the move, which leaves initiater empty.
    initiater->m_handedOver = true;
    app->startUpdate(std::move(initiater));
}

void CancelUpdate()
{
    UpdateApplication *app = application();
    if (!app)
        return;
    if (const std::shared_ptr<UpdateInitiater> pending = app->pendingUpdate()) {
        // Cancelled before it is cleared, since clearing may drop the last reference and so run
        // the destructor.
        pending->Cancel();
        app->clearPendingUpdate();
    }
}

} // namespace Updater
