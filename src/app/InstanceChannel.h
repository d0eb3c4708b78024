#pragma once

#include <QObject>
#include <QStringList>

class QLocalServer;

// Hands documents named on a second launch to the instance that is already running, over a local
// socket private to the user.
class InstanceChannel : public QObject
{
    Q_OBJECT
public:
    explicit InstanceChannel(const QString &serverName = defaultServerName(), QObject *parent = nullptr);
    ~InstanceChannel() override;

    // Per user: the socket lives in the user's runtime folder and its name carries the user's home.
    static QString defaultServerName();

    // Sends the files to a running instance; false when none answers.
    bool sendToRunning(const QStringList &files, int timeoutMs = 2000) const;
    // Starts answering later launches; false when another instance already does.
    bool listen();

signals:
    void filesReceived(const QStringList &files);

private:
    QString m_name;
    QLocalServer *m_server = nullptr;
};

// The documents named on the command line, as absolute paths; options (leading "-") are skipped.
QStringList documentArguments(const QStringList &arguments);
