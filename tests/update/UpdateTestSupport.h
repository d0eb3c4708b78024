#pragma once

#include "update/HTTPSSocket.h"
#include "update/UpdateChecker.h"
#include "update/UpdateHost.h"
#include "update/UpdateInitiater.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QList>
#include <QString>
#include <QTemporaryDir>

#include <memory>

namespace updatetest {

// An RSA key pair made for the test run.
struct KeyPair
{
    QString publicHex;                             // hexadecimal DER SubjectPublicKeyInfo
    QByteArray private_;                           // PEM
    QByteArray sign(const QByteArray &data) const; // RSASSA-PKCS1-v1_5 SHA-256
};
// Made once per process (key generation takes a moment).
const KeyPair &testKey();
const KeyPair &otherKey();
KeyPair makeKey(int bits);

// "UPDT " + hex signature + LF + json.
QByteArray signedPacket(const QByteArray &json, const KeyPair &key = testKey());

// The platform key this build installs.
QString platformKey();
// A release entry with this platform's binary.
QByteArray release(const QString &version, const QString &extra = {},
                   const QString &hash = QStringLiteral("ABC"));

// Stands in for the application object: a bundle laid out in a sandbox folder.
class FakeApplication : public Updater::UpdateApplication
{
public:
    FakeApplication();
    ~FakeApplication() override;
    Version versionData() const override { return version; }
    QString executableFile() const override { return executable; }
    void startUpdate(std::shared_ptr<Updater::UpdateInitiater> initiater) override
    {
        pending = std::move(initiater);
        ++started;
    }
    std::shared_ptr<Updater::UpdateInitiater> pendingUpdate() const override { return pending; }
    void clearPendingUpdate() override { pending.reset(); }
    void quit() override { ++quits; }

    QTemporaryDir sandbox;
    QString bundle;     // <sandbox>/install/Palstora
    QString executable; // <bundle>/Contents/bin/palstora
    Version version{3, 2, 0, 3, 123};
    std::shared_ptr<Updater::UpdateInitiater> pending;
    int started = 0, quits = 0;
};

// Stands in for the update dialog: records what it was offered.
class FakeDialogHost : public Updater::UpdateDialogHost
{
public:
    FakeDialogHost() { Updater::setDialogHost(this); }
    ~FakeDialogHost() override { Updater::setDialogHost(nullptr); }
    bool updateWindowIsOpen() const override { return open; }
    void chooseUpdate(std::shared_ptr<Updater::UpdateChecker> c,
                      QList<std::shared_ptr<Updater::UpdateInformation>> releases) override
    {
        checker = c;
        offered = releases;
        ++calls;
    }
    bool open = false;
    int calls = 0;
    std::shared_ptr<Updater::UpdateChecker> checker;
    QList<std::shared_ptr<Updater::UpdateInformation>> offered;
};

// Records each synchronous request of the updater while it lives: the deadline it was handed, when it
// began to wait, how it ended and whether its deadline had passed by then.
struct WatchedRequests
{
    struct Request
    {
        QDeadlineTimer deadline;
        qint64 waitingNs = 0; // on the clock of QDeadlineTimer::deadlineNSecs()
        bool ended = false;
        int error = -1;
        bool deadlinePassed = false;
        qint64 endedNs = 0;
    };
    WatchedRequests();
    ~WatchedRequests();
    WatchedRequests(const WatchedRequests &) = delete;
    WatchedRequests &operator=(const WatchedRequests &) = delete;
    static qint64 nowNs();
    // Whether the request's deadline lies `ms` after some moment from `fromNs` to the request's
    // start: the limit it was handed, made no earlier than `fromNs`.
    static bool hasLimit(const Request &request, qint64 ms, qint64 fromNs);
    // Also called as a request ends, after it is recorded.
    std::function<void(const Request &)> onEnded;
    QList<Request> requests;
};

// Writes an executable stub program at `path` that records its arguments in `argsFile`.
void writeStubProgram(const QString &path, const QString &argsFile, const QString &marker);

} // namespace updatetest
