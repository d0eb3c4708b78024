/*
 * Runs page commands on a document file in a temporary directory, then checks the page rows, the
 * undo steps and the dialogs. The builders at the top make a command state or a fixture page;
 * make() writes the pages to the fixture's path and opens a fake recorder on it, and run() hands
 * path, recorder, selection and state to the write loop. make() therefore has to come before run()
 * and exec(). A copied composition outlives the run that took it, so a later run in the same test
 * can paste it.
 */
#include "document_window/PageWriteLoop.h"
#include "document/Sivurakenneluokka.h"

#include "ContextMenuFakes.h"
#include "support/DocumentFixture.h"
#include "support/FakePlatform.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

using namespace menutest;
using testsupport::FixturePage;

namespace {

PageCommandState command(FlatplanMenuCommand c)
{
    PageCommandState s;
    s.command = c;
    return s;
}

// The command and the stored number travel together: 0 is a whole page, 1 halves, and other values
// take the quarter command. division(2) therefore gives QuarterPage with division 2.
PageCommandState division(int value)
{
    PageCommandState s = command(value == 0   ? FlatplanMenuCommand::WholePage
                                 : value == 1 ? FlatplanMenuCommand::HalfPage
                                              : FlatplanMenuCommand::QuarterPage);
    s.divisionMark = true;
    s.division = value;
    return s;
}

// Carries both ID and code because the target decides which is stored: a page part takes the ID,
// such as "7", and an area of a custom page takes the code, such as "&cFFFF00". The part matters
// for divided pages, px and py for areas.
PageCommandState colour(const QString &id, const QString &code, int part, int px = 0, int py = 0)
{
    PageCommandState s = command(FlatplanMenuCommand::Colour);
    s.colourMark = true;
    s.colourId = id;
    s.colourCode = code;
    s.clickedPart = part;
    s.px = px;
    s.py = py;
    return s;
}

PageCommandState design(const QString &areas)
{
    PageCommandState s = command(FlatplanMenuCommand::LibraryDesign);
    s.designMark = true;
    s.designText = areas;
    return s;
}

// Colours and texts fill the parts from 0 upwards, so {"1", "2"} colours parts 0 and 1. The four
// texts differ, which lets a test tell which part it reads back. div is not checked: 3 is a custom
// page, and a test also passes 4.
FixturePage page(int div, QStringList colours = {}, QString areas = {}, QString picture = {})
{
    FixturePage p;
    p.division = div;
    p.colours = std::move(colours);
    p.texts = {"t0", "t1", "t2", "t3"};
    p.customAreas = std::move(areas);
    p.picture = std::move(picture);
    return p;
}

class PageWriteLoopTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        testsupport::resetPlatform();
        document::unohdaSivurakenneKopio();
        // Names the file without creating it; the document exists once make() has run.
        path = dir.path("issue.pstrdb");
    }
    // The document's colours are IDs 1 to 9; the tests' colour codes are theirs.
    void make(const QList<FixturePage> &pages)
    {
        const QList<testsupport::FixtureColour> colours{
            {"&c112233", "One"},   {"&c00FF00", "Two"},   {"&c333333", "Three"},
            {"&c444444", "Four"},  {"&c555555", "Five"},  {"&c666666", "Six"},
            {"&cFFFF00", "Seven"}, {"&c888888", "Eight"}, {"&c999999", "Nine"}};
        ASSERT_TRUE(testsupport::createFixtureDocument(path, int(pages.size()), 1, false, pages, colours));
        // Opened after the document is written. A second make() in one test replaces the recorder,
        // and the steps of the earlier one go with it.
        recorder = std::make_unique<FakeUndoRecorder>(path);
    }
    bool run(const QList<qint64> &pages, const PageCommandState &state)
    {
        return PageWriteLoop::run(path, recorder.get(), pages, state);
    }
    // Works through its own connection, past the write loop and the recorder, so rows and triggers
    // set up here add no undo step.
    void exec(const QString &sql)
    {
        sqlite::Connection db = sqlite::Connection::open(path);
        ASSERT_TRUE(db.exec(sql)) << db.error().toStdString();
    }

    // Declared before the recorder, so it is destroyed after it: the directory outlasts the object
    // working on a file inside it.
    testsupport::TempDir dir;
    QString path;
    std::unique_ptr<FakeUndoRecorder> recorder;
};

TEST_F(PageWriteLoopTest, NoSelectedPageWritesAndRecordsNothing)
{
    make(QList<FixturePage>(3));
    const auto before = allPages(path);
    // An empty selection counts as success, not as a failure: the result is true, with no step and
    // no dialog.
    EXPECT_TRUE(run({}, division(2)));
    EXPECT_EQ(allPages(path), before);
    EXPECT_TRUE(recorder->steps.isEmpty());
    EXPECT_EQ(testsupport::dialogs().total(), 0);
}

TEST_F(PageWriteLoopTest, OneStepInSelectionOrderAndOneChangeTime)
{
    make(QList<FixturePage>(8));
    // The selection is out of numeric order, so keys that had been sorted to 2, 5, 7 would fail
    // the check below.
    EXPECT_TRUE(run({7, 2, 5}, division(2)));
    ASSERT_EQ(recorder->steps.size(), 1);
    EXPECT_EQ(recorder->steps.first().operation, "Page Arrangement");
    EXPECT_EQ(recorder->steps.first().keys, (QList<qint64>{7, 2, 5}));
    // The time of the first page written is the reference. The others must match it to the second,
    // which holds reliably when the run takes the time once and not page by page.
    const QString stamp = pageText(path, 7, "muutospv");
    EXPECT_FALSE(stamp.isEmpty());
    EXPECT_TRUE(QDateTime::fromString(stamp, "yyyy-MM-dd HH:mm:ss").isValid()) << stamp.toStdString();
    for (qint64 n : {2, 5}) {
        EXPECT_EQ(pageText(path, n, "muutospv"), stamp);
        EXPECT_EQ(pageValue(path, n, "sivun_jakaminen").toInt(), 2);
    }
    // Page 3 lies between the selected 2 and 5, so writing a range in place of the listed pages
    // would show here.
    EXPECT_TRUE(pageText(path, 3, "muutospv").isEmpty());
    EXPECT_EQ(pageValue(path, 3, "sivun_jakaminen").toInt(), 0);
}

TEST_F(PageWriteLoopTest, DivisionsAndDesignsChangeOnlyTheirColumns)
{
    const QString areas = areaLine("0", "0", "8", "8");
    // Pages are numbered from 0 in list order: 0 is custom with areas, 1 is in halves, 2 is in
    // quarters with a picture.
    make(
        {page(3, {"1", "2"}, areas), page(1, {"1", "2"}), page(2, {"1", "2", "3", "4"}, {}, "iVBORw0KGgo=")});

    EXPECT_TRUE(run({0}, division(0))); // custom page to whole page keeps its areas
    EXPECT_EQ(pageValue(path, 0, "sivun_jakaminen").toInt(), 0);
    EXPECT_EQ(pageText(path, 0, "tekstivara1"), areas);

    const QString designAreas = areaLine("0", "0", "4", "4");
    EXPECT_TRUE(run({1}, design(designAreas))); // half page becomes a custom page; its parts stay
    EXPECT_EQ(pageValue(path, 1, "sivun_jakaminen").toInt(), 3);
    EXPECT_EQ(pageText(path, 1, "tekstivara1"), designAreas);
    // Part columns count from 0, so sivu1 holds the second colour, "2", and the second text, "t1".
    EXPECT_EQ(pageText(path, 1, "sivu1_vari"), "2");
    EXPECT_EQ(pageText(path, 1, "sivu1_teksti"), "t1");

    EXPECT_TRUE(run({2}, command(FlatplanMenuCommand::DeletePicture)));
    EXPECT_EQ(pageText(path, 2, "sivun_kuva"), "");
    EXPECT_EQ(pageValue(path, 2, "sivun_jakaminen").toInt(), 2);
    EXPECT_EQ(pageText(path, 2, "sivu3_vari"), "4");
    EXPECT_EQ(recorder->steps.last().operation, "Delete Picture");
}

TEST_F(PageWriteLoopTest, AColourGoesWhereEachPageWasClicked)
{
    // Two areas side by side, L from 0 and R from 4, both 4 wide. The click at 60, 60 must find R
    // and leave L as it was.
    const QString areas = areaLine("0", "0", "4", "8", "L") + "\n" + areaLine("4", "0", "4", "8", "R");
    make({page(2), page(1), page(0), page(3, {}, areas), page(4), page(3)});
    // Lower right quarter, 60 units right and 60 down of the text-field corner.
    EXPECT_TRUE(run({0, 1, 2, 3, 4, 5}, colour("7", "&cFFFF00", 3, 60, 60)));
    EXPECT_EQ(recorder->steps.first().operation, "Colors");
    // One click, read by division: quarter 3 stays part 3 on a page in quarters, becomes part 1 on
    // a page in halves and part 0 on a whole page.
    EXPECT_EQ(pageText(path, 0, "sivu3_vari"), "7");
    EXPECT_EQ(pageText(path, 0, "sivu0_vari"), "");
    EXPECT_EQ(pageText(path, 1, "sivu1_vari"), "7");
    EXPECT_EQ(pageText(path, 2, "sivu0_vari"), "7");
    EXPECT_EQ(pageText(path, 4, "sivu0_vari"), "7"); // a division outside 0 to 3
    const QStringList lines = pageText(path, 3, "tekstivara1").split('\n');
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines.at(0), areaLine("0", "0", "4", "8", "L"));
    // In an area line the colour is field 4 and the text field 6, counted from 0. The colour
    // changes and the text stays.
    EXPECT_EQ(lines.at(1).split(kSep).mid(4, 3), (QStringList{"&cFFFF00", "&c000000", "R"}));
    EXPECT_EQ(pageText(path, 3, "sivu0_vari"), ""); // an area takes the code, never the ID
    // A custom page without areas keeps its empty list and its division.
    EXPECT_EQ(pageText(path, 5, "tekstivara1"), "");
    EXPECT_EQ(pageValue(path, 5, "sivun_jakaminen").toInt(), 3);
    EXPECT_FALSE(pageText(path, 5, "muutospv").isEmpty());
}

TEST_F(PageWriteLoopTest, DamagedAreaListsNeverStopAColour)
{
    // Three lists: a bare line break, a line with two fields followed by an empty one, and a good
    // line with a trailing break.
    make({page(3, {}, "\n"), page(3, {}, "0" + kSep + "0\n\n"),
          page(3, {}, areaLine("0", "0", "8", "8") + "\n")});
    EXPECT_TRUE(run({0, 1, 2}, colour("1", "&c112233", 0, 10, 10)));
    // A list without a usable area must come back character for character, not tidied up.
    EXPECT_EQ(pageText(path, 0, "tekstivara1"), "\n");
    EXPECT_EQ(pageText(path, 1, "tekstivara1"), "0" + kSep + "0\n\n");
    const QString third = pageText(path, 2, "tekstivara1");
    // The trailing break survives the rewrite of the line before it.
    EXPECT_TRUE(third.endsWith("\n"));
    EXPECT_EQ(third.split('\n').first().split(kSep).at(4), "&c112233");
}

TEST_F(PageWriteLoopTest, AColourThatHitsNoAreaOnAnyPageIsNoStep)
{
    make({page(3, {}, areaLine("2", "2", "4", "4")), page(3, {}, "")});
    const QList<QVariantList> before = allPages(path);
    // Left of the area on the first page, nothing at all on the second.
    EXPECT_TRUE(run({0, 1}, colour("1", "&c112233", 0, 10, 10)));
    // A run that hits nothing succeeds but leaves neither a step nor a new change time. One hit
    // among the selected pages is enough to make a step, as the second run shows.
    EXPECT_TRUE(recorder->steps.isEmpty());
    EXPECT_EQ(allPages(path), before);
    // The same colour inside the area is one step.
    EXPECT_TRUE(run({0, 1}, colour("1", "&c112233", 0, 30, 30)));
    EXPECT_EQ(recorder->steps.size(), 1);
}

TEST_F(PageWriteLoopTest, CopyKeepsTheLastPageAndPasteKeepsWhatTheCopyLacks)
{
    // The source fills part 0 alone. Its other parts, picture and areas are empty, which is what
    // the paste must not carry over to the full targets.
    FixturePage source = page(0, {"5"});
    source.texts = {"Cover story"};
    FixturePage target = page(2, {"1", "2", "3", "4"}, areaLine("0", "0", "8", "8"), "iVBORw0KGgo=");
    make({page(1, {"9"}), source, target, target});
    // Values other than 0 on page 3 make it visible that the paste writes these two columns even
    // when the copy holds 0.
    exec("update sivut set integervara1=4, integervara2=6 where sivunumero=3");

    const auto beforeCopy = allPages(path);
    // Two pages are selected and the last one, page 1, is kept. Had page 0 been kept, the paste
    // would bring colour "9" in place of "5".
    EXPECT_TRUE(run({0, 1}, command(FlatplanMenuCommand::CopyComposition)));
    ASSERT_TRUE(PageWriteLoop::hasCopiedComposition());
    EXPECT_EQ(recorder->steps.last().operation, "Page Arrangement");
    EXPECT_FALSE(pageText(path, 1, "muutospv").isEmpty());
    // Nothing but the change time moved.
    exec("update sivut set muutospv=NULL");
    EXPECT_EQ(allPages(path), beforeCopy);

    // The copied page changes afterwards; the paste is of the page as it was copied.
    exec("update sivut set sivu0_teksti='Changed' where sivunumero=1");
    exec("update sivut set muutospv='2020-01-02 03:04:05' where sivunumero in (2,3)");
    EXPECT_TRUE(run({3, 2}, command(FlatplanMenuCommand::PasteComposition)));
    EXPECT_EQ(recorder->steps.last().operation, "Paste Page Composition");
    EXPECT_EQ(recorder->steps.last().keys, (QList<qint64>{3, 2}));
    // Traced for part 0 and part 1: colour "1" becomes "5" from the copy, while "2" stays because
    // the copy has no colour there. The division goes from 2 to 0, so 0 counts as a value and not
    // as missing.
    for (qint64 n : {2, 3}) {
        SCOPED_TRACE(n);
        EXPECT_EQ(pageValue(path, n, "sivun_jakaminen").toInt(), 0);
        EXPECT_EQ(pageText(path, n, "sivu0_vari"), "5");
        EXPECT_EQ(pageText(path, n, "sivu0_teksti"), "Cover story");
        EXPECT_EQ(pageText(path, n, "sivu1_vari"), "2");
        EXPECT_EQ(pageText(path, n, "sivu3_teksti"), "t3");
        EXPECT_EQ(pageText(path, n, "sivun_kuva"), "iVBORw0KGgo=");
        EXPECT_EQ(pageText(path, n, "tekstivara1"), areaLine("0", "0", "8", "8"));
        EXPECT_EQ(pageValue(path, n, "integervara1").toInt(), 0); // always written
        EXPECT_EQ(pageValue(path, n, "integervara2").toInt(), 0);
        // Unlike the other page commands checked here, a paste leaves the change time as it was.
        EXPECT_EQ(pageText(path, n, "muutospv"), "2020-01-02 03:04:05");
    }
}

TEST_F(PageWriteLoopTest, UndoRestoresEveryCommand)
{
    struct Case
    {
        const char *name;
        PageCommandState state;
    };
    // The order matters: paste comes after copy, since without a composition copied earlier it
    // would have nothing to paste.
    const Case cases[] = {
        {"quarters", division(2)},
        {"design", design(areaLine("1", "1", "2", "2"))},
        {"delete picture", command(FlatplanMenuCommand::DeletePicture)},
        {"colour part", colour("2", "&c00FF00", 2, 50, 10)},
        {"copy", command(FlatplanMenuCommand::CopyComposition)},
        {"paste", command(FlatplanMenuCommand::PasteComposition)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The old file goes first so that make() builds the same three pages again for the next
        // case.
        QFile::remove(path);
        make({page(3, {}, areaLine("0", "0", "8", "8"), "iVBORw0KGgo="), page(2, {"1", "1", "1", "1"}),
              page(0, {}, {}, "iVBORw0KGgo=")});
        const auto before = allPages(path);
        EXPECT_TRUE(run({2, 0, 1}, c.state));
        // A copy moves only the change time, so in that case this is all that undo has to put
        // back.
        recorder->undo();
        EXPECT_EQ(allPages(path), before);
    }
}

TEST_F(PageWriteLoopTest, AFailingPageWritesNothingAndDropsTheStep)
{
    make(QList<FixturePage>(4));
    // The trigger aborts the update of page 2. With the selection 1, 2, 3 page 1 is written before
    // that, so the unchanged rows below prove that its write was taken back too.
    exec("create trigger refuse before update on sivut when old.sivunumero=2 "
         "begin select raise(abort, 'page 2 is locked'); end");
    const auto before = allPages(path);
    EXPECT_FALSE(run({1, 2, 3}, division(1)));
    EXPECT_EQ(allPages(path), before);
    EXPECT_TRUE(recorder->steps.isEmpty());
    // The step is begun before the failure is known, so it has to be discarded and must not stay
    // as an undo of nothing.
    EXPECT_EQ(recorder->discarded, 1);
    ASSERT_EQ(testsupport::dialogs().cautions.size(), 1);
    EXPECT_TRUE(testsupport::dialogs().cautions.first().contains("page 2 is locked"));

    // A failed copy leaves the composition copied before.
    testsupport::resetPlatform();
    EXPECT_TRUE(run({0}, command(FlatplanMenuCommand::CopyComposition)));
    exec("update sivut set sivu0_teksti='Not copied' where sivunumero=3");
    EXPECT_FALSE(run({3, 2}, command(FlatplanMenuCommand::CopyComposition)));
    EXPECT_TRUE(run({1}, command(FlatplanMenuCommand::PasteComposition)));
    // The paste is of page 0, whose text is empty. "Not copied" here would mean that the failed
    // run had replaced the composition.
    EXPECT_EQ(pageText(path, 1, "sivu0_teksti"), "");
}

TEST_F(PageWriteLoopTest, AMissingDocumentIsReportedOnceAndNothingIsRecorded)
{
    make(QList<FixturePage>(3));
    // Removed after the recorder is made, so it is the run that meets the missing file. Three
    // pages are selected, yet one caution and one beep are expected.
    QFile::remove(path);
    EXPECT_FALSE(run({0, 1, 2}, division(2)));
    EXPECT_EQ(testsupport::dialogs().cautions.size(), 1);
    EXPECT_EQ(testsupport::sound().beeps, 1);
    EXPECT_TRUE(recorder->steps.isEmpty());
    // SQLite by default creates a missing file when it opens one, so a failed run could otherwise
    // leave an empty document behind.
    EXPECT_FALSE(QFile::exists(path));
}

TEST_F(PageWriteLoopTest, APageNumberWithoutARowIsPassedOver)
{
    make(QList<FixturePage>(2));
    // An SQL update that matches no row is not an error, so page 9 neither fails the run nor stops
    // page 1 from being written.
    EXPECT_TRUE(run({1, 9}, division(1)));
    EXPECT_EQ(pageValue(path, 1, "sivun_jakaminen").toInt(), 1);
    EXPECT_EQ(testsupport::dialogs().total(), 0);
}

} // namespace
