/*
 * Turns stored Base64 text into images and back, and keeps the results per page so that repeated
 * paints seldom decode. A lookup builds a Source from the change time and the text, finds or
 * renews the page's Entry, and decodes only when neither that entry nor the kept original can
 * answer. Sizes and scaled copies live in one cache and full pictures in another, so a full
 * picture can be evicted while its size stays known.
 */
#include "render/PictureCodec.h"

#include <QBuffer>
#include <QHash>
#include <QImageReader>
#include <QImageWriter>

#include <algorithm>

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
    // The allocation limit is a static setting of QImageReader, so this call sets it for the whole
    // process and not just for this reader.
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

PictureCache::PictureCache(qsizetype maxKilobytes)
    : m_entries(std::max<qsizetype>(1, maxKilobytes)), m_originals(std::max<qsizetype>(1, maxKilobytes / 2))
{
}

PictureCache::Source PictureCache::sourceOf(const QString &changeTime, const QString &base64)
{
    // Comparing buffer address and length avoids hashing megabytes again for the same shared
    // string. An equal text in another buffer is merely hashed once more and gives the same
    // Source.
    if (base64.constData() != m_lastText.constData() || base64.size() != m_lastText.size()) {
        m_lastText = base64;
        m_lastSource = Source{QString(), base64.size(), qHash(base64)};
    }
    Source source = m_lastSource;
    source.changeTime = changeTime;
    return source;
}

// Replaces an entry whose source no longer matches, which also drops its scaled copies. The cache
// owns the returned pointer; it holds only until the entry is reinserted or evicted.
PictureCache::Entry *PictureCache::entry(qint64 pageId, const Source &source)
{
    if (Entry *e = m_entries.object(pageId); e && e->source == source)
        return e;
    auto *e = new Entry{source, false, {}, {}};
    if (!m_entries.insert(pageId, e, 1))
        return nullptr;
    return e;
}

QImage PictureCache::decoded(qint64 pageId, const Source &source, const QString &base64, Entry *e)
{
    if (e && e->decoded && e->size.isEmpty())
        return {}; // undecodable, and remembered as such
    if (const Original *o = m_originals.object(pageId); o && o->source == source)
        return o->image;
    const QImage image = PictureCodec::decode(base64);
    ++m_decodes;
    if (e) {
        e->decoded = true;
        e->size = image.isNull() ? QSize() : image.size();
    }
    if (!image.isNull()) {
        // A picture too big to keep is dropped by the cache at once; it still draws this time.
        const qsizetype cost = std::max<qsizetype>(1, image.sizeInBytes() / 1024);
        m_originals.insert(pageId, new Original{source, image}, cost);
    } else {
        // The new text is no picture, so an original left from the page's earlier text must not
        // keep taking up room.
        m_originals.remove(pageId);
    }
    return image;
}

// QCache fixes a cost at insertion, so the entry is taken out and put back with its new one: a
// single 400 x 300 copy at 4 bytes a pixel is 480000 bytes, giving 1 + 468 = 469. An entry costing
// more than the whole cache is deleted by the insert.
void PictureCache::recost(qint64 pageId)
{
    Entry *e = m_entries.take(pageId);
    if (!e)
        return;
    qsizetype bytes = 0;
    for (const QImage &image : std::as_const(e->scaled))
        bytes += image.sizeInBytes();
    m_entries.insert(pageId, e, 1 + bytes / 1024);
}

QImage PictureCache::picture(qint64 pageId, const QString &changeTime, const QString &base64)
{
    if (base64.isEmpty())
        return {};
    const Source source = sourceOf(changeTime, base64);
    return decoded(pageId, source, base64, entry(pageId, source));
}

QSize PictureCache::pictureSize(qint64 pageId, const QString &changeTime, const QString &base64)
{
    if (base64.isEmpty())
        return {};
    const Source source = sourceOf(changeTime, base64);
    Entry *e = entry(pageId, source);
    if (e && e->decoded)
        return e->size;
    const QImage image = decoded(pageId, source, base64, e);
    return image.isNull() ? QSize() : image.size();
}

QImage PictureCache::scaledPicture(qint64 pageId, const QString &changeTime, const QString &base64,
                                   const QSize &size)
{
    if (base64.isEmpty() || size.isEmpty())
        return {};
    const Source source = sourceOf(changeTime, base64);
    Entry *e = entry(pageId, source);
    if (e) {
        for (const QImage &image : std::as_const(e->scaled)) {
            if (image.size() == size)
                return image;
        }
    }
    const QImage original = decoded(pageId, source, base64, e);
    if (original.isNull())
        return {};
    QImage scaled = original.size() == size
                        ? original
                        : original.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // Drawing converts a straight-alpha picture to premultiplied on every paint; done once here.
    if (scaled.format() == QImage::Format_ARGB32)
        scaled.convertTo(QImage::Format_ARGB32_Premultiplied);
    if (e) {
        // The screen, the printer and the single-page editor each draw at their own size.
        e->scaled.prepend(scaled);
        if (e->scaled.size() > 3)
            e->scaled.removeLast();
        // Must come last, because the entry may be gone afterwards; `scaled` shares the pixels and
        // stays valid.
        recost(pageId);
    }
    return scaled;
}

void PictureCache::clear()
{
    // With the held text empty, the next lookup hashes afresh, as lookups turn empty texts away
    // earlier. The decode count is kept.
    m_lastText.clear();
    m_entries.clear();
    m_originals.clear();
}

} // namespace render
