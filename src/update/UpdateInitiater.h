#pragma once

#include <QString>

#include <memory>

namespace Updater {

// A downloaded and unpacked new version waiting for the end of the run. Arming it records the
// running bundle, version and process; once handed to the application (StartUpdate), the
// application's release at the very end of quitting writes "app_updater.sh" and starts it. Any
// other release, and a cancelled initiater, installs nothing.
class UpdateInitiater
{
public:
    UpdateInitiater() = default;
    ~UpdateInitiater();
    UpdateInitiater(const UpdateInitiater &) = delete;
    UpdateInitiater &operator=(const UpdateInitiater &) = delete;

    // Arms it with the new bundle (a folder inside the unpack folder).
    void arm(const QString &newBundle, const QString &executableName = {});
    // Disarms it for good.
    void Cancel();
    bool isArmed() const { return !ReplacementAppFolder.isEmpty(); }
    bool isHandedOver() const { return m_handedOver; }

    QString ReplacementAppFolder;
    QString ReplacementExecutableName;
    // Captured by arm().
    QString RunningBundle;
    QString AppVersion;
    qint64 ProcessId = 0;

    // Where the script logs besides the system log; the default is in the per-user data folder.
    QString LogFile;
    // How long the script waits for the process to end: checks and seconds between them.
    int WaitChecks = 10;
    QString WaitSeconds = QStringLiteral("1");
    // The program that moves the bundles (tests put a failing one in its place).
    QString MoveCommand = QStringLiteral("mv");

    // Writes and starts the script now, if armed and handed over; at most once. Returns the script
    // file, empty when nothing was started.
    QString RunScript();

    // The text as one literal bash word.
    static QString ShellQuote(const QString &text);
    // A path without trailing "/" as one literal bash word.
    static QString ShellPathQuote(const QString &path);
    // The version text handed to the new program.
    QString GetAppVersionForScript() const;
    // The script for the given values; line ends of the template are made LF first.
    QString fillScript(const QString &newBundle, const QString &scriptFolder) const;

private:
    friend void StartUpdate(std::shared_ptr<UpdateInitiater> initiater);
    bool m_handedOver = false;
    bool m_ran = false;
};

// Parks the initiater on the application until the end of the run (an earlier, different one is
// cancelled first, so it can never start while the program still runs).
void StartUpdate(std::shared_ptr<UpdateInitiater> initiater);
// Disarms and drops the pending initiater, if any.
void CancelUpdate();

} // namespace Updater
