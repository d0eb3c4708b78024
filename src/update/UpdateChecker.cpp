/*
 * Runs one update check from start to result. Execute refuses to start while an update window or
 * another check is open or when the install cannot be replaced. It then fetches the packet, splits
 * off the signature line, verifies the rest and hands those same bytes to ProcessUpdateData, which
 * filters the releases for the dialog host. Failures go through HandleError, whose answer decides
 * between another attempt and CheckFailed. The outcome is left in mResult. The skipped versions
 * are loaded by the constructor, consulted by the filter and written back by the destructor.
 */
#include "update/UpdateChecker.h"

#include "platform/Dialogs.h"
#include "platform/RegularFiles.h"
#include "update/CheckingWindow.h"
#include "update/FeedModel.h"
#include "update/FileHelpers.h"
#include "update/HTTPSSocket.h"
#include "update/Signature.h"
#include "update/UpdateHost.h"
#include "update/UpdaterLocale.h"
#include "update/Versions.h"

#include <QApplication>
#include <QCursor>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

#include <functional>
#include <optional>

namespace Updater {

namespace {
// A check runs nested event loops while it waits for the network; a second check must not start
// inside one of them.
bool g_checking = false;

struct CheckingGuard
{
    CheckingGuard() { g_checking = true; }
    ~CheckingGuard() { g_checking = false; }
};

// The windows cannot be used while the check waits for the server: the pointer says so.
struct BusyCursor
{
    // Settled once, before the constructor body runs, so that the push and the pop of the cursor
    // stack match even if the application object changes in between. Without a GUI application
    // there is no pointer to change.
    const bool shown = qobject_cast<QGuiApplication *>(QCoreApplication::instance()) != nullptr;
    BusyCursor()
    {
        if (shown)
            QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    }
    ~BusyCursor()
    {
        if (shown)
            QGuiApplication::restoreOverrideCursor();
    }
    BusyCursor(const BusyCursor &) = delete;
    BusyCursor &operator=(const BusyCursor &) = delete;
};
} // namespace

std::shared_ptr<UpdateChecker> UpdateChecker::create(const QString &preferencesFolder,
                                                     const QString &preferencesFileName)
{
    // An empty path would make QDir use the current directory, and the preferences would land
    // wherever the program was started.
    if (preferencesFolder.isEmpty())
        throw UpdaterException(QStringLiteral("The preferences folder is missing."),
                               QStringLiteral("Updater.UpdateChecker.Constructor"));
    return std::shared_ptr<UpdateChecker>(new UpdateChecker(preferencesFolder, preferencesFileName));
}

UpdateChecker::UpdateChecker(const QString &preferencesFolder, const QString &preferencesFileName)
    : PrefFile(QDir(preferencesFolder).filePath(preferencesFileName))
{
    LoadPrefs();
}

UpdateChecker::~UpdateChecker()
{
    // Versions skipped during the check reach the disk only here, so the object must be released
    // for them to last.
    SavePrefs();
}

bool UpdateChecker::UpdateWindowIsOpen() const
{
    const UpdateDialogHost *host = dialogHost();
    return host && host->updateWindowIsOpen();
}

bool UpdateChecker::CanUpdateItself()
{
    // The bundle's folder is where the new version is unpacked and the old one renamed; without
    // the exact layout nothing is ever replaced.
    const QString bundle = TrueExecutableFile();
    return !bundle.isEmpty() && isWriteable(QFileInfo(bundle).absolutePath()) && IsWriteableRecursive(bundle);
}

bool UpdateChecker::IsAllowed(quint32 flags) const
{
    // Zero asks whether no interaction at all is allowed. Otherwise every requested bit must be
    // set: with 0xFFFF less 8, which is 0xFFF7, IsAllowed(8) is false while IsAllowed(128) is
    // true.
    if (flags == 0)
        return AllowedInteraction == 0;
    return (AllowedInteraction & flags) == flags;
}

bool UpdateChecker::HandleError(const QString &message)
{
    // Returning true means the user picked Try Again. On false mResult is already CheckFailed, so
    // a caller can simply return.
    if (!IsAllowed(8)) {
        mResult = CheckFailed;
        return false;
    }
    // Later is the default as well as Escape: another wait is never started by a key meant for
    // something else.
    const int chosen = platform::dialogs().question(
        UpdaterLocale::kErrorOccurredMessage(),
        {UpdaterLocale::kLaterButton(), UpdaterLocale::kTryAgainButton()}, message);
    if (chosen == 1)
        return true;
    mResult = CheckFailed;
    return false;
}

void UpdateChecker::SeparatePacket(const QByteArray &packet, QByteArray &signatureLine, QByteArray &jsonText)
{
    // With both kinds of break present the earlier one ends the line. In "UPDT ab\r\n[]" the CR is
    // at 7 and the LF at 8, so end is 7, the LF is skipped as well and the text starts at 9 with
    // "[]".
    const qsizetype cr = packet.indexOf('\r'), lf = packet.indexOf('\n');
    qsizetype end = -1;
    if (cr >= 0 && lf >= 0)
        end = qMin(cr, lf);
    else
        end = cr >= 0 ? cr : lf;
    if (end < 0) {
        signatureLine = packet;
        jsonText.clear();
        return;
    }
    signatureLine = packet.left(end);
    qsizetype next = end + 1;
    // Only a CR followed by an LF counts as one break. Anything further stays in the text, because
    // the signature covers its exact bytes.
    if (packet.at(end) == '\r' && next < packet.size() && packet.at(next) == '\n')
        ++next;
    jsonText = packet.mid(next);
}

void UpdateChecker::Execute()
{
    // One limit for each attempt, from the very start of the check: the look at the install, the
    // sweep of leftovers, the network's set-up, redirections and the fetch all fall within it,
    // however slowly the server answers. A Try Again gets the whole limit anew.
    QDeadlineTimer deadline;
    auto startAttempt = [&] {
        // A limit of 15 with the real second gives 15 * 1000 = 15000 ms; zero or less never
        // expires.
        deadline = TimeLimitSeconds > 0
                       ? QDeadlineTimer(qint64(TimeLimitSeconds) * secondMs(), Qt::PreciseTimer)
                       : QDeadlineTimer(QDeadlineTimer::Forever);
    };
    startAttempt();
    if (UpdateWindowIsOpen() || g_checking) {
        if (CheckingWindow *waiting = CheckingWindow::current(); waiting && waiting->isVisible()) {
            waiting->raise();
            waiting->activateWindow();
        }
        mResult = UpdateWindowAlreadyOpen;
        return;
    }
    if (!OSIsSupported()) {
        mResult = UnsupportedOS;
        return;
    }
    if (!CanUpdateItself()) {
        mResult = AppNotWriteable;
        return;
    }
    const QString bundle = TrueExecutableFile();
    // A killed or crashed update leaves its copy of the program behind; each check clears them.
    RemoveStaleTemporaryFolders(QFileInfo(bundle).absolutePath());
    RemoveStaleTemporaryFolders();
    // ProcessUpdateData reads this flag, and an earlier TestUpdate on the same object leaves it
    // set.
    mDryRun = false;
    if (UpdateURL.trimmed().isEmpty())
        throw UpdaterException(UpdaterException::kErrorMissingUpdateURL(),
                               QStringLiteral("Updater.UpdateChecker.Execute"));
    // Made only after the test of g_checking: a refused call that built a guard would clear the
    // flag of the check still running.
    CheckingGuard guard;
    // This pointer and the flag below are declared before the window whose signal refers to them,
    // so they outlive it.
    HTTPSSocket *waiting = nullptr;
    bool cancelled = false;
    std::unique_ptr<CheckingWindow> progress;
    if (ShowsProgress && qobject_cast<QApplication *>(QCoreApplication::instance())) {
        progress = std::make_unique<CheckingWindow>();
        QObject::connect(progress.get(), &CheckingWindow::cancelled, [&] {
            cancelled = true;
            if (waiting)
                waiting->Cancel();
        });
    }
    // Runs one request of the attempt within what is left of its limit.
    auto wait = [&](HTTPSSocket &socket, const std::function<void()> &request) {
        socket.setDeadline(deadline);
        socket.AllowUserInput = progress != nullptr;
        std::optional<BusyCursor> busy;
        if (progress && !progress->isVisible()) {
            progress->show();
            progress->raise();
            progress->activateWindow();
        } else if (!progress) {
            busy.emplace();
        }
        // Set only while the request runs: the socket dies soon after, and a later Cancel must not
        // reach it through this pointer.
        waiting = &socket;
        request();
        waiting = nullptr;
        // The user's Cancel, or the application quitting under the wait.
        if (socket.LastErrorCode() == HTTPSSocket::kCancelled)
            cancelled = true;
    };
    auto hideProgress = [&] {
        if (progress)
            progress->hide();
    };
    QString url = UpdateURL;
    if (AllowRedirection) {
        HTTPSSocket resolver;
        wait(resolver, [&] { url = resolver.GetRedirectAddress(url, 5, 5); });
    }
    while (!cancelled) {
        QString error;
        {
            HTTPSSocket socket;
            socket.setMaximumBytes(kMaxPacketBytes);
            QByteArray body;
            // When the steps before have used up the limit, nothing is fetched and the empty body
            // leads to the error question below.
            if (!deadline.hasExpired())
                wait(socket, [&] { body = socket.Get(url, 5); });
            if (cancelled)
                break;
            hideProgress();
            // A server that has no feed at the address counts as having no release, not as a
            // failure.
            if (socket.HTTPStatusCode() == 404) {
                mResult = NoUpdate;
                return;
            }
            if (body.isEmpty()) {
                error = UpdaterLocale::kErrorNoUpdateData();
            } else {
                QByteArray signatureLine, jsonText;
                SeparatePacket(body, signatureLine, jsonText);
                if (!signatureLine.startsWith("UPDT ")) {
                    error = UpdaterLocale::kErrorIncorrectPacketMarker();
                } else {
                    // Position 5 is just past the five characters of the marker, and the line
                    // break is already cut off, as the strict decoder needs.
                    const std::optional<QByteArray> signature =
                        decodeHex(QString::fromLatin1(signatureLine.mid(5)));
                    // Verified and read are the very same bytes.
                    if (!signature || !verifySignature(jsonText, *signature, ServerPublicRSAKey)) {
                        error = UpdaterLocale::kErrorIncorrectPacketSignature();
                    } else if (ProcessUpdateData(jsonText)) {
                        return;
                    } else {
                        // The user asked to try again after unreadable data: the packet is fetched
                        // anew, not parsed again.
                        startAttempt();
                        continue;
                    }
                }
            }
        }
        if (!HandleError(error))
            return;
        startAttempt();
    }
    // Cancelled: the check ends with nothing more to say.
    mResult = CheckFailed;
}

void UpdateChecker::TestUpdate(const QString &jsonText)
{
    if (UpdateWindowIsOpen()) {
        mResult = UpdateWindowAlreadyOpen;
        return;
    }
    // Makes the filter compare with -1 instead of the installed version. The flag stays set after
    // the call.
    mDryRun = true;
    // The text does not change between rounds, so unreadable data fails again until HandleError
    // returns false.
    while (!ProcessUpdateData(jsonText.toUtf8())) {
    }
}

// Returns true when the check is over, whatever its result, and false when the data could not be
// read and the user wants another attempt.
bool UpdateChecker::ProcessUpdateData(const QByteArray &jsonText)
{
    try {
        mResult = NoUpdate;
        QJsonArray releases;
        const QByteArray trimmed = jsonText.trimmed();
        if (!trimmed.isEmpty()) {
            QJsonParseError parseError;
            const QJsonDocument document = QJsonDocument::fromJson(jsonText, &parseError);
            if (parseError.error != QJsonParseError::NoError)
                throw UpdaterException(parseError.errorString(),
                                       QStringLiteral("Updater.UpdateChecker.ProcessUpdateData"));
            if (document.isObject()) {
                if (!document.object().isEmpty())
                    throw UpdaterException(QStringLiteral("The update data is not a list of releases"),
                                           QStringLiteral("Updater.UpdateChecker.ProcessUpdateData"));
            } else {
                releases = document.array();
            }
        }
        // In a dry run every release whose version value is 0 or more passes the version test,
        // even one older than the installed program.
        const double current = mDryRun ? -1 : VersionToDouble(AppVersionString());
        QList<std::shared_ptr<UpdateInformation>> kept;
        bool anyRequired = false;
        for (const QJsonValue &element : releases) {
            if (!element.isObject())
                throw UpdaterException(QStringLiteral("A release is not an object"),
                                       QStringLiteral("Updater.UpdateChecker.ProcessUpdateData"));
            auto release = std::make_shared<UpdateInformation>(element.toObject());
            const std::shared_ptr<BinaryInformation> binary = release->PlatformBinarySameBitness();
            // A release without a hash could not be checked after its download.
            if (!binary || binary->Hash.trimmed().isEmpty())
                continue;
            if (release->StageCode() < AllowedStage)
                continue;
            if (!(release->VersionAsDouble() > current))
                continue;
            // Required means the installed version is below the release's own minimum: with
            // current at 200, a minimum of 250 makes it required and one of 200 does not. A
            // required release is kept even when the user skipped it.
            const bool required = !release->MinimumRequiredVersion.isEmpty() &&
                                  VersionToDouble(release->MinimumRequiredVersion) > current;
            if (required)
                anyRequired = true;
            if (!required && HonorIgnored && IgnoreVersionsPref.contains(release->Version)) {
                // Provisional: it survives only if the whole list ends with nothing kept.
                mResult = IgnoredUpdatesOnly;
                continue;
            }
            kept << release;
        }
        if (!kept.isEmpty()) {
            mResult = anyRequired ? RequiredUpdateAvailable : UpdatesAvailable;
            // The result stands even when the interaction is not allowed or no host is registered.
            // Sharing this object works because create() hands it out in a shared_ptr.
            if (IsAllowed(128)) {
                if (UpdateDialogHost *host = dialogHost())
                    host->chooseUpdate(shared_from_this(), kept);
            }
        }
        return true;
    } catch (const std::exception &e) {
        const QString message = QString::fromUtf8(e.what());
        qWarning("Palstora: the update data cannot be read: %s", qPrintable(message));
        QString text = UpdaterLocale::kErrorBadUpdateData();
        if (!message.isEmpty())
            text += QStringLiteral(" - ") + message;
        return !HandleError(text);
    }
}

void UpdateChecker::IgnoreVersion(const QString &version)
{
    if (!version.isEmpty() && !IgnoreVersionsPref.contains(version))
        IgnoreVersionsPref << version;
}

void UpdateChecker::LoadPrefs()
{
    QByteArray text;
    const platform::FileRead read = platform::readRegularFile(PrefFile, &text);
    if (read == platform::FileRead::Missing)
        return;
    bool damaged = read != platform::FileRead::Read;
    QStringList versions;
    if (!damaged) {
        // An empty file, or an object without the member, is accepted as no skipped versions.
        if (!text.trimmed().isEmpty()) {
            QJsonParseError error;
            const QJsonDocument document = QJsonDocument::fromJson(text, &error);
            damaged = error.error != QJsonParseError::NoError || !document.isObject();
            if (!damaged && document.object().contains(QStringLiteral("IgnoreVersionsPref"))) {
                const QJsonValue member = document.object().value(QStringLiteral("IgnoreVersionsPref"));
                damaged = !member.isArray();
                for (const QJsonValue &v : member.toArray())
                    versions << v.toVariant().toString();
            }
        }
    }
    if (damaged) {
        // Kept for a look, out of the way: the check goes on with no skipped versions.
        const QString aside = PrefFile + QStringLiteral(".damaged-") +
                              QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmss"));
        // QFile::rename does not overwrite, so a file set aside within the same second has to go
        // first.
        QFile::remove(aside);
        if (!QFile::rename(PrefFile, aside))
            qWarning("Palstora: the damaged update preferences could not be set aside");
        qWarning("Palstora: the update preferences file was damaged and has been set aside");
        return;
    }
    // Assigned only after the whole file was accepted, so a damaged file leaves the list empty.
    IgnoreVersionsPref = versions;
}

void UpdateChecker::SavePrefs()
{
    QJsonObject root;
    root.insert(QStringLiteral("IgnoreVersionsPref"), QJsonArray::fromStringList(IgnoreVersionsPref));
    // QSaveFile replaces the old file only at commit(), so a failed write leaves the former list
    // in place. The failure is only logged, as this runs in the destructor.
    QSaveFile file(PrefFile);
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(QJsonDocument(root).toJson(QJsonDocument::Indented)) < 0 || !file.commit())
        qWarning("Palstora: the update preferences could not be written to %s", qPrintable(PrefFile));
}

} // namespace Updater
