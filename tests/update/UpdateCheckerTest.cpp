/*
 * Runs whole update checks against a loopback server and compares the result code, the releases
 * offered and the questions asked. The fixture publishes a packet under /feed, makes a checker
 * that points there with the test key, and calls Execute, which returns once the check has ended.
 * Fakes stand in for the application, the update dialog and the error dialog, so a test reads from
 * them what a user would have seen. Preferences live in a file in the sandbox, which a checker
 * writes when its last reference goes; tests that read the file release the checker first.
 */
#include "LoopbackServer.h"
#include "UpdateTestSupport.h"

#include "support/FakePlatform.h"
#include "update/FeedModel.h"
#include "update/HTTPSSocket.h"
#include "update/UpdateChecker.h"
#include "update/UpdaterLocale.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>
#include <gtest/gtest.h>

using namespace Updater;
using updatetest::LoopbackServer;
using updatetest::release;

namespace {

// Answers the check's error dialog from a list of button texts (Later once it runs out) and records
// what it asked.
class FakeErrorDialogs : public platform::Dialogs
{
public:
    // The return value is the index of the chosen text in the buttons the check passed, or -1 if
    // the text is not among them. Each question uses up one answer; falling back to Later
    // afterwards ends a chain of attempts that would otherwise go on for ever.
    int question(const QString &message, const QStringList &buttons, const QString &detail,
                 QWidget *) override
    {
        messages << message;
        details << detail;
        // The parameter hides the member of the same name, hence this->. Only the last question's
        // buttons are kept, while messages and details grow by one with each question.
        this->buttons = buttons;
        return int(buttons.indexOf(answers.isEmpty() ? UpdaterLocale::kLaterButton() : answers.takeFirst()));
    }
    void caution(const QString &m, const QString &d, QWidget *) override
    {
        cautions << m + QLatin1Char('|') + d;
    }
    void message(const QString &m, const QString &d, QWidget *) override
    {
        cautions << m + QLatin1Char('|') + d;
    }
    QStringList answers;
    QStringList messages, details, buttons, cautions;
};

class UpdateCheck : public ::testing::Test
{
protected:
    void SetUp() override { platform::setDialogs(&dialogs); }
    // The fake is a member of the fixture and is destroyed with it, so the shared dialogs are put
    // back before the platform is left with a pointer to a dead object.
    void TearDown() override { platform::setDialogs(&testsupport::dialogs()); }

    // Checkers made here share one preferences file, so what one writes when it is released can be
    // read by the next.
    std::shared_ptr<UpdateChecker> checker()
    {
        auto c = UpdateChecker::create(app.sandbox.path(), QStringLiteral("Updater_Preferences"));
        c->ServerPublicRSAKey = updatetest::testKey().publicHex;
        c->UpdateURL = server.url("/feed");
        return c;
    }
    // Publishes the releases as a signed packet and runs one check.
    UpdateChecker::ResultType check(const QByteArray &json, std::function<void(UpdateChecker &)> setUp = {})
    {
        LoopbackServer::Response r;
        r.body = updatetest::signedPacket(json);
        server.route("/feed", r);
        auto c = checker();
        if (setUp)
            setUp(*c);
        c->Execute();
        return c->Result();
    }
    // Keeps the order in which the releases were handed to the dialog, so comparisons check the
    // order too.
    QStringList offeredVersions() const
    {
        QStringList v;
        for (const auto &r : host.offered)
            v << r->Version;
        return v;
    }
    void writePrefs(const QByteArray &text)
    {
        // The file is closed, and so written out, when f leaves this scope. A failed ASSERT leaves
        // only this helper, not the test that called it.
        QFile f(prefsPath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    QString prefsPath() const { return app.sandbox.filePath(QStringLiteral("Updater_Preferences")); }

    // Members are destroyed in reverse order, so the sandbox in app outlives host. A checker that
    // host still holds writes its preferences there when it is released.
    updatetest::FakeApplication app;
    updatetest::FakeDialogHost host;
    LoopbackServer server;
    FakeErrorDialogs dialogs;
};

} // namespace

TEST_F(UpdateCheck, ReleaseSelectionAndResultCodes)
{
    // The malformed version does no harm because an entry without a binary for this platform is
    // passed over before its version is read. With such a binary, a bad version makes the whole
    // check fail, as the "x.y" case of the next test shows.
    const QByteArray macOnly = "{\"Version\":\"not a version\",\"MacBinary\":{\"URL\":\"u\",\"Hash\":\"h\"}}";
    // The expectations put the running version at 3.2 (123): 3.2 (124) is newer, but 3.2 without a
    // build is not. A minimum of 3.3 lies above it and makes the result a required update, with
    // both releases still offered; a minimum of 3.0 is already met and changes nothing.
    struct Case
    {
        const char *name;
        QByteArray json;
        int allowedStage;
        UpdateChecker::ResultType result;
        QStringList offered;
    } cases[] = {
        {"empty list", "[]", 0, UpdateChecker::NoUpdate, {}},
        {"empty object", "{}", 0, UpdateChecker::NoUpdate, {}},
        {"newer", "[" + release("3.3") + "]", 0, UpdateChecker::UpdatesAvailable, {"3.3"}},
        {"same and older",
         "[" + release("3.2 (123)") + "," + release("3.1") + "," + release("3.2") + "]",
         0,
         UpdateChecker::NoUpdate,
         {}},
        {"newer build", "[" + release("3.2 (124)") + "]", 0, UpdateChecker::UpdatesAvailable, {"3.2 (124)"}},
        {"other platform only, bad version never read", "[" + macOnly + "]", 0, UpdateChecker::NoUpdate, {}},
        {"empty hash not offered", "[" + release("3.5", {}, QString()) + "]", 0, UpdateChecker::NoUpdate, {}},
        {"blank hash not offered",
         "[" + release("3.5", {}, QStringLiteral("  ")) + "]",
         0,
         UpdateChecker::NoUpdate,
         {}},
        {"beta allowed", "[" + release("3.3b1") + "]", 0, UpdateChecker::UpdatesAvailable, {"3.3b1"}},
        {"beta below the allowed stage", "[" + release("3.3b1") + "]", 3, UpdateChecker::NoUpdate, {}},
        {"required",
         "[" + release("3.4") + "," + release("3.3", "\"MinimumRequiredVersion\":\"3.3\"") + "]",
         0,
         UpdateChecker::RequiredUpdateAvailable,
         {"3.4", "3.3"}},
        {"minimum already met",
         "[" + release("3.3", "\"MinimumRequiredVersion\":\"3.0\"") + "]",
         0,
         UpdateChecker::UpdatesAvailable,
         {"3.3"}},
        {"packet order kept",
         "[" + release("3.3") + "," + release("4.0") + "," + release("3.5") + "]",
         0,
         UpdateChecker::UpdatesAvailable,
         {"3.3", "4.0", "3.5"}},
    };
    for (const Case &c : cases) {
        // The host lives through all the cases. Without this reset a check that offers nothing
        // would be compared with the list of the case before it.
        host.offered.clear();
        host.calls = 0;
        const auto result = check(c.json, [&](UpdateChecker &k) { k.AllowedStage = c.allowedStage; });
        EXPECT_EQ(result, c.result) << c.name;
        EXPECT_EQ(offeredVersions(), c.offered) << c.name;
        EXPECT_EQ(host.calls, c.offered.isEmpty() ? 0 : 1) << c.name;
        // The messages are not cleared between the cases, so one unexpected question also fails
        // each case after it.
        EXPECT_TRUE(dialogs.messages.isEmpty()) << c.name;
    }
}

TEST_F(UpdateCheck, UnreadableReleasesAreReportedAndLaterFails)
{
    // Only the start of the detail is compared. Where a case ends in " - ", some reason has to
    // follow the general text, but its wording is left open.
    struct Case
    {
        QByteArray json;
        QString detailStart;
    } cases[] = {
        {"[" + release("x.y") + "]",
         UpdaterLocale::kErrorBadUpdateData() + QStringLiteral(" - Version is not properly formatted: x.y")},
        {"{\"a\":1}", UpdaterLocale::kErrorBadUpdateData() + QStringLiteral(" - ")},
        {"[1]", UpdaterLocale::kErrorBadUpdateData() + QStringLiteral(" - ")},
        {"not json", UpdaterLocale::kErrorBadUpdateData() + QStringLiteral(" - ")},
        {"[{\"Version\":\"4.0\",\"LinuxBinary64bit\":\"text\"}]", UpdaterLocale::kErrorBadUpdateData()},
    };
    for (const Case &c : cases) {
        dialogs.details.clear();
        // No answers are set, so the fake picks Later and the check ends as failed after one
        // question.
        EXPECT_EQ(check(c.json), UpdateChecker::CheckFailed) << c.json.constData();
        ASSERT_EQ(dialogs.details.size(), 1) << c.json.constData();
        EXPECT_TRUE(dialogs.details[0].startsWith(c.detailStart)) << qPrintable(dialogs.details[0]);
        EXPECT_EQ(host.calls, 0);
    }
    // The messages of all the cases have piled up by now and the first stands for them; value(0)
    // gives an empty string instead of reading past the end if there is none.
    EXPECT_EQ(dialogs.messages.value(0), UpdaterLocale::kErrorOccurredMessage());
    // The order counts, because the dialog answers with an index into this list.
    EXPECT_EQ(dialogs.buttons, QStringList({QStringLiteral("Later"), QStringLiteral("Try Again")}));
}

TEST_F(UpdateCheck, FetchAndVerificationFailures)
{
    const QByteArray json = "[" + release("3.3") + "]";
    QByteArray wrongKey = updatetest::signedPacket(json, updatetest::otherKey());
    QByteArray oneByteChanged = updatetest::signedPacket(json);
    // The third byte from the end belongs to the JSON, not to the signature line. The signature
    // stays well-formed and fails only because it was made for other contents.
    oneByteChanged[oneByteChanged.size() - 3] = '9';
    // The signature is correct for the JSON, so each packet built from it below is refused for the
    // one thing changed in it.
    const QByteArray hexSignature = updatetest::testKey().sign(json).toHex();
    // A 404 counts as "no update" and asks nothing, while the page sent with a 500 goes on to the
    // packet checks and fails at the marker. Replacing digits 20 and 21 with ZZ keeps the length
    // even, so that case tests the digits alone. Without a line break the whole packet is the
    // signature line, and a correct signature is then compared with empty JSON.
    struct Case
    {
        const char *name;
        int status;
        QByteArray body;
        QString error; // empty: no error dialog
        UpdateChecker::ResultType result;
    } cases[] = {
        {"not found", 404, "<html>missing</html>", {}, UpdateChecker::NoUpdate},
        {"empty body", 200, "", UpdaterLocale::kErrorNoUpdateData(), UpdateChecker::CheckFailed},
        {"server error page", 500, "<html>oops</html>", UpdaterLocale::kErrorIncorrectPacketMarker(),
         UpdateChecker::CheckFailed},
        {"marker in lower case", 200, "updt " + hexSignature + "\n" + json,
         UpdaterLocale::kErrorIncorrectPacketMarker(), UpdateChecker::CheckFailed},
        {"marker without space", 200, "UPDT" + hexSignature + "\n" + json,
         UpdaterLocale::kErrorIncorrectPacketMarker(), UpdateChecker::CheckFailed},
        {"wrong key", 200, wrongKey, UpdaterLocale::kErrorIncorrectPacketSignature(),
         UpdateChecker::CheckFailed},
        {"one byte changed", 200, oneByteChanged, UpdaterLocale::kErrorIncorrectPacketSignature(),
         UpdateChecker::CheckFailed},
        {"odd signature", 200, "UPDT " + hexSignature.chopped(1) + "\n" + json,
         UpdaterLocale::kErrorIncorrectPacketSignature(), UpdateChecker::CheckFailed},
        {"non-hex signature", 200,
         "UPDT " + hexSignature.left(20) + "ZZ" + hexSignature.mid(22) + "\n" + json,
         UpdaterLocale::kErrorIncorrectPacketSignature(), UpdateChecker::CheckFailed},
        {"no line break", 200, "UPDT " + hexSignature, UpdaterLocale::kErrorIncorrectPacketSignature(),
         UpdateChecker::CheckFailed},
    };
    for (const Case &c : cases) {
        dialogs.details.clear();
        LoopbackServer::Response r;
        r.status = c.status;
        r.body = c.body;
        server.route("/feed", r);
        auto k = checker();
        k->Execute();
        EXPECT_EQ(k->Result(), c.result) << c.name;
        if (c.error.isEmpty())
            EXPECT_TRUE(dialogs.details.isEmpty()) << c.name;
        else
            EXPECT_EQ(dialogs.details, QStringList{c.error}) << c.name;
        EXPECT_EQ(host.calls, 0) << c.name;
    }
}

TEST_F(UpdateCheck, NoConnectionReportsNoDataAndTryAgainFetchesAgain)
{
    LoopbackServer::Response empty;
    empty.body = "";
    server.route("/feed", empty);
    // Two Try Again answers and one Later make three fetches and three questions.
    dialogs.answers = {UpdaterLocale::kTryAgainButton(), UpdaterLocale::kTryAgainButton(),
                       UpdaterLocale::kLaterButton()};
    auto k = checker();
    k->Execute();
    EXPECT_EQ(k->Result(), UpdateChecker::CheckFailed);
    EXPECT_EQ(server.count("/feed"), 3);
    EXPECT_EQ(dialogs.details.size(), 3);

    // Nothing listens on the port any more.
    const QString closed = server.url("/feed");
    dialogs.details.clear();
    auto gone = UpdateChecker::create(app.sandbox.path(), QStringLiteral("Updater_Preferences"));
    gone->ServerPublicRSAKey = updatetest::testKey().publicHex;
    {
        // This server exists just long enough to give a URL with a real port. It is destroyed at
        // the end of the block, before Execute, so the connection finds nobody there.
        LoopbackServer other;
        gone->UpdateURL = other.url("/feed");
    }
    gone->Execute();
    EXPECT_EQ(gone->Result(), UpdateChecker::CheckFailed);
    // The answers are used up, so Later ends it after one question. A failed connection is
    // reported with the same text as an empty body.
    EXPECT_EQ(dialogs.details, QStringList{UpdaterLocale::kErrorNoUpdateData()});
}

TEST_F(UpdateCheck, TryAgainAfterBadDataFetchesThePacketAgain)
{
    int served = 0;
    server.route("/feed", [&](const LoopbackServer::Request &) {
        LoopbackServer::Response r;
        // Both packets are correctly signed. The first gets past the signature and fails only when
        // its list turns out to hold a number instead of a release.
        r.body = updatetest::signedPacket(++served == 1 ? QByteArray("[1]") : "[" + release("3.3") + "]");
        return r;
    });
    dialogs.answers = {UpdaterLocale::kTryAgainButton()};
    auto k = checker();
    k->Execute();
    EXPECT_EQ(k->Result(), UpdateChecker::UpdatesAvailable);
    // Two requests show that Try Again fetches a new packet and does not read the old one again.
    EXPECT_EQ(served, 2);
    EXPECT_EQ(offeredVersions(), QStringList{"3.3"});
}

// The limit holds for each attempt: a Try Again after a slow server gave up waits for it again, for
// the whole limit from the answer on.
TEST_F(UpdateCheck, TryAgainAfterTheTimeLimitWaitsTheWholeLimitAgain)
{
    // One "second" lasts 100 ms here, so the limit of 4 is 400 ms. A byte every 300 ms keeps the
    // connection busy, yet only one or two can arrive in that time, so the attempt has to end by
    // its limit.
    const int unit = 100;
    setSecondMsForTests(unit);
    LoopbackServer::Response slow;
    slow.body = updatetest::signedPacket("[" + release("3.3") + "]");
    slow.pieceSize = 1;
    slow.pieceDelayMs = 3 * unit;
    server.route("/feed", slow);
    dialogs.answers = {UpdaterLocale::kTryAgainButton()};
    auto k = checker();
    k->TimeLimitSeconds = 4;
    // Has to exist before Execute, so that it records both attempts.
    updatetest::WatchedRequests watched;
    const qint64 before = updatetest::WatchedRequests::nowNs();
    k->Execute();
    EXPECT_EQ(k->Result(), UpdateChecker::CheckFailed);
    EXPECT_EQ(server.count("/feed"), 2);
    EXPECT_EQ(dialogs.details,
              QStringList({UpdaterLocale::kErrorNoUpdateData(), UpdaterLocale::kErrorNoUpdateData()}));
    ASSERT_EQ(watched.requests.size(), 2);
    for (const updatetest::WatchedRequests::Request &request : watched.requests) {
        EXPECT_EQ(request.error, int(HTTPSSocket::kTimedOut));
        EXPECT_TRUE(request.deadlinePassed);
    }
    // The first limit is measured from just before Execute, the second from the end of the first
    // request: the fake dialog answers at once, so hardly any time lies between the two.
    EXPECT_TRUE(updatetest::WatchedRequests::hasLimit(watched.requests[0], 4 * unit, before));
    EXPECT_TRUE(
        updatetest::WatchedRequests::hasLimit(watched.requests[1], 4 * unit, watched.requests[0].endedNs))
        << "the second attempt had a whole limit of its own";
    // The length of a "second" is a global setting that would carry over into later tests; 0 takes
    // the override away.
    setSecondMsForTests(0);
}

// One limit covers the whole attempt: the redirections and the fetch share it, none gets a limit
// of its own.
TEST_F(UpdateCheck, RedirectionsAndTheFetchShareTheAttemptsLimit)
{
    // Four of these "seconds" make 40 minutes.
    const int unit = 10 * 60 * 1000; // a limit that ends nothing here
    setSecondMsForTests(unit);
    server.route("/feed", LoopbackServer::redirect(302, server.url("/moved").toLatin1()));
    LoopbackServer::Response r;
    r.body = updatetest::signedPacket("[" + release("3.3") + "]");
    server.route("/moved", r);
    auto k = checker();
    k->TimeLimitSeconds = 4;
    k->AllowRedirection = true;
    updatetest::WatchedRequests watched;
    const qint64 before = updatetest::WatchedRequests::nowNs();
    k->Execute();
    EXPECT_EQ(k->Result(), UpdateChecker::UpdatesAvailable);
    EXPECT_EQ(server.count("/moved"), 2); // its headers, then the packet
    // One request goes to /feed and two go to /moved.
    ASSERT_EQ(watched.requests.size(), 3);
    EXPECT_TRUE(updatetest::WatchedRequests::hasLimit(watched.requests[0], 4 * unit, before));
    // The deadlines have to be equal to the nanosecond. A limit started anew for each request
    // would give a later deadline each time.
    for (const updatetest::WatchedRequests::Request &request : watched.requests)
        EXPECT_EQ(request.deadline.deadlineNSecs(), watched.requests[0].deadline.deadlineNSecs());
    setSecondMsForTests(0);
}

TEST_F(UpdateCheck, AllowedInteractionGatesTheDialogs)
{
    // The body has no packet marker, so this check fails and would ask a question if interaction
    // were allowed.
    server.route("/feed", LoopbackServer::Response{200, {}, "<html>"});
    auto quiet = checker();
    quiet->AllowedInteraction = 0;
    quiet->Execute();
    EXPECT_EQ(quiet->Result(), UpdateChecker::CheckFailed);
    EXPECT_TRUE(dialogs.messages.isEmpty());

    // The result is the same for the values 0, 8 and 128, so a caller learns of an update even
    // when nothing is shown. Only 128 opens the update dialog here; the calls are counted over all
    // three checks.
    EXPECT_EQ(check("[" + release("3.3") + "]", [](UpdateChecker &k) { k.AllowedInteraction = 0; }),
              UpdateChecker::UpdatesAvailable);
    EXPECT_EQ(host.calls, 0);
    EXPECT_EQ(check("[" + release("3.3") + "]", [](UpdateChecker &k) { k.AllowedInteraction = 8; }),
              UpdateChecker::UpdatesAvailable);
    EXPECT_EQ(host.calls, 0);
    EXPECT_EQ(check("[" + release("3.3") + "]", [](UpdateChecker &k) { k.AllowedInteraction = 128; }),
              UpdateChecker::UpdatesAvailable);
    EXPECT_EQ(host.calls, 1);
}

TEST_F(UpdateCheck, ChecksThatMustNotRunFetchNothing)
{
    // The feed holds a release that would be offered. The zero requests at the end therefore show
    // that each check stopped before fetching, not that it found nothing.
    server.route("/feed",
                 LoopbackServer::Response{200, {}, updatetest::signedPacket("[" + release("3.3") + "]")});
    host.open = true;
    auto k = checker();
    k->Execute();
    EXPECT_EQ(k->Result(), UpdateChecker::UpdateWindowAlreadyOpen);
    host.open = false;

    // The folder holding the bundle cannot be written, though the bundle can.
    const QString installFolder = QFileInfo(app.bundle).absolutePath();
    // The probe takes the place of the real test for write access, so the outcome does not depend
    // on the user who runs the tests. It refers to a local variable and is removed again below,
    // before that variable goes.
    setWriteableProbe([&](const QString &path) { return path != installFolder; });
    k->Execute();
    EXPECT_EQ(k->Result(), UpdateChecker::AppNotWriteable);
    // One file deep inside the bundle cannot be written.
    setWriteableProbe([&](const QString &path) { return !path.endsWith(QLatin1String("/bin/palstora")); });
    k->Execute();
    EXPECT_EQ(k->Result(), UpdateChecker::AppNotWriteable);
    // With the probe gone, the next refusal can come only from the program's path.
    setWriteableProbe(nullptr);

    // A program not laid out as a bundle (a system install) is never replaced.
    app.executable = QStringLiteral("/usr/bin/palstora");
    k->Execute();
    EXPECT_EQ(k->Result(), UpdateChecker::AppNotWriteable);
    EXPECT_EQ(server.count("/feed"), 0);
    EXPECT_EQ(host.calls, 0);
}

TEST_F(UpdateCheck, ACheckStartedWhileOneWaitsForTheNetworkEndsAtOnce)
{
    LoopbackServer::Response slow;
    // Release 3.1 is older than the running version, so the first check ends without a dialog. The
    // signature alone has at least 512 hexadecimal digits, which makes eight pieces or more at 5
    // ms each, so the timer at 10 ms fires while the packet is still arriving.
    slow.body = updatetest::signedPacket("[" + release("3.1") + "]");
    slow.pieceSize = 64;
    slow.pieceDelayMs = 5;
    server.route("/feed", slow);
    auto first = checker();
    auto second = checker();
    // A timer is no user input: it fires inside the first check's wait.
    QTimer::singleShot(10, [&] { second->Execute(); });
    first->Execute();
    EXPECT_EQ(first->Result(), UpdateChecker::NoUpdate);
    // The second check is turned away as if an update window were open, and the single request
    // shows that it fetched nothing.
    EXPECT_EQ(second->Result(), UpdateChecker::UpdateWindowAlreadyOpen);
    EXPECT_EQ(server.count("/feed"), 1);
}

TEST_F(UpdateCheck, BlankUrlRaisesAndKeepsTheResult)
{
    auto k = checker();
    // A URL of blanks counts as missing. This is an error of the caller, so it is raised as an
    // exception and not shown in the error dialog.
    k->UpdateURL = QStringLiteral("   ");
    try {
        k->Execute();
        ADD_FAILURE() << "no error raised";
    } catch (const UpdaterException &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("The update URL is missing."));
        EXPECT_EQ(e.Stack().last(), QStringLiteral("Updater.UpdateChecker.Execute"));
    }
    // The exception comes before any result is set, so the initial value is still there.
    EXPECT_EQ(k->Result(), UpdateChecker::NotChecked);
}

TEST_F(UpdateCheck, DryRunCountsTheRunningVersionAsBelowEverything)
{
    auto k = checker();
    // The releases are passed as plain JSON, without a packet or signature. Neither the empty
    // version nor 1.0 is newer than 3.2, yet both are offered, and even a minimum of 0.1 counts as
    // not met, which makes the update required.
    k->TestUpdate(QString::fromUtf8("[" + release("") + "," +
                                    release("1.0", "\"MinimumRequiredVersion\":\"0.1\"") + "]"));
    EXPECT_TRUE(k->DryRun());
    EXPECT_EQ(k->Result(), UpdateChecker::RequiredUpdateAvailable);
    EXPECT_EQ(offeredVersions(), QStringList({"", "1.0"}));
    // An open window stops this check before it gets going.
    host.open = true;
    k->Execute();
    EXPECT_TRUE(k->DryRun()); // a check that stopped early leaves the mode
}

TEST_F(UpdateCheck, SkippedVersionsAreLeftOutUnlessRequired)
{
    writePrefs("{\"IgnoreVersionsPref\":[\"3.3\",\"3.4\"]}");
    const QByteArray both = "[" + release("3.3") + "," + release("3.4") + "]";
    // Both releases are newer but skipped, which has a result of its own, apart from NoUpdate.
    EXPECT_EQ(check(both), UpdateChecker::IgnoredUpdatesOnly);
    EXPECT_EQ(host.calls, 0);
    EXPECT_EQ(check(both, [](UpdateChecker &k) { k.HonorIgnored = false; }), UpdateChecker::UpdatesAvailable);
    EXPECT_EQ(offeredVersions(), QStringList({"3.3", "3.4"}));
    // Both versions are still on the skip list. The required 3.4 gets through all the same, while
    // 3.3 stays out.
    EXPECT_EQ(check("[" + release("3.3") + "," + release("3.4", "\"MinimumRequiredVersion\":\"3.4\"") + "]"),
              UpdateChecker::RequiredUpdateAvailable);
    EXPECT_EQ(offeredVersions(), QStringList({"3.4"}));
}

TEST_F(UpdateCheck, PreferencesFileRoundTrip)
{
    {
        // The inner block releases the checker, which writes the file that is read below.
        auto k = checker();
        k->IgnoreVersion(QStringLiteral("1.3.4 (232)"));
        // The empty version is not added, and the repeated one further down stays in the list
        // once, at its first place.
        k->IgnoreVersion(QString());
        k->IgnoreVersion(QStringLiteral("1.2.4b4"));
        k->IgnoreVersion(QStringLiteral("1.3.4 (232)"));
        EXPECT_EQ(k->ignoredVersions(), QStringList({"1.3.4 (232)", "1.2.4b4"}));
    }
    QFile file(prefsPath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray written = file.readAll();
    file.close();
    EXPECT_TRUE(written.contains('\n')); // indented
    EXPECT_EQ(QJsonDocument::fromJson(written).object().value("IgnoreVersionsPref").toArray().toVariantList(),
              QVariantList({"1.3.4 (232)", "1.2.4b4"}));
    {
        auto k = checker();
        EXPECT_EQ(k->ignoredVersions(), QStringList({"1.3.4 (232)", "1.2.4b4"}));
        // Resetting leaves an empty list under the key in the file; neither the key nor the file
        // is removed.
        k->ResetIgnored();
    }
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(QJsonDocument::fromJson(file.readAll()).object(),
              QJsonObject({{"IgnoreVersionsPref", QJsonArray()}}));
}

TEST_F(UpdateCheck, PreferencesFileVariants)
{
    // An empty or blank file counts as having no preferences. Text that is not JSON, or JSON of
    // another shape such as a list or a string in place of the array, is treated as damaged: the
    // file is set aside under a new name and the checker starts with an empty list.
    struct Case
    {
        QByteArray text;
        QStringList versions;
        bool setAside;
    } cases[] = {
        {"", {}, false},
        {"  \n", {}, false},
        {"{}", {}, false},
        {"{\"Other\":1,\"IgnoreVersionsPref\":[\"2.0\"]}", {"2.0"}, false},
        {"not json", {}, true},
        {"[1,2]", {}, true},
        {"{\"IgnoreVersionsPref\":\"2.0\"}", {}, true},
    };
    for (const Case &c : cases) {
        // Clears away the set-aside copy of the case before, which would otherwise be counted
        // again.
        QDir(app.sandbox.path()).removeRecursively();
        QDir().mkpath(app.sandbox.path());
        writePrefs(c.text);
        {
            // Releasing the checker writes the file again even though its list was only read, so
            // the file checked below exists in each case, also after the damaged one was moved
            // away.
            auto k = checker();
            EXPECT_EQ(k->ignoredVersions(), c.versions) << c.text.constData();
        }
        const QStringList aside =
            QDir(app.sandbox.path()).entryList({"Updater_Preferences.damaged-*"}, QDir::Files);
        EXPECT_EQ(aside.size(), c.setAside ? 1 : 0) << c.text.constData();
        QFile again(prefsPath());
        ASSERT_TRUE(again.open(QIODevice::ReadOnly));
        // Other members are dropped by the next write.
        EXPECT_EQ(QJsonDocument::fromJson(again.readAll()).object().keys(),
                  QStringList{"IgnoreVersionsPref"});
    }
}

TEST_F(UpdateCheck, TheDialogKeepsTheCheckerAliveAndItsSkipReachesTheFile)
{
    EXPECT_EQ(check("[" + release("3.3") + "]"), UpdateChecker::UpdatesAvailable);
    // The local reference in check() is gone by now, so the one held by the dialog host is what
    // keeps the checker alive.
    ASSERT_TRUE(host.checker);
    host.checker->IgnoreVersion(QStringLiteral("3.3"));
    // A skipped version is at first only held in memory. The file appears when the last reference
    // is released, as the next step does.
    EXPECT_FALSE(QFile::exists(prefsPath()));
    host.checker.reset();
    QFile file(prefsPath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().contains("3.3"));
}
