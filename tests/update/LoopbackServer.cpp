#include "LoopbackServer.h"

#include <QTimer>

namespace updatetest {

LoopbackServer::LoopbackServer()
{
    m_server.listen(QHostAddress::LocalHost, 0);
    connect(&m_server, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket *socket = m_server.nextPendingConnection()) {
            socket->setParent(this);
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { serve(socket); });
            connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
                if (socket->property("feeding").toBool()) {
                    socket->setProperty("feeding", false);
                    ++m_cutOff;
                }
            });
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    });
}

LoopbackServer::~LoopbackServer() = default;

void LoopbackServer::route(const QByteArray &path, Route handler)
{
    m_routes.insert(path, std::move(handler));
}

void LoopbackServer::route(const QByteArray &path, const Response &fixed)
{
    route(path, [fixed](const Request &) { return fixed; });
}

QString LoopbackServer::url(const QByteArray &path) const
{
    return QStringLiteral("http://127.0.0.1:%1%2").arg(port()).arg(QString::fromLatin1(path));
}

int LoopbackServer::count(const QByteArray &path) const
{
    int n = 0;
    for (const Request &r : m_requests)
        n += r.path == path;
    return n;
}

LoopbackServer::Response LoopbackServer::redirect(int status, const QByteArray &location)
{
    Response r;
    r.status = status;
    r.headers << qMakePair(QByteArray("Location"), location);
    return r;
}

LoopbackServer::Route LoopbackServer::basicAuth(const QByteArray &user, const QByteArray &password,
                                                Response ok)
{
    const QByteArray expected = "Basic " + (user + ':' + password).toBase64();
    return [expected, ok](const Request &request) {
        if (request.headers.value("authorization") == expected)
            return ok;
        Response challenge;
        challenge.status = 401;
        challenge.headers << qMakePair(QByteArray("WWW-Authenticate"), QByteArray("Basic realm=\"updates\""));
        challenge.body = "unauthorised";
        return challenge;
    };
}

void LoopbackServer::serve(QTcpSocket *socket)
{
    QByteArray &buffer = m_buffers[socket];
    buffer += socket->readAll();
    while (true) {
        const qsizetype end = buffer.indexOf("\r\n\r\n");
        if (end < 0)
            return;
        const QByteArray head = buffer.left(end);
        buffer.remove(0, end + 4);
        const QList<QByteArray> lines = head.split('\n');
        Request request;
        const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
        request.method = first.value(0);
        request.path = first.value(1);
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const qsizetype colon = lines[i].indexOf(':');
            if (colon > 0)
                request.headers.insert(lines[i].left(colon).trimmed().toLower(),
                                       lines[i].mid(colon + 1).trimmed());
        }
        m_requests << request;
        respond(socket, request);
    }
}

void LoopbackServer::respond(QTcpSocket *socket, const Request &request)
{
    Response response;
    const auto it = m_routes.constFind(request.path);
    if (it == m_routes.constEnd()) {
        response.status = 404;
        response.body = "not found";
    } else {
        response = it.value()(request);
    }
    QByteArray head = "HTTP/1.1 " + QByteArray::number(response.status) + " Status\r\n";
    for (const auto &h : response.headers)
        head += h.first + ": " + h.second + "\r\n";
    if (!response.noLength)
        head += "Content-Length: " + QByteArray::number(response.body.size()) + "\r\n";
    head += "Connection: close\r\n\r\n";
    socket->write(head);
    if (request.method == "HEAD") {
        socket->disconnectFromHost();
        return;
    }
    auto startFeed = [socket] { socket->setProperty("feeding", true); };
    if (response.stallAfter >= 0) {
        startFeed();
        socket->write(response.body.left(response.stallAfter));
        socket->flush();
        return;
    }
    if (response.pieceSize <= 0) {
        socket->write(response.body);
        socket->disconnectFromHost();
        return;
    }
    startFeed();
    QPointer<QTcpSocket> guard(socket);
    auto *timer = new QTimer(socket);
    auto offset = std::make_shared<qsizetype>(0);
    const QByteArray body = response.body;
    const int piece = response.pieceSize;
    connect(timer, &QTimer::timeout, socket, [guard, timer, offset, body, piece] {
        if (!guard || !guard->property("feeding").toBool())
            return;
        guard->write(body.mid(*offset, piece));
        *offset += piece;
        if (*offset >= body.size()) {
            timer->stop();
            guard->setProperty("feeding", false);
            guard->disconnectFromHost();
        }
    });
    timer->start(response.pieceDelayMs);
}

} // namespace updatetest
