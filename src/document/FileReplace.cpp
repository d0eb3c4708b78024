#include "document/FileReplace.h"

#include "document/Sqlite.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace document {

namespace {

std::function<void(const QString &)> &beforeReplaceHook()
{
    static std::function<void(const QString &)> hook;
    return hook;
}

const QStringList &journalSuffixes()
{
    static const QStringList s = {QStringLiteral("-journal"), QStringLiteral("-wal"), QStringLiteral("-shm")};
    return s;
}

const QLatin1String kTemporaryPrefix(".palstora.");

// SQLite's application ID (bytes 68..71 of its header, big-endian) while the file is a temporary of
// ours: "Plst". A finished document holds 0 there.
constexpr quint32 kTemporaryMark = 0x506c7374;
constexpr off_t kApplicationIdOffset = 68;

// ".palstora.<name>.<ext>.XXXXXX": the names TemporaryBeside makes for documents, templates and
// libraries (mkstemp fills the six places with letters and digits).
const QRegularExpression &temporaryName()
{
    static const QRegularExpression re(QStringLiteral("^%1.+\\.(pstrdb|pstrtp|pstrcu)\\.[A-Za-z0-9]{6}$")
                                           .arg(QRegularExpression::escape(kTemporaryPrefix)),
                                       QRegularExpression::CaseInsensitiveOption);
    return re;
}

// Whether the open file is an SQLite database that bears the mark of markAsTemporary.
bool bearsMark(int fd)
{
    unsigned char header[kApplicationIdOffset + 4];
    if (::pread(fd, header, sizeof header, 0) != ssize_t(sizeof header) ||
        std::memcmp(header, "SQLite format 3\0", 16) != 0)
        return false;
    const unsigned char *id = header + kApplicationIdOffset;
    return (quint32(id[0]) << 24 | quint32(id[1]) << 16 | quint32(id[2]) << 8 | quint32(id[3])) ==
           kTemporaryMark;
}

QByteArray native(const QString &path)
{
    return QFile::encodeName(path);
}

// The file's status without following a link; nullopt when there is nothing under the name.
std::optional<struct stat> statOf(const QString &path)
{
    struct stat st
    {
    };
    if (::lstat(native(path).constData(), &st) != 0)
        return std::nullopt;
    return st;
}

bool isOursToRemove(const struct stat &st)
{
    return S_ISREG(st.st_mode) && st.st_uid == ::geteuid();
}

bool sameFile(const struct stat &a, const struct stat &b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Removes `path` when it is still the file `st` describes and ours to remove.
void removeIfOurs(const QString &path)
{
    const std::optional<struct stat> st = statOf(path);
    if (st && isOursToRemove(*st))
        ::unlink(native(path).constData());
}

// Removes one leftover temporary when no save holds its lock; its journals go with it.
void removeIfStale(const QString &path)
{
    const std::optional<struct stat> seen = statOf(path);
    if (!seen || !isOursToRemove(*seen))
        return;
    const int fd = ::open(native(path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return;
    struct stat opened
    {
    };
    if (::fstat(fd, &opened) == 0 && sameFile(opened, *seen) && isOursToRemove(opened) &&
        ::flock(fd, LOCK_EX | LOCK_NB) == 0 && bearsMark(fd)) {
        // Locked by us now: no save can be using it, and the name still has to be this file. Its
        // journals go first, so that none is ever left without the file that proves it ours.
        const std::optional<struct stat> now = statOf(path);
        if (now && sameFile(*now, opened)) {
            for (const QString &suffix : journalSuffixes())
                removeIfOurs(path + suffix);
            ::unlink(native(path).constData());
        }
    }
    ::close(fd);
}

} // namespace

TemporaryBeside::TemporaryBeside(const QString &target) : m_target(target)
{
    const QFileInfo info(target);
    const QString pattern =
        info.absoluteDir().filePath(QStringLiteral("%1%2.XXXXXX").arg(kTemporaryPrefix, info.fileName()));
    // A cleaner in another program may take the fresh file between its creation and our lock; the
    // name is then no longer ours, and another one is made.
    for (int attempt = 0; attempt < 8; ++attempt) {
        QByteArray name = native(pattern);
        const int fd = ::mkostemp(name.data(), O_CLOEXEC);
        if (fd < 0) {
            m_error = QString::fromLocal8Bit(std::strerror(errno));
            return;
        }
        struct stat opened
        {
        };
        const bool locked = ::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &opened) == 0;
        const QString path = QFile::decodeName(name);
        const std::optional<struct stat> now = statOf(path);
        if (locked && now && sameFile(*now, opened)) {
            ::fchmod(fd, S_IRUSR | S_IWUSR);
            m_fd = fd;
            m_path = path;
            return;
        }
        ::close(fd);
    }
    m_error = QStringLiteral("no temporary file could be made beside %1").arg(info.fileName());
}

TemporaryBeside::~TemporaryBeside()
{
    if (!m_path.isEmpty()) {
        for (const QString &suffix : journalSuffixes())
            removeIfOurs(m_path + suffix);
        ::unlink(native(m_path).constData());
    }
    if (m_fd >= 0)
        ::close(m_fd);
}

bool TemporaryBeside::replaceTarget(QString *error)
{
    auto fail = [&](const QString &message) {
        if (error)
            *error = message;
        return false;
    };
    if (m_path.isEmpty())
        return fail(m_error);
    if (const auto &hook = beforeReplaceHook())
        hook(m_path);
    const QString name = QFileInfo(m_target).fileName();
    // No connection has the file open now, so the four bytes can be written as they stand.
    static const char unmarked[4] = {};
    if (bearsMark(m_fd) && ::pwrite(m_fd, unmarked, sizeof unmarked, kApplicationIdOffset) != sizeof unmarked)
        return fail(QStringLiteral("cannot finish %1").arg(name));
    // Before the rename: afterwards SQLite would play an old journal back into the new file.
    if (!removeLeftoverJournals(m_target))
        return fail(QStringLiteral("a journal left beside %1 cannot be removed").arg(name));
    // rename(2) replaces the target in one step; QFile::rename refuses an existing target.
    if (std::rename(native(m_path).constData(), native(m_target).constData()) != 0)
        return fail(QStringLiteral("cannot replace %1").arg(name));
    m_path.clear();
    ::close(m_fd);
    m_fd = -1;
    return true;
}

void removeStaleTemporaries(const QString &folder)
{
    const QDir dir(folder);
    const QStringList names =
        dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Unsorted);
    // A journal goes only with the temporary it belongs to: on its own nothing proves it ours.
    for (const QString &name : names) {
        if (temporaryName().match(name).hasMatch())
            removeIfStale(dir.filePath(name));
    }
}

bool markAsTemporary(sqlite::Connection &db)
{
    return db.exec(QStringLiteral("PRAGMA application_id=%1").arg(qint32(kTemporaryMark)));
}

bool removeLeftoverJournals(const QString &path)
{
    bool removed = true;
    for (const QString &suffix : journalSuffixes()) {
        const QByteArray name = native(path + suffix);
        if (::unlink(name.constData()) != 0 && errno != ENOENT)
            removed = false;
    }
    return removed;
}

namespace testing {
void setBeforeReplace(std::function<void(const QString &)> hook)
{
    beforeReplaceHook() = std::move(hook);
}
} // namespace testing

} // namespace document
