#include "LoopbackServer.h"
#include "UpdateTestSupport.h"

#include "support/FakePlatform.h"
#include "update/FileHelpers.h"
#include "update/UpdateChecker.h"
#include "update/UpdateCommand.h"
#include "update/UpdateHost.h"
#include "update/UpdaterLocale.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <unistd.h>

using namespace Updater;
using updatetest::LoopbackServer;

TEST(UpdateCommand, WithoutAnUpdateSourceOnlyTheMenuCheckSaysSo)
{
    updatetest::FakeApplication app;
    updatetest::FakeDialogHost host;
    LoopbackServer server;
    const UpdateSource sources[] = {
        {QString(), updatetest::testKey().publicHex},
        {server.url("/feed"), QString()},
        {server.url("/feed"), QStringLiteral("ABCD")},
        {server.url("/feed"), updatetest::makeKey(1024).publicHex},
        {QStringLiteral("file:///etc/feed"), updatetest::testKey().publicHex},
    };
    for (const UpdateSource &source : sources) {
        testsupport::dialogs().clear();
        EXPECT_FALSE(source.isSet());
        EXPECT_EQ(CheckForUpdates(false, app.sandbox.path(), source), int(UpdateChecker::NotChecked));
        EXPECT_EQ(testsupport::dialogs().total(), 0);
        EXPECT_EQ(CheckForUpdates(true, app.sandbox.path(), source), int(UpdateChecker::NotChecked));
        EXPECT_EQ(testsupport::dialogs().cautions, QStringList{UpdaterLocale::kNoUpdateSourceMessage()});
    }
    EXPECT_TRUE(server.requests().isEmpty());
    testsupport::dialogs().clear();
}

TEST(UpdateCommand, NoNewerReleaseIsToldOnlyWhenAsked)
{
    updatetest::FakeApplication app;
    updatetest::FakeDialogHost host;
    LoopbackServer server;
    server.route("/feed", LoopbackServer::Response{
                              200, {}, updatetest::signedPacket("[" + updatetest::release("3.1") + "]")});
    const UpdateSource source{server.url("/feed"), updatetest::testKey().publicHex};
    ASSERT_TRUE(source.isSet());
    testsupport::dialogs().clear();
    EXPECT_EQ(CheckForUpdates(false, app.sandbox.path(), source), int(UpdateChecker::NoUpdate));
    EXPECT_EQ(testsupport::dialogs().total(), 0);
    EXPECT_EQ(CheckForUpdates(true, app.sandbox.path(), source), int(UpdateChecker::NoUpdate));
    EXPECT_EQ(testsupport::dialogs().cautions, QStringList{QStringLiteral("Updates are not available.")});

    server.route("/feed", LoopbackServer::Response{
                              200, {}, updatetest::signedPacket("[" + updatetest::release("3.3") + "]")});
    testsupport::dialogs().clear();
    EXPECT_EQ(CheckForUpdates(true, app.sandbox.path(), source), int(UpdateChecker::UpdatesAvailable));
    EXPECT_EQ(testsupport::dialogs().total(), 0);
    EXPECT_EQ(host.calls, 1);
}

// A server that accepts the request and then trickles its answer: the check at launch, which holds
// the first window back, gives up within its own limit and says nothing; the menu's check waits its
// full time with a busy pointer and then asks.
TEST(UpdateCommand, TheLaunchCheckGivesUpSilentlyOnATricklingServer)
{
    updatetest::FakeApplication app;
    updatetest::FakeDialogHost host;
    setSecondMsForTests(50);
    LoopbackServer server;
    bool busyWhileWaiting = false;
    LoopbackServer::Response slow{200, {}, updatetest::signedPacket("[" + updatetest::release("3.3") + "]")};
    slow.pieceSize = 1;
    slow.pieceDelayMs = 3 * 50; // one byte every three seconds: the idle limit never ends it
    server.route("/feed", [&](const LoopbackServer::Request &) {
        busyWhileWaiting = QGuiApplication::overrideCursor() != nullptr;
        return slow;
    });
    const UpdateSource source{server.url("/feed"), updatetest::testKey().publicHex};
    testsupport::dialogs().clear();
    testsupport::dialogs().answer = 1; // "Later"

    EXPECT_EQ(CheckForUpdates(false, app.sandbox.path(), source), int(UpdateChecker::CheckFailed));
    EXPECT_EQ(testsupport::dialogs().total(), 0);
    EXPECT_EQ(server.count("/feed"), 1);
    EXPECT_TRUE(busyWhileWaiting);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);

    EXPECT_EQ(CheckForUpdates(true, app.sandbox.path(), source), int(UpdateChecker::CheckFailed));
    EXPECT_EQ(testsupport::dialogs().questions, QStringList{UpdaterLocale::kErrorOccurredMessage()});
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(host.calls, 0);
    testsupport::dialogs().clear();
    testsupport::dialogs().answer = 0;
    setSecondMsForTests(0);
}

// A killed update leaves its unpacked copy beside the install and its download folder in the
// temporary folder; the next check removes both, but nothing of another user's, nothing behind a
// link, nothing of a process that still runs and nothing that only bears the name.
TEST(UpdateCommand, TheCheckRemovesFoldersLeftByAKilledUpdate)
{
    updatetest::FakeApplication app;
    updatetest::FakeDialogHost host;
    QTemporaryDir temp;
    const QByteArray oldTemp = qgetenv("TMPDIR");
    qputenv("TMPDIR", temp.path().toUtf8());
    QProcess ended;
    ended.start("true", QStringList());
    ended.waitForFinished();
    QProcess running;
    running.start("sleep", {"60"});
    ASSERT_TRUE(running.waitForStarted());
    const QString install = QFileInfo(app.bundle).absolutePath();
    const QString besideInstall = install + QStringLiteral("/.palstora-update-%1-AbC123").arg(ended.processId());
    const QString download = temp.path() + "/.palstora-update-XyZ789"; // named before names held the process
    const QString otherRun = temp.path() + QStringLiteral("/.palstora-update-%1-Live12").arg(running.processId());
    // Ours, as an update made them, under the names they would have.
    auto ours = [](const QString &parent, const QString &name) {
        ASSERT_TRUE(QDir().rename(GetTemporaryFolder(parent), name));
    };
    ours(install, besideInstall);
    QDir().mkpath(besideInstall + "/Palstora/Contents/bin");
    QFile(besideInstall + "/Palstora/Contents/bin/palstora").open(QIODevice::WriteOnly);
    ours(temp.path(), download);
    QFile(download + "/Palstora.zip").open(QIODevice::WriteOnly);
    // A folder of that name that we did not make: the user's own.
    const QString lookalike = temp.path() + QStringLiteral("/.palstora-update-%1-old").arg(ended.processId());
    QDir().mkpath(lookalike);
    QFile(lookalike + "/notes.txt").open(QIODevice::WriteOnly);
    ours(temp.path(), otherRun);
    // A link of that name is never followed, and what it points to stays.
    QTemporaryDir outside;
    QFile(outside.path() + "/keep").open(QIODevice::WriteOnly);
    QFile::link(outside.path(), temp.path() + "/.palstora-update-link");
    const QString othersFolder = temp.path() + "/.palstora-update-other";
    ours(temp.path(), othersFolder);
    const bool othersOwned = ::chown(QFile::encodeName(othersFolder).constData(), 65534, 65534) == 0;
    // What this process is still using stays too.
    const QString inUse = GetTemporaryFolder(install);

    LoopbackServer server;
    server.route("/feed", LoopbackServer::Response{404, {}, {}});
    EXPECT_EQ(CheckForUpdates(false, app.sandbox.path(), {server.url("/feed"), updatetest::testKey().publicHex}),
              int(UpdateChecker::NoUpdate));

    EXPECT_FALSE(QFileInfo::exists(besideInstall));
    EXPECT_FALSE(QFileInfo::exists(download));
    EXPECT_TRUE(QFileInfo::exists(lookalike + "/notes.txt"));
    EXPECT_TRUE(QFileInfo(otherRun).isDir());
    EXPECT_TRUE(QFileInfo(temp.path() + "/.palstora-update-link").isSymLink());
    EXPECT_TRUE(QFileInfo::exists(outside.path() + "/keep"));
    EXPECT_TRUE(QFileInfo(inUse).isDir());
    if (othersOwned) {
        EXPECT_TRUE(QFileInfo(othersFolder).isDir());
    }
    running.kill();
    running.waitForFinished();
    DeleteRecursive(inUse);
    if (oldTemp.isEmpty())
        qunsetenv("TMPDIR");
    else
        qputenv("TMPDIR", oldTemp);
}
