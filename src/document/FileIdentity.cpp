/*
 * Turns a path into a comparable "device:inode" text through stat, which follows links, so a link
 * and its target give the same identity.
 */
#include "document/FileIdentity.h"

#include <QFile>

#include <sys/stat.h>

namespace document {

QByteArray fileIdentity(const QString &path)
{
    struct stat st
    {
    };
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return {};
    return QByteArray::number(quint64(st.st_dev)) + ':' + QByteArray::number(quint64(st.st_ino));
}

} // namespace document
