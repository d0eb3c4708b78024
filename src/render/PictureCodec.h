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
// An entry is keyed by page ID and remembers the change time and the stored text it came from; it is
// used only while both still match the row (a pasted composition changes the picture but not the time).
// A paint needs only the picture's size and its copies scaled to the sizes it draws, which are small:
// those are kept for every picture (up to `maxKilobytes`), the full decoded pictures only as far as
// half of that holds them.
class PictureCache
{
public:
    explicit PictureCache(qsizetype maxKilobytes = 128 * 1024);

    // The decoded picture of the page (null when it has none or it does not decode).
    QImage picture(qint64 pageId, const QString &changeTime, const QString &base64);
    // The size of that picture (empty when there is none), without decoding it again.
    QSize pictureSize(qint64 pageId, const QString &changeTime, const QString &base64);
    // The same picture smoothly scaled to `size`, kept so that drawing it again is a plain copy.
    QImage scaledPicture(qint64 pageId, const QString &changeTime, const QString &base64, const QSize &size);
    void clear();
    int decodeCount() const { return m_decodes; }
    // What the cache holds now, in kilobytes of pictures (originals and scaled copies).
    qsizetype heldKilobytes() const { return m_entries.totalCost() + m_originals.totalCost(); }

private:
    // Which stored picture an entry came from: its change time, and its text by length and hash
    // (the text itself is as big as the picture and would double what the cache holds).
    struct Source
    {
        QString changeTime;
        qsizetype length = 0;
        size_t hash = 0;
        bool operator==(const Source &) const = default;
    };
    struct Entry
    {
        Source source;
        bool decoded = false; // the text was decoded once (the size below is valid then)
        QSize size;           // empty: the text is no picture
        QList<QImage> scaled; // most recent first
    };
    struct Original
    {
        Source source;
        QImage image;
    };
    Source sourceOf(const QString &changeTime, const QString &base64);
    Entry *entry(qint64 pageId, const Source &source);
    QImage decoded(qint64 pageId, const Source &source, const QString &base64, Entry *e);
    void recost(qint64 pageId);

    QCache<qint64, Entry> m_entries;
    QCache<qint64, Original> m_originals;
    // The text last hashed, held so that its buffer stays its own: a paint asks for a picture's size
    // and then for its scaled copy with the same text.
    QString m_lastText;
    Source m_lastSource;
    int m_decodes = 0;
};

} // namespace render
