/*
 * Exercises writes and lookups in the tables sivut and julkaisu on a SQLite file, together with
 * the announcement that follows a committed write. The fixture makes a fresh document in a
 * temporary directory; tests write through PageTable, PublicationTable or DocumentStore and read
 * rows back on a newly opened connection, so they compare what reached the file. A QSignalSpy on
 * the shared DocumentChanges instance counts announcements and has to exist before the write.
 * Forced failures come from a global statement hook that must be cleared again.
 */
#include "document/PageTable.h"
#include "document/DocumentChanges.h"
#include "document/DocumentStore.h"
#include "document/PublicationTable.h"
#include "support/DocumentFixture.h"
#include "support/QtPrinters.h"
#include "support/TempDir.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QSignalSpy>
#include <gtest/gtest.h>

using document::PageTable;
using document::PublicationTable;

namespace {

// Reads on a new connection, so a change still uncommitted on another one would not show up here.
sqlite::Row pageRow(const QString &path, qint64 id)
{
    sqlite::Connection db = sqlite::Connection::open(path);
    return db.query("select * from sivut where ID=?1", {id}).value(0);
}

QString schemaOf(const QString &path, const QString &table)
{
    sqlite::Connection db = sqlite::Connection::openReadOnly(path);
    return db.query("select sql from sqlite_master where type='table' and name=?1", {table})
        .value(0)
        .text("sql");
}

class PageTableTest : public ::testing::Test
{
protected:
    // IDs start at 1 and sivunumero at 0, so ID 2 has number 1; the lookup test relies on this. A
    // failed assertion here keeps the test body from running.
    void SetUp() override { ASSERT_TRUE(testsupport::createPlainDocument(path, 4)); }
    // Runs even when an assertion ends a test early, so a fault hook cannot leak into the next
    // test.
    void TearDown() override { sqlite::testing::setStatementFault(nullptr); }

    testsupport::TempDir dir;
    // Must stay below dir: members are initialised in order of declaration, and this one calls
    // dir.
    QString path = dir.path("pages.pstrdb");
};

} // namespace

// Documents made by earlier versions and by this one carry the same table definitions.
TEST(TableSchema, IsTheOneOfExistingDocuments)
{
    const QString sample = testsupport::samplePath("sample-issue.pstrdb");
    // SQLite keeps the statement's text but writes its first two words in capitals.
    auto stored = [](QString sql) { return sql.replace(0, 12, QStringLiteral("CREATE TABLE")); };
    // Twelve characters cover the words "create table"; the rest is compared exactly, so even a
    // changed space or letter case in createSql fails here.
    EXPECT_EQ(stored(PageTable::createSql()), schemaOf(sample, "sivut"));
    EXPECT_EQ(stored(PublicationTable::createSql()), schemaOf(sample, "julkaisu"));
    EXPECT_EQ(PageTable::columns().size(), 27);
    EXPECT_EQ(PageTable::compositionTextColumns().first(), "sivu0_vari");
    EXPECT_EQ(PageTable::compositionTextColumns().last(), "tekstivara4");
    EXPECT_EQ(PageTable::compositionTextColumns().size(), 18);
}

TEST_F(PageTableTest, UpdateBindsEveryValueSetsTheChangeTimeAndAnnouncesTheCommit)
{
    QSignalSpy changed(&document::DocumentChanges::instance(), &document::DocumentChanges::changed);
    // Pasted into the SQL text, this value would close the string literal and start a DROP TABLE.
    // Reading it back unchanged shows that it was bound.
    const QString hostile = QStringLiteral("x'; DROP TABLE sivut; --");
    ASSERT_TRUE(PageTable::updateColumns(path, 2, {{"sivu1_teksti", hostile}, {"sivun_jakaminen", 2}}));

    const sqlite::Row row = pageRow(path, 2);
    EXPECT_EQ(row.text("sivu1_teksti"), hostile);
    EXPECT_EQ(row.integer("sivun_jakaminen"), 2);
    const QDateTime stamp = QDateTime::fromString(row.text("muutospv"), "yyyy-MM-dd HH:mm:ss");
    ASSERT_TRUE(stamp.isValid()) << row.text("muutospv").toStdString();
    // The parsed stamp counts as local time, so a UTC time would miss the window by the zone's
    // offset; 120 seconds leave room for a slow run.
    EXPECT_LE(qAbs(stamp.secsTo(QDateTime::currentDateTime())), 120);
    EXPECT_EQ(pageRow(path, 1).text("sivu1_teksti"), "");
    ASSERT_EQ(changed.size(), 1);
    EXPECT_EQ(changed.first().first().toString(), document::DocumentChanges::key(path));
}

TEST_F(PageTableTest, AGivenChangeTimeIsKept)
{
    sqlite::Connection db = sqlite::Connection::open(path);
    PageTable pages(db);
    // The time may come as the third argument, as here, or as a muutospv entry among the columns,
    // as in the next call; either replaces the current time.
    ASSERT_TRUE(pages.updateColumns(1, {{"info", "a"}}, "2026-01-02 03:04:05"));
    ASSERT_TRUE(pages.updateColumns(3, {{"info", "b"}, {"muutospv", "2020-05-06 07:08:09"}}));
    EXPECT_EQ(pageRow(path, 1).text("muutospv"), "2026-01-02 03:04:05");
    EXPECT_EQ(pageRow(path, 3).text("muutospv"), "2020-05-06 07:08:09");
}

TEST_F(PageTableTest, RefusedOrFailedWritesChangeNothingAndAnnounceNothing)
{
    QSignalSpy changed(&document::DocumentChanges::instance(), &document::DocumentChanges::changed);
    const sqlite::Row before = pageRow(path, 2);

    // A name that is not a column of the table never reaches the statement text.
    EXPECT_FALSE(PageTable::updateColumns(path, 2, {{"info", "x"}, {"info=1,sivunumero", 9}}));
    sqlite::testing::setStatementFault([](const QString &sql) { return sql.startsWith("UPDATE sivut"); });
    QString error;
    EXPECT_FALSE(PageTable::updateColumns(path, 2, {{"info", "x"}}, &error));
    EXPECT_FALSE(error.isEmpty());
    // Cleared so that the next failure comes from the missing file and not from the hook.
    sqlite::testing::setStatementFault(nullptr);
    // SQLite by default creates a missing file on opening, so the test also checks that none is
    // left behind.
    EXPECT_FALSE(PageTable::updateColumns(dir.path("missing.pstrdb"), 2, {{"info", "x"}}));
    EXPECT_FALSE(QFile::exists(dir.path("missing.pstrdb")));

    const sqlite::Row after = pageRow(path, 2);
    for (const QString &column : PageTable::columns())
        EXPECT_EQ(after.value(column), before.value(column)) << column.toStdString();
    EXPECT_EQ(changed.size(), 0);
}

TEST_F(PageTableTest, LooksRowsUpByRunningIndexTakingTheLowestId)
{
    sqlite::Connection db = sqlite::Connection::open(path);
    // Gives number 1 two rows, IDs 2 and 9; the lookups below must settle on 2.
    ASSERT_TRUE(db.exec("insert into sivut(ID,sivunumero) values(9,1)"));
    PageTable pages(db);
    bool ok = false;
    EXPECT_EQ(pages.idByNumber(1, &ok), 2);
    EXPECT_TRUE(ok);
    // A number without a row is an empty result, not an error, so ok stays true.
    EXPECT_FALSE(pages.idByNumber(40, &ok));
    EXPECT_TRUE(ok);
    EXPECT_EQ(pages.rowByNumber(3)->integer("ID"), 4);
    // Maps page number to ID: 1 gives 2 and 2 gives 3.
    EXPECT_EQ(pages.idsByNumbers(1, 2), (QHash<qint64, qint64>{{1, 2}, {2, 3}}));
}

TEST_F(PageTableTest, PublicationUpdateWritesItsRowAndAnnouncesIt)
{
    QSignalSpy changed(&document::DocumentChanges::instance(), &document::DocumentChanges::changed);
    ASSERT_TRUE(
        PublicationTable::updateColumns(path, 1, {{"julkaisun_nimi", "Spring"}, {"arkin_sivumaara", 8}}));
    // sivunumero belongs to sivut, not julkaisu, so the call is refused, and the count of one
    // below shows it announced nothing.
    EXPECT_FALSE(PublicationTable::updateColumns(path, 1, {{"sivunumero", 1}}));
    sqlite::Connection db = sqlite::Connection::open(path);
    const sqlite::Row row = db.query("select * from julkaisu where ID=1").value(0);
    EXPECT_EQ(row.text("julkaisun_nimi"), "Spring");
    EXPECT_EQ(row.integer("arkin_sivumaara"), 8);
    EXPECT_TRUE(QRegularExpression("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d$")
                    .match(row.text("muutospv"))
                    .hasMatch());
    EXPECT_EQ(changed.size(), 1);
}

TEST_F(PageTableTest, TheStoreAnnouncesItsCommittedWritesOnly)
{
    document::DocumentStore store(path);
    QSignalSpy changed(&document::DocumentChanges::instance(), &document::DocumentChanges::changed);
    EXPECT_TRUE(store.latr_lisaaTietokantaan("update sivut set info='x' where ID=1"));
    EXPECT_TRUE(store.runInTransaction([](sqlite::Connection &db) { return db.exec("delete from varit"); }));
    EXPECT_TRUE(store.latr_poistaTietue("sivut", "4"));
    EXPECT_EQ(changed.size(), 3);
    // A callback that returns false makes the whole call fail, and the count stays at three.
    EXPECT_FALSE(store.runInTransaction([](sqlite::Connection &) { return false; }));
    EXPECT_EQ(changed.size(), 3);
}
