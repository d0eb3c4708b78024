#include "document/Sqlite.h"
#include "platform/EventScope.h"
#include "support/DocumentFixture.h"
#include "support/TempDir.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <sqlite3.h>

#include <gtest/gtest.h>

#include <optional>

using sqlite::Connection;

TEST(Sqlite, OpenNeverCreatesAFile)
{
    testsupport::TempDir dir;
    const QString path = dir.path("missing.pstrdb");
    Connection c = Connection::open(path);
    EXPECT_FALSE(c.isOpen());
    EXPECT_FALSE(c.error().isEmpty());
    EXPECT_FALSE(QFile::exists(path));
}

TEST(Sqlite, ColumnsByNameIgnoringCaseAndNullAsEmpty)
{
    testsupport::TempDir dir;
    Connection c = Connection::create(dir.path("a.db"));
    ASSERT_TRUE(c.exec("create table t(ID integer NOT NULL PRIMARY KEY, name varchar, n integer, b blob)"));
    ASSERT_TRUE(c.exec("insert into t(ID, name, n, b) values(?1, ?2, ?3, ?4)",
                       {1, QString("it's, \"quoted\""), QVariant(), QByteArray("\0x", 2)}));
    sqlite::Statement s = c.prepare("select * from t");
    ASSERT_TRUE(s.next());
    EXPECT_EQ(s.text("NAME"), QString("it's, \"quoted\""));
    EXPECT_EQ(s.text("n"), QString());
    EXPECT_EQ(s.integer("N"), 0);
    EXPECT_TRUE(s.isNull("n"));
    EXPECT_EQ(s.blob("b"), QByteArray("\0x", 2));
    EXPECT_FALSE(s.has("nosuch"));
    EXPECT_FALSE(s.next());
    EXPECT_FALSE(s.failed());

    // A copied row answers by position too, as a count or max() result is read.
    const QList<sqlite::Row> rows = c.query("select name, n from t");
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].fieldCount(), 2);
    EXPECT_EQ(rows[0].textAt(0), QString("it's, \"quoted\""));
    EXPECT_EQ(rows[0].textAt(1), QString());
    EXPECT_FALSE(rows[0].valueAt(2).isValid());
}

TEST(Sqlite, ErrorsCarryTheDatabaseMessage)
{
    testsupport::TempDir dir;
    Connection c = Connection::create(dir.path("a.db"));
    EXPECT_FALSE(c.exec("select nosuchcolumn from sqlite_master"));
    EXPECT_TRUE(c.error().contains("nosuchcolumn"));
}

TEST(Sqlite, TransactionRollsBackUnlessCommitted)
{
    testsupport::TempDir dir;
    Connection c = Connection::create(dir.path("a.db"));
    ASSERT_TRUE(c.exec("create table t(ID integer NOT NULL PRIMARY KEY)"));
    {
        sqlite::Transaction t(c);
        ASSERT_TRUE(t.isActive());
        ASSERT_TRUE(c.exec("insert into t(ID) values(1)"));
    }
    EXPECT_TRUE(c.query("select * from t").isEmpty());
    {
        sqlite::Transaction t(c);
        ASSERT_TRUE(c.exec("insert into t(ID) values(2)"));
        EXPECT_TRUE(t.commit());
    }
    EXPECT_EQ(c.query("select * from t").size(), 1);
}

TEST(Sqlite, CraftedTriggersDoNotRunInsideOurStatements)
{
    testsupport::TempDir dir;
    const QString path = dir.path("a.db");
    {
        Connection c = Connection::create(path);
        ASSERT_TRUE(c.exec("create table t(ID integer NOT NULL PRIMARY KEY, v varchar)"));
        ASSERT_TRUE(c.exec("create table log(x)"));
        // A trigger that calls a function with side effects is refused when the schema is untrusted.
        c.exec("create trigger tr after update on t begin insert into log values(load_extension('x')); end");
        ASSERT_TRUE(c.exec("insert into t(ID, v) values(1, 'a')"));
    }
    Connection c = Connection::open(path);
    ASSERT_TRUE(c.isOpen());
    c.exec("update t set v='b' where ID=1");
    EXPECT_TRUE(c.query("select * from log").isEmpty());
}

// A function of ours that is not marked harmless runs only in statements we write ourselves: the schema
// of a document (its triggers, defaults and checks) is not trusted to call it.
TEST(Sqlite, TheSchemaOfAFileIsNotTrustedToCallOurFunctions)
{
    testsupport::TempDir dir;
    const QString path = dir.path("a.db");
    {
        Connection c = Connection::create(path);
        ASSERT_TRUE(c.exec("create table t(ID integer NOT NULL PRIMARY KEY, v varchar)"));
        ASSERT_TRUE(c.exec("insert into t(ID, v) values(1, 'a')"));
        // Stored by name; the function is looked up when the trigger runs.
        ASSERT_TRUE(c.exec("create trigger tr after update on t begin select bump(); end"));
    }
    Connection c = Connection::open(path);
    ASSERT_TRUE(c.isOpen());
    static int calls = 0;
    calls = 0;
    const auto bump = [](sqlite3_context *context, int, sqlite3_value **) {
        ++calls;
        sqlite3_result_int(context, calls);
    };
    ASSERT_EQ(sqlite3_create_function_v2(c.handle(), "bump", 0, SQLITE_UTF8, nullptr, bump, nullptr, nullptr,
                                         nullptr),
              SQLITE_OK);
    EXPECT_EQ(c.query("select bump() as n").size(), 1); // our own statement may call it
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(c.exec("update t set v='b' where ID=1")) << "the trigger must not call it";
    EXPECT_EQ(calls, 1);
}

// The schema tables cannot be written to, so a statement cannot rewrite the schema under SQLite.
TEST(Sqlite, TheSchemaCannotBeWrittenDirectly)
{
    testsupport::TempDir dir;
    const QString path = dir.path("a.db");
    {
        Connection c = Connection::create(path);
        ASSERT_TRUE(c.exec("create table t(x)"));
    }
    Connection c = Connection::open(path);
    ASSERT_TRUE(c.isOpen());
    c.exec("PRAGMA writable_schema=ON");
    EXPECT_FALSE(c.exec("update sqlite_master set sql='create table t(y)' where name='t'"));
    Connection again = Connection::open(path);
    const QList<sqlite::Row> rows = again.query("select sql from sqlite_master where name='t'");
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows.first().text("sql"), "CREATE TABLE t(x)");
}

// A view needs no unsafe function, so the untrusted schema alone would let a crafted one show rows that
// are not there.
TEST(Sqlite, CraftedViewsDoNotRun)
{
    testsupport::TempDir dir;
    const QString path = dir.path("crafted.pstrdb");
    {
        Connection db = Connection::create(path);
        ASSERT_TRUE(db.exec("create table keep(x)"));
        ASSERT_TRUE(db.exec("insert into keep values(1)"));
        ASSERT_TRUE(db.exec("create view v as select * from keep")) << db.error().toStdString();
    }
    Connection db = Connection::open(path);
    bool ok = true;
    EXPECT_TRUE(db.query("select * from v", {}, &ok).isEmpty());
    EXPECT_FALSE(ok);
    EXPECT_EQ(db.query("select * from keep").size(), 1);
}

TEST(Sqlite, NotADatabaseIsDetected)
{
    testsupport::TempDir dir;
    const QString path = dir.path("text.pstrdb");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("this is not a database, just some text that is long enough to have a header.............");
    f.close();
    Connection c = Connection::open(path);
    ASSERT_TRUE(c.isOpen());
    EXPECT_FALSE(c.isDatabase());
}

#include "document/PageRows.h"
#include "support/DocumentFixture.h"

TEST(PaintData, ReadsPagesAndColoursOnce)
{
    testsupport::TempDir dir;
    const QString path = dir.path("doc.pstrdb");
    ASSERT_TRUE(testsupport::createFixtureDocument(
        path, 2, 1, false, {{0, {"1"}, {"Cover"}, {}, {}}, {2, {"1", "", "2"}, {}, {}, {}}},
        {{"&cFF0000", "Red"}, {"&c00ff00", "Green"}}));
    const document::PaintData data = document::readPaintData(path);
    ASSERT_TRUE(data.ok) << data.error.toStdString();
    ASSERT_EQ(data.pages.size(), 2);
    EXPECT_EQ(data.pages[0].sivu_teksti[0], QString("Cover"));
    EXPECT_EQ(data.pages[1].sivun_jakaminen, 2);
    EXPECT_EQ(data.pages[1].sivu_vari[2], QString("2"));
    ASSERT_NE(data.colour(2), nullptr);
    EXPECT_EQ(data.colour(2)->varinselitys, QString("Green"));
    EXPECT_EQ(data.colour(3), nullptr);
    EXPECT_EQ(data.page(data.pages[1].ID)->sivunumero, 1);
}

TEST(PaintData, MissingFileIsNotCreated)
{
    testsupport::TempDir dir;
    const document::PaintData data = document::readPaintData(dir.path("gone.pstrdb"));
    EXPECT_FALSE(data.ok);
    EXPECT_FALSE(QFile::exists(dir.path("gone.pstrdb")));
}

TEST(Sqlite, ReadOnlyConnectionsNeverWrite)
{
    testsupport::TempDir dir;
    const QString path = dir.path("a.db");
    {
        Connection c = Connection::create(path);
        ASSERT_TRUE(c.exec("create table t(ID integer NOT NULL PRIMARY KEY)"));
    }
    EXPECT_FALSE(Connection::openReadOnly(dir.path("missing.db")).isOpen());
    EXPECT_FALSE(QFile::exists(dir.path("missing.db")));
    Connection c = Connection::openReadOnly(path);
    ASSERT_TRUE(c.isOpen());
    EXPECT_TRUE(c.isDatabase());
    EXPECT_TRUE(c.hasTable("T"));
    EXPECT_FALSE(c.exec("insert into t(ID) values(1)"));
    EXPECT_EQ(c.errorCode() & 0xff, SQLITE_READONLY);
    EXPECT_TRUE(c.error().contains("read-only")) << c.error().toStdString();
}

TEST(Sqlite, DataVersionMovesOnlyForOtherConnectionsCommits)
{
    testsupport::TempDir dir;
    const QString path = dir.path("a.db");
    {
        Connection c = Connection::create(path);
        ASSERT_TRUE(c.exec("create table t(ID integer NOT NULL PRIMARY KEY)"));
    }
    Connection reader = Connection::openReadOnly(path);
    const qint64 first = reader.dataVersion();
    ASSERT_GE(first, 0);
    EXPECT_EQ(reader.dataVersion(), first); // asking changes nothing

    Connection writer = Connection::open(path);
    {
        sqlite::Transaction t(writer);
        ASSERT_TRUE(writer.exec("insert into t(ID) values(1)"));
        EXPECT_EQ(reader.dataVersion(), first); // not before the commit
        ASSERT_TRUE(t.commit());
    }
    const qint64 second = reader.dataVersion();
    EXPECT_NE(second, first);
    // The writer's own commits do not move its own version.
    const qint64 own = writer.dataVersion();
    ASSERT_TRUE(writer.exec("insert into t(ID) values(2)"));
    EXPECT_EQ(writer.dataVersion(), own);
    EXPECT_NE(reader.dataVersion(), second);
    EXPECT_EQ(Connection().dataVersion(), -1);
}

TEST(Sqlite, StatementFaultSeamFailsChosenStatements)
{
    testsupport::TempDir dir;
    Connection c = Connection::create(dir.path("a.db"));
    ASSERT_TRUE(c.exec("create table t(ID integer NOT NULL PRIMARY KEY)"));
    sqlite::testing::setStatementFault([](const QString &sql) { return sql.contains("values(2)"); });
    EXPECT_TRUE(c.exec("insert into t(ID) values(1)"));
    EXPECT_FALSE(c.exec("insert into t(ID) values(2)"));
    EXPECT_EQ(c.error(), "injected fault");
    sqlite::testing::setStatementFault(nullptr);
    EXPECT_TRUE(c.exec("insert into t(ID) values(2)"));
    EXPECT_EQ(c.query("select * from t").size(), 2);
}

// A full disk (here the file's page limit, which SQLite reports the same way) fails the write, leaves
// the rows as they were and says so in words.
TEST(Sqlite, AFullDiskSaysThatNothingWasChanged)
{
    testsupport::TempDir dir;
    Connection db = Connection::create(dir.path("full.db"));
    ASSERT_TRUE(db.exec("create table t(x)"));
    ASSERT_TRUE(db.exec("insert into t values('before')"));
    ASSERT_TRUE(db.exec("PRAGMA max_page_count=3"));
    sqlite::Transaction transaction(db);
    ASSERT_TRUE(transaction.isActive());
    EXPECT_FALSE(db.exec("insert into t values(?1)", {QString(20000, 'x')}));
    transaction.rollback();
    EXPECT_EQ(db.errorCode() & 0xff, SQLITE_FULL);
    EXPECT_TRUE(db.error().contains(QStringLiteral("Nothing was changed"))) << db.error().toStdString();
    EXPECT_EQ(db.query("select x from t").size(), 1);

    // The seam gives the same words for an injected full disk.
    sqlite::testing::setStatementFault([](const QString &sql) { return sql.startsWith(QLatin1String("insert")); },
                                       SQLITE_FULL);
    EXPECT_FALSE(db.exec("insert into t values(1)"));
    sqlite::testing::setStatementFault(nullptr);
    EXPECT_EQ(db.errorCode(), SQLITE_FULL);
    EXPECT_TRUE(db.error().contains(QStringLiteral("Nothing was changed")));
    // Other failures keep the database's own message.
    EXPECT_FALSE(db.exec("insert into missing values(1)"));
    EXPECT_EQ(db.error(), QStringLiteral("no such table: missing"));
}

// With the program's own wait (no test bound): a write under another program's exclusive lock waits
// for it, slice by slice, then is refused in words while the lock is still held: the program's own
// bound ended the wait.
TEST(Sqlite, AWriteUnderAnotherProgramsLockIsRefusedWithinTheProgramsWait)
{
    testsupport::TempDir dir;
    const QString path = dir.path("held.db");
    {
        Connection c = Connection::create(path);
        ASSERT_TRUE(c.exec("create table t(x)"));
    }
    testsupport::OtherProgramLock lock(path);
    ASSERT_TRUE(lock.holds());
    sqlite::testing::forgetRefusal();
    Connection db = Connection::open(path);
    QList<int> slices;
    sqlite::testing::setBusyWaitObserver([&](int attempt) { slices << attempt; });
    EXPECT_FALSE(db.exec("insert into t values(1)"));
    sqlite::testing::setBusyWaitObserver(nullptr);
    EXPECT_EQ(db.error(), sqlite::inUseMessage());
    ASSERT_GE(slices.size(), 2) << "it waited for the lock";
    EXPECT_EQ(slices.first(), 0);
    const int bound = sqlite::testing::setBusyTimeout(0);
    sqlite::testing::setBusyTimeout(bound);
    EXPECT_LE(bound, 2000) << "the program's wait is short";
    sqlite::testing::forgetRefusal();
}

// A document that cannot be written (a read-only file, as SQLite takes one it may not write, or a
// read-only folder where no journal can be made) refuses each write in words that name the file or
// the folder and say that nothing was changed.
TEST(Sqlite, ReadOnlyFilesAndFoldersRefuseWritesInWords)
{
    testsupport::TempDir dir;
    const QString path = dir.path("ro.db");
    {
        Connection c = Connection::create(path);
        ASSERT_TRUE(c.exec("create table t(x)"));
        ASSERT_TRUE(c.exec("insert into t values('before')"));
        EXPECT_FALSE(c.isReadOnly());
    }
    const QString fileWords =
        QStringLiteral("\"ro.db\" is read-only, so the change could not be written. Nothing was changed.");
    sqlite::testing::setOpenedReadOnly([&](const QString &p) { return p == path; });
    {
        Connection db = Connection::open(path);
        sqlite::testing::setOpenedReadOnly(nullptr);
        EXPECT_TRUE(db.isReadOnly());
        EXPECT_FALSE(db.exec("insert into t values('after')"));
        EXPECT_EQ(db.errorCode() & 0xff, SQLITE_READONLY);
        EXPECT_EQ(db.error(), fileWords);
        EXPECT_EQ(db.query("select x from t").size(), 1);
    }
    struct Case
    {
        int code;
        QString words; // empty: the database's own
    };
    const Case cases[] = {
        {SQLITE_READONLY, fileWords},
        {SQLITE_READONLY_ROLLBACK, fileWords},
        {SQLITE_READONLY_DIRECTORY,
         QStringLiteral("The folder %1 is read-only, so the change to \"ro.db\" could "
                        "not be written. Nothing was changed.")
             .arg(QDir::toNativeSeparators(QFileInfo(path).absolutePath()))},
        {SQLITE_READONLY_DBMOVED, QString::fromUtf8(sqlite3_errstr(SQLITE_READONLY_DBMOVED))},
    };
    Connection db = Connection::open(path);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.code);
        sqlite::testing::setStatementFault(
            [](const QString &sql) { return sql.startsWith(QLatin1String("insert")); }, c.code);
        EXPECT_FALSE(db.exec("insert into t values(1)"));
        sqlite::testing::setStatementFault(nullptr);
        EXPECT_EQ(db.error(), c.words);
    }
    EXPECT_EQ(db.query("select x from t").size(), 1);
}

// A write that meets another program's lock waits while the window goes on handling its events, except
// inside an event still being delivered (a resize, a focus change): there it handles none and is soon
// refused, and the user's next try waits in full.
TEST(Sqlite, InsideAnEventTheWaitForALockHandlesNoEvents)
{
    testsupport::TempDir dir;
    const QString path = dir.path("a.db");
    {
        sqlite::Connection c = sqlite::Connection::create(path);
        ASSERT_TRUE(c.exec(QStringLiteral("CREATE TABLE t (v TEXT)")));
    }
    const int previousWait = sqlite::testing::setBusyTimeout(200);
    for (const bool insideAnEvent : {true, false, true}) {
        SCOPED_TRACE(insideAnEvent ? "inside an event" : "outside");
        sqlite::testing::forgetRefusal();
        sqlite::Connection other = Connection::open(path);
        ASSERT_TRUE(other.exec(QStringLiteral("BEGIN EXCLUSIVE")));
        bool handled = false;
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [&] { handled = true; }, Qt::QueuedConnection);
        int slices = 0;
        sqlite::testing::setBusyWaitObserver([&](int) { ++slices; });
        sqlite::Connection mine = Connection::open(path);
        {
            std::optional<platform::EventScope> scope;
            if (insideAnEvent)
                scope.emplace();
            EXPECT_FALSE(mine.exec(QStringLiteral("INSERT INTO t VALUES ('x')")));
            EXPECT_TRUE(sqlite::isInUse(mine.errorCode()));
            EXPECT_EQ(handled, !insideAnEvent) << "events are handled during the wait only outside an event";
        }
        sqlite::testing::setBusyWaitObserver(nullptr);
        EXPECT_GT(slices, 0) << "it waited";
        ASSERT_TRUE(other.exec(QStringLiteral("COMMIT")));
        QCoreApplication::processEvents();
    }
    sqlite::testing::forgetRefusal();
    sqlite::testing::setBusyTimeout(previousWait);
}
