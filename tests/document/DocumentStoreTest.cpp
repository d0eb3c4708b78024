/*
 * Drives DocumentStore against real database files in a temporary folder and checks what comes
 * back, what beeps or is shown, and which bytes end up on disk. The tests build a file with a
 * support helper, often alter it through a separate connection, and then reach it through the
 * store, so the recorded beeps and dialogs come from the store alone. The fake platform and the
 * statement fault hook are shared state: the fixture resets the first before a test and clears the
 * second after it. The date test at the end needs no fixture, but it changes the time zone of the
 * whole process and has to put it back.
 */
#include "document/DocumentStore.h"
#include "document/Dates.h"
#include "document/DocumentFile.h"
#include "support/DocumentFixture.h"
#include "support/FakePlatform.h"
#include "support/TempDir.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <ctime>
#include <functional>

using document::DocumentStore;
using sqlite::Connection;

namespace {

// A file that cannot be opened reads as an empty array, the same as an empty file. Comparing bytes
// before and after therefore says nothing about a missing file, which is why the tests check for
// existence separately.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Runs one statement on a connection of its own, past the store, with values bound to ?1, ?2 and
// so on. A failure is recorded with SQLite's message but does not stop the test.
bool sql(const QString &path, const QString &statement, const QVariantList &values = {})
{
    Connection db = Connection::open(path);
    const bool ok = db.exec(statement, values);
    EXPECT_TRUE(ok) << db.error().toStdString() << " in " << statement.toStdString();
    return ok;
}

// The table name is put into the text because SQLite binds values, not identifiers, so callers
// pass fixed names.
qint64 count(const QString &path, const QString &table)
{
    Connection db = Connection::open(path);
    return db.query(QStringLiteral("select count(*) as n from %1").arg(table)).value(0).integer("n");
}

// The members are public because lambdas in the test bodies reach them through a DocumentStoreTest
// reference. A test is a derived class, and C++ does not let it use protected members through a
// reference to the base.
class DocumentStoreTest : public ::testing::Test
{
public:
    void SetUp() override { testsupport::resetPlatform(); }
    // The hook outlives the test that sets it and may hold references to that test's local
    // variables, so it has to be cleared even when an assertion ends the test early.
    void TearDown() override { sqlite::testing::setStatementFault(nullptr); }

    // A small document with two colours and three pages.
    QString makeDocument(const QString &name = "doc.pstrdb")
    {
        // The two colours get IDs 1 and 2 in list order and the pages IDs 1 to 3. Deletes by ID,
        // the renumbering and the colour checks depend on these numbers.
        const QString path = dir.path(name);
        EXPECT_TRUE(testsupport::createFixtureDocument(path, 3, 1, false, QList<testsupport::FixturePage>(3),
                                                       {{"&cFF0000", "Ads"}, {"&c00FF00", "Editorial"}}));
        return path;
    }

    // GoogleTest makes a new fixture object for each test, so fixed file names such as doc.pstrdb
    // can be used again from one test to the next.
    testsupport::TempDir dir;
};

} // namespace

// What each operation gives back, beeps and shows in the situations a window meets.
TEST_F(DocumentStoreTest, SituationsAgainstResultsBeepsAndMessages)
{
    // None means that a query gave no result at all, Empty that it ran and found no rows. Done and
    // Refused stand for the true and false of a write or delete.
    enum class Outcome { None, Rows, Empty, Done, Refused };
    struct Case
    {
        const char *name;
        // Prepares the store; returns the path whose bytes must not change (empty: no check).
        std::function<QString(DocumentStoreTest &, DocumentStore &)> setup;
        std::function<Outcome(DocumentStore &)> action;
        Outcome outcome;
        int beeps;
        QStringList messages; // a message ending in '*' matches by its start
    };
    // Returns an action to be run later against the case's own store. Capturing the bare pointer
    // is enough because the statements are string literals, which live as long as the program.
    const auto query = [](const char *statement) {
        return [statement](DocumentStore &s) {
            const document::QueryResult r = s.latr_kysyTietokannasta(QString::fromLatin1(statement));
            return !r ? Outcome::None : r->isEmpty() ? Outcome::Empty : Outcome::Rows;
        };
    };
    const auto write = [](const char *statement) {
        return [statement](DocumentStore &s) {
            return s.latr_lisaaTietokantaan(QString::fromLatin1(statement)) ? Outcome::Done
                                                                            : Outcome::Refused;
        };
    };
    const auto remove = [](const char *table, const char *id) {
        return [table, id](DocumentStore &s) {
            return s.latr_poistaTietue(QString::fromLatin1(table), QString::fromLatin1(id))
                       ? Outcome::Done
                       : Outcome::Refused;
        };
    };
    const auto opened = [](DocumentStoreTest &t, DocumentStore &s) {
        const QString path = t.makeDocument();
        EXPECT_TRUE(s.latr_tietokantaTiedosto(path));
        return path;
    };
    // Goes through the constructor, which accepts a path without a file, while
    // latr_tietokantaTiedosto would refuse it. The failure thus shows up in the action under test.
    const auto missing = [](DocumentStoreTest &t, DocumentStore &s) {
        s = DocumentStore(t.dir.path("missing.pstrdb"));
        return QString();
    };
    // The store has opened the document successfully and still holds its path when the file goes.
    // There are no bytes left to guard, so the returned path is empty.
    const auto deletedAfterOpening = [opened](DocumentStoreTest &t, DocumentStore &s) {
        QFile::remove(opened(t, s));
        return QString();
    };
    const auto noDocument = [](DocumentStoreTest &, DocumentStore &) { return QString(); };
    const QString cannotOpen = "Tiedostoa ei voitu avata.";
    const QString noFile = DocumentStore::kNoDocument();

    // The kind of failure decides what the user gets. When there is no file to open, there is one
    // beep and one message: a query shows SQLite's text, or kNoDocument if no document was set,
    // and a write shows cannotOpen in both situations. When the file opens but the statement is
    // bad, there is no beep: a write shows SQLite's text, a query stays silent. Deleting an ID
    // that matches no row counts as Done.
    const Case cases[] = {
        {"query, missing file", missing, query("select * from varit"), Outcome::None, 1, {"unable to open*"}},
        {"write, missing file", missing, write("delete from varit"), Outcome::Refused, 1, {cannotOpen}},
        {"delete, missing file", missing, remove("varit", "1"), Outcome::Refused, 1, {cannotOpen}},
        {"query, deleted after opening",
         deletedAfterOpening,
         query("select * from varit"),
         Outcome::None,
         1,
         {"unable to open*"}},
        {"write, deleted after opening",
         deletedAfterOpening,
         write("delete from varit"),
         Outcome::Refused,
         1,
         {cannotOpen}},
        {"query, no document", noDocument, query("select * from varit"), Outcome::None, 1, {noFile}},
        {"write, no document", noDocument, write("delete from varit"), Outcome::Refused, 1, {cannotOpen}},
        {"delete, no document", noDocument, remove("varit", "1"), Outcome::Refused, 1, {cannotOpen}},
        {"query, bad column", opened, query("select nosuch from varit"), Outcome::None, 0, {}},
        {"write, bad column",
         opened,
         write("update varit set nosuch='x'"),
         Outcome::Refused,
         0,
         {"no such column: nosuch*"}},
        {"delete, unknown table",
         opened,
         remove("sqlite_master", "1"),
         Outcome::Refused,
         0,
         {"no such table: sqlite_master"}},
        {"query, empty table", opened, query("select * from sivut where ID > 100"), Outcome::Empty, 0, {}},
        {"query, rows", opened, query("select * from varit"), Outcome::Rows, 0, {}},
        {"delete, missing ID", opened, remove("varit", "99"), Outcome::Done, 0, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Removes the document left by the previous case, so that the setup builds a fresh one.
        QFile::remove(dir.path("doc.pstrdb"));
        testsupport::resetPlatform();
        DocumentStore store;
        const QString guarded = c.setup(*this, store);
        const QByteArray before = guarded.isEmpty() ? QByteArray() : readAll(guarded);
        // Drops whatever the setup may have beeped or shown, so the counts below belong to the
        // action alone.
        testsupport::resetPlatform();

        EXPECT_EQ(int(c.action(store)), int(c.outcome));
        EXPECT_EQ(testsupport::sound().beeps, c.beeps);
        const QStringList shown = testsupport::dialogs().cautions + testsupport::dialogs().messages;
        // This has to be an ASSERT: the loop below indexes the expected messages by positions in
        // the shown ones, and a longer shown list would run past their end.
        ASSERT_EQ(shown.size(), c.messages.size()) << shown.join(" | ").toStdString();
        for (int i = 0; i < shown.size(); ++i) {
            const QString &expected = c.messages.at(i);
            // For example, "unable to open*" is cut to "unable to open" and compared with the
            // start of the message, which leaves the rest of SQLite's wording free.
            if (expected.endsWith('*')) {
                EXPECT_TRUE(shown.at(i).startsWith(expected.chopped(1))) << shown.at(i).toStdString();
            } else {
                EXPECT_EQ(shown.at(i), expected);
            }
        }
        // A completed write may change the file, so the byte comparison covers the other outcomes,
        // successful queries included.
        if (!guarded.isEmpty() && c.outcome != Outcome::Done) {
            EXPECT_EQ(readAll(guarded), before) << "a failed write leaves the file as it was";
        }
        // Nothing is ever created in place of a missing document.
        EXPECT_FALSE(QFile::exists(dir.path("missing.pstrdb")));
    }
    // A store without a document must not fall back to creating one under the default name in the
    // working directory.
    EXPECT_FALSE(QFile::exists(QDir::current().filePath("Untitled.pstrdb")));
}

// SQLite normally creates a missing file when it opens one for writing, so a lookup after a
// deletion could leave an empty database behind. The test calls the store's reading, writing,
// deleting, transaction and loading methods in turn on a path whose file is gone, and then expects
// the folder to be empty.
TEST_F(DocumentStoreTest, ADeletedDocumentIsNotRecreated)
{
    DocumentStore store;
    const QString path = makeDocument();
    ASSERT_TRUE(store.latr_tietokantaTiedosto(path));
    EXPECT_EQ(store.latr_tietokantaTiedosto(), path);
    ASSERT_TRUE(QFile::remove(path));
    // The getter answers with the path only while the file exists, whereas dbFile() goes on naming
    // the document after its deletion.
    EXPECT_EQ(store.latr_tietokantaTiedosto(), QString());
    EXPECT_EQ(store.dbFile(), path);
    store.latr_kysyTietokannasta("select * from varit");
    store.latr_lisaaTietokantaan("delete from varit");
    store.latr_poistaTietue("varit", "1");
    store.runInTransaction([](Connection &db) { return db.exec("delete from varit"); });
    store.haeJulkaisunID();
    store.HaeJulkaisunPerustiedot();
    EXPECT_FALSE(QFile::exists(path));
    // Hidden entries are listed too, so a journal or a temporary file left beside the document
    // would also fail this.
    EXPECT_EQ(QDir(dir.path("")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList());
}

TEST_F(DocumentStoreTest, DefaultNameAndDeleteById)
{
    DocumentStore store;
    EXPECT_EQ(store.latr_oletusnimi(), "Untitled.pstrdb");
    store.uusiOletusnimi = "Spring.pstrdb";
    EXPECT_EQ(store.latr_oletusnimi(), "Spring.pstrdb");

    const QString path = makeDocument();
    ASSERT_TRUE(store.latr_tietokantaTiedosto(path));
    // The ID arrives as text and still matches the integer key.
    EXPECT_TRUE(store.latr_poistaTietue("varit", "2"));
    EXPECT_EQ(count(path, "varit"), 1);
    // The quotes in the value need no escaping because it is bound and does not become part of the
    // statement's text.
    EXPECT_TRUE(store.latr_lisaaTietokantaan("insert into varit(varikoodi,varinselitys) values(?1,?2)",
                                             {"&c0000FF", "it's \"new\""}));
    // The document had colours 1 and 2, and 2 was deleted. SQLite gives the new row the largest
    // remaining ID plus one, 1 + 1 = 2, so this query finds the new colour under the old number.
    const document::QueryResult rows = store.latr_kysyTietokannasta("select * from varit where ID=?1", {2});
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->size(), 1);
    EXPECT_EQ(rows->first().text("varinselitys"), "it's \"new\"") << "the deleted largest ID is given again";
    EXPECT_EQ(testsupport::dialogs().total(), 0);
}

// A result must be fully read before the query returns. With a rollback journal, a SELECT left
// unfinished would keep a shared lock on the file, and the update and delete made while the rows
// are held could not commit.
TEST_F(DocumentStoreTest, AWriteWhileAResultSetIsHeld)
{
    DocumentStore store(makeDocument());
    const document::QueryResult colours = store.latr_kysyTietokannasta("select * from varit");
    ASSERT_TRUE(colours);
    ASSERT_EQ(colours->size(), 2);
    EXPECT_TRUE(store.latr_lisaaTietokantaan("update varit set varinselitys=?1", {"Changed"}));
    EXPECT_TRUE(store.latr_poistaTietue("varit", "1"));
    // The held rows are still readable and still show what they showed.
    EXPECT_EQ(colours->at(0).text("varinselitys"), "Ads");
    // The upper-case name shows that columns are looked up without regard to letter case.
    EXPECT_EQ(colours->at(1).text("VARINSELITYS"), "Editorial");
    // The update has no where clause, so both colours became "Changed". Row 1 was then deleted,
    // and the first row of a new query is the one with ID 2.
    EXPECT_EQ(store.latr_kysyTietokannasta("select * from varit")->value(0).text("varinselitys"), "Changed");
    EXPECT_EQ(testsupport::dialogs().total(), 0);
}

TEST_F(DocumentStoreTest, SeveralWritesInOneTransactionAreAllOrNothing)
{
    const QString path = makeDocument();
    DocumentStore store(path);
    // Gives pages 1, 2 and 3 the numbers 11, 12 and 13. Returning false at the first failed update
    // is what tells runInTransaction to roll back.
    const auto renumberAll = [](Connection &db) {
        for (int id = 1; id <= 3; ++id) {
            if (!db.exec("update sivut set sivunumero=?1 where ID=?2", {10 + id, id}))
                return false;
        }
        return true;
    };
    // The third update fails: the first two must not stay.
    int updates = 0;
    // The counter goes up only for statements that start with "update", because && stops at the
    // first false operand. Statements that begin or end the transaction are not counted, and the
    // fault hits the update of page 3 after two have succeeded.
    sqlite::testing::setStatementFault(
        [&](const QString &s) { return s.startsWith("update") && ++updates == 3; });
    const QByteArray before = readAll(path);
    EXPECT_FALSE(store.runInTransaction(renumberAll));
    EXPECT_EQ(readAll(path), before);
    // The user sees one caution with the error of the failed statement, not one for each update
    // tried.
    EXPECT_EQ(testsupport::dialogs().cautions, QStringList{"injected fault"});

    // The same function now has to succeed, so both the fault and the caution recorded above are
    // cleared first.
    sqlite::testing::setStatementFault(nullptr);
    testsupport::resetPlatform();
    EXPECT_TRUE(store.runInTransaction(renumberAll));
    Connection db = Connection::open(path);
    const QList<sqlite::Row> pages = db.query("select sivunumero from sivut");
    ASSERT_EQ(pages.size(), 3);
    // The third page carries 10 + 3 = 13, which shows that the last update was committed along
    // with the others.
    EXPECT_EQ(pages[2].integer("sivunumero"), 13);
    EXPECT_EQ(testsupport::dialogs().total(), 0);
}

// Tries three kinds of bad path: a file that is no database, a proper SQLite database with
// unrelated tables, and no file at all. A good document is opened first, so the test can also show
// that a refusal does not disturb it.
TEST_F(DocumentStoreTest, OpeningRefusesWhatIsNotADocumentAndLeavesItUnchanged)
{
    const QString text = dir.path("notes.pstrdb");
    {
        // The inner block closes the file, which flushes the text to disk before the store reads
        // it.
        QFile f(text);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("Dear diary,\n");
    }
    // Being readable by SQLite is not enough to be accepted as a document.
    const QString foreign = dir.path("foreign.pstrdb");
    {
        Connection db = Connection::create(foreign);
        ASSERT_TRUE(db.exec("create table customers(ID integer, name varchar)"));
        ASSERT_TRUE(db.exec("insert into customers values(1, 'a')"));
    }
    const QString good = makeDocument();
    DocumentStore store;
    ASSERT_TRUE(store.latr_tietokantaTiedosto(good));
    for (const QString &path : {text, foreign, dir.path("missing.pstrdb")}) {
        SCOPED_TRACE(path.toStdString());
        testsupport::resetPlatform();
        const QByteArray before = readAll(path);
        EXPECT_FALSE(store.latr_tietokantaTiedosto(path));
        // Opening reports a refusal as a caution that names the file, so the user can tell which
        // one was meant.
        ASSERT_EQ(testsupport::dialogs().cautions.size(), 1);
        EXPECT_TRUE(testsupport::dialogs().cautions.first().contains(QFileInfo(path).fileName()));
        EXPECT_EQ(readAll(path), before);
        EXPECT_EQ(store.dbFile(), good) << "a refused file leaves the window's document as it was";
    }
    // For the missing path both readings above are empty and thus equal, so only this line would
    // notice a file created by the attempt.
    EXPECT_FALSE(QFile::exists(dir.path("missing.pstrdb")));
}

// The version comes from the last row of versionumero, whatever its value: with 2.0 followed by
// 1.5 the result is {1, 5}. Without a row or without the table it is {-1, -1}, and a NULL minor
// number reads as 0. None of this beeps, shows a message or keeps the document from opening.
TEST_F(DocumentStoreTest, VersionIsTheLastRow)
{
    struct Case
    {
        const char *name;
        QList<QVariantList> rows; // majorversion, minorversion
        bool dropTable;
        QList<int> expected;
    };
    const Case cases[] = {
        {"seeded", {{2, 0}}, false, {2, 0}},
        {"last row counts, not the highest", {{2, 0}, {1, 5}}, false, {1, 5}},
        {"no rows", {}, false, {-1, -1}},
        {"NULL minor", {{3, QVariant()}}, false, {3, 0}},
        {"no table", {}, true, {-1, -1}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::resetPlatform();
        const QString path = dir.path(QString::fromLatin1(c.name) + ".pstrdb");
        ASSERT_TRUE(testsupport::createPlainDocument(path, 1));
        // Empties the table first, so that the rows of the case are the complete content and an
        // empty list really means no rows.
        sql(path, "delete from versionumero");
        for (const QVariantList &r : c.rows)
            sql(path, "insert into versionumero(majorversion,minorversion,bugversion) values(?1,?2,0)", r);
        if (c.dropTable)
            sql(path, "drop table versionumero");
        const QByteArray before = readAll(path);
        DocumentStore store;
        EXPECT_TRUE(store.latr_tietokantaTiedosto(path)) << "every version opens the same way";
        EXPECT_EQ(store.MikaOnDokumentinPaaVersionumero(path), c.expected);
        EXPECT_EQ(testsupport::dialogs().total(), 0);
        EXPECT_EQ(testsupport::sound().beeps, 0);
        EXPECT_EQ(readAll(path), before);
    }
}

// The title starts with a line break and the name, then adds the volume and the number, each after
// a spaced dash and only when it is not empty. NULL and empty text count alike. Nothing is
// trimmed: the name " Ä " and volume " 1 " give two spaces on both sides of the dash, one from the
// value and one from the separator. An empty name still leaves the separator before the volume.
TEST_F(DocumentStoreTest, TitleBytes)
{
    // The UTF-8 bytes of the en dash, spelled out so that the comparison does not depend on the
    // encoding of the source file.
    const QByteArray dash("\xE2\x80\x93", 3);
    struct Case
    {
        QVariant name, volume, number;
        QByteArray expected;
    };
    const Case cases[] = {
        {"Untitled", QVariant(), QVariant(), "\nUntitled"},
        {"Trails", "2027", "3", "\nTrails " + dash + " 2027 " + dash + " 3"},
        {"Trails", "", "3", "\nTrails " + dash + " 3"},
        {"", "2027", QVariant(), "\n " + dash + " 2027"},
        {QVariant(), QVariant(), QVariant(), "\n"},
        {" Ä ", " 1 ", QVariant(), "\n \xC3\x84  " + dash + "  1 "},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.expected.toStdString());
        const QString path = makeDocument();
        sql(path, "update julkaisu set julkaisun_nimi=?1,julkaisun_volume=?2,julkaisun_numero=?3",
            {c.name, c.volume, c.number});
        DocumentStore store;
        ASSERT_TRUE(store.latr_tietokantaTiedosto(path));
        store.haeJulkaisunID();
        EXPECT_EQ(store.julkaisunID(), 1);
        EXPECT_EQ(store.nimeaIkkuna().toUtf8(), c.expected);
        QFile::remove(path);
    }
    // The free function puts the title together from plain strings by the same rule, without a
    // document.
    EXPECT_EQ(document::julkaisunOtsikko("A", "B", "C").toUtf8(), "\nA " + dash + " B " + dash + " C");
}

TEST_F(DocumentStoreTest, PublicationIdIsTheLastRowAndStaysWithoutOne)
{
    const QString path = makeDocument();
    // The volume is left out and stays NULL, so the title goes straight from the name to the
    // number.
    sql(path, "insert into julkaisu(ID,julkaisun_nimi,julkaisun_numero) values(7,'Second','9')");
    DocumentStore store;
    ASSERT_TRUE(store.latr_tietokantaTiedosto(path));
    store.haeJulkaisunID();
    EXPECT_EQ(store.julkaisunID(), 7);
    EXPECT_EQ(store.nimeaIkkuna(), QString::fromUtf8("\nSecond \xE2\x80\x93 9"));

    sql(path, "delete from julkaisu");
    // The first store already holds 7, so a fresh one is used to show what a file without a
    // publication gives: the ID is 0 and the title is a bare line break.
    DocumentStore empty;
    ASSERT_TRUE(empty.latr_tietokantaTiedosto(path));
    empty.haeJulkaisunID();
    EXPECT_EQ(empty.julkaisunID(), 0);
    EXPECT_EQ(empty.nimeaIkkuna(), "\n");
    EXPECT_EQ(testsupport::dialogs().total(), 0);
}

TEST_F(DocumentStoreTest, LoadConversions)
{
    using Load = document::PublicationLoad;
    // A case changes one column of the publication row and checks the fields derived from it,
    // while the other columns keep the fixture's values.
    struct Case
    {
        const char *name;
        const char *column;
        QVariant value;
        std::function<void(const Load &)> check;
    };
    // An element without a value tells the caller to leave that field as it is, which differs from
    // an empty string that clears it. "<kept>" makes the two distinguishable in a failed
    // comparison.
    const auto field = [](const Load &l, int n) { return l.Julkaisu_kentta[size_t(n)].value_or("<kept>"); };
    // Built with the same formatter as the load, so the checks do not depend on how a short date
    // is written.
    const QString march = document::shortDateText(QDate(2027, 3, 1));
    // The section count has three results. The text field shows the stored value as it is,
    // Arkkimaara is the number but at least 1, and the check box is on only above 1. A stored 0
    // gives "0", 1 and off; 3 gives "3", 3 and on; "many" is shown as typed but counts as 1.
    const Case cases[] = {
        {"sections NULL", "arkkien_kokonaismaara", QVariant(),
         [&](const Load &l) {
             EXPECT_EQ(field(l, 10), "");
             EXPECT_EQ(l.Arkkimaara, 1);
             EXPECT_FALSE(l.CB_Kayta_arkkijakoa);
         }},
        {"sections 0", "arkkien_kokonaismaara", 0,
         [&](const Load &l) {
             EXPECT_EQ(field(l, 10), "0");
             EXPECT_EQ(l.Arkkimaara, 1);
             EXPECT_FALSE(l.CB_Kayta_arkkijakoa);
         }},
        {"sections 1", "arkkien_kokonaismaara", 1,
         [&](const Load &l) {
             EXPECT_EQ(field(l, 10), "1");
             EXPECT_EQ(l.Arkkimaara, 1);
             EXPECT_FALSE(l.CB_Kayta_arkkijakoa);
         }},
        {"sections 3", "arkkien_kokonaismaara", 3,
         [&](const Load &l) {
             EXPECT_EQ(field(l, 10), "3");
             EXPECT_EQ(l.Arkkimaara, 3);
             EXPECT_TRUE(l.CB_Kayta_arkkijakoa);
         }},
        {"sections as text without a number", "arkkien_kokonaismaara", "many",
         [&](const Load &l) {
             EXPECT_EQ(field(l, 10), "many");
             EXPECT_EQ(l.Arkkimaara, 1);
             EXPECT_FALSE(l.CB_Kayta_arkkijakoa);
         }},
        {"pages NULL", "arkin_sivumaara", QVariant(),
         [&](const Load &l) {
             // Unlike the section count, the page count has no lower limit of 1: NULL gives an
             // empty field and 0.
             EXPECT_EQ(field(l, 9), "");
             EXPECT_EQ(l.Sivumaara, 0);
         }},
        {"pages 16", "arkin_sivumaara", 16,
         [&](const Load &l) {
             EXPECT_EQ(field(l, 9), "16");
             EXPECT_EQ(l.Sivumaara, 16);
         }},
        {"pages as text", "arkin_sivumaara", "8",
         [&](const Load &l) {
             EXPECT_EQ(field(l, 9), "8");
             EXPECT_EQ(l.Sivumaara, 8);
         }},
        {"deadline NULL keeps the field", "deadline", QVariant(),
         [&](const Load &l) {
             // A date that is NULL or cannot be read, such as "soon" below, leaves the field
             // untouched instead of clearing it.
             EXPECT_FALSE(l.Julkaisu_kentta[3].has_value());
             EXPECT_FALSE(l.deadline.has_value());
         }},
        {"deadline date-time", "deadline", "2027-03-01 12:00:00",
         [&](const Load &l) {
             EXPECT_EQ(field(l, 3), march);
             EXPECT_EQ(l.deadline, QDate(2027, 3, 1));
         }},
        {"deadline date alone", "deadline", "2027-03-01",
         [&](const Load &l) { EXPECT_EQ(field(l, 3), march); }},
        {"deadline not a date", "deadline", "soon",
         [&](const Load &l) { EXPECT_FALSE(l.Julkaisu_kentta[3].has_value()); }},
        {"last change", "muutospv", "2027-03-01 08:15:00",
         [&](const Load &l) { EXPECT_EQ(field(l, 4), march); }},
        {"last change NULL", "muutospv", QVariant(),
         [&](const Load &l) { EXPECT_FALSE(l.Julkaisu_kentta[4].has_value()); }},
        {"separate cover", "kansisivut_erikseen", 1,
         [&](const Load &l) {
             EXPECT_TRUE(l.CB_Kansisivut_erikseen);
             EXPECT_TRUE(l.KansisivutErikseen);
         }},
        {"no separate cover (NULL)", "kansisivut_erikseen", QVariant(),
         [&](const Load &l) {
             EXPECT_FALSE(l.CB_Kansisivut_erikseen);
             EXPECT_FALSE(l.KansisivutErikseen);
         }},
        {"covers left out of numbering", "integervara1", 1,
         [&](const Load &l) {
             // The column has an inverted sense: 1 leaves the covers out of the numbering, so the
             // two flags are opposites. NULL means that the covers are numbered.
             EXPECT_TRUE(l.RBkansisivunumerotErikseen1);
             EXPECT_FALSE(l.KansisivutMukanaNumeroinnissa);
         }},
        {"covers numbered (NULL)", "integervara1", QVariant(),
         [&](const Load &l) {
             EXPECT_FALSE(l.RBkansisivunumerotErikseen1);
             EXPECT_TRUE(l.KansisivutMukanaNumeroinnissa);
         }},
        {"text fields", "painopaikka", "Print \"House\", Ltd",
         [&](const Load &l) {
             EXPECT_EQ(field(l, 0), "Fixture");
             EXPECT_EQ(field(l, 1), "");
             EXPECT_EQ(field(l, 7), "Print \"House\", Ltd");
             EXPECT_EQ(field(l, 8), "");
             EXPECT_EQ(l.julkaisunID, 1);
             EXPECT_TRUE(l.publicationRead);
         }},
    };
    // The column names come from the fixed table above.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = makeDocument();
        sql(path, QStringLiteral("update julkaisu set %1=?1").arg(QString::fromLatin1(c.column)), {c.value});
        DocumentStore store(path);
        c.check(store.HaeJulkaisunPerustiedot());
        // The next case asks for the same file name, so the altered document has to go first.
        QFile::remove(path);
    }
    EXPECT_EQ(testsupport::dialogs().total(), 0);
}

TEST_F(DocumentStoreTest, LoadColoursAndMissingRows)
{
    const QString path = makeDocument();
    // NULL in a colour's text columns must come out as empty text, and the colour must still be
    // counted.
    sql(path, "update varit set info=NULL, varikoodi=NULL where ID=2");
    DocumentStore store(path);
    document::PublicationLoad load = store.HaeJulkaisunPerustiedot();
    // The list is optional: present but empty means that the document has no colours, absent means
    // that they could not be read.
    ASSERT_TRUE(load.VariLista);
    ASSERT_EQ(load.VariLista->size(), 2);
    EXPECT_EQ(load.VariLista->at(0).ID, "1");
    EXPECT_EQ(load.VariLista->at(0).varinselitys, "Ads");
    EXPECT_EQ(load.VariLista->at(0).varikoodi, "&cFF0000");
    EXPECT_EQ(load.VariLista->at(1).ID, "2");
    EXPECT_EQ(load.VariLista->at(1).info, "");
    EXPECT_EQ(load.VariLista->at(1).varikoodi, "");
    EXPECT_EQ(load.varienMaara, "2");

    // No colours: the list is emptied and the count reads 0. No row with ID 1: the publication's own
    // row is shown and becomes the window's publication.
    sql(path, "delete from varit");
    sql(path, "update julkaisu set ID=5, julkaisun_nimi='Five'");
    // The same store loads again, which shows that the values are read anew from the file and that
    // its publication ID follows from 1 to 5 and later back to 1.
    load = store.HaeJulkaisunPerustiedot();
    EXPECT_TRUE(load.publicationRead);
    EXPECT_EQ(load.julkaisunID, 5);
    EXPECT_EQ(store.julkaisunID(), 5);
    EXPECT_EQ(load.Julkaisu_kentta[0], "Five");
    ASSERT_TRUE(load.VariLista);
    EXPECT_TRUE(load.VariLista->isEmpty());
    EXPECT_EQ(load.varienMaara, "0");

    // Row 1 comes first whenever there is one, as before.
    sql(path, "insert into julkaisu(ID,julkaisun_nimi) values(1,'One')");
    load = store.HaeJulkaisunPerustiedot();
    EXPECT_EQ(load.Julkaisu_kentta[0], "One");
    EXPECT_EQ(store.julkaisunID(), 1);

    // No publication row at all: nothing of the publication.
    sql(path, "delete from julkaisu");
    load = store.HaeJulkaisunPerustiedot();
    // The colours are loaded independently of the publication, so their list and count are still
    // filled in below when the publication row is missing.
    EXPECT_FALSE(load.publicationRead);
    for (const auto &f : load.Julkaisu_kentta)
        EXPECT_FALSE(f.has_value());
    ASSERT_TRUE(load.VariLista);
    EXPECT_TRUE(load.VariLista->isEmpty());
    EXPECT_EQ(load.varienMaara, "0");
    EXPECT_EQ(testsupport::dialogs().total(), 0);

    // A file that cannot be opened: each of the three statements reports, and nothing is loaded.
    QFile::remove(path);
    load = store.paivitaNakyma();
    EXPECT_FALSE(load.publicationRead);
    // Absent here, whereas the deleted colours above gave an empty list and "0". A caller can thus
    // keep the old colours on screen after a failure.
    EXPECT_FALSE(load.VariLista);
    EXPECT_FALSE(load.varienMaara);
    EXPECT_EQ(testsupport::sound().beeps, 3);
    EXPECT_EQ(testsupport::dialogs().cautions.size(), 3);
}

TEST_F(DocumentStoreTest, OpeningTheSampleLeavesItByteIdentical)
{
    const QString path = dir.copySample("sample-issue.pstrdb");
    const QByteArray before = readAll(path);
    // If the copy had failed, both readings would be empty and the byte comparison at the end
    // would pass without proving anything.
    ASSERT_FALSE(before.isEmpty());
    QString why;
    // Checked ahead of the store so that a rejected sample reports its reason in the test output.
    ASSERT_TRUE(document::checkDocumentFile(path, &why)) << why.toStdString();
    DocumentStore store;
    ASSERT_TRUE(store.latr_tietokantaTiedosto(path));
    EXPECT_EQ(store.MikaOnDokumentinPaaVersionumero(path), (QList<int>{2, 0}));
    store.haeJulkaisunID();
    const QString title = store.nimeaIkkuna();
    const document::PublicationLoad load = store.HaeJulkaisunPerustiedot();

    EXPECT_EQ(title, QString::fromUtf8("\nNorthern Trails \xE2\x80\x93 2027 \xE2\x80\x93 3"));
    EXPECT_TRUE(load.KansisivutErikseen);
    EXPECT_TRUE(load.CB_Kansisivut_erikseen);
    EXPECT_FALSE(load.KansisivutMukanaNumeroinnissa);
    EXPECT_EQ(load.Sivumaara, 16);
    // The four sections are above 1, which is why the check box for using sections is on.
    EXPECT_EQ(load.Arkkimaara, 4);
    EXPECT_TRUE(load.CB_Kayta_arkkijakoa);
    ASSERT_TRUE(load.VariLista);
    EXPECT_EQ(load.VariLista->size(), 6);
    EXPECT_EQ(load.varienMaara, "6");

    EXPECT_EQ(readAll(path), before);
    // The sample has to be the sole entry, so reading it must not leave a journal or other helper
    // file either.
    EXPECT_EQ(QDir(dir.path("")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{"sample-issue.pstrdb"});
    EXPECT_EQ(testsupport::dialogs().total(), 0);
    EXPECT_EQ(testsupport::sound().beeps, 0);
}

// A new file, a document or a template alike, opens under its seeded name and is edited in place.
TEST_F(DocumentStoreTest, NewFilesOpenAndAreWrittenInPlace)
{
    // The extension must make no difference: a template gets the same content as a document and
    // keeps its own path when edited.
    for (const char *name : {"new.pstrdb", "layout.pstrtp"}) {
        SCOPED_TRACE(name);
        testsupport::resetPlatform();
        const QString path = dir.path(name);
        // The new file already has version 2.0 and one publication row with ID 1, so it can be
        // loaded and updated without inserting anything first.
        ASSERT_TRUE(document::createDocumentFile(path));
        DocumentStore store;
        ASSERT_TRUE(store.latr_tietokantaTiedosto(path));
        EXPECT_EQ(store.MikaOnDokumentinPaaVersionumero(path), (QList<int>{2, 0}));
        store.haeJulkaisunID();
        EXPECT_EQ(store.julkaisunID(), 1);
        EXPECT_EQ(store.nimeaIkkuna(), "\nUntitled");
        const document::PublicationLoad load = store.HaeJulkaisunPerustiedot();
        EXPECT_TRUE(load.publicationRead);
        EXPECT_EQ(load.Sivumaara, 0);
        // With no sections given, the count still reads 1, its lower limit.
        EXPECT_EQ(load.Arkkimaara, 1);
        ASSERT_TRUE(load.VariLista);
        EXPECT_TRUE(load.VariLista->isEmpty());
        EXPECT_EQ(load.varienMaara, "0");

        EXPECT_TRUE(store.latr_lisaaTietokantaan("update julkaisu set julkaisun_numero=?1 where ID=?2",
                                                 {"4", store.julkaisunID()}));
        // The title is put together from the file at each call, so the new number shows without
        // another load.
        EXPECT_EQ(store.nimeaIkkuna(), QString::fromUtf8("\nUntitled \xE2\x80\x93 4"));
        EXPECT_EQ(store.dbFile(), path);
        EXPECT_EQ(testsupport::dialogs().total(), 0);
        EXPECT_EQ(testsupport::sound().beeps, 0);
        // With the document itself removed, whatever is still in the folder must have been written
        // beside it. It also leaves the folder empty for the second name.
        QFile::remove(path);
        EXPECT_EQ(QDir(dir.path("")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  QStringList())
            << "nothing was written beside the file";
    }
}

TEST(Dates, ColumnFormsReadBack)
{
    EXPECT_EQ(document::dateTimeText(QDateTime(QDate(2027, 1, 2), QTime(3, 4, 5))), "2027-01-02 03:04:05");
    EXPECT_EQ(document::parseDateColumn("2027-01-02 03:04:05")->time(), QTime(3, 4, 5));
    // Both the space and the T between date and time are accepted, as is a date alone.
    EXPECT_EQ(document::parseDateColumn("2027-01-02T03:04:05")->date(), QDate(2027, 1, 2));
    EXPECT_EQ(document::parseDateColumn("2027-01-02")->date(), QDate(2027, 1, 2));
    EXPECT_FALSE(document::parseDateColumn(QVariant()));
    EXPECT_FALSE(document::parseDateColumn(""));
    // An impossible month and day give no value; they are not carried over into a later date.
    EXPECT_FALSE(document::parseDateColumn("2027-13-45"));
    EXPECT_TRUE(document::shortDateText(QDate(1999, 12, 31)).contains("1999"));

    // A time the local zone skips (the spring daylight-saving gap) still reads as its date.
    const QByteArray zone = qgetenv("TZ");
    // qgetenv returns an empty array both for an unset variable and for an empty one. The flag
    // keeps them apart, so that the end of the test can restore the right one.
    const bool hadZone = qEnvironmentVariableIsSet("TZ");
    qputenv("TZ", "EET-2EEST,M3.5.0/3,M10.5.0/4");
    // The C library has to read TZ again. The rule starts summer time at 03:00 on the last Sunday
    // of March, so on 2027-03-28 the clock goes from 03:00 to 04:00 and 03:30 does not exist.
    tzset();
    // Makes sure that the zone took effect: plain Qt parsing must fail inside the gap, or the
    // checks below would pass without testing it.
    EXPECT_FALSE(QDateTime::fromString("2027-03-28 03:30:00", "yyyy-MM-dd HH:mm:ss").isValid()) << "no gap";
    for (const char *skipped : {"2027-03-28 03:30:00", "2027-03-28T03:30:00", "2027-03-28 03:30"}) {
        SCOPED_TRACE(skipped);
        const std::optional<QDateTime> moment = document::parseDateColumn(skipped);
        // value_or turns a missing result into an invalid date-time, so a failure is reported as a
        // mismatch instead of reading an empty optional.
        EXPECT_EQ(moment.value_or(QDateTime()).date(), QDate(2027, 3, 28));
        EXPECT_EQ(moment.value_or(QDateTime()).time(), QTime(3, 30));
    }
    // A time after the gap is read unchanged, so the handling of skipped times does not shift
    // ordinary ones.
    EXPECT_EQ(document::parseDateColumn("2027-03-28 04:30:00").value_or(QDateTime()).time(), QTime(4, 30));
    // Where the clocks skip midnight, a date alone (as undo writes it) falls in the gap.
    qputenv("TZ", "AAA3BBB,M3.5.0/0,M10.5.0/1");
    tzset();
    // This rule moves the clocks at 00:00 on the same Sunday, so midnight to 01:00 is missing. A
    // date without a time must still give a valid moment on that day; the time of day is left
    // unchecked.
    const std::optional<QDateTime> midnight = document::parseDateColumn("2027-03-28");
    EXPECT_TRUE(midnight.value_or(QDateTime()).isValid());
    EXPECT_EQ(midnight.value_or(QDateTime()).date(), QDate(2027, 3, 28));
    if (hadZone)
        qputenv("TZ", zone);
    else
        qunsetenv("TZ");
    // Without this the C library could go on using the test's zone in whatever runs later in the
    // same process.
    tzset();
    EXPECT_TRUE(document::shortDateText(QDate(2027, 12, 31)).contains("2027"));
}
