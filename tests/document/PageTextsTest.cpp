/*
 * Exercises how text gets into a page row of sivut: which text column a part selects, when a write
 * is refused because the row no longer matches what the caller saw, and how one text goes to many
 * pages as a single unit. A test fills a TextTarget or PageChange with the state last seen, may
 * alter the row through setColumn to play another writer, then checks the outcome and the stored
 * row. Tests that loop over cases on stored pages call SetUp again for each case, so no case
 * inherits the writes of the one before.
 */
#include "document/PageTexts.h"
#include "document/DocumentChanges.h"
#include "document/Sqlite.h"

#include "support/AreaLineBuilders.h"
#include "support/DocumentFixture.h"
#include "support/TempDir.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

const QString kSep = QStringLiteral("<ZRkenttaErotin>");

// Only text and row vary between areas. Lists are these lines joined by a newline and are compared
// as whole strings, so order and separator count.
QString areaLine(const QString &text, int row)
{
    return areatest::area(0, row, 8, 4, QStringLiteral("&cFFFFFF"), text);
}

// Pages: ID 1 whole, 2 halves, 3 quarters, 4 custom with two areas, 5 division 7.
class PageTextsTest : public ::testing::Test
{
protected:
    // Also called from inside test loops, so it has to work repeatedly on one fixture object.
    void SetUp() override
    {
        // The counter gives each run its own file, texts1, texts2 and so on; the directory lives
        // as long as the fixture object, so a fixed name would meet the document of the previous
        // case.
        path = dir.path(QStringLiteral("texts%1.pstrdb").arg(++documents));
        QList<testsupport::FixturePage> pages(5);
        // The index is one below the ID: divisions[3] is the custom page with ID 4, which also
        // gets the area list through pages[3].
        const int divisions[5] = {0, 1, 2, 3, 7};
        for (int i = 0; i < 5; ++i) {
            // Each column holds a different text, so a write into the wrong column shows up in the
            // comparison of all four.
            pages[i].division = divisions[i];
            pages[i].texts = QStringList{QStringLiteral("t0"), QStringLiteral("t1"), QStringLiteral("t2"),
                                         QStringLiteral("t3")};
        }
        areas =
            areaLine(QStringLiteral("top"), 0) + QLatin1Char('\n') + areaLine(QStringLiteral("bottom"), 4);
        pages[3].customAreas = areas;
        ASSERT_TRUE(testsupport::createFixtureDocument(path, 5, 1, false, pages));
    }
    void TearDown() override { sqlite::testing::setStatementFault(nullptr); }

    sqlite::Row row(qint64 id)
    {
        sqlite::Connection db = sqlite::Connection::open(path);
        return db.query(QStringLiteral("SELECT * FROM sivut WHERE ID=?"), {id}).value(0);
    }
    QStringList texts(qint64 id)
    {
        const sqlite::Row r = row(id);
        QStringList out;
        for (int i = 0; i < 4; ++i)
            out << r.text(QStringLiteral("sivu%1_teksti").arg(i));
        return out;
    }
    qint64 division(qint64 id) { return row(id).integer(QStringLiteral("sivun_jakaminen")); }
    // The SQL must take the value as its first placeholder and the ID as its second. An ASSERT
    // needs a void function and ends only this helper, so the calling test would run on after a
    // failure.
    void setColumn(qint64 id, const QString &sql, const QVariant &value)
    {
        sqlite::Connection db = sqlite::Connection::open(path);
        ASSERT_TRUE(db.exec(sql, {value, id}));
    }

    testsupport::TempDir dir;
    int documents = 0;
    QString path;
    // The area list as first stored in page 4; tests pass it as areasBefore, the state a field saw
    // when it opened.
    QString areas;
};

} // namespace

TEST(PageTextColumns, ColumnByDivisionAndPart)
{
    struct Case
    {
        qint64 division;
        int part;
        int column;
    };
    // Division 0 gives column 0 for each part. Division 1 alternates, so part 2 gives 0 and part 3
    // gives 1; division 2 uses the part itself. Part 9 gives 0 in both, although 9 is odd, so an
    // out-of-range part is not folded like 3. Divisions 5 and -1 act like a whole page, while 3,
    // the custom one, has no part column and gives -1.
    const QList<Case> cases{
        {0, 0, 0}, {0, 1, 0}, {0, 2, 0}, {0, 3, 0}, {1, 0, 0}, {1, 1, 1}, {1, 2, 0},  {1, 3, 1},  {2, 0, 0},
        {2, 1, 1}, {2, 2, 2}, {2, 3, 3}, {2, 9, 0}, {1, 9, 0}, {5, 3, 0}, {-1, 2, 0}, {3, 0, -1}, {3, 3, -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("division %1 part %2").arg(c.division).arg(c.part).toStdString());
        EXPECT_EQ(document::textColumnFor(c.division, c.part), c.column);
    }
}

TEST_F(PageTextsTest, PartTextGoesIntoTheColumnOfTheStoredDivision)
{
    struct Case
    {
        qint64 id;
        int part;
        int column;
    };
    // Page 2 is halved, so part 3 lands in column 1; page 3 is quartered, so part 2 stays in
    // column 2; page 5 has division 7 and falls back to column 0.
    const QList<Case> cases{{1, 3, 0}, {2, 2, 0}, {2, 3, 1}, {3, 2, 2}, {3, 1, 1}, {5, 3, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("page %1 part %2").arg(c.id).arg(c.part).toStdString());
        // Pages 2 and 3 occur twice; without a new document the text of their first case would
        // still be there and break the comparison with t0 to t3.
        SetUp();
        const QString before = row(c.id).text(QStringLiteral("muutospv"));
        document::TextTarget target;
        target.pageId = c.id;
        target.part = c.part;
        // Taken from the row, because a target whose division differs from the stored one is
        // refused.
        target.division = division(c.id);
        ASSERT_TRUE(document::writePageText(path, target, QStringLiteral("line one\nline two")).ok());
        QStringList expected{QStringLiteral("t0"), QStringLiteral("t1"), QStringLiteral("t2"),
                             QStringLiteral("t3")};
        expected[c.column] = QStringLiteral("line one\nline two");
        EXPECT_EQ(texts(c.id), expected);
        EXPECT_NE(row(c.id).text(QStringLiteral("muutospv")), before);
    }
}

// Part 3 of a quartered page is column 3, and its neighbour, column 2, must keep its text. A null
// and an empty QString compare equal, so the test does not tell NULL from an empty string in the
// database.
TEST_F(PageTextsTest, AnEmptyTextClearsThePart)
{
    document::TextTarget target;
    target.pageId = 3;
    target.part = 3;
    target.division = 2;
    ASSERT_TRUE(document::writePageText(path, target, QString()).ok());
    EXPECT_EQ(texts(3).value(3), QString());
    EXPECT_EQ(texts(3).value(2), QStringLiteral("t2"));
}

TEST_F(PageTextsTest, AreaWriteStoresTheNewListOnlyWhenTheListIsAsOpened)
{
    const QString after =
        areaLine(QStringLiteral("top"), 0) + QLatin1Char('\n') + areaLine(QStringLiteral("new"), 4);
    document::TextTarget target;
    target.pageId = 4;
    target.area = true;
    target.areasBefore = areas;
    target.areasAfter = after;
    QSignalSpy changed(&document::DocumentChanges::instance(), &document::DocumentChanges::changed);
    // No text argument is passed: the new content is areasAfter, the complete list, and
    // areasBefore is what the stored list must equal.
    ASSERT_TRUE(document::PaivitaCustSivunTeksti(path, target).ok());
    EXPECT_EQ(row(4).text(QStringLiteral("tekstivara1")), after);
    EXPECT_EQ(texts(4).value(0), QStringLiteral("t0")); // no part column of a custom page
    ASSERT_EQ(changed.size(), 1);
    EXPECT_EQ(changed.first().first().toString(), document::DocumentChanges::key(path));

    // The list no longer as the field saw it: refused, nothing written.
    target.areasAfter = areas;
    // areasBefore still holds the first list, while the row holds the one just written, so the
    // comparison fails and the outcome is Changed.
    EXPECT_EQ(document::PaivitaCustSivunTeksti(path, target).outcome, document::TextWriteOutcome::Changed);
    EXPECT_EQ(row(4).text(QStringLiteral("tekstivara1")), after);
}

TEST_F(PageTextsTest, APageChangeIsWrittenOnlyOnTheRowItWasWorkedOutOn)
{
    const QString edited =
        areaLine(QStringLiteral("top"), 0) + QLatin1Char('\n') + areaLine(QStringLiteral("edited"), 4);
    // Carries the columns to write along with the division and area list they were worked out
    // from; both must still match the row.
    document::PageChange change;
    change.pageId = 4;
    change.division = 3;
    change.areasBefore = areas;
    change.assignments = {{QStringLiteral("tekstivara1"), edited}};

    // Someone else changed the area list after the change was worked out: nothing is written.
    const QString theirs = areas + QLatin1Char('\n') + areaLine(QStringLiteral("theirs"), 6);
    setColumn(4, QStringLiteral("UPDATE sivut SET tekstivara1=? WHERE ID=?"), theirs);
    EXPECT_EQ(document::writePageChange(path, change).outcome, document::TextWriteOutcome::Changed);
    EXPECT_EQ(row(4).text(QStringLiteral("tekstivara1")), theirs);

    // Or its division: nothing is written either.
    setColumn(4, QStringLiteral("UPDATE sivut SET tekstivara1=? WHERE ID=?"), areas);
    // The area list was put back just before, so the division is now the only difference that can
    // cause the refusal.
    setColumn(4, QStringLiteral("UPDATE sivut SET sivun_jakaminen=? WHERE ID=?"), 2);
    EXPECT_EQ(document::writePageChange(path, change).outcome, document::TextWriteOutcome::Changed);
    EXPECT_EQ(row(4).text(QStringLiteral("tekstivara1")), areas);

    // With both values restored the same object goes through, so a refusal depends on the row
    // alone and leaves the change reusable.
    setColumn(4, QStringLiteral("UPDATE sivut SET sivun_jakaminen=? WHERE ID=?"), 3);
    EXPECT_TRUE(document::writePageChange(path, change).ok());
    EXPECT_EQ(row(4).text(QStringLiteral("tekstivara1")), edited);
}

TEST_F(PageTextsTest, ATargetWhoseKindChangedIsRefused)
{
    struct Case
    {
        const char *name;
        qint64 id;
        bool area;
        qint64 newDivision;
    };
    // In the last case the new division equals the stored one, so the division cannot be the
    // reason for refusing; the empty areasAfter is.
    const QList<Case> cases{
        {"part of a page that became custom", 2, false, 3},
        {"area of a page that is no longer custom", 4, true, 2},
        {"area not found in the list", 4, true, 3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        setColumn(c.id, QStringLiteral("UPDATE sivut SET sivun_jakaminen=? WHERE ID=?"), c.newDivision);
        // Read after setColumn, so the comparison below covers the refused write and not the
        // test's own change.
        const sqlite::Row before = row(c.id);
        document::TextTarget target;
        target.pageId = c.id;
        target.part = 1;
        // The division each page had before the change: 3 for the custom page 4, 1 for the halved
        // page 2.
        target.division = c.area ? 3 : 1;
        target.area = c.area;
        target.areasBefore = areas;
        // Non-empty for the page that is no longer custom: its areasBefore still matches too,
        // which leaves the division as the only ground for refusal.
        target.areasAfter = c.newDivision == 3 ? QString() : areas + QStringLiteral("x");
        EXPECT_EQ(document::writePageText(path, target, QStringLiteral("x")).outcome,
                  document::TextWriteOutcome::Changed);
        const sqlite::Row after = row(c.id);
        EXPECT_EQ(after.text(QStringLiteral("muutospv")), before.text(QStringLiteral("muutospv")));
        EXPECT_EQ(after.text(QStringLiteral("tekstivara1")), before.text(QStringLiteral("tekstivara1")));
        EXPECT_EQ(texts(c.id), (QStringList{QStringLiteral("t0"), QStringLiteral("t1"), QStringLiteral("t2"),
                                            QStringLiteral("t3")}));
    }
}

// The same part of a page divided otherwise is another text: refused, whatever the new division holds
// in the column the part would now choose.
TEST_F(PageTextsTest, APartTargetWhosePageWasDividedOtherwiseIsRefused)
{
    struct Case
    {
        const char *name;
        qint64 id;
        int part;
        qint64 newDivision;
    };
    // Comparing columns would not be enough. Part 1 is column 1 in a halved and in a quartered
    // page, and part 0 is column 0 whether the page is whole or halved, yet these are refused as
    // well. In the other two cases the column would move, from 1 to 0 and from 2 to 0.
    const QList<Case> cases{
        {"lower half of a page made whole", 2, 1, 0},
        {"lower half of a page quartered", 2, 1, 2},
        {"third quarter of a page halved", 3, 2, 1},
        {"whole page halved", 1, 0, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        document::TextTarget target;
        target.pageId = c.id;
        target.part = c.part;
        // Must be read before setColumn changes it, as it stands for the division the field saw.
        target.division = division(c.id);
        setColumn(c.id, QStringLiteral("UPDATE sivut SET sivun_jakaminen=? WHERE ID=?"), c.newDivision);
        const QString changed = row(c.id).text(QStringLiteral("muutospv"));
        EXPECT_EQ(document::writePageText(path, target, QStringLiteral("Bottom")).outcome,
                  document::TextWriteOutcome::Changed);
        EXPECT_EQ(texts(c.id), (QStringList{QStringLiteral("t0"), QStringLiteral("t1"), QStringLiteral("t2"),
                                            QStringLiteral("t3")}));
        EXPECT_EQ(row(c.id).text(QStringLiteral("muutospv")), changed);

        // Divided back as the field saw it, the same target is written.
        setColumn(c.id, QStringLiteral("UPDATE sivut SET sivun_jakaminen=? WHERE ID=?"), target.division);
        EXPECT_TRUE(document::writePageText(path, target, QStringLiteral("Bottom")).ok());
    }
}

TEST_F(PageTextsTest, FailuresAreNotSuccesses)
{
    document::TextTarget target;
    // The document opens but has no such row, which counts as Failed; NoDocument is for a path
    // that is empty or has no file.
    target.pageId = 99; // no such row
    EXPECT_EQ(document::writePageText(path, target, QStringLiteral("x")).outcome,
              document::TextWriteOutcome::Failed);

    // From here on the target fits page 1, so the remaining failures can only come from the path
    // or the forced fault.
    target.pageId = 1;
    target.division = 0;
    EXPECT_EQ(document::writePageText(QString(), target, QStringLiteral("x")).outcome,
              document::TextWriteOutcome::NoDocument);
    EXPECT_EQ(
        document::writePageText(dir.path(QStringLiteral("gone.pstrdb")), target, QStringLiteral("x")).outcome,
        document::TextWriteOutcome::NoDocument);
    EXPECT_FALSE(QFile::exists(dir.path(QStringLiteral("gone.pstrdb"))));

    // Hits only statements that begin with UPDATE, so a read of the row before the write still
    // works and the failure falls on the write itself.
    sqlite::testing::setStatementFault(
        [](const QString &sql) { return sql.startsWith(QLatin1String("UPDATE")); });
    const document::TextWriteResult failed = document::writePageText(path, target, QStringLiteral("x"));
    EXPECT_EQ(failed.outcome, document::TextWriteOutcome::Failed);
    EXPECT_FALSE(failed.error.isEmpty());
    sqlite::testing::setStatementFault(nullptr);
    EXPECT_EQ(texts(1).value(0), QStringLiteral("t0"));
}

TEST_F(PageTextsTest, OneTextIntoManyPagesByIdAndByNumber)
{
    // Differs from the stored list in the first area, where "A" replaces "top".
    const QString after =
        areaLine(QStringLiteral("A"), 0) + QLatin1Char('\n') + areaLine(QStringLiteral("bottom"), 4);
    document::TextTarget area;
    area.pageId = 4;
    area.area = true;
    area.areasBefore = areas;
    area.areasAfter = after;
    struct Case
    {
        const char *name;
        document::PageKey key;
        QList<qint64> keys; // pages 1 to 5 in mixed order with a duplicate and a missing one
    };
    // Page numbers are one below the IDs, so 2, 1, 0, 3, 4 name the same rows as 3, 2, 1, 4, 5.
    // Key 42 matches no row in either case, and the call must still succeed.
    const QList<Case> cases{
        {"by ID", document::PageKey::Id, {3, 2, 1, 3, 4, 5, 42}},
        {"by page number", document::PageKey::PageNumber, {2, 1, 0, 2, 3, 4, 42}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        // Part 3 is resolved for each page by its own division: column 0 on pages 1 and 5, column
        // 1 on page 2, column 3 on page 3. Page 4 is custom and takes areasAfter from the target
        // instead of the text.
        ASSERT_TRUE(document::writeTextToPages(path, c.key, c.keys, 3, QStringLiteral("X"), area).ok());
        EXPECT_EQ(texts(1), (QStringList{QStringLiteral("X"), QStringLiteral("t1"), QStringLiteral("t2"),
                                         QStringLiteral("t3")}));
        EXPECT_EQ(texts(2), (QStringList{QStringLiteral("t0"), QStringLiteral("X"), QStringLiteral("t2"),
                                         QStringLiteral("t3")}));
        EXPECT_EQ(texts(3), (QStringList{QStringLiteral("t0"), QStringLiteral("t1"), QStringLiteral("t2"),
                                         QStringLiteral("X")}));
        EXPECT_EQ(texts(5).value(0), QStringLiteral("X"));
        EXPECT_EQ(row(4).text(QStringLiteral("tekstivara1")), after);
        // Every row of the command carries the same change time.
        EXPECT_EQ(row(1).text(QStringLiteral("muutospv")), row(4).text(QStringLiteral("muutospv")));
    }
}

TEST_F(PageTextsTest, ManyPagesAreAllOrNothing)
{
    int updates = 0;
    // The && lets the counter grow on UPDATE statements only, so the second page's update fails
    // after the first has gone through; page 1 reading t0 below proves the rollback.
    sqlite::testing::setStatementFault(
        [&updates](const QString &sql) { return sql.startsWith(QLatin1String("UPDATE")) && ++updates == 2; });
    EXPECT_EQ(document::writeTextToPages(path, document::PageKey::Id, {1, 2, 3}, 0, QStringLiteral("X"), {})
                  .outcome,
              document::TextWriteOutcome::Failed);
    // The hook refers to the local updates, which is gone by the time TearDown runs, so it is
    // cleared here.
    sqlite::testing::setStatementFault(nullptr);
    EXPECT_EQ(texts(1).value(0), QStringLiteral("t0"));
    EXPECT_EQ(texts(2).value(0), QStringLiteral("t0"));
}

TEST_F(PageTextsTest, ACustomPageWithoutTheFieldsAreaGetsOnlyItsChangeTime)
{
    // A fixed old time makes the final inequality certain, whatever time the fixture stored.
    setColumn(4, QStringLiteral("UPDATE sivut SET muutospv=? WHERE ID=?"),
              QStringLiteral("2000-01-01 00:00:00"));
    // The empty target names no area for page 4, so the text has nowhere to go; the call still
    // succeeds and sets muutospv.
    ASSERT_TRUE(
        document::writeTextToPages(path, document::PageKey::Id, {4}, 0, QStringLiteral("X"), {}).ok());
    EXPECT_EQ(row(4).text(QStringLiteral("tekstivara1")), areas);
    EXPECT_EQ(texts(4).value(0), QStringLiteral("t0"));
    EXPECT_NE(row(4).text(QStringLiteral("muutospv")), QStringLiteral("2000-01-01 00:00:00"));
}

TEST(PageTextKeys, DistinctKeysKeepTheFirstOfEach)
{
    // Order follows the first appearance, not the value: the second 3 and the second 1 drop out
    // and 2 stays last.
    EXPECT_EQ(document::distinctKeys({3, 1, 3, 2, 1}), (QList<qint64>{3, 1, 2}));
    EXPECT_TRUE(document::distinctKeys({}).isEmpty());
}
