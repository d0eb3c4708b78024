#pragma once

#include "update/HTTPSSocket.h"
#include "update/UpdateHost.h"
#include "update/ZipShell.h"

#include <QDialog>
#include <QImage>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTextBrowser>
#include <QTimer>

#include <memory>

class QComboBox;
class QLabel;
class QPainter;
class QProgressBar;
class QPushButton;

namespace Updater {

class BinaryInformation;
class UpdateChecker;
class UpdateInformation;
class UpdateInitiater;

// The release notes: shown as rich text only. Nothing is loaded from anywhere (no pictures, no
// style sheets, no local files), and a link opens in the system browser when it is http or https.
class ReleaseNotesView : public QTextBrowser
{
    Q_OBJECT
public:
    explicit ReleaseNotesView(QWidget *parent = nullptr);
    QVariant loadResource(int type, const QUrl &name) override;
};

// The dialog that offers the releases a check found, shows their notes and picture, and installs
// the chosen one: download with progress and an inactivity time-out, MD5 check, unpacking beside the
// installed program, then Quit & Install hands the new version to the application.
class UpdaterWindow : public QDialog
{
    Q_OBJECT
public:
    enum class Stage { ChoosingUpdate = 0, Downloading = 1, Ready = 2, Failed = 3, Cancelled = 4 };

    // The open dialog, or a new one shown at once.
    static UpdaterWindow *instance();
    static bool isOpen();
    // What the check uses to reach the dialog.
    static UpdateDialogHost &host();

    ~UpdaterWindow() override;

    void ChooseUpdate(std::shared_ptr<UpdateChecker> checker,
                      QList<std::shared_ptr<UpdateInformation>> releases);
    // The cancel action of every stage.
    void Cancel();
    // Brings the dialog to the front as the active window once start-up is over, and keeps it there
    // against the windows that opened with it: the window system may activate each of those only
    // when it first shows, after this call. The user's first key or click, or a moment, ends that.
    void takeFrontAtLaunch();
    // How long the dialog keeps the front at launch, in seconds of the updater's time unit
    // (UpdateHost.h).
    static constexpr int kLaunchFrontSeconds = 2;

    Stage CurrentStage() const { return m_stage; }
    QString AppName();
    void setAppName(const QString &name) { m_appName = name; }
    QImage BackgroundImage() const { return m_background; }
    void setBackgroundImage(const QImage &picture);
    std::shared_ptr<UpdateInformation> SelectedUpdate() const { return m_selected; }
    std::shared_ptr<UpdateInitiater> Initiater() const { return m_initiater; }
    // The releases in the order listed.
    QList<std::shared_ptr<UpdateInformation>> listed() const { return m_rows; }
    // Files and folders removed when the window closes (always), and only after a cancel.
    QStringList DeleteOnClose() const { return m_deleteOnClose; }
    QStringList DeleteOnCancel() const { return m_deleteOnCancel; }

    // The progress bar's value and maximum for a download's byte counts; a total that is not
    // known gives 0 and 0, a busy bar.
    static QPair<int, int> progressFor(qint64 received, qint64 total);
    // Milliseconds without progress after which a download gives up.
    static int inactivityMs();

    // Largest archive that is downloaded.
    static constexpr qint64 kMaxArchiveBytes = qint64(2) * 1024 * 1024 * 1024;

    // The background picture over the whole content and the frame around the notes.
    void paintContent(QPainter &painter) const;

protected:
    void closeEvent(QCloseEvent *event) override;
    void reject() override;

private:
    UpdaterWindow();
    void DisplayVersionInfo(const std::shared_ptr<UpdateInformation> &release);
    void pumUpdates_Change(int index);
    void btnSkipVersion_Action();
    void HandleOKButton();
    void install();
    void quitAndInstall();
    void ShowError(const QString &message);
    void hsSocket_ReceiveProgress(qint64 received, qint64 total);
    void hsSocket_DownloadComplete(const QString &url, int status, const QString &file);
    void hsSocket_Error(int code);
    void shZipper_DecompressCompleted(const QString &archive, const QString &folder);
    void shZipper_Error();
    void tmrTimeout_Action();
    void openLink(const QUrl &url);
    void cleanUp();

    QWidget *m_content = nullptr;
    ReleaseNotesView *hvNotes = nullptr;
    QPushButton *btnOK = nullptr;
    QPushButton *btnCancel = nullptr;
    QPushButton *btnSkipVersion = nullptr;
    QLabel *lblMain = nullptr;
    QLabel *lblSecondary = nullptr;
    QLabel *Label1 = nullptr;
    QLabel *lblInstallMessage = nullptr;
    QProgressBar *pbProgress = nullptr;
    QLabel *lblVersions = nullptr;
    QComboBox *pumUpdates = nullptr;
    HTTPSSocket hsSocket;
    ZipShell shZipper;
    QTimer tmrTimeout;

    Stage m_stage = Stage::ChoosingUpdate;
    std::shared_ptr<UpdateChecker> m_checker;
    QList<std::shared_ptr<UpdateInformation>> m_rows;
    std::shared_ptr<UpdateInformation> m_selected;
    std::shared_ptr<BinaryInformation> m_binary;
    std::shared_ptr<UpdateInitiater> m_initiater;
    bool m_handedOver = false;
    bool m_cleanedUp = false;
    QString m_appName;
    QImage m_background;
    QString m_downloadFile;
    QStringList m_deleteOnClose, m_deleteOnCancel;
};

} // namespace Updater
