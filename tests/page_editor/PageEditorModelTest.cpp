/*
 * Checks how the page editor finds the field under a point and writes text, colour and direction
 * back to the document. Two table tests need no file; the others work on a real SQLite document
 * that the fixture builds. A model reads its page row on refresh and keeps it, so tests often
 * change the file through a second connection before giving a command. They then compare the
 * outcome, the row as stored and the undo steps recorded. A command must either write and leave
 * one step, or write nothing and leave none.
 */
#include "page_editor/PageEditorModel.h"
#include "canvas/UndoRecorder.h"
#include "document/ColourTable.h"
#include "document/Sqlite.h"

#include "support/AreaLineBuilders.h"
#include "support/DocumentFixture.h"
#include "support/FakePlatform.h"
#include "support/TempDir.h"

#include <QFile>

#include <cstdio>

#include <gtest/gtest.h>

namespace {

// Stands between the fields of one area line. Split on it, field 4 counted from 0 is the
// background code.
const QString kSep = QStringLiteral("<ZRkenttaErotin>");

// Takes the text before the background so that the background can default to white; the builder
// below wants them the other way round.
QString areaLine(int column, int row, int width, int height, const QString &text,
                 const QString &background = QStringLiteral("&cFFFFFF"))
{
    return areatest::area(column, row, width, height, background, text);
}

SivuGridiLuokka cell(qint64 number, qint64 id)
{
    SivuGridiLuokka c;
    c.LisaaTiedot(number * 100.0, 0, id, number);
    return c;
}

// Records the steps asked for; a step is dropped again when its write failed.
class FakeUndoRecorder : public UndoRecorder
{
public:
    // A refused step is not noted at all, so the lists hold the accepted steps alone and stay the
    // same length.
    bool TeeUndoTapahtumaKirjaus(const QString &operation, const QString &, const QString &,
                                 const QList<qint64> &keys) override
    {
        if (refuse)
            return false;
        steps << operation;
        stepKeys << keys;
        return true;
    }
    // Needs a step recorded before it: removeLast must not be called on an empty list.
    void discardLastUndoStep() override
    {
        steps.removeLast();
        stepKeys.removeLast();
    }
    QStringList steps;
    QList<QList<qint64>> stepKeys;
    bool refuse = false;
};

} // namespace

TEST(PageEditorTitle, TitleTable)
{
    struct Case
    {
        const char *name;
        bool separate;
        bool counted;
        qint64 index;
        QString title;
    };
    const QList<Case> cases{
        {"not separate, first", false, false, 0, QStringLiteral("Page 1")},
        {"not separate, seventh", false, true, 6, QStringLiteral("Page 7")},
        {"separate, not counted, front cover", true, false, 0, QStringLiteral("C  1")},
        {"separate, not counted, back cover", true, false, 3, QStringLiteral("C  4")},
        {"separate, not counted, first inner", true, false, 4, QStringLiteral("Page 1")},
        {"separate, counted, cover", true, true, 0, QStringLiteral("Page 1")},
        {"separate, counted, inside front", true, true, 1, QStringLiteral("Page 2")},
        {"separate, counted, inside back", true, true, 2, QStringLiteral("Page 19")},
        {"separate, counted, back", true, true, 3, QStringLiteral("Page 20")},
        {"separate, counted, first inner", true, true, 4, QStringLiteral("Page 3")},
        {"separate, counted, last inner", true, true, 19, QStringLiteral("Page 18")},
    };
    // Twenty cells with the IDs 100 to 119, so a case's index plus 100 is the ID asked for.
    // Separate covers are the first four cells. Uncounted, they are named C and the inner pages
    // start at 1 with index 4. Counted, they take 1, 2, 19 and 20, and an inner page's number is
    // its index less one: 4 gives 3 and 19 gives 18.
    PageEditorNumbering numbering;
    for (int i = 0; i < 20; ++i)
        numbering.cells << cell(i, 100 + i);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        numbering.coversSeparate = c.separate;
        numbering.coversCounted = c.counted;
        EXPECT_EQ(PageEditorModel::title(numbering, 100 + c.index), c.title);
    }
    // An ID that is not among the cells, or an empty numbering, gives no title rather than a
    // made-up number.
    EXPECT_FALSE(PageEditorModel::title(numbering, 7).has_value());
    EXPECT_FALSE(PageEditorModel::title(PageEditorNumbering{}, 100).has_value());
}

// Parts are numbered down the left side and then down the right: 0 upper left, 1 lower left, 2
// upper right, 3 lower right. A point is right of the middle from x 81 and below it from y 89, so
// 81,88 is part 2 and 80,89 is part 1.
TEST(PageEditorGeometry, PagePartTable)
{
    struct Case
    {
        QPoint point;
        int part;
    };
    // The dividing lines belong to the left and the upper part, for the double-click and the menu alike.
    const QList<Case> cases{
        {{80, 88}, 0}, {{81, 88}, 2},   {{80, 89}, 1},  {{81, 89}, 3},
        {{0, 0}, 0},   {{159, 175}, 3}, {{10, 100}, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1,%2").arg(c.point.x()).arg(c.point.y()).toStdString());
        EXPECT_EQ(PageEditorModel::partAt(c.point.x(), c.point.y()), c.part);
    }
}

namespace {

// Pages: ID 1 whole, 2 halves, 3 quarters, 4 custom (two areas), 5 division 7.
class PageEditorModelTest : public ::testing::Test
{
protected:
    // Tests that loop over cases call this again for each one. The counter gives every call a new
    // file name, so no case sees what the one before wrote. The recorder is not reset here; tests
    // that check its steps in a loop clear it themselves.
    void SetUp() override
    {
        testsupport::resetPlatform();
        path = dir.path(QStringLiteral("editor%1.pstrdb").arg(++documents));
        QList<testsupport::FixturePage> pages(5);
        const int divisions[5] = {0, 1, 2, 3, 7};
        // Every page gets four different texts, even where its division uses fewer, so a field
        // read from the wrong column shows up.
        for (int i = 0; i < 5; ++i) {
            pages[i].division = divisions[i];
            pages[i].texts = QStringList{QStringLiteral("t0"), QStringLiteral("t1"), QStringLiteral("t2"),
                                         QStringLiteral("t3")};
        }
        // The small area covers columns 2 to 4 of rows 1 and 2, the lower one all eight columns of
        // rows 4 to 7. Row 0, row 3 and the cells beside the small area belong to no area.
        areas = areaLine(2, 1, 3, 2, QStringLiteral("small")) + QLatin1Char('\n') +
                areaLine(0, 4, 8, 4, QStringLiteral("lower"));
        pages[3].customAreas = areas;
        ASSERT_TRUE(testsupport::createFixtureDocument(
            path, 5, 1, false, pages, {{QStringLiteral("&cFF0000"), QStringLiteral("Red")}}));
    }
    // The fault is shared by the whole process. Clearing it here covers a test that stops at a
    // failed ASSERT, which would otherwise leave later tests with failing statements.
    void TearDown() override { sqlite::testing::setStatementFault(nullptr); }

    // The model holds the row as it was at this refresh; what a test does to the file afterwards
    // is news to it. EXPECT is used because ASSERT cannot return from a function that gives back a
    // value.
    PageEditorModel modelFor(qint64 id)
    {
        PageEditorModel m;
        m.SivunID = id;
        m.Tietokantatiedosto = path;
        EXPECT_TRUE(m.refresh());
        return m;
    }
    // Reads from the file through its own connection, so a check sees what was stored and not what
    // the model holds.
    sqlite::Row row(qint64 id)
    {
        sqlite::Connection db = sqlite::Connection::open(path);
        return db.query(QStringLiteral("SELECT * FROM sivut WHERE ID=?"), {id}).value(0);
    }
    // Plays the other program that changes the document behind the model. A failed ASSERT in here
    // leaves this helper alone; the calling test goes on.
    void exec(const QString &sql, const QVariantList &values = {})
    {
        sqlite::Connection db = sqlite::Connection::open(path);
        ASSERT_TRUE(db.exec(sql, values));
    }

    testsupport::TempDir dir;
    int documents = 0;
    QString path;
    QString areas;
    FakeUndoRecorder recorder;
};

} // namespace

TEST_F(PageEditorModelTest, DoubleClickFieldTable)
{
    struct Case
    {
        const char *name;
        qint64 id;
        QPoint point;
        // Empty when no field lies under the point.
        std::optional<QRect> box;
        QString text;
        int part;
        int area;
    };
    // Points count from the page's corner, boxes from 20,20 outside it. The page is 160 by 176,
    // and areas lie on a grid of 8 by 8 cells, each 20 by 22. The area at 2,1 of size 3x2
    // therefore gets x 20+2*20=60, y 20+1*22=42, width 60 and height 44, and the point 50,30 falls
    // in its first cell.
    const QList<Case> cases{
        {"whole page anywhere", 1, {150, 170}, QRect(20, 20, 160, 176), QStringLiteral("t0"), 3, -1},
        {"halves, upper at 87", 2, {10, 87}, QRect(20, 20, 160, 88), QStringLiteral("t0"), 0, -1},
        {"halves, on the line: upper", 2, {10, 88}, QRect(20, 20, 160, 88), QStringLiteral("t0"), 0, -1},
        {"halves, lower", 2, {150, 89}, QRect(20, 108, 160, 88), QStringLiteral("t1"), 3, -1},
        {"quarters, upper right", 3, {81, 0}, QRect(100, 20, 80, 88), QStringLiteral("t2"), 2, -1},
        {"quarters, lower left", 3, {80, 100}, QRect(20, 108, 80, 88), QStringLiteral("t1"), 1, -1},
        {"quarters, lower right", 3, {100, 100}, QRect(100, 108, 80, 88), QStringLiteral("t3"), 3, -1},
        {"custom area 2,1 3x2", 4, {50, 30}, QRect(60, 42, 60, 44), QStringLiteral("small"), 0, 0},
        {"custom, the lower area", 4, {10, 100}, QRect(20, 108, 160, 88), QStringLiteral("lower"), 0, 1},
        {"custom, outside every area", 4, {10, 10}, std::nullopt, {}, 0, -1},
        {"division 7 has no parts", 5, {10, 10}, std::nullopt, {}, 0, -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const PageEditorModel m = modelFor(c.id);
        const auto target = m.fieldAt(c.point.x(), c.point.y());
        ASSERT_EQ(target.has_value(), c.box.has_value());
        if (!target)
            continue;
        EXPECT_EQ(target->box, *c.box);
        EXPECT_EQ(target->text, c.text);
        EXPECT_EQ(target->areaIndex, c.area);
        // The part is the quarter under the point, whatever the division: the whole page at
        // 150,170 reports 3 although its text is t0. For an area the index counts, and the part in
        // the table is a filler.
        if (c.area < 0) {
            EXPECT_EQ(target->part, c.part);
        }
    }
}

TEST_F(PageEditorModelTest, TextCommitsRecordAStepAndWriteTheFreshRow)
{
    struct Case
    {
        const char *name;
        qint64 id;
        QPoint point;
        QString typed;
        const char *column;
        QString stored;
    };
    // The first point lies in quarter 3 and the second in its upper reaches, yet they must write
    // columns 0 and 1: the division picks the column, not the quarter alone. A part keeps its line
    // breaks as typed.
    const QList<Case> cases{
        {"whole", 1, {150, 170}, QStringLiteral("New"), "sivu0_teksti", QStringLiteral("New")},
        {"lower half",
         2,
         {150, 150},
         QStringLiteral("Two\nlines"),
         "sivu1_teksti",
         QStringLiteral("Two\nlines")},
        {"quarter emptied", 3, {100, 100}, QString(), "sivu3_teksti", QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        recorder = {};
        PageEditorModel m = modelFor(c.id);
        const auto target = m.fieldAt(c.point.x(), c.point.y());
        ASSERT_TRUE(target.has_value());
        ASSERT_TRUE(m.commitText(*target, c.typed, &recorder).ok());
        // Qt treats a null and an empty string as equal, so the emptied quarter passes with
        // either.
        EXPECT_EQ(row(c.id).text(QLatin1String(c.column)), c.stored);
        EXPECT_EQ(recorder.steps, QStringList{QStringLiteral("Typing")});
        EXPECT_EQ(recorder.stepKeys.value(0), QList<qint64>{c.id});
        // The model must hold the new text without another refresh. The digit after "sivu" is the
        // index: sivu1_teksti gives 1.
        EXPECT_EQ(m.row()->sivu_teksti[QString(QLatin1String(c.column)).mid(4, 1).toInt()], c.stored);
    }
}

// Each command rewrites its own area's line of the list as stored and nothing else: the other lines, and
// every line end (CR LF, LF, a final one), stay as they were.
TEST_F(PageEditorModelTest, AreaWritesChangeOnlyTheirLineAndKeepEveryLineEnd)
{
    const QString crlf = QStringLiteral("\r\n");
    const QString lf = QStringLiteral("\n");
    // The last cell of the grid. The lower area is one row shorter here, rows 4 to 6, so the two
    // do not overlap.
    const QString tiny = areaLine(7, 7, 1, 1, QStringLiteral("tiny"));
    exec(QStringLiteral("UPDATE sivut SET tekstivara1=? WHERE ID=4"),
         {areaLine(2, 1, 3, 2, QStringLiteral("small")) + crlf + areaLine(0, 4, 8, 3, QStringLiteral("lower")) +
          lf + tiny + crlf});
    PageEditorModel m = modelFor(4);
    const auto lower = m.fieldAt(10, 100);
    ASSERT_TRUE(lower.has_value());
    // A line break inside the text would split the area's line in two, so it is stored as a space,
    // unlike in a part.
    ASSERT_TRUE(m.commitText(*lower, QStringLiteral("typed\nhere"), &recorder).ok());
    const QString small = areaLine(2, 1, 3, 2, QStringLiteral("small"));
    EXPECT_EQ(row(4).text(QStringLiteral("tekstivara1")),
              small + crlf + areaLine(0, 4, 8, 3, QStringLiteral("typed here")) + lf + tiny + crlf);

    // No refresh comes between the commands, so each has to carry on from what the one before left
    // in the model and the file.
    ASSERT_TRUE(m.setDirection({10, 100}, QStringLiteral("270"), &recorder).ok());
    const QString vertical = areatest::area({"0", "4", "8", "3", "&cFFFFFF", "&c000000", "typed here", "270"});
    EXPECT_EQ(row(4).text(QStringLiteral("tekstivara1")), small + crlf + vertical + lf + tiny + crlf);

    // The stored colour is changed first because a pick takes the code the file holds under that
    // ID, not the one passed in.
    exec(QStringLiteral("UPDATE varit SET varikoodi='&c000080' WHERE ID=1"));
    ASSERT_TRUE(m.setColour({50, 30}, 1, QStringLiteral("&c000080"), &recorder).ok());
    // With the navy background the field after it becomes &cFFFFFF; the other area, on white,
    // keeps &c000000 there.
    const QString navy = areatest::area({"2", "1", "3", "2", "&c000080", "&cFFFFFF", "small", "0"});
    EXPECT_EQ(row(4).text(QStringLiteral("tekstivara1")), navy + crlf + vertical + lf + tiny + crlf);
    EXPECT_EQ(recorder.steps.size(), 3);
}

TEST_F(PageEditorModelTest, ColourColumnFollowsTheStoredDivision)
{
    struct Case
    {
        const char *name;
        qint64 id;
        QPoint point;
        const char *column;
    };
    // The same point goes to different columns: 150,10 lies in quarter 2, which is column 2 on
    // quarters but column 0 on halves, where only the height matters.
    const QList<Case> cases{
        {"whole, lower right", 1, {150, 150}, "sivu0_vari"},
        {"halves, lower right", 2, {150, 150}, "sivu1_vari"},
        {"halves, upper right", 2, {150, 10}, "sivu0_vari"},
        {"quarters, upper right", 3, {150, 10}, "sivu2_vari"},
        {"quarters, lower right", 3, {150, 150}, "sivu3_vari"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        PageEditorModel m = modelFor(c.id);
        ASSERT_TRUE(m.setColour(c.point, 1, QStringLiteral("&cFF0000"), &recorder).ok());
        // A part stores the colour's ID, not its code.
        EXPECT_EQ(row(c.id).text(QLatin1String(c.column)), QStringLiteral("1"));
    }
}

// The colour list is read when the menu is built; another program changes the chosen colour before
// the pick. Still there, a part takes its ID and an area the code it holds now; removed, nothing is
// written, no step stays and the user is told.
TEST_F(PageEditorModelTest, AColourChangedBeforeThePickIsTheColourAsTheFileHoldsIt)
{
    enum class Change { Removed, Renamed, Recoloured };
    struct Page
    {
        const char *name;
        qint64 id;
        QPoint point;
    };
    const Page pages[] = {
        {"whole page", 1, {150, 150}}, {"lower half", 2, {150, 150}}, {"custom area", 4, {10, 100}}};
    for (const Change change : {Change::Removed, Change::Renamed, Change::Recoloured}) {
        for (const Page &p : pages) {
            SCOPED_TRACE(change == Change::Removed   ? "removed"
                         : change == Change::Renamed ? "renamed"
                                                     : "recoloured");
            SCOPED_TRACE(p.name);
            SetUp();
            recorder = {};
            PageEditorModel m = modelFor(p.id);
            // Only the colour table changes here. The page row stays as the model read it, so the
            // pick is not refused as out of date.
            exec(change == Change::Removed ? QStringLiteral("DELETE FROM varit WHERE ID=1")
                 : change == Change::Renamed
                     ? QStringLiteral("UPDATE varit SET varinselitys='Late' WHERE ID=1")
                     : QStringLiteral("UPDATE varit SET varikoodi='&c00FF00' WHERE ID=1"));
            // Taken after the other program's change, so any difference found later comes from the
            // pick itself.
            const sqlite::Row before = row(p.id);
            const PageEditorModel::Result result =
                m.setColour(p.point, 1, QStringLiteral("&cFF0000"), &recorder);

            if (change == Change::Removed) {
                EXPECT_EQ(result.outcome, PageEditorModel::Outcome::Failed);
                EXPECT_EQ(result.error, document::ColourTable::removedSinceShownText());
                EXPECT_TRUE(recorder.steps.isEmpty());
                const sqlite::Row after = row(p.id);
                for (const QString &column : before.columns())
                    EXPECT_EQ(after.value(column), before.value(column)) << column.toStdString();
                continue;
            }
            ASSERT_TRUE(result.ok());
            EXPECT_EQ(recorder.steps.size(), 1);
            if (p.id == 4) {
                const QString code =
                    change == Change::Recoloured ? QStringLiteral("&c00FF00") : QStringLiteral("&cFF0000");
                // The lower area is the second line of the list, and its background is field 4.
                EXPECT_EQ(row(4)
                              .text(QStringLiteral("tekstivara1"))
                              .split(QLatin1Char('\n'))
                              .value(1)
                              .split(kSep)
                              .value(4),
                          code);
            } else {
                // The ID stays 1 through a new name or a new code, so the part's column is the
                // same in both cases.
                EXPECT_EQ(
                    row(p.id).text(p.id == 2 ? QStringLiteral("sivu1_vari") : QStringLiteral("sivu0_vari")),
                    QStringLiteral("1"));
            }
        }
    }
}

TEST_F(PageEditorModelTest, AChangeThatNoLongerFitsThePageIsRefused)
{
    struct Case
    {
        const char *name;
        qint64 id;
        QPoint point;
        QString sql;
        QVariant value;
    };
    // The moved area starts at row 5, which is y 110, so the point at y 100 in row 4 no longer
    // hits it. In the last case the clicked area is untouched and another one differs, and that
    // alone is enough to refuse: the list is compared as a whole, not just the line under the
    // point.
    const QList<Case> cases{
        {"the page became quarters",
         2,
         {150, 150},
         QStringLiteral("UPDATE sivut SET sivun_jakaminen=? WHERE ID=2"),
         2},
        {"the page is no longer custom",
         4,
         {10, 100},
         QStringLiteral("UPDATE sivut SET sivun_jakaminen=? WHERE ID=4"),
         0},
        {"no area at the point any more",
         4,
         {10, 100},
         QStringLiteral("UPDATE sivut SET tekstivara1=? WHERE ID=4"),
         areaLine(0, 0, 1, 1, QStringLiteral("tiny"))},
        {"the area under the point moved",
         4,
         {10, 100},
         QStringLiteral("UPDATE sivut SET tekstivara1=? WHERE ID=4"),
         areaLine(2, 1, 3, 2, QStringLiteral("small")) + QLatin1Char('\n') +
             areaLine(0, 5, 8, 3, QStringLiteral("lower"))},
        {"another area was recoloured",
         4,
         {10, 100},
         QStringLiteral("UPDATE sivut SET tekstivara1=? WHERE ID=4"),
         areaLine(2, 1, 3, 2, QStringLiteral("small"), QStringLiteral("&c00FF00")) + QLatin1Char('\n') +
             areaLine(0, 4, 8, 4, QStringLiteral("lower"))},
    };
    for (const Case &c : cases) {
        for (const bool colour : {false, true}) {
            SCOPED_TRACE(c.name);
            SCOPED_TRACE(colour ? "colour" : "text");
            SetUp();
            recorder = {};
            PageEditorModel m = modelFor(c.id);
            // Found before the file changes, as when a field is already open for typing. The text
            // command carries this target, while the colour command looks again from the point.
            const auto target = m.fieldAt(c.point.x(), c.point.y());
            ASSERT_TRUE(target.has_value());
            exec(c.sql, {c.value});
            const sqlite::Row before = row(c.id);
            const PageEditorModel::Result result =
                colour ? m.setColour(c.point, 1, QStringLiteral("&cFF0000"), &recorder)
                       : m.commitText(*target, QStringLiteral("late"), &recorder);
            EXPECT_EQ(result.outcome, PageEditorModel::Outcome::Refused);
            EXPECT_TRUE(recorder.steps.isEmpty());
            const sqlite::Row after = row(c.id);
            for (const QString &column : before.columns())
                EXPECT_EQ(after.value(column), before.value(column)) << column.toStdString();
            // The editor now holds the fresh row.
            EXPECT_EQ(m.row()->sivun_jakaminen, after.integer(QStringLiteral("sivun_jakaminen")));
            EXPECT_EQ(m.row()->tekstivara1, after.text(QStringLiteral("tekstivara1")));
        }
    }
}

// A copy of the document renamed over it while the field is open has the same rows, yet is not the
// document the text was typed over: nothing is written into it.
TEST_F(PageEditorModelTest, AFileRenamedOverTheDocumentGetsNoText)
{
    // The point used below lies in the lower half of page 2 and in the lower area of page 4, so
    // both kinds of field are covered.
    for (const qint64 id : {qint64(2), qint64(4)}) {
        SCOPED_TRACE(id);
        SetUp();
        recorder = {};
        PageEditorModel m = modelFor(id);
        const auto target = m.fieldAt(10, 100);
        ASSERT_TRUE(target.has_value());
        const QString copy = dir.path(QStringLiteral("copy.pstrdb"));
        ASSERT_TRUE(QFile::copy(path, copy));
        // std::rename replaces an existing file on POSIX systems, where QFile::rename would fail.
        // It also frees the copy's name for the next round, as QFile::copy does not overwrite.
        ASSERT_EQ(std::rename(QFile::encodeName(copy).constData(), QFile::encodeName(path).constData()), 0);
        const sqlite::Row before = row(id);
        EXPECT_EQ(m.commitText(*target, QStringLiteral("late"), &recorder).outcome,
                  PageEditorModel::Outcome::Refused);
        EXPECT_TRUE(recorder.steps.isEmpty());
        const sqlite::Row after = row(id);
        for (const QString &column : before.columns())
            EXPECT_EQ(after.value(column), before.value(column)) << column.toStdString();
    }
}

TEST_F(PageEditorModelTest, ACommandWithNothingToChangeWritesNothing)
{
    struct Case
    {
        const char *name;
        qint64 id;
        QPoint point;
        bool colour; // else the direction
    };
    // The point 150,10 is column 7 of row 0, where page 4 has no area.
    const QList<Case> cases{
        {"colour outside every area", 4, {150, 10}, true},
        {"direction outside every area", 4, {150, 10}, false},
        {"direction of a page without areas", 1, {10, 10}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        recorder = {};
        PageEditorModel m = modelFor(c.id);
        // Compared along with the area list to show that the command did not touch the row.
        const QString before = row(c.id).text(QStringLiteral("muutospv"));
        const PageEditorModel::Result result =
            c.colour ? m.setColour(c.point, 1, QStringLiteral("&cFF0000"), &recorder)
                     : m.setDirection(c.point, QStringLiteral("270"), &recorder);
        EXPECT_EQ(result.outcome, PageEditorModel::Outcome::Nothing);
        EXPECT_TRUE(recorder.steps.isEmpty());
        EXPECT_EQ(row(c.id).text(QStringLiteral("muutospv")), before);
        EXPECT_EQ(row(c.id).text(QStringLiteral("tekstivara1")), c.id == 4 ? areas : QString());
    }
}

// Four failures run in turn on one model and one target, so each has to leave the page fit for the
// next.
TEST_F(PageEditorModelTest, FailuresKeepNoStep)
{
    PageEditorModel m = modelFor(1);
    const auto target = m.fieldAt(10, 10);
    ASSERT_TRUE(target.has_value());
    // Only statements that begin with UPDATE fail, so the model can still read the row and gets as
    // far as the write.
    sqlite::testing::setStatementFault(
        [](const QString &sql) { return sql.startsWith(QLatin1String("UPDATE")); });
    const PageEditorModel::Result failed = m.commitText(*target, QStringLiteral("x"), &recorder);
    // Must be lifted before the next exec, which is an UPDATE itself.
    sqlite::testing::setStatementFault(nullptr);
    EXPECT_EQ(failed.outcome, PageEditorModel::Outcome::Failed);
    EXPECT_FALSE(failed.error.isEmpty());
    EXPECT_TRUE(recorder.steps.isEmpty());
    EXPECT_EQ(row(1).text(QStringLiteral("sivu0_teksti")), QStringLiteral("t0"));

    // Giving the row another ID makes page 1 vanish without losing its contents; it is put back
    // below.
    exec(QStringLiteral("UPDATE sivut SET ID=99 WHERE ID=1"));
    const PageEditorModel::Result gone = m.commitText(*target, QStringLiteral("x"), &recorder);
    EXPECT_EQ(gone.outcome, PageEditorModel::Outcome::Failed);
    EXPECT_EQ(gone.error, QStringLiteral("The page is no longer in the document."));
    EXPECT_TRUE(recorder.steps.isEmpty());
    exec(QStringLiteral("UPDATE sivut SET ID=1 WHERE ID=99"));
    ASSERT_TRUE(m.refresh());

    // Without an undo step the text must not be written, or the change could not be taken back.
    recorder.refuse = true;
    EXPECT_EQ(m.commitText(*target, QStringLiteral("x"), &recorder).outcome,
              PageEditorModel::Outcome::NotRecorded);
    EXPECT_EQ(row(1).text(QStringLiteral("sivu0_teksti")), QStringLiteral("t0"));

    m.Tietokantatiedosto = dir.path(QStringLiteral("gone.pstrdb"));
    EXPECT_EQ(m.commitText(*target, QStringLiteral("x"), &recorder).outcome,
              PageEditorModel::Outcome::NoDocument);
    // SQLite by default creates a missing file when it opens one, so a failed command could leave
    // an empty document behind.
    EXPECT_FALSE(QFile::exists(m.Tietokantatiedosto));
}
