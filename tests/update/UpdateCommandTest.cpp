#include "LoopbackServer.h"
#include "UpdateTestSupport.h"

#include "support/FakePlatform.h"
#include "support/RealMessageBox.h"
#include "update/CheckingWindow.h"
#include "update/FileHelpers.h"
#include "update/HTTPSSocket.h"
#include "update/UpdateChecker.h"
#include "update/UpdateCommand.h"
#include "update/UpdateHost.h"
#include "update/UpdaterLocale.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>
#include <gtest/gtest.h>
#include <qpa/qwindowsysteminterface.h>

#include <functional>

#include <unistd.h>

using namespace Updater;
using testsupport::RealMessageBox;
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

// A copy laid out as a system install (no folder of its own to replace) never fetches; asked from the
// menu it says that it cannot update itself instead of doing nothing, and it says so too when no
// update source is set: setting one would not help it.
TEST(UpdateCommand, ACopyThatCannotUpdateItselfSaysSoOnlyWhenAsked)
{
    updatetest::FakeApplication app;
    updatetest::FakeDialogHost host;
    app.executable = app.sandbox.filePath(QStringLiteral("usr/bin/palstora"));
    QDir().mkpath(QFileInfo(app.executable).absolutePath());
    ASSERT_TRUE(QFile::copy(app.bundle + QStringLiteral("/Contents/bin/palstora"), app.executable));
    LoopbackServer server;
    server.route("/feed", LoopbackServer::Response{
                              200, {}, updatetest::signedPacket("[" + updatetest::release("3.3") + "]")});
    const std::pair<const char *, UpdateSource> sources[] = {
        {"source set", {server.url("/feed"), updatetest::testKey().publicHex}},
        {"no source", {}},
        {"no key", {server.url("/feed"), QString()}},
    };
    for (const auto &[name, source] : sources) {
        SCOPED_TRACE(name);
        testsupport::dialogs().clear();
        EXPECT_EQ(CheckForUpdates(false, app.sandbox.path(), source), int(UpdateChecker::AppNotWriteable));
        EXPECT_EQ(testsupport::dialogs().total(), 0);
        EXPECT_EQ(CheckForUpdates(true, app.sandbox.path(), source), int(UpdateChecker::AppNotWriteable));
        EXPECT_EQ(testsupport::dialogs().cautions, QStringList{UpdaterLocale::kCannotUpdateItselfMessage()});
    }
    EXPECT_TRUE(server.requests().isEmpty());
    EXPECT_EQ(host.calls, 0);
    testsupport::dialogs().clear();
}

namespace {

// A feed that accepts the request and then sends one byte every three seconds: its idle limit never
// ends the wait.
LoopbackServer::Response tricklingFeed()
{
    LoopbackServer::Response slow{200, {}, updatetest::signedPacket("[" + updatetest::release("3.3") + "]")};
    slow.pieceSize = 1;
    slow.pieceDelayMs = 3 * secondMs();
    return slow;
}

// Input as the window system hands it over: queued, so a wait that holds input back holds it too.
void typeThroughWindowSystem(QWidget *widget, const QString &text)
{
    QWindow *window = widget->window()->windowHandle();
    for (const QChar c : text) {
        const int key = Qt::Key_A + (c.toLower().unicode() - 'a');
        QWindowSystemInterface::handleKeyEvent<QWindowSystemInterface::AsynchronousDelivery>(
            window, QEvent::KeyPress, key, Qt::NoModifier, QString(c));
        QWindowSystemInterface::handleKeyEvent<QWindowSystemInterface::AsynchronousDelivery>(
            window, QEvent::KeyRelease, key, Qt::NoModifier, QString(c));
    }
}

void clickThroughWindowSystem(QWidget *widget)
{
    QWindow *window = widget->window()->windowHandle();
    const QPointF local = widget->mapTo(widget->window(), widget->rect().center());
    const QPointF global = window->mapToGlobal(local.toPoint());
    QWindowSystemInterface::handleMouseEvent<QWindowSystemInterface::AsynchronousDelivery>(
        window, local, global, Qt::LeftButton, Qt::LeftButton, QEvent::MouseButtonPress);
    QWindowSystemInterface::handleMouseEvent<QWindowSystemInterface::AsynchronousDelivery>(
        window, local, global, Qt::NoButton, Qt::LeftButton, QEvent::MouseButtonRelease);
}

// One check against the test key and the server's feed.
int checkFeed(bool interactive, const updatetest::FakeApplication &app, const LoopbackServer &server)
{
    return CheckForUpdates(interactive, app.sandbox.path(),
                           {server.url("/feed"), updatetest::testKey().publicHex});
}

// The test's "second" of the updater's time limits, in milliseconds.
constexpr int kUnitMs = 50;
// A "second" so long that no limit passes in a test before what it waits for arrives, however busy
// the machine; a check that fails to end otherwise still ends by its limit.
constexpr int kLongUnitMs = 4000;

struct ShortSeconds
{
    explicit ShortSeconds(int ms = kUnitMs) { setSecondMsForTests(ms); }
    ~ShortSeconds() { setSecondMsForTests(0); }
};

// Only against a hang.
constexpr int kHangGuardMs = 60000;

} // namespace

// Each check hands its socket its own limit: the launch is held back 4 seconds at most, the menu's
// check waits a quarter of a minute for each attempt.
TEST(UpdateCommand, EachCheckHandsItsSocketItsOwnLimit)
{
    updatetest::FakeApplication app;
    updatetest::FakeDialogHost host;
    ShortSeconds seconds(kLongUnitMs);
    LoopbackServer server;
    server.route("/feed", LoopbackServer::Response{404, {}, {}});
    for (const auto &[interactive, limit] : {std::pair{false, 4}, std::pair{true, 15}}) {
        SCOPED_TRACE(interactive ? "menu" : "launch");
        testsupport::dialogs().clear();
        updatetest::WatchedRequests watched;
        const qint64 before = updatetest::WatchedRequests::nowNs();
        EXPECT_EQ(checkFeed(interactive, app, server), int(UpdateChecker::NoUpdate));
        ASSERT_EQ(watched.requests.size(), 1);
        EXPECT_TRUE(
            updatetest::WatchedRequests::hasLimit(watched.requests[0], qint64(limit) * kLongUnitMs, before));
        EXPECT_EQ(watched.requests[0].error, 0);
    }
    testsupport::dialogs().clear();
}

// The check at launch holds the first window back: on a trickling server it gives up when its limit
// has passed, with a busy pointer, and says nothing.
TEST(UpdateCommand, TheLaunchCheckGivesUpSilentlyWithinItsLimitOnATricklingServer)
{
    updatetest::FakeApplication app;
    updatetest::FakeDialogHost host;
    updatetest::testKey(); // made before the check, not during it
    ShortSeconds seconds;
    LoopbackServer server;
    bool busyWhileWaiting = false;
    server.route("/feed", [&](const LoopbackServer::Request &) {
        busyWhileWaiting = QGuiApplication::overrideCursor() != nullptr;
        return tricklingFeed();
    });
    updatetest::WatchedRequests watched;
    testsupport::dialogs().clear();

    const qint64 before = updatetest::WatchedRequests::nowNs();
    EXPECT_EQ(checkFeed(false, app, server), int(UpdateChecker::CheckFailed));
    EXPECT_EQ(testsupport::dialogs().total(), 0);
    EXPECT_EQ(server.count("/feed"), 1);
    EXPECT_TRUE(busyWhileWaiting);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    // It ended because its own limit passed while the server still trickled.
    ASSERT_EQ(watched.requests.size(), 1);
    const updatetest::WatchedRequests::Request &request = watched.requests[0];
    EXPECT_TRUE(
        updatetest::WatchedRequests::hasLimit(request, qint64(kLaunchCheckSeconds) * kUnitMs, before));
    EXPECT_EQ(request.error, int(HTTPSSocket::kTimedOut));
    EXPECT_TRUE(request.deadlinePassed);
    EXPECT_TRUE(QTest::qWaitFor([&] { return server.cutOff() == 1; }, kHangGuardMs));
}

// The menu's check on the same server: a window says that it checks, the other windows take what is
// typed and clicked meanwhile, and the wait ends when its limit has passed, with the question.
TEST(UpdateCommand, TheMenuCheckShowsThatItWaitsKeepsTheWindowsUsableAndEndsWithinItsLimit)
{
    updatetest::FakeApplication app;
    updatetest::FakeDialogHost host;
    // Longer "seconds" here: what is typed meanwhile arrives well within the limit on a busy machine.
    const int unit = 4 * kUnitMs;
    ShortSeconds seconds(unit);
    LoopbackServer server;
    QWidget other;
    auto *edit = new QLineEdit(&other);
    auto *button = new QPushButton(QStringLiteral("Press"), &other);
    auto *layout = new QVBoxLayout(&other);
    layout->addWidget(edit);
    layout->addWidget(button);
    other.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&other));
    edit->setFocus();
    int clicks = 0;
    QObject::connect(button, &QPushButton::clicked, [&] { ++clicks; });
    bool shownWithCancel = false, busy = true, modal = true;
    // The server has the request: the check waits now.
    server.route("/feed", [&](const LoopbackServer::Request &) {
        QTimer::singleShot(0, [&] {
            const CheckingWindow *checking = CheckingWindow::current();
            shownWithCancel = checking && checking->isVisible() &&
                              checking->findChild<QPushButton *>(QStringLiteral("btnCancel"));
            busy = QGuiApplication::overrideCursor() != nullptr;
            modal = QApplication::activeModalWidget() != nullptr;
            typeThroughWindowSystem(edit, QStringLiteral("ab"));
            clickThroughWindowSystem(button);
        });
        return tricklingFeed();
    });
    updatetest::WatchedRequests watched;
    QString typedMeanwhile;
    int clickedMeanwhile = 0;
    watched.onEnded = [&](const updatetest::WatchedRequests::Request &) {
        typedMeanwhile = edit->text();
        clickedMeanwhile = clicks;
    };
    testsupport::dialogs().clear(); // answers Later, the first button

    const qint64 before = updatetest::WatchedRequests::nowNs();
    EXPECT_EQ(checkFeed(true, app, server), int(UpdateChecker::CheckFailed));
    EXPECT_EQ(testsupport::dialogs().questions, QStringList{UpdaterLocale::kErrorOccurredMessage()});
    EXPECT_TRUE(testsupport::dialogs().cautions.isEmpty());
    EXPECT_EQ(server.count("/feed"), 1);
    EXPECT_EQ(host.calls, 0);
    EXPECT_TRUE(shownWithCancel);
    EXPECT_FALSE(busy);
    EXPECT_FALSE(modal);
    EXPECT_EQ(typedMeanwhile, QStringLiteral("ab"));
    EXPECT_EQ(clickedMeanwhile, 1);
    EXPECT_EQ(CheckingWindow::current(), nullptr);
    ASSERT_EQ(watched.requests.size(), 1);
    const updatetest::WatchedRequests::Request &request = watched.requests[0];
    EXPECT_TRUE(updatetest::WatchedRequests::hasLimit(request, qint64(kMenuCheckSeconds) * unit, before));
    EXPECT_EQ(request.error, int(HTTPSSocket::kTimedOut));
    EXPECT_TRUE(request.deadlinePassed);
    EXPECT_TRUE(QTest::qWaitFor([&] { return server.cutOff() == 1; }, kHangGuardMs));
    testsupport::dialogs().clear();
}

// Cancel in the window of the waiting check, Escape and its close button end the check at once with
// nothing more to say: the server sees the connection closed before its feed has ended.
TEST(UpdateCommand, CancellingTheMenuCheckEndsItAtOnceWithNothingShown)
{
    updatetest::FakeApplication app;
    updatetest::FakeDialogHost host;
    // Only the user's cancel can end this wait.
    ShortSeconds seconds(kLongUnitMs);
    LoopbackServer server;
    const std::pair<const char *, std::function<void(CheckingWindow *)>> ways[] = {
        {"Cancel",
         [](CheckingWindow *w) {
             QTest::mouseClick(w->findChild<QPushButton *>(QStringLiteral("btnCancel")), Qt::LeftButton);
         }},
        {"Escape", [](CheckingWindow *w) { QTest::keyClick(w, Qt::Key_Escape); }},
        {"close button",
         [](CheckingWindow *w) {
             QCloseEvent close;
             QApplication::sendEvent(w->windowHandle(), &close);
         }},
    };
    int requests = 0;
    for (const auto &[name, cancel] : ways) {
        SCOPED_TRACE(name);
        testsupport::dialogs().clear();
        bool acted = false;
        // Once the server has the request, the check waits for it.
        server.route("/feed", [&, cancel = cancel](const LoopbackServer::Request &) {
            QTimer::singleShot(0, [&, cancel] {
                if (CheckingWindow *w = CheckingWindow::current()) {
                    acted = true;
                    cancel(w);
                }
            });
            return tricklingFeed();
        });
        updatetest::WatchedRequests watched;
        EXPECT_EQ(checkFeed(true, app, server), int(UpdateChecker::CheckFailed));
        EXPECT_TRUE(acted);
        EXPECT_EQ(testsupport::dialogs().total(), 0);
        EXPECT_EQ(server.count("/feed"), ++requests);
        EXPECT_EQ(CheckingWindow::current(), nullptr);
        ASSERT_EQ(watched.requests.size(), 1);
        EXPECT_EQ(watched.requests[0].error, int(HTTPSSocket::kCancelled));
        EXPECT_FALSE(watched.requests[0].deadlinePassed);
        EXPECT_TRUE(QTest::qWaitFor([&] { return server.cutOff() == requests; }, kHangGuardMs));
    }
    EXPECT_EQ(host.calls, 0);
}

// The question after a failed menu check gives Later, its safe answer, to Escape, Return and the
// close button of the real message box: no second attempt follows.
TEST(UpdateCommand, TheQuestionAfterAFailedMenuCheckTakesLaterAsItsSafeAnswer)
{
    updatetest::FakeApplication app;
    updatetest::FakeDialogHost host;
    LoopbackServer server;
    int requests = 0;
    // An empty answer, and no update for a second attempt, which would end the check otherwise.
    server.route("/feed", [&](const LoopbackServer::Request &) {
        return server.count("/feed") == requests + 1 ? LoopbackServer::Response{200, {}, {}}
                                                     : LoopbackServer::Response{404, {}, {}};
    });
    for (const auto action :
         {RealMessageBox::Action::Escape, RealMessageBox::Action::Return, RealMessageBox::Action::Close}) {
        SCOPED_TRACE(RealMessageBox::name(action));
        RealMessageBox box(action, UpdaterLocale::kTryAgainButton());
        EXPECT_EQ(checkFeed(true, app, server), int(UpdateChecker::CheckFailed));
        EXPECT_EQ(box.shown, 1);
        EXPECT_EQ(box.text, UpdaterLocale::kErrorOccurredMessage());
        EXPECT_FALSE(box.stayedOpen);
        EXPECT_EQ(server.count("/feed"), ++requests);
    }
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
    EXPECT_EQ(checkFeed(false, app, server), int(UpdateChecker::NoUpdate));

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
