/*
 * Holds the file work of an update: hashing a file, making and clearing temporary folders,
 * checking write access, and finding the installed and the unpacked bundle. Temporary folders
 * carry the process id in their name and a mark file inside; GetTemporaryFolder() writes both, and
 * RemoveStaleTemporaryFolders() relies on them to choose what to delete. The walks through folders
 * don't follow symbolic links, so they stay within the tree they were given. Failure is reported
 * by an empty string or false, not by an exception.
 */
#include "update/FileHelpers.h"

#include "update/UpdateHost.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QQueue>
#include <QTemporaryDir>

#include <cerrno>
#include <limits>

#include <signal.h>
#include <unistd.h>

namespace Updater {

QString HashOfFile(const QString &path)
{
    if (path.isEmpty())
        return {};
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash md5(QCryptographicHash::Md5);
    while (!file.atEnd()) {
        // Reading in pieces of at most 1,000,000 bytes keeps memory use flat however large the
        // file is.
        const QByteArray chunk = file.read(1000000);
        if (chunk.isEmpty() && file.error() != QFileDevice::NoError)
            return {};
        md5.addData(chunk);
    }
    // The loop can also end on a read error, and then the digest would cover only part of the
    // file.
    if (file.error() != QFileDevice::NoError)
        return {};
    // Gives 32 upper-case hex digits, so a comparison with another hash must allow for letter
    // case.
    return QString::fromLatin1(md5.result().toHex().toUpper());
}

namespace {
const QString kTemporaryPrefix = QStringLiteral(".palstora-update-");
// The file each of our folders holds from its making on: only a folder with it is ours to remove.
const QString kFolderMark = QStringLiteral(".palstora-update-folder");
const QByteArray kFolderMarkText("Palstora update folder\n");

bool holdsMark(const QString &folder)
{
    // The size is compared before the file is opened, so a large file under this name is never
    // read in.
    const QFileInfo mark(QDir(folder).filePath(kFolderMark));
    if (mark.isSymLink() || !mark.isFile() || mark.size() != kFolderMarkText.size())
        return false;
    QFile file(mark.filePath());
    return file.open(QIODevice::ReadOnly) && file.readAll() == kFolderMarkText;
}

// Whether the folder, named "<prefix><process id>-…", belongs to a process that still runs: a
// download or an install of it may be going on. A name without a process id is an orphan.
bool ownerProcessRuns(const QString &name)
{
    const QString rest = name.mid(kTemporaryPrefix.size());
    const qsizetype dash = rest.indexOf(QLatin1Char('-'));
    bool ok = false;
    // For a folder name ending in "1234-AbCdEf" after the prefix, the part before the dash gives
    // 1234. A missing or leading dash gives 0, which counts as no owner.
    const qint64 pid = dash > 0 ? rest.left(dash).toLongLong(&ok) : 0;
    // To kill(), zero and negative numbers mean process groups, and a number beyond pid_t would
    // change in the cast and name another process.
    if (!ok || pid <= 0 || pid > std::numeric_limits<pid_t>::max())
        return false;
    // Signal 0 delivers nothing and only tests for existence; EPERM means that the process exists
    // but belongs to another user.
    return ::kill(pid_t(pid), 0) == 0 || errno == EPERM;
}
} // namespace

QString GetTemporaryFolder(const QString &parent)
{
    const QString base = parent.isEmpty() ? QDir::tempPath() : parent;
    QTemporaryDir dir(QDir(base).filePath(kTemporaryPrefix + QString::number(QCoreApplication::applicationPid()) +
                                          QStringLiteral("-XXXXXX")));
    if (!dir.isValid())
        return {};
    QFile mark(QDir(dir.path()).filePath(kFolderMark));
    // The folder still removes itself at this point, so an early return leaves no unmarked folder
    // behind.
    if (!mark.open(QIODevice::NewOnly) || mark.write(kFolderMarkText) != kFolderMarkText.size() ||
        !mark.flush())
        return {};
    // From here on the folder outlives this function and the caller has to delete it.
    dir.setAutoRemove(false);
    return dir.path();
}

void RemoveStaleTemporaryFolders(const QString &parent)
{
    const QString base = parent.isEmpty() ? QDir::tempPath() : parent;
    // The prefix starts with a dot, so the folders would not be listed without QDir::Hidden.
    const QFileInfoList entries =
        QDir(base).entryInfoList({kTemporaryPrefix + QLatin1Char('*')}, QDir::Dirs | QDir::Hidden | QDir::System |
                                                                          QDir::NoDotAndDotDot);
    for (const QFileInfo &entry : entries) {
        // Only real folders of this user that we made and whose process has ended.
        if (entry.isSymLink() || !entry.isDir() || entry.ownerId() != uint(geteuid()) ||
            ownerProcessRuns(entry.fileName()) || !holdsMark(entry.absoluteFilePath()))
            continue;
        DeleteRecursive(entry.absoluteFilePath());
    }
}

void DeleteRecursive(const QString &path)
{
    if (path.isEmpty())
        return;
    const QFileInfo info(path);
    // exists() follows links and is false for a dangling one, so the link test is needed to have
    // such a link removed as well.
    if (!info.exists() && !info.isSymLink())
        return;
    if (info.isDir() && !info.isSymLink()) {
        const QFileInfoList entries =
            QDir(path).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
        for (const QFileInfo &entry : entries) {
            // A link to a folder is removed as a link; descending into it would empty a folder
            // outside the tree.
            if (entry.isDir() && !entry.isSymLink())
                DeleteRecursive(entry.filePath());
            else
                QFile::remove(entry.filePath());
        }
        // rmdir() removes only an empty folder, so this must follow the loop, and a folder with an
        // entry that couldn't be removed stays.
        QDir().rmdir(path);
        return;
    }
    QFile::remove(path);
}

// Checks the path itself, then its contents level by level with a queue, and stops at the first
// entry that can't be written. An empty or missing path gives false.
bool IsWriteableRecursive(const QString &path)
{
    if (path.isEmpty())
        return false;
    const QFileInfo info(path);
    if (!info.exists())
        return false;
    if (!isWriteable(path))
        return false;
    if (!info.isDir() || info.isSymLink())
        return true;
    QQueue<QString> queue;
    queue.enqueue(path);
    while (!queue.isEmpty()) {
        const QFileInfoList entries =
            QDir(queue.dequeue())
                .entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
        for (const QFileInfo &entry : entries) {
            if (!isWriteable(entry.filePath()))
                return false;
            if (entry.isDir() && !entry.isSymLink())
                queue.enqueue(entry.filePath());
        }
    }
    return true;
}

QString bundleExecutablePath()
{
    return QStringLiteral("Contents/bin/palstora");
}

// Climbs from the program through "bin" and "Contents" by name alone, without touching the disk
// for those folders. "/opt/x/App/Contents/bin/app" gives "/opt/x/App", while
// "/App/Contents/bin/app" gives an empty text because the bundle's parent is the root.
QString bundleOfExecutable(const QString &executable)
{
    if (executable.isEmpty())
        return {};
    const QString program = QDir::cleanPath(QFileInfo(executable).absoluteFilePath());
    const QString bin = QFileInfo(program).path();
    if (QFileInfo(bin).fileName() != QLatin1String("bin"))
        return {};
    const QString contents = QFileInfo(bin).path();
    if (QFileInfo(contents).fileName() != QLatin1String("Contents"))
        return {};
    const QString bundle = QFileInfo(contents).path();
    const QString parent = QFileInfo(bundle).path();
    // Moves happen in the bundle's parent folder: never the root or a folder right below it.
    if (bundle == QLatin1String("/") || parent == QLatin1String("/") ||
        QFileInfo(bundle).fileName().isEmpty())
        return {};
    return bundle;
}

QString TrueExecutableFile()
{
    const UpdateApplication *app = application();
    return app ? bundleOfExecutable(app->executableFile()) : QString();
}

QString newBundleIn(const QString &unpackFolder, QString *why)
{
    auto fail = [why](const QString &reason) {
        if (why)
            *why = reason;
        return QString();
    };
    QFileInfoList top =
        QDir(unpackFolder)
            .entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    // Our own mark lies beside the unpacked files and would otherwise count as a second entry.
    top.removeIf([](const QFileInfo &entry) { return entry.fileName() == kFolderMark; });
    if (top.size() != 1)
        return fail(QStringLiteral("the archive must hold exactly one folder"));
    const QFileInfo bundle = top.constFirst();
    if (!bundle.isDir() || bundle.isSymLink())
        return fail(QStringLiteral("the archive's top entry is not a folder"));
    const QString contents = bundle.filePath() + QStringLiteral("/Contents");
    const QString binFolder = contents + QStringLiteral("/bin");
    const QFileInfo program(bundle.filePath() + QLatin1Char('/') + bundleExecutablePath());
    // Links are refused at each step down to the program, so the file tested is the one inside the
    // bundle and not one elsewhere.
    if (QFileInfo(contents).isSymLink() || QFileInfo(binFolder).isSymLink() || program.isSymLink() ||
        !program.isFile() || !program.isExecutable())
        return fail(QStringLiteral("the archive holds no program at %1").arg(bundleExecutablePath()));
    return bundle.filePath();
}

// Replaces separators, wildcard characters and control characters one for one, so "a/b?.zip"
// becomes "a_b_.zip".
QString safeFileName(const QString &name)
{
    QString safe = name;
    for (QChar &c : safe) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char('*') ||
            c == QLatin1Char('?') || c == QLatin1Char('[') || c == QLatin1Char(']') || c.unicode() < 0x20)
            c = QLatin1Char('_');
    }
    // These names would be empty, mean a folder or look like a command option; the prefix turns
    // "-x" into "download-x" and ".." into "download..".
    if (safe.isEmpty() || safe == QLatin1String(".") || safe == QLatin1String("..") ||
        safe.startsWith(QLatin1Char('-')))
        safe.prepend(QStringLiteral("download"));
    return safe;
}

} // namespace Updater
