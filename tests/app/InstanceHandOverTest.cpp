#include "AppTestSupport.h"

#include "app/InstanceChannel.h"

#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>

// The single instance: arguments and later launches handed over a private socket.

TEST(InstanceHandOver, ArgumentsAndSecondLaunch)
{
    const QStringList files =
        documentArguments({"--update-success=3.2 (123)_64-bit", "--update-fail", "/tmp/a.pstrdb", "",
                           "rel.pstrdb", "file:///tmp/b%20c.pstrdb"});
    EXPECT_EQ(files, (QStringList{"/tmp/a.pstrdb", QDir::current().absoluteFilePath("rel.pstrdb"),
                                  "/tmp/b c.pstrdb"}));

    const QString name = QStringLiteral("palstora-test-%1").arg(QCoreApplication::applicationPid());
    InstanceChannel first(name);
    InstanceChannel second(name);
    EXPECT_FALSE(second.sendToRunning({"/x"}, 200)) << "nobody answers yet";
    ASSERT_TRUE(first.listen());
    EXPECT_FALSE(second.listen()) << "one instance answers";
    QSignalSpy received(&first, &InstanceChannel::filesReceived);
    ASSERT_TRUE(second.sendToRunning({"/tmp/one.pstrdb", "/tmp/two.pstrdb"}));
    ASSERT_TRUE(received.wait(3000));
    EXPECT_EQ(received.first().first().toStringList(), (QStringList{"/tmp/one.pstrdb", "/tmp/two.pstrdb"}));

    // A launch without documents hands over an empty list: the running one comes to the front.
    ASSERT_TRUE(second.sendToRunning({}));
    ASSERT_TRUE(received.wait(3000));
    ASSERT_EQ(received.size(), 2);
    EXPECT_TRUE(received.at(1).first().toStringList().isEmpty());

    // A connection that sends nothing (a launch probing whether one runs) asks for nothing.
    {
        QLocalSocket probe;
        probe.connectToServer(name);
        ASSERT_TRUE(probe.waitForConnected(2000));
        probe.disconnectFromServer();
    }
    ASSERT_TRUE(second.sendToRunning({"/tmp/three.pstrdb"}));
    ASSERT_TRUE(received.wait(3000));
    ASSERT_EQ(received.size(), 3);
    EXPECT_EQ(received.at(2).first().toStringList(), QStringList{"/tmp/three.pstrdb"});
}

// The socket lives in the user's runtime folder, which is made private to the user, and only the
// user may connect to it.
TEST(InstanceHandOver, SocketIsPrivateInTheRuntimeFolder)
{
    const QFile::Permissions owner = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
    const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                      QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
    struct Case
    {
        const char *name;
        QFile::Permissions mode; // of the folder XDG_RUNTIME_DIR names
        bool used;               // whether the socket may go there
    };
    const QList<Case> cases{
        {"private folder", owner, true},
        {"folder others can read",
         owner | QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther, false},
    };
    const QByteArray saved = qgetenv("XDG_RUNTIME_DIR");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir runtime;
        ASSERT_TRUE(runtime.isValid());
        ASSERT_TRUE(QFile::setPermissions(runtime.path(), c.mode));
        qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
        const QString name = InstanceChannel::defaultServerName();
        ASSERT_FALSE(name.isEmpty());
        ASSERT_TRUE(QFileInfo(name).isAbsolute());
        const QString folder = QFileInfo(name).absolutePath();
        EXPECT_EQ(folder == QFileInfo(runtime.path()).absoluteFilePath(), c.used) << folder.toStdString();
        EXPECT_EQ(QFileInfo(folder).permissions() & others, QFile::Permissions()) << "the folder is 0700";

        if (!c.used)
            continue; // the shared fallback folder: a running program may be listening there
        InstanceChannel channel(name);
        ASSERT_TRUE(channel.listen());
        EXPECT_EQ(QFileInfo(name).permissions() & others, QFile::Permissions()) << "only the user connects";
    }
    if (saved.isNull())
        qunsetenv("XDG_RUNTIME_DIR");
    else
        qputenv("XDG_RUNTIME_DIR", saved);
}

// A launch on another display runs its own instance: handing its documents over would open them
// in windows on a display its user is not looking at.
TEST(InstanceHandOver, OneSocketPerDisplay)
{
    struct Case
    {
        const char *platform;
        const char *display;
        const char *sameAs; // display of the same platform whose socket must be this one, or nullptr
    };
    const QList<Case> cases{
        {"xcb", ":0.0", ":0"},
        {"xcb", "localhost:10.1", "localhost:10"},
        {"wayland", "wayland-1", nullptr},
        {"xcb", "/private/tmp/launch-x/org.x:0", nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.platform) + " " + c.display);
        const QString name = InstanceChannel::socketFileName(c.platform, c.display);
        EXPECT_TRUE(name.startsWith(QLatin1String("palstora-instance-")));
        EXPECT_FALSE(name.contains(QLatin1Char('/'))) << name.toStdString();
        EXPECT_LE(name.size(), 80);
        EXPECT_NE(name, InstanceChannel::socketFileName(c.platform, QStringLiteral(":77")));
        EXPECT_NE(name, InstanceChannel::socketFileName(QStringLiteral("offscreen"), QString()));
        if (c.sameAs) {
            EXPECT_EQ(name, InstanceChannel::socketFileName(c.platform, c.sameAs));
        }
    }
    EXPECT_NE(InstanceChannel::socketFileName("xcb", ":0"), InstanceChannel::socketFileName("xcb", ":1"));
    EXPECT_NE(InstanceChannel::socketFileName("xcb", ":0"), InstanceChannel::socketFileName("wayland", ":0"));
    EXPECT_EQ(InstanceChannel::socketFileName("offscreen", QString()), QStringLiteral("palstora-instance"));
}

// A socket file left by an instance that ended is removed and listened on again.
TEST(InstanceHandOver, StaleSocketIsReplaced)
{
    QTemporaryDir runtime;
    ASSERT_TRUE(runtime.isValid());
    const QString name = QDir(runtime.path()).filePath(QStringLiteral("palstora-instance"));
    {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        ASSERT_GE(fd, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray path = QFile::encodeName(name);
        ASSERT_LT(size_t(path.size()), sizeof(address.sun_path));
        std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
        ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof(address)), 0);
        ::close(fd); // the file stays, nobody answers
    }
    ASSERT_TRUE(QFileInfo::exists(name));
    InstanceChannel channel(name);
    ASSERT_TRUE(channel.listen());
    QSignalSpy received(&channel, &InstanceChannel::filesReceived);
    ASSERT_TRUE(InstanceChannel(name).sendToRunning({"/tmp/a.pstrdb"}));
    ASSERT_TRUE(received.wait(3000));
}
