#pragma once

#include <QCache>
#include <QImage>
#include <QSize>
#include <QString>

namespace render {

// Page pictures (`sivun_kuva`) are Base64 text of a PNG. Reading detects the format from the
// bytes, so pictures stored in another image format still show.
class PictureCodec
{
public:
    // Largest picture a decode may allocate, in megabytes; bigger pictures are no picture.
    static constexpr int kAllocationLimitMb = 64;
    // Longer Base64 texts are not decoded at all.
    static constexpr qsizetype kMaxBase64Length = 64 * 1024 * 1024;

    // The picture, or a null image when the text is empty or does not decode to one.
    static QImage decode(const QString &base64);
    // Base64 text of the picture as PNG; the empty text for a null image or when encoding fails.
    static QString encode(const QImage &picture);
};

// Decoded page pictures, kept between paints so that a paint does not decode every picture again.
// An entry is keyed by page ID and holds the change time and the stored text it came from; it is used
// only while both still match the row (a pasted composition changes the picture but not the time).
class PictureCache
{
public:
    explicit PictureCache(qsizetype maxKilobytes = 128 * 1024);

    // The decoded picture of the page (null when it has none or it does not decode).
    QImage picture(qint64 pageId, const QString &changeTime, const QString &base64);
    // The same picture smoothly scaled to `size`, kept so that drawing it again is a plain copy.
    QImage scaledPicture(qint64 pageId, const QString &changeTime, const QString &base64, const QSize &size);
    void clear();
    int decodeCount() const { return m_decodes; }

private:
    struct Entry
    {
        QString changeTime;
        QString base64;
        QImage image;
        QImage scaled;
    };
    Entry *entry(qint64 pageId, const QString &changeTime, const QString &base64, QImage *decoded);
    QCache<qint64, Entry> m_cache;
    int m_decodes = 0;
};

} // namespace render
