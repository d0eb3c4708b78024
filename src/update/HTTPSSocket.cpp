/*
 * Sends HTTP requests in two ways: synchronous calls wait in a local event loop and return the
 * body or headers, while the asynchronous Get streams into a file and reports by signal. Both go
 * through start(), which ends the previous request, resets status and error, cleans the URL and
 * sends. waitFor() then finishes a synchronous request and finishAsync() an asynchronous one. They
 * share m_reply, the one running request, so a socket can't run two at once. A status of 0 means
 * that no HTTP response arrived.
 */
#include "update/HTTPSSocket.h"

#include "update/UpdateHost.h"

#include <QAuthenticator>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QUrl>

namespace Updater {

namespace {
// Read only when a socket is constructed, so a change doesn't reach sockets that already exist.
bool g_noProxy = false;
HTTPSSocket::RequestWatch g_watch;

bool httpScheme(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return (scheme == QLatin1String("http") || scheme == QLatin1String("https")) && !url.host().isEmpty();
}
} // namespace

QString HTTPSSocket::Headers::Value(const QByteArray &name) const
{
    for (const auto &pair : pairs) {
        // Header names compare without regard to case; if a name occurs twice, the first value
        // wins.
        if (pair.first.compare(name, Qt::CaseInsensitive) == 0)
            return QString::fromUtf8(pair.second);
    }
    return {};
}

HTTPSSocket::HTTPSSocket(QObject *parent) : QObject(parent), m_manager(new QNetworkAccessManager)
{
    if (g_noProxy)
        m_manager->setProxy(QNetworkProxy::NoProxy);
    // A 3xx response thus comes back as an ordinary result, whose Location header
    // GetRedirectAddress reads.
    m_manager->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
    connect(m_manager.get(), &QNetworkAccessManager::authenticationRequired, this,
            &HTTPSSocket::onAuthentication);
    m_totalTimer.setSingleShot(true);
    connect(&m_totalTimer, &QTimer::timeout, this, [this] {
        if (m_reply) {
            // The cause is set before abort(), because the abort leads to finishAsync, which reads
            // it.
            m_asyncError = kTimedOut;
            m_reply->abort();
        }
    });
}

// If a synchronous call is still waiting, the abort ends its loop, and waitFor returns false
// without touching the deleted socket.
HTTPSSocket::~HTTPSSocket()
{
    Disconnect();
}

void HTTPSSocket::setNoProxy(bool noProxy)
{
    g_noProxy = noProxy;
}

void HTTPSSocket::watchRequestsForTests(RequestWatch watch)
{
    g_watch = std::move(watch);
}

QString HTTPSSocket::SetSecure(const QString &url)
{
    const QString trimmed = url.trimmed();
    m_secure = ForceSecure || trimmed.left(8).compare(QLatin1String("https://"), Qt::CaseInsensitive) == 0;
    static const QRegularExpression credentials(QStringLiteral("^(https?://)([^:/ @]+):([^:/ @]*)@(.*)"),
                                                QRegularExpression::CaseInsensitiveOption);
    QString out = trimmed;
    const QRegularExpressionMatch m = credentials.match(trimmed);
    // For "user:pa%40ss@host" the user becomes "user", the password "pa@ss", and only the host
    // stays in the URL. The pattern needs the colon; a user name without one is picked up from
    // QUrl further down.
    if (m.hasMatch()) {
        m_username = QUrl::fromPercentEncoding(m.captured(2).toUtf8());
        m_password = QUrl::fromPercentEncoding(m.captured(3).toUtf8());
        out = m.captured(1) + m.captured(4);
    } else {
        m_username.clear();
        m_password.clear();
    }
    QUrl parsed(out, QUrl::StrictMode);
    if (ForceSecure && parsed.scheme().compare(QLatin1String("http"), Qt::CaseInsensitive) == 0) {
        parsed.setScheme(QStringLiteral("https"));
        // An explicit port 80 would send https to the plain http port, so it gives way to the
        // default 443. Another port, such as 8080, is kept.
        if (parsed.port() == 80)
            parsed.setPort(-1);
    }
    // Credentials that QUrl would find in the authority never leave with the request.
    if (!parsed.userInfo().isEmpty()) {
        // Credentials found by the pattern take precedence, but whatever QUrl found is cut out in
        // either case.
        if (m_username.isEmpty()) {
            m_username = parsed.userName();
            m_password = parsed.password();
        }
        parsed.setUserInfo(QString());
    }
    // onAuthentication compares against this host and port, so they are stored even when the URL
    // leaves the port to its default.
    m_credentialHost = parsed.host().toLower();
    m_credentialPort = parsed.port(m_secure ? 443 : 80);
    return parsed.toString(QUrl::FullyEncoded);
}

// Sends the request and returns its reply, or returns null with the reason in m_lastError. The
// checks run after SetSecure, on the URL that would really go out.
QNetworkReply *HTTPSSocket::start(const QByteArray &method, const QString &url)
{
    abortReply();
    m_status = 0;
    m_lastError = 0;
    const QUrl target(SetSecure(url), QUrl::StrictMode);
    if (!target.isValid() || !httpScheme(target)) {
        m_lastError = kRefusedScheme;
        return nullptr;
    }
    if (m_deadline.hasExpired()) {
        m_lastError = kTimedOut;
        return nullptr;
    }
    QNetworkRequest request(target);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    // The response is fetched from the network, not from a cache, and cookies are neither sent nor
    // stored.
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    m_reply = m_manager->sendCustomRequest(request, method);
    return m_reply;
}

void HTTPSSocket::onAuthentication(QNetworkReply *reply, QAuthenticator *authenticator)
{
    // Only the host the credentials were written for gets them, and only once per request: a wrong
    // password then ends with the server's 401 instead of asking again and again.
    if (m_username.isEmpty() || !reply || reply->property("palstoraAsked").toBool())
        return;
    const QUrl url = reply->url();
    // A missing port counts as the scheme's default, so an https URL without a port matches one
    // that spells out 443.
    if (url.host().toLower() != m_credentialHost ||
        url.port(url.scheme() == QLatin1String("https") ? 443 : 80) != m_credentialPort)
        return;
    reply->setProperty("palstoraAsked", true);
    authenticator->setUser(m_username);
    authenticator->setPassword(m_password);
}

// Runs a local event loop until the reply finishes. The idle limit, the total limit and the size
// cap each set a flag and abort the reply, which ends the loop; the flags then tell the causes
// apart, since the reply itself would only report an abort.
bool HTTPSSocket::waitFor(QNetworkReply *reply, int timeout, QByteArray *body)
{
    // The loop runs other events, and one of them may delete this socket.
    QPointer<HTTPSSocket> self(this);
    m_cancelled = false;
    QEventLoop loop;
    QTimer idle;
    idle.setSingleShot(true);
    const qint64 totalMs = qint64(m_totalSeconds) * secondMs();
    bool timedOut = false, tooLarge = false;
    // Each sign of life starts the idle time afresh; a timeout of 0 or less turns the idle limit
    // off.
    auto restart = [&] {
        if (timeout > 0)
            idle.start(timeout * secondMs());
    };
    connect(&idle, &QTimer::timeout, &loop, [&] {
        timedOut = true;
        reply->abort();
    });
    // The earlier of the request's own total limit and the deadline it was given.
    QDeadlineTimer end = m_deadline;
    // With a total of 60 seconds and a deadline 20 seconds away, the deadline wins. A total of 0
    // or less leaves only the deadline.
    if (m_totalSeconds > 0) {
        const QDeadlineTimer own(totalMs, Qt::PreciseTimer);
        if (end.isForever() || own.deadlineNSecs() < end.deadlineNSecs())
            end = own;
    }
    QTimer cap;
    cap.setSingleShot(true);
    cap.setTimerType(Qt::PreciseTimer);
    // QTimer takes an int of milliseconds, so a longer wait is cut to INT_MAX and armed again when
    // it fires.
    auto armCap = [&] { cap.start(int(qBound<qint64>(0, end.remainingTime(), qint64(INT_MAX)))); };
    connect(&cap, &QTimer::timeout, &loop, [&] {
        // A timer may fire a moment early; the request ends only once its end has passed.
        if (!end.hasExpired()) {
            armCap();
            return;
        }
        timedOut = true;
        reply->abort();
    });
    if (!end.isForever())
        armCap();
    connect(reply, &QNetworkReply::readyRead, &loop, [&] {
        restart();
        const QByteArray chunk = reply->readAll();
        // Checked before appending, so the body never grows past m_maxBytes.
        if (body->size() + chunk.size() > m_maxBytes) {
            tooLarge = true;
            reply->abort();
            return;
        }
        body->append(chunk);
    });
    connect(reply, &QNetworkReply::metaDataChanged, &loop, restart);
    connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    restart();
    if (g_watch)
        g_watch(*this, false);
    // A reply that has already finished won't emit finished again, and the loop would never quit.
    if (!reply->isFinished())
        loop.exec(AllowUserInput ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents);
    // Neither members nor the reply may be touched once the socket is gone.
    if (!self)
        return false;
    // A loop ended from outside (the application quits) ends the request as a cancel does.
    if (!reply->isFinished()) {
        m_cancelled = true;
        reply->abort();
    }
    // Data that arrived with the end of the reply may not have been announced by readyRead.
    if (!timedOut && !tooLarge && reply->bytesAvailable() > 0) {
        const QByteArray rest = reply->readAll();
        if (body->size() + rest.size() > m_maxBytes)
            tooLarge = true;
        else
            body->append(rest);
    }
    m_status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // A cancel outranks a time-out, and a time-out outranks the size cap. The last branch needs
    // status 0 because a 404 also sets the reply's error, yet must complete with its body.
    if (m_cancelled) {
        m_status = 0;
        m_lastError = kCancelled;
        body->clear();
    } else if (timedOut || tooLarge) {
        m_lastError = timedOut ? kTimedOut : kTooLarge;
        body->clear();
    } else if (reply->error() != QNetworkReply::NoError && m_status == 0) {
        m_lastError = int(reply->error());
        body->clear();
    }
    // An event handled by the loop may have started another request, whose reply must stay in
    // place.
    if (m_reply == reply)
        m_reply = nullptr;
    reply->deleteLater();
    if (g_watch)
        g_watch(*this, true);
    return true;
}

QByteArray HTTPSSocket::Get(const QString &url, int timeout)
{
    QNetworkReply *reply = start("GET", url);
    if (!reply)
        return {};
    QByteArray body;
    if (!waitFor(reply, timeout, &body))
        return {};
    return body;
}

std::optional<HTTPSSocket::Headers> HTTPSSocket::GetHeaders(const QString &url, int timeout)
{
    QNetworkReply *reply = start("HEAD", url);
    if (!reply)
        return std::nullopt;
    QPointer<QNetworkReply> guard(reply);
    QByteArray ignored;
    Headers headers;
    // The headers must be read before the reply is let go.
    connect(reply, &QNetworkReply::finished, this, [&headers, guard] {
        if (guard)
            headers.pairs = guard->rawHeaderPairs();
    });
    if (!waitFor(reply, timeout, &ignored))
        return std::nullopt;
    // Without a status no response arrived, so an empty header list isn't mistaken for one.
    if (m_status == 0)
        return std::nullopt;
    return headers;
}

QString HTTPSSocket::GetRedirectAddress(const QString &url, int timeout, int maxRedirects)
{
    if (url.isEmpty())
        return url;
    QString current = url;
    // A limit of 5 sends at most five HEAD requests; the fifth Location is returned without being
    // requested. With 0 or less there is no limit.
    const bool limited = maxRedirects >= 1;
    int remaining = maxRedirects;
    QPointer<HTTPSSocket> self(this);
    while (true) {
        const std::optional<Headers> headers = GetHeaders(current, timeout);
        // After a failure the last URL reached is returned, not an empty one.
        if (!self || !headers)
            break;
        const QString location = headers->Value("Location").trimmed();
        if (location.isEmpty())
            break;
        // A Location of "b" found at path "/dl/a" leads to "/dl/b".
        current = QUrl(current.trimmed()).resolved(QUrl(location)).toString(QUrl::FullyEncoded);
        if (limited && --remaining == 0)
            break;
    }
    return current.trimmed();
}

void HTTPSSocket::Get(const QString &url, const QString &filePath)
{
    Disconnect();
    m_asyncUrl = url;
    m_received = 0;
    m_asyncError = 0;
    if (m_file.isOpen())
        m_file.close();
    m_file.setFileName(filePath);
    // The file is opened before anything is sent, so an unwritable path costs no request.
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        m_lastError = kFileError;
        // Errors found before sending are posted to the event loop, so the signal comes after this
        // call has returned.
        QTimer::singleShot(0, this, [this] { emit Error(kFileError); });
        return;
    }
    QNetworkReply *reply = start("GET", url);
    if (!reply) {
        m_file.close();
        const int code = m_lastError;
        QTimer::singleShot(0, this, [this, code] { emit Error(code); });
        return;
    }
    // This is the only time limit on a running download; m_deadline is checked just once, in
    // start().
    if (m_totalSeconds > 0)
        m_totalTimer.start(int(qMin<qint64>(qint64(m_totalSeconds) * secondMs(), INT_MAX)));
    connect(reply, &QNetworkReply::readyRead, this, [this, reply] {
        const QByteArray chunk = reply->readAll();
        if (m_received + chunk.size() > m_maxBytes) {
            m_asyncError = kTooLarge;
            reply->abort();
            return;
        }
        if (m_file.write(chunk) != chunk.size()) {
            m_asyncError = kFileError;
            reply->abort();
            return;
        }
        m_received += chunk.size();
        // The total is 0 when the server sends no Content-Length.
        emit ReceiveProgress(m_received, reply->header(QNetworkRequest::ContentLengthHeader).toLongLong());
    });
    connect(reply, &QNetworkReply::finished, this, &HTTPSSocket::finishAsync);
}

// Completes the download: stores the last bytes, closes the file and clears m_reply before
// emitting, so a handler finds the file closed and the socket free. An HTTP error such as 404
// still ends in DownloadComplete, and the receiver must check the status.
void HTTPSSocket::finishAsync()
{
    QNetworkReply *reply = m_reply;
    if (!reply)
        return;
    m_totalTimer.stop();
    if (!m_asyncError && reply->bytesAvailable() > 0) {
        const QByteArray rest = reply->readAll();
        if (m_received + rest.size() > m_maxBytes)
            m_asyncError = kTooLarge;
        else if (m_file.write(rest) != rest.size())
            m_asyncError = kFileError;
        else
            m_received += rest.size();
    }
    m_status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // Buffered data may fail to reach the disk only now; an earlier cause is kept.
    if (!m_file.flush())
        m_asyncError = m_asyncError ? m_asyncError : kFileError;
    m_file.close();
    int error = m_asyncError;
    if (!error && reply->error() != QNetworkReply::NoError && m_status == 0)
        error = int(reply->error());
    m_reply = nullptr;
    reply->disconnect(this);
    reply->deleteLater();
    m_lastError = error;
    if (error)
        emit Error(error);
    else
        emit DownloadComplete(m_asyncUrl, m_status, m_file.fileName());
}

void HTTPSSocket::abortReply()
{
    m_totalTimer.stop();
    if (QNetworkReply *reply = m_reply) {
        // Clearing m_reply and dropping the connections before abort() keeps finishAsync from
        // running, so no signal follows.
        m_reply = nullptr;
        reply->disconnect(this);
        reply->abort();
        reply->deleteLater();
    }
}

void HTTPSSocket::Cancel()
{
    // Set before the abort so that waitFor sees it when its loop ends. waitFor clears it on entry,
    // so a cancel between requests doesn't affect the next one.
    m_cancelled = true;
    if (m_reply)
        m_reply->abort();
}

// What was already written to the file stays on disk.
void HTTPSSocket::Disconnect()
{
    abortReply();
    if (m_file.isOpen())
        m_file.close();
}

} // namespace Updater
