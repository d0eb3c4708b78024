#include "LoopbackServer.h"
#include "UpdateTestSupport.h"

#include "support/FakePlatform.h"
#include "update/UpdateCommand.h"
#include "update/UpdaterLocale.h"

#include <gtest/gtest.h>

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
