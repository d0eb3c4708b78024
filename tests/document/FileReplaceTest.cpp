// Replacing a file through a temporary beside it: what a killed save leaves is removed by the next
// one, and only that; a write-protected file is not replaced.
#include "document/FileReplace.h"

#include "document/DocumentCopy.h"
#include "document/DocumentFile.h"
#include "document/Sqlite.h"
#include "platform/RegularFiles.h"
#include "support/DocumentFixture.h"
#include "support/FakePlatform.h"
#include "support/TempDir.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

QStringList hiddenEntries(const QString &folder)
{
    return QDir(folder)
        .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)
        .filter(QRegularExpression(QStringLiteral("^\\.")));
}

QByteArray bytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeFile(const QString &path, const QByteArray &content)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(content);
}

// Runs a save of `target` in a child process that stops right before the rename: killed there when
// `release` is negative, else waiting until a byte arrives on `release`, then finishing. `stopped`
// gets a byte once the child stands at the rename. Returns the child's id.
pid_t saveInChild(const QString &target, int stopped, int release)
{
    const pid_t child = ::fork();
    if (child != 0)
        return child;
    document::testing::setBeforeReplace([&](const QString &) {
        const char c = 's';
        (void)!::write(stopped, &c, 1);
        char go = 0;
        if (release < 0 || ::read(release, &go, 1) != 1)
            ::_exit(3); // killed between the commit and the rename
    });
    QString error;
    ::_exit(document::createDocumentFile(target, &error) ? 0 : 1);
}

int exitCodeOf(pid_t child)
{
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A save of `target` killed between its commit and its rename; the child's exit code (3).
int killedSave(const QString &target)
{
    int stopped[2];
    if (::pipe(stopped) != 0)
        return -1;
    const int code = exitCodeOf(saveInChild(target, stopped[1], -1));
    ::close(stopped[0]);
    ::close(stopped[1]);
    return code;
}

// A save of `target` killed in the middle of its transaction, its journal beside it; the exit code (4).
int saveKilledMidway(const QString &target)
{
    const pid_t child = ::fork();
    if (child != 0)
        return exitCodeOf(child);
    document::createDocumentFile(target, nullptr, [](sqlite::Connection &) -> bool { ::_exit(4); });
    ::_exit(0);
}

class FileReplaceTest : public ::testing::Test
{
protected:
    void SetUp() override { testsupport::resetPlatform(); }
    void TearDown() override { document::testing::setBeforeReplace(nullptr); }
    QString folder() const { return dir.path(QString()); }
    testsupport::TempDir dir;
};

} // namespace

TEST_F(FileReplaceTest, AKilledSavesTemporaryIsRemovedByTheNextSaveToThatFolder)
{
    ASSERT_EQ(killedSave(dir.path(QStringLiteral("Killed.pstrdb"))), 3);
    QStringList left = hiddenEntries(folder());
    ASSERT_EQ(left.size(), 1) << "the kill left the complete copy";
    ASSERT_TRUE(left.first().startsWith(QLatin1String(".palstora.Killed.pstrdb.")));
    const QByteArray leftover = bytes(dir.path(left.first()));
    EXPECT_TRUE(leftover.startsWith("SQLite format 3"));
    // Its journal, as a kill during the transaction leaves it, goes with it.
    writeFile(dir.path(left.first() + QStringLiteral("-journal")), "journal");

    // The next save removes both; a kill in the middle of its transaction leaves its file and hot journal.
    ASSERT_EQ(saveKilledMidway(dir.path(QStringLiteral("Midway.pstrdb"))), 4);
    left = hiddenEntries(folder());
    ASSERT_EQ(left.size(), 2) << left.join(' ').toStdString();
    EXPECT_TRUE(left.first().startsWith(QLatin1String(".palstora.Midway.pstrdb.")));
    EXPECT_EQ(left.filter(QStringLiteral("-journal")).size(), 1);

    ASSERT_TRUE(document::createDocumentFile(dir.path(QStringLiteral("Next.pstrdb"))));
    EXPECT_TRUE(hiddenEntries(folder()).isEmpty()) << hiddenEntries(folder()).join(' ').toStdString();

    // Save As New runs the same clean-up.
    ASSERT_EQ(killedSave(dir.path(QStringLiteral("Again.pstrdb"))), 3);
    ASSERT_EQ(hiddenEntries(folder()).size(), 1);
    QString error;
    ASSERT_TRUE(document::saveAsNewDocument(dir.path(QStringLiteral("Next.pstrdb")),
                                            dir.path(QStringLiteral("Copy.pstrdb")), &error))
        << error.toStdString();
    EXPECT_TRUE(hiddenEntries(folder()).isEmpty());
}

TEST_F(FileReplaceTest, OnlyALeftoverThatIsProvablyOursIsRemoved)
{
    ASSERT_EQ(killedSave(dir.path(QStringLiteral("Killed.pstrdb"))), 3);
    const QString ours = hiddenEntries(folder()).value(0);
    const QByteArray leftover = bytes(dir.path(ours));
    ASSERT_FALSE(leftover.isEmpty());
    const QString finished = dir.path(QStringLiteral("Finished.pstrdb"));
    ASSERT_TRUE(document::createDocumentFile(finished));
    ASSERT_TRUE(hiddenEntries(folder()).isEmpty());
    const QByteArray document = bytes(finished);
    EXPECT_EQ(sqlite::Connection::openReadOnly(finished)
                  .query(QStringLiteral("PRAGMA application_id"))
                  .value(0)
                  .valueAt(0)
                  .toLongLong(),
              0)
        << "a finished document bears no mark";

    enum class Made { Leftover, Document, Text, Folder, Link, OtherUser };
    struct Case
    {
        const char *name;
        Made made;
        bool kept;
        const char *why;
    };
    const Case cases[] = {
        {".palstora.Ours.pstrdb.Ab12Cd", Made::Leftover, false, "our own unlocked leftover"},
        {".palstora.Ours.PSTRTP.Zz9Yy8", Made::Leftover, false, "a template's, any letter case"},
        {".notes.pstrdb.backup", Made::Document, true, "a user's hidden backup of a document"},
        {".Issue.pstrdb.Ab12Cd", Made::Document, true, "a copier's temporary of a document"},
        {".Issue.pstrdb.Qw34Er", Made::Leftover, true, "our mark, but not our name: a copy of a leftover"},
        {".palstora.Copy.pstrdb.Ab12Cd", Made::Document, true, "our name, but a finished document"},
        {".palstora.Print.pstrdb.Ab12Cd", Made::Text, true, "our name, not a database"},
        {".palstora.Gone.pstrdb.Ab12Cd-journal", Made::Text, true, "a journal alone proves nothing"},
        {".palstora.Folder.pstrdb.Ab12Cd", Made::Folder, true, "a folder"},
        {".palstora.Link.pstrdb.Ab12Cd", Made::Link, true, "a link to a leftover of ours"},
        {".palstora.Short.pstrdb.Ab12", Made::Leftover, true, "another shape of name"},
        {".palstora.Foreign.pstrdb.Ab12Cd", Made::OtherUser, true, "a file of another user"},
    };
    const QString linked = dir.path(QStringLiteral("linked"));
    writeFile(linked, leftover);
    bool foreign = false;
    for (const Case &c : cases) {
        const QString path = dir.path(QString::fromLatin1(c.name));
        switch (c.made) {
        case Made::Leftover:
        case Made::OtherUser:
            writeFile(path, leftover);
            break;
        case Made::Document:
            writeFile(path, document);
            break;
        case Made::Text:
            writeFile(path, "%PDF-1.4");
            break;
        case Made::Folder:
            ASSERT_TRUE(QDir(folder()).mkdir(QString::fromLatin1(c.name)));
            break;
        case Made::Link:
            ASSERT_TRUE(QFile::link(linked, path));
            break;
        }
        if (c.made == Made::OtherUser)
            foreign = ::chown(QFile::encodeName(path).constData(), 65534, 65534) == 0;
    }

    ASSERT_TRUE(document::createDocumentFile(dir.path(QStringLiteral("Next.pstrdb"))));
    const QStringList after = hiddenEntries(folder());
    for (const Case &c : cases) {
        if (c.made == Made::OtherUser && !foreign)
            continue; // not the superuser: no file of another user could be made
        EXPECT_EQ(after.contains(QString::fromLatin1(c.name)), c.kept) << c.name << ": " << c.why;
    }
    EXPECT_EQ(bytes(linked), leftover);
    EXPECT_EQ(bytes(dir.path(QStringLiteral(".Issue.pstrdb.Ab12Cd"))), document);
}

TEST_F(FileReplaceTest, ATemporaryOfASaveGoingOnIsLeftAlone)
{
    // Another program's save stands between its commit and its rename while a save here runs.
    int stopped[2], release[2];
    ASSERT_EQ(::pipe(stopped), 0);
    ASSERT_EQ(::pipe(release), 0);
    const QString theirs = dir.path(QStringLiteral("Theirs.pstrdb"));
    const pid_t child = saveInChild(theirs, stopped[1], release[0]);
    char c = 0;
    ASSERT_EQ(::read(stopped[0], &c, 1), 1);
    ASSERT_EQ(hiddenEntries(folder()).size(), 1);

    EXPECT_TRUE(document::createDocumentFile(dir.path(QStringLiteral("Mine.pstrdb"))));
    EXPECT_EQ(hiddenEntries(folder()).size(), 1) << "their temporary is still there";

    // And one of this program's own, during its own build.
    EXPECT_TRUE(document::createDocumentFile(
        dir.path(QStringLiteral("Outer.pstrdb")), nullptr, [&](sqlite::Connection &db) {
            return document::createDocumentFile(dir.path(QStringLiteral("Inner.pstrdb"))) &&
                   db.exec(QStringLiteral("UPDATE julkaisu SET "
                                          "julkaisun_nimi='Outer'"));
        }));
    EXPECT_EQ(sqlite::Connection::openReadOnly(dir.path(QStringLiteral("Outer.pstrdb")))
                  .query(QStringLiteral("SELECT julkaisun_nimi FROM julkaisu"))
                  .value(0)
                  .textAt(0),
              QStringLiteral("Outer"));

    ASSERT_EQ(::write(release[1], "g", 1), 1);
    EXPECT_EQ(exitCodeOf(child), 0) << "their save finishes";
    EXPECT_TRUE(document::checkDocumentFile(theirs));
    EXPECT_TRUE(hiddenEntries(folder()).isEmpty());
    for (int fd : {stopped[0], stopped[1], release[0], release[1]})
        ::close(fd);
}

TEST_F(FileReplaceTest, AWriteProtectedFileIsNotReplaced)
{
    // Decided by the file's bits, so this holds for the superuser too (CI), whom the system lets write.
    const QString source = dir.copySample(QStringLiteral("sample-issue.pstrdb"));
    const QString target = dir.path(QStringLiteral("Protected.pstrdb"));
    ASSERT_TRUE(testsupport::createPlainDocument(target, 8));
    ASSERT_TRUE(QFile::setPermissions(target, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    const QByteArray before = bytes(target);
    QString error;
    EXPECT_FALSE(document::saveAsNewDocument(source, target, &error));
    EXPECT_EQ(error, document::DocumentFileTexts::kWriteProtected().arg(QStringLiteral("Protected.pstrdb")));
    EXPECT_FALSE(document::createDocumentFile(target, &error));
    EXPECT_EQ(bytes(target), before);
    EXPECT_TRUE(hiddenEntries(folder()).isEmpty());

    ASSERT_TRUE(QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner));
    EXPECT_TRUE(platform::userMayWrite(target));
    EXPECT_TRUE(document::saveAsNewDocument(source, target, &error)) << error.toStdString();
}
