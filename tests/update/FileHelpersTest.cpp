#include "UpdateTestSupport.h"

#include "platform/RegularFiles.h"
#include "update/FileHelpers.h"
#include "update/UpdateHost.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Updater;

namespace {
void write(const QString &path, const QByteArray &data)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(data);
}
} // namespace

TEST(FileHelpers, HashOfFileIsUpperCaseMd5)
{
    QTemporaryDir dir;
    struct Case
    {
        QByteArray data;
        const char *md5;
    } cases[] = {
        {"", "D41D8CD98F00B204E9800998ECF8427E"},
        {"abc", "900150983CD24FB0D6963F7D28E17F72"},
        {QByteArray(1000000, 'a'), "7707D6AE4E027C70EEA2A935C2296F21"},
        {QByteArray(1000001, 'a'), nullptr}, // two chunks: must equal one-shot MD5
    };
    for (const Case &c : cases) {
        const QString path = dir.filePath("f");
        write(path, c.data);
        const QString expected =
            c.md5 ? QString::fromLatin1(c.md5)
                  : QString::fromLatin1(
                        QCryptographicHash::hash(c.data, QCryptographicHash::Md5).toHex().toUpper());
        EXPECT_EQ(HashOfFile(path), expected) << c.data.size();
    }
    EXPECT_EQ(HashOfFile(QString()), QString());
    EXPECT_EQ(HashOfFile(dir.filePath("missing")), QString());
    EXPECT_EQ(HashOfFile(dir.path()), QString());
}

TEST(FileHelpers, TemporaryFoldersArePrivateAndNew)
{
    const QString a = GetTemporaryFolder(), b = GetTemporaryFolder();
    ASSERT_FALSE(a.isEmpty());
    EXPECT_NE(a, b);
    EXPECT_TRUE(QDir(a).isEmpty());
    EXPECT_EQ(QFile::permissions(a) &
                  (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteOther),
              QFileDevice::Permissions());
    QTemporaryDir parent;
    const QString inside = GetTemporaryFolder(parent.path());
    EXPECT_EQ(QFileInfo(inside).absolutePath(), parent.path());
    DeleteRecursive(a);
    DeleteRecursive(b);
    EXPECT_FALSE(QFileInfo::exists(a));
}

TEST(FileHelpers, DeleteRecursiveNeverFollowsLinks)
{
    QTemporaryDir dir;
    write(dir.filePath("outside/keep.txt"), "keep");
    write(dir.filePath("tree/a/b/file.txt"), "x");
    write(dir.filePath("tree/.hidden"), "x");
    ASSERT_TRUE(QFile::link(dir.filePath("outside"), dir.filePath("tree/a/link")));
    DeleteRecursive(dir.filePath("tree"));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("tree")));
    EXPECT_TRUE(QFileInfo::exists(dir.filePath("outside/keep.txt")));
    write(dir.filePath("single"), "x");
    DeleteRecursive(dir.filePath("single"));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("single")));
    DeleteRecursive(QString());
    DeleteRecursive(dir.filePath("missing"));
}

TEST(FileHelpers, WriteabilityCoversTheWholeTree)
{
    QTemporaryDir dir;
    write(dir.filePath("Palstora/Contents/bin/palstora"), "x");
    write(dir.filePath("Palstora/Contents/share/deep/file"), "x");
    const QString bundle = dir.filePath("Palstora");
    EXPECT_TRUE(IsWriteableRecursive(bundle));
    setWriteableProbe([](const QString &path) { return !path.endsWith(QLatin1String("/deep/file")); });
    EXPECT_FALSE(IsWriteableRecursive(bundle));
    setWriteableProbe(nullptr);
    EXPECT_FALSE(IsWriteableRecursive(QString()));
    EXPECT_FALSE(IsWriteableRecursive(dir.filePath("missing")));
}

// Without a probe, the answer is the one documents get: a file or folder without write bits cannot be
// changed, by the superuser (CI) either, so such an installation is never taken as one to replace.
TEST(FileHelpers, WriteabilityIsTheDocumentsAnswerForEveryone)
{
    QTemporaryDir dir;
    write(dir.filePath("Palstora/Contents/bin/palstora"), "x");
    write(dir.filePath("Palstora/Contents/share/deep/file"), "x");
    const QString bundle = dir.filePath("Palstora");
    const QString file = dir.filePath("Palstora/Contents/share/deep/file");
    const QString folder = dir.filePath("Palstora/Contents/share");
    const QFile::Permissions folderMode = QFile::permissions(folder);
    struct Case
    {
        const char *name;
        QString path;
        QFile::Permissions mode;
    };
    const Case cases[] = {
        {"file without write bits", file, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther},
        {"folder without write bits", folder,
         QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther |
             QFile::ExeOther},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QFile::Permissions before = QFile::permissions(c.path);
        ASSERT_TRUE(QFile::setPermissions(c.path, c.mode));
        EXPECT_FALSE(isWriteable(c.path));
        EXPECT_EQ(isWriteable(c.path), platform::userMayWrite(c.path));
        EXPECT_FALSE(IsWriteableRecursive(bundle));
        ASSERT_TRUE(QFile::setPermissions(c.path, before));
        EXPECT_TRUE(isWriteable(c.path));
        EXPECT_TRUE(IsWriteableRecursive(bundle));
    }
    QFile::setPermissions(folder, folderMode);
}

TEST(FileHelpers, TheBundleIsFoundByTheExactLayoutOnly)
{
    QTemporaryDir dir;
    const QString base = dir.path();
    struct Case
    {
        QString executable, bundle;
    } cases[] = {
        {base + "/Palstora/Contents/bin/palstora", base + "/Palstora"},
        {base + "/Other Name/Contents/bin/palstora", base + "/Other Name"},
        {base + "/Palstora/Contents/MacOS/palstora", ""}, // not in bin
        {base + "/Palstora/contents/bin/palstora", ""},   // the case counts
        {base + "/Palstora/Contents/x/bin/palstora", ""}, // nothing further up is searched
        {"/usr/bin/palstora", ""},
        {"/Contents/bin/palstora", ""},          // never the root
        {"/Palstora/Contents/bin/palstora", ""}, // nor a folder right below it
        {"", ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(bundleOfExecutable(c.executable), c.bundle) << qPrintable(c.executable);
    updatetest::FakeApplication app;
    EXPECT_EQ(TrueExecutableFile(), app.bundle);
}

TEST(FileHelpers, TheUnpackedArchiveMustHoldExactlyOneBundle)
{
    auto program = [](const QString &path, bool executable) {
        write(path, "#!/bin/sh\n");
        if (executable)
            QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::ExeOwner);
    };
    struct Case
    {
        const char *name;
        std::function<void(const QString &)> make;
        bool ok;
    } cases[] = {
        {"one bundle", [&](const QString &d) { program(d + "/Palstora/Contents/bin/palstora", true); }, true},
        {"not executable", [&](const QString &d) { program(d + "/Palstora/Contents/bin/palstora", false); },
         false},
        {"two folders",
         [&](const QString &d) {
             program(d + "/Palstora/Contents/bin/palstora", true);
             QDir().mkpath(d + "/Extra");
         },
         false},
        {"a stray file",
         [&](const QString &d) {
             program(d + "/Palstora/Contents/bin/palstora", true);
             write(d + "/readme.txt", "x");
         },
         false},
        {"no program", [&](const QString &d) { QDir().mkpath(d + "/Palstora/Contents/bin"); }, false},
        {"program is a folder",
         [&](const QString &d) { QDir().mkpath(d + "/Palstora/Contents/bin/palstora"); }, false},
        {"program is a link",
         [&](const QString &d) {
             program(d + "/real", true);
             QDir().mkpath(d + "/Palstora/Contents/bin");
             QFile::link(d + "/real", d + "/Palstora/Contents/bin/palstora");
         },
         false},
        {"empty", [](const QString &) {}, false},
    };
    for (const Case &c : cases) {
        QTemporaryDir dir;
        c.make(dir.path());
        QString why;
        const QString found = newBundleIn(dir.path(), &why);
        EXPECT_EQ(!found.isEmpty(), c.ok) << c.name;
        EXPECT_EQ(why.isEmpty(), c.ok) << c.name;
    }
    // The folder an update unpacks into holds the mark that makes it ours beside the bundle.
    const QString unpack = GetTemporaryFolder();
    program(unpack + "/Palstora/Contents/bin/palstora", true);
    EXPECT_FALSE(newBundleIn(unpack).isEmpty());
    DeleteRecursive(unpack);
}

TEST(FileHelpers, NamesFromUrlsStayInTheirFolder)
{
    struct Case
    {
        const char *in, *out;
    } cases[] = {{"Palstora.zip", "Palstora.zip"},
                 {"../x.zip", ".._x.zip"},
                 {"a/b", "a_b"},
                 {"", "download"},
                 {"..", "download.."},
                 {"-rf", "download-rf"},
                 {"*.zip", "_.zip"}};
    for (const Case &c : cases)
        EXPECT_EQ(safeFileName(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
}
