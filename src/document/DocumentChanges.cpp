#include "document/DocumentChanges.h"

#include <QFileInfo>

namespace document {

DocumentChanges &DocumentChanges::instance()
{
    static DocumentChanges changes;
    return changes;
}

QString DocumentChanges::key(const QString &path)
{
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
