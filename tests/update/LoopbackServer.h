#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QTcpServer>
#include <QTcpSocket>

#include <functional>

namespace updatetest {

// A small HTTP/1.1 server on 127.0.0.1 (port chosen by the system) for the updater's tests.
class LoopbackServer : public QObject
{
    Q_OBJECT
public:
    struct Request
    {
        QByteArray method, path;
        QHash<QByteArray, QByteArray> headers; // names in lower case
    };
    struct Response
    {
        int status = 200;
        QList<QPair<QByteArray, QByteArray>> headers;
        QByteArray body;
        // Body sent in pieces of this size, one every `pieceDelayMs`; 0 sends it at once.
        int pieceSize = 0;
        int pieceDelayMs = 0;
        // Sends the headers and this many body bytes, then nothing more (the connection stays open).
        int stallAfter = -1;
        // Leaves out Content-Length (the body ends when the connection closes).
        bool noLength = false;
    };
    using Route = std::function<Response(const Request &)>;

    LoopbackServer();
    ~LoopbackServer() override;

    // A route answers requests for exactly this path (query included).
    void route(const QByteArray &path, Route handler);
    void route(const QByteArray &path, const Response &fixed);
    QString url(const QByteArray &path) const;
    quint16 port() const { return m_server.serverPort(); }
    const QList<Request> &requests() const { return m_requests; }
    int count(const QByteArray &path) const;
    // Responses whose body was still being sent, trickled or stalled, when the client closed the
    // connection.
    int cutOff() const { return m_cutOff; }

    static Response redirect(int status, const QByteArray &location);
    // Answers 401 with a Basic challenge until the request carries these credentials.
    static Route basicAuth(const QByteArray &user, const QByteArray &password, Response ok);

private:
    void serve(QTcpSocket *socket);
    void respond(QTcpSocket *socket, const Request &request);

    QTcpServer m_server;
    QHash<QByteArray, Route> m_routes;
    QList<Request> m_requests;
    QHash<QTcpSocket *, QByteArray> m_buffers;
    int m_cutOff = 0;
};

} // namespace updatetest
