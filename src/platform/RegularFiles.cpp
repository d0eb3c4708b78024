#include "platform/RegularFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMutex>
#include <QSet>
#include <QStandardPaths>

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

FileRead readRegularFile(const QString &path, QByteArray *content)
{
    if (content)
        content->clear();
    // O_NONBLOCK: the open itself returns at once even on a FIFO; what was opened is looked at
    // through its own descriptor, so a swap after a check cannot slip a FIFO in.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOENT || errno == ENOTDIR ? FileRead::Missing : FileRead::Failed;
    struct stat st
    {
    };
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return FileRead::NotAFile;
    }
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return FileRead::Failed;
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return FileRead::Failed;
    if (content)
        *content = bytes;
    return FileRead::Read;
}

bool userMayWrite(const QString &path)
{
    const QByteArray native = QFile::encodeName(path);
    struct stat st
    {
    };
    if (path.isEmpty() || ::stat(native.constData(), &st) != 0)
        return false;
    // A folder is changed through its entries, which also takes the right to pass through it.
    const int wanted = S_ISDIR(st.st_mode) ? W_OK | X_OK : W_OK;
    if (::faccessat(AT_FDCWD, native.constData(), wanted, AT_EACCESS) != 0)
        return false;
    if (::geteuid() != 0)
        return true;
    return st.st_uid == 0 ? (st.st_mode & S_IWUSR) != 0 : (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0;
}

bool absentOrRegularFile(const QString &path)
{
    struct stat st
    {
    };
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return errno == ENOENT || errno == ENOTDIR;
    return S_ISREG(st.st_mode);
}

std::unique_ptr<QSettings> openSettings(const QString &iniFile)
{
    QStringList files;
    if (!iniFile.isEmpty()) {
        files << iniFile;
    } else {
        // The files QSettings reads for this organisation and application: the user's, then the
        // system's, each for the application and for the whole organisation.
        const QString organisation = QCoreApplication::organizationName();
        const QString application = QCoreApplication::applicationName();
        for (const QString &folder :
             QStandardPaths::standardLocations(QStandardPaths::GenericConfigLocation)) {
            const QDir dir(folder);
            files << dir.filePath(organisation + QLatin1Char('/') + application + QStringLiteral(".conf"))
                  << dir.filePath(organisation + QStringLiteral(".conf"));
        }
    }
    for (const QString &file : std::as_const(files)) {
        if (!absentOrRegularFile(file)) {
            // Said once a run: settings are opened for every value read.
            static QSet<QString> told;
            static QMutex mutex;
            const QMutexLocker locker(&mutex);
            if (!told.contains(file)) {
                told.insert(file);
                qWarning("Palstora: the settings file %s is not a regular file; settings are not read",
                         qPrintable(file));
            }
            return std::make_unique<QSettings>(QString(), QSettings::IniFormat);
        }
    }
    if (!iniFile.isEmpty())
        return std::make_unique<QSettings>(iniFile, QSettings::IniFormat);
    return std::make_unique<QSettings>();
}

} // namespace platform
