/*
 * Exercises the recent-files list against real files in temporary folders: adding, the limit, the
 * saved blob and the menu actions. Add() puts an entry on top, so items() and entryActions() run
 * newest first, while Data() writes length-prefixed UTF-8 paths oldest first, and setData()
 * restores the same order from them. A limit has to be set before adding, because a new manager
 * starts at 0 and keeps nothing.
 */
#include "app/RecentItems.h"
#include "support/TempDir.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QtEndian>

#include <gtest/gtest.h>

namespace {

// Creates an empty file, making its parent folders first because QFile::open() does not. Returns
// the absolute path, the form the tests expect back from the manager.
QString touch(const QString &path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    return QFileInfo(path).absoluteFilePath();
}

QStringList filesOf(const RecentItemsManager &m)
{
    QStringList out;
    for (const RecentItemsMenuItem &item : m.items())
        out << item.File();
    return out;
}

// Builds one blob record by hand: a four-byte little-endian length, then the bytes. A 20-byte path
// starts with 14 00 00 00.
QByteArray recordOf(const QByteArray &ref)
{
    char n[4];
    qToLittleEndian<qint32>(qint32(ref.size()), n);
    return QByteArray(n, 4) + ref;
}

} // namespace

TEST(RecentItems, SameNameInAnotherFolderReplacesTheEntry)
{
    testsupport::TempDir dir;
    const QString a = touch(dir.path("one/Issue.pstrdb"));
    // Folder and letter case both differ from a, so the match rests on the file name without
    // regard to case. Adding b last removes a and leaves c second.
    const QString b = touch(dir.path("two/ISSUE.PSTRDB"));
    const QString c = touch(dir.path("two/Other.pstrdb"));
    RecentItemsManager m;
    m.setLimit(10);
    m.Add(a);
    m.Add(c);
    m.Add(b);
    EXPECT_EQ(filesOf(m), (QStringList{b, c}));
    EXPECT_TRUE(RecentItemsManager::Equals(a, b));
    EXPECT_FALSE(RecentItemsManager::Equals(a, QString()));
}

TEST(RecentItems, LimitDropsTheOldestAndReAddingMovesToTop)
{
    testsupport::TempDir dir;
    QStringList files;
    for (int i = 0; i < 11; ++i)
        files << touch(dir.path(QStringLiteral("doc%1.pstrdb").arg(i)));
    RecentItemsManager m;
    m.setLimit(10);
    for (int i = 0; i < 10; ++i)
        m.Add(files.at(i));
    m.Add(files.at(3));
    EXPECT_EQ(m.Count(), 10);
    EXPECT_EQ(filesOf(m).first(), files.at(3));
    // From top to bottom the list is now 3, 9, 8, 7, 6, 5, 4, 2, 1, 0, so an eleventh file pushes
    // out 0.
    m.Add(files.at(10));
    EXPECT_EQ(m.Count(), 10);
    EXPECT_FALSE(filesOf(m).contains(files.at(0))) << "the oldest goes";
    EXPECT_EQ(filesOf(m).first(), files.at(10));

    m.setLimit(2);
    EXPECT_EQ(m.Count(), 10) << "lowering the limit shortens only at the next Add";
    m.Add(files.at(5));
    EXPECT_EQ(m.Count(), 2);

    RecentItemsManager zero;
    zero.Add(files.at(0));
    EXPECT_EQ(zero.Count(), 0) << "limit 0 keeps the list empty";
    zero.setLimit(-5);
    EXPECT_EQ(zero.Limit(), 0);
}

TEST(RecentItems, BlobRoundTripDropsMissingFiles)
{
    testsupport::TempDir dir;
    const QString a = touch(dir.path("a.pstrdb"));
    const QString b = touch(dir.path("b.pstrdb"));
    const QString c = touch(dir.path("c.pstrdb"));
    RecentItemsManager m;
    m.setLimit(10);
    m.Add(a);
    m.Add(b);
    m.Add(c);
    const QByteArray blob = m.Data();
    EXPECT_EQ(blob.left(4 + a.toUtf8().size()), recordOf(a.toUtf8())) << "oldest first";

    QFile::remove(b);
    RecentItemsManager restored;
    restored.setLimit(10);
    restored.setData(blob);
    EXPECT_EQ(filesOf(restored), (QStringList{c, a}));

    RecentItemsManager empty;
    EXPECT_TRUE(empty.Data().isEmpty());
    restored.setData(QByteArray());
    EXPECT_EQ(restored.Count(), 2) << "an empty blob adds and removes nothing";
}

TEST(RecentItems, LengthIsLittleEndian)
{
    testsupport::TempDir dir;
    const QString prefix = dir.path(QStringLiteral("x")).chopped(1);
    // The path must come to exactly 300 bytes: prefix, 150 letters, a slash, then rest - 151
    // letters. 300 is 0x012C, stored as 44, 1, 0, 0; a length under 256 would fill only one byte.
    // Two names keep each below the usual 255-byte limit of a file name.
    const int rest = 300 - int(prefix.toUtf8().size());
    const QString longPath = touch(prefix + QString(150, QLatin1Char('d')) + QLatin1Char('/') +
                                   QString(rest - 151, QLatin1Char('n')));
    ASSERT_EQ(longPath.toUtf8().size(), 300);
    RecentItemsManager m;
    m.setLimit(10);
    m.Add(longPath);
    const QByteArray blob = m.Data();
    ASSERT_GE(blob.size(), 4);
    EXPECT_EQ(quint8(blob[0]), 44);
    EXPECT_EQ(quint8(blob[1]), 1);
    EXPECT_EQ(quint8(blob[2]), 0);
    EXPECT_EQ(quint8(blob[3]), 0);
}

TEST(RecentItems, DamagedBlobsEndTheReadingSafely)
{
    testsupport::TempDir dir;
    const QString a = touch(dir.path("a.pstrdb"));
    const QString b = touch(dir.path("b.pstrdb"));
    const QByteArray good = recordOf(a.toUtf8());
    const QByteArray second = recordOf(b.toUtf8());

    // A broken length ends the reading but keeps what came before it, so second is not picked up
    // after a negative length. The bytes 00 00 00 7f read as 0x7f000000, far past the end. A zero
    // length is skipped, and good after it is still read.
    struct Case
    {
        const char *name;
        QByteArray blob;
        QStringList expected;
    } cases[] = {
        {"record cut short", good + second.left(second.size() - 3), {a}},
        {"tail of two bytes", good + QByteArray("\x05\x00", 2), {a}},
        {"tail of three bytes", good + QByteArray("\x05\x00\x00", 3), {a}},
        {"negative length", good + QByteArray("\xff\xff\xff\xff", 4) + second, {a}},
        {"length beyond the blob", good + QByteArray("\x00\x00\x00\x7f", 4) + second, {a}},
        {"zero length record", QByteArray(4, '\0') + good, {a}},
        {"one stray byte", QByteArray("\x01", 1), {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        RecentItemsManager m;
        m.setLimit(10);
        m.setData(c.blob);
        EXPECT_EQ(filesOf(m), c.expected);
    }
}

TEST(RecentItems, EntriesFollowTheirFiles)
{
    testsupport::TempDir dir;
    const QString a = touch(dir.path("a.pstrdb"));
    const QString b = touch(dir.path("b.pstrdb"));
    RecentItemsManager m;
    m.setLimit(10);
    QSignalSpy changed(&m, &RecentItemsManager::entriesChanged);
    QSignalSpy open(&m, &RecentItemsManager::openRequested);
    m.Add(a);
    m.Add(b);
    EXPECT_EQ(changed.count(), 2);
    ASSERT_EQ(m.entryActions().size(), 2);
    EXPECT_EQ(m.entryActions().at(0)->text(), QStringLiteral("b.pstrdb"));

    QFile::remove(a);
    m.refreshEntries();
    QAction *missing = m.entryActions().at(1);
    EXPECT_FALSE(missing->isEnabled()) << "an entry whose file is gone shows disabled";
    EXPECT_EQ(missing->text(), QStringLiteral("a.pstrdb"));
    // A disabled QAction ignores trigger(), so no open request may follow.
    missing->trigger();
    EXPECT_EQ(open.count(), 0);
    m.entryActions().at(0)->trigger();
    ASSERT_EQ(open.count(), 1);
    EXPECT_EQ(open.at(0).at(0).toString(), b);

    // The stored reference survives a file that is gone for now.
    EXPECT_TRUE(m.Data().contains(a.toUtf8()));
    m.Clear();
    EXPECT_EQ(m.Count(), 0);
    EXPECT_TRUE(m.entryActions().isEmpty());
}

TEST(RecentItems, AmpersandInAFileNameIsShownAsTyped)
{
    testsupport::TempDir dir;
    const QString file = touch(dir.path("Smith & Sons.pstrdb"));
    RecentItemsManager m;
    m.setLimit(10);
    m.Add(file);
    ASSERT_EQ(m.entryActions().size(), 1);
    // Qt takes a single & in an action's text as a mnemonic mark, so the name needs && to show
    // one. A refresh must start from the file name again: escaping the shown text would give &&&&.
    EXPECT_EQ(m.entryActions().at(0)->text(), QStringLiteral("Smith && Sons.pstrdb"));
    m.refreshEntries();
    EXPECT_EQ(m.entryActions().at(0)->text(), QStringLiteral("Smith && Sons.pstrdb"));
}
