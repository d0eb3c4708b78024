/*
 * Exercises saving a document under a new name, importing from another document, and completing a
 * chosen name with its extension, all on real SQLite files in a temporary folder. Results are
 * judged from outside: the files are reopened and compared row by row, or compared as raw bytes
 * where nothing may have changed. The copy tests start from a sample that has been edited to hold
 * awkward values, while the import tests build a small target and source of their own. Failures in
 * mid-write are produced through a statement fault hook that outlives a single test, so both
 * fixtures clear it on the way out.
 */
#include "document/DocumentCopy.h"

#include "document/DocumentFile.h"
#include "document/Sqlite.h"
#include "support/ChosenNames.h"
#include "support/DocumentFixture.h"
#include "support/FakePlatform.h"
#include "support/TempDir.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace document;
using sqlite::Connection;

namespace {

// A file that is missing or cannot be opened gives an empty array. Two equal results therefore
// show an unchanged file only where the file is known to exist.
QByteArray bytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Uses a connection of its own that ends with the call, so none of the test's own handles is open
// when the code under test runs. The ASSERT leaves only this helper: after a failing statement the
// calling test records the failure and goes on.
void exec(const QString &path, const QString &sql, const QVariantList &values = {})
{
    Connection db = Connection::open(path);
    ASSERT_TRUE(db.exec(sql, values)) << db.error().toStdString() << " in " << sql.toStdString();
}

// Opens read-only so that looking at a file does not alter the bytes a later comparison relies on.
// A failure is reported with EXPECT because GoogleTest's ASSERT macros cannot be used in a
// function that returns a value; the caller still gets the list.
QList<sqlite::Row> rows(const QString &path, const QString &sql)
{
    Connection db = Connection::openReadOnly(path);
    bool ok = false;
    const QList<sqlite::Row> r = db.query(sql, {}, &ok);
    EXPECT_TRUE(ok) << db.error().toStdString() << " in " << sql.toStdString();
    return r;
}

QString typeOf(const QString &path, const QString &sql)
{
    // value(0) gives a default-constructed row when the query finds nothing, where indexing an
    // empty list would be out of range.
    return rows(path, sql).value(0).textAt(0);
}

// A value as the copy must hold it: NULL becomes the empty text, everything else as it was.
QVariant expected(const QVariant &v)
{
    return v.isNull() ? QVariant(QStringLiteral("")) : v;
}

// The copy's rows as Save As New must write them from the source's, column by column.
void expectCopyOf(const QString &source, const QString &target)
{
    // Publication: the 17 columns of the last row, nothing of the dates.
    const sqlite::Row from = rows(source, QStringLiteral("SELECT * FROM julkaisu")).last();
    // The source may hold several publication rows, of which the last one read counts; the copy
    // must hold exactly one, numbered 1. last() above needs a source with at least one such row.
    const QList<sqlite::Row> pub = rows(target, QStringLiteral("SELECT * FROM julkaisu"));
    ASSERT_EQ(pub.size(), 1);
    EXPECT_EQ(pub.first().integer(QStringLiteral("ID")), 1);
    for (const QString &c : copiedPublicationColumns())
        EXPECT_EQ(pub.first().value(c), expected(from.value(c))) << c.toStdString();
    // These must be real NULLs. A copied column that was NULL becomes the empty text instead, so
    // an empty text here would mean that the dates had gone through the copying.
    for (const char *c : {"deadline", "kirjauspv", "kirjaaja", "muutospv", "muuttaja"})
        EXPECT_TRUE(pub.first().isNull(QString::fromLatin1(c))) << c;
    // Comparing values does not settle how SQLite stored them, so the storage class is asked of
    // the database itself: picture bytes must arrive as a blob and not as text.
    EXPECT_EQ(typeOf(target, QStringLiteral("SELECT typeof(kansisivun_kuva) FROM julkaisu")),
              QStringLiteral("blob"));

    // Colours keep their IDs (3 stays missing) and their 7 columns.
    const QList<sqlite::Row> colours = rows(source, QStringLiteral("SELECT * FROM varit"));
    const QList<sqlite::Row> copiedColours = rows(target, QStringLiteral("SELECT * FROM varit"));
    // The loop pairs the rows by position, so the sizes must agree before at(i) is used on both
    // lists. An ASSERT stops here rather than reading past the shorter one.
    ASSERT_EQ(copiedColours.size(), colours.size());
    for (int i = 0; i < colours.size(); ++i) {
        for (const QString &c : copiedColourColumns())
            EXPECT_EQ(copiedColours.at(i).value(c), expected(colours.at(i).value(c))) << c.toStdString();
        EXPECT_TRUE(copiedColours.at(i).isNull(QStringLiteral("kirjauspv")));
    }
    // Pages refer to colours by ID, so closing the gap would make them point at other colours.
    // With IDs 1, 2, 4 in the source the copy must also have 1, 2, 4 and not 1, 2, 3.
    EXPECT_TRUE(rows(target, QStringLiteral("SELECT ID FROM varit WHERE ID=3")).isEmpty());

    // Pages: new IDs 1..n in the source's order, the 22 columns as they were.
    const QList<sqlite::Row> pages = rows(source, QStringLiteral("SELECT * FROM sivut"));
    const QList<sqlite::Row> copiedPages = rows(target, QStringLiteral("SELECT * FROM sivut"));
    ASSERT_EQ(copiedPages.size(), pages.size());
    for (int i = 0; i < pages.size(); ++i) {
        // Unlike colours, pages are renumbered without gaps. If the source's IDs run 1, 2, 3, 4, 6
        // after the deletion in SetUp, the row that was 6 is at index 4 and must have ID 5 in the
        // copy.
        EXPECT_EQ(copiedPages.at(i).integer(QStringLiteral("ID")), i + 1);
        for (const QString &c : copiedPageColumns())
            EXPECT_EQ(copiedPages.at(i).value(c), expected(pages.at(i).value(c)))
                << "page " << i << " " << c.toStdString();
        EXPECT_TRUE(copiedPages.at(i).isNull(QStringLiteral("muutospv")));
    }
}

// Gives each test a fresh, edited copy of the sample in its own folder. The edits are picked so
// that a copy which trims, converts, renumbers or drops something differs from its source.
class DocumentCopyTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        testsupport::resetPlatform();
        source = dir.copySample(QStringLiteral("sample-issue.pstrdb"));
        // The edits the copy must carry over as they are.
        exec(source, QStringLiteral("DELETE FROM varit WHERE ID=3"));
        // Leaves a gap in the page IDs, without which renumbering and copying the IDs unchanged
        // could give the same result.
        exec(source, QStringLiteral("DELETE FROM sivut WHERE ID=5"));
        // Double quotes, an apostrophe, a bare line feed and a carriage return with line feed must
        // all survive. The text is bound as ?1, so the apostrophe needs no escaping in the
        // statement. The NULL beside it tests the change to empty text.
        exec(source, QStringLiteral("UPDATE sivut SET sivu0_teksti=?1, sivu1_info=NULL WHERE ID=2"),
             {QStringLiteral("He said \"hi\"\nit's\r\nlate")});
        // The length is given because the data holds a zero byte: 1 + 3 + 1 + 1 + 1 = 7 bytes.
        // Without it QByteArray would end at the zero and keep only the first 4, and a copy that
        // cuts there would go unnoticed.
        exec(source, QStringLiteral("UPDATE sivut SET sivun_kuva=?1 WHERE ID=3"),
             {QByteArray("\x89PNG\0\x01\x02", 7)});
        // Has no WHERE, so whichever publication row is read last carries the cover and the NULL.
        exec(source, QStringLiteral("UPDATE julkaisu SET kansisivun_kuva=?1, tekstivara2=NULL"),
             {QByteArray("cover", 5)});
    }
    // Clears the hook even when an ASSERT ends the test early. The fault function may hold
    // references to that test's local variables, which are gone by the next test.
    void TearDown() override { sqlite::testing::setStatementFault(nullptr); }

    testsupport::TempDir dir;
    QString source;
};

} // namespace

TEST_F(DocumentCopyTest, SaveAsNewCopiesTheSampleRowByRow)
{
    // Taken after SetUp has made its edits, so a later difference can come only from the save.
    const QByteArray before = bytes(source);
    const QString target = dir.path(QStringLiteral("copy.pstrdb"));
    QString error;
    ASSERT_TRUE(saveAsNewDocument(source, target, &error)) << error.toStdString();
    EXPECT_EQ(bytes(source), before) << "the source is only read";

    expectCopyOf(source, target);
    // The picture was set through ID 3, but the IDs in the copy are new, so the row is looked up
    // by its page number.
    EXPECT_EQ(typeOf(target, QStringLiteral("SELECT typeof(sivun_kuva) FROM sivut WHERE sivunumero=2")),
              QStringLiteral("blob"));
    EXPECT_EQ(
        rows(target, QStringLiteral("SELECT sivu0_teksti FROM sivut WHERE sivunumero=1")).value(0).textAt(0),
        QStringLiteral("He said \"hi\"\nit's\r\nlate"));

    // The seed rows of a new document, the user's password only as a hash.
    const QList<sqlite::Row> users = rows(target, QStringLiteral("SELECT * FROM kayttajat"));
    ASSERT_EQ(users.size(), 1);
    // Save As New builds a document with its own user row. The check on the prefix shows that the
    // password field holds a hash record and not readable text.
    EXPECT_TRUE(users.first().text(QStringLiteral("salasana")).startsWith(QLatin1String("pbkdf2-sha256$")));
    EXPECT_EQ(rows(target, QStringLiteral("SELECT majorversion FROM versionumero")).value(0).textAt(0),
              QStringLiteral("2"));
    QString message;
    // Equal rows are not enough: the copy must also pass the same check that a document goes
    // through when it is opened.
    EXPECT_TRUE(checkDocumentFile(target, &message)) << message.toStdString();
}

TEST_F(DocumentCopyTest, SaveAsNewRefusesItsOwnSourceAMissingSourceAndLeavesNoHalfFile)
{
    const QByteArray before = bytes(source);
    QString error;
    EXPECT_FALSE(saveAsNewDocument(source, source, &error));
    EXPECT_FALSE(error.isEmpty());
    // The same file spelled with "./" in the path, which QDir::filePath leaves in place. Comparing
    // the two path strings would take it for another file and let the save replace its own source.
    EXPECT_FALSE(saveAsNewDocument(
        source, QDir(dir.path(QString())).filePath(QStringLiteral("./sample-issue.pstrdb")), &error));
    EXPECT_EQ(bytes(source), before);

    const QString target = dir.path(QStringLiteral("t.pstrdb"));
    EXPECT_FALSE(saveAsNewDocument(dir.path(QStringLiteral("gone.pstrdb")), target, &error));
    EXPECT_FALSE(QFile::exists(target));

    // The 30th page fails: no file under the name, no temporary file beside it.
    int inserts = 0;
    // The prefix test comes first, so && lets the counter rise for page inserts alone. The 30th of
    // them fails, when 29 page rows have already been written, which leaves a half-built file to
    // be cleared away.
    sqlite::testing::setStatementFault([&](const QString &sql) {
        return sql.startsWith(QLatin1String("INSERT INTO sivut")) && ++inserts == 30;
    });
    EXPECT_FALSE(saveAsNewDocument(source, target, &error));
    sqlite::testing::setStatementFault(nullptr);
    EXPECT_FALSE(QFile::exists(target));
    // The single file left is the source. Hidden entries are listed too, so a temporary file with
    // a leading dot would also be counted.
    EXPECT_EQ(QDir(dir.path(QString())).entryList(QDir::Files | QDir::Hidden).size(), 1);

    // An existing file is replaced whole: nothing of it mixes with the copy.
    ASSERT_TRUE(testsupport::createFixtureDocument(target, 4, 1, false, QList<testsupport::FixturePage>(90),
                                                   {{"&c000000", "Old"}}));
    // The target now holds 90 pages and a colour named Old. Had the save written into that file
    // instead of replacing it, the page count or the colour query below would show the remains.
    ASSERT_TRUE(saveAsNewDocument(source, target, &error)) << error.toStdString();
    EXPECT_EQ(rows(target, QStringLiteral("SELECT COUNT(*) FROM sivut")).value(0).textAt(0),
              rows(source, QStringLiteral("SELECT COUNT(*) FROM sivut")).value(0).textAt(0));
    EXPECT_TRUE(rows(target, QStringLiteral("SELECT * FROM varit WHERE varinselitys='Old'")).isEmpty());
}

// SQLite rolls back a hot journal it finds beside a database when it opens it. A new file put
// under the old name with the old journal still there would have old pages written into it, so the
// save must remove the side files as well.
TEST_F(DocumentCopyTest, SaveAsNewOverATargetWithLeftoverJournalsEqualsTheSource)
{
    // The target as a crash leaves it: a half-done transaction's file with its hot journal beside it.
    const QString crashed = dir.path(QStringLiteral("crashed.pstrdb"));
    const QString target = dir.path(QStringLiteral("target.pstrdb"));
    QList<testsupport::FixturePage> old(90);
    for (testsupport::FixturePage &page : old)
        page.texts = QStringList{QStringLiteral("old file")};
    ASSERT_TRUE(testsupport::createFixtureDocument(crashed, 90, 1, false, old, {{"&c000000", "Old"}}));
    {
        Connection db = Connection::open(crashed);
        // A small cache spills the changed pages into the file, so the journal is synced and hot.
        ASSERT_TRUE(db.exec(QStringLiteral("PRAGMA cache_size=1")));
        ASSERT_TRUE(db.exec(QStringLiteral("BEGIN")));
        // Each text is 10 + 800 characters, since hex doubles the 400 random bytes. Over 90 pages
        // that is 72,900 characters, far more than the one-page cache can hold back from the file.
        ASSERT_TRUE(
            db.exec(QStringLiteral("UPDATE sivut SET sivu0_teksti='half done '||hex(randomblob(400))")));
        // Both copies have to be made while the transaction is open. The ROLLBACK afterwards
        // restores the first file and ends its journal, and there would be no crash state left to
        // copy.
        ASSERT_TRUE(QFile::copy(crashed, target));
        ASSERT_TRUE(QFile::copy(crashed + QStringLiteral("-journal"), target + QStringLiteral("-journal")));
        ASSERT_TRUE(db.exec(QStringLiteral("ROLLBACK")));
    }
    // Checks the premise of the test. SQLite ignores a journal without a valid header, and then
    // the save would pass even if it left the journal behind.
    ASSERT_TRUE(
        bytes(target + QStringLiteral("-journal")).startsWith(QByteArray("\xd9\xd5\x05\xf9\x20\xa1\x63\xd7")))
        << "the journal is hot";
    // Side files of write-ahead logging under the target's name, with contents that belong to no
    // database. They must go along with the journal.
    for (const char *suffix : {"-wal", "-shm"}) {
        QFile f(target + QLatin1String(suffix));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.write("left over") > 0);
    }

    QString error;
    ASSERT_TRUE(saveAsNewDocument(source, target, &error)) << error.toStdString();
    for (const char *suffix : {"-journal", "-wal", "-shm"})
        EXPECT_FALSE(QFile::exists(target + QLatin1String(suffix))) << suffix;
    // Opened as the window opens it (read-write), nothing of the old file comes back.
    QString message;
    EXPECT_TRUE(checkDocumentFile(target, &message)) << message.toStdString();
    // A connection that may write is what lets SQLite play a leftover journal back into the file.
    // It is opened and dropped within this statement, so the comparison below reads the file as it
    // stands afterwards.
    Connection::open(target).exec(QStringLiteral("SELECT COUNT(*) FROM sivut"));
    expectCopyOf(source, target);
    EXPECT_TRUE(rows(target, QStringLiteral("SELECT ID FROM sivut WHERE sivu0_teksti='old file'")).isEmpty());
}

TEST(DocumentExtension, AddedUnlessTheNameEndsInAnExtensionOfOurs)
{
    const auto under = [](const char *name) { return QStringLiteral("/d/") + QString::fromUtf8(name); };
    for (const testsupport::ChosenName &n : testsupport::kChosenNames)
        EXPECT_EQ(withDocumentExtension(under(n.typed)), under(n.file)) << n.typed;
    // A foreign extension is kept and ours is added behind it. A trailing dot means the name does
    // not end in our extension, which is why two dots appear in the result. The last entry shows
    // that letter case does not matter and that the typed case is kept.
    const testsupport::ChosenName more[] = {
        {"Issue.pdf", "Issue.pdf.pstrdb"},
        {"Issue.pstrdb.", "Issue.pstrdb..pstrdb"},
        {"Issue.pstrdb", "Issue.pstrdb"},
        {"b.PstrTp", "b.PstrTp"},
    };
    for (const testsupport::ChosenName &n : more)
        EXPECT_EQ(withDocumentExtension(under(n.typed)), under(n.file)) << n.typed;
    // An empty name stays empty and does not turn into a bare extension.
    EXPECT_EQ(withDocumentExtension(QString()), QString());
}

namespace {

// Prepares a target and a source that differ in page count, colours and publication fields, so
// that what was imported can be told from what was kept.
class DocumentImportTest : public ::testing::Test
{
protected:
    void SetUp() override { makeFiles(); }
    // A fresh target and source: 32 plain pages and 3 colours, and 12 x 3 pages with a cover and 5 colours.
    void makeFiles()
    {
        testsupport::resetPlatform();
        // The folder lasts for the whole test, so the counter gives every call new names: target1
        // and source1, then target2 and source2. A test can start over without meeting the files
        // of an earlier round.
        ++made;
        target = dir.path(QStringLiteral("target%1.pstrdb").arg(made));
        source = dir.path(QStringLiteral("source%1.pstrdb").arg(made));
        QList<testsupport::FixturePage> pages(32);
        pages[3].colours = QStringList{QStringLiteral("7")}; // a removed colour still named by a page
        ASSERT_TRUE(testsupport::createFixtureDocument(
            target, 32, 1, false, pages, {{"&cFF0000", "Red"}, {"&c00FF00", "Green"}, {"&c0000FF", "Blue"}}));
        // Both are fields a publication import must leave alone. The source gets a different
        // deadline below, so an overwritten one would be seen.
        exec(target,
             QStringLiteral("UPDATE julkaisu SET deadline='2027-05-01 00:00:00', kansisivun_kuva='pic'"));
        ASSERT_TRUE(testsupport::createFixtureDocument(
            source, 12, 3, true, {},
            {{"&c111111", "A"}, {"&c222222", "B"}, {"&c333333", "C"}, {"&c444444", "D"}, {"&c555555", "E"}}));
        exec(source, QStringLiteral("UPDATE julkaisu SET julkaisun_nimi='Imported', julkaisun_volume='9', "
                                    "integervara1=1, deadline='2030-01-01 00:00:00'"));
    }
    void TearDown() override { sqlite::testing::setStatementFault(nullptr); }

    // Stands in for the user's answer when the import would remove pages with content. The number
    // it is called with is kept in asked, which stays at -1 as long as no question has come.
    ImportResult import(ImportMode mode, bool answer = true)
    {
        return importFromDocument(target, 1, source, mode, [&](qint64 n) {
            asked = n;
            return answer;
        });
    }
    // Sorted by number, so comparing the result with 0, 1, 2 and so on finds gaps and duplicates
    // as well as a wrong count.
    QList<qint64> numbers() const
    {
        QList<qint64> out;
        for (const sqlite::Row &r :
             rows(target, QStringLiteral("SELECT sivunumero FROM sivut ORDER BY sivunumero")))
            out << r.integer(QStringLiteral("sivunumero"));
        return out;
    }

    testsupport::TempDir dir;
    int made = 0;
    QString target, source;
    qint64 asked = -1;
};

} // namespace

TEST_F(DocumentImportTest, PublicationInformationAndThePageCountTable)
{
    struct Case
    {
        QVariant pages, sections, cover;
        int startRows;
        int rows; // -1: refused, the target stays byte-identical
    };
    // The row count is pages times sections, plus 4 with a separate cover: 12 x 3 + 4 = 40. Zero
    // or negative sections count as one, giving 16. Numbers given as text are accepted: 12 x 3 =
    // 36. NULL, words, fractions, negative pages and too large a product are refused. In the last
    // case 2^62 x 4 is 2^64, which in 64 bits would wrap to 0 and pass for a small count.
    const Case cases[] = {
        {12, 3, 1, 32, 40},
        {12, 3, 1, 48, 40},
        {16, 0, 0, 32, 16},
        {16, -2, 0, 32, 16},
        {QStringLiteral("12"), QStringLiteral(" 3 "), 0, 32, 36},
        {0, 5, 0, 32, 0},
        {0, 5, 1, 32, 4},
        {QVariant(), 3, 0, 32, -1},
        {12, QVariant(), 0, 32, -1},
        {QStringLiteral("twelve"), 3, 0, 32, -1},
        {12.5, 3, 0, 32, -1},
        {-4, 3, 0, 32, -1},
        {5001, 2, 0, 32, -1},
        {QVariant::fromValue(qint64(4611686018427387904LL)), 4, 0, 32, -1},
    };
    for (const Case &c : cases) {
        makeFiles();
        exec(target, QStringLiteral("DELETE FROM sivut"));
        // Fills in blank pages numbered from 0, so the import has to grow the table from 32 to 40
        // in one case and shrink it from 48 to 40 in the next. Blank pages can be removed without
        // a question.
        for (int i = 0; i < c.startRows; ++i)
            exec(target, QStringLiteral("INSERT INTO sivut(sivunumero) VALUES(?1)"), {i});
        exec(source,
             QStringLiteral("UPDATE julkaisu SET arkin_sivumaara=?1, arkkien_kokonaismaara=?2, "
                            "kansisivut_erikseen=?3"),
             {c.pages, c.sections, c.cover});
        // Taken after the rows were set up, so it is exactly the state a refused import has to
        // leave.
        const QByteArray before = bytes(target);
        const ImportResult r = import(ImportMode::Publication);
        const std::string what = c.pages.toString().toStdString() + " x " +
                                 c.sections.toString().toStdString() + " cover " +
                                 c.cover.toString().toStdString();
        if (c.rows < 0) {
            EXPECT_EQ(r.status, ImportResult::Status::Refused) << what;
            EXPECT_FALSE(r.message.isEmpty()) << what;
            EXPECT_EQ(bytes(target), before) << what;
            continue;
        }
        ASSERT_EQ(r.status, ImportResult::Status::Imported) << what << " " << r.message.toStdString();
        QList<qint64> expectedNumbers;
        for (int i = 0; i < c.rows; ++i)
            expectedNumbers << i;
        EXPECT_EQ(numbers(), expectedNumbers) << what;
        EXPECT_EQ(r.pageRowsChanged, c.rows != c.startRows) << what;
    }

    // What the publication import writes and keeps.
    makeFiles();
    // Fresh files again, because the loop ended on a refused case with altered tables.
    ASSERT_EQ(import(ImportMode::Publication).status, ImportResult::Status::Imported);
    const sqlite::Row pub = rows(target, QStringLiteral("SELECT * FROM julkaisu")).value(0);
    EXPECT_EQ(pub.text(QStringLiteral("julkaisun_nimi")), QStringLiteral("Imported"));
    EXPECT_EQ(pub.text(QStringLiteral("julkaisun_volume")), QStringLiteral("9"));
    EXPECT_EQ(pub.integer(QStringLiteral("integervara1")), 1);
    EXPECT_EQ(pub.text(QStringLiteral("deadline")), QStringLiteral("2027-05-01 00:00:00"));
    EXPECT_EQ(pub.text(QStringLiteral("kansisivun_kuva")), QStringLiteral("pic"));
    EXPECT_FALSE(pub.text(QStringLiteral("kirjauspv")).isEmpty());
    // A publication import stamps the created and changed fields with the same time; the line
    // above rules out that they are equal merely by being empty.
    EXPECT_EQ(pub.text(QStringLiteral("kirjauspv")), pub.text(QStringLiteral("muutospv")));
    EXPECT_EQ(rows(target, QStringLiteral("SELECT COUNT(*) FROM varit")).value(0).textAt(0),
              QStringLiteral("3"));
}

TEST_F(DocumentImportTest, ShrinkOverContentAsksAndDecliningWritesNothing)
{
    // Asks for 2 x 1 = 2 pages, so pages 2 to 31 would go. Of these only page 3 has content, the
    // colour it names, which is why the question must report 1.
    exec(source,
         QStringLiteral(
             "UPDATE julkaisu SET arkin_sivumaara=2, arkkien_kokonaismaara=1, kansisivut_erikseen=0"));
    const QByteArray before = bytes(target);
    // With both parts requested, declining the page removal must hold back the colours too. That
    // is why the whole file is compared and not just its pages.
    EXPECT_EQ(import(ImportMode::Both, false).status, ImportResult::Status::Declined);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(bytes(target), before);
    EXPECT_EQ(import(ImportMode::Both, true).status, ImportResult::Status::Imported);
    EXPECT_EQ(numbers(), (QList<qint64>{0, 1}));
}

TEST_F(DocumentImportTest, ColoursAreAppendedAboveEveryIdInUse)
{
    const QByteArray sourceBefore = bytes(source);
    ASSERT_EQ(import(ImportMode::Colours).status, ImportResult::Status::Imported);
    QList<sqlite::Row> colours = rows(target, QStringLiteral("SELECT * FROM varit ORDER BY ID"));
    ASSERT_EQ(colours.size(), 8);
    // The rows end at ID 3, but a page still names the removed colour 7. Counting on from the rows
    // alone would soon hand out 7 again and give that page a colour it never had, so the first new
    // ID is 8.
    EXPECT_EQ(colours.at(3).integer(QStringLiteral("ID")), 8) << "page 3 still names colour 7";
    EXPECT_EQ(colours.at(3).text(QStringLiteral("varikoodi")), QStringLiteral("&c111111"));
    EXPECT_EQ(colours.at(7).text(QStringLiteral("varinselitys")), QStringLiteral("E"));
    EXPECT_FALSE(colours.at(7).text(QStringLiteral("kirjauspv")).isEmpty());
    // Importing the same source twice appends its colours twice, with no search for duplicates: 3
    // + 5 = 8 rows after the first run and 13 after the second.
    ASSERT_EQ(import(ImportMode::Colours).status, ImportResult::Status::Imported);
    EXPECT_EQ(rows(target, QStringLiteral("SELECT COUNT(*) FROM varit")).value(0).textAt(0),
              QStringLiteral("13"));
    EXPECT_EQ(
        rows(target, QStringLiteral("SELECT sivu0_vari FROM sivut WHERE sivunumero=3")).value(0).textAt(0),
        QStringLiteral("7"));
    EXPECT_EQ(rows(target, QStringLiteral("SELECT julkaisun_nimi FROM julkaisu")).value(0).textAt(0),
              QStringLiteral("Fixture"));
    EXPECT_EQ(bytes(source), sourceBefore) << "the source is opened read-only";
}

TEST_F(DocumentImportTest, BothRunInOneTransaction)
{
    int inserts = 0;
    sqlite::testing::setStatementFault([&](const QString &sql) {
        // Fails at the 4th of 5 colours, when three have already been inserted.
        return sql.startsWith(QLatin1String("INSERT INTO varit")) && ++inserts == 4;
    });
    const QByteArray before = bytes(target);
    const ImportResult r = import(ImportMode::Both);
    EXPECT_EQ(r.status, ImportResult::Status::Failed);
    EXPECT_FALSE(r.message.isEmpty());
    // The page table would have gone from 32 to 40 rows. Since that was rolled back, the result
    // must not report a change.
    EXPECT_FALSE(r.pageRowsChanged);
    EXPECT_EQ(bytes(target), before) << "publication, pages and the first colours roll back together";
}

TEST_F(DocumentImportTest, SourcesThatAreNoDocumentLeaveTheTargetAsItWas)
{
    const QString text = dir.path(QStringLiteral("notes.pstrdb"));
    {
        QFile f(text);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("just some words");
    }
    // A well-formed SQLite file made by the same program, but with the tables of a page library,
    // so being a readable database is not enough.
    const QString library = dir.path(QStringLiteral("lib.pstrcu"));
    ASSERT_TRUE(createCustomPageLibraryFile(library));
    const QString empty = dir.path(QStringLiteral("empty.pstrdb"));
    ASSERT_TRUE(testsupport::createFixtureDocument(empty, 4, 1, false));
    exec(empty, QStringLiteral("DELETE FROM julkaisu"));
    const QString noColumns = dir.path(QStringLiteral("nocolumns.pstrdb"));
    {
        Connection db = Connection::create(noColumns);
        ASSERT_TRUE(
            db.exec(QStringLiteral("CREATE TABLE julkaisu(ID integer PRIMARY KEY, julkaisun_nimi varchar)")));
        ASSERT_TRUE(db.exec(QStringLiteral("CREATE TABLE varit(ID integer PRIMARY KEY)")));
        ASSERT_TRUE(db.exec(QStringLiteral("INSERT INTO julkaisu VALUES(1,'x')")));
    }
    const QByteArray before = bytes(target);
    // Ends with the target itself, since a document may not be imported into itself. The six paths
    // in three modes make 18 refusals. No question function is passed, so a source must be turned
    // down before any question could arise.
    for (const QString &path :
         {text, library, empty, noColumns, dir.path(QStringLiteral("missing.pstrdb")), target}) {
        for (ImportMode mode : {ImportMode::Publication, ImportMode::Colours, ImportMode::Both}) {
            const ImportResult r = importFromDocument(target, 1, path, mode, nullptr);
            EXPECT_EQ(r.status, ImportResult::Status::Refused) << path.toStdString() << " " << int(mode);
            EXPECT_FALSE(r.message.isEmpty()) << path.toStdString();
        }
    }
    EXPECT_EQ(bytes(target), before);
}
