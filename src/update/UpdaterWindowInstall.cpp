// The dialog's install path: download, verify, unpack and hand over to the application at quit.
#include "update/UpdaterWindow.h"

#include "menus/MainMenuBar.h"
#include "platform/Dialogs.h"
#include "update/FeedModel.h"
#include "update/FileHelpers.h"
#include "update/UpdateChecker.h"
#include "update/UpdateInitiater.h"
#include "update/UpdaterLocale.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>

namespace Updater {

// One button serves two steps, so m_stage picks between starting the download and quitting to
// install; in the other stages a press does nothing.
void UpdaterWindow::HandleOKButton()
{
    if (m_stage == Stage::ChoosingUpdate)
        install();
    else if (m_stage == Stage::Ready)
        quitAndInstall();
}

void UpdaterWindow::install()
{
    // Dropped before the checks, so an early return leaves no release or hash of an earlier choice
    // behind.
    m_selected.reset();
    m_binary.reset();
    const int row = pumUpdates->currentIndex();
    // currentIndex() is -1 with nothing chosen. The row also indexes m_rows, so both must keep the
    // same order.
    if (row < 0 || row >= m_rows.size())
        return;
    const std::shared_ptr<UpdateInformation> release = m_rows.at(row);
    const std::shared_ptr<BinaryInformation> binary = release->PlatformBinarySameBitness();
    // hsSocket_DownloadComplete() rejects an empty expected hash, so such a download could never
    // be installed and is not begun.
    if (!binary || binary->Hash.trimmed().isEmpty())
        return;
    // Answer 0 is the Proceed button; any other leaves the stage at ChoosingUpdate and the dialog
    // usable.
    if (release->RequiresPayment &&
        platform::dialogs().question(UpdaterLocale::kPaymentRequiredMessage(),
                                     {UpdaterLocale::kProceedButton(), QStringLiteral("Cancel")}, {},
                                     this) != 0)
        return;
    m_selected = release;
    m_binary = binary;
    btnOK->setEnabled(false);
    btnCancel->setText(UpdaterLocale::kStopButton());
    btnSkipVersion->hide();
    // An empty range makes QProgressBar show a busy indicator until hsSocket_ReceiveProgress() has
    // numbers.
    pbProgress->setRange(0, 0);
    pbProgress->show();
    lblInstallMessage->show();
    pumUpdates->setEnabled(false);
    // Set before the network is used, because the socket, timer and unpacking handlers act only in
    // this stage.
    m_stage = Stage::Downloading;
    if (m_checker && m_checker->DryRun()) {
        lblInstallMessage->setText(UpdaterLocale::kDryRunMessage());
        return;
    }
    lblInstallMessage->setText(UpdaterLocale::kDownloadingMessage());
    const QString folder = GetTemporaryFolder();
    if (folder.isEmpty()) {
        ShowError(QString());
        return;
    }
    // Holds only the archive, which goes after unpacking: nothing in it is needed after the close.
    m_deleteOnClose << folder;
    m_downloadFile = QDir(folder).filePath(safeFileName(binary->FileName()));
    m_deleteOnClose << m_downloadFile;
    // The window may be cancelled or destroyed while the redirect is looked up. `self` is tested
    // first, since m_stage cannot be read once the object is gone.
    QPointer<UpdaterWindow> self(this);
    const QString url = hsSocket.GetRedirectAddress(binary->URL, 5, 5);
    if (!self || m_stage != Stage::Downloading)
        return;
    hsSocket.setMaximumBytes(kMaxArchiveBytes);
    // Each progress report restarts tmrTimeout, so a slow trickle would never trip it; this limit
    // covers the whole transfer.
    hsSocket.setTotalTimeLimit(4 * 60 * 60);
    hsSocket.Get(url, m_downloadFile);
    tmrTimeout.start(inactivityMs());
}

void UpdaterWindow::hsSocket_ReceiveProgress(qint64 received, qint64 total)
{
    // A late report must not restart the timer after a failure or cancel.
    if (m_stage != Stage::Downloading)
        return;
    const auto [value, maximum] = progressFor(received, total);
    // The range goes first because QProgressBar ignores a value outside its current range.
    pbProgress->setRange(0, maximum);
    pbProgress->setValue(value);
    tmrTimeout.start(inactivityMs());
}

// Checks status, then hash, and only then unpacks. The stage stays Downloading meanwhile, so that
// shZipper_DecompressCompleted() accepts the result.
void UpdaterWindow::hsSocket_DownloadComplete(const QString &, int status, const QString &file)
{
    if (m_stage != Stage::Downloading)
        return;
    // Unpacking reports no progress, so a timer left running would announce a time-out.
    tmrTimeout.stop();
    pbProgress->setRange(0, 0);
    if (status != 200) {
        ShowError(QString());
        return;
    }
    const QString expected = m_binary ? m_binary->Hash.trimmed() : QString();
    const QString actual = HashOfFile(file);
    // An empty hash on either side counts as a mismatch, so two empty ones cannot pass as equal.
    if (expected.isEmpty() || actual.isEmpty() || actual.compare(expected, Qt::CaseInsensitive) != 0) {
        ShowError(UpdaterLocale::kBadDownloadMessage());
        return;
    }
    lblInstallMessage->setText(UpdaterLocale::kProcessingFileMessage());
    // Beside the installed program, so that installing it is a rename on one file system.
    const QString bundle = TrueExecutableFile();
    const QString unpack =
        bundle.isEmpty() ? QString() : GetTemporaryFolder(QFileInfo(bundle).absolutePath());
    if (unpack.isEmpty()) {
        ShowError(QString());
        return;
    }
    // On the cancel list, not the close list: the bundle inside is still needed once the window
    // has closed for the hand-over.
    m_deleteOnCancel << unpack;
    shZipper.Decompress(file, unpack);
}

void UpdaterWindow::hsSocket_Error(int code)
{
    // Only a running download can fail: late news after a cancel or a time-out changes nothing.
    if (m_stage != Stage::Downloading)
        return;
    if (hsSocket.IsConnected())
        hsSocket.Disconnect();
    tmrTimeout.stop();
    ShowError(UpdaterLocale::kGenericErrorMessage() + QStringLiteral("  (%1)").arg(code));
}

// Runs when inactivityMs() passes without progress, as install() starts the timer and each report
// restarts it.
void UpdaterWindow::tmrTimeout_Action()
{
    if (m_stage != Stage::Downloading)
        return;
    if (hsSocket.IsConnected())
        hsSocket.Disconnect();
    ShowError(UpdaterLocale::kTimedOutMessage());
}

void UpdaterWindow::shZipper_DecompressCompleted(const QString &archive, const QString &folder)
{
    // Removed before the stage check, so the archive goes even when the user cancelled during
    // unpacking.
    QFile::remove(archive);
    if (m_stage != Stage::Downloading)
        return;
    QString why;
    const QString bundle = m_selected ? newBundleIn(folder, &why) : QString();
    if (bundle.isEmpty()) {
        // The reason goes to the log only; the user sees the generic message.
        qWarning("Palstora: the downloaded update cannot be installed: %s", qPrintable(why));
        ShowError(QString());
        return;
    }
    m_initiater = std::make_shared<UpdateInitiater>();
    m_initiater->arm(bundle, m_binary ? m_binary->ExecutableName : QString());
    btnOK->setEnabled(true);
    btnOK->setText(UpdaterLocale::kQuitButton());
    btnCancel->setText(UpdaterLocale::kCancelButton());
    btnCancel->show();
    pbProgress->hide();
    lblInstallMessage->show();
    lblInstallMessage->setText(UpdaterLocale::kReadyMessage());
    // Sends the next OK press to quitAndInstall(), which needs the initiater armed above.
    m_stage = Stage::Ready;
}

void UpdaterWindow::shZipper_Error()
{
    if (m_stage == Stage::Downloading)
        ShowError(QString());
}

// The common end of a failed attempt. A blank message becomes the generic one, and Stage::Failed
// makes the handlers ignore whatever still arrives.
void UpdaterWindow::ShowError(const QString &message)
{
    lblInstallMessage->show();
    lblInstallMessage->setText(message.trimmed().isEmpty() ? UpdaterLocale::kGenericErrorMessage() : message);
    pbProgress->hide();
    btnOK->setEnabled(false);
    btnCancel->setText(UpdaterLocale::kTryLaterButton());
    btnSkipVersion->hide();
    m_stage = Stage::Failed;
}

void UpdaterWindow::quitAndInstall()
{
    if (!m_initiater || !m_initiater->isArmed())
        return;
    StartUpdate(m_initiater);
    m_handedOver = true;
    // The other windows keep their order in front; this one goes to the back.
    const QList<QWidget *> order = menus::MainMenuBar::instance().windowsByActivation();
    // Raised from last to first, so the first ends on top: for A, this, B it raises B, then A,
    // leaving A, B and this one behind.
    for (auto it = order.crbegin(); it != order.crend(); ++it) {
        if (*it != this && (*it)->isVisible())
            (*it)->raise();
    }
    if (UpdateApplication *app = application())
        app->quit();
}

} // namespace Updater
