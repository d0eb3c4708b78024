#pragma once

#include <QString>

class QMimeData;

// Files dragged onto the flatplan canvas from outside the program.
namespace canvasdrop {

// The first file a drag carries (further files of a multi-file drag are ignored); empty when the
// drag carries no local file.
QString firstDroppedFile(const QMimeData *data);

// Whether the file is a flatplan document (a document dropped on a page is not a picture for it).
bool isFlatplanDocument(const QString &path);

// Whether the file's content type (read from its content, whatever its name) is one of the picture types the
// canvas takes: PDF, BMP, TIFF, GIF, PNG or JPEG.
bool isPictureFile(const QString &path);

} // namespace canvasdrop
