#include "document/DocumentChanges.h"

#include "document/FileIdentity.h"

#include <QFileInfo>

namespace document {

DocumentChanges &DocumentChanges::instance()
{
    static DocumentChanges changes;
    return changes;
}

QString DocumentChanges::key(const QString &path)
{
    // By device and inode: a hard link, a link or another spelling of the path is the same document.
    const QByteArray identity = fileIdentity(path);
    if (!identity.isEmpty())
        return QStringLiteral("file:") + QString::fromLatin1(identity);
    const QString canonical = QFileInfo(path).canonicalFilePath();
    return canonical.isEmpty() ? path : canonical;
}

void DocumentChanges::notifyChanged(const QString &path)
{
    if (path.isEmpty())
        return;
    emit changed(key(path));
}

void DocumentChanges::notifyPagesWrittenWithoutUndo(const QString &path)
{
    if (path.isEmpty())
        return;
    emit pagesWrittenWithoutUndo(key(path));
}

} // namespace document
