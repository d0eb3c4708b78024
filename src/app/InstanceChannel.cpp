#include "app/InstanceChannel.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QUrl>

#include <unistd.h>

namespace {
// Bounds what one connection may send: a few thousand paths at most.
constexpr qint64 kMaxMessage = 1 << 20;

std::function<void(InstanceChannel &)> &afterProbeHook()
{
    static std::function<void(InstanceChannel &)> hook;
    return hook;
}
} // namespace

void InstanceChannel::setAfterProbeForTests(std::function<void(InstanceChannel &)> hook)
{
    afterProbeHook() = std::move(hook);
}

InstanceChannel::InstanceChannel(const QString &serverName, QObject *parent)
    : QObject(parent), m_name(serverName)
{
}

InstanceChannel::~InstanceChannel() = default;

QString InstanceChannel::privateRuntimeFolder()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty() || !QDir().mkpath(folder))
        return {};
    const QFileInfo info(folder);
    // Another account's folder, or a link to one, would let that account take the socket.
    if (!info.isDir() || info.isSymLink() || info.ownerId() != ::geteuid())
        return {};
    const QFile::Permissions ownerOnly = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
    const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                      QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
    if ((info.permissions() & others) != 0 || (info.permissions() & ownerOnly) != ownerOnly) {
        if (!QFile::setPermissions(folder, ownerOnly | QFile::ReadUser | QFile::WriteUser | QFile::ExeUser))
            return {};
    }
    return folder;
}

QString InstanceChannel::defaultServerName()
{
    const QString folder = privateRuntimeFolder();
    if (folder.isEmpty())
        return {};
    const QString platform = QGuiApplication::platformName();
    QString display;
    if (platform == QLatin1String("xcb"))
        display = qEnvironmentVariable("DISPLAY");
    else if (platform.startsWith(QLatin1String("wayland")))
        display = qEnvironmentVariable("WAYLAND_DISPLAY", QStringLiteral("wayland-0"));
    return QDir(folder).filePath(socketFileName(platform, display));
}

QString InstanceChannel::socketFileName(const QString &platformName, const QString &display)
{
    const QString base = QStringLiteral("palstora-instance");
    if (display.isEmpty())
        return base;
    QString screenless = display;
    // ":0" and ":0.0" are one X display; only the screen differs.
    static const QRegularExpression screen(QStringLiteral("(:\\d+)\\.\\d+$"));
    screenless.replace(screen, QStringLiteral("\\1"));
    QString safe;
    for (const QChar c : std::as_const(screenless))
        safe += (c.isLetterOrNumber() && c.unicode() < 128) ? c : QLatin1Char('_');
    // A socket path is short (about 100 bytes); a display name never needs more than this.
    safe = safe.right(40);
    QString platform;
    for (const QChar c : platformName)
        platform += (c.isLetterOrNumber() && c.unicode() < 128) ? c : QLatin1Char('_');
    return base + QLatin1Char('-') + platform.left(16) + QLatin1Char('-') + safe;
}

bool InstanceChannel::sendToRunning(const QStringList &files, int timeoutMs) const
{
    if (m_name.isEmpty())
        return false;
    QLocalSocket socket;
    socket.connectToServer(m_name);
    if (!socket.waitForConnected(timeoutMs))
        return false;
    QByteArray message;
    QDataStream out(&message, QIODevice::WriteOnly);
    out << files;
    socket.write(message);
    if (!socket.waitForBytesWritten(timeoutMs))
        return false;
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState)
        socket.waitForDisconnected(timeoutMs);
    return true;
}

QString InstanceChannel::lockFileName() const
{
    // Beside the socket in the private runtime folder; a bare name's socket lives in the temporary
    // folder (as QLocalServer puts it), and so does its lock.
    const QString lock = m_name + QStringLiteral(".lock");
    return QFileInfo(m_name).isAbsolute() ? lock : QDir(QDir::tempPath()).filePath(lock);
}

bool InstanceChannel::listen(int lockWaitMs)
{
    if (m_server)
        return true;
    if (m_name.isEmpty())
        return false;
    // Launches at the same moment take turns: without the lock, one could probe, find nothing,
    // and then remove the socket another had created just after that probe, leaving two programs.
    // A lock left by a launch that crashed is taken over (QLockFile checks its process).
    QLockFile lock(lockFileName());
    if (!lock.tryLock(lockWaitMs))
        return false;
    {
        // A live instance answers; a socket left by a crashed one does not and may be replaced.
        QLocalSocket probe;
        probe.connectToServer(m_name);
        if (probe.waitForConnected(500))
            return false;
    }
    if (const auto &hook = afterProbeHook())
        hook(*this);
    // Only a socket file of our own is removed; anything else in its place stays, and we do not listen.
    const QFileInfo stale(m_name);
    if (stale.exists() || stale.isSymLink()) {
        if (stale.isSymLink() || stale.ownerId() != ::geteuid())
            return false;
        QLocalServer::removeServer(m_name);
    }
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(m_name)) {
        delete m_server;
        m_server = nullptr;
        return false;
    }
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket *socket = m_server->nextPendingConnection()) {
            auto *buffer = new QByteArray;
            connect(socket, &QLocalSocket::readyRead, socket, [socket, buffer] {
                buffer->append(socket->readAll());
                if (buffer->size() > kMaxMessage)
                    socket->abort();
            });
            connect(socket, &QLocalSocket::disconnected, this, [this, socket, buffer] {
                buffer->append(socket->readAll());
                QStringList files;
                // A connection that sent no whole list (a launch only probing) asks for nothing.
                bool whole = false;
                if (!buffer->isEmpty() && buffer->size() <= kMaxMessage) {
                    QDataStream in(*buffer);
                    in >> files;
                    whole = in.status() == QDataStream::Ok;
                }
                delete buffer;
                socket->deleteLater();
                if (whole)
                    emit filesReceived(files);
            });
        }
    });
    return true;
}

QStringList documentArguments(const QStringList &arguments)
{
    QStringList files;
    for (const QString &arg : arguments) {
        if (arg.isEmpty() || arg.startsWith(QLatin1Char('-')))
            continue;
        QString path = arg;
        if (path.startsWith(QLatin1String("file://")))
            path = QUrl(path).toLocalFile();
        files << QFileInfo(path).absoluteFilePath();
    }
    return files;
}
