#include "AppTestSupport.h"

#include "app/InstanceChannel.h"

#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QMutex>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>

#include <atomic>
#include <latch>
#include <optional>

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

// A launch that comes between another's probe and its listening waits for it, and then finds it
// instead of having its socket removed (which left two programs running).
TEST(InstanceHandOver, ALaunchDuringAnothersProbeWaitsAndThenFindsIt)
{
    const QString name = QStringLiteral("palstora-test-race-%1").arg(QCoreApplication::applicationPid());
    InstanceChannel first(name);
    InstanceChannel second(name);
    std::optional<bool> secondListened;
    InstanceChannel::setAfterProbeForTests([&](InstanceChannel &c) {
        if (&c == &first)
            secondListened = second.listen(200);
    });
    const bool firstListened = first.listen();
    InstanceChannel::setAfterProbeForTests(nullptr);
    EXPECT_TRUE(firstListened);
    ASSERT_TRUE(secondListened.has_value());
    EXPECT_FALSE(*secondListened) << "the lock kept it out until the first listens";
    EXPECT_FALSE(second.listen()) << "then the first answers";
    QSignalSpy received(&first, &InstanceChannel::filesReceived);
    ASSERT_TRUE(second.sendToRunning({"/tmp/a.pstrdb"}));
    ASSERT_TRUE(received.wait(3000));
}

namespace {

// One launch in a thread of its own: listens, or hands its file over to the one that does and ends.
class Launch : public QThread
{
public:
    Launch(const QString &name, const QString &file, std::latch &start, QSemaphore &decided)
        : m_name(name), m_file(file), m_start(start), m_decided(decided)
    {
    }
    void run() override
    {
        InstanceChannel channel(m_name);
        QObject::connect(
            &channel, &InstanceChannel::filesReceived, &channel,
            [this](const QStringList &files) {
                const QMutexLocker locker(&m_mutex);
                m_received += files;
            },
            Qt::DirectConnection);
        m_start.arrive_and_wait();
        listened = channel.listen();
        if (!listened)
            handedOver = channel.sendToRunning({m_file});
        m_decided.release();
        if (listened)
            exec(); // answers until told to quit
    }
    QStringList received() const
    {
        const QMutexLocker locker(&m_mutex);
        return m_received;
    }
    std::atomic<bool> listened = false, handedOver = false;

private:
    QString m_name, m_file;
    std::latch &m_start;
    QSemaphore &m_decided;
    mutable QMutex m_mutex;
    QStringList m_received;
};

} // namespace

// Three launches at the same moment, as a file manager opens three selected documents: in every
// round one listens and the two others hand their documents to it.
TEST(InstanceHandOver, ThreeLaunchesTogetherLeaveOneListener)
{
    QTemporaryDir runtime;
    ASSERT_TRUE(runtime.isValid());
    for (int round = 0; round < 12; ++round) {
        SCOPED_TRACE(round);
        const QString name = QDir(runtime.path()).filePath(QStringLiteral("palstora-instance-%1").arg(round));
        std::latch start(3);
        QSemaphore decided;
        std::vector<std::unique_ptr<Launch>> launches;
        for (int i = 0; i < 3; ++i)
            launches.push_back(
                std::make_unique<Launch>(name, QStringLiteral("/tmp/%1.pstrdb").arg(i), start, decided));
        for (auto &l : launches)
            l->start();
        // A guard against a hang only: each launch decides at once.
        const bool allDecided = decided.tryAcquire(3, 30000);
        EXPECT_TRUE(allDecided);
        Launch *listener = nullptr;
        int listeners = 0;
        for (auto &l : launches) {
            if (l->listened) {
                ++listeners;
                listener = l.get();
            } else {
                EXPECT_TRUE(l->handedOver);
            }
        }
        EXPECT_EQ(listeners, 1);
        if (listeners == 1) {
            // Both documents arrive (sent before the senders ended; the listener reads them).
            QDeadlineTimer guard(10000);
            while (listener->received().size() < 2 && !guard.hasExpired())
                QThread::yieldCurrentThread();
            QStringList got = listener->received();
            got.sort();
            EXPECT_EQ(got.size(), 2) << got.join(' ').toStdString();
        }
        for (auto &l : launches) {
            l->quit();
            l->wait();
        }
    }
}
