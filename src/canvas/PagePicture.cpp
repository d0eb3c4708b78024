/*
 * Turns a picture file into the small picture stored on pages, and writes such pictures to the
 * document. readPagePicture works out the target size from the file's own dimensions, decodes
 * little more than that where the format allows, and ends in scalePagePicture. Formats that cannot
 * do this go through loadPictureFile, and PDF pages through firstPdfPage. A file that cannot be
 * read gives a null image, for which unreadablePictureMessage has the text to show.
 * writePagePicture stands apart and takes the picture already encoded as Base64.
 */
#include "canvas/PagePicture.h"

#include "document/PageTable.h"
#include "document/Sqlite.h"
#include "document/TableSql.h"
#include "render/PictureCodec.h"
#include "ui_text/Text.h"

#include <QFileInfo>
#include <QImageReader>
#include <QMimeDatabase>
#include <QPainter>

#include <algorithm>
#include <cmath>

#ifdef PALSTORA_HAVE_QTPDF
#include <QtPdf/QPdfDocument>
#endif

namespace canvas {

namespace {

#ifdef PALSTORA_HAVE_QTPDF
// The first page rendered at twice the picture box, which the scaling then brings down.
QImage firstPdfPage(const QString &path)
{
    QPdfDocument doc;
    if (doc.load(path) != QPdfDocument::Error::None || doc.pageCount() < 1)
        return {};
    const QSizeF points = doc.pagePointSize(0);
    if (!(points.width() > 0 && points.height() > 0))
        return {};
    // Points may be fractional and scaledPictureSize takes whole numbers, so both sides are
    // multiplied by 100 to keep the proportions. A page of 595 by 842 points goes in as 59500 by
    // 84200, gives a box of 248 by 352, and is rendered at 496 by 704.
    const QSize box =
        scaledPictureSize(int(std::ceil(points.width() * 100)), int(std::ceil(points.height() * 100)));
    if (!box.isValid())
        return {};
    QImage page = doc.render(0, box * 2);
    if (page.isNull())
        return {};
    // A PDF page has no background of its own; show it on white paper.
    QImage onWhite(page.size(), QImage::Format_ARGB32);
    onWhite.fill(Qt::white);
    QPainter p(&onWhite);
    p.drawImage(0, 0, page);
    // The painter must let go of the image before it is returned.
    p.end();
    return onWhite;
}
#endif

} // namespace

QSize scaledPictureSize(int width, int height)
{
    if (width <= 0 || height <= 0)
        return {};
    const double ratio = double(width) / double(height);
    int w = 0;
    int h = 0;
    // 10/11 is the shape of the box itself, 320 by 352. A wider source is bound by the width: 4000
    // by 3000 gives 320 by 240. Any other is bound by the height: 3000 by 4000 gives 264 by 352.
    // Fractions of a pixel are cut off, so the result never exceeds the box.
    if (ratio > 10.0 / 11.0) {
        w = kPictureBoxWidth;
        h = int(std::trunc(kPictureBoxWidth / ratio));
    } else {
        h = kPictureBoxHeight;
        w = int(std::trunc(kPictureBoxHeight / (double(height) / double(width))));
    }
    // A picture of 1 by 5000 would otherwise truncate to no pixels at all.
    return QSize(std::max(1, w), std::max(1, h));
}

QImage scalePagePicture(const QImage &source, QSize size)
{
    if (source.isNull())
        return {};
    // The default argument is an invalid size, which means the size is worked out from the source
    // here.
    if (!size.isValid())
        size = scaledPictureSize(source.width(), source.height());
    if (!size.isValid())
        return {};
    QImage out(size, QImage::Format_ARGB32);
    // A new QImage holds undefined pixels, and the source is blended over them. Clearing first
    // keeps the transparent parts of the source transparent.
    out.fill(Qt::transparent);
    QPainter p(&out);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(QRectF(QPointF(0, 0), QSizeF(size)), source, QRectF(source.rect()));
    p.end();
    return out;
}

namespace {

#ifdef PALSTORA_HAVE_QTPDF
bool isPdf(const QString &path)
{
    // Inheritance also holds for the type itself, so plain PDF and types derived from it both
    // match.
    return QMimeDatabase().mimeTypeForFile(path).inherits(QStringLiteral("application/pdf"));
}
#endif

// Qt's allocation limit is one setting for every reader of the process: the larger bound of a chosen
// file holds only while that file is read.
class AllocationLimit
{
public:
    // The old limit is saved before the body sets the new one. Nested objects therefore unwind in
    // order, each putting back what it found.
    explicit AllocationLimit(int mb) : m_saved(QImageReader::allocationLimit())
    {
        QImageReader::setAllocationLimit(mb);
    }
    // Restoring in the destructor covers the early returns of the loading functions as well.
    ~AllocationLimit() { QImageReader::setAllocationLimit(m_saved); }
    AllocationLimit(const AllocationLimit &) = delete;
    AllocationLimit &operator=(const AllocationLimit &) = delete;

private:
    int m_saved;
};

void prepareReader(QImageReader &reader)
{
    // The content decides the format, so a file with a wrong or unusual extension still reads. The
    // automatic transform turns the image as its metadata says, which readPagePicture must allow
    // for when it sets a decode size.
    reader.setDecideFormatFromContent(true);
    reader.setAutoTransform(true);
}

} // namespace

QImage loadPictureFile(const QString &path, int allocationLimitMb)
{
    // Folders and missing paths stop here, before any type detection.
    if (!QFileInfo(path).isFile())
        return {};
#ifdef PALSTORA_HAVE_QTPDF
    if (isPdf(path))
        return firstPdfPage(path);
#endif
    // Set after the PDF branch, since this limit governs QImageReader and not the PDF rendering.
    const AllocationLimit limit(allocationLimitMb);
    QImageReader reader(path);
    prepareReader(reader);
    QImage image;
    if (!reader.read(&image))
        return {};
    return image;
}

QImage readPagePicture(const QString &path, int allocationLimitMb)
{
    if (!QFileInfo(path).isFile())
        return {};
#ifdef PALSTORA_HAVE_QTPDF
    if (isPdf(path))
        return scalePagePicture(firstPdfPage(path));
#endif
    const AllocationLimit limit(allocationLimitMb);
    QImageReader reader(path);
    prepareReader(reader);
    const QSize stored = reader.size();
    // Without a known size or scaled decoding the file is read whole. loadPictureFile sets the
    // same limit again and on return puts back the one set here.
    if (!stored.isValid() || !reader.supportsOption(QImageIOHandler::ScaledSize))
        return scalePagePicture(loadPictureFile(path, allocationLimitMb));

    // The size as shown: a photo taken upright is stored turned a quarter.
    const bool turned = reader.transformation().testFlag(QImageIOHandler::TransformationRotate90);
    const QSize shown = turned ? stored.transposed() : stored;
    // Take a photo stored as 6000 by 4000 and shown upright as 4000 by 6000: the target is 234 by
    // 352. The decode size must be in stored orientation, because the reader scales before it
    // turns, so it becomes 704 by 468.
    const QSize target = scaledPictureSize(shown.width(), shown.height());
    if (!target.isValid())
        return {};
    // Twice the stored size leaves the final smooth scaling something to average.
    const QSize decode = (turned ? target.transposed() : target) * 2;
    // Only ever shrinks. If either stored side is no larger than the decode size, the picture is
    // read at its stored size.
    if (stored.width() > decode.width() && stored.height() > decode.height())
        reader.setScaledSize(decode);
    QImage image;
    if (!reader.read(&image))
        return {};
    // The target is passed on because the decoded image has rounded proportions, and a size worked
    // out from it could differ from the one the original gives.
    return scalePagePicture(image, target);
}

QString pictureContentType(const QString &path)
{
    return QMimeDatabase().mimeTypeForFile(path).name();
}

QString unreadablePictureMessage(const QString &contentType)
{
    struct Entry
    {
        // An unused second slot is null and skipped by the loop below.
        const char *types[2];
        const char *key;
        const char *message;
    };
    static const Entry kEntries[] = {
        {{"application/pdf", nullptr},
         "FPkangas.kKuvaPdfEiLuettavissa",
         "For some unknown reason Palstora cannot read this PDF file."},
        {{"image/jpeg", nullptr},
         "FPkangas.kKuvaJpegEiLuettavissa",
         "For some unknown reason Palstora cannot read this JPEG file."},
        {{"image/x-eps", "application/postscript"},
         "FPkangas.kKuvaPostScriptEiLuettavissa",
         "Palstora cannot read this PostScript file. Save it as a PDF document."},
        {{"image/vnd.adobe.photoshop", nullptr},
         "FPkangas.kKuvaPhotoshopEiLuettavissa",
         "Palstora cannot read this Photoshop document. Try save it Maximize Compatibility check on or save "
         "it "
         "as a TIFF or JPEG document."},
        {{"image/tiff", nullptr},
         "FPkangas.kKuvaTiffEiLuettavissa",
         "For some unknown reason Palstora cannot read this TIFF file."},
        {{"image/png", nullptr},
         "FPkangas.kKuvaPngEiLuettavissa",
         "For some unknown reason Palstora cannot read this PNG file."},
    };
    const QMimeType mime = QMimeDatabase().mimeTypeForName(contentType);
    for (const Entry &e : kEntries) {
        for (const char *type : e.types) {
            if (!type)
                continue;
            const QString name = QLatin1String(type);
            // The plain comparison also matches names the MIME database does not know. Inheritance
            // lets a subtype share its parent's message. The first matching entry wins, so the
            // order of the table counts.
            if (contentType == name || (mime.isValid() && mime.inherits(name)))
                return ui_text::text(e.key, e.message);
        }
    }
    return ui_text::text("FPkangas.kKuvaEiLuettavissa",
                         "For some unknown reason Palstora cannot read this file.");
}

QString pictureDialogTitle()
{
    return ui_text::text("FPkangas.kKuvatiedostonValinta", "Select a picture file");
}

QString pictureFileFilter()
{
    return ui_text::text("FPkangas.kKuvatyypit", "Pictures") +
           QStringLiteral(" (*.pdf *.bmp *.dib *.jfx *.tif *.tiff *.gif *.png *.jfif *.jpe *.jpeg *.jpg)");
}

bool writePagePicture(const QString &documentPath, const QList<qint64> &pageNumbers, const QString &base64,
                      const QString &changeDate, QString *error)
{
    return document::writeDocument(
        documentPath,
        [&](sqlite::Connection &db) {
            document::PageTable pages(db);
            for (qint64 number : pageNumbers) {
                // The page's row is the first row with that running number, as everywhere else.
                bool ok = false;
                // ok tells a failed query from a number that has no row. The first returns false
                // and ends the write, while the second is passed over and the remaining pages are
                // still written.
                const std::optional<qint64> id = pages.idByNumber(number, &ok);
                if (!ok)
                    return false;
                if (id && !pages.updateColumns(*id, {{QStringLiteral("sivun_kuva"), base64}}, changeDate))
                    return false;
            }
            return true;
        },
        error);
}

} // namespace canvas
