#include "render/PictureCodec.h"

#include <QBuffer>
#include <QImageReader>
#include <QImageWriter>

namespace render {

QImage PictureCodec::decode(const QString &base64)
{
    if (base64.isEmpty() || base64.size() > kMaxBase64Length)
        return {};
    QByteArray bytes = QByteArray::fromBase64(base64.toLatin1());
    if (bytes.isEmpty())
        return {};
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    reader.setAllocationLimit(kAllocationLimitMb);
    QImage image;
    if (!reader.read(&image))
        return {};
    return image;
}

QString PictureCodec::encode(const QImage &picture)
{
    if (picture.isNull())
        return {};
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    if (!writer.write(picture))
        return {};
    return QString::fromLatin1(bytes.toBase64());
}

PictureCache::PictureCache(qsizetype maxKilobytes) : m_cache(maxKilobytes) {}

QImage PictureCache::picture(qint64 pageId, const QString &changeTime, const QString &base64)
{
    if (base64.isEmpty())
        return {};
    if (const Entry *e = m_cache.object(pageId)) {
        if (e->changeTime == changeTime && e->base64 == base64)
            return e->image;
    }
    auto *entry = new Entry{changeTime, base64, PictureCodec::decode(base64)};
    ++m_decodes;
    const QImage image = entry->image;
    const qsizetype cost = std::max<qsizetype>(1, (image.sizeInBytes() + base64.size() * 2) / 1024);
    // A picture too big to keep is dropped by the cache; it is still drawn this time.
    m_cache.insert(pageId, entry, cost);
    return image;
}

void PictureCache::clear() { m_cache.clear(); }

} // namespace render
