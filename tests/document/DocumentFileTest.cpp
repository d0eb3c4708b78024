/*
 * Tests how document and library files are created, checked on opening, and refused when they
 * cannot be used, with the exact message for each cause. Files are built or damaged on disk,
 * handed to the document functions, and then inspected through a separate connection or as raw
 * bytes. Causes that are hard to produce come from hooks that fail a chosen statement or report a
 * file as read-only. Locks and permissions are met for real, with child processes acting as
 * another program or an ordinary user. Settings, hooks, timeouts and file modes outlive a single
 * step, so they are put back before the next one relies on them.
 */
#include "document/DocumentFile.h"
#include "document/DocumentCopy.h"
#include "document/NewDocumentTarget.h"
#include "document/Sqlite.h"
#include "platform/RegularFiles.h"
#include "support/DocumentFixture.h"
#include "support/FakePlatform.h"
#include "support/TempDir.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using sqlite::Connection;

namespace {

// A missing file and an empty one both give an empty array, so tests that must tell them apart
// also ask whether the file exists.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A new document at `path` with a large write under way on `db` that has spilled into the file and its
// journal: a copy of both is what a crash leaves. The caller rolls back.
void startLargeWrite(const QString &path, Connection &db)
{
    // A failing ASSERT returns from this helper only. Callers check that the journal exists before
    // they copy it, which also catches a write that never got going.
    ASSERT_TRUE(testsupport::createPlainDocument(path, 2));
    db = Connection::open(path);
    // 200 rows of 2,000 characters make 400,000 characters, while the cache may hold 2 pages.
    // SQLite has to write changed pages to the file before the commit, and it must sync the
    // journal before it does so.
    ASSERT_TRUE(db.exec("PRAGMA cache_size=2"));
    ASSERT_TRUE(db.begin());
    for (int i = 0; i < 200; ++i)
        ASSERT_TRUE(db.exec("insert into varit(varikoodi, info) values('&c000000', ?1)", {QString(2000, 'x')}));
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// "name type" of every column, in declared order, as the database reports them.
QStringList columnsOf(Connection &db, const QString &table)
{
    QStringList out;
    for (const sqlite::Row &r : db.query(QStringLiteral("PRAGMA table_info(%1)").arg(table)))
        out << r.text("name") + ' ' + r.text("type").toLower();
    return out;
}

// Hidden entries are included, so a leftover temporary file is seen even if its name begins with a
// dot.
QStringList folderEntries(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

// The columns of each table as the document format lists them.
const std::pair<const char *, const char *> kExpectedColumns[] = {
    {"kayttajat", "ID integer,kayttajatunnus varchar,etunimi varchar,sukunimi varchar,salasana varchar,"
                  "kayttooikeustaso integer"},
    {"versionumero", "ID integer,majorversion integer,minorversion integer,bugversion integer"},
    {"julkaisu",
     "ID integer,julkaisun_nimi varchar,julkaisun_volume varchar,julkaisun_numero varchar,"
     "editoijan_nimi varchar,kustantaja varchar,painopaikka varchar,info varchar,deadline date,"
     "kansisivut_erikseen integer,arkin_sivumaara integer,arkkien_kokonaismaara integer,"
     "kansisivun_kuva blob,tekstivara1 varchar,tekstivara2 varchar,tekstivara3 varchar,"
     "tekstivara4 varchar,integervara1 integer,integervara2 integer,kirjauspv date,kirjaaja varchar,"
     "muutospv date,muuttaja varchar"},
    {"varit", "ID integer,varikoodi varchar,varinselitys varchar,info varchar,tekstivara1 varchar,"
              "tekstivara2 varchar,integervara1 integer,integervara2 integer,kirjauspv date,kirjaaja varchar,"
              "muutospv date,muuttaja varchar"},
    {"sivut",
     "ID integer,sivunumero integer,sivun_jakaminen integer,sivu0_vari varchar,sivu0_teksti varchar,"
     "sivu0_info varchar,sivu1_vari varchar,sivu1_teksti varchar,sivu1_info varchar,sivu2_vari varchar,"
     "sivu2_teksti varchar,sivu2_info varchar,sivu3_vari varchar,sivu3_teksti varchar,sivu3_info "
     "varchar,info varchar,sivun_kuva blob,tekstivara1 varchar,tekstivara2 varchar,tekstivara3 "
     "varchar,tekstivara4 varchar,integervara1 integer,integervara2 integer,kirjauspv date,kirjaaja "
     "varchar,muutospv date,muuttaja varchar"},
};

class DocumentFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        testsupport::resetPlatform();
        // The settings are one object shared by the whole process. Without this, a name or
        // password set by one test would be seeded into the documents of the next.
        document::seedUserSettings() = document::SeedUserSettings();
    }
    void TearDown() override { sqlite::testing::setStatementFault(nullptr); }
    testsupport::TempDir dir;
};

} // namespace

TEST_F(DocumentFileTest, NewDocumentHasExactlyTheFiveTablesAsDeclared)
{
    const QString path = dir.path("new.pstrdb");
    QString error;
    ASSERT_TRUE(document::createDocumentFile(path, &error)) << error.toStdString();
    Connection db = Connection::open(path);
    // Ordered by rowid, which is the order of creation. This lets index i pair each object with
    // its expected columns and with its create statement.
    const QList<sqlite::Row> objects = db.query("select type, name, sql from sqlite_master order by rowid");
    // SQLite lists the indexes it makes by itself here as well, so a key or constraint that needed
    // one would raise the count above five.
    ASSERT_EQ(objects.size(), 5) << "no index, trigger or view besides the five tables";
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(kExpectedColumns[i].first);
        EXPECT_EQ(objects.at(i).text("type"), "table");
        EXPECT_EQ(objects.at(i).text("name"), kExpectedColumns[i].first);
        // SQLite keeps the statement's text, only upper-casing its leading keywords.
        EXPECT_EQ(objects.at(i).text("sql").mid(12), document::documentCreateStatements().at(i).mid(12));
        EXPECT_EQ(columnsOf(db, kExpectedColumns[i].first).join(','), kExpectedColumns[i].second);
        const QList<sqlite::Row> id =
            db.query(QStringLiteral("PRAGMA table_info(%1)").arg(kExpectedColumns[i].first));
        // The first column, ID, must be the primary key and must also be declared NOT NULL.
        EXPECT_EQ(id.first().integer("pk"), 1);
        EXPECT_EQ(id.first().integer("notnull"), 1);
    }
}

TEST_F(DocumentFileTest, NewDocumentHoldsTheSeedRowsOnly)
{
    const QString path = dir.path("new.pstrdb");
    ASSERT_TRUE(document::createDocumentFile(path));
    Connection db = Connection::open(path);

    const QList<sqlite::Row> users = db.query("select * from kayttajat");
    ASSERT_EQ(users.size(), 1);
    EXPECT_EQ(users[0].integer("ID"), 0);
    // The value 0 alone would not show that anything is stored, so NULL is ruled out separately.
    // The same goes for the access level and the bug version further down.
    EXPECT_FALSE(users[0].isNull("ID"));
    EXPECT_EQ(users[0].text("kayttajatunnus"), "admin");
    EXPECT_TRUE(users[0].isNull("etunimi"));
    EXPECT_TRUE(users[0].isNull("sukunimi"));
    EXPECT_EQ(users[0].integer("kayttooikeustaso"), 0);
    EXPECT_FALSE(users[0].isNull("kayttooikeustaso"));

    const QList<sqlite::Row> publication = db.query("select * from julkaisu");
    ASSERT_EQ(publication.size(), 1);
    // Goes through whatever columns the row really has, not a fixed list. A column that starts to
    // get a seed value therefore fails here until it is named as an exception.
    for (const QString &column : publication[0].columns()) {
        if (column == "ID") {
            EXPECT_EQ(publication[0].integer(column), 1);
        } else if (column == "julkaisun_nimi") {
            EXPECT_EQ(publication[0].text(column), "Untitled");
        } else {
            EXPECT_TRUE(publication[0].isNull(column)) << column.toStdString();
        }
    }

    const QList<sqlite::Row> version = db.query("select * from versionumero");
    ASSERT_EQ(version.size(), 1);
    EXPECT_EQ(version[0].integer("ID"), 1);
    EXPECT_EQ(version[0].integer("majorversion"), 2);
    EXPECT_EQ(version[0].integer("minorversion"), 0);
    EXPECT_EQ(version[0].integer("bugversion"), 0);
    EXPECT_FALSE(version[0].isNull("bugversion"));

    EXPECT_TRUE(db.query("select * from varit").isEmpty());
    EXPECT_TRUE(db.query("select * from sivut").isEmpty());
}

// The stored text must not give the password away, neither as it is nor in a simple encoding, and
// must still let the right password be recognised.
TEST_F(DocumentFileTest, PasswordIsStoredAsASaltedHashOnly)
{
    document::seedUserSettings().SeedUserName = "editor";
    const QString a = dir.path("a.pstrdb");
    const QString b = dir.path("b.pstrdb");
    ASSERT_TRUE(document::createDocumentFile(a));
    ASSERT_TRUE(document::createDocumentFile(b));
    Connection dbA = Connection::open(a);
    Connection dbB = Connection::open(b);
    const sqlite::Row userA = dbA.query("select * from kayttajat").value(0);
    const QString stored = userA.text("salasana");
    EXPECT_EQ(userA.text("kayttajatunnus"), "editor");

    const QString password = "vorke";
    // Comes first because an empty text would pass all the "does not contain" checks that follow.
    EXPECT_FALSE(stored.isEmpty());
    EXPECT_FALSE(stored.contains(password));
    EXPECT_FALSE(stored.contains(QString::fromLatin1(password.toUtf8().toBase64())));
    // The record is made of parts separated by dollar signs. Each is decoded from Base64 in turn,
    // in case the password sits in one of them; QByteArray skips characters that do not belong to
    // the encoding, so the other parts do no harm.
    for (const QString &piece : stored.split('$'))
        EXPECT_NE(QByteArray::fromBase64(piece.toLatin1()), password.toUtf8());
    // A plain digest is the same in every document, so it could be looked up in a prepared list.
    // The salted form must differ from it.
    EXPECT_NE(stored, QString::fromLatin1(
                          QCryptographicHash::hash(password.toUtf8(), QCryptographicHash::Sha256).toHex()));

    EXPECT_TRUE(document::passwordMatches(stored, password));
    // Differs from the right password in the case of one letter, so the comparison has to be
    // exact.
    EXPECT_FALSE(document::passwordMatches(stored, "vorkE"));
    // A fresh salt per document: the same password never gives the same stored text.
    EXPECT_NE(dbB.query("select salasana from kayttajat").value(0).text("salasana"), stored);
}

TEST_F(DocumentFileTest, PasswordComesFromTheSetting)
{
    document::seedUserSettings().SeedUserPassword = "another secret";
    const QString path = dir.path("a.pstrdb");
    ASSERT_TRUE(document::createDocumentFile(path));
    Connection db = Connection::open(path);
    const QString stored = db.query("select salasana from kayttajat").value(0).text("salasana");
    EXPECT_TRUE(document::passwordMatches(stored, "another secret"));
    EXPECT_FALSE(document::passwordMatches(stored, "vorke"));
    // A record with the right prefix but a zero and empty fields behind it must match nothing. Nor
    // may a stored text that simply equals the password, or a file holding it unhashed would be
    // accepted.
    EXPECT_FALSE(document::passwordMatches("pbkdf2-sha256$0$$", "vorke"));
    EXPECT_FALSE(document::passwordMatches("vorke", "vorke"));
}

TEST_F(DocumentFileTest, CreatingOverAnExistingFileReplacesItWhole)
{
    const QString path = dir.path("old.pstrdb");
    ASSERT_TRUE(testsupport::createPlainDocument(path, 8));
    {
        // The block ends the connection before the file is replaced, so the test does not itself
        // hold the old file open.
        Connection db = Connection::open(path);
        ASSERT_TRUE(db.exec("create table extra(x)"));
    }
    ASSERT_TRUE(document::createDocumentFile(path));
    Connection db = Connection::open(path);
    EXPECT_FALSE(db.hasTable("extra"));
    EXPECT_TRUE(db.query("select * from sivut").isEmpty());
    EXPECT_EQ(db.query("select * from julkaisu").value(0).text("julkaisun_nimi"), "Untitled");
    // Compares the complete list of the folder, so a side file or a temporary file under any name
    // would fail the test.
    EXPECT_EQ(folderEntries(dir.path("")), QStringList{"old.pstrdb"}) << "no temporary file is left behind";
}

// The old file holds plain text, so it is not the database layer that protects it: until the new
// document is complete, nothing under the final name may be touched.
TEST_F(DocumentFileTest, AFailedCreationLeavesAnExistingFileUntouched)
{
    const QString path = dir.path("old.pstrdb");
    writeFile(path, "not a database, but someone's file");
    const QByteArray before = readAll(path);
    // Fail the publication seed row: the build stops half-way.
    sqlite::testing::setStatementFault(
        [](const QString &sql) { return sql.startsWith("insert into julkaisu"); });
    QString error;
    EXPECT_FALSE(document::createDocumentFile(path, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(readAll(path), before);
    EXPECT_EQ(folderEntries(dir.path("")), QStringList{"old.pstrdb"});
}

TEST_F(DocumentFileTest, CreationFailuresAreReportedWithTheCreationMessage)
{
    // A folder that does not exist and a name taken by a folder cannot become documents.
    QDir(dir.path("")).mkdir("taken.pstrdb");
    // The first path has no folder to put the file in, the second is occupied by a folder. Both
    // must end in the same single message.
    for (const QString &path : {dir.path("nosuch/new.pstrdb"), dir.path("taken.pstrdb")}) {
        SCOPED_TRACE(path.toStdString());
        // Empties the recorded dialogs, so that the exact comparison below sees the messages of
        // this path alone.
        testsupport::resetPlatform();
        EXPECT_FALSE(document::luoDokumenttiTiedosto(path));
        EXPECT_EQ(testsupport::dialogs().cautions, QStringList{"Tiedostoa ei luotu"});
    }
    // A failed creation must not make the missing folder as a side effect, nor may it remove the
    // folder that holds the name.
    EXPECT_FALSE(QFile::exists(dir.path("nosuch")));
    EXPECT_TRUE(QFileInfo(dir.path("taken.pstrdb")).isDir());
    testsupport::resetPlatform();
    EXPECT_TRUE(document::luoDokumenttiTiedosto(dir.path("fine.pstrdb")));
    // Success is silent: no dialog of any kind may have been shown.
    EXPECT_EQ(testsupport::dialogs().total(), 0);
}

// The library is a file type of its own with two tables. It carries the same version row as a
// document but no seed entries, so a new library starts without pages.
TEST_F(DocumentFileTest, NewLibraryHasItsTwoTablesAndTheVersionRow)
{
    const QString path = dir.path("PalstoraCustomPages.pstrcu");
    ASSERT_TRUE(document::createCustomPageLibraryFile(path));
    Connection db = Connection::open(path);
    const QList<sqlite::Row> objects = db.query("select name from sqlite_master order by rowid");
    ASSERT_EQ(objects.size(), 2);
    EXPECT_EQ(objects[0].text("name"), "customsivut");
    EXPECT_EQ(objects[1].text("name"), "versionumero");
    EXPECT_EQ(
        columnsOf(db, "customsivut").join(','),
        "ID integer,nimi varchar,sivun_sisalto varchar,ryhma_nimi varchar,ryhma_numero integer,sivun_kuva "
        "blob,tekstivara1 varchar,tekstivara2 varchar,integervara1 integer,integervara2 integer,kirjauspv "
        "date,kirjaaja varchar,muutospv date,muuttaja varchar");
    EXPECT_TRUE(db.query("select * from customsivut").isEmpty());
    const QList<sqlite::Row> version = db.query("select * from versionumero");
    ASSERT_EQ(version.size(), 1);
    EXPECT_EQ(version[0].integer("ID"), 1);
    EXPECT_EQ(version[0].integer("majorversion"), 2);
    EXPECT_EQ(version[0].integer("minorversion"), 0);
    EXPECT_EQ(version[0].integer("bugversion"), 0);
}

TEST_F(DocumentFileTest, CheckRefusesWhatIsNotADocumentAndNeverChangesIt)
{
    // One file per case: make builds it at the given path, and messageStart is compared with the
    // beginning of the refusal. Accepted files must leave the message empty, so their messageStart
    // is not used.
    struct Case
    {
        const char *name;
        std::function<void(const QString &)> make;
        bool accepted;
        const char *messageStart;
    };
    const Case cases[] = {
        {"missing.pstrdb", [](const QString &) {}, false, "The document"},
        {"empty.pstrdb", [](const QString &p) { writeFile(p, {}); }, false, "\"empty.pstrdb\" is not"},
        {"text.pstrdb", [](const QString &p) { writeFile(p, "hello, this is plain text\n"); }, false,
         "\"text.pstrdb\" is not"},
        {"header-only.pstrdb",
         [](const QString &p) { writeFile(p, QByteArray("SQLite format 3\0garbage", 24)); }, false,
         "\"header-only.pstrdb\" is not"},
        {"foreign.pstrdb",
         [](const QString &p) {
             // Has a table with one of the expected names beside an unrelated one, so finding a
             // single familiar name must not be enough.
             Connection db = Connection::create(p);
             db.exec("create table julkaisu(ID integer)");
             db.exec("create table other(x)");
         },
         false, "\"foreign.pstrdb\" is not"},
        {"trigger.pstrdb",
         [](const QString &p) {
             // Complete as a document apart from the trigger, which would empty the colour table
             // whenever a page is changed. Statements stored in the file would run along with the
             // program's own edits, so the file is refused although all its tables are in order.
             testsupport::createPlainDocument(p, 4);
             Connection db = Connection::open(p);
             db.exec("create trigger tr after update on sivut begin delete from varit; end");
         },
         false, "\"trigger.pstrdb\" holds"},
        {"view.pstrdb",
         [](const QString &p) {
             testsupport::createPlainDocument(p, 4);
             Connection db = Connection::open(p);
             db.exec("create view v as select * from sivut");
         },
         false, "\"view.pstrdb\" holds"},
        // The file opens, but a page of the page table is damaged.
        {"damaged.pstrdb",
         [](const QString &p) {
             testsupport::createPlainDocument(p, 64);
             qint64 pageSize = 0, root = 0;
             {
                 // The connection ends with this block, so the bytes written below do not reach a
                 // file that SQLite still has open here.
                 Connection db = Connection::open(p);
                 pageSize = db.query("PRAGMA page_size").first().integer("page_size");
                 root = db.query("select rootpage from sqlite_master where name='sivut'")
                            .first()
                            .integer("rootpage");
             }
             QFile f(p);
             ASSERT_TRUE(f.open(QIODevice::ReadWrite));
             // SQLite numbers its pages from 1, hence the minus one: with a page size of 4096,
             // root page 6 would begin at byte 20,480. The 64 bytes cover the start of that page,
             // while the file header and the schema stay readable, so the damage appears only when
             // the table itself is read.
             ASSERT_TRUE(f.seek((root - 1) * pageSize));
             f.write(QByteArray(64, '\xEE'));
         },
         false, "The document \"damaged.pstrdb\" is damaged"},
        {"doc.pstrdb", [](const QString &p) { testsupport::createPlainDocument(p, 4); }, true, ""},
        {"template.pstrtp", [](const QString &p) { document::createDocumentFile(p); }, true, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.path(c.name);
        c.make(path);
        // A missing file must stay missing. Opening a path with SQLite in its creating mode would
        // leave a new file there, and comparing the bytes alone would not show it, as both reads
        // would be empty.
        const bool existed = QFile::exists(path);
        const QByteArray before = readAll(path);
        QString message;
        EXPECT_EQ(document::checkDocumentFile(path, &message), c.accepted);
        if (c.accepted) {
            EXPECT_TRUE(message.isEmpty()) << message.toStdString();
        } else {
            EXPECT_TRUE(message.startsWith(c.messageStart)) << message.toStdString();
        }
        EXPECT_EQ(QFile::exists(path), existed);
        EXPECT_EQ(readAll(path), before);
    }
    // Called without a message argument, which callers may leave out when they need only the
    // answer.
    EXPECT_TRUE(document::checkDocumentFile(dir.copySample("sample-issue.pstrdb")));
    EXPECT_EQ(testsupport::dialogs().total(), 0) << "the check itself shows nothing";
}

// A database can open and still fail on a single table. The check must therefore read all three,
// or the damage would first be met while the document is being shown.
TEST_F(DocumentFileTest, ATableThatCannotBeReadIsADamagedDocument)
{
    const QString path = dir.path("unreadable.pstrdb");
    ASSERT_TRUE(testsupport::createPlainDocument(path, 8));
    for (const char *table : {"julkaisu", "varit", "sivut"}) {
        SCOPED_TRACE(table);
        const QString select = QStringLiteral("SELECT * FROM %1").arg(QLatin1String(table));
        // Matches the whole statement, so the test relies on the check reading its tables with
        // exactly this text. The text is captured by value, which keeps the hook independent of
        // the loop's variable.
        sqlite::testing::setStatementFault([select](const QString &sql) { return sql == select; });
        QString message;
        EXPECT_FALSE(document::checkDocumentFile(path, &message));
        EXPECT_TRUE(message.startsWith("The document \"unreadable.pstrdb\" is damaged"))
            << message.toStdString();
        sqlite::testing::setStatementFault(nullptr);
    }
    // The file was sound all along, and with the fault gone it must be accepted again.
    EXPECT_TRUE(document::checkDocumentFile(path));
}

TEST_F(DocumentFileTest, ADocumentLeftMidWriteStillOpens)
{
    // Copy a document and its journal while a large write is under way: the copy is what a crash leaves.
    const QString path = dir.path("live.pstrdb");
    Connection db;
    startLargeWrite(path, db);
    const QString crashed = dir.path("crashed.pstrdb");
    ASSERT_TRUE(QFile::exists(path + "-journal"));
    // The transaction is still open here. The pair of files must be copied before the rollback,
    // which restores the original and does away with its journal.
    ASSERT_TRUE(QFile::copy(path, crashed));
    ASSERT_TRUE(QFile::copy(path + "-journal", crashed + "-journal"));
    // Ends the write in the original only. The copies stay as they are, with a journal that
    // belongs to no running program.
    db.rollback();

    QString message;
    EXPECT_TRUE(document::checkDocumentFile(crashed, &message)) << message.toStdString();
    Connection reopened = Connection::open(crashed);
    // The new document had two pages and no colours, so the 200 inserted rows must be gone and the
    // two pages still there.
    EXPECT_EQ(reopened.query("select * from varit").size(), 0) << "the interrupted write is rolled back";
    EXPECT_EQ(reopened.query("select * from sivut").size(), 2);
}

// Refusals name the real cause: a path SQLite does not take, and an interrupted change that cannot be
// rolled back because the document or its folder is read-only, are no "not a database file".
TEST_F(DocumentFileTest, RefusalsNameAPathTooLongAndAChangeThatCannotBeRolledBack)
{
    // Nested folders take the path past SQLite's limit while each name stays short.
    QString folder = dir.path("deep");
    // Each round adds a slash and 40 letters, 41 bytes, until the folder alone is over the limit.
    // Single names stay far below what file systems allow, so the folder can be made and only
    // SQLite's own limit is met.
    while (QFile::encodeName(folder).size() <= sqlite::maxPathBytes())
        folder += QStringLiteral("/%1").arg(QString(40, QLatin1Char('d')));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString deep = folder + QStringLiteral("/far.pstrdb");
    ASSERT_TRUE(QFile::copy(dir.copySample("sample-issue.pstrdb"), deep));
    QString message;
    EXPECT_FALSE(document::checkDocumentFile(deep, &message));
    // The message must give both the file's name and the limit. Such a path could not be opened at
    // all, which must not be mistaken for bad content.
    EXPECT_EQ(message, document::DocumentFileTexts::kPathTooLong().arg("far.pstrdb").arg(sqlite::maxPathBytes()));

    // A document copied while a write was under way, as a crash leaves it.
    const QString path = dir.path("live.pstrdb");
    Connection db;
    startLargeWrite(path, db);
    ASSERT_TRUE(QFile::exists(path + "-journal"));
    struct Case
    {
        const char *name;
        int code; // what reading the crashed copy fails with; file modes cannot stop root
        bool readOnly;
    };
    const Case cases[] = {
        {"read-only file", SQLITE_READONLY_ROLLBACK, true},
        {"read-only journal", SQLITE_CANTOPEN, true},
        {"read-only folder", SQLITE_IOERR_DELETE, true},
        {"read-only directory", SQLITE_READONLY_DIRECTORY, true},
        {"damaged", SQLITE_CORRUPT, false},
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString crashed = dir.path(QStringLiteral("crashed%1.pstrdb").arg(++n));
        ASSERT_TRUE(QFile::copy(path, crashed));
        // The journal beside the copy is what makes this an interrupted change. The same kind of
        // read failure without one gets a different message, as the end of this test shows.
        ASSERT_TRUE(QFile::copy(path + "-journal", crashed + "-journal"));
        // Fails the first look into the schema with the chosen SQLite error code. In this way the
        // outcome of a read-only file or folder can be produced even for the superuser, whom
        // permissions do not hold back.
        sqlite::testing::setStatementFault(
            [](const QString &sql) { return sql == QLatin1String("SELECT count(*) FROM sqlite_master"); }, c.code);
        EXPECT_FALSE(document::checkDocumentFile(crashed, &message));
        sqlite::testing::setStatementFault(nullptr);
        // The four read-only codes lead to the message about an unfinished change. The code for
        // corruption does not, although a journal is there too: the error decides, not the journal
        // alone.
        EXPECT_EQ(message, (c.readOnly ? document::DocumentFileTexts::kUnfinishedChangeReadOnly()
                                       : document::DocumentFileTexts::kNotADatabase())
                               .arg(QFileInfo(crashed).fileName()));
    }
    // Removes the journal of the original, so the next check meets a read-only error with no
    // interrupted change behind it.
    db.rollback();
    // Without an interrupted change a failing read is what it always was.
    sqlite::testing::setStatementFault(
        [](const QString &sql) { return sql == QLatin1String("SELECT count(*) FROM sqlite_master"); },
        SQLITE_READONLY);
    EXPECT_FALSE(document::checkDocumentFile(path, &message));
    sqlite::testing::setStatementFault(nullptr);
    EXPECT_EQ(message, document::DocumentFileTexts::kNotADatabase().arg("live.pstrdb"));
}

// A file with the tables' names but not their columns would open as an empty flatplan and fail at the
// first edit with the database's words: every column the window reads and writes must be there.
TEST_F(DocumentFileTest, ATableWithoutItsColumnsIsNoDocument)
{
    const QString lookalike = dir.path("lookalike.pstrdb");
    {
        Connection db = Connection::create(lookalike);
        for (const char *table : {"julkaisu", "varit", "sivut"})
            ASSERT_TRUE(
                db.exec(QStringLiteral("create table %1(ID integer NOT NULL PRIMARY KEY)").arg(table)));
        // A publication row is present, so the refusal can only come from the missing columns and
        // not from an empty table.
        ASSERT_TRUE(db.exec("insert into julkaisu(ID) values(1)"));
    }
    QString message;
    EXPECT_FALSE(document::checkDocumentFile(lookalike, &message));
    EXPECT_EQ(message, document::DocumentFileTexts::kNotADocument().arg("lookalike.pstrdb"));

    // One column short in each table, and a column named in another letter case, which still counts.
    const std::pair<const char *, const char *> cases[] = {
        {"julkaisu", "julkaisun_nimi"}, {"julkaisu", "muuttaja"}, {"varit", "varikoodi"},
        {"sivut", "sivu3_teksti"},      {"sivut", "sivun_kuva"},
    };
    // The columns are taken from all three tables, and each case drops a different one, so the
    // file names built from them do not clash.
    for (const auto &[table, column] : cases) {
        SCOPED_TRACE(std::string(table) + "." + column);
        const QString path = dir.path(QStringLiteral("without_%1.pstrdb").arg(column));
        ASSERT_TRUE(testsupport::createPlainDocument(path, 4));
        {
            // The connection is closed before the bytes are read, so the comparison further down
            // covers the check and not the end of this change.
            Connection db = Connection::open(path);
            ASSERT_TRUE(db.exec(QStringLiteral("alter table %1 drop column %2").arg(table, column)));
        }
        const QByteArray before = readAll(path);
        EXPECT_FALSE(document::checkDocumentFile(path, &message));
        EXPECT_EQ(message, document::DocumentFileTexts::kNotADocument().arg(QFileInfo(path).fileName()));
        EXPECT_EQ(readAll(path), before);
    }
    const QString upper = dir.path("upper.pstrdb");
    ASSERT_TRUE(testsupport::createPlainDocument(upper, 4));
    {
        Connection db = Connection::open(upper);
        // SQLite treats column names as equal whatever their letter case, so statements using the
        // lower-case name still work and the document must be accepted.
        ASSERT_TRUE(db.exec("alter table sivut rename column sivu0_teksti to SIVU0_TEKSTI"));
    }
    EXPECT_TRUE(document::checkDocumentFile(upper, &message)) << message.toStdString();
    EXPECT_TRUE(document::checkDocumentFile(testsupport::samplePath("sample-issue.pstrdb")));
}

// A document another program holds locked is in use, not foreign: each way of reading it says so
// (opening, copying it as new, importing from it), and once the lock is gone each works.
TEST_F(DocumentFileTest, ALockedDocumentIsInUseNotForeign)
{
    const QString path = dir.copySample("sample-issue.pstrdb");
    const QString other = dir.path("other.pstrdb");
    ASSERT_TRUE(testsupport::createPlainDocument(other, 8));
    const QString copy = dir.path("copy.pstrdb");
    // Shortens the wait for a lock, since every case below has to sit it out. The earlier value is
    // put back at the end because the setting would otherwise remain for later tests.
    const int previousWait = sqlite::testing::setBusyTimeout(100);
    const QString name = QFileInfo(path).fileName();
    const QString notOpened = document::DocumentFileTexts::kInUseNotOpened().arg(name);
    const QString notCopied = document::DocumentFileTexts::kInUseNotCopied().arg(name);
    struct Case
    {
        const char *name;
        std::function<QString()> read; // the refusal's message; empty when it worked
        QString expected;
    };
    // Turns an import into the form the case table needs: an empty text when it worked, otherwise
    // its message. The locked file is the source here and the other document the target.
    const auto import = [&](document::ImportMode mode) {
        const document::ImportResult r = document::importFromDocument(other, 1, path, mode, nullptr);
        return r.status == document::ImportResult::Status::Imported ? QString() : r.message;
    };
    const Case cases[] = {
        {"open",
         [&] {
             QString m;
             return document::checkDocumentFile(path, &m) ? QString() : m;
         },
         notOpened},
        {"save as new",
         [&] {
             QString m;
             const bool saved = document::saveAsNewDocument(path, copy, &m);
             // Removes the copy whether or not it was saved, so that the second round, without the
             // lock, starts with the name free.
             QFile::remove(copy);
             return saved ? QString() : m;
         },
         notCopied},
        {"import colours", [&] { return import(document::ImportMode::Colours); }, notCopied},
        {"import publication", [&] { return import(document::ImportMode::Publication); }, notCopied},
    };
    const QByteArray otherBefore = readAll(other);
    {
        // The lock lasts until the end of this block. The same cases are run again after it, and
        // the only thing that has changed by then is the lock.
        testsupport::OtherProgramLock lock(path);
        ASSERT_TRUE(lock.holds());
        for (const Case &c : cases) {
            SCOPED_TRACE(c.name);
            // Called before each case, so that an answer cannot rest on what an earlier case met
            // with the same file.
            sqlite::testing::forgetRefusal();
            EXPECT_EQ(c.read(), c.expected);
            EXPECT_FALSE(QFile::exists(copy));
        }
        // Checked while only refused imports have run. The second round really does import, and
        // changes this file.
        EXPECT_EQ(readAll(other), otherBefore) << "the import wrote nothing";
    }
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        sqlite::testing::forgetRefusal();
        EXPECT_EQ(c.read(), QString()) << "the lock is gone";
    }
    sqlite::testing::setBusyTimeout(previousWait);
    sqlite::testing::forgetRefusal();
    EXPECT_EQ(testsupport::dialogs().total(), 0);
}

// A document that opens but cannot be changed is told at open, naming the file.
TEST_F(DocumentFileTest, AReadOnlyDocumentIsToldAtOpen)
{
    const QString path = dir.copySample("sample-issue.pstrdb");
    // A document that can be changed gives no notice, so an empty text means there is nothing to
    // tell.
    EXPECT_EQ(document::readOnlyNotice(path), QString());
    EXPECT_EQ(document::readOnlyNotice(dir.path("missing.pstrdb")), QString()) << "the open check tells that";
    // Reports just this one path as opened read-only, with no change to the file's mode. The
    // fixture's TearDown clears only the statement fault, so this hook has to be removed here, and
    // it is removed before the checks that follow.
    sqlite::testing::setOpenedReadOnly([&](const QString &p) { return p == path; });
    const QString notice = document::readOnlyNotice(path);
    sqlite::testing::setOpenedReadOnly(nullptr);
    EXPECT_EQ(notice, document::DocumentFileTexts::kReadOnlyFile().arg("sample-issue.pstrdb"));
    EXPECT_TRUE(document::checkDocumentFile(path)) << "a read-only document still opens";
}

namespace {

// Another program that has `path` open and has read it, from construction to destruction: a child
// process, so that nothing of its connection is shared with this one or with the children forked later.
class OtherProgramReading
{
public:
    // Returns only when the child has reported on its query, so a caller may rely on the file
    // being in use as soon as reading() is true. If a pipe cannot be made, no child is started and
    // reading() stays false.
    explicit OtherProgramReading(const QString &path)
    {
        int held[2];
        if (::pipe(held) != 0 || ::pipe(m_release) != 0)
            return;
        m_child = ::fork();
        if (m_child == 0) {
            ::close(held[0]);
            ::close(m_release[1]);
            // Opened after the fork, because an SQLite connection must not be carried from one
            // process into another.
            Connection db = Connection::open(path);
            const char ok = db.query("SELECT count(*) FROM sivut").size() == 1 ? 'y' : 'n';
            (void)!::write(held[1], &ok, 1);
            // Waits here with the connection still open until the destructor sends its byte. The
            // child then leaves through _exit, which runs no destructors: neither the connection
            // nor anything inherited from the test process is cleaned up a second time.
            char go = 0;
            (void)!::read(m_release[0], &go, 1);
            ::_exit(0);
        }
        ::close(held[1]);
        ::close(m_release[0]);
        char answer = 0;
        // The answer must have arrived and must be a "y". If the fork failed or the child died
        // early, the pipe ends without a byte and this is false instead of waiting for ever.
        m_reading = ::read(held[0], &answer, 1) == 1 && answer == 'y';
        ::close(held[0]);
    }
    ~OtherProgramReading()
    {
        // A byte, not the pipe's end: children forked later hold its write end too.
        (void)!::write(m_release[1], "g", 1);
        ::close(m_release[1]);
        // Waits until the child is really gone, so the file is no longer held when the destructor
        // returns and no finished process is left behind. Without a child there is nothing to wait
        // for.
        if (m_child > 0)
            ::waitpid(m_child, nullptr, 0);
    }
    bool reading() const { return m_reading; }

private:
    pid_t m_child = -1;
    // The child reads from the first end and the parent writes to the second. Both stay at -1 if
    // the pipes could not be made, and the destructor's write then fails without effect.
    int m_release[2] = {-1, -1};
    bool m_reading = false;
};

bool setMode(const QString &path, mode_t mode)
{
    return ::chmod(QFile::encodeName(path).constData(), mode) == 0;
}

} // namespace

// Every refusal of a document's file says what is true of it, at Open and at Import Colors alike, and a
// document that SQLite can read opens with the notice that it cannot be changed. The file-system cases
// are met for real, as an ordinary user, whom permission bits stop.
TEST_F(DocumentFileTest, EachFileThatCannotBeUsedIsCalledWhatItIs)
{
    using document::DocumentFileTexts;
    // An ordinary user must be able to pass through this folder to reach the files below it;
    // otherwise all the cases would fail for the same wrong reason.
    ASSERT_TRUE(setMode(dir.path(QString()), 0755));
    // The import target has a folder of its own that belongs to the ordinary user, as SQLite must
    // be able to create a journal beside the file it changes. A refused import is then due to the
    // source.
    const QString target = dir.path("target/Target.pstrdb");
    ASSERT_TRUE(QDir().mkpath(dir.path("target")));
    ASSERT_TRUE(testsupport::createPlainDocument(target, 4));
    ASSERT_TRUE(testsupport::giveToOrdinaryUser(dir.path("target")) &&
                testsupport::giveToOrdinaryUser(target));

    // Switches a document to write-ahead logging, which unlike most settings is stored in the file
    // and holds for later connections. Readers of such a file need the -shm file beside it, which
    // the three WAL cases below turn on.
    const auto toWal = [](const QString &path) {
        Connection db = Connection::open(path);
        ASSERT_TRUE(db.exec("PRAGMA journal_mode=WAL"));
        ASSERT_EQ(readAll(path).mid(18, 2), QByteArray("\x02\x02", 2)) << "the mode stays in the file";
    };
    // Describes one file and the conditions it is met under. The preparation runs first with full
    // access; ownership and modes are applied afterwards.
    struct Case
    {
        const char *name;
        std::function<void(const QString &path)> make; // the folder is this user's and writable meanwhile
        bool ordinaryUsersFile;
        mode_t fileMode, folderMode;
        bool otherProgramReading;
        bool besideUnreadable; // the files another program made beside it are its own (0600)
        // The refusal at Open (empty: it opens), the notice then, and the refusal of Import Colors, for
        // the file's name and its folder.
        std::function<QStringList(const QString &name, const QString &folder)> expected;
    };
    const Case cases[] = {
        {"foreign header", [](const QString &p) { writeFile(p, "plain text, no database\n"); }, true, 0644,
         0755, false, false,
         [](const QString &n, const QString &) {
             return QStringList{
                 DocumentFileTexts::kNotADatabase().arg(n), {}, DocumentFileTexts::kNotADatabase().arg(n)};
         }},
        {"locked", [](const QString &p) { testsupport::createPlainDocument(p, 4); }, true, 0644, 0755, false,
         false,
         [](const QString &n, const QString &) {
             return QStringList{DocumentFileTexts::kInUseNotOpened().arg(n),
                                {},
                                DocumentFileTexts::kInUseNotCopied().arg(n)};
         }},
        {"unreadable", [](const QString &p) { testsupport::createPlainDocument(p, 4); }, false, 0000, 0755,
         false, false,
         [](const QString &n, const QString &) {
             // The mode forbids all access and the file is not handed to the ordinary user, so
             // opening it fails for lack of permission and must not be reported as a file that is
             // no database.
             return QStringList{
                 DocumentFileTexts::kUnreadable().arg(n), {}, DocumentFileTexts::kUnreadable().arg(n)};
         }},
        {"WAL with no -shm possible",
         [&](const QString &p) {
             // The folder will not let the ordinary user create the -shm file and no other program
             // has made one. The document cannot even be read, so both opening and importing are
             // refused with the folder named.
             testsupport::createPlainDocument(p, 4);
             toWal(p);
         },
         true, 0644, 0555, false, false,
         [](const QString &n, const QString &f) {
             return QStringList{DocumentFileTexts::kWalReadOnlyFolder().arg(n, f),
                                {},
                                DocumentFileTexts::kWalReadOnlyFolder().arg(n, f)};
         }},
        {"WAL whose -shm another program made",
         [&](const QString &p) {
             // The same file and folder, but a running reader has already made the -shm file.
             // Reading now works, so the document opens with the notice about its folder and the
             // import succeeds.
             testsupport::createPlainDocument(p, 4);
             toWal(p);
         },
         true, 0644, 0555, true, false,
         [](const QString &n, const QString &f) {
             return QStringList{{}, DocumentFileTexts::kReadOnlyFolder().arg(f, n), {}};
         }},
        {"WAL whose files beside it cannot be read",
         [&](const QString &p) {
             // Here the folder is writable, but the side files exist and are closed to the
             // ordinary user. The message has to speak of those files, since neither the folder
             // nor the document is at fault.
             testsupport::createPlainDocument(p, 4);
             toWal(p);
         },
         true, 0644, 0777, true, true,
         [](const QString &n, const QString &) {
             return QStringList{
                 DocumentFileTexts::kWalSharedFile().arg(n), {}, DocumentFileTexts::kWalSharedFile().arg(n)};
         }},
        {"read-only folder", [](const QString &p) { testsupport::createPlainDocument(p, 4); }, true, 0644,
         0555, false, false,
         [](const QString &n, const QString &f) {
             // Without write-ahead logging, reading needs no file beside the document, so a folder
             // that cannot be written leads to the notice and not to a refusal. Importing only
             // reads its source and is not affected.
             return QStringList{{}, DocumentFileTexts::kReadOnlyFolder().arg(f, n), {}};
         }},
        {"read-only file", [](const QString &p) { testsupport::createPlainDocument(p, 4); }, true, 0444, 0755,
         false, false,
         [](const QString &n, const QString &) {
             return QStringList{{}, DocumentFileTexts::kReadOnlyFile().arg(n), {}};
         }},
        {"writable", [](const QString &p) { testsupport::createPlainDocument(p, 4); }, true, 0644, 0777,
         false, false,
         [](const QString &, const QString &) {
             return QStringList{{}, {}, {}};
         }},
    };
    // Filled side by side: each case that is run adds one path, folder and name, but three
    // expected texts. Cases that are left out add nothing, so the lists stay in step.
    QStringList paths, folders, expected, names;
    std::vector<std::unique_ptr<testsupport::OtherProgramLock>> locks;
    std::vector<std::unique_ptr<OtherProgramReading>> readers;
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Files of this same user are readable whatever their mode says of others.
        if (c.besideUnreadable && ::geteuid() != 0)
            continue;
        const QString folder = dir.path(QStringLiteral("case%1").arg(++n));
        const QString path = folder + QStringLiteral("/Issue %1.pstrdb").arg(n);
        ASSERT_TRUE(QDir().mkpath(folder));
        c.make(path);
        if (c.otherProgramReading) {
            // The reader starts while the folder is still writable, as it is the one that creates
            // the side files. It stays alive in the list until all the checks are done.
            readers.push_back(std::make_unique<OtherProgramReading>(path));
            ASSERT_TRUE(readers.back()->reading());
            ASSERT_TRUE(QFile::exists(path + "-shm"));
            if (c.besideUnreadable) {
                ASSERT_TRUE(setMode(path + "-shm", 0600) && setMode(path + "-wal", 0600));
            }
        }
        // The lock is taken before the child runs, because it has to belong to a different process
        // than the one that reads.
        if (QLatin1String(c.name) == QLatin1String("locked")) {
            locks.push_back(std::make_unique<testsupport::OtherProgramLock>(path));
            ASSERT_TRUE(locks.back()->holds());
        }
        if (c.ordinaryUsersFile) {
            ASSERT_TRUE(testsupport::giveToOrdinaryUser(path));
        }
        // The modes come last. Creating the file, starting the reader and handing over the
        // ownership need the access that these modes take away.
        ASSERT_TRUE(setMode(path, c.fileMode) && setMode(folder, c.folderMode));
        paths << path;
        folders << folder;
        names << QString::fromLatin1(c.name);
        expected << c.expected(QFileInfo(path).fileName(), QDir::toNativeSeparators(folder));
    }
    // Everything done as the ordinary user happens in a child process, and only the texts come
    // back. The comparisons are made afterwards in the test's own process, where GoogleTest can
    // record a failure.
    const std::optional<QStringList> told = testsupport::runAsOrdinaryUser([&] {
        sqlite::testing::setBusyTimeout(100);
        QStringList out;
        for (const QString &path : std::as_const(paths)) {
            sqlite::testing::forgetRefusal();
            QString refusal;
            const bool opens = document::checkDocumentFile(path, &refusal);
            // Adds three texts per path: the refusal, the notice and the import's refusal. The
            // notice is asked for only if the document opened, and an empty text takes its place
            // otherwise, so the count stays at three.
            out << refusal << (opens ? document::readOnlyNotice(path) : QString());
            sqlite::testing::forgetRefusal();
            const document::ImportResult imported =
                document::importFromDocument(target, 1, path, document::ImportMode::Colours, nullptr);
            out << (imported.status == document::ImportResult::Status::Imported ? QString()
                                                                                : imported.message);
        }
        return out;
    });
    // Readers, locks and modes are undone before anything can skip or end the test. Without write
    // permission on a folder an ordinary user could not delete its contents, and the temporary
    // files would be left behind.
    readers.clear();
    locks.clear();
    for (const QString &folder : std::as_const(folders))
        setMode(folder, 0755);
    for (const QString &path : std::as_const(paths))
        setMode(path, 0644);
    if (!told)
        GTEST_SKIP() << "no child could run as an ordinary user here";
    ASSERT_EQ(told->size(), expected.size());
    for (qsizetype i = 0; i < expected.size(); ++i) {
        // Three texts belong to one name: i = 7 gives name 2, since 7 / 3 = 2, and the remainder 1
        // stands for the notice.
        SCOPED_TRACE(names.at(i / 3).toStdString());
        EXPECT_EQ(told->at(i).toStdString(), expected.at(i).toStdString()) << (i % 3 == 0   ? "open"
                                                                               : i % 3 == 1 ? "notice"
                                                                                            : "import");
    }
}

// Whether a document may be written has one answer, for the superuser too (CI): a file or folder
// without write bits was marked read-only by a user. The notice at open, the connections that write
// and File > New over the file all give it.
TEST_F(DocumentFileTest, AFileOrFolderWithoutWriteBitsIsReadOnlyForEveryone)
{
    using document::DocumentFileTexts;
    // Says which of the two lacks its write bits. The modes cause the state, and the two flags
    // state what must be reported for it.
    struct Case
    {
        const char *name;
        mode_t fileMode, folderMode;
        bool readOnlyFile, readOnlyFolder;
    };
    const Case cases[] = {
        {"writable", 0644, 0755, false, false},
        {"file without write bits", 0444, 0755, true, false},
        {"folder without write bits", 0644, 0555, false, true},
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString folder = dir.path(QStringLiteral("case%1").arg(++n));
        const QString path = folder + QStringLiteral("/Issue.pstrdb");
        ASSERT_TRUE(QDir().mkpath(folder));
        ASSERT_TRUE(testsupport::createPlainDocument(path, 4));
        ASSERT_TRUE(setMode(path, c.fileMode) && setMode(folder, c.folderMode));
        const QString shownFolder = QDir::toNativeSeparators(folder);
        const QByteArray before = readAll(path);

        // The superuser could write in spite of these modes, so asking the system alone would give
        // a different answer there. The bits themselves have to decide.
        EXPECT_EQ(platform::userMayWrite(path), !c.readOnlyFile);
        EXPECT_EQ(platform::userMayWrite(folder), !c.readOnlyFolder);
        EXPECT_EQ(document::readOnlyNotice(path),
                  c.readOnlyFile     ? DocumentFileTexts::kReadOnlyFile().arg("Issue.pstrdb")
                  : c.readOnlyFolder ? DocumentFileTexts::kReadOnlyFolder().arg(shownFolder, "Issue.pstrdb")
                                     : QString());
        {
            // Opened in the ordinary way, for writing, and must still report itself as read-only.
            // The block ends the connection before the file is to be replaced.
            Connection db = Connection::open(path);
            EXPECT_EQ(db.isReadOnly(), c.readOnlyFile || c.readOnlyFolder);
            // Tries a real change, because a connection that merely calls itself read-only would
            // not prove that the statement is refused. The error must name the file or the folder,
            // whichever is the cause.
            const bool wrote = db.exec("UPDATE julkaisu SET julkaisun_nimi='Changed'");
            EXPECT_EQ(wrote, !c.readOnlyFile && !c.readOnlyFolder);
            if (c.readOnlyFile) {
                EXPECT_EQ(db.error(),
                          QStringLiteral("\"Issue.pstrdb\" is read-only, so the change could not be "
                                         "written. Nothing was changed."));
            }
            if (c.readOnlyFolder) {
                EXPECT_EQ(db.error(),
                          QStringLiteral("The folder %1 is read-only, so the change to \"Issue.pstrdb\" "
                                         "could not be written. Nothing was changed.")
                              .arg(shownFolder));
            }
        }
        QString error;
        // Creating over the file must follow the same rule. Replacing a file is in itself a change
        // to the folder, so a write-protected document would not be spared by the system if its
        // folder were writable.
        EXPECT_EQ(document::createDocumentFile(path, &error), !c.readOnlyFile && !c.readOnlyFolder);
        if (c.readOnlyFile) {
            EXPECT_EQ(error, DocumentFileTexts::kWriteProtected().arg("Issue.pstrdb"));
        }
        if (c.readOnlyFolder) {
            EXPECT_EQ(error, DocumentFileTexts::kFolderReadOnly().arg(shownFolder, "Issue.pstrdb"));
            // Tries a new name as well as the existing one: a read-only folder takes neither. The
            // listing below shows that no temporary file was left from the attempts.
            EXPECT_FALSE(document::createDocumentFile(folder + "/New.pstrdb", &error));
            EXPECT_EQ(error, DocumentFileTexts::kFolderReadOnly().arg(shownFolder, "New.pstrdb"));
            EXPECT_EQ(folderEntries(folder), QStringList{"Issue.pstrdb"});
        }
        if (c.readOnlyFile || c.readOnlyFolder) {
            // Only for the protected cases. In the writable one the document has been changed and
            // then replaced by a new one.
            EXPECT_EQ(readAll(path), before);
        }
        // Gives the folder its write bit back, so that the temporary files can be removed at the
        // end.
        setMode(folder, 0755);
    }
}

// As an ordinary user, whom the system itself stops, File > New and Save As New into a folder of
// another user name that folder and the reason, and make nothing in it.
TEST_F(DocumentFileTest, NewAndSaveAsNewIntoAnotherUsersFolderNameIt)
{
    ASSERT_TRUE(setMode(dir.path(QString()), 0755));
    // The source can be read by everyone, so the ordinary user's save can fail only because of the
    // folder it is to go to.
    const QString source = dir.path("Source.pstrdb");
    ASSERT_TRUE(testsupport::createPlainDocument(source, 4));
    ASSERT_TRUE(setMode(source, 0644));
    const QString folder = dir.path("Theirs");
    ASSERT_TRUE(QDir().mkpath(folder));
    // The folder has its write bit, but for its owner alone. The check for missing write bits
    // finds nothing here; it is the system that stops the ordinary user, and the message must be
    // the same.
    ASSERT_TRUE(setMode(folder, 0755));
    if (::geteuid() != 0)
        GTEST_SKIP() << "only the superuser can make a folder of another user here";
    // Both attempts run as the ordinary user. Their return values are left aside, since the two
    // messages and the empty folder below show that neither worked.
    const std::optional<QStringList> told = testsupport::runAsOrdinaryUser([&] {
        QString created, copied;
        document::createDocumentFile(folder + "/New.pstrdb", &created);
        document::saveAsNewDocument(source, folder + "/Copy.pstrdb", &copied);
        return QStringList{created, copied};
    });
    if (!told)
        GTEST_SKIP() << "no child could run as an ordinary user here";
    const QString shown = QDir::toNativeSeparators(folder);
    EXPECT_EQ(*told, (QStringList{document::DocumentFileTexts::kFolderReadOnly().arg(shown, "New.pstrdb"),
                                  document::DocumentFileTexts::kFolderReadOnly().arg(shown, "Copy.pstrdb")}));
    EXPECT_TRUE(folderEntries(folder).isEmpty());
}

// The name New and Save As New complete with the extension is asked about whatever stands under it,
// a link included, even one to nowhere: nothing the user did not confirm is replaced.
TEST_F(DocumentFileTest, ACompletedNameIsAskedAboutWhateverStandsUnderIt)
{
    // States what stands under the completed name beforehand, and whether the user must be asked
    // before it is used.
    struct Case
    {
        const char *name;
        std::function<void(const QString &file)> make;
        bool asked;
    };
    // The last case matters most: QFile::exists follows a link and reports false when it leads
    // nowhere, so a test by existence alone would take the name as free and replace the link
    // without asking.
    const Case cases[] = {
        {"nothing", [](const QString &) {}, false},
        {"a file", [](const QString &f) { writeFile(f, "someone's file"); }, true},
        {"a link to a file",
         [&](const QString &f) {
             writeFile(f + ".their", "someone's file");
             ASSERT_TRUE(QFile::link(f + ".their", f));
         },
         true},
        {"a link to nowhere", [](const QString &f) { ASSERT_TRUE(QFile::link(f + ".gone", f)); }, true},
    };
    int n = 0;
    for (const Case &c : cases) {
        // Four cases with two answers make eight rounds, each in a folder of its own, so what one
        // round leaves does not meet the next.
        for (const int answer : {0, 1}) {
            SCOPED_TRACE(std::string(c.name) + (answer ? ", replace" : ", cancel"));
            const QString folder = dir.path(QStringLiteral("case%1").arg(++n));
            ASSERT_TRUE(QDir().mkpath(folder));
            const QString file = folder + "/Issue.pstrdb";
            c.make(file);
            testsupport::resetPlatform();
            testsupport::dialogs().answer = answer;
            // The name is passed without its extension. What must be looked for is the completed
            // name, as the user saw and confirmed only the shorter one.
            const std::optional<QString> settled = document::settleDocumentName(folder + "/Issue", nullptr);
            EXPECT_EQ(testsupport::dialogs().questions,
                      c.asked
                          ? QStringList{document::NewDocumentTexts::kReplaceQuestion().arg("Issue.pstrdb")}
                          : QStringList{});
            // No name comes back only if there was a question and it was answered with cancel.
            // Where nothing stands in the way the prepared answer is not used, so the name is
            // settled even in the round for cancel.
            if (c.asked && answer == 0) {
                EXPECT_EQ(settled, std::nullopt);
            } else {
                EXPECT_EQ(settled, std::optional<QString>(file));
            }
        }
    }
}
