/*
 * Runs zipinfo, unzip and zip as child processes and reports the outcome through signals.
 * Unpacking passes two checks: Decompress() has safeEntries() judge the listing before unzip
 * writes anything, and DoCompleted() has linksStayInside() judge the links on disk before success
 * is announced. One m_process and one set of result members serve both directions, so an operation
 * must have completed or been closed before the next starts.
 */
#include "update/ZipShell.h"

#include "update/FileHelpers.h"
#include "update/UpdaterLocale.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QTimer>

namespace Updater {

namespace {
constexpr int kListingMs = 30000;

// Runs a short listing command and returns its output; nullopt when it did not end well.
std::optional<QByteArray> output(const QString &program, const QStringList &arguments)
{
    QProcess process;
    // A program that asks a question gets end of input instead of waiting for an answer until the
    // time limit.
    process.setStandardInputFile(QProcess::nullDevice());
    process.start(program, arguments);
    // Also false when the program could not be started, so a missing zipinfo ends as nullopt too.
    if (!process.waitForFinished(kListingMs)) {
        process.kill();
        process.waitForFinished();
        return std::nullopt;
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return std::nullopt;
    return process.readAllStandardOutput();
}

// Judges the text of the name alone. Only a whole ".." part is refused: "a/../b" fails while
// "a..b" passes.
bool insideRelative(const QString &name)
{
    if (name.isEmpty() || name.startsWith(QLatin1Char('/')) || name.startsWith(QLatin1Char('\\')) ||
        name.contains(QLatin1Char('\\')) || (name.size() > 1 && name.at(1) == QLatin1Char(':')))
        return false;
    const QStringList parts = name.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (const QString &part : parts) {
        if (part == QLatin1String(".."))
            return false;
    }
    return true;
}
} // namespace

ZipShell::ZipShell(QObject *parent) : QObject(parent)
{
    m_process.setStandardInputFile(QProcess::nullDevice());
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    connect(&m_process, &QProcess::finished, this, &ZipShell::DoCompleted);
    connect(&m_process, &QProcess::errorOccurred, this, [this](QProcess::ProcessError e) {
        // QProcess sends no finished() when the program fails to start, so this path completes the
        // operation. Other errors, such as a crash, are followed by finished() and would complete
        // it twice.
        if (e == QProcess::FailedToStart)
            DoCompleted(-1, QProcess::CrashExit);
    });
}

ZipShell::~ZipShell()
{
    Close();
}

// Takes the names from one listing and the entry types from another, and refuses the archive
// unless both agree entry by entry.
std::optional<QStringList> ZipShell::safeEntries(const QString &archive, QString *why)
{
    auto refuse = [why](const QString &reason) -> std::optional<QStringList> {
        if (why)
            *why = reason;
        return std::nullopt;
    };
    // "-1" prints bare names, one a line; "-s" prints a line per entry that starts with its
    // permissions.
    const std::optional<QByteArray> names =
        output(QStringLiteral("zipinfo"), {QStringLiteral("-1"), archive});
    const std::optional<QByteArray> modes =
        output(QStringLiteral("zipinfo"), {QStringLiteral("-s"), archive});
    if (!names || !modes)
        return refuse(QStringLiteral("the archive cannot be read"));
    QStringList entries = QString::fromUtf8(*names).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (QString &e : entries) {
        if (e.endsWith(QLatin1Char('\r')))
            e.chop(1);
    }
    // Eight fields, then exactly one blank, then the name, so a name that begins with a blank
    // keeps it.
    static const QRegularExpression line(
        QStringLiteral("^(\\S+)\\s+\\S+\\s+\\S+\\s+\\d+\\s+\\S+\\s+\\S+\\s+\\S+\\s+\\S+\\s(.*)$"));
    QStringList links;
    int listed = 0;
    for (const QString &text : QString::fromUtf8(*modes).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QRegularExpressionMatch m = line.match(text);
        // The heading "Zip file size: 900 bytes, number of entries: 5" has eight fields and a
        // number in fourth place, so it would match the pattern and must be skipped by its text.
        if (!m.hasMatch() || text.startsWith(QLatin1String("Zip file size")))
            continue;
        // Comparing names keeps the link mark on the right entry, and the bound check comes first
        // because at() needs a valid index.
        if (listed >= entries.size() || m.captured(2) != entries.at(listed))
            return refuse(QStringLiteral("the archive's listing is not consistent"));
        if (m.captured(1).startsWith(QLatin1Char('l')))
            links << entries.at(listed);
        ++listed;
    }
    if (listed != entries.size())
        return refuse(QStringLiteral("the archive's listing is not consistent"));
    QSet<QString> seen;
    for (const QString &entry : entries) {
        if (!insideRelative(entry))
            return refuse(QStringLiteral("the archive holds an entry outside its folder: %1").arg(entry));
        // Cleaning makes "a//b", "a/./b" and "a/b/" all "a/b", so different spellings of one path
        // count as the same entry.
        QString key = QDir::cleanPath(entry);
        if (seen.contains(key))
            return refuse(QStringLiteral("the archive holds an entry twice: %1").arg(entry));
        seen.insert(key);
        for (const QString &link : links) {
            // The slash limits the match to whole parts: a link "lib" blocks "lib/x" but not
            // "library/x". All links were collected beforehand, so their place in the archive does
            // not matter.
            const QString prefix = QDir::cleanPath(link) + QLatin1Char('/');
            if (key.startsWith(prefix))
                return refuse(QStringLiteral("the archive writes through a link: %1").arg(entry));
        }
    }
    return entries;
}

bool ZipShell::linksStayInside(const QString &folder)
{
    const QString root = QDir(folder).canonicalPath();
    if (root.isEmpty())
        return false;
    bool inside = true;
    // Hidden and System bring in dot files and broken links. Links are not followed, so the walk
    // stays in the folder.
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        if (!info.isSymLink())
            continue;
        const QString target = info.symLinkTarget();
        const QString resolved = QDir::cleanPath(
            QFileInfo(target).isAbsolute() ? target : info.absolutePath() + QLatin1Char('/') + target);
        // The slash keeps a neighbour out: with root /t/a, the target /t/ab is refused.
        if (resolved != root && !resolved.startsWith(root + QLatin1Char('/'))) {
            // The walk goes on after the first stray link so that the others are removed as well.
            QFile::remove(info.filePath());
            inside = false;
        }
    }
    return inside;
}

void ZipShell::Decompress(const QString &archive, const QString &destination)
{
    const QString target = destination.isEmpty() ? QFileInfo(archive).absolutePath() : destination;
    m_result = target;
    m_zipFile = archive;
    m_refused = false;
    m_unpacking = true;
    if (!m_synchronous)
        m_operation = Operation::Decompressing;
    QString why;
    if (!safeEntries(archive, &why)) {
        qWarning("Palstora: archive refused: %s", qPrintable(why));
        // Makes DoCompleted() report failure.
        m_refused = true;
        if (m_synchronous)
            DoCompleted(1, QProcess::NormalExit);
        else
            QTimer::singleShot(0, this, [this] { DoCompleted(1, QProcess::NormalExit); });
        return;
    }
    QDir().mkpath(target);
    // "-n" leaves existing files alone; without it unzip would ask about each one.
    run(QStringLiteral("unzip"),
        {QStringLiteral("-q"), QStringLiteral("-n"), archive, QStringLiteral("-d"), target});
}

void ZipShell::Compress(const QString &source, const QString &destination)
{
    const QFileInfo info(source);
    QString target;
    if (destination.isEmpty())
        target = info.absolutePath() + QLatin1Char('/') + info.fileName() + QStringLiteral(".zip");
    else if (QFileInfo(destination).isDir())
        target = QDir(destination).filePath(info.fileName() + QStringLiteral(".zip"));
    else
        target = destination;
    m_result = QFileInfo(target).absoluteFilePath();
    m_unpacking = false;
    // Runs in the parent folder with the bare name, so /home/u/doc is stored as "doc". That is why
    // m_result was made absolute. "-y" stores links as links, and "--" keeps a name starting with
    // "-" from being read as an option.
    run(QStringLiteral("zip"),
        {QStringLiteral("-q"), QStringLiteral("-r"), QStringLiteral("-y"), m_result, QStringLiteral("--"),
         info.fileName()},
        info.absolutePath());
    if (!m_synchronous)
        m_operation = Operation::Compressing;
}

QString ZipShell::ContentsOf(const QString &archive)
{
    QProcess process;
    process.setStandardInputFile(QProcess::nullDevice());
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QStringLiteral("zipinfo"), {QStringLiteral("-1"), archive});
    if (!process.waitForFinished(kListingMs))
        process.kill();
    QString text = QString::fromUtf8(process.readAll());
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QString first = text.section(QLatin1Char('\n'), 0, 0);
    // A folder is listed with a slash: "App/" gives "App".
    if (first.endsWith(QLatin1Char('/')))
        first.chop(1);
    return first;
}

void ZipShell::WindowsUnzip(const QString &, const QString &)
{
    throw UpdaterException(UpdaterException::kErrorImproperFunction(),
                           QStringLiteral("Updater.ZipShell.WindowsUnzip"));
}

void ZipShell::run(const QString &program, const QStringList &arguments, const QString &workingFolder)
{
    m_process.setWorkingDirectory(workingFolder);
    m_process.start(program, arguments);
    if (m_synchronous) {
        // finished() is delivered during this wait, so DoCompleted() has run by the time run()
        // returns.
        m_process.waitForFinished(-1);
    }
}

void ZipShell::Close()
{
    if (m_process.state() != QProcess::NotRunning) {
        // With signals blocked the kill does not reach DoCompleted(), so no Error() follows a
        // deliberate close.
        m_process.blockSignals(true);
        m_process.kill();
        m_process.waitForFinished(5000);
        m_process.blockSignals(false);
    }
    m_operation = Operation::Idle;
    m_result.clear();
    m_zipFile.clear();
}

void ZipShell::DoCompleted(int exitCode, QProcess::ExitStatus status)
{
    bool ok = status == QProcess::NormalExit && exitCode == 0 && !m_refused;
    const Operation operation = m_operation;
    // Tested through m_unpacking rather than the operation, which stays Idle in a synchronous run.
    if (ok && m_unpacking && !linksStayInside(m_result)) {
        qWarning("Palstora: the unpacked archive held a link pointing outside it");
        ok = false;
    }
    m_unpacking = false;
    const QString result = m_result, zip = m_zipFile;
    // A synchronous run that succeeds matches no branch and emits nothing; a failed one still
    // emits Error().
    if (!ok)
        emit Error();
    else if (operation == Operation::Compressing)
        emit CompressCompleted(result);
    else if (operation == Operation::Decompressing)
        emit DecompressCompleted(zip, QFileInfo(result).absoluteFilePath());
    m_result.clear();
    m_zipFile.clear();
    m_operation = Operation::Idle;
    m_refused = false;
}

} // namespace Updater
