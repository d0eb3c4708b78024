#include "LoopbackServer.h"
#include "UpdateTestSupport.h"

#include "update/HTTPSSocket.h"
#include "update/UpdateHost.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace Updater;
using updatetest::LoopbackServer;

namespace {
class Socket : public ::testing::Test
{
protected:
    void SetUp() override
    {
        HTTPSSocket::setNoProxy(true);
        // One time-out "second" lasts 200 ms here.
        setSecondMsForTests(200);
    }
    void TearDown() override { setSecondMsForTests(0); }
    LoopbackServer server;
};
} // namespace

TEST_F(Socket, CredentialsAreCutOutOfTheUrl)
{
    struct Case
    {
        QString url;
        bool forceSecure;
        QString out, user, password;
        bool secure;
    } cases[] = {
        {"https://example.org/a", false, "https://example.org/a", "", "", true},
        {"HTTPS://example.org/a", false, "https://example.org/a", "", "", true},
        {"  https://example.org/a", false, "https://example.org/a", "", "", true},
        {"http://example.org/a", true, "https://example.org/a", "", "", true},
        {"ftp://example.org/a", false, "ftp://example.org/a", "", "", false},
        {"http://me:p%20w@example.org/a", false, "http://example.org/a", "me", "p w", false},
        {"http://me:@example.org/a", false, "http://example.org/a", "me", "", false},
    };
    for (const Case &c : cases) {
        HTTPSSocket socket;
        socket.ForceSecure = c.forceSecure;
        EXPECT_EQ(socket.SetSecure(c.url), c.out) << qPrintable(c.url);
        EXPECT_EQ(socket.Username(), c.user) << qPrintable(c.url);
        EXPECT_EQ(socket.Password(), c.password) << qPrintable(c.url);
        EXPECT_EQ(socket.Secure(), c.secure) << qPrintable(c.url);
        EXPECT_EQ(socket.Port(), c.secure ? 443 : 80);
    }
    // A later request without credentials forgets them.
    HTTPSSocket socket;
    socket.SetSecure(QStringLiteral("http://me:pw@example.org/"));
    socket.SetSecure(QStringLiteral("http://example.org/"));
    EXPECT_TRUE(socket.Username().isEmpty());
}

TEST_F(Socket, GetReturnsTheBodyAndStatus)
{
    server.route("/ok", LoopbackServer::Response{200, {}, "hello"});
    server.route("/gone", LoopbackServer::Response{404, {}, "no such page"});
    server.route("/broken", LoopbackServer::Response{500, {}, "server error"});
    struct Case
    {
        QByteArray path;
        int status;
        QByteArray body;
    } cases[] = {{"/ok", 200, "hello"}, {"/gone", 404, "no such page"}, {"/broken", 500, "server error"}};
    for (const Case &c : cases) {
        HTTPSSocket socket;
        EXPECT_EQ(socket.Get(server.url(c.path), 5), c.body) << c.path.constData();
        EXPECT_EQ(socket.HTTPStatusCode(), c.status) << c.path.constData();
    }
}

TEST_F(Socket, OnlyHttpAndHttpsAreRequested)
{
    for (const QString &url : {QStringLiteral("file:///etc/passwd"), QStringLiteral("ftp://127.0.0.1/x"),
                               QStringLiteral("127.0.0.1/feed"), QString()}) {
        HTTPSSocket socket;
        EXPECT_TRUE(socket.Get(url, 5).isEmpty()) << qPrintable(url);
        EXPECT_EQ(socket.LastErrorCode(), int(HTTPSSocket::kRefusedScheme)) << qPrintable(url);
    }
}

TEST_F(Socket, IdleTimeOutIsTimeWithoutDataNotTotalTime)
{
    LoopbackServer::Response slow;
    slow.body = QByteArray(40, 'x');
    slow.pieceSize = 4;
    slow.pieceDelayMs = 80; // ten pieces, 800 ms in all: twice the idle limit, never idle that long
    server.route("/slow", slow);
    LoopbackServer::Response stalled;
    stalled.body = QByteArray(40, 'x');
    stalled.stallAfter = 10;
    server.route("/stalled", stalled);

    HTTPSSocket socket;
    EXPECT_EQ(socket.Get(server.url("/slow"), 2), QByteArray(40, 'x'));
    EXPECT_EQ(socket.LastErrorCode(), 0);

    EXPECT_TRUE(socket.Get(server.url("/stalled"), 2).isEmpty());
    EXPECT_EQ(socket.LastErrorCode(), int(HTTPSSocket::kTimedOut));
}

TEST_F(Socket, TotalTimeAndSizeAreCapped)
{
    LoopbackServer::Response slow;
    slow.body = QByteArray(40, 'x');
    slow.pieceSize = 4;
    slow.pieceDelayMs = 80;
    server.route("/slow", slow);
    server.route("/big", LoopbackServer::Response{200, {}, QByteArray(5000, 'y')});

    HTTPSSocket capped;
    capped.setTotalTimeLimit(1); // 200 ms in all
    EXPECT_TRUE(capped.Get(server.url("/slow"), 5).isEmpty());
    EXPECT_EQ(capped.LastErrorCode(), int(HTTPSSocket::kTimedOut));

    HTTPSSocket small;
    small.setMaximumBytes(4000);
    EXPECT_TRUE(small.Get(server.url("/big"), 5).isEmpty());
    EXPECT_EQ(small.LastErrorCode(), int(HTTPSSocket::kTooLarge));
    small.setMaximumBytes(5000);
    EXPECT_EQ(small.Get(server.url("/big"), 5).size(), 5000);
}

// A deadline ends a synchronous request however busily its server trickles, not a moment before it
// has passed, and a request that would start after it is not sent at all.
TEST_F(Socket, ADeadlineEndsTheRequestAndNoneIsSentAfterIt)
{
    LoopbackServer::Response trickle;
    trickle.body = QByteArray(1000, 'x');
    trickle.pieceSize = 1;
    trickle.pieceDelayMs = 20; // far within the idle limit, twenty seconds in all
    server.route("/trickle", trickle);
    server.route("/after", LoopbackServer::Response{200, {}, "late"});

    HTTPSSocket socket;
    socket.setDeadline(QDeadlineTimer(300, Qt::PreciseTimer));
    EXPECT_TRUE(socket.Get(server.url("/trickle"), 5).isEmpty());
    EXPECT_EQ(socket.LastErrorCode(), int(HTTPSSocket::kTimedOut));
    EXPECT_TRUE(socket.deadline().hasExpired());

    EXPECT_EQ(socket.GetHeaders(server.url("/after"), 5), std::nullopt);
    EXPECT_TRUE(socket.Get(server.url("/after"), 5).isEmpty());
    EXPECT_EQ(socket.LastErrorCode(), int(HTTPSSocket::kTimedOut));
    EXPECT_EQ(socket.GetRedirectAddress(server.url("/after"), 5, 5), server.url("/after"));
    QCoreApplication::processEvents();
    EXPECT_EQ(server.count("/after"), 0);
}

TEST_F(Socket, RedirectsAreFollowedByHandWithALimit)
{
    for (int i = 1; i <= 6; ++i)
        server.route("/r" + QByteArray::number(i),
                     LoopbackServer::redirect(302, server.url("/r" + QByteArray::number(i + 1)).toLatin1()));
    server.route("/r7", LoopbackServer::Response{200, {}, "end"});
    server.route("/relative", LoopbackServer::redirect(301, "/r7"));
    server.route("/plain", LoopbackServer::Response{200, {}, "no redirect"});

    HTTPSSocket socket;
    EXPECT_EQ(socket.GetRedirectAddress(server.url("/r1"), 5, 5), server.url("/r6"));
    EXPECT_EQ(server.count("/r1") + server.count("/r2") + server.count("/r3") + server.count("/r4") +
                  server.count("/r5") + server.count("/r6"),
              5);
    EXPECT_EQ(socket.GetRedirectAddress(server.url("/r1"), 5, 0), server.url("/r7"));
    EXPECT_EQ(socket.GetRedirectAddress(server.url("/relative"), 5, 5), server.url("/r7"));
    EXPECT_EQ(
        socket.GetRedirectAddress(QStringLiteral("  ") + server.url("/plain") + QStringLiteral(" "), 5, 5),
        server.url("/plain"));
    EXPECT_EQ(socket.GetRedirectAddress(QString(), 5, 5), QString());
    for (const auto &r : server.requests())
        EXPECT_EQ(r.method, QByteArray("HEAD"));

    // A plain Get does not follow.
    EXPECT_TRUE(socket.Get(server.url("/r1"), 5).isEmpty());
    EXPECT_EQ(socket.HTTPStatusCode(), 302);
}

TEST_F(Socket, CredentialsGoOnlyToTheirOwnHost)
{
    server.route("/private",
                 LoopbackServer::basicAuth("me", "se cret", LoopbackServer::Response{200, {}, "inside"}));
    LoopbackServer other;
    other.route("/private",
                LoopbackServer::basicAuth("me", "se cret", LoopbackServer::Response{200, {}, "inside"}));
    // A redirect from the host with credentials to another host does not take them along.
    server.route("/away", LoopbackServer::redirect(302, other.url("/private").toLatin1()));

    const QString withCredentials =
        QStringLiteral("http://me:se%20cret@127.0.0.1:%1/private").arg(server.port());
    HTTPSSocket socket;
    EXPECT_EQ(socket.Get(withCredentials, 5), QByteArray("inside"));
    EXPECT_EQ(socket.HTTPStatusCode(), 200);

    HTTPSSocket wrong;
    wrong.Get(QStringLiteral("http://me:nope@127.0.0.1:%1/private").arg(server.port()), 5);
    EXPECT_EQ(wrong.HTTPStatusCode(), 401);

    HTTPSSocket redirected;
    const QString target = redirected.GetRedirectAddress(
        QStringLiteral("http://me:se%20cret@127.0.0.1:%1/away").arg(server.port()), 5, 5);
    EXPECT_EQ(target, other.url("/private"));
    redirected.Get(target, 5);
    EXPECT_EQ(redirected.HTTPStatusCode(), 401);
    for (const auto &r : other.requests())
        EXPECT_FALSE(r.headers.contains("authorization"));
}

TEST_F(Socket, AsynchronousDownloadIntoAFile)
{
    QTemporaryDir dir;
    LoopbackServer::Response archive;
    archive.body = QByteArray(3000, 'z');
    archive.pieceSize = 1000;
    archive.pieceDelayMs = 5;
    server.route("/file.zip", archive);

    HTTPSSocket socket;
    QSignalSpy progress(&socket, &HTTPSSocket::ReceiveProgress);
    QSignalSpy complete(&socket, &HTTPSSocket::DownloadComplete);
    QSignalSpy error(&socket, &HTTPSSocket::Error);
    const QString path = dir.filePath("file.zip");
    socket.Get(server.url("/file.zip"), path);
    ASSERT_TRUE(complete.wait(5000));
    EXPECT_EQ(complete.at(0).at(1).toInt(), 200);
    EXPECT_EQ(complete.at(0).at(2).toString(), path);
    EXPECT_EQ(error.size(), 0);
    EXPECT_GE(progress.size(), 1);
    EXPECT_EQ(progress.last().at(0).toLongLong(), 3000);
    EXPECT_EQ(progress.last().at(1).toLongLong(), 3000);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), archive.body);

    // A server that is gone reports an error, not a completed download.
    QString goneUrl;
    {
        LoopbackServer gone;
        goneUrl = gone.url("/file.zip");
    }
    socket.Get(goneUrl, path);
    ASSERT_TRUE(error.wait(5000));
    EXPECT_EQ(complete.size(), 1);
}

TEST_F(Socket, DisconnectEndsADownloadWithoutAnySignal)
{
    QTemporaryDir dir;
    LoopbackServer::Response stalled;
    stalled.body = QByteArray(100, 'x');
    stalled.stallAfter = 10;
    server.route("/file.zip", stalled);
    HTTPSSocket socket;
    QSignalSpy complete(&socket, &HTTPSSocket::DownloadComplete);
    QSignalSpy error(&socket, &HTTPSSocket::Error);
    QSignalSpy progress(&socket, &HTTPSSocket::ReceiveProgress);
    socket.Get(server.url("/file.zip"), dir.filePath("file.zip"));
    ASSERT_TRUE(progress.wait(5000));
    EXPECT_TRUE(socket.IsConnected());
    socket.Disconnect();
    EXPECT_FALSE(socket.IsConnected());
    QTest::qWait(50);
    EXPECT_EQ(complete.size() + error.size(), 0);
}
