/*
 * Compares the table of file types with fixed expectations and with the desktop registration files
 * in the source tree. The first test checks which paths count as documents, the second the order
 * and fields of the types, and the third that the Linux and macOS files name the same extensions
 * and identifiers as the table.
 */
#include "app/FileTypes.h"
#include "support/TempDir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

TEST(FileTypes, ExtensionTestOfFileOpen)
{
    testsupport::TempDir dir;
    // A real folder with a document's extension, which must be refused. The accepted paths are
    // never created, so acceptance cannot depend on the file being there.
    QDir().mkpath(dir.path("Folder.pstrdb"));
    struct Case
    {
        QString path;
        bool accepted;
    } cases[] = {
        {dir.path("Issue.pstrdb"), true},
        {dir.path("Issue.PSTRDB"), true},
        {dir.path("Template.PstrTp"), true},
        {dir.path("my.issue.pstrtp"), true},
        {dir.path("Issue.pstrdb.bak"), false},
        {dir.path("Issue.pstrcu"), false},
        {dir.path("Issue.pdf"), false},
        {dir.path("Issue pstrdb"), false},
        {dir.path("Folder.pstrdb"), false},
        {QStringLiteral("/nodot/name"), false},
        {QString(), false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(filetypes::hasDocumentExtension(c.path), c.accepted) << c.path.toStdString();
}

TEST(FileTypes, SetsAreBuiltInOrderWithTheirFields)
{
    QStringList names;
    for (const FileType &t : FileTypes1::pAllFileTypes())
        names << t.Name;
    // List equality compares position by position, so a type moved within the set fails as well as
    // a missing one.
    EXPECT_EQ(names, (QStringList{"PalstoraDoc", "PalstoraTemplate", "PalstoraCustomPageDoc",
                                  "application/pdf", "special/any"}));
    QStringList pictures;
    for (const FileType &t : Kuvatyypit::pAllFileTypes()) {
        pictures << t.Name;
        EXPECT_TRUE(t.MimeType.isEmpty());
        EXPECT_TRUE(t.Imported);
    }
    // All() must give the same names in the same order, joined by semicolons.
    EXPECT_EQ(pictures.join(QLatin1Char(';')), Kuvatyypit::All());

    const FileType &any = FileTypes1::SpecialAny();
    EXPECT_TRUE(any.Extensions.isEmpty());
    EXPECT_TRUE(any.MimeType.isEmpty());
    EXPECT_TRUE(any.ConformsTo.isEmpty());
    EXPECT_TRUE(any.UTI.isEmpty());
    EXPECT_EQ(any.MacType, QStringLiteral("????"));
    EXPECT_EQ(any.MacCreator, QStringLiteral("????"));
    EXPECT_EQ(any.dialogPatterns(), QStringLiteral("*"));

    // The trailing blank counts: it fills the code to four characters.
    EXPECT_EQ(FileTypes1::Pdf().MacType, QStringLiteral("PDF "));
    EXPECT_EQ(Kuvatyypit::ImageTiff().extensionList(), (QStringList{"jfx", "tif", "tiff"}));
    EXPECT_EQ(Kuvatyypit::ImageXBmp().extensionList(), (QStringList{"bmp", "dib"}));
    EXPECT_EQ(Kuvatyypit::ImageJpeg().extensionList().first(), QStringLiteral("jfif"));
    EXPECT_EQ(Kuvatyypit::ImageJpeg().extensionList().last(), QStringLiteral("jpg"));

    // Taking addresses needs the functions to return references to lasting objects; a temporary
    // would not compile.
    for (const FileType *own : {&FileTypes1::PalstoraDoc(), &FileTypes1::PalstoraTemplate(),
                                &FileTypes1::PalstoraCustomPageDoc()}) {
        EXPECT_EQ(own->MimeType, QStringLiteral("application/palstora.sqlite3"));
        EXPECT_EQ(own->ConformsTo, QStringLiteral("public.database, public.data"));
        EXPECT_EQ(own->MacCreator.size(), 4);
        EXPECT_TRUE(own->UTI.startsWith(QLatin1String(filetypes::kUtiPrefix)));
    }
    EXPECT_EQ(filetypes::newDocumentFilter(), QStringLiteral("Palstora document (*.pstrdb)"));
}

TEST(FileTypes, DesktopRegistrationMatchesTheTable)
{
    // The macro is a string literal joined to the path at compile time, so the test needs the
    // source tree where it was built.
    QFile mime(QStringLiteral(PALSTORA_SOURCE_DIR "/resources/linux/palstora.xml"));
    ASSERT_TRUE(mime.open(QIODevice::ReadOnly));
    const QString xml = QString::fromUtf8(mime.readAll());
    QFile plist(QStringLiteral(PALSTORA_SOURCE_DIR "/resources/macos/Info.plist"));
    ASSERT_TRUE(plist.open(QIODevice::ReadOnly));
    const QString info = QString::fromUtf8(plist.readAll());
    for (const FileType *own : {&FileTypes1::PalstoraDoc(), &FileTypes1::PalstoraTemplate(),
                                &FileTypes1::PalstoraCustomPageDoc()}) {
        for (const QString &ext : own->extensionList()) {
            // The match is on exact text: other spacing or quotes in the XML would fail even with
            // the same meaning.
            EXPECT_TRUE(xml.contains(QStringLiteral("<glob pattern=\"*.%1\"/>").arg(ext)))
                << ext.toStdString();
            EXPECT_TRUE(info.contains(QStringLiteral("<string>%1</string>").arg(ext))) << ext.toStdString();
        }
        EXPECT_TRUE(info.contains(own->UTI)) << own->UTI.toStdString();
    }
}
