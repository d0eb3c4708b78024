/*
 * Checks how the page table of a publication file is brought to a target number of rows, and the
 * rules around it for page counts, saving, importing, colour IDs and typed dates. Most tests build
 * a small SQLite file, alter it with plain SQL as another program might, run one operation and
 * read the rows back through a new connection. A resize has two steps: a look that may ask the
 * user about pages with content, then the write, with a consent object passed from the first to
 * the second. The statement fault and the fake dialogs are shared by the whole process, so tests
 * that use them have to reset them.
 */
#include "document/PageTableResize.h"
#include "document/ColourTable.h"
#include "document/Dates.h"
#include "document/DocumentCopy.h"
#include "document/FileIdentity.h"
#include "document/PublicationSave.h"
#include "support/DocumentFixture.h"
#include "support/FakePlatform.h"
#include "support/TempDir.h"

#include <QFile>
#include <QLocale>

#include <gtest/gtest.h>

#include <functional>

using namespace document;
using sqlite::Connection;

namespace {

// Reads through a connection of its own, so it sees what has been committed and not what another
// connection still has pending.
QList<qint64> numbers(const QString &path)
{
    Connection db = Connection::open(path);
    QList<qint64> out;
    for (const sqlite::Row &row :
         db.query(QStringLiteral("SELECT sivunumero FROM sivut ORDER BY sivunumero")))
        out << row.integer(QStringLiteral("sivunumero"));
    return out;
}

// The upper end is left out, as with page numbers that start at zero: range(0, 4) gives 0, 1, 2, 3
// and range(0, 0) gives an empty list.
QList<qint64> range(qint64 from, qint64 to)
{
    QList<qint64> out;
    for (qint64 i = from; i < to; ++i)
        out << i;
    return out;
}

// A failed assertion returns from this helper only; the calling test records the failure and goes
// on.
void exec(const QString &path, const QString &sql)
{
    Connection db = Connection::open(path);
    ASSERT_TRUE(db.exec(sql)) << db.error().toStdString();
}

sqlite::Row publication(const QString &path)
{
    Connection db = Connection::open(path);
    return db.query(QStringLiteral("SELECT * FROM julkaisu WHERE ID=1")).value(0);
}

// What a view holds of the file now: its rows' IDs by running index and the file's change counter.
HeldPageNumbers heldOf(const QString &path)
{
    Connection db = Connection::open(path);
    HeldPageNumbers held;
    // The identity tells this file from another one put at the same path later, which the change
    // counter alone cannot do.
    held.file = fileIdentity(path);
    // One transaction covers both reads, so the rows and the counter describe the same state.
    // Without it a commit between them could pair old rows with a newer counter, and the stale
    // rows would pass for current.
    if (!db.exec(QStringLiteral("BEGIN")))
        return held;
    const QList<sqlite::Row> rows =
        db.query(QStringLiteral("SELECT ID, sivunumero FROM sivut ORDER BY sivunumero"));
    for (const sqlite::Row &row : rows)
        held.idByNumber << row.integer(QStringLiteral("ID"));
    held.counter = db.fileChangeCounter().value_or(0);
    // Nothing was written, so the rollback only ends the read and lets go of the file.
    db.rollback();
    return held;
}

} // namespace

TEST(LeadingNumber, ReadsTheNumberATextBeginsWith)
{
    struct Case
    {
        const char *text;
        bool present;
        qint64 value;
        bool overflow;
    };
    // Leading blanks and a sign are accepted and reading stops at the first character that does
    // not belong to a whole number, so 7.9 gives 7 without rounding. A text of ".5" counts as
    // present with the value 0, while a lone sign does not. Twenty nines do not fit in 64 bits:
    // the number is present, flagged as overflow, with the value 0.
    const Case cases[] = {
        {"12", true, 12, false},
        {"12 pages", true, 12, false},
        {"7.9", true, 7, false},
        {"  16", true, 16, false},
        {"-8", true, -8, false},
        {"+4", true, 4, false},
        {"", false, 0, false},
        {"abc", false, 0, false},
        {"-", false, 0, false},
        {".5", true, 0, false},
        {"99999999999999999999", true, 0, true},
        {"9223372036854775807", true, 9223372036854775807LL, false},
    };
    for (const Case &c : cases) {
        const LeadingNumber n = leadingNumber(QString::fromLatin1(c.text));
        EXPECT_EQ(n.present, c.present) << c.text;
        EXPECT_EQ(n.value, c.value) << c.text;
        EXPECT_EQ(n.overflow, c.overflow) << c.text;
    }
}

// The rule is pages times sections, plus 4 with a separate cover: 16 x 2 gives 32, or 36 with the
// cover. Sections that are empty, zero or negative count as one, so 16 and -2 give 16. Pages per
// section get no such default: an empty, wordy or negative text is refused, but a typed 0 is valid
// and leaves just the 4 cover pages.
TEST(PageCountRule, FromThePanelTexts)
{
    using P = PageCount::Problem;
    struct Case
    {
        const char *pages;
        const char *sections;
        bool cover;
        P problem;
        qint64 rows;
    };
    // The limit of 10000 applies to the final sum, so 10000 passes alone but not with its cover,
    // and 5001 x 2 = 10002 is refused. The product 4611686018427387904 x 4 is 2 to the power 64,
    // which would wrap to 0 and slip under the limit if overflow went unnoticed.
    const Case cases[] = {
        {"16", "2", false, P::None, 32},
        {"16", "2", true, P::None, 36},
        {"16", "0", false, P::None, 16},
        {"16", "", false, P::None, 16},
        {"16", "-2", false, P::None, 16},
        {"16", "-2", true, P::None, 20},
        {"8.5", "3", false, P::None, 24}, // the stored integers 8 and 3 multiply
        {"8.5", "3", true, P::None, 28},
        {"0", "4", false, P::None, 0}, // a real zero follows the rule
        {"0", "", true, P::None, 4},
        {"", "2", false, P::PagesPerSection, 0},
        {"", "", true, P::PagesPerSection, 0},
        {"many", "2", false, P::PagesPerSection, 0},
        {"-8", "2", false, P::PagesPerSection, 0},
        {"10000", "1", false, P::None, 10000},
        {"10000", "1", true, P::TooMany, 0},
        {"5001", "2", false, P::TooMany, 0},
        {"4611686018427387904", "4", false, P::TooMany, 0}, // the product leaves 64 bits
        {"99999999999999999999", "", false, P::TooMany, 0},
        {"16", "99999999999999999999", false, P::TooMany, 0},
    };
    for (const Case &c : cases) {
        const PageCount n =
            pageCountFromTexts(QString::fromLatin1(c.pages), QString::fromLatin1(c.sections), c.cover);
        EXPECT_EQ(n.problem, c.problem) << c.pages << " x " << c.sections << " cover " << c.cover;
        // A refused count reports 0 rows, the same as a valid count of zero, so callers have to
        // look at the problem before they use the number.
        EXPECT_EQ(n.pages, c.rows) << c.pages << " x " << c.sections << " cover " << c.cover;
    }
}

class PageTableResizeTest : public ::testing::Test
{
protected:
    void SetUp() override { testsupport::resetPlatform(); }
    void TearDown() override
    {
        // The fault hook is global and may refer to a test's local variables, so it must be gone
        // before the next test runs a statement, even when this one stopped early.
        sqlite::testing::setStatementFault(nullptr);
        testsupport::resetPlatform();
    }

    // `held`: what a view of the file holds of it, passed as a window's page-count change passes it;
    // the resize then runs inside a write transaction, as the window's does.
    PageTableResize::Result resize(qint64 target, int *asked = nullptr, bool answer = true,
                                   const std::optional<HeldPageNumbers> &held = std::nullopt)
    {
        Connection db = Connection::open(path);
        PageTableResize r(db);
        ShrinkConsent consent;
        // The look comes before any write transaction is opened here, so the question can wait for
        // an answer without a lock. The consent it fills in is what the write below is checked
        // against.
        const PageTableResize::Result look = r.ask(
            target,
            [&](qint64 n) {
                if (asked)
                    *asked = int(n);
                return answer;
            },
            consent, held ? &*held : nullptr);
        // A declined or failed look ends here with nothing written. Any other result goes on to
        // the write, which works out its own outcome.
        if (look == PageTableResize::Result::Declined || look == PageTableResize::Result::Failed)
            return look;
        if (held && !db.begin())
            return PageTableResize::Result::Failed;
        const PageTableResize::Result result = r.resize(target, consent, held ? &*held : nullptr);
        // Only a real change is committed; with any other outcome the transaction is rolled back
        // below, so it does not stay open on the connection.
        if (held && result == PageTableResize::Result::Resized && !db.commit())
            return PageTableResize::Result::Failed;
        if (held && result != PageTableResize::Result::Resized)
            db.rollback();
        return result;
    }

    testsupport::TempDir dir;
    // Members are initialised in the order they are declared, so the directory has to stand above
    // the path that is built from it.
    QString path = dir.path(QStringLiteral("d.pstrdb"));
};

TEST_F(PageTableResizeTest, GrowsAtTheHighEndAndShrinksBlankPagesWithoutAsking)
{
    ASSERT_TRUE(testsupport::createPlainDocument(path, 20));
    // The value -1 means that the question was never put, since the callback overwrites it with
    // the number of pages.
    int asked = -1;
    EXPECT_EQ(resize(36, &asked), PageTableResize::Result::Resized);
    EXPECT_EQ(numbers(path), range(0, 36));
    EXPECT_EQ(resize(36, &asked), PageTableResize::Result::Unchanged);
    EXPECT_EQ(resize(20, &asked), PageTableResize::Result::Resized);
    EXPECT_EQ(numbers(path), range(0, 20));
    EXPECT_EQ(asked, -1) << "blank pages go without a question";
    // Zero is a valid target: the table ends up empty and the rows need no question because they
    // are blank.
    EXPECT_EQ(resize(0, &asked), PageTableResize::Result::Resized);
    EXPECT_TRUE(numbers(path).isEmpty());
}

TEST_F(PageTableResizeTest, PagesWithContentAreCountedAndKeptWhenTheUserDeclines)
{
    ASSERT_TRUE(testsupport::createPlainDocument(path, 12));
    // Each kind of content on one of the pages that would go; page 9 stays blank.
    exec(path, QStringLiteral("UPDATE sivut SET sivu2_vari='3' WHERE sivunumero=6"));
    exec(path, QStringLiteral("UPDATE sivut SET sivu0_teksti='Ad' WHERE sivunumero=7"));
    exec(path, QStringLiteral("UPDATE sivut SET sivun_kuva='iVBORw0KGgo=' WHERE sivunumero=8"));
    exec(path, QStringLiteral("UPDATE sivut SET tekstivara1='0<ZRkenttaErotin>0' WHERE sivunumero=10"));
    // A colour of '0' and an empty info text count as nothing, so page 11 is as blank as page 9.
    // Of the pages 6 to 11 that would go, that leaves 6, 7, 8 and 10, hence the count of 4 below.
    exec(path, QStringLiteral("UPDATE sivut SET sivu1_vari='0', sivu0_info='' WHERE sivunumero=11"));
    int asked = -1;
    // Declining comes first, so the same rows can be checked as untouched and then removed by the
    // same call with consent.
    EXPECT_EQ(resize(6, &asked, false), PageTableResize::Result::Declined);
    EXPECT_EQ(asked, 4);
    EXPECT_EQ(numbers(path), range(0, 12));
    EXPECT_EQ(resize(6, &asked, true), PageTableResize::Result::Resized);
    EXPECT_EQ(numbers(path), range(0, 6));
}

// What a user can put on a page and what a page holds without anyone touching it, one page at a time
// on page 6 of 8 that a shrink to 4 would remove; a shrink to 7 keeps it and asks nothing.
TEST_F(PageTableResizeTest, EveryKindOfContentIsAskedAbout)
{
    struct Case
    {
        const char *set;
        bool content;
    };
    const Case cases[] = {
        {"sivu0_info='Ad sold'", true},
        {"sivu1_info='x'", true},
        {"sivu2_info='x'", true},
        {"sivu3_info='x'", true},
        {"info='Call the printer'", true},
        {"sivun_jakaminen=1", true},
        {"sivun_jakaminen=2", true},
        {"sivun_jakaminen=3", true}, // a custom page whose areas were all deleted
        {"sivun_jakaminen='2'", true},
        {"sivu3_vari='4'", true},
        {"sivu3_teksti='x'", true},
        {"sivun_jakaminen=0", false},
        {"sivun_jakaminen=NULL", false},
        {"sivun_jakaminen=''", false},
        {"sivu0_info='', info=NULL", false},
        {"sivu2_vari='0'", false},
    };
    // Each case starts from a copy of this file, so no case inherits another's content. The column
    // sivun_jakaminen is set to 0 in it so that only the case's own value can count as content.
    const QString blank = dir.path(QStringLiteral("blank.pstrdb"));
    ASSERT_TRUE(testsupport::createPlainDocument(blank, 8));
    exec(blank, QStringLiteral("UPDATE sivut SET sivun_jakaminen=0"));
    // Content is found in one of two ways, through the rows a view holds or by reading the table,
    // and both have to give the same answer for every case.
    for (const bool held : {false, true}) {
        for (const Case &c : cases) {
            SCOPED_TRACE(c.set);
            SCOPED_TRACE(held ? "from the rows a view holds" : "from a pass over the rows");
            QFile::remove(path);
            ASSERT_TRUE(QFile::copy(blank, path));
            exec(path, QStringLiteral("UPDATE sivut SET %1 WHERE sivunumero=6").arg(QLatin1String(c.set)));
            // The view is read anew for each call: the first resize commits and moves the change
            // counter on, so rows held from before it would no longer be accepted for the second.
            const auto view = [&]() { return held ? std::optional(heldOf(path)) : std::nullopt; };
            int asked = -1;
            // Going from 8 to 7 removes page 7 alone, which is blank. The callback would decline,
            // so getting Resized also shows that it was not consulted.
            EXPECT_EQ(resize(7, &asked, false, view()), PageTableResize::Result::Resized);
            EXPECT_EQ(asked, -1);
            // Pages 4, 5 and 6 go now. With content on page 6 the answer of false stops the resize
            // and 7 rows remain; without it the question is never put and 4 remain.
            EXPECT_EQ(resize(4, &asked, false, view()),
                      c.content ? PageTableResize::Result::Declined : PageTableResize::Result::Resized);
            EXPECT_EQ(asked, c.content ? 1 : -1);
            EXPECT_EQ(numbers(path), range(0, c.content ? 7 : 4));
        }
    }
}

TEST_F(PageTableResizeTest, NewRowsFillTheLowestUnusedNumbers)
{
    ASSERT_TRUE(testsupport::createPlainDocument(path, 6));
    // The target is 6 and 4 rows stand, so two are added, and they take the gaps 1 and 3 instead
    // of 6 and 7.
    exec(path, QStringLiteral("DELETE FROM sivut WHERE sivunumero IN (1,3)")); // 0 2 4 5
    EXPECT_EQ(resize(6), PageTableResize::Result::Resized);
    EXPECT_EQ(numbers(path), range(0, 6));

    exec(path, QStringLiteral("DELETE FROM sivut WHERE sivunumero IN (0,2)")); // 1 3 4 5
    // Four rows and a target of 3 is more than one deletion: rows numbered 3 or higher go whatever
    // the row count, and the numbers missing below 3 are filled. Removing only the last row would
    // leave 1, 3, 4.
    EXPECT_EQ(resize(3), PageTableResize::Result::Resized);                    // 3 4 5 go, 0 2 come
    EXPECT_EQ(numbers(path), range(0, 3));
}

// What a view holds spares the resize its pass over the rows only while the file is what the view read:
// a commit of another program since, or another file at the path, and the resize reads the file.
TEST_F(PageTableResizeTest, HeldRowsAreTrustedOnlyWhileTheFileIsAsTheyWereRead)
{
    struct Case
    {
        const char *what;
        const char *elsewhere; // another program's write after the view read the file
        qint64 target;
        int asked;    // pages with content the question counts; -1: no question
        qint64 pages; // rows after the resize, numbered 0 .. pages-1
    };
    // Pages 2 and 6 hold text in each case, so a shrink to 6 asks about page 6 alone. The three
    // added pages raise that to 4, and the late text on page 7 raises it to 2. Stale rows would
    // give 1 both times. The deleted page 3 has to be put back though the held rows still list
    // eight pages.
    const Case cases[] = {
        {"nothing since: a shrink", nullptr, 6, 1, 6},
        {"nothing since: a growth", nullptr, 10, -1, 10},
        {"pages added since, with content",
         "INSERT INTO sivut(sivunumero, sivu0_teksti) VALUES(8, 'a'), (9, 'b'), (10, 'c')", 6, 4, 6},
        {"a page deleted since", "DELETE FROM sivut WHERE sivunumero=3", 8, -1, 8},
        {"content put on a page since", "UPDATE sivut SET sivu0_teksti='late' WHERE sivunumero=7", 6, 2, 6},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(path);
        ASSERT_TRUE(testsupport::createPlainDocument(path, 8));
        exec(path, QStringLiteral("UPDATE sivut SET sivu1_teksti='x' WHERE sivunumero IN (2, 6)"));
        // The view reads the file before the other program writes, which is what makes its rows
        // stale in the later cases.
        const HeldPageNumbers held = heldOf(path);
        if (c.elsewhere)
            exec(path, QString::fromLatin1(c.elsewhere));
        int asked = -1;
        EXPECT_EQ(resize(c.target, &asked, true, held), PageTableResize::Result::Resized);
        EXPECT_EQ(asked, c.asked);
        EXPECT_EQ(numbers(path), range(0, c.pages));
    }

    // Another file renamed to the path, at the same change counter as the file the view read.
    QFile::remove(path);
    ASSERT_TRUE(testsupport::createPlainDocument(path, 8));
    const QString other = dir.path(QStringLiteral("other.pstrdb"));
    // The copy starts with the same change counter, and one commit in each file moves both on
    // equally. The counter therefore cannot tell them apart and only the file's identity can.
    ASSERT_TRUE(QFile::copy(path, other));
    exec(path, QStringLiteral("UPDATE julkaisu SET info='read by the view'"));
    exec(other, QStringLiteral("INSERT INTO sivut(sivunumero, sivu0_teksti) VALUES(8, 'a'), (9, 'b')"));
    PublicationEdit edit;
    edit.arkin_sivumaara = 8;
    edit.heldPages = heldOf(path);
    ASSERT_EQ(edit.heldPages->counter, heldOf(other).counter);
    // QFile::rename does not replace an existing file, so the old one has to be removed first.
    ASSERT_TRUE(QFile::remove(path));
    ASSERT_TRUE(QFile::rename(other, path));
    qint64 asked = -1;
    // The held rows say 8 pages and the edit asks for 8, so trusting them would mean no work and
    // no question. The file now at the path has 10 rows, and the two beyond the target hold text.
    const PublicationSaveResult result = savePublication(path, 1, edit, [&](qint64 n) {
        asked = n;
        return true;
    });
    EXPECT_EQ(result.status, PublicationSaveResult::Status::Saved);
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(numbers(path), range(0, 8));
}

TEST_F(PageTableResizeTest, PlanNamesTheRowsWithoutWriting)
{
    ASSERT_TRUE(testsupport::createPlainDocument(path, 4));
    Connection db = Connection::open(path);
    PageTableResize r(db);
    PageResizePlan plan;
    ASSERT_TRUE(r.plan(7, plan));
    EXPECT_EQ(plan.rows, 4);
    EXPECT_EQ(plan.addedNumbers, (QList<qint64>{4, 5, 6}));
    EXPECT_TRUE(plan.removedNumbers.isEmpty());
    // Counted through a second connection, the table still has its four rows: the plan only lists
    // the numbers 4, 5 and 6 that a resize would add.
    EXPECT_EQ(numbers(path), range(0, 4));
}

TEST_F(PageTableResizeTest, SaveWritesRowAndPagesTogetherOrNothing)
{
    ASSERT_TRUE(testsupport::createFixtureDocument(path, 4, 1, false));
    exec(path, QStringLiteral("UPDATE julkaisu SET julkaisun_nimi='Old', muutospv='2020-01-01 00:00:00'"));
    exec(path, QStringLiteral("DELETE FROM sivut"));
    // Bare rows replace the fixture's own, so the later comparisons start from exactly the numbers
    // 0 to 3.
    exec(path, QStringLiteral("INSERT INTO sivut(sivunumero) VALUES(0),(1),(2),(3)"));

    PublicationEdit edit;
    edit.julkaisun_nimi = QStringLiteral("New");
    edit.arkin_sivumaara = 8;
    // The third new page fails: the name and the first pages must not stay.
    int inserts = 0;
    // Returning true makes the statement fail. The counter moves only for page inserts, because
    // the prefix test comes first, so the third of the four new pages fails when two are already
    // in and the rollback has something to undo.
    sqlite::testing::setStatementFault([&](const QString &sql) {
        return sql.startsWith(QLatin1String("INSERT INTO sivut")) && ++inserts == 3;
    });
    // A growth puts no question, so no callback is needed here.
    PublicationSaveResult result = savePublication(path, 1, edit, nullptr);
    sqlite::testing::setStatementFault(nullptr);
    EXPECT_EQ(result.status, PublicationSaveResult::Status::Failed);
    EXPECT_FALSE(result.error.isEmpty());
    EXPECT_EQ(publication(path).text(QStringLiteral("julkaisun_nimi")), QStringLiteral("Old"));
    EXPECT_EQ(publication(path).text(QStringLiteral("muutospv")), QStringLiteral("2020-01-01 00:00:00"));
    EXPECT_EQ(numbers(path), range(0, 4));

    // The same edit succeeds once the fault is gone, which shows that the failed attempt left
    // neither a lock nor half of its rows behind.
    result = savePublication(path, 1, edit, nullptr);
    EXPECT_EQ(result.status, PublicationSaveResult::Status::Saved);
    EXPECT_TRUE(result.pageRowsChanged);
    EXPECT_EQ(publication(path).text(QStringLiteral("julkaisun_nimi")), QStringLiteral("New"));
    EXPECT_EQ(publication(path).integer(QStringLiteral("arkin_sivumaara")), 8);
    EXPECT_EQ(numbers(path), range(0, 8));

    // Nothing but the change time: the pages stay, and no rows changed.
    PublicationEdit same;
    // The edit names the count that is already stored, so the save goes through but reports that
    // no page rows changed.
    same.arkin_sivumaara = 8;
    result = savePublication(path, 1, same, nullptr);
    EXPECT_EQ(result.status, PublicationSaveResult::Status::Saved);
    EXPECT_FALSE(result.pageRowsChanged);
}

// The page table follows the counts the file holds inside the save's transaction, with only the edit's
// own replaced; an edit of no count leaves every row, whatever the counts say.
TEST_F(PageTableResizeTest, SaveTakesTheCountsItDoesNotChangeFromTheFile)
{
    struct Case
    {
        const char *what;
        std::function<void(PublicationEdit &)> edit;
        PublicationSaveResult::Status status;
        qint64 rows; // after the save
    };
    // The stored counts are 16 pages and 5 sections. An edit of one count is combined with the
    // stored other: 20 x 5 = 100, 16 x 6 = 96, and the covers add 4 to 80. A count of 2001 would
    // be allowed by itself, but 2001 x 5 = 10005 passes the limit of 10000, and the name in the
    // same edit is refused with it.
    const Case cases[] = {
        {"name only", [](PublicationEdit &e) { e.julkaisun_nimi = QStringLiteral("New"); },
         PublicationSaveResult::Status::Saved, 80},
        {"pages per section", [](PublicationEdit &e) { e.arkin_sivumaara = 20; },
         PublicationSaveResult::Status::Saved, 100},
        {"sections", [](PublicationEdit &e) { e.arkkien_kokonaismaara = 6; },
         PublicationSaveResult::Status::Saved, 96},
        {"covers", [](PublicationEdit &e) { e.kansisivut_erikseen = true; },
         PublicationSaveResult::Status::Saved, 84},
        {"a count too many with the stored one",
         [](PublicationEdit &e) {
             e.julkaisun_nimi = QStringLiteral("New");
             e.arkin_sivumaara = 2001;
         },
         PublicationSaveResult::Status::CountRefused, 80},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(path);
        // Stored: 16 pages in each of 5 sections, 80 rows of them with content, as another program left it.
        ASSERT_TRUE(testsupport::createFixtureDocument(
            path, 16, 5, false, QList<testsupport::FixturePage>(80, {0, {}, {"text"}, {}, {}})));
        exec(path, QStringLiteral("UPDATE julkaisu SET muutospv='2020-01-01 00:00:00'"));
        PublicationEdit edit;
        c.edit(edit);
        qint64 asked = 0;
        // No case shrinks the table, so the callback must not run. It would decline if it did, and
        // the status would show it as well as the count.
        const PublicationSaveResult result = savePublication(path, 1, edit, [&](qint64 n) {
            asked = n;
            return false;
        });
        EXPECT_EQ(result.status, c.status);
        EXPECT_EQ(asked, 0);
        EXPECT_EQ(numbers(path), range(0, c.rows));
        const bool written = c.status == PublicationSaveResult::Status::Saved;
        // The change time was set to an old value above, so a different value proves that the row
        // was written and the same value that it was not.
        EXPECT_EQ(publication(path).text(QStringLiteral("muutospv")) != QLatin1String("2020-01-01 00:00:00"),
                  written);
    }

    // The stored counts call for 64 rows while 80 stand: a save of the name removes none of them.
    exec(path, QStringLiteral("UPDATE julkaisu SET arkkien_kokonaismaara=4"));
    PublicationEdit name;
    name.julkaisun_nimi = QStringLiteral("Newer");
    // The callback agrees to any removal, so the 80 rows can only remain because an edit without a
    // count leaves the page table alone.
    EXPECT_EQ(savePublication(path, 1, name, [](qint64) { return true; }).status,
              PublicationSaveResult::Status::Saved);
    EXPECT_EQ(numbers(path), range(0, 80));
}

TEST_F(PageTableResizeTest, DeclinedShrinkWritesNothing)
{
    ASSERT_TRUE(testsupport::createFixtureDocument(
        path, 8, 1, false, QList<testsupport::FixturePage>(8, {0, {"1"}, {}, {}, {}})));
    exec(path, QStringLiteral("UPDATE julkaisu SET muutospv='2020-01-01 00:00:00'"));
    PublicationEdit edit;
    // Every one of the 8 pages has a colour, so going down to 4 asks about pages 4 to 7, four of
    // them.
    edit.arkin_sivumaara = 4;
    qint64 asked = 0;
    const PublicationSaveResult result = savePublication(path, 1, edit, [&](qint64 n) {
        asked = n;
        return false;
    });
    EXPECT_EQ(result.status, PublicationSaveResult::Status::Declined);
    EXPECT_EQ(asked, 4);
    // The stored count must stay at 8 together with the rows; a new count beside the old rows
    // would leave the two at odds.
    EXPECT_EQ(publication(path).integer(QStringLiteral("arkin_sivumaara")), 8);
    EXPECT_EQ(publication(path).text(QStringLiteral("muutospv")), QStringLiteral("2020-01-01 00:00:00"));
    EXPECT_EQ(numbers(path).size(), 8);
}

// While the question about pages with content is on screen no transaction holds the file: another
// program can lock it and write. What it writes to the pages that would go, between the question and
// the write, is caught: nothing is written and the user is told; a change elsewhere does not matter.
// The same for the panel's save and for an import.
TEST_F(PageTableResizeTest, TheQuestionHoldsNoLockAndAChangeToThePagesAskedAboutIsCaught)
{
    struct Case
    {
        const char *what;
        const char *elsewhere; // another program's write while the question is on screen
        bool written;
        qint64 rows; // after the write
    };
    // A shrink from 8 to 4 removes pages 4 to 7, so the consent covers the state of all four,
    // including blank ones. Content put on page 7 is caught although that page was not among those
    // counted, while page 2 and the colours lie outside what the user agreed to lose.
    const Case cases[] = {
        {"nothing changes meanwhile", nullptr, true, 4},
        {"a page that goes gets another text", "UPDATE sivut SET sivu1_teksti='theirs' WHERE sivunumero=5",
         false, 8},
        {"a blank page that goes gets content", "UPDATE sivut SET sivu0_vari='3' WHERE sivunumero=7", false,
         8},
        {"a page that goes is deleted", "DELETE FROM sivut WHERE sivunumero=6", false, 7},
        {"a page that stays is changed", "UPDATE sivut SET sivu1_teksti='theirs' WHERE sivunumero=2", true,
         4},
        {"a colour is added", "INSERT INTO varit(varikoodi, varinselitys) VALUES('&c00FF00', 'Green')", true,
         4},
    };
    const QString source = dir.path(QStringLiteral("source.pstrdb"));
    // The source has 4 pages, so importing it shrinks the target from 8 to 4 just as the panel's
    // edit does.
    ASSERT_TRUE(testsupport::createFixtureDocument(source, 4, 1, false));
    for (const bool import : {false, true}) {
        for (const Case &c : cases) {
            SCOPED_TRACE(c.what);
            SCOPED_TRACE(import ? "import" : "panel's save");
            QFile::remove(path);
            ASSERT_TRUE(
                testsupport::createFixtureDocument(path, 8, 1, false, QList<testsupport::FixturePage>(8)));
            exec(path, QStringLiteral("UPDATE sivut SET sivu1_teksti='x' WHERE sivunumero IN (2, 5, 6)"));
            exec(path, QStringLiteral("UPDATE julkaisu SET muutospv='2020-01-01 00:00:00'"));
            qint64 asked = 0;
            const ShrinkQuestion question = [&](qint64 n) {
                asked = n;
                // Taking the lock shows that nobody else holds the file. It has to be released
                // before the write that follows, which would otherwise be shut out by it.
                testsupport::OtherProgramLock other(path);
                EXPECT_TRUE(other.holds()) << "the file is locked while the question is on screen";
                other.release();
                if (c.elsewhere)
                    exec(path, QString::fromLatin1(c.elsewhere));
                return true;
            };
            bool written = false;
            if (import) {
                const ImportResult r = importFromDocument(path, 1, source, ImportMode::Publication, question);
                written = r.status == ImportResult::Status::Imported;
                if (!written) {
                    // An import reports the change as a refusal with its own message, whereas the
                    // panel's save has a separate status for it.
                    EXPECT_EQ(r.status, ImportResult::Status::Refused);
                    EXPECT_EQ(r.message, DocumentCopyTexts::kChangedSinceAsked());
                }
            } else {
                PublicationEdit edit;
                edit.julkaisun_nimi = QStringLiteral("New");
                edit.arkin_sivumaara = 4;
                const PublicationSaveResult r = savePublication(path, 1, edit, question);
                written = r.status == PublicationSaveResult::Status::Saved;
                if (!written)
                    EXPECT_EQ(r.status, PublicationSaveResult::Status::ChangedSinceAsked);
            }
            // Pages 5 and 6 are the ones with text among those that go. The other program writes
            // only after the count is taken, so it is 2 in every case.
            EXPECT_EQ(asked, 2);
            EXPECT_EQ(written, c.written);
            // A refused write leaves the other program's work in place, so where it deleted page 6
            // there are 7 rows and not 8.
            EXPECT_EQ(numbers(path).size(), c.rows);
            EXPECT_EQ(publication(path).integer(QStringLiteral("arkin_sivumaara")), c.written ? 4 : 8);
            EXPECT_EQ(publication(path).text(QStringLiteral("muutospv")) ==
                          QLatin1String("2020-01-01 00:00:00"),
                      !c.written);
        }
    }
}

class ColourTableTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        testsupport::resetPlatform();
        // The colours get the IDs 1 to 3 in the order given. Page 0 refers to colour 3 and page 1
        // to colours 1 and 2, so each colour is in use when a test begins.
        ASSERT_TRUE(testsupport::createFixtureDocument(
            path, 4, 1, false, {{0, {"3"}, {}, {}, {}}, {0, {"1", "2"}, {}, {}, {}}},
            {{"&cFF0000", "Red"}, {"&c00FF00", "Green"}, {"&c0000FF", "Blue"}}));
    }
    void TearDown() override { sqlite::testing::setStatementFault(nullptr); }

    testsupport::TempDir dir;
    QString path = dir.path(QStringLiteral("c.pstrdb"));
};

TEST_F(ColourTableTest, RemovedColourIdIsNeverGivenAgainWhilePagesReferToIt)
{
    ColourTable table(path);
    // Colours 1 and 2 remain, so numbering from the table alone would hand out 3 again and page 0
    // would silently take on the new colour.
    ASSERT_TRUE(table.remove(3));
    const std::optional<qint64> id =
        table.insert(QStringLiteral("&c123456"), QStringLiteral("New"), QString());
    ASSERT_TRUE(id);
    EXPECT_EQ(*id, 4) << "page 0 still refers to colour 3";

    // With no page referring to a higher ID, the next one follows the table.
    exec(path, QStringLiteral("UPDATE sivut SET sivu0_vari='9' WHERE sivunumero=1"));
    // Page 1 now names colour 9, which is above the table's highest ID of 4, so the next ID is 10.
    // Both the table and the pages have a say in it.
    EXPECT_EQ(*table.insert(QStringLiteral("&c000000"), QStringLiteral("Black"), QString()), 10);
    const auto rows = table.rows();
    ASSERT_TRUE(rows);
    // Three colours, less the removed one, plus two added make 4.
    EXPECT_EQ(rows->size(), 4);
    EXPECT_EQ(rows->last().varinselitys, QStringLiteral("Black"));
}

// What a page's colour column holds as another program may have written it: IDs are read as pages are
// drawn, and a reference at the very top of the range leaves the lowest free IDs.
TEST_F(ColourTableTest, HugeAndNegativeReferencesLeaveIdsToAdd)
{
    struct Case
    {
        const char *reference; // page 1's colour (colours 1..3 exist, page 0 names 3)
        qint64 first, second;  // the IDs of two colours added after it
    };
    // A reference counts when it reads as a whole number in range, with blanks around it allowed,
    // so " 12 " pushes the next IDs to 13 and 14. The highest possible ID cannot be followed by
    // one more without overflow, so the lowest free IDs are used instead: 4 and 5 after the
    // existing three. Negative values never raise the next ID.
    const Case cases[] = {
        {"99999999999999999999", 4, 5},  // no number that fits: names no colour
        {"-99999999999999999999", 4, 5},
        {"9223372036854775807", 4, 5},   // the highest ID: nothing above it, the gaps below remain
        {"-9223372036854775808", 4, 5},
        {"-5", 4, 5},
        {" 12 ", 13, 14},
        {"7abc", 4, 5},                  // drawn as no colour
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.reference);
        // Each case gets a file of its own, so colours added in one cannot shift the IDs expected
        // in the next.
        const QString file = dir.path(QStringLiteral("huge%1.pstrdb").arg(n++));
        ASSERT_TRUE(testsupport::createFixtureDocument(
            file, 4, 1, false, {{0, {"3"}, {}, {}, {}}, {0, {QString::fromLatin1(c.reference)}, {}, {}, {}}},
            {{"&cFF0000", "Red"}, {"&c00FF00", "Green"}, {"&c0000FF", "Blue"}}));
        ColourTable table(file);
        // An insert that fails returns no value, which compares unequal to the expected ID, and
        // the table's own message is then printed.
        EXPECT_EQ(table.insert(QStringLiteral("&c111111"), QStringLiteral("One"), QString()), c.first)
            << table.error().toStdString();
        EXPECT_EQ(table.insert(QStringLiteral("&c222222"), QStringLiteral("Two"), QString()), c.second)
            << table.error().toStdString();
        EXPECT_EQ(table.count(), 5);
    }
}

TEST_F(ColourTableTest, UpdateWritesOnlyTheGivenColumnsAndToleratesAVanishedRow)
{
    ColourTable table(path);
    // A column passed as nullopt is left as stored, so the code of colour 2 survives the change of
    // its description. The last argument is the change time, given here so that the stored text
    // can be compared exactly.
    ASSERT_TRUE(table.update(2, std::nullopt, QStringLiteral("Lime"), std::nullopt,
                             QDateTime(QDate(2027, 1, 2), QTime(3, 4, 5))));
    Connection db = Connection::open(path);
    const sqlite::Row row = db.query(QStringLiteral("SELECT * FROM varit WHERE ID=2")).value(0);
    EXPECT_EQ(row.text(QStringLiteral("varinselitys")), QStringLiteral("Lime"));
    EXPECT_EQ(row.text(QStringLiteral("varikoodi")), QStringLiteral("&c00FF00"));
    EXPECT_EQ(row.text(QStringLiteral("muutospv")), QStringLiteral("2027-01-02 03:04:05"));
    // An UPDATE that matches no row is no error in SQL, so a colour deleted elsewhere in the
    // meantime counts as success. The row is not brought back, as the count of 3 shows.
    EXPECT_TRUE(table.update(99, QStringLiteral("&c000000"), std::nullopt, std::nullopt));
    EXPECT_EQ(*table.count(), 3);
}

TEST_F(ColourTableTest, FailedInsertReportsTheDatabaseMessageAndAddsNothing)
{
    sqlite::testing::setStatementFault(
        [](const QString &sql) { return sql.startsWith(QLatin1String("INSERT INTO varit")); });
    ColourTable table(path);
    EXPECT_FALSE(table.insert(QStringLiteral("&c000000"), QStringLiteral("Black"), QString()));
    EXPECT_FALSE(table.error().isEmpty());
    // The file opened and only the statement failed; this flag is what lets a caller tell the two
    // apart.
    EXPECT_FALSE(table.connectionFailed());
    sqlite::testing::setStatementFault(nullptr);
    EXPECT_EQ(*table.count(), 3);
}

TEST(ShortDates, TypedDatesInFourLocales)
{
    // A default-constructed QLocale copies the current default. The default is global to the
    // process, so it is put back at the end for the tests that follow.
    const QLocale saved;
    struct Case
    {
        const char *locale;
        const char *typed;
        int y, m, d; // 0: names no date
    };
    // Day and month follow the locale and are not swapped to rescue a text: 15/3/2025 names no
    // date in en_US, because there is no month 15. The ISO form is read as well, though it is not
    // the locale's own.
    const Case cases[] = {
        {"en_US", "3/15/2025", 2025, 3, 15},
        {"en_US", "3/15/25", 2025, 3, 15},
        {"en_US", "15/3/2025", 0, 0, 0},
        {"en_GB", "15/03/2025", 2025, 3, 15},
        {"en_GB", "15/03/25", 2025, 3, 15},
        {"de_DE", "15.03.25", 2025, 3, 15},
        {"de_DE", "15.03.2025", 2025, 3, 15},
        {"fi_FI", "15.3.2025", 2025, 3, 15},
        {"fi_FI", "15.3.25", 2025, 3, 15},
        {"en_US", "2025-03-15", 2025, 3, 15},
        {"en_US", "tomorrow", 0, 0, 0},
        {"en_US", "", 0, 0, 0},
        {"en_US", "   ", 0, 0, 0},
    };
    for (const Case &c : cases) {
        QLocale::setDefault(QLocale(QString::fromLatin1(c.locale)));
        // The fixed date passed here keeps the result the same on whatever day the test runs; with
        // it, the year 25 reads as 2025.
        const std::optional<QDate> date = parseShortDate(QString::fromLatin1(c.typed), QDate(2026, 12, 19));
        if (c.y == 0)
            EXPECT_FALSE(date) << c.locale << " " << c.typed;
        else
            EXPECT_EQ(date.value_or(QDate()), QDate(c.y, c.m, c.d)) << c.locale << " " << c.typed;
    }
    // What the panel shows reads back as the same day, with the year in four digits.
    for (const char *name : {"en_US", "en_GB", "de_DE", "fi_FI"}) {
        QLocale::setDefault(QLocale(QString::fromLatin1(name)));
        // The days lie in three centuries, since a year cut to two digits would lose the
        // difference: 2101 would show as 01, just like 2001.
        for (const QDate &day : {QDate(1999, 12, 31), QDate(2027, 3, 1), QDate(2101, 1, 9)}) {
            const QString shown = shortDateText(day);
            EXPECT_TRUE(shown.contains(QString::number(day.year()))) << name << " " << shown.toStdString();
            EXPECT_EQ(parseShortDate(shown).value_or(QDate()), day) << name << " " << shown.toStdString();
        }
    }
    QLocale::setDefault(saved);
}

TEST(PageTableResizeQuestion, CountsItsPagesInWordsThatAgreeWithTheNumber)
{
    const struct
    {
        qint64 pages;
        const char *opening;
    } cases[] = {{1, "1 page that holds"}, {2, "2 pages that hold"}, {16, "16 pages that hold"}};
    for (const auto &c : cases) {
        // Cleared for each case, so the single question checked below is the one this count
        // produced.
        testsupport::dialogs().clear();
        testsupport::dialogs().answer = 0;
        // The answer is the position of the button pressed. With Cancel at 0, that answer keeps
        // the pages and the function returns false.
        EXPECT_FALSE(askShrinkThroughDialogs(c.pages)) << "the first button is Cancel";
        ASSERT_EQ(testsupport::dialogs().questions.size(), 1);
        EXPECT_TRUE(testsupport::dialogs().questions.first().startsWith(QLatin1String(c.opening)))
            << qPrintable(testsupport::dialogs().questions.first());
    }
    testsupport::dialogs().clear();
}
