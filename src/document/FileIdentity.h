#pragma once

#include <QByteArray>
#include <QString>

namespace document {

// The file's identity on its file system (device and inode), empty when `path` is no regular file.
// Another file renamed over a document keeps the path and changes the identity; a held connection
// goes on reading the file it opened.
QByteArray fileIdentity(const QString &path);

} // namespace document
