#pragma once

#include <QImage>
#include <QString>
#include <QStringList>

#include <memory>

namespace Updater {

class UpdateInformation;

// One update check: fetches the signed update packet, verifies its marker and RSA signature, keeps
// the releases this installation can take and offers them in the update dialog. It also keeps the
// versions the user chose to skip, read from the preferences file when it is made and written back
// when it goes. Made through create(): the dialog shares it while it is open.
class UpdateChecker : public std::enable_shared_from_this<UpdateChecker>
{
public:
    enum ResultType {
        NotChecked = -9999,
        UpdateWindowAlreadyOpen = -100,
        UnsupportedOS = -70,
        AppNotWriteable = -50,
        CheckFailed = -1,
        NoUpdate = 0,
        IgnoredUpdatesOnly = 1,
        UpdatesAvailable = 2,
        RequiredUpdateAvailable = 3,
    };

    // The preferences file is `fileName` in `folder`; a damaged one is set aside and the check
    // goes on with no skipped versions.
    static std::shared_ptr<UpdateChecker> create(const QString &preferencesFolder,
                                                 const QString &preferencesFileName);
    ~UpdateChecker();
    UpdateChecker(const UpdateChecker &) = delete;
    UpdateChecker &operator=(const UpdateChecker &) = delete;

    bool Allow32bitTo64bitUpdates = true;
    quint32 AllowedInteraction = 0xFFFF;
    int AllowedStage = 0;
    bool AllowRedirection = false;
    QImage DefaultImage;
    bool DefaultUseTransparency = true;
    bool HonorIgnored = true;
    bool QuitOnCancelIfRequired = true;
    QString ServerPublicRSAKey;
    QString UpdateURL;
    // The longest one attempt of the check may wait for the server, in seconds; 0 leaves each
    // request its own limits.
    int TimeLimitSeconds = 0;
    // While the check waits for the server, a window says so and offers a Cancel, and the windows
    // take input meanwhile. Otherwise the pointer is busy and input waits until the answer.
    bool ShowsProgress = false;

    // Runs one check; returns when it is over or when the update dialog has been opened. Raises
    // UpdaterException when UpdateURL is blank.
    void Execute();
    // A dry run of the release selection on a given release array.
    void TestUpdate(const QString &jsonText);
    ResultType Result() const { return mResult; }
    bool DryRun() const { return mDryRun; }
    void IgnoreVersion(const QString &version);
    void ResetIgnored() { IgnoreVersionsPref.clear(); }
    QStringList ignoredVersions() const { return IgnoreVersionsPref; }
    bool UpdateWindowIsOpen() const;
    static bool OSIsSupported() { return true; }
    // Whether the running copy is laid out as one folder that an update can replace, and both it and
    // the folder holding it can be written. A check on a copy that cannot ends with AppNotWriteable.
    static bool CanUpdateItself();

    // Splits a packet at its first line break into the signature line and the signed text.
    static void SeparatePacket(const QByteArray &packet, QByteArray &signatureLine, QByteArray &jsonText);

    // Largest update packet that is read.
    static constexpr qint64 kMaxPacketBytes = 4 * 1024 * 1024;

private:
    UpdateChecker(const QString &preferencesFolder, const QString &preferencesFileName);
    bool HandleError(const QString &message);
    bool IsAllowed(quint32 flags) const;
    bool ProcessUpdateData(const QByteArray &jsonText);
    void LoadPrefs();
    void SavePrefs();

    QStringList IgnoreVersionsPref;
    bool mDryRun = false;
    ResultType mResult = NotChecked;
    QString PrefFile;
};

} // namespace Updater
