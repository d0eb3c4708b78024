#pragma once

#include <QObject>
#include <QStringList>

#include <functional>

class QLocalServer;

// Hands what a second launch was asked to open (possibly nothing) to the instance that is already
// running, over a local socket private to the user: it lives in the user's runtime folder (mode
// 0700) and accepts connections from the same user only.
class InstanceChannel : public QObject
{
    Q_OBJECT
public:
    explicit InstanceChannel(const QString &serverName = defaultServerName(), QObject *parent = nullptr);
    ~InstanceChannel() override;

    // The socket's full path in the user's runtime folder; empty when that folder cannot be made
    // private to the user (then there is no hand-over and every launch runs on its own).
    static QString defaultServerName();
    // The socket's file name for the display this launch shows on: each display (another X server,
    // another seat) is a desktop of its own, and a launch there must not hand its documents to an
    // instance whose windows nobody in front of this display can see.
    static QString socketFileName(const QString &platformName, const QString &display);
    // The runtime folder, created when missing and set to mode 0700; empty when it is not ours.
    static QString privateRuntimeFolder();

    // Sends the files (possibly none) to a running instance; false when none answers.
    bool sendToRunning(const QStringList &files, int timeoutMs = 2000) const;
    // Starts answering later launches; false when another instance already does. A socket file
    // left behind by an instance that ended is removed first. Probing, removing and listening run
    // under a lock file beside the socket, so that of launches at the same moment one listens and
    // the others find it; false too when the lock stays taken for `lockWaitMs`.
    bool listen(int lockWaitMs = 5000);
    QString lockFileName() const;

    // For tests: called under the lock after the probe found no running instance, before a stale
    // socket is removed.
    static void setAfterProbeForTests(std::function<void(InstanceChannel &)> hook);
    QString serverName() const { return m_name; }

signals:
    // A later launch handed these over; an empty list asks only to come to the front.
    void filesReceived(const QStringList &files);

private:
    QString m_name;
    QLocalServer *m_server = nullptr;
};

// The documents named on the command line, as absolute paths; options (leading "-") are skipped.
QStringList documentArguments(const QStringList &arguments);
