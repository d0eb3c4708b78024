#pragma once

#include <QImage>
#include <QList>
#include <QSize>
#include <QString>

// Page pictures: reading a picture file, scaling it into the page-picture box and writing it to the
// selected pages' `sivun_kuva`.
namespace canvas {

// The box a stored picture is fitted into, proportions kept (the shape of a page's picture area).
inline constexpr int kPictureBoxWidth = 320;
inline constexpr int kPictureBoxHeight = 352;

// The stored size of a W x H source: 320 wide when W / H is above 10/11, else 352 high. The short
// side never falls below one pixel. An invalid size for a source without pixels.
QSize scaledPictureSize(int width, int height);

// The source drawn whole into a new 32-bit picture of the scaled size; null for a null source.
// `size` overrides the size (the one scaledPictureSize gave for the source's original size).
QImage scalePagePicture(const QImage &source, QSize size = {});

// Largest decode of a picture file the user chose (dialog or drop), in megabytes. A format that
// cannot decode to a smaller size (PNG, TIFF) needs the whole picture in memory: 2048 MB holds a
// 500-megapixel picture of 32 bits or 250 megapixels of 64, far above a 100-megapixel photo (400 MB).
// Pictures read back from documents keep render::PictureCodec's small bound.
inline constexpr int kChosenPictureAllocationLimitMb = 2048;

// Reads a picture file whole: the image formats Qt reads (PNG, JPEG, GIF, BMP, TIFF with the
// image-format plug-ins; the format decided from the content, so a BMP named .dib reads) and, when
// built with QtPdf, the first page of a PDF. A file that does not decode, or whose decode would pass
// `allocationLimitMb`, gives a null image.
QImage loadPictureFile(const QString &path, int allocationLimitMb = kChosenPictureAllocationLimitMb);

// The picture to store for a file: read as above and scaled as scalePagePicture scales, its size
// from the source's own size. Where the reader can decode to a smaller size (JPEG) it decodes only
// what the stored picture needs, so a camera photo never needs its full size in memory.
QImage readPagePicture(const QString &path, int allocationLimitMb = kChosenPictureAllocationLimitMb);

// The content type of a file by its contents and name (a MIME type name).
QString pictureContentType(const QString &path);

// The message for a picture file of that content type that could not be read.
QString unreadablePictureMessage(const QString &contentType);

// The title and filter of the picture file dialog.
QString pictureDialogTitle();
QString pictureFileFilter();

// Writes one picture (Base64 text) and change date to the first page row of each running page number,
// all in one transaction: every page changes or none. False with the database's message in `error`.
bool writePagePicture(const QString &documentPath, const QList<qint64> &pageNumbers, const QString &base64,
                      const QString &changeDate, QString *error);

} // namespace canvas
