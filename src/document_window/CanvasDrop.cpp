/*
 * Sorts out what a drag from outside carries: it takes the first local file from the drag data,
 * then tells documents by file name suffix and pictures by content.
 */
#include "document_window/CanvasDrop.h"

#include <QFileInfo>
#include <QMimeData>
#include <QMimeDatabase>
#include <QUrl>

namespace canvasdrop {

QString firstDroppedFile(const QMimeData *data)
{
    if (!data || !data->hasUrls())
        return {};
    const QList<QUrl> urls = data->urls();
    // Only the first URL counts: a web link followed by a local file gives an empty result.
    if (urls.isEmpty() || !urls.first().isLocalFile())
        return {};
    return urls.first().toLocalFile();
}

bool isFlatplanDocument(const QString &path)
{
    // suffix() is the part after the last dot, so "plan.v2.PSTRDB" matches too; the file itself is
    // not opened.
    return QFileInfo(path).suffix().compare(QLatin1String("pstrdb"), Qt::CaseInsensitive) == 0;
}

bool isPictureFile(const QString &path)
{
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return false;
    static const char *const kPictureTypes[] = {"application/pdf", "image/bmp", "image/tiff",
                                                "image/gif",       "image/png", "image/jpeg"};
    const QMimeType type = QMimeDatabase().mimeTypeForFile(path, QMimeDatabase::MatchContent);
    for (const char *name : kPictureTypes) {
        // inherits() also accepts types derived from a listed one.
        if (type.inherits(QLatin1String(name)))
            return true;
    }
    return false;
}

} // namespace canvasdrop
