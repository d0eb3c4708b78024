#pragma once

#include <QObject>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <optional>

namespace Updater {

// Unpacks and packs zip archives with Info-ZIP's unzip, zip and zipinfo, run with argument lists.
// An archive is listed before it is unpacked; one whose entries could land outside the destination
// (absolute names, "..", entries through links, names twice, links pointing outside) is refused.
class ZipShell : public QObject
{
    Q_OBJECT
public:
    enum class Operation { Idle = 0, Compressing = 1, Decompressing = 2 };

    explicit ZipShell(QObject *parent = nullptr);
    ~ZipShell() override;

    // Asynchronous unless setSynchronous(true); the destination (created when missing) defaults
    // to the archive's own folder.
    void Decompress(const QString &archive, const QString &destination = {});
    // Packs the file or folder (as the archive's top entry) into `destination`: a folder receives
    // "<name>.zip", no destination puts that beside the source.
    void Compress(const QString &source, const QString &destination = {});
    // The name of the archive's first entry, without a trailing "/".
    static QString ContentsOf(const QString &archive);
    // Another platform's form of unpacking; always raises UpdaterException.
    void WindowsUnzip(const QString &archive, const QString &destination);

    Operation CurrentOperation() const { return m_operation; }
    bool IsRunning() const { return m_process.state() != QProcess::NotRunning; }
    // Ends a running command; no event follows.
    void Close();
    void setSynchronous(bool synchronous) { m_synchronous = synchronous; }

    // The entry names of an archive, or nullopt (with the reason) when it cannot be unpacked safely.
    static std::optional<QStringList> safeEntries(const QString &archive, QString *why = nullptr);

signals:
    void CompressCompleted(const QString &archive);
    void DecompressCompleted(const QString &archive, const QString &folder);
    void Error();

private:
    void run(const QString &program, const QStringList &arguments, const QString &workingFolder = {});
    void DoCompleted(int exitCode, QProcess::ExitStatus status);
    // Links left by the unpacking must stay inside the destination; others are removed.
    static bool linksStayInside(const QString &folder);

    QProcess m_process;
    Operation m_operation = Operation::Idle;
    QString m_result, m_zipFile;
    bool m_synchronous = false;
    bool m_refused = false;
    bool m_unpacking = false;
};

} // namespace Updater
