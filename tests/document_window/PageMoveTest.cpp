/*
 * Tests moving pages in two stages: planMove() turns a selection and a gap into a plan without a
 * document, and Writer::write() applies the plan to the file and records one undo step in the
 * journal. Rows are then read back and compared with hand-written tables or with an independently
 * computed order, and undo must restore the former numbering. Further tests make a row write fail,
 * damage the numbering beforehand or record the SQL that runs, to show that a refused move leaves
 * the rows alone and that lookups avoid table scans.
 */
#include "document_window/PageMove.h"

#include "JournalOnFile.h"

#include "CanvasGestureFakes.h"
#include "support/DocumentFixture.h"
#include "support/FakePlatform.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>

using gesturetest::PageState;
using gesturetest::readPages;

namespace {

// Replaces the clock through Writer::fixedTime. Rows of the plain fixture have an empty muutospv,
// so this stamp marks exactly the rows that a move wrote.
const QString kMoveTime = "2026-12-18 12:34:56";

struct MoveCase
{
    const char *name;
    QList<qint64> selection; // in the order made
    // Running index of the page in front of which the selection is placed, counted before the
    // move.
    qint64 gap;
    std::map<qint64, qint64> moves; // a -> b for every page that changes place
    QList<qint64> written;          // running indexes (before the move) whose rows are written
    // Indexes saved for undo, in ascending order. They can reach one page beyond the written rows:
    // in BlockToBack rows 2 to 5 are written, but 2 to 6 are saved.
    QList<qint64> undoKeys;
};

// Includes both ends; gives an empty list when to is less than from.
QList<qint64> range(qint64 from, qint64 to)
{
    QList<qint64> r;
    for (qint64 i = from; i <= to; ++i)
        r << i;
    return r;
}

class PageMoveTable : public ::testing::TestWithParam<MoveCase>
{
protected:
    void SetUp() override { testsupport::resetPlatform(); }
};

TEST_P(PageMoveTable, MovesRenumbersAndRecordsOneStep)
{
    const MoveCase &c = GetParam();
    testsupport::TempDir dir;
    const QString path = dir.path("move.pstrdb");
    ASSERT_TRUE(testsupport::createPlainDocument(path, 10));
    JournalOnFile journal(path);

    const pagemove::Plan plan = pagemove::planMove(c.selection, c.gap);
    pagemove::Writer writer;
    writer.fixedTime = kMoveTime;
    const pagemove::Result result = writer.write(path, plan, &journal);

    const QHash<qint64, PageState> after = readPages(path);
    for (qint64 page = 0; page < 10; ++page) {
        const qint64 id = page + 1; // the fixture numbers rows in page order
        const auto moved = c.moves.find(page);
        // A page that the case does not list under moves must keep its place, so a stray change to
        // an unlisted page fails too.
        const qint64 expected = moved == c.moves.end() ? page : moved->second;
        EXPECT_EQ(after.value(id).sivunumero, expected) << "page " << page;
        // Being written and changing place are separate things: in GapRightBehindBlock no page
        // moves, yet rows 2 and 3 get a new stamp.
        const bool written = c.written.contains(page);
        EXPECT_EQ(after.value(id).muutospv, written ? kMoveTime : QString()) << "page " << page;
    }
    EXPECT_EQ(result.rowsWritten, c.written.size());
    EXPECT_EQ(plan.undoKeys, c.undoKeys);
    // The undo keys, not the moves, decide which branch applies. GapRightBehindBlock has no moves
    // but does have keys, so it must still record a step and report Moved.
    if (c.undoKeys.isEmpty()) {
        EXPECT_TRUE(journal.steps().isEmpty());
        EXPECT_EQ(result.outcome, pagemove::Outcome::NothingMoved);
    } else {
        ASSERT_EQ(journal.steps().size(), 1);
        EXPECT_EQ(journal.steps().first().ToimenpiteenNimi, "Move");
        EXPECT_EQ(journal.savedIndexes(journal.steps().first()), c.undoKeys);
        EXPECT_EQ(result.outcome, pagemove::Outcome::Moved);
        ASSERT_TRUE(journal.journal.undo());
        // Undo is checked by position: in the fresh fixture the row with ID page + 1 stands at
        // index page.
        for (qint64 page = 0; page < 10; ++page)
            EXPECT_EQ(readPages(path).value(page + 1).sivunumero, page) << "after undo, page " << page;
    }
    EXPECT_EQ(testsupport::dialogs().total(), 0);
}

// Tracing BlockToFront: pages 5 and 6 go in front of page 2, giving the order 0 1 5 6 2 3 4 7 8 9,
// so page 2 lands at 4 and page 5 at 2. CommandOrder and ShiftOrder show that the order of
// selecting has no effect, and SamePageTwice that a repeated page counts once. A gap on the first
// or last selected page moves nothing.
INSTANTIATE_TEST_SUITE_P(
    MoveTable, PageMoveTable,
    ::testing::Values(
        MoveCase{
            "BlockToFront", {5, 6}, 2, {{2, 4}, {3, 5}, {4, 6}, {5, 2}, {6, 3}}, range(2, 6), range(2, 6)},
        MoveCase{"BlockToBack", {2, 3}, 6, {{4, 2}, {5, 3}, {2, 4}, {3, 5}}, range(2, 5), range(2, 6)},
        MoveCase{
            "CommandOrder", {6, 5}, 2, {{2, 4}, {3, 5}, {4, 6}, {5, 2}, {6, 3}}, range(2, 6), range(2, 6)},
        MoveCase{"ShiftOrder",
                 {2, 5, 3, 4},
                 0,
                 {{0, 4}, {1, 5}, {2, 0}, {3, 1}, {4, 2}, {5, 3}},
                 range(0, 5),
                 range(0, 5)},
        MoveCase{"ScatteredToFront",
                 {3, 6},
                 1,
                 {{1, 3}, {2, 4}, {3, 1}, {4, 5}, {5, 6}, {6, 2}},
                 range(1, 6),
                 range(1, 6)},
        MoveCase{"ScatteredToBack",
                 {1, 4},
                 7,
                 {{2, 1}, {3, 2}, {5, 3}, {6, 4}, {1, 5}, {4, 6}},
                 range(1, 6),
                 range(1, 7)},
        MoveCase{"LastToFirst",
                 {9},
                 0,
                 {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 5}, {5, 6}, {6, 7}, {7, 8}, {8, 9}, {9, 0}},
                 range(0, 9),
                 range(0, 9)},
        MoveCase{"FirstToBeforeLast",
                 {0},
                 9,
                 {{1, 0}, {2, 1}, {3, 2}, {4, 3}, {5, 4}, {6, 5}, {7, 6}, {8, 7}, {0, 8}},
                 range(0, 8),
                 range(0, 9)},
        MoveCase{"GapOnFirstSelected", {2, 3}, 2, {}, {}, {}},
        MoveCase{"GapOnLastSelected", {2, 3}, 3, {}, {}, {}},
        MoveCase{"GapRightBehindBlock", {2, 3}, 4, {}, {2, 3}, range(2, 4)},
        MoveCase{"SamePageTwice", {5, 5}, 2, {{2, 3}, {3, 4}, {4, 5}, {5, 2}}, range(2, 5), range(2, 5)}),
    [](const ::testing::TestParamInfo<MoveCase> &info) { return std::string(info.param.name); });

TEST(PageMovePlan, NoGapOrNoSelectionPlansNothing)
{
    // A gap of -1 stands for no gap, and it must leave the plan without changes even though a page
    // is selected.
    EXPECT_EQ(pagemove::planMove({3}, -1).kind, pagemove::PlanKind::NoGap);
    EXPECT_EQ(pagemove::planMove({}, 2).kind, pagemove::PlanKind::NothingSelected);
    EXPECT_TRUE(pagemove::planMove({3}, -1).changes.isEmpty());
    // The plan holds the selection sorted and without repeats, whatever order the caller passes.
    EXPECT_EQ(pagemove::planMove({4, 2, 4}, 7).selected, (QList<qint64>{2, 4}));
}

// The block goes in front of the page at the gap; every other page keeps its order.
QList<qint64> referenceOrder(qint64 n, QList<qint64> selected, qint64 gap)
{
    // std::unique removes only neighbouring repeats, so the list has to be sorted first.
    std::sort(selected.begin(), selected.end());
    selected.erase(std::unique(selected.begin(), selected.end()), selected.end());
    // Indexed by old position: result[i] is where page i ends up. It starts out as "nothing
    // moves".
    QList<qint64> result(n);
    for (qint64 i = 0; i < n; ++i)
        result[i] = i;
    // A gap anywhere from the first to the last selected page leaves the order alone, even if the
    // gap page itself is not selected. Past this line the gap page is therefore never part of the
    // selection.
    if (selected.isEmpty() || (gap >= selected.first() && gap <= selected.last()))
        return result;
    QList<qint64> rest;
    for (qint64 i = 0; i < n; ++i)
        if (!selected.contains(i))
            rest << i;
    // Found for any gap from 0 to n - 1, because the gap page is among the unselected ones here.
    const qsizetype at = rest.indexOf(gap);
    QList<qint64> order = rest.mid(0, at) + selected + rest.mid(at);
    // Turns "which page stands here" into "where does this page stand". For n = 4, selection {2}
    // and gap 0 the order is 2 0 1 3, so the result is {1, 2, 0, 3}.
    for (qint64 position = 0; position < n; ++position)
        result[order.at(position)] = position;
    return result;
}

TEST(PageMoveProperty, RandomMovesArePermutationsTouchOnlyTheRangeAndUndoExactly)
{
    testsupport::resetPlatform();
    testsupport::TempDir dir;
    // The fixed seed makes a failing round repeatable with the same standard library; how the
    // distributions use the generator is left to the library, so another one may draw other
    // rounds.
    std::mt19937 random(20261218);
    for (int round = 0; round < 120; ++round) {
        const qint64 n = std::uniform_int_distribution<qint64>(1, 30)(random);
        QList<qint64> selection;
        // Draws up to one pick more than there are pages, for n up to 6, so repeated pages do
        // occur: with n = 1 and two picks the same page is certain to come twice.
        const int picks = std::uniform_int_distribution<int>(1, int(std::min<qint64>(n, 6)) + 1)(random);
        for (int i = 0; i < picks; ++i)
            selection << std::uniform_int_distribution<qint64>(0, n - 1)(random);
        const qint64 gap = std::uniform_int_distribution<qint64>(0, n - 1)(random);
        SCOPED_TRACE(::testing::Message()
                     << "round " << round << " n " << n << " gap " << gap << " selection "
                     << QStringList([&] {
                            QStringList s;
                            for (qint64 v : selection)
                                s << QString::number(v);
                            return s;
                        }())
                            .join(',')
                            .toStdString());

        const QString path = dir.path(QString("p%1.pstrdb").arg(round));
        ASSERT_TRUE(testsupport::createPlainDocument(path, int(n)));
        JournalOnFile journal(path);
        const pagemove::Plan plan = pagemove::planMove(selection, gap);
        pagemove::Writer writer;
        writer.fixedTime = kMoveTime;
        const pagemove::Result result = writer.write(path, plan, &journal);
        ASSERT_NE(result.outcome, pagemove::Outcome::Failed) << result.error.toStdString();

        const QHash<qint64, PageState> after = readPages(path);
        const QList<qint64> expected = referenceOrder(n, selection, gap);
        // Checks the plan on its own, apart from the file, so a failure shows whether the planning
        // or the writing went wrong.
        EXPECT_EQ(pagemove::applyPlan(plan, n), expected);
        QList<qint64> seen;
        // With no undo keys, low = n and high = -1 put every page outside the range, so the loop
        // then demands that no row at all was stamped.
        const qint64 low = plan.undoKeys.isEmpty() ? n : plan.undoKeys.first();
        const qint64 high = plan.undoKeys.isEmpty() ? -1 : plan.undoKeys.last();
        for (qint64 page = 0; page < n; ++page) {
            const PageState s = after.value(page + 1);
            seen << s.sivunumero;
            EXPECT_EQ(s.sivunumero, expected.at(page)) << "page " << page;
            if (page < low || page > high) {
                EXPECT_TRUE(s.muutospv.isEmpty()) << "page outside the range written: " << page;
            }
        }
        // After sorting, the indexes must read 0, 1, 2 and so on; a number used twice or left out
        // breaks the sequence.
        std::sort(seen.begin(), seen.end());
        for (qint64 i = 0; i < n; ++i)
            ASSERT_EQ(seen.at(i), i);

        if (!journal.steps().isEmpty()) {
            ASSERT_TRUE(journal.journal.undo());
            const QHash<qint64, PageState> restored = readPages(path);
            for (qint64 page = 0; page < n; ++page)
                EXPECT_EQ(restored.value(page + 1).sivunumero, page);
        }
    }
}

TEST(PageMoveFailure, AFailedRowWriteLeavesEverythingAsItWas)
{
    // Moving pages 5 and 6 in front of page 2 writes five rows, so 0, 3 and 4 make the first, a
    // later and the last write fail. The last is the hardest case, with four rows already changed.
    for (int failingRow : {0, 3, 4}) {
        SCOPED_TRACE(failingRow);
        testsupport::resetPlatform();
        testsupport::TempDir dir;
        const QString path = dir.path("fail.pstrdb");
        ASSERT_TRUE(testsupport::createPlainDocument(path, 10));
        const QHash<qint64, PageState> before = readPages(path);
        JournalOnFile journal(path);

        pagemove::Writer writer;
        // Returning false makes the write of that row fail; the other rows go through.
        writer.beforeRowWrite = [failingRow](int row) { return row != failingRow; };
        const pagemove::Result result = writer.write(path, pagemove::planMove({5, 6}, 2), &journal);

        EXPECT_EQ(result.outcome, pagemove::Outcome::Failed);
        EXPECT_EQ(result.rowsWritten, 0);
        EXPECT_EQ(readPages(path), before);
        EXPECT_TRUE(journal.steps().isEmpty()) << "the step of a failed write is discarded";
        // The step had been begun and was dropped again, which an empty step list alone would not
        // show.
        EXPECT_EQ(journal.discarded, 1);
        ASSERT_EQ(testsupport::dialogs().messages.size(), 1);
        EXPECT_EQ(testsupport::dialogs().messages.first(), pagemove::moveFailedText());
        EXPECT_EQ(testsupport::sound().beeps, 1);
    }
}

// A move only gives its rows each other's running indexes. A range without a row at every index, or
// rows that no longer stand where the canvas showed them (another program swapped, deleted or
// renumbered them since the canvas read), is not moved, no step is kept and the user is told; damage
// outside the range is left as it was (the move neither reads nor worsens it).
TEST(PageMoveFailure, DamagedNumberingIsNotCommitted)
{
    // What the canvas read: the row at running index i has ID i + 1.
    const pagemove::HeldPageId asRead = [](qint64 index) { return std::optional<qint64>(index + 1); };
    // held stands in for the IDs that the canvas remembers. Cases that pass it may be refused
    // because a row is no longer the one shown, even when the numbering itself is complete.
    struct Case
    {
        const char *name;
        const char *damage;
        pagemove::HeldPageId held; // empty: the IDs are read
        bool moved;
        bool orderChanged = false; // refused as rows that no longer stand where the canvas read them
    };
    // The move below takes page 5 in front of page 2, so its range is indexes 2 to 5, IDs 3 to 6
    // in the fixture. Giving ID 5 index 3 leaves 3 twice and 4 empty. Setting 5 - sivunumero
    // reverses the first six pages: each index still has a row, so only the held IDs reveal the
    // change. In the last case ID 8 goes from 7 to 6, outside the range, and the move goes ahead.
    const QList<Case> cases{
        {"two pages in the range share an index", "update sivut set sivunumero = 3 where ID = 5", {}, false},
        {"an index in the range stored as a real",
         "update sivut set sivunumero = 3.5 where ID = 4",
         {},
         false},
        {"the held rows are out of date", "update sivut set sivunumero = 5 - sivunumero where ID <= 6",
         asRead, false, true},
        {"two pages of the range swapped since the read",
         "update sivut set sivunumero = case ID when 3 then 3 else 2 end where ID in (3, 4)", asRead, false,
         true},
        {"a row of the range deleted since the read", "delete from sivut where ID = 4", asRead, false, true},
        {"a page of the range renumbered to the end since the read",
         "update sivut set sivunumero = case ID when 4 then 9 else sivunumero - 1 end where sivunumero >= 3",
         asRead, false, true},
        {"two pages after the range share an index",
         "update sivut set sivunumero = 6 where ID = 8",
         {},
         true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::resetPlatform();
        testsupport::TempDir dir;
        const QString path = dir.path("dup.pstrdb");
        ASSERT_TRUE(testsupport::createPlainDocument(path, 10));
        {
            sqlite::Connection db = sqlite::Connection::open(path);
            // The damage is done before the journal is set up and before the rows are read for
            // comparison, so "unchanged" below means still damaged in the same way.
            ASSERT_TRUE(db.exec(c.damage));
        }
        const QHash<qint64, PageState> before = readPages(path);
        JournalOnFile journal(path);
        pagemove::Writer writer;
        const pagemove::Result result = writer.write(path, pagemove::planMove({5}, 2), &journal, c.held);

        if (c.moved) {
            EXPECT_EQ(result.outcome, pagemove::Outcome::Moved);
            // ID 8 keeps its duplicate index 6, while ID 6, the page that was moved, arrives at
            // index 2.
            EXPECT_EQ(readPages(path).value(8).sivunumero, 6);
            EXPECT_EQ(readPages(path).value(6).sivunumero, 2);
            EXPECT_EQ(journal.steps().size(), 1);
            continue;
        }
        EXPECT_EQ(result.outcome, pagemove::Outcome::Failed);
        EXPECT_EQ(readPages(path), before);
        EXPECT_TRUE(journal.steps().isEmpty());
        EXPECT_EQ(testsupport::dialogs().messages, QStringList{pagemove::moveFailedText()});
        EXPECT_EQ(testsupport::sound().beeps, 1);
        if (c.orderChanged)
            EXPECT_EQ(testsupport::dialogs().details, QStringList{pagemove::orderChangedText()});
    }
}

// A move with the IDs the canvas holds, and its Undo, find every row through the table's key: no
// statement of theirs (the journal's included) scans the page table, whatever its size.
TEST(PageMoveReads, AMoveAndItsUndoScanNoTable)
{
    testsupport::resetPlatform();
    testsupport::TempDir dir;
    const QString path = dir.path("held.pstrdb");
    ASSERT_TRUE(testsupport::createPlainDocument(path, 10));
    JournalOnFile journal(path);
    QStringList statements;
    // The fault hook serves as a recorder here: it notes each statement and returns false, which
    // lets the statement run.
    sqlite::testing::setStatementFault([&statements](const QString &sql) {
        statements << sql;
        return false;
    });
    pagemove::Writer writer;
    const pagemove::Result result = writer.write(path, pagemove::planMove({5, 6}, 2), &journal,
                                                 [](qint64 index) { return std::optional<qint64>(index + 1); });
    const bool undone = journal.journal.undo();
    // Removed before the first ASSERT, since an early return would leave the hook with a reference
    // to a list that no longer exists. It also keeps the test's own reads out of the record.
    sqlite::testing::setStatementFault(nullptr);
    ASSERT_EQ(result.outcome, pagemove::Outcome::Moved);
    ASSERT_TRUE(undone);
    for (qint64 page = 0; page < 10; ++page)
        EXPECT_EQ(readPages(path).value(page + 1).sivunumero, page);

    sqlite::Connection db = sqlite::Connection::open(path);
    int planned = 0;
    for (const QString &sql : std::as_const(statements)) {
        // Plans are examined for reads and updates only; other recorded statements are passed
        // over.
        if (!sql.startsWith("SELECT", Qt::CaseInsensitive) && !sql.startsWith("UPDATE", Qt::CaseInsensitive))
            continue;
        QStringList plan;
        // EXPLAIN QUERY PLAN describes how SQLite would find the rows without running the
        // statement, so asking about an UPDATE changes nothing here.
        for (const sqlite::Row &step : db.query("EXPLAIN QUERY PLAN " + sql))
            plan << step.text("detail");
        ++planned;
        // SQLite's plan says SCAN when it goes through a whole table and SEARCH when it uses a key
        // or an index.
        EXPECT_FALSE(plan.join(';').contains("SCAN")) << sql.toStdString() << " -> " << plan.join(';').toStdString();
    }
    // Makes sure that the loop really examined statements; with an empty record the scan check
    // would pass without testing anything.
    EXPECT_GT(planned, 5);
}

TEST(PageMoveFailure, MissingOrNoDocument)
{
    testsupport::resetPlatform();
    testsupport::TempDir dir;
    JournalOnFile journal;
    pagemove::Writer writer;
    // An empty path means that no document is open: the move ends quietly, with no dialog. A path
    // whose file is gone counts as a failure instead, and the user is told.
    EXPECT_EQ(writer.write(QString(), pagemove::planMove({5}, 2), &journal).outcome,
              pagemove::Outcome::NoDocument);
    EXPECT_EQ(testsupport::dialogs().total(), 0);

    const QString gone = dir.path("gone.pstrdb");
    EXPECT_EQ(writer.write(gone, pagemove::planMove({5}, 2), &journal).outcome, pagemove::Outcome::Failed);
    EXPECT_FALSE(QFileInfo::exists(gone)) << "a move never creates a document";
    EXPECT_TRUE(journal.steps().isEmpty());
    EXPECT_EQ(testsupport::dialogs().messages.size(), 1);
}

} // namespace
