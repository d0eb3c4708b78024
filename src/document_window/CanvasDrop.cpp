#include "document_window/CanvasDrop.h"

#include <QFileInfo>
#include <QMimeData>
#include <QUrl>

namespace canvasdrop {

QString firstDroppedFile(const QMimeData *data)
{
    if (!data || !data->hasUrls())
        return {};
    const QList<QUrl> urls = data->urls();
    if (urls.isEmpty() || !urls.first().isLocalFile())
        return {};
    return urls.first().toLocalFile();
}

bool isFlatplanDocument(const QString &path)
{
    return QFileInfo(path).suffix().compare(QLatin1String("pstrdb"), Qt::CaseInsensitive) == 0;
}

} // namespace canvasdrop
