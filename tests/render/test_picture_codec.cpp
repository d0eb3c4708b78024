/*
 * Checks that pictures survive the way into text and back, that unusable texts give a null image,
 * and that the cache decodes no more often than it has to. PictureCodec turns an image into base64
 * PNG text and reads several formats back. PictureCache is asked with an ID, a change time and the
 * text, and its decodeCount shows whether an answer came from memory or needed another decode.
 */
#include "render/PictureCodec.h"

#include <QBuffer>
#include <QImage>
#include <QImageWriter>

#include <gtest/gtest.h>

using namespace render;

namespace {

// One red pixel in the corner of a plain picture, so that a flipped or shifted result would show.
QImage sampleImage(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(QColor(10, 200, 30));
    image.setPixelColor(0, 0, QColor(250, 0, 0));
    return image;
}

// Produces the same kind of text as encode, but in a chosen format, which encode does not offer.
QString base64In(const QImage &image, const char *format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    EXPECT_TRUE(writer.write(image)) << format;
    return QString::fromLatin1(bytes.toBase64());
}

// The checksum that a PNG chunk carries, worked out bit by bit: it starts with all bits set and is
// inverted at the end.
quint32 crc32(const QByteArray &data)
{
    quint32 crc = 0xFFFFFFFFu;
    for (const char ch : data) {
        crc ^= quint32(uchar(ch));
        // The bracket on the right is all ones when the lowest bit is 1 and zero otherwise, so the
        // polynomial is applied only for a set bit, without a branch.
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

} // namespace

TEST(PictureCodec, RoundTripsAsPng)
{
    const QImage image = sampleImage(32, 20);
    const QString text = PictureCodec::encode(image);
    ASSERT_FALSE(text.isEmpty());
    EXPECT_TRUE(QByteArray::fromBase64(text.toLatin1()).startsWith("\x89PNG"));
    const QImage back = PictureCodec::decode(text);
    ASSERT_EQ(back.size(), QSize(32, 20));
    EXPECT_EQ(back.pixelColor(0, 0), QColor(250, 0, 0));
    EXPECT_EQ(back.pixelColor(5, 5), QColor(10, 200, 30));
    EXPECT_TRUE(PictureCodec::encode(QImage()).isEmpty());
}

TEST(PictureCodec, DetectsOtherFormats)
{
    for (const char *format : {"jpg", "bmp", "gif"}) {
        // Which formats can be written depends on the installed Qt plugins; a missing one is
        // passed over, not failed.
        if (!QImageWriter::supportedImageFormats().contains(format))
            continue;
        // Only the size is compared, since JPEG does not keep exact colours.
        EXPECT_EQ(PictureCodec::decode(base64In(sampleImage(16, 12), format)).size(), QSize(16, 12))
            << format;
    }
}

TEST(PictureCodec, UndecodableTextsAreNoPicture)
{
    const QString png = PictureCodec::encode(sampleImage(40, 40));
    const QByteArray bytes = QByteArray::fromBase64(png.toLatin1());
    const QString cases[] = {
        "", "not base64 at all !!!", QString::fromLatin1(QByteArray("plain words, no picture").toBase64()),
        QString::fromLatin1(bytes.left(30).toBase64()), // a PNG cut short
    };
    for (const QString &c : cases)
        EXPECT_TRUE(PictureCodec::decode(c).isNull()) << c.left(30).toStdString();
}

TEST(PictureCodec, PictureBeyondTheAllocationLimitIsNoPicture)
{
    // A small PNG whose header claims 20000 x 20000 pixels (1.6 GB decoded).
    QByteArray bytes = QByteArray::fromBase64(PictureCodec::encode(sampleImage(8, 8)).toLatin1());
    // A PNG starts with 8 signature bytes and a 4-byte length, so the chunk name is at 12, the
    // width at 16, the height at 20 and the checksum at 29.
    ASSERT_EQ(bytes.mid(12, 4), "IHDR");
    // 20000 is 0x4E20, stored with the highest byte first.
    const uchar size[4] = {0x00, 0x00, 0x4E, 0x20};
    bytes.replace(16, 4, reinterpret_cast<const char *>(size), 4);
    bytes.replace(20, 4, reinterpret_cast<const char *>(size), 4);
    // The checksum covers the name and the 13 data bytes, 17 in all. With the old value the
    // picture could be refused as damaged, and the test would say nothing about its size.
    const quint32 crc = crc32(bytes.mid(12, 17));
    const char crcBytes[4] = {char(crc >> 24), char(crc >> 16), char(crc >> 8), char(crc)};
    bytes.replace(29, 4, crcBytes, 4);
    EXPECT_TRUE(PictureCodec::decode(QString::fromLatin1(bytes.toBase64())).isNull());
}

TEST(PictureCache, DecodesOncePerChange)
{
    PictureCache cache;
    const QString a = PictureCodec::encode(sampleImage(20, 10));
    const QString b = PictureCodec::encode(sampleImage(10, 20));
    EXPECT_EQ(cache.picture(1, "2027-01-01 10:00:00", a).size(), QSize(20, 10));
    EXPECT_EQ(cache.picture(1, "2027-01-01 10:00:00", a).size(), QSize(20, 10));
    EXPECT_EQ(cache.decodeCount(), 1);
    // A new change time, or a new picture under the same time (a pasted composition), decodes again.
    EXPECT_EQ(cache.picture(1, "2027-01-01 10:05:00", a).size(), QSize(20, 10));
    EXPECT_EQ(cache.picture(1, "2027-01-01 10:05:00", b).size(), QSize(10, 20));
    EXPECT_EQ(cache.decodeCount(), 3);
    // Undecodable pictures are remembered as none too.
    EXPECT_TRUE(cache.picture(2, "t", "garbage").isNull());
    EXPECT_TRUE(cache.picture(2, "t", "garbage").isNull());
    EXPECT_EQ(cache.decodeCount(), 4);
    EXPECT_TRUE(cache.picture(3, "t", "").isNull());
    // An empty text is no picture from the start and costs no decode, unlike "garbage" above,
    // which was tried once.
    EXPECT_EQ(cache.decodeCount(), 4);
}

namespace {

// Four 400 x 400 pictures: their decoded forms (640 KB each) overflow the half of a 2 MB cache that
// keeps them, their 40 x 40 copies do not.
struct LargePictures
{
    QString texts[4];
    LargePictures()
    {
        for (int i = 0; i < 4; ++i)
            texts[i] = PictureCodec::encode(sampleImage(400, 400 - i));
    }
};

} // namespace

TEST(PictureCache, RepaintsNeedNoDecodeWhenOnlyTheScaledCopiesFit)
{
    const LargePictures pictures;
    PictureCache cache(2048);
    const QSize cell(40, 40);
    for (int round = 0; round < 3; ++round) {
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(cache.pictureSize(i + 1, "t", pictures.texts[i]), QSize(400, 400 - i));
            const QImage scaled = cache.scaledPicture(i + 1, "t", pictures.texts[i], cell);
            // The copy has exactly the size asked for, also for 400 x 397, so keeping the
            // proportions is up to the caller.
            ASSERT_EQ(scaled.size(), cell);
            EXPECT_EQ(scaled.pixelColor(20, 20), QColor(10, 200, 30));
        }
    }
    // One decode for each picture, all in the first round; later rounds take even the original
    // size from memory.
    EXPECT_EQ(cache.decodeCount(), 4);
    // Another size needs the picture again; afterwards both sizes draw without decoding.
    EXPECT_EQ(cache.scaledPicture(1, "t", pictures.texts[0], QSize(80, 80)).size(), QSize(80, 80));
    EXPECT_EQ(cache.decodeCount(), 5);
    EXPECT_EQ(cache.scaledPicture(1, "t", pictures.texts[0], cell).size(), cell);
    EXPECT_EQ(cache.scaledPicture(1, "t", pictures.texts[0], QSize(80, 80)).size(), QSize(80, 80));
    EXPECT_EQ(cache.decodeCount(), 5);
}

TEST(PictureCache, ScaledCopyFollowsTheStoredPicture)
{
    PictureCache cache;
    QImage red(20, 10, QImage::Format_ARGB32);
    red.fill(QColor(255, 0, 0));
    QImage blue(20, 10, QImage::Format_ARGB32);
    blue.fill(QColor(0, 0, 255));
    const QString a = PictureCodec::encode(red);
    const QString b = PictureCodec::encode(blue);
    EXPECT_EQ(cache.scaledPicture(7, "t", a, QSize(10, 5)).pixelColor(5, 2), QColor(255, 0, 0));
    // Pasted under the same change time: the new picture shows, at the drawn size and at its own.
    EXPECT_EQ(cache.scaledPicture(7, "t", b, QSize(10, 5)).pixelColor(5, 2), QColor(0, 0, 255));
    EXPECT_EQ(cache.scaledPicture(7, "t", b, QSize(20, 10)).pixelColor(5, 2), QColor(0, 0, 255));
    // One decode for each text: the second size of the blue picture came from its decoded form,
    // which was still in memory.
    EXPECT_EQ(cache.decodeCount(), 2);
    // An undecodable text has no size and no scaled copy, and is tried once.
    EXPECT_FALSE(cache.pictureSize(8, "t", "garbage").isValid());
    EXPECT_TRUE(cache.scaledPicture(8, "t", "garbage", QSize(10, 5)).isNull());
    EXPECT_EQ(cache.decodeCount(), 3);
}
