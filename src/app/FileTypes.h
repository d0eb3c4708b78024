#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The kinds of files Palstora reads and writes, kept as data: dialog filters, drop checks and the
// desktop registration (mime XML, Info.plist) all derive from these two sets.
struct FileType
{
    QString Name;
    QString Extensions; // ".a;.b", empty for the any-file type
    QString MacType;
    QString MacCreator;
    QString MimeType;
    bool Imported = true;
    QString ConformsTo;
    QString UTI;

    // The extensions without their leading dots, in order.
    QStringList extensionList() const;
    // "*.a *.b" for a file-dialog filter; "*" for the any-file type.
    QString dialogPatterns() const;
};

namespace FileTypes1 {
const FileType &PalstoraDoc();
const FileType &PalstoraTemplate();
const FileType &PalstoraCustomPageDoc();
const FileType &Pdf();
const FileType &SpecialAny();
// The five types in creation order.
const QList<FileType> &pAllFileTypes();
} // namespace FileTypes1

namespace Kuvatyypit {
const FileType &Pdf();
const FileType &ImageXBmp();
const FileType &ImageTiff();
const FileType &ImageGif();
const FileType &ImagePng();
const FileType &ImageJpeg();
const QList<FileType> &pAllFileTypes();
// The names of the six types joined by ";".
QString All();
} // namespace Kuvatyypit

namespace filetypes {

// The maker's reverse-domain prefix of the uniform type identifiers.
inline constexpr const char *kUtiPrefix = "org.palstora";

// The test File > Open applies: the file's URL split at every "." must end in "pstrdb" or "pstrtp"
// (any letter case). A folder fails, since its URL ends with "/".
bool hasDocumentExtension(const QString &path);

// The filter of the File > New save dialog ("Palstora document (*.pstrdb)").
QString newDocumentFilter();

} // namespace filetypes
