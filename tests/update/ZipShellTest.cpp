/*
 * Packs archives with the zip program and checks how they are unpacked: awkward names, inner
 * links, entries that point outside the target, and both ways of running. In the usual mode the
 * call returns first and the outcome comes later as a signal, so the tests attach their spies
 * beforehand and wait on them. In synchronous mode the work is done on return and no signal is
 * recorded.
 */
#include "update/ZipShell.h"
#include "update/UpdaterLocale.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Updater;

namespace {
// Creates missing parent folders first. A failed ASSERT leaves just this helper; the calling test
// goes on.
void write(const QString &path, const QByteArray &data)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(data);
}

// Packs `entries` (relative to `folder`) with Info-ZIP's zip, keeping links as links.
QString zip(const QString &folder, const QString &archive, const QStringList &entries)
{
    QProcess p;
    p.setWorkingDirectory(folder);
    p.start(QStringLiteral("zip"),
            QStringList{QStringLiteral("-q"), QStringLiteral("-r"), QStringLiteral("-y"), archive} + entries);
    p.waitForFinished(30000);
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().constData();
    return archive;
}

// An archive holding one entry of this exact name (zip cannot write names with "..", so it is
// renamed in the archive's bytes: same length).
QString archiveWithName(const QString &folder, const QByteArray &name)
{
    const QByteArray placeholder(name.size(), 'q');
    write(folder + "/" + QString::fromLatin1(placeholder), "payload");
    const QString archive = folder + "/odd.zip";
    zip(folder, archive, {QString::fromLatin1(placeholder)});
    QFile f(archive);
    f.open(QIODevice::ReadWrite);
    QByteArray bytes = f.readAll();
    bytes.replace(placeholder, name);
    f.seek(0);
    f.write(bytes);
    return archive;
}
} // namespace

TEST(ZipShell, UnpacksIntoANewFolderWithAwkwardNames)
{
    QTemporaryDir dir;
    const QString source = dir.filePath("src");
    write(source + "/Palstora/Contents/bin/palstora", "#!/bin/sh\n");
    // Quotes, blanks and $(x) in the names, and $HOME in the archive's path below, would be
    // altered or run if they reached a shell unquoted.
    write(source + "/Palstora/Contents/it's \"odd\" $(x).txt", "x");
    // The link's target is relative to the folder it lies in and stays inside the bundle, so it
    // must be kept as a link.
    QFile::link("bin/palstora", source + "/Palstora/Contents/inner-link");
    const QString archive = zip(source, dir.filePath("my 'archive' $HOME.zip"), {"Palstora"});
    ZipShell shell;
    QSignalSpy done(&shell, &ZipShell::DecompressCompleted);
    QSignalSpy failed(&shell, &ZipShell::Error);
    const QString target = dir.filePath("new folder/decompressed");
    shell.Decompress(archive, target);
    // Decompress() has returned with the work still running; the operation is back to Idle once
    // the signal has come.
    EXPECT_EQ(shell.CurrentOperation(), ZipShell::Operation::Decompressing);
    ASSERT_TRUE(done.wait(30000));
    EXPECT_EQ(failed.size(), 0);
    EXPECT_EQ(done.at(0).at(0).toString(), archive);
    EXPECT_EQ(done.at(0).at(1).toString(), target);
    EXPECT_TRUE(QFileInfo::exists(target + "/Palstora/Contents/it's \"odd\" $(x).txt"));
    EXPECT_TRUE(QFileInfo(target + "/Palstora/Contents/inner-link").isSymLink());
    EXPECT_EQ(shell.CurrentOperation(), ZipShell::Operation::Idle);
    EXPECT_EQ(ZipShell::ContentsOf(archive), QStringLiteral("Palstora"));
}

// Each case builds its archive in a fresh folder and must end in exactly one error and no
// completion, with the shell idle again.
TEST(ZipShell, ArchivesThatCouldWriteOutsideAreRefused)
{
    struct Case
    {
        const char *name;
        std::function<QString(const QString &)> make;
    } cases[] = {
        {"parent folder", [](const QString &d) { return archiveWithName(d, "../evil.txt"); }},
        {"deeper parent", [](const QString &d) { return archiveWithName(d, "a/../../evil"); }},
        {"absolute name", [](const QString &d) { return archiveWithName(d, "/tmp/evil.txt"); }},
        {"link pointing outside",
         [](const QString &d) {
             write(d + "/p/Palstora/file", "x");
             QFile::link("/etc", d + "/p/Palstora/etc");
             return zip(d + "/p", d + "/link.zip", {"Palstora"});
         }},
        {"relative link climbing out",
         [](const QString &d) {
             write(d + "/p/Palstora/file", "x");
             // From <target>/Palstora the three steps up lead past the target folder to the parent
             // of "out".
             QFile::link("../../..", d + "/p/Palstora/up");
             return zip(d + "/p", d + "/up.zip", {"Palstora"});
         }},
        {"not an archive",
         [](const QString &d) {
             write(d + "/plain.zip", "this is no zip");
             return d + "/plain.zip";
         }},
    };
    for (const Case &c : cases) {
        QTemporaryDir dir;
        const QString archive = c.make(dir.path());
        ZipShell shell;
        QSignalSpy done(&shell, &ZipShell::DecompressCompleted);
        QSignalSpy failed(&shell, &ZipShell::Error);
        const QString target = dir.filePath("out/decompressed");
        shell.Decompress(archive, target);
        // wait() counts signals that arrive while it waits, so the error has to come after
        // Decompress() has returned.
        ASSERT_TRUE(failed.wait(30000)) << c.name;
        EXPECT_EQ(done.size(), 0) << c.name;
        EXPECT_EQ(failed.size(), 1) << c.name;
        EXPECT_FALSE(QFileInfo::exists(dir.filePath("evil.txt"))) << c.name;
        // Unpacked in out/decompressed, "a/../../evil" would land here.
        EXPECT_FALSE(QFileInfo::exists(dir.filePath("out/evil"))) << c.name;
        // No link out of the folder is left behind.
        EXPECT_FALSE(QFileInfo(target + "/Palstora/etc").isSymLink()) << c.name;
        EXPECT_FALSE(QFileInfo(target + "/Palstora/up").isSymLink()) << c.name;
        EXPECT_EQ(shell.CurrentOperation(), ZipShell::Operation::Idle) << c.name;
    }
}

TEST(ZipShell, CompressBesideTheSourceAndSynchronousMode)
{
    QTemporaryDir dir;
    write(dir.filePath("Folder/a.txt"), "a");
    ZipShell shell;
    QSignalSpy packed(&shell, &ZipShell::CompressCompleted);
    shell.Compress(dir.filePath("Folder"));
    ASSERT_TRUE(packed.wait(30000));
    // No target is given, so the archive takes the folder's name with .zip added and lies next to
    // it.
    EXPECT_EQ(packed.at(0).at(0).toString(), dir.filePath("Folder.zip"));
    EXPECT_EQ(ZipShell::ContentsOf(dir.filePath("Folder.zip")), QStringLiteral("Folder"));

    ZipShell sync;
    sync.setSynchronous(true);
    QSignalSpy done(&sync, &ZipShell::DecompressCompleted);
    QSignalSpy failed(&sync, &ZipShell::Error);
    sync.Decompress(dir.filePath("Folder.zip"), dir.filePath("out"));
    // Checked without waiting, since a synchronous call returns when the files are there.
    EXPECT_TRUE(QFileInfo::exists(dir.filePath("out/Folder/a.txt")));
    EXPECT_EQ(done.size() + failed.size(), 0); // nothing recorded in synchronous mode
    EXPECT_THROW(sync.WindowsUnzip({}, {}), UpdaterException);
}
