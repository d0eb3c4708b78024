/*
 * Holds two fixed tables of file types, one for documents and one for pictures, and hands out
 * references to their entries. Dialog patterns and the extension test are derived from the tables'
 * extension strings, so a changed extension reaches both. The named accessors pick entries by
 * position, which ties them to the order of the tables.
 */
#include "app/FileTypes.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

QStringList FileType::extensionList() const
{
    QStringList out;
    // Skipping empty parts makes an empty string give an empty list. For example,
    // ".jfx;.tif;.tiff" becomes jfx, tif, tiff.
    for (const QString &e : Extensions.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        out << (e.startsWith(QLatin1Char('.')) ? e.mid(1) : e);
    return out;
}

QString FileType::dialogPatterns() const
{
    const QStringList exts = extensionList();
    if (exts.isEmpty())
        return QStringLiteral("*");
    QStringList patterns;
    for (const QString &e : exts)
        patterns << QStringLiteral("*.") + e;
    return patterns.join(QLatin1Char(' '));
}

namespace {

const QString kOwnMime = QStringLiteral("application/palstora.sqlite3");
const QString kOwnConforms = QStringLiteral("public.database, public.data");
const QString kOwnCreator = QStringLiteral("ZR\u00DE\u00C3");

// Every type built here is marked as imported; the parameters offer no way to choose otherwise.
FileType make(const char *name, const char *ext, const char *macType, const QString &creator,
              const QString &mime, const QString &conforms, const QString &uti)
{
    FileType t;
    t.Name = QString::fromUtf8(name);
    t.Extensions = QString::fromUtf8(ext);
    t.MacType = QString::fromUtf8(macType);
    t.MacCreator = creator;
    t.MimeType = mime;
    t.Imported = true;
    t.ConformsTo = conforms;
    t.UTI = uti;
    return t;
}

QString own(const char *suffix)
{
    return QString::fromUtf8(filetypes::kUtiPrefix) + QString::fromUtf8(suffix);
}

const QList<FileType> &documentSet()
{
    // Built on first use and kept until the program ends, so references to its entries stay valid.
    // New entries belong at the end, since the accessors below use fixed indexes.
    static const QList<FileType> set = {
        make("PalstoraDoc", ".pstrdb", "FPDB", kOwnCreator, kOwnMime, kOwnConforms,
             own(".palstora.document")),
        make("PalstoraTemplate", ".pstrtp", "FPTP", kOwnCreator, kOwnMime, kOwnConforms,
             own(".palstora.template")),
        make("PalstoraCustomPageDoc", ".pstrcu", "FPCU", kOwnCreator, kOwnMime, kOwnConforms,
             own(".palstora.custompagedocument")),
        make("application/pdf", ".pdf", "PDF ", QStringLiteral("prvw"), {},
             QStringLiteral("public.data, public.composite-content"), QStringLiteral("com.adobe.pdf")),
        make("special/any", "", "????", QStringLiteral("????"), {}, {}, {}),
    };
    return set;
}

const QList<FileType> &pictureSet()
{
    // The PDF entry repeats the one in the document set but is a separate object, so a change to
    // one must be made in the other too.
    static const QList<FileType> set = {
        make("application/pdf", ".pdf", "PDF ", QStringLiteral("prvw"), {},
             QStringLiteral("public.data, public.composite-content"), QStringLiteral("com.adobe.pdf")),
        make("image/x-bmp", ".bmp;.dib", "BMPf", QStringLiteral("ogle"), {}, {},
             QStringLiteral("com.microsoft.bmp")),
        make("image/tiff", ".jfx;.tif;.tiff", "TIFF", QStringLiteral("????"), {}, {},
             QStringLiteral("public.tiff")),
        make("image/gif", ".gif", "GIFf", QStringLiteral("prvw"), {}, {},
             QStringLiteral("com.compuserve.gif")),
        make("image/png", ".png", "PNGf", QStringLiteral("ogle"), {}, {}, QStringLiteral("public.png")),
        make("image/jpeg", ".jfif;.jpe;.jpeg;.jpg", "JPEG", QStringLiteral("prvw"), {}, {},
             QStringLiteral("public.jpeg")),
    };
    return set;
}

} // namespace

namespace FileTypes1 {
const FileType &PalstoraDoc()
{
    return documentSet().at(0);
}
const FileType &PalstoraTemplate()
{
    return documentSet().at(1);
}
const FileType &PalstoraCustomPageDoc()
{
    return documentSet().at(2);
}
const FileType &Pdf()
{
    return documentSet().at(3);
}
const FileType &SpecialAny()
{
    return documentSet().at(4);
}
const QList<FileType> &pAllFileTypes()
{
    return documentSet();
}
} // namespace FileTypes1

namespace Kuvatyypit {
const FileType &Pdf()
{
    return pictureSet().at(0);
}
const FileType &ImageXBmp()
{
    return pictureSet().at(1);
}
const FileType &ImageTiff()
{
    return pictureSet().at(2);
}
const FileType &ImageGif()
{
    return pictureSet().at(3);
}
const FileType &ImagePng()
{
    return pictureSet().at(4);
}
const FileType &ImageJpeg()
{
    return pictureSet().at(5);
}
const QList<FileType> &pAllFileTypes()
{
    return pictureSet();
}
QString All()
{
    // Written out by hand: a type added to or renamed in pictureSet must be changed here as well,
    // in the same order.
    return QStringLiteral("application/pdf;image/x-bmp;image/tiff;image/gif;image/png;image/jpeg");
}
} // namespace Kuvatyypit

namespace filetypes {

bool hasDocumentExtension(const QString &path)
{
    if (path.isEmpty())
        return false;
    QString url = QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toString(QUrl::FullyEncoded);
    // The slash makes a folder named "x.pstrdb" end in "pstrdb/", which matches no extension. It
    // is added only if not already there.
    if (QFileInfo(path).isDir() && !url.endsWith(QLatin1Char('/')))
        url += QLatin1Char('/');
    const QStringList pieces = url.split(QLatin1Char('.'), Qt::KeepEmptyParts);
    // Without a dot anywhere in the URL there is one piece only, so a file named just "pstrdb" in
    // a dotless folder is refused here.
    if (pieces.size() < 2)
        return false;
    const QString last = pieces.last();
    // Only documents and templates pass; a custom-page library (.pstrcu) is refused although it is
    // in the same table.
    for (const FileType *t : {&FileTypes1::PalstoraDoc(), &FileTypes1::PalstoraTemplate()}) {
        for (const QString &ext : t->extensionList())
            if (last.compare(ext, Qt::CaseInsensitive) == 0)
                return true;
    }
    return false;
}

QString newDocumentFilter()
{
    return QStringLiteral("Palstora document (%1)").arg(FileTypes1::PalstoraDoc().dialogPatterns());
}

} // namespace filetypes
