/*
 * Checks the in-place text field from the click to the stored text. The placement tests give
 * openingAt a model and a page row in memory and compare the field's box, its text and the target
 * that a later write would use. The document tests use a real file: openingByPoint must find the
 * page without writing, and writeTextToSelection must write the right part of each selected page
 * and leave one undo step, or none if nothing was written. Canvas points and window boxes differ
 * by a fixed shift, less the scroll offset.
 */
#include "document_window/TextEntry.h"
#include "canvas/UndoRecorder.h"
#include "document/Sqlite.h"
#include "render/AreaTextEdit.h"

#include "canvas/CanvasTestSupport.h"
#include "support/AreaLineBuilders.h"
#include "support/DocumentFixture.h"
#include "support/FakePlatform.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace {

const QString kSep = QStringLiteral("<ZRkenttaErotin>");

QString areaLine(int column, int row, int width, int height, const QString &text)
{
    return areatest::area(column, row, width, height, QStringLiteral("&cFFFFFF"), text);
}

// The four texts differ, so the text of an opening tells which part was really read.
document::PageRow pageRow(qint64 id, qint64 division)
{
    document::PageRow row;
    row.ID = id;
    row.sivun_jakaminen = division;
    for (int i = 0; i < 4; ++i)
        row.sivu_teksti[i] = QStringLiteral("text %1").arg(i);
    return row;
}

// Records the steps a command asks for; a step is dropped again when the command says its write failed.
class FakeUndoRecorder : public UndoRecorder
{
public:
    // The step is stored even when the keys are empty, and only the return value reports that
    // case. A test that expects no steps therefore also proves that the command did not ask for an
    // empty one.
    bool TeeUndoTapahtumaKirjaus(const QString &operation, const QString &, const QString &keyColumn,
                                 const QList<qint64> &keys) override
    {
        steps << Step{operation, keyColumn, keys};
        return !keys.isEmpty();
    }
    // Needs a recorded step: removeLast() must not be called on an empty list.
    void discardLastUndoStep() override { steps.removeLast(); }

    struct Step
    {
        QString operation;
        QString keyColumn;
        QList<qint64> keys;
    };
    QList<Step> steps;
};

} // namespace

// A quarter page whose field corner is 144 and whose cell top is 195: the cell is at canvas (120, 195)
// (the page drawing starts at the cell, the canvas stands 20 right in the window, the boxes 4 further).
TEST(TextEntryPlacement, BoxTable)
{
    // The point is in canvas coordinates and the box in window coordinates, so the two cannot be
    // compared directly. part is the quarter that was hit, even on a page that is not divided into
    // quarters.
    struct Case
    {
        const char *name;
        qint64 division;
        qint64 runningIndex;
        QPoint point; // canvas
        bool scrollBarVisible;
        double scroll;
        QRect box;
        QString text;
        int part;
    };
    // Quarter 3: the page is 80 by 88 from (120, 195), so its middle is at (160, 239) and the
    // point (170, 260) is in the lower right. The box starts at 120 + 24 = 144 and 195 + 5 = 200,
    // and moves 37 right and 38 down to (181, 238). In the halves only the height of the point
    // picks the text: lower right and lower left both open text 1 but keep parts 3 and 1. The odd
    // page starts 20 further right, at 164.
    const QList<Case> cases{
        {"quarter 3", 2, 0, {170, 260}, false, 0, {181, 238, 35, 40}, QStringLiteral("text 3"), 3},
        {"quarter 3 scrolled", 2, 0, {170, 260}, true, 120, {181, 118, 35, 40}, QStringLiteral("text 3"), 3},
        {"quarter 3 scroll bar hidden",
         2,
         0,
         {170, 260},
         false,
         120,
         {181, 238, 35, 40},
         QStringLiteral("text 3"),
         3},
        {"quarter 2", 2, 0, {170, 200}, false, 0, {181, 200, 35, 40}, QStringLiteral("text 2"), 2},
        {"quarter 1", 2, 0, {130, 260}, false, 0, {144, 238, 35, 40}, QStringLiteral("text 1"), 1},
        {"quarter 0", 2, 0, {130, 200}, false, 0, {144, 200, 35, 40}, QStringLiteral("text 0"), 0},
        {"half, lower right", 1, 0, {170, 260}, false, 0, {144, 238, 70, 40}, QStringLiteral("text 1"), 3},
        {"half, lower left", 1, 0, {130, 260}, false, 0, {144, 238, 70, 40}, QStringLiteral("text 1"), 1},
        {"half, upper right", 1, 0, {170, 200}, false, 0, {144, 200, 70, 40}, QStringLiteral("text 0"), 2},
        {"whole", 0, 0, {170, 260}, false, 0, {144, 200, 70, 80}, QStringLiteral("text 0"), 3},
        {"division 5 is whole", 5, 0, {130, 200}, false, 0, {144, 200, 70, 80}, QStringLiteral("text 0"), 0},
        {"odd page, quarter 0", 2, 1, {150, 200}, true, 15, {164, 185, 35, 40}, QStringLiteral("text 0"), 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        canvas::FlatplanModel model;
        model.SivuGridiJoukko = {canvastest::cell(120, 195, c.runningIndex, 7)};
        // A hidden scroll bar gives offset 0 whatever value it still holds: with 120 the box stays
        // at y 238, while a visible bar moves it up to 118.
        const int s = textentry::scrollOffset(c.scrollBarVisible, c.scroll);
        const std::optional<textentry::Opening> opening =
            textentry::openingAt(model, pageRow(7, c.division), c.point.x(), c.point.y(), s);
        ASSERT_TRUE(opening.has_value());
        EXPECT_EQ(opening->box, c.box);
        EXPECT_EQ(opening->text, c.text);
        EXPECT_EQ(opening->target.part, c.part);
        EXPECT_EQ(opening->target.pageId, 7);
        EXPECT_FALSE(opening->target.area);
    }
}

TEST(TextEntryPlacement, CustomAreasOpenOverTheDrawnArea)
{
    // An empty index means that no field may open; box and text are then not compared.
    struct Case
    {
        const char *name;
        QString areas;
        int px; // from the page drawing's left edge
        int py;
        int s;
        std::optional<int> index;
        QRect box;
        QString text;
    };
    // Two areas of 4 columns, 40 wide each, that meet at x 40. This is the shared edge the first
    // two cases aim at.
    const QString sideBySide = areaLine(0, 0, 4, 8, QStringLiteral("left")) + QLatin1Char('\n') +
                               areaLine(4, 0, 4, 8, QStringLiteral("right"));
    // Area boxes take only the canvas shift of 20 and no inner margin: the left area starts at 120
    // + 20 = 140 and the right one at 180. x 40 belongs to both areas and the first one wins; 41
    // is already the second. In the case with the empty first line, column 2 and row 1 give 140 +
    // 20 = 160 and 195 + 11 = 206, and the index is 0 because only real areas are counted.
    const QList<Case> cases{
        {"on the shared edge: the first",
         sideBySide,
         40,
         30,
         0,
         0,
         {140, 195, 40, 88},
         QStringLiteral("left")},
        {"right of the edge: the second",
         sideBySide,
         41,
         30,
         0,
         1,
         {180, 195, 40, 88},
         QStringLiteral("right")},
        {"scrolled", sideBySide, 41, 30, 50, 1, {180, 145, 40, 88}, QStringLiteral("right")},
        {"an empty first line is no area",
         QLatin1Char('\n') + areaLine(2, 1, 3, 2, QStringLiteral("only")),
         25,
         15,
         0,
         0,
         {160, 206, 30, 22},
         QStringLiteral("only")},
        {"no area under the point",
         areaLine(0, 0, 2, 2, QStringLiteral("small")),
         60,
         60,
         0,
         std::nullopt,
         {},
         {}},
        {"no areas at all", QString(), 10, 10, 0, std::nullopt, {}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        canvas::FlatplanModel model;
        model.SivuGridiJoukko = {canvastest::cell(120, 195, 0, 9)};
        document::PageRow row = pageRow(9, 3);
        row.tekstivara1 = c.areas;
        const std::optional<textentry::Opening> opening =
            textentry::openingAt(model, row, 120 + c.px, 195 + c.py, c.s);
        // Compares only whether something opened. The cases without an area end at the next check,
        // before the opening is read.
        ASSERT_EQ(opening.has_value(), c.index.has_value());
        if (!opening)
            continue;
        EXPECT_EQ(opening->areaIndex, *c.index);
        EXPECT_EQ(opening->box, c.box);
        EXPECT_EQ(opening->text, c.text);
        EXPECT_TRUE(opening->target.area);
        // The target carries the area lines as they were at opening, unchanged, including an empty
        // first line.
        EXPECT_EQ(opening->target.areasBefore, c.areas);
        // The index names the same area for the write.
        const std::optional<QString> written =
            render::areasWithText(c.areas, opening->areaIndex, QStringLiteral("T"));
        ASSERT_TRUE(written.has_value());
        EXPECT_EQ(render::parseCustomAreaLines(*written).at(*c.index).text, QStringLiteral("T"));
    }
}

TEST(TextEntryPlacement, TheLastPagesRightStripAndEmptySpace)
{
    canvas::FlatplanModel model;
    canvastest::layOutPlainGrid(model, 3);
    const SivuGridiLuokka last = model.SivuGridiJoukko.last();
    // An even page's drawing ends 80 right of its cell's corner, so a point at 90 is beside the
    // drawing but still belongs to that page.
    const QPoint strip(int(last.Xkohta) + 90, int(last.Ykohta) + 30);
    // The page-corner lookup passes over the strip; the field still opens over the page under it.
    EXPECT_EQ(model.PalautaSivunYläkulma(strip.x(), strip.y()).value(0), -1);
    const std::optional<int> left = textentry::fieldLeft(model, strip.x(), strip.y());
    ASSERT_TRUE(left.has_value());
    const int pageLeft = int(last.Xkohta) + (last.Sivunumero % 2 != 0 ? 20 : 0);
    // The 24 is the canvas shift of 20 plus the box margin of 4, the same as in the box table.
    EXPECT_EQ(*left, pageLeft + 24);
    const std::optional<textentry::Opening> opening =
        textentry::openingAt(model, pageRow(last.IDnumero, 0), strip.x(), strip.y(), 0);
    ASSERT_TRUE(opening.has_value());
    EXPECT_EQ(opening->box.left(), pageLeft + 24);

    // Outside every cell both functions must give nothing, although openingAt was handed a valid
    // page row.
    EXPECT_FALSE(textentry::fieldLeft(model, -50, -50).has_value());
    EXPECT_FALSE(textentry::openingAt(model, pageRow(1, 0), -50, -50, 0).has_value());
}

namespace {

// A document of 6 pages: ID n has running number n - 1; 2 halves, 3 quarters, 4 custom; and a model
// whose cells stand in one row 100 apart.
class TextEntryDocumentTest : public ::testing::Test
{
protected:
    // Tests with a table call this again for each case, so it has to work repeatedly: every call
    // makes a new file and fills the model from the start. The recorder is not emptied here.
    void SetUp() override
    {
        testsupport::resetPlatform();
        path = dir.path(QStringLiteral("entry%1.pstrdb").arg(++documents));
        QList<testsupport::FixturePage> pages(6);
        pages[1].division = 1;
        pages[2].division = 2;
        pages[3].division = 3;
        pages[3].customAreas = areaLine(0, 0, 8, 8, QStringLiteral("area"));
        // All pages get four texts, also the undivided ones, so a write into a part that the page
        // does not show would be noticed.
        for (testsupport::FixturePage &p : pages)
            p.texts = QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"),
                                  QStringLiteral("d")};
        ASSERT_TRUE(testsupport::createFixtureDocument(path, 6, 1, false, pages));
        model.SivuGridiJoukko.clear();
        for (int i = 0; i < 6; ++i)
            model.SivuGridiJoukko << canvastest::cell(i * 100, 0, i, i + 1);
    }
    void TearDown() override
    {
        // Runs even when an assertion has left the test early, so a fault that is still set does
        // not reach the next test.
        sqlite::testing::setStatementFault(nullptr);
        testsupport::resetPlatform();
    }
    QString text(qint64 id, int part)
    {
        sqlite::Connection db = sqlite::Connection::open(path);
        return db.query(QStringLiteral("SELECT * FROM sivut WHERE ID=?"), {id})
            .value(0)
            .text(QStringLiteral("sivu%1_teksti").arg(part));
    }
    // The stored change time of the page; an unchanged value is the sign that opening the field
    // wrote nothing to it.
    QString changeTime(qint64 id)
    {
        sqlite::Connection db = sqlite::Connection::open(path);
        return db.query(QStringLiteral("SELECT muutospv FROM sivut WHERE ID=?"), {id})
            .value(0)
            .text(QStringLiteral("muutospv"));
    }
    // The lower right quarter of the cell with running index `i` (odd cells are drawn 20 further right).
    static QPoint lowerRight(int i) { return {i * 100 + (i % 2 ? 20 : 0) + 60, 70}; }
    // Puts copies of the cells into the selection in the given order and keeps duplicates, which
    // one of the write cases relies on.
    void select(const QList<int> &indexes)
    {
        model.ValitutSivut.clear();
        for (int i : indexes)
            model.ValitutSivut << model.SivuGridiJoukko.at(i).kopio();
    }

    testsupport::TempDir dir;
    int documents = 0;
    QString path;
    canvas::FlatplanModel model;
    FakeUndoRecorder recorder;
};

} // namespace

TEST_F(TextEntryDocumentTest, OpeningByPointUsesThePageUnderThePointAndWritesNothing)
{
    struct Case
    {
        const char *name;
        QList<int> selectedBefore;
        Qt::KeyboardModifiers held;
        QList<qint64> selectedAfter; // running numbers
    };
    // The field opens on the second click of a double click, so the selection is toggled twice. A
    // page that was not selected is put in and taken out again, while one that is part of a larger
    // selection stays. In each case the field belongs to the clicked page.
    const QList<Case> cases{
        // The repeated click takes the page out again, as a plain click on the only selected page does.
        {"unselected page, no modifier", {}, Qt::NoModifier, {}},
        {"unselected page, Command: it leaves the selection again", {0}, Qt::ControlModifier, {0}},
        {"another page selected first: the field is still over this page", {2, 1}, Qt::NoModifier, {2, 1}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        select(c.selectedBefore);
        // Has to follow SetUp(), which resets the platform.
        testsupport::keyboard().held = c.held;
        const QString before = changeTime(3);
        const QPoint p = lowerRight(2);
        const std::optional<textentry::Opening> opening =
            textentry::openingByPoint(model, path, p.x(), p.y(), 0);
        ASSERT_TRUE(opening.has_value());
        EXPECT_EQ(opening->target.pageId, 3);
        EXPECT_EQ(opening->text, QStringLiteral("d"));
        // Cell 2 starts at x 200 and y 0: 200 + 24 + 37 = 261 and 5 + 38 = 43, the lower right
        // quarter without scrolling.
        EXPECT_EQ(opening->box, QRect(200 + 24 + 37, 5 + 38, 35, 40));
        EXPECT_EQ(canvastest::numbers(model.ValitutSivut), c.selectedAfter);
        EXPECT_EQ(changeTime(3), before);
    }
}

TEST_F(TextEntryDocumentTest, WritingIntoTheSelectionTable)
{
    struct Case
    {
        const char *name;
        QList<int> selected; // running indexes, before
        int clicked;         // the cell of the context point
        Qt::KeyboardModifiers held;
        QList<qint64> stepKeys;
        QList<qint64> selectedAfter;
    };
    // The step names each page once, although page 1 is selected twice, and the selection keeps
    // its duplicate. An unselected page under the context point is written alone, or with Command
    // together with the selection, and is out of the selection again afterwards.
    const QList<Case> cases{
        {"mixed divisions with a duplicate", {0, 1, 2, 1}, 2, Qt::NoModifier, {0, 1, 2}, {0, 1, 2, 1}},
        {"unselected page alone", {0}, 2, Qt::NoModifier, {2}, {}},
        {"unselected page with Command", {0}, 2, Qt::ControlModifier, {0, 2}, {0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        select(c.selected);
        testsupport::keyboard().held = c.held;
        // The write takes its place from these two fields and not from an argument. They decide
        // which page joins in and which part is meant.
        model.contextuaaliosumaX = lowerRight(c.clicked).x();
        model.contextuaaliosumaY = lowerRight(c.clicked).y();
        ASSERT_TRUE(textentry::writeTextToSelection(model, path, &recorder, QStringLiteral("Typing"),
                                                    QStringLiteral("X"), std::nullopt)
                        .ok());
        ASSERT_EQ(recorder.steps.size(), 1);
        EXPECT_EQ(recorder.steps.first().keyColumn, QStringLiteral("sivunumero"));
        EXPECT_EQ(recorder.steps.first().keys, c.stepKeys);
        // The recorder outlives the case, so without this the next one would find two steps.
        recorder.steps.clear();
        // One point in the lower right means a different part on each page: part 0 on a whole
        // page, 1 on halves and 3 on quarters.
        const QStringList expected[3] = {
            {QStringLiteral("X"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d")}, // whole
            {QStringLiteral("a"), QStringLiteral("X"), QStringLiteral("c"),
             QStringLiteral("d")}, // halves: lower
            {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"),
             QStringLiteral("X")}, // quarters: 3
        };
        for (int i = 0; i < 3; ++i) {
            // A page outside the step's keys must keep all four texts, so undo covers exactly the
            // pages that were written.
            const bool written = c.stepKeys.contains(i);
            for (int part = 0; part < 4; ++part)
                EXPECT_EQ(text(i + 1, part),
                          written ? expected[i].at(part) : QStringList({"a", "b", "c", "d"}).at(part))
                    << "page " << i << " part " << part;
        }
        EXPECT_EQ(canvastest::numbers(model.ValitutSivut), c.selectedAfter);
    }
}

TEST_F(TextEntryDocumentTest, WritingIntoAnEmptySelectionOrAFailingOneKeepsNoStep)
{
    // The point lies outside every cell and nothing is selected, so there is no page to write.
    // That counts as success and not as a failure.
    model.contextuaaliosumaX = -10;
    model.contextuaaliosumaY = -10;
    EXPECT_TRUE(textentry::writeTextToSelection(model, path, &recorder, QStringLiteral("Typing"),
                                                QStringLiteral("X"), std::nullopt)
                    .ok());
    EXPECT_TRUE(recorder.steps.isEmpty());

    select({0, 1});
    sqlite::testing::setStatementFault(
        [](const QString &sql) { return sql.startsWith(QLatin1String("UPDATE")); });
    EXPECT_EQ(textentry::writeTextToSelection(model, path, &recorder, QStringLiteral("Typing"),
                                              QStringLiteral("X"), std::nullopt)
                  .outcome,
              document::TextWriteOutcome::Failed);
    // The recorder drops a step only when told to, so an empty list means that a step taken before
    // the failed write was discarded again.
    EXPECT_TRUE(recorder.steps.isEmpty());
    sqlite::testing::setStatementFault(nullptr);
    // Read from the file: the failed write left no page half changed.
    EXPECT_EQ(text(1, 0), QStringLiteral("a"));

    // Pages are still selected here, so it is the empty path that stops the command, and it must
    // do so without leaving a step.
    EXPECT_EQ(textentry::writeTextToSelection(model, QString(), &recorder, QStringLiteral("Typing"),
                                              QStringLiteral("X"), std::nullopt)
                  .outcome,
              document::TextWriteOutcome::NoDocument);
    EXPECT_TRUE(recorder.steps.isEmpty());
}
