/*
 * Drives the update dialog as a user would, by clicking its named child widgets and sending keys,
 * then checks the labels, the stage, the files on disk and what reaches the application object.
 * The fixture packs a real zip, a loopback server hands it out, and release entries made by
 * release() point there. Most tests go from open() through a click to waitUntil(), which keeps the
 * event loop turning while the download runs. The window is one shared instance whose deletion is
 * deferred, so tests that need a second one first close the old one and flush deferred deletes.
 */
#include "LoopbackServer.h"
#include "UpdateTestSupport.h"

#include "platform/Browser.h"
#include "support/FakePlatform.h"
#include "update/FeedModel.h"
#include "update/UpdateChecker.h"
#include "update/UpdaterLocale.h"
#include "update/UpdaterWindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QLabel>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QSpontaneKeyEvent>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace Updater;
using updatetest::LoopbackServer;

namespace {

// Stands in for the system browser by keeping the addresses it is asked to open, in order. The
// callback is ignored, so code waiting for it would hear nothing.
class FakeBrowser : public platform::Browser
{
public:
    void openUrl(const QUrl &url, std::function<void()>) override { opened << url; }
    QList<QUrl> opened;
};

// Polls the condition about every 5 ms and returns false once 30 s have passed. The waiting is
// done by qWait(), which processes events; a plain sleep would freeze the sockets and timers that
// the condition depends on. The condition is tested before the deadline, so one that already holds
// returns at once.
bool waitUntil(const std::function<bool()> &condition)
{
    QDeadlineTimer deadline(30000); // only against a hang
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QTest::qWait(5);
    }
    return true;
}

// Finds a widget by type and object name at any depth below the window, so the object names are
// part of what these tests rely on. A miss is recorded as a non-fatal failure and null is
// returned; callers that use the result directly would then crash.
template <typename T> T *child(QWidget *window, const char *name)
{
    T *found = window->findChild<T *>(QString::fromLatin1(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
}

// Gives each test a fresh sandbox, server and archive. The browser, the platform fakes and the
// length of a second are process-wide, so SetUp() installs them and TearDown() puts them back.
class UpdateDialog : public ::testing::Test
{
protected:
    void SetUp() override
    {
        setSecondMsForTests(200); // the inactivity limit is 1 s here
        platform::setBrowser(&browser);
        testsupport::resetPlatform();
        // A failed ASSERT in here leaves just makeArchive(), but googletest then skips the test
        // body because a fatal failure is on record. TearDown() still runs.
        makeArchive();
    }
    void TearDown() override
    {
        // A test may end, or stop at a failed ASSERT, with the dialog still up, and the next test
        // would then be given that same window. isOpen() is asked first because instance() makes a
        // window when there is none.
        if (UpdaterWindow::isOpen())
            delete UpdaterWindow::instance();
        // A closed window may still be waiting for its deferred deletion. It has to go now, while
        // the application, server and checker members still exist.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        setSecondMsForTests(0);
        // The registered pointer refers to a fixture member that is destroyed right after this.
        platform::setBrowser(nullptr);
        testsupport::resetPlatform();
    }

    // A release archive as the maker publishes it: one folder with the program.
    void makeArchive()
    {
        const QString source = work.filePath("source");
        updatetest::writeStubProgram(source + "/Palstora/Contents/bin/palstora", work.filePath("args"),
                                     "new");
        QProcess zip;
        // Zipping from inside the source folder makes the entries start with "Palstora/" rather
        // than with the path of the temporary folder.
        zip.setWorkingDirectory(source);
        zip.start("zip", {"-q", "-r", "-y", work.filePath("Palstora.zip"), "Palstora"});
        // Also fails when the zip program cannot be started, since waitForFinished() then returns
        // false.
        ASSERT_TRUE(zip.waitForFinished(30000));
        QFile f(work.filePath("Palstora.zip"));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        archive = f.readAll();
        // The hash is taken from the very bytes that are served. toHex() gives lower-case digits,
        // while release() puts them into the entry in capitals, so the default path also covers a
        // difference in case.
        md5 = QString::fromLatin1(QCryptographicHash::hash(archive, QCryptographicHash::Md5).toHex());
    }
    // Builds a release entry the way the feed would deliver it, with the download listed under
    // this platform's key. An empty hash means the MD5 of the real archive. `extra` is raw JSON
    // for further members, without a leading comma: "\"RequiresPayment\":true" ends up as a last
    // member after the platform's object.
    std::shared_ptr<UpdateInformation> release(const QString &version, const QString &hash = {},
                                               const QByteArray &path = "/Palstora.zip",
                                               const QString &extra = {})
    {
        // The five values go in through one arg() call, which replaces all the markers in a single
        // pass, so a percent sign in an address or in `extra` is not taken for a marker.
        const QString json =
            QStringLiteral(
                "{\"AppName\":\"Palstora\",\"Version\":\"%1\",\"ReleaseNotes\":\"<p>Notes of %1</p>\","
                "\"%2\":{\"URL\":\"%3\",\"Hash\":\"%4\"}%5}")
                .arg(version, updatetest::platformKey(), server.url(path),
                     hash.isEmpty() ? md5.toUpper() : hash,
                     extra.isEmpty() ? QString() : QLatin1Char(',') + extra);
        // Malformed JSON, for instance from a faulty `extra`, is not reported here: the document
        // is then null and the entry is built from an empty object.
        return std::make_shared<UpdateInformation>(QJsonDocument::fromJson(json.toUtf8()).object());
    }
    // Shows the releases by calling ChooseUpdate() directly, without a feed or a signature. The
    // checker stays in the fixture so that a test can read the ignored versions afterwards.
    UpdaterWindow *open(const QList<std::shared_ptr<UpdateInformation>> &releases)
    {
        checker = UpdateChecker::create(app.sandbox.path(), "Updater_Preferences");
        UpdaterWindow *w = UpdaterWindow::instance();
        w->ChooseUpdate(checker, releases);
        return w;
    }
    // The body leaves in pieces of 256 bytes, 1 ms apart, so progress comes in several steps
    // instead of one.
    void serveArchive()
    {
        LoopbackServer::Response r;
        r.body = archive;
        r.pieceSize = 256;
        r.pieceDelayMs = 1;
        server.route("/Palstora.zip", r);
    }
    // Lists what lies beside the installed program. Hidden entries are included so that a leftover
    // working folder with a leading dot is noticed too; after a cancelled or failed attempt just
    // "Palstora" may remain.
    QStringList installFolder() const
    {
        return QDir(QFileInfo(app.bundle).absolutePath())
            .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    }
    // True as soon as one of the paths exists. An empty list gives false, so a check that nothing
    // is left proves something only if the list had entries.
    static bool exists(const QStringList &paths)
    {
        for (const QString &p : paths) {
            if (QFileInfo::exists(p))
                return true;
        }
        return false;
    }

    // Declared first and therefore destroyed last: the sandbox folder the checker was created with
    // is still there when the checker goes.
    updatetest::FakeApplication app;
    LoopbackServer server;
    QTemporaryDir work;
    QByteArray archive;
    QString md5;
    FakeBrowser browser;
    std::shared_ptr<UpdateChecker> checker;
};

} // namespace

// The cases fit a divisor of total / 1000 in whole numbers. 1,999 gives 1 and the values pass
// unchanged; 10,000,000 gives 10,000, and 4,999,999 / 10,000 is cut to 499. An unknown or zero
// total gives 0 and 0, the range for which QProgressBar shows a busy bar.
TEST(UpdateDialogProgress, ScalesLargeTotalsAndShowsABusyBarForUnknownOnes)
{
    struct Case
    {
        qint64 received, total;
        int value, maximum;
    } cases[] = {
        {750, 1500, 750, 1500},         // 1,500: the divisor is 1
        {4999999, 10000000, 499, 1000}, // 10,000,000: the divisor is 10,000
        {1000, 1000, 1000, 1000},       // exactly 1,000 passes unchanged
        {500, 1999, 500, 1999},
        {12345, -1, 0, 0}, // unknown total: busy bar
        {0, 0, 0, 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(UpdaterWindow::progressFor(c.received, c.total), qMakePair(c.value, c.maximum)) << c.total;
}

TEST_F(UpdateDialog, ReleasesAreListedNewestFirst)
{
    // The input order matters: neither leaving it alone nor reversing it gives 1.3, 1.2, 1.1, so
    // only real sorting passes. The releases are also older than the running 3.2 (123), which
    // shows that the dialog lists what it is handed and leaves the choice of newer ones to the
    // checker.
    UpdaterWindow *w = open({release("1.1"), release("1.3"), release("1.2")});
    auto *popup = child<QComboBox>(w, "pumUpdates");
    ASSERT_EQ(popup->count(), 3);
    EXPECT_EQ(popup->itemText(0), "1.3");
    EXPECT_EQ(popup->itemText(1), "1.2");
    EXPECT_EQ(popup->itemText(2), "1.1");
    EXPECT_EQ(popup->currentIndex(), 0);
    EXPECT_TRUE(popup->isVisible());
    EXPECT_EQ(child<QLabel>(w, "lblMain")->text(), "A new version of Palstora is available!");
    EXPECT_EQ(child<QLabel>(w, "lblSecondary")->text(),
              "You have version 3.2 (123) and there are multiple updates available. Install one?");
    EXPECT_TRUE(child<QTextBrowser>(w, "hvNotes")->toPlainText().contains("Notes of 1.3"));
    // Changing the index in code emits the same signal as a choice by the user, and the notes must
    // follow it.
    popup->setCurrentIndex(2);
    EXPECT_TRUE(child<QTextBrowser>(w, "hvNotes")->toPlainText().contains("Notes of 1.1"));
    EXPECT_EQ(UpdaterWindow::instance(), w); // one dialog only
    EXPECT_EQ(w->windowTitle(), "Update Available");
    EXPECT_EQ(w->findChild<QWidget *>("content")->size(), QSize(800, 600));
}

TEST_F(UpdateDialog, TheBackgroundIsTheFadedPictureWithAFrameRoundTheNotes)
{
    checker = UpdateChecker::create(app.sandbox.path(), "Updater_Preferences");
    QImage red(40, 30, QImage::Format_RGB32);
    red.fill(Qt::red);
    // The picture is set before ChooseUpdate(), which is why open() with its own new checker is
    // not used here.
    checker->DefaultImage = red;
    UpdaterWindow *w = UpdaterWindow::instance();
    w->ChooseUpdate(checker, {release("3.4")});
    // Pixel positions in the grabbed image equal widget coordinates at a device pixel ratio of 1,
    // which the fixed points below assume.
    const QImage shot = w->findChild<QWidget *>("content")->grab().toImage();
    const QColor window = w->palette().color(QPalette::Window);
    // Half the picture over the window's own background, scaled over the whole content.
    for (const QPoint &p : {QPoint(5, 5), QPoint(795, 595)}) {
        const QColor c = shot.pixelColor(p);
        // Pure red is 255, 0, 0. With a window colour of 240, 240, 240 the blend is (255 + 240) /
        // 2 = 247 for red and 240 / 2 = 120 for green; the 3 allows for rounding while blending.
        EXPECT_NEAR(c.red(), (255 + window.red()) / 2, 3);
        EXPECT_NEAR(c.green(), window.green() / 2, 3);
    }
    // The frame is one pixel just outside the notes: x 148 to 780, y 83 to 529.
    for (const QPoint &p :
         {QPoint(148, 83), QPoint(780, 83), QPoint(148, 529), QPoint(780, 529), QPoint(400, 83)})
        EXPECT_EQ(shot.pixelColor(p), QColor(Qt::black)) << p.x() << "," << p.y();
    // One pixel further out than the frame on the left and top, the right and the bottom, so a
    // thicker or shifted frame fails.
    for (const QPoint &p : {QPoint(147, 82), QPoint(781, 300), QPoint(400, 530)})
        EXPECT_NE(shot.pixelColor(p), QColor(Qt::black)) << p.x() << "," << p.y();

    checker->DefaultUseTransparency = false;
    // Calling ChooseUpdate() again on the open window must take up the changed setting; without
    // transparency the picture appears in its full colour.
    w->ChooseUpdate(checker, {release("3.4")});
    EXPECT_EQ(w->findChild<QWidget *>("content")->grab().toImage().pixelColor(5, 5), QColor(Qt::red));
}

TEST_F(UpdateDialog, ASingleReleaseHidesThePopup)
{
    auto r = release("3.4");
    // Without a name in the entry, the headline falls back to "this application".
    r->AppName.clear();
    UpdaterWindow *w = open({r});
    EXPECT_FALSE(child<QComboBox>(w, "pumUpdates")->isVisible());
    EXPECT_FALSE(child<QLabel>(w, "lblVersions")->isVisible());
    EXPECT_EQ(child<QLabel>(w, "lblSecondary")->text(),
              "You have version 3.2 (123). Would you like to install version 3.4?");
    EXPECT_EQ(child<QLabel>(w, "lblMain")->text(), "A new version of this application is available!");
}

// Skipping depends on each release's own minimum version. 4.0 needs 3.5, which is above the
// running 3.2 (123), so it cannot be skipped; 3.5 needs exactly the running version and 3.4 names
// no minimum, so both can.
TEST_F(UpdateDialog, SkipVersion)
{
    UpdaterWindow *w = open({release("4.0", {}, "/Palstora.zip", "\"MinimumRequiredVersion\":\"3.5\""),
                             release("3.5", {}, "/Palstora.zip", "\"MinimumRequiredVersion\":\"3.2 (123)\""),
                             release("3.4")});
    auto *popup = child<QComboBox>(w, "pumUpdates");
    auto *skip = child<QPushButton>(w, "btnSkipVersion");
    // Required: the running version is below the release's minimum.
    skip->click();
    // The fake platform records the message instead of showing a modal box, which would block the
    // test. The version named is the minimum from the entry, 3.5, not that of the release being
    // skipped.
    EXPECT_EQ(testsupport::dialogs().messages,
              QStringList{"You cannot skip versions until you have updated to version 3.5 or beyond."});
    EXPECT_EQ(popup->count(), 3);
    EXPECT_TRUE(checker->ignoredVersions().isEmpty());
    // A minimum equal to the running version does not block.
    popup->setCurrentIndex(1);
    skip->click();
    EXPECT_EQ(checker->ignoredVersions(), QStringList{"3.5"});
    ASSERT_EQ(popup->count(), 2);
    EXPECT_EQ(popup->itemText(0), "4.0");
    EXPECT_EQ(popup->currentIndex(), 0);
    // With 3.5 gone, index 1 is now 3.4.
    popup->setCurrentIndex(1);
    skip->click();
    EXPECT_EQ(popup->count(), 1);
    // The popup stays visible although one release is left, unlike a dialog that was opened with a
    // single release. The text below does change to the wording for one release.
    EXPECT_TRUE(popup->isVisible());
    EXPECT_EQ(child<QLabel>(w, "lblSecondary")->text(),
              "You have version 3.2 (123). Would you like to install version 4.0?");
}

// With nothing left to offer the dialog closes by itself. This must not count as cancelling a
// required update, so no quit is asked for, and the skipped version is still remembered.
TEST_F(UpdateDialog, SkippingTheLastReleaseClosesWithoutQuitting)
{
    QPointer<UpdaterWindow> w = open({release("3.4")});
    child<QPushButton>(w, "btnSkipVersion")->click();
    EXPECT_FALSE(UpdaterWindow::isOpen());
    EXPECT_EQ(app.quits, 0);
    EXPECT_EQ(checker->ignoredVersions(), QStringList{"3.4"});
}

TEST_F(UpdateDialog, InstallDownloadsVerifiesAndUnpacksBesideTheInstalledProgram)
{
    serveArchive();
    UpdaterWindow *w = open({release("3.4", md5.toUpper())}); // the feed's hash in capitals
    auto *ok = child<QPushButton>(w, "btnOK");
    ok->click();
    // click() runs the handler before it returns, so the stage and the buttons can be checked
    // without waiting.
    EXPECT_EQ(w->CurrentStage(), UpdaterWindow::Stage::Downloading);
    EXPECT_EQ(child<QPushButton>(w, "btnCancel")->text(), "Stop");
    EXPECT_FALSE(child<QPushButton>(w, "btnSkipVersion")->isVisible());
    EXPECT_FALSE(ok->isEnabled());
    // Waiting for the stage to leave Downloading, rather than for Ready, lets a failed download
    // end the wait at once, and the next check then prints the dialog's own message.
    ASSERT_TRUE(waitUntil([&] { return w->CurrentStage() != UpdaterWindow::Stage::Downloading; }));
    ASSERT_EQ(w->CurrentStage(), UpdaterWindow::Stage::Ready)
        << qPrintable(child<QLabel>(w, "lblInstallMessage")->text());
    EXPECT_EQ(child<QLabel>(w, "lblInstallMessage")->text(), "Ready to install");
    // In a button's text "&&" shows as one ampersand, while the single one in "&Cancel" marks the
    // shortcut key.
    EXPECT_EQ(ok->text(), "Quit && Install");
    EXPECT_TRUE(ok->isEnabled());
    EXPECT_EQ(child<QPushButton>(w, "btnCancel")->text(), "&Cancel");
    ASSERT_TRUE(w->Initiater() && w->Initiater()->isArmed());
    // The new version lies beside the installed one, on the same file system.
    const QString bundle = w->Initiater()->ReplacementAppFolder;
    // Going up twice: the bundle lies in a working folder, and that folder lies beside the
    // installed program. For <install>/<working folder>/Palstora the result is <install>.
    EXPECT_EQ(QFileInfo(QFileInfo(bundle).absolutePath()).absolutePath(),
              QFileInfo(app.bundle).absolutePath());
    EXPECT_TRUE(QFileInfo(bundle + "/Contents/bin/palstora").isExecutable());
    EXPECT_EQ(w->Initiater()->RunningBundle, app.bundle);

    // Cancel disarms it and removes every file of the attempt.
    const QStringList files = w->DeleteOnCancel() + w->DeleteOnClose();
    const std::shared_ptr<UpdateInitiater> initiater = w->Initiater();
    QTest::keyClick(w, Qt::Key_Escape);
    EXPECT_FALSE(initiater->isArmed());
    EXPECT_FALSE(UpdaterWindow::isOpen());
    EXPECT_FALSE(exists(files));
    EXPECT_EQ(installFolder(), QStringList{"Palstora"});
    EXPECT_EQ(app.pending, nullptr);
}

TEST_F(UpdateDialog, QuitAndInstallHandsTheInitiaterToTheApplication)
{
    serveArchive();
    QPointer<UpdaterWindow> w = open({release("3.4")});
    child<QPushButton>(w, "btnOK")->click();
    ASSERT_TRUE(waitUntil([&] { return w->CurrentStage() == UpdaterWindow::Stage::Ready; }));
    const std::shared_ptr<UpdateInitiater> initiater = w->Initiater();
    QTest::keyClick(w, Qt::Key_Return); // the default button
    // The fake application keeps what startUpdate() hands it, so this proves that the dialog
    // passed on its own initiater and not a copy.
    EXPECT_EQ(app.pending, initiater);
    EXPECT_TRUE(initiater->isHandedOver());
    EXPECT_EQ(app.quits, 1);
    // The quit closes every window; the unpacked version stays for the replacement.
    w->close();
    EXPECT_TRUE(initiater->isArmed());
    EXPECT_TRUE(QFileInfo::exists(initiater->ReplacementAppFolder + "/Contents/bin/palstora"));
}

// Counterpart of the test above: the same close() in the same stage, but without pressing the
// button first. The update is then disarmed and the unpacked files are removed.
TEST_F(UpdateDialog, QuittingInReadyWithoutChoosingToInstallInstallsNothing)
{
    serveArchive();
    QPointer<UpdaterWindow> w = open({release("3.4")});
    child<QPushButton>(w, "btnOK")->click();
    ASSERT_TRUE(waitUntil([&] { return w->CurrentStage() == UpdaterWindow::Stage::Ready; }));
    const std::shared_ptr<UpdateInitiater> initiater = w->Initiater();
    w->close(); // the program's own quit closing its windows
    EXPECT_FALSE(initiater->isArmed());
    EXPECT_EQ(app.pending, nullptr);
    EXPECT_EQ(installFolder(), QStringList{"Palstora"});
}

TEST_F(UpdateDialog, FailuresEndInTheFailedStage)
{
    serveArchive();
    LoopbackServer::Response stalled;
    stalled.body = archive;
    // The server sends 100 bytes and then falls silent with the connection open. Content and hash
    // are those of the real archive, so the inactivity limit is what ends this download.
    stalled.stallAfter = 100;
    server.route("/stalled.zip", stalled);
    server.route("/missing.zip", LoopbackServer::Response{404, {}, "no"});
    LoopbackServer::Response notZip;
    notZip.body = "plain text, no archive";
    server.route("/text.zip", notZip);
    // The hash matches the text, so this file passes verification and the failure comes from
    // unpacking it.
    const QString textMd5 =
        QString::fromLatin1(QCryptographicHash::hash(notZip.body, QCryptographicHash::Md5).toHex());
    struct Case
    {
        const char *name;
        QByteArray path;
        QString hash;
        QString message;
    } cases[] = {
        {"hash differs", "/Palstora.zip", "00112233445566778899AABBCCDDEEFF",
         "The downloaded file appears to be corrupted."},
        {"stalled", "/stalled.zip", {}, "The operation has timed out."},
        {"not found", "/missing.zip", {}, "An error has occurred."},
        {"no archive", "/text.zip", textMd5, "An error has occurred."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QPointer<UpdaterWindow> w = open({release("3.4", c.hash, c.path)});
        child<QPushButton>(w, "btnOK")->click();
        ASSERT_TRUE(waitUntil([&] { return w->CurrentStage() != UpdaterWindow::Stage::Downloading; }));
        EXPECT_EQ(w->CurrentStage(), UpdaterWindow::Stage::Failed);
        EXPECT_EQ(child<QLabel>(w, "lblInstallMessage")->text(), c.message);
        EXPECT_EQ(child<QPushButton>(w, "btnCancel")->text(), "Try Later");
        EXPECT_FALSE(child<QPushButton>(w, "btnOK")->isEnabled());
        // No initiater may be left after a failure, or a broken download could still be installed.
        EXPECT_EQ(w->Initiater(), nullptr);
        const QStringList files = w->DeleteOnCancel() + w->DeleteOnClose();
        child<QPushButton>(w, "btnCancel")->click();
        EXPECT_FALSE(UpdaterWindow::isOpen());
        EXPECT_FALSE(exists(files));
        // Removes the closed window now, so that the next case starts with a new one in the first
        // stage.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Checked once after the four cases: none of them may have left a folder beside the program.
    EXPECT_EQ(installFolder(), QStringList{"Palstora"});
}

TEST_F(UpdateDialog, StopMidDownloadLeavesNoFilesAndLateEventsChangeNothing)
{
    LoopbackServer::Response slow;
    slow.body = archive;
    // Small pieces with 10 ms between them keep the download going long enough to be stopped
    // halfway.
    slow.pieceSize = 64;
    slow.pieceDelayMs = 10;
    server.route("/Palstora.zip", slow);
    QPointer<UpdaterWindow> w = open({release("3.4")});
    QTest::keyClick(w, Qt::Key_Return); // Install is the default button
    ASSERT_EQ(w->CurrentStage(), UpdaterWindow::Stage::Downloading);
    auto *bar = child<QProgressBar>(w, "pbProgress");
    ASSERT_TRUE(waitUntil([&] { return bar->value() > 0; }));
    EXPECT_GT(bar->maximum(), 0);
    const QStringList files = w->DeleteOnCancel() + w->DeleteOnClose();
    // Guards the checks on leftover files: with an empty list exists() would be false whatever lay
    // on disk.
    ASSERT_FALSE(files.isEmpty());
    EXPECT_TRUE(exists(files));
    // Fetched before the cancel, because the test needs the socket again once the window has
    // closed.
    auto *socket = child<HTTPSSocket>(w, "hsSocket");
    child<QPushButton>(w, "btnCancel")->click();
    EXPECT_FALSE(UpdaterWindow::isOpen());
    // A socket error arriving after the cancel changes nothing.
    ASSERT_TRUE(w);
    emit socket->Error(99);
    EXPECT_EQ(w->CurrentStage(), UpdaterWindow::Stage::Cancelled);
    // The files may go a little after the click, hence the wait. It also processes events, which
    // can delete the window, so `w` is not touched after this line.
    EXPECT_TRUE(waitUntil([&] { return !exists(files); }));
    EXPECT_EQ(app.quits, 0);
}

TEST_F(UpdateDialog, APaidReleaseInstallsOnlyWhenTheUserProceeds)
{
    serveArchive();
    UpdaterWindow *w = open({release("3.4", {}, "/Palstora.zip", "\"RequiresPayment\":true")});
    // The answer is the index of the button in the recorded question: 1 declines and 0 proceeds.
    // After declining, the dialog is back at the choice and the server has seen no request.
    testsupport::dialogs().answer = 1; // Cancel
    child<QPushButton>(w, "btnOK")->click();
    EXPECT_EQ(testsupport::dialogs().questions,
              QStringList{"This update is not free and will require payment. Proceed anyway?"});
    EXPECT_EQ(w->CurrentStage(), UpdaterWindow::Stage::ChoosingUpdate);
    EXPECT_TRUE(server.requests().isEmpty());
    testsupport::dialogs().answer = 0; // Proceed
    child<QPushButton>(w, "btnOK")->click();
    // The test ends with the download under way, so TearDown() also deletes a window that is busy.
    EXPECT_EQ(w->CurrentStage(), UpdaterWindow::Stage::Downloading);
}

TEST_F(UpdateDialog, AWindowManagerCloseIsCancelAndAQuitForARequiredRelease)
{
    QPointer<UpdaterWindow> w = open({release("3.4")});
    // As the window manager sends it (sendEvent would mark it as the program's own).
    QCloseEvent close;
    QSpontaneKeyEvent::setSpontaneous(&close);
    QApplication::instance()->notify(w, &close);
    ASSERT_TRUE(w);
    EXPECT_EQ(w->CurrentStage(), UpdaterWindow::Stage::Cancelled);
    EXPECT_FALSE(UpdaterWindow::isOpen());
    EXPECT_EQ(app.quits, 0);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // A required release: cancelling quits the program (unless the checker says otherwise).
    for (bool quitOnCancel : {true, false}) {
        auto c = UpdateChecker::create(app.sandbox.path(), "Updater_Preferences");
        c->QuitOnCancelIfRequired = quitOnCancel;
        LoopbackServer feed;
        feed.route("/feed",
                   LoopbackServer::Response{
                       200,
                       {},
                       updatetest::signedPacket(
                           "[" + updatetest::release("3.4", "\"MinimumRequiredVersion\":\"3.3\"") + "]")});
        c->ServerPublicRSAKey = updatetest::testKey().publicHex;
        c->UpdateURL = feed.url("/feed");
        setDialogHost(&UpdaterWindow::host());
        c->Execute();
        setDialogHost(nullptr);
        ASSERT_EQ(c->Result(), UpdateChecker::RequiredUpdateAvailable);
        ASSERT_TRUE(UpdaterWindow::isOpen());
        // The counter runs on through both rounds, so the difference is compared: the first round
        // adds 1, the second adds nothing.
        const int before = app.quits;
        QTest::keyClick(UpdaterWindow::instance(), Qt::Key_Escape);
        EXPECT_EQ(app.quits - before, quitOnCancel ? 1 : 0);
        // The fake quit() closes no windows, so a dialog that is still open is closed here, as a
        // real quit would do, before the next round needs a new one.
        if (UpdaterWindow::isOpen())
            UpdaterWindow::instance()->close();
        EXPECT_FALSE(UpdaterWindow::isOpen());
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(UpdateDialog, NotesLoadNothingAndOnlyWebLinksOpenInTheBrowser)
{
    UpdaterWindow *w = open({release("3.4")});
    auto *notes = child<ReleaseNotesView>(w, "hvNotes");
    // An invalid result means that the view refuses the resource. Both kinds are tried, a local
    // file and an address on the test server, and the empty request list at the end confirms that
    // nothing was fetched.
    EXPECT_FALSE(notes->loadResource(QTextDocument::ImageResource, QUrl("file:///etc/hostname")).isValid());
    EXPECT_FALSE(notes->loadResource(QTextDocument::HtmlResource, QUrl(server.url("/x"))).isValid());
    for (const char *url : {"https://example.org/notes", "http://example.org/", "file:///etc/passwd",
                            "javascript:alert(1)", "mailto:someone@example.org"})
        emit notes->anchorClicked(QUrl(QString::fromLatin1(url)));
    EXPECT_EQ(browser.opened, (QList<QUrl>{QUrl("https://example.org/notes"), QUrl("http://example.org/")}));
    EXPECT_TRUE(notes->toPlainText().contains("Notes of 3.4")); // the notes stay as they are
    EXPECT_TRUE(server.requests().isEmpty());
}

// Runs the whole path from the signed feed to the dialog. Both releases are newer than 3.2 (123)
// and the feed lists the older one first, so 3.5 at the top shows that the order is the dialog's.
TEST_F(UpdateDialog, ACheckThatFindsReleasesOpensTheDialog)
{
    server.route("/feed",
                 LoopbackServer::Response{200,
                                          {},
                                          updatetest::signedPacket("[" + updatetest::release("3.3") + "," +
                                                                   updatetest::release("3.5") + "]")});
    auto c = UpdateChecker::create(app.sandbox.path(), "Updater_Preferences");
    c->ServerPublicRSAKey = updatetest::testKey().publicHex;
    c->UpdateURL = server.url("/feed");
    setDialogHost(&UpdaterWindow::host());
    c->Execute();
    EXPECT_EQ(c->Result(), UpdateChecker::UpdatesAvailable);
    ASSERT_TRUE(UpdaterWindow::isOpen());
    EXPECT_EQ(child<QComboBox>(UpdaterWindow::instance(), "pumUpdates")->itemText(0), "3.5");
    // A second check while it is open fetches nothing.
    const int fetches = server.count("/feed");
    c->Execute();
    EXPECT_EQ(c->Result(), UpdateChecker::UpdateWindowAlreadyOpen);
    EXPECT_EQ(server.count("/feed"), fetches);
    setDialogHost(nullptr);
}
