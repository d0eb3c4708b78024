#pragma once

#include <QByteArray>
#include <QDeadlineTimer>
#include <QFile>
#include <QList>
#include <QNetworkReply>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>

class QNetworkAccessManager;

class QAuthenticator;

namespace Updater {

// The updater's HTTP client: one network manager per socket, redirects followed only by hand, only
// http and https requested, every request capped in size and total time. Credentials written in a
// URL are cut out of it and given only to that URL's host when it asks for them.
class HTTPSSocket : public QObject
{
    Q_OBJECT
public:
    // Error codes of Error() and LastErrorCode() beyond QNetworkReply's own.
    enum : int {
        kTimedOut = 1000,
        kTooLarge = 1001,
        kRefusedScheme = 1002,
        kFileError = 1003,
        kCancelled = 1004
    };

    struct Headers
    {
        QList<QPair<QByteArray, QByteArray>> pairs;
        // The header's value; empty when absent.
        QString Value(const QByteArray &name) const;
    };

    explicit HTTPSSocket(QObject *parent = nullptr);
    ~HTTPSSocket() override;

    // When true, plain http URLs are requested over https.
    bool ForceSecure = false;
    // When true, the windows take the user's input while a synchronous request waits; otherwise
    // that input waits until the request is over.
    bool AllowUserInput = false;

    // Limits of one request. Time in whole seconds of the time unit (see UpdateHost.h).
    void setMaximumBytes(qint64 bytes) { m_maxBytes = bytes; }
    void setTotalTimeLimit(int seconds) { m_totalSeconds = seconds; }
    // A synchronous request ends with kTimedOut when this passes, however far it has got; one that
    // would start after it is not sent. Forever by default.
    void setDeadline(QDeadlineTimer deadline) { m_deadline = deadline; }
    QDeadlineTimer deadline() const { return m_deadline; }

    // Synchronous GET: the body as received; empty after a failure or a time-out (`timeout` whole
    // seconds without data). HTTP error statuses complete with their body and status.
    QByteArray Get(const QString &url, int timeout);
    // Synchronous HEAD: the headers, nullopt when no response arrived.
    std::optional<Headers> GetHeaders(const QString &url, int timeout);
    // Follows "Location" headers (a relative one against the URL it came from) and returns the final
    // URL trimmed; at most `maxRedirects` when that is 1 or more.
    QString GetRedirectAddress(const QString &url, int timeout, int maxRedirects);

    // Asynchronous GET into a file; ends with DownloadComplete or Error.
    void Get(const QString &url, const QString &filePath);

    int HTTPStatusCode() const { return m_status; }
    int LastErrorCode() const { return m_lastError; }
    bool IsConnected() const { return m_reply != nullptr; }
    // Ends the running request; no signal follows.
    void Disconnect();
    // Ends the running synchronous request: it returns at once, empty, with kCancelled.
    void Cancel();

    // The credentials taken from the URL of the latest request, and whether it went out securely.
    QString Username() const { return m_username; }
    QString Password() const { return m_password; }
    bool Secure() const { return m_secure; }
    int Port() const { return m_secure ? 443 : 80; }
    // The URL as it goes out: scheme kept, credentials cut out.
    QString SetSecure(const QString &url);

    // Tests talk to a loopback server and never through a proxy.
    static void setNoProxy(bool noProxy);
    // Tests follow the synchronous requests: called as each one starts to wait and again when it has
    // ended, with its LastErrorCode set. nullptr stops it.
    using RequestWatch = std::function<void(const HTTPSSocket &socket, bool ended)>;
    static void watchRequestsForTests(RequestWatch watch);

signals:
    void ReceiveProgress(qint64 received, qint64 total);
    void DownloadComplete(const QString &url, int status, const QString &filePath);
    void Error(int code);

private:
    QNetworkReply *start(const QByteArray &method, const QString &url);
    // Waits for the running reply; false when the socket was deleted meanwhile.
    bool waitFor(QNetworkReply *reply, int timeout, QByteArray *body);
    void onAuthentication(QNetworkReply *reply, QAuthenticator *authenticator);
    void finishAsync();
    void abortReply();

    std::unique_ptr<QNetworkAccessManager> m_manager;
    QPointer<QNetworkReply> m_reply;
    QString m_username, m_password, m_credentialHost;
    int m_credentialPort = -1;
    bool m_secure = false;
    int m_status = 0;
    int m_lastError = 0;
    bool m_cancelled = false;
    qint64 m_maxBytes = 16 * 1024 * 1024;
    int m_totalSeconds = 60;
    QDeadlineTimer m_deadline{QDeadlineTimer::Forever};
    // Asynchronous download state.
    QFile m_file;
    QString m_asyncUrl;
    qint64 m_received = 0;
    QTimer m_totalTimer;
    int m_asyncError = 0;
};

} // namespace Updater
