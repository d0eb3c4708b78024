#include "app/InstanceChannel.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QUrl>

namespace {
// Bounds what one connection may send: a few thousand paths at most.
constexpr qint64 kMaxMessage = 1 << 20;
} // namespace

InstanceChannel::InstanceChannel(const QString &serverName, QObject *parent)
    : QObject(parent), m_name(serverName)
{
}

InstanceChannel::~InstanceChannel() = default;

QString InstanceChannel::defaultServerName()
{
    const QByteArray home = QDir::homePath().toUtf8();
    return QStringLiteral("palstora-") +
           QString::fromLatin1(QCryptographicHash::hash(home, QCryptographicHash::Sha256).toHex().left(16));
}

bool InstanceChannel::sendToRunning(const QStringList &files, int timeoutMs) const
{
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

bool InstanceChannel::listen()
{
    if (m_server)
        return true;
    {
        // A live instance answers; a socket left by a crashed one does not and may be replaced.
        QLocalSocket probe;
        probe.connectToServer(m_name);
        if (probe.waitForConnected(500))
            return false;
    }
    QLocalServer::removeServer(m_name);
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
                if (buffer->size() <= kMaxMessage) {
                    QDataStream in(*buffer);
                    in >> files;
                    if (in.status() != QDataStream::Ok)
                        files.clear();
                }
                delete buffer;
                socket->deleteLater();
                if (!files.isEmpty())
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
