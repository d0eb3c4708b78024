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

PictureCache::Entry *PictureCache::entry(qint64 pageId, const QString &changeTime, const QString &base64,
                                         QImage *decoded)
{
    if (Entry *e = m_cache.object(pageId)) {
        if (e->changeTime == changeTime && e->base64 == base64) {
            *decoded = e->image;
            return e;
        }
    }
    auto *e = new Entry{changeTime, base64, PictureCodec::decode(base64), {}};
    ++m_decodes;
    *decoded = e->image;
    const qsizetype cost = std::max<qsizetype>(1, (e->image.sizeInBytes() + base64.size() * 2) / 1024);
    // An entry too big to keep is dropped by the cache at once; the picture still draws this time.
    if (!m_cache.insert(pageId, e, cost))
        return nullptr;
    return e;
}

QImage PictureCache::picture(qint64 pageId, const QString &changeTime, const QString &base64)
{
    if (base64.isEmpty())
        return {};
    QImage image;
    entry(pageId, changeTime, base64, &image);
    return image;
}

QImage PictureCache::scaledPicture(qint64 pageId, const QString &changeTime, const QString &base64,
                                   const QSize &size)
{
    if (base64.isEmpty() || size.isEmpty())
        return {};
    QImage original;
    Entry *e = entry(pageId, changeTime, base64, &original);
    if (original.isNull() || original.size() == size)
        return original;
    if (e && e->scaled.size() == size)
        return e->scaled;
    const QImage scaled = original.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    if (e)
        e->scaled = scaled;
    return scaled;
}

void PictureCache::clear()
{
    m_cache.clear();
}

} // namespace render
