/*
 * Drives the flatplan's right-click menu from a simulated click to the result in the document
 * file. The fixture writes a real document and a custom page library into a temporary directory,
 * then puts a fake host and the menu object over them. A test calls makeDocument(), then build(),
 * then choose(), in that order, because each step uses what the one before created. Results are
 * read back from the document file and from what the fake host recorded: undo steps, selection and
 * opened windows. Several tests change a file between build() and choose(), or between two builds,
 * to pin down when the menu reads its data.
 */
#include "document_window/ContextMenu.h"
#include "canvas/CustomAreaAt.h"
#include "document/ColourTable.h"
#include "document/Sivurakenneluokka.h"
#include "document_window/PageWriteLoop.h"

#include "ContextMenuFakes.h"
#include "support/DocumentFixture.h"
#include "support/FakePlatform.h"
#include "support/TempDir.h"
#include "ui_text/AppSettings.h"

#include <QMenu>

#include <gtest/gtest.h>

#include <memory>

using namespace menutest;
using testsupport::FixtureColour;
using testsupport::FixturePage;

namespace {

// Document, library, host and menu are made anew for each test, but the fakes, the settings and
// the copied composition are shared by the whole process, so SetUp() has to bring those back to a
// known state.
class ContextMenuTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        testsupport::resetPlatform();
        // A copied composition outlasts the window it was copied in. One left by an earlier test
        // would put a Paste item into the menus compared here.
        document::unohdaSivurakenneKopio();
        docPath = dir.path("issue.pstrdb");
        libPath = dir.path("PalstoraCustomPages.pstrcu");
        ui_text::appSettings().locateCustomPageLibrary = nullptr;
        ui_text::appSettings().CustomPageTietokantaTiedosto = libPath;
    }
    // The settings outlive the fixture, so the path is cleared to keep a later test from seeing
    // this test's library.
    void TearDown() override { ui_text::appSettings().CustomPageTietokantaTiedosto.clear(); }

    // A document of `pages` pages with the given colours and a library with the given designs.
    void makeDocument(const QList<FixturePage> &pages, const QList<FixtureColour> &colours,
                      const QList<std::pair<QString, QString>> &designs = {})
    {
        // Tests that loop over cases call this once per case. Removing both files first means that
        // colours and areas written by the previous case cannot satisfy the checks of the next.
        QFile::remove(docPath);
        QFile::remove(libPath);
        // ASSERT_ macros return from the function they stand in and so need a void one. That is
        // why this helper returns nothing, while build(), which returns the menu lines, checks
        // with EXPECT_.
        ASSERT_TRUE(testsupport::createFixtureDocument(docPath, int(pages.size()), 1, false, pages, colours));
        createLibrary(libPath, designs);
        host = std::make_unique<FakeHost>(docPath, int(pages.size()));
        menu = std::make_unique<FlatplanContextMenu>(*host);
    }

    // Builds the menu for a right-click on `page` at (dx, dy) inside its cell.
    QStringList build(int page, int dx = 40, int dy = 30)
    {
        // A new QMenu for each click, so the items of an earlier menu are neither listed nor found
        // by choose().
        base = std::make_unique<QMenu>();
        EXPECT_TRUE(menu->Canvas1_ConstructContextualMenu(base.get(), host->pointX(page, dx),
                                                          host->pointY(page, dy)));
        return describe(base.get());
    }

    // Chooses the item shown as `text` (the n-th of that text) of the menu built last.
    void choose(const QString &text, int nth = 0)
    {
        const QList<QAction *> actions = findActions(base.get(), text);
        // nth counts from 0, so nth = 1 needs at least two items of that text. Stopping here keeps
        // at(nth) inside the list.
        ASSERT_GT(actions.size(), nth) << text.toStdString();
        // False is expected for commands that do their work as well as for those that refuse, so
        // the result tells nothing about success. The tests look at the file and the host for
        // that.
        EXPECT_FALSE(menu->Canvas1_ContextualMenuAction(actions.at(nth)));
    }

    // Members are destroyed in reverse order: the QMenu first, then the menu object, then the host
    // it was constructed with, and the directory holding the files last. Keep this order when
    // adding members.
    testsupport::TempDir dir;
    QString docPath, libPath;
    std::unique_ptr<FakeHost> host;
    std::unique_ptr<FlatplanContextMenu> menu;
    std::unique_ptr<QMenu> base;
};

// ---- menu contents

struct MenuCase
{
    // Becomes the last part of the test's name, so it has to be unique among the cases and made of
    // letters, digits or underscores.
    const char *name;
    // An open library window takes away the "Custom Pages" leaf and the separator above it, and
    // the "Colors" leaf with its separator too.
    bool libraryWindowOpen;
    // A shown colours tab takes away just the "Colors" leaf and its separator. Either flag is
    // enough for that, so the leaf is expected only in the cases where both are false.
    bool coloursTabShown;
    QStringList designs;
    QStringList colours;
    // Lines as describe() gives them: two leading spaces mark an entry of a submenu and "-" a
    // separator. A design named "-" prints the same way, so this list cannot tell the two apart.
    QStringList expected;
};

// The items below the two submenus, which are the same in all the cases. There is no Paste item
// because nothing has been copied when these tests run.
const QStringList kTail = {"-",         "Add picture", "Delete Picture",       "-",
                           "Edit Page", "-",           "Copy Page Composition"};

QStringList withTail(QStringList head)
{
    return head + kTail;
}

class ContextMenuContents : public ContextMenuTest, public ::testing::WithParamInterface<MenuCase>
{
};

TEST_P(ContextMenuContents, ListsTheItemsForAClickOnAPage)
{
    const MenuCase &c = GetParam();
    QList<FixtureColour> colours;
    // All colours share one code and all designs one area, since these cases compare names and
    // order and not what gets applied.
    for (const QString &meaning : c.colours)
        colours << FixtureColour{"&c112233", meaning};
    QList<std::pair<QString, QString>> designs;
    for (const QString &name : c.designs)
        designs << std::pair{name, areaLine("0", "0", "8", "8")};
    makeDocument(QList<FixturePage>(3), colours, designs);
    // Set after makeDocument(), which replaces the host and would lose flags set earlier.
    host->libraryOpen = c.libraryWindowOpen;
    host->coloursTab = c.coloursTabShown;

    EXPECT_EQ(build(1), c.expected);
    // build() counts pages from 0 while the menu reports the page number from 1, so index 1 is
    // page 2.
    EXPECT_EQ(menu->sivunContextuaaliNumero(), 2);
    // The three lists run in parallel: the same index gives a colour's meaning, its ID and its
    // code. The meanings are compared as stored, so "Two\nlines" keeps its line break here
    // although the menu shows a space.
    EXPECT_EQ(menu->contextuaaliVarit(), c.colours);
    EXPECT_EQ(menu->contextuaaliVariKoodit().size(), c.colours.size());
    EXPECT_EQ(menu->contextuaaliVariArvot().size(), c.colours.size());
    // Building the menu is silent even when the library holds no designs or the document no
    // colours.
    EXPECT_EQ(testsupport::dialogs().total(), 0);
}

// Designs and colours keep their stored order: "Spread A" comes before "Ads". An ampersand is
// doubled because Qt would otherwise take it as a shortcut mark and not show it. An empty library
// still leaves the separator under "1/4 Page", and a document without colours still shows
// "Colors".
INSTANTIATE_TEST_SUITE_P(
    Cases, ContextMenuContents,
    ::testing::Values(MenuCase{"Full",
                               false,
                               false,
                               {"Spread A", "Ads"},
                               {"Red", "Blue"},
                               withTail({"Page Arrangement", "  Whole Page", "  Half Page", "  1/4 Page",
                                         "  -", "  Spread A", "  Ads", "  -", "  Custom Pages", "Colors",
                                         "  Red", "  Blue", "  -", "  Colors"})},
                      MenuCase{"LibraryWindowOpen",
                               true,
                               false,
                               {"Spread A"},
                               {"Red"},
                               withTail({"Page Arrangement", "  Whole Page", "  Half Page", "  1/4 Page",
                                         "  -", "  Spread A", "Colors", "  Red"})},
                      MenuCase{"LibraryWindowOpenEmptyLibrary",
                               true,
                               false,
                               {},
                               {"Red"},
                               withTail({"Page Arrangement", "  Whole Page", "  Half Page", "  1/4 Page",
                                         "  -", "Colors", "  Red"})},
                      MenuCase{"ColoursTabShown",
                               false,
                               true,
                               {},
                               {"Red"},
                               withTail({"Page Arrangement", "  Whole Page", "  Half Page", "  1/4 Page",
                                         "  -", "  -", "  Custom Pages", "Colors", "  Red"})},
                      MenuCase{"NoColoursNoLeafIsAPlainItem",
                               false,
                               true,
                               {},
                               {},
                               withTail({"Page Arrangement", "  Whole Page", "  Half Page", "  1/4 Page",
                                         "  -", "  -", "  Custom Pages", "Colors"})},
                      MenuCase{"NoColoursWithLeaf",
                               false,
                               false,
                               {},
                               {},
                               withTail({"Page Arrangement", "  Whole Page", "  Half Page", "  1/4 Page",
                                         "  -", "  -", "  Custom Pages", "Colors", "  -", "  Colors"})},
                      MenuCase{"SeparatorMeaning",
                               true,
                               false,
                               {"-"},
                               {"Red", "-", "Blue"},
                               withTail({"Page Arrangement", "  Whole Page", "  Half Page", "  1/4 Page",
                                         "  -", "  -", "Colors", "  Red", "  -", "  Blue"})},
                      MenuCase{"DuplicateDesignNames",
                               true,
                               true,
                               {"Untitled", "Untitled"},
                               {"Red"},
                               withTail({"Page Arrangement", "  Whole Page", "  Half Page", "  1/4 Page",
                                         "  -", "  Untitled", "  Untitled", "Colors", "  Red"})},
                      MenuCase{
                          "NamesShownLiterally",
                          true,
                          true,
                          {"Ads & Promo"},
                          {"Black & White", "Two\nlines"},
                          withTail({"Page Arrangement", "  Whole Page", "  Half Page", "  1/4 Page", "  -",
                                    "  Ads && Promo", "Colors", "  Black && White", "  Two lines"})}),
    [](const ::testing::TestParamInfo<MenuCase> &info) { return std::string(info.param.name); });

TEST_F(ContextMenuTest, OffThePagesOnlyFontsAndTheLastClickPointStays)
{
    makeDocument(QList<FixturePage>(2), {{"&cFF0000", "Red"}});
    // The first click is on a page, which gives the menu a click point and a colour list that the
    // second click could disturb.
    build(1, 60, 70);
    const int x = host->pointX(1, 60);
    const int y = host->pointY(1, 70);
    EXPECT_EQ(menu->contextuaaliosumaX(), x);
    EXPECT_EQ(menu->contextuaaliosumaY(), y);

    base = std::make_unique<QMenu>();
    // A point beside both pages. The menu still opens, with one item, and the page number becomes
    // -1 while the point and colours of the last click on a page remain.
    EXPECT_TRUE(menu->Canvas1_ConstructContextualMenu(base.get(), 900, 10));
    EXPECT_EQ(describe(base.get()), QStringList{"Fonts"});
    EXPECT_EQ(menu->sivunContextuaaliNumero(), -1);
    EXPECT_EQ(menu->contextuaaliosumaX(), x);
    EXPECT_EQ(menu->contextuaaliosumaY(), y);
    EXPECT_EQ(menu->contextuaaliVarit(), QStringList{"Red"});

    choose("Fonts");
    EXPECT_EQ(host->preferencePages, QList<int>{1});
    // Fonts opens the preferences without going through a document write, so it leaves no undo
    // step and selects no page.
    EXPECT_TRUE(host->recorder.steps.isEmpty());
    EXPECT_TRUE(host->selection().isEmpty());
}

TEST_F(ContextMenuTest, PasteIsOfferedOnlyAfterACopyInAnyWindow)
{
    makeDocument(QList<FixturePage>(2), {});
    EXPECT_FALSE(build(0).contains("Paste Page Composition"));

    choose("Copy Page Composition");
    EXPECT_TRUE(PageWriteLoop::hasCopiedComposition());

    // A second host and menu stand for another window on the same file. Paste appearing there
    // shows that the copy is not held by the menu object that made it.
    FakeHost other(docPath, 2);
    FlatplanContextMenu otherMenu(other);
    QMenu otherBase;
    // Called directly because build() works on the fixture's own host and menu.
    otherMenu.Canvas1_ConstructContextualMenu(&otherBase, other.pointX(1), other.pointY(1));
    EXPECT_EQ(describe(&otherBase).last(), "Paste Page Composition");
}

TEST_F(ContextMenuTest, ColourChangesShowAtTheNextClick)
{
    makeDocument(QList<FixturePage>(1), {{"&cFF0000", "Red"}, {"&c0000FF", "Blue"}});
    build(0);
    {
        // The change goes through a connection of its own, closed at the end of the block, as if
        // another program had made it. The menu gets no notice and has to read the table again at
        // the next click.
        sqlite::Connection db = sqlite::Connection::open(docPath);
        ASSERT_TRUE(db.exec("update varit set varinselitys='Green',varikoodi='&c00FF00' where ID=2"));
    }
    build(0);
    EXPECT_EQ(menu->contextuaaliVarit(), (QStringList{"Red", "Green"}));
    // The row keeps its ID and place when its meaning and code change, so index 1 is still ID 2 in
    // all three lists.
    EXPECT_EQ(menu->contextuaaliVariKoodit(), (QList<qint64>{1, 2}));
    EXPECT_EQ(menu->contextuaaliVariArvot(), (QStringList{"&cFF0000", "&c00FF00"}));
}

TEST_F(ContextMenuTest, AFailedColourQueryOffersNoColoursAndAMissingLibraryIsReported)
{
    makeDocument(QList<FixturePage>(1), {{"&cFF0000", "Red"}});
    // Fills the colour lists first. Finding them empty later then proves that the failed query
    // cleared them, not that they had never been filled.
    build(0);
    {
        sqlite::Connection db = sqlite::Connection::open(docPath);
        ASSERT_TRUE(db.exec("drop table varit"));
    }
    // No file exists under this name, so the second build meets both failures at once: no colour
    // table and no library.
    ui_text::appSettings().CustomPageTietokantaTiedosto = dir.path("gone.pstrcu");
    const QStringList lines = build(0);
    EXPECT_TRUE(menu->contextuaaliVarit().isEmpty());
    EXPECT_TRUE(menu->contextuaaliVariKoodit().isEmpty());
    EXPECT_EQ(lines.mid(0, 10), (QStringList{"Page Arrangement", "  Whole Page", "  Half Page", "  1/4 Page",
                                             "  -", "  -", "  Custom Pages", "Colors", "  -", "  Colors"}));
    // One caution for two failures: the missing library is reported, while the failed colour query
    // just leaves the colours out.
    EXPECT_EQ(testsupport::dialogs().cautions.size(), 1); // the library that cannot be opened
    EXPECT_EQ(testsupport::sound().beeps, 1);
}

// ---- dispatch

TEST_F(ContextMenuTest, AColourLandsInTheCustomAreaDrawnUnderTheClick)
{
    // Left and right halves on even page 0 and odd page 1.
    const QString areas = areaLine("0", "0", "4", "8", "L") + "\n" + areaLine("4", "0", "4", "8", "R");
    FixturePage custom;
    // In sivun_jakaminen, 3 stands for custom areas, 0 for a whole page and 1 for halves; the
    // tests below rely on the same values.
    custom.division = 3;
    custom.customAreas = areas;
    struct Case
    {
        int page;
        double dx, dy;    // from the page drawing's corner
        QString coloured; // text of the area that takes the colour, empty for none
    };
    // The areas lie on a grid of 8 by 8 units and the page is drawn 80 wide and 88 high, so a unit
    // is 10 by 11. The left area's 4 units end at 40: 39 falls in L and 41 in R. The far corner
    // (80, 88) still counts as inside, while 89 is below the areas.
    const Case cases[] = {
        {0, 41, 2, "R"}, // just inside the right area's left edge and the page's top
        {1, 41, 2, "R"},  {0, 39, 4, "L"}, {1, 39, 4, "L"}, {1, 0, 0, "L"}, // the page drawing's own corner
        {1, 80, 88, "R"},                                                   // its far corner
        {1, -1, 10, ""},                                                    // the gutter left of the odd page
        {0, 10, 89, ""},                                                    // below the areas
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("page %1 at %2,%3").arg(c.page).arg(c.dx).arg(c.dy).toStdString());
        makeDocument({custom, custom}, {{"&cFF0000", "Red"}});
        // Offsets are measured from the drawn page and not from its cell, so build() cannot be
        // used here. The two corners differ, which is how -1 can miss the drawing on the odd page
        // and still open the page's menu.
        const QPointF corner = canvas::pageCorner(host->cell(c.page));
        base = std::make_unique<QMenu>();
        ASSERT_TRUE(menu->Canvas1_ConstructContextualMenu(base.get(), int(corner.x() + c.dx),
                                                          int(corner.y() + c.dy)));
        choose("Red");
        // tekstivara1 holds one line per area, so two areas give two lines, whether or not one was
        // coloured.
        const QStringList lines = pageText(docPath, c.page, "tekstivara1").split('\n');
        ASSERT_EQ(lines.size(), 2);
        for (const QString &line : lines) {
            const QStringList f = line.split(kSep);
            // Field 4 is the area's colour code and field 6 its text. Both lines are checked, so a
            // colour that landed in the wrong half, or in both, fails as well.
            EXPECT_EQ(f.at(4), f.at(6) == c.coloured ? "&cFF0000" : "&cFFFFFF") << f.at(6).toStdString();
        }
        // Nothing coloured is no undo step.
        EXPECT_EQ(host->recorder.steps.size(), c.coloured.isEmpty() ? 0 : 1);
    }
}

// The colour list is read when the menu is built; another program changes the chosen colour before
// the pick. The chosen row is the colour: still there, a part takes its ID and an area the code it holds
// now; removed, nothing is written, no step stays and the user is told.
TEST_F(ContextMenuTest, AColourChangedBetweenTheMenuAndThePickIsTheRowAsTheFileHoldsIt)
{
    enum class Change { Removed, Renamed, Recoloured };
    FixturePage custom;
    custom.division = 3;
    custom.customAreas = areaLine("0", "0", "8", "8");
    FixturePage half;
    half.division = 1;
    struct Page
    {
        const char *name;
        FixturePage page;
    };
    const Page pages[] = {{"whole page", FixturePage{}}, {"lower half", half}, {"custom area", custom}};
    for (const Change change : {Change::Removed, Change::Renamed, Change::Recoloured}) {
        for (const Page &p : pages) {
            SCOPED_TRACE(std::string(change == Change::Removed   ? "removed "
                                     : change == Change::Renamed ? "renamed "
                                                                 : "recoloured ") +
                         p.name);
            // Needed for each of the nine combinations, because the number of dialogs and cautions
            // is compared for each one separately.
            testsupport::resetPlatform();
            // Advertisement is the second row and so gets ID 2, the row that the statements below
            // change or delete.
            makeDocument({p.page, p.page}, {{"&c0000FF", "Editorial"}, {"&cFF0000", "Advertisement"}});
            // The click is 70 below the top of a page drawn 88 high. The halves meet at 44, so on
            // the page split in halves it hits the lower one, part 1.
            const QPointF corner = canvas::pageCorner(host->cell(1));
            base = std::make_unique<QMenu>();
            ASSERT_TRUE(menu->Canvas1_ConstructContextualMenu(base.get(), int(corner.x() + 40),
                                                              int(corner.y() + 70)));
            {
                sqlite::Connection db = sqlite::Connection::open(docPath);
                ASSERT_TRUE(db.exec(change == Change::Removed ? "delete from varit where ID=2"
                                    : change == Change::Renamed
                                        ? "update varit set varinselitys='Advert' where ID=2"
                                        : "update varit set varikoodi='&c00FF00' where ID=2"));
            }
            // Taken after the outside change and before the pick, so any difference found later
            // comes from the pick alone.
            const QList<QVariantList> before = allPages(docPath);
            // The menu was not rebuilt, so the item still carries the old text even after a
            // rename.
            choose("Advertisement");

            if (change == Change::Removed) {
                EXPECT_EQ(allPages(docPath), before);
                EXPECT_TRUE(host->recorder.steps.isEmpty());
                EXPECT_EQ(testsupport::dialogs().cautions, QStringList{document::ColourTable::removedSinceShownText()});
                continue;
            }
            EXPECT_EQ(host->recorder.steps.size(), 1);
            EXPECT_EQ(testsupport::dialogs().total(), 0);
            if (p.page.division == 3) {
                const QStringList f = pageText(docPath, 1, "tekstivara1").split(kSep);
                // An area stores the colour's code, so the pick must fetch the code as it is now:
                // the new one after a recolour, the old one after a rename.
                EXPECT_EQ(f.at(4), change == Change::Recoloured ? "&c00FF00" : "&cFF0000");
            } else {
                // A page part stores the colour's ID, which neither a rename nor a recolour
                // alters, so "2" is right in both cases.
                EXPECT_EQ(pageText(docPath, 1, p.page.division == 1 ? "sivu1_vari" : "sivu0_vari"), "2");
            }
        }
    }
}

TEST_F(ContextMenuTest, ASelectedRightClickedPageActsOnTheWholeSelection)
{
    makeDocument(QList<FixturePage>(4), {{"&cFF0000", "Red"}});
    // The order is deliberately not ascending: the undo step and the selection afterwards must
    // both keep 3, 1, 2.
    host->select({3, 1, 2});
    build(1, 70, 80); // lower right quarter
    choose("Red");
    // Three pages change in a single undo step, so one undo takes them all back.
    ASSERT_EQ(host->recorder.steps.size(), 1);
    EXPECT_EQ(host->recorder.steps.first().keys, (QList<qint64>{3, 1, 2}));
    EXPECT_EQ(host->recorder.steps.first().operation, "Colors");
    for (int page : {1, 2, 3})
        EXPECT_EQ(pageText(docPath, page, "sivu0_vari"), "1") << page; // whole pages: part 0
    EXPECT_EQ(pageText(docPath, 0, "sivu0_vari"), "");
    EXPECT_EQ(host->selection(), (QList<qint64>{3, 1, 2}));
}

TEST_F(ContextMenuTest, AnUnselectedRightClickedPageIsTheOnlyPageWhateverKeysAreHeld)
{
    // Shift and Control change what a normal click does to a selection. Held while the item is
    // chosen, they must not add the right-clicked page to pages 0 and 3.
    for (const Qt::KeyboardModifiers held :
         {Qt::KeyboardModifiers(Qt::NoModifier), Qt::KeyboardModifiers(Qt::ShiftModifier),
          Qt::KeyboardModifiers(Qt::ControlModifier)}) {
        SCOPED_TRACE(int(held));
        makeDocument(QList<FixturePage>(4), {});
        host->select({0, 3});
        build(2);
        testsupport::keyboard().held = held;
        choose("Half Page");
        testsupport::keyboard().held = Qt::NoModifier;
        // Recorded by the host while the command runs. The clicked page is selected for that time
        // only, and afterwards the selection is empty: neither page 2 nor the earlier 0 and 3 are
        // selected.
        EXPECT_EQ(host->selectedDuringCommand, QList<qint64>{2});
        ASSERT_EQ(host->recorder.steps.size(), 1);
        EXPECT_EQ(host->recorder.steps.first().keys, QList<qint64>{2});
        EXPECT_EQ(pageValue(docPath, 2, "sivun_jakaminen").toInt(), 1);
        EXPECT_EQ(pageValue(docPath, 0, "sivun_jakaminen").toInt(), 0);
        EXPECT_EQ(pageValue(docPath, 3, "sivun_jakaminen").toInt(), 0);
        EXPECT_TRUE(host->selection().isEmpty());
    }
}

TEST_F(ContextMenuTest, WindowCommandsOpenTheirWindows)
{
    makeDocument(QList<FixturePage>(3), {});
    host->select({0});
    build(2);
    choose("Edit Page");
    // The editor is given the page number counted from 1, so index 2 opens page 3.
    EXPECT_EQ(host->editorPages, QList<qint64>{3});
    EXPECT_EQ(host->stepsAtEditor, 1) << "the editor opens after the write loop, so nothing comes up over it";
    EXPECT_TRUE(host->selection().isEmpty()); // the page selected before is not selected again

    build(1);
    choose("Colors");
    EXPECT_EQ(host->colourPanels, 1);

    build(1);
    choose("Custom Pages");
    EXPECT_EQ(host->libraryWindows, 1);

    // Each still went through the write loop and stamped the page it acted on.
    ASSERT_EQ(host->recorder.steps.size(), 3);
    // Opening a window is recorded under the name "Page Arrangement", whichever of the three
    // commands was chosen.
    for (const auto &step : host->recorder.steps)
        EXPECT_EQ(step.operation, "Page Arrangement");
    EXPECT_FALSE(pageText(docPath, 2, "muutospv").isEmpty());
    EXPECT_FALSE(pageText(docPath, 1, "muutospv").isEmpty());
    EXPECT_TRUE(pageText(docPath, 0, "muutospv").isEmpty());
}

TEST_F(ContextMenuTest, AddPictureOpensTheDialogOnTheClickedPageOnly)
{
    makeDocument(QList<FixturePage>(3), {});
    host->select({0});
    build(2);
    choose("Add picture");
    EXPECT_EQ(host->pictureDialogs, 1);
    EXPECT_EQ(host->selectedDuringCommand, QList<qint64>{2});
    // Opening the dialog is not a document write of its own, so unlike the window commands above
    // it adds no undo step.
    EXPECT_TRUE(host->recorder.steps.isEmpty());
    EXPECT_TRUE(host->selection().isEmpty());
}

TEST_F(ContextMenuTest, AddPictureOnASelectedPageRepaintsAfterTheDialog)
{
    makeDocument(QList<FixturePage>(3), {});
    host->select({2});
    build(2);
    // Read after build(), so that only what happens from the pick onward counts.
    const int layoutsBefore = host->model.invalidateCount();
    choose("Add picture");
    EXPECT_EQ(host->pictureDialogs, 1);
    // The selection is the same before and after, so no change of selection can bring about the
    // repaint. Without one after the dialog, the page would go on showing its old picture.
    EXPECT_GT(host->repaints, host->repaintsAtDialog);
    EXPECT_GT(host->model.invalidateCount(), layoutsBefore);
    EXPECT_EQ(host->selection(), QList<qint64>{2});
}

TEST_F(ContextMenuTest, ALibraryDesignIsAppliedByItsOwnId)
{
    const QString first = areaLine("0", "0", "8", "4");
    const QString second = areaLine("0", "4", "8", "4");
    makeDocument(QList<FixturePage>(2), {}, {{"Untitled", first}, {"Untitled", second}});
    build(0);
    // Both items read "Untitled", so their text cannot decide which one is meant. The designs
    // cover the upper and the lower half, and the areas stored on the page show which was applied.
    choose("Untitled", 1);
    EXPECT_EQ(pageValue(docPath, 0, "sivun_jakaminen").toInt(), 3);
    EXPECT_EQ(pageText(docPath, 0, "tekstivara1"), second);
    EXPECT_EQ(host->recorder.steps.first().operation, "Page Arrangement");
}

TEST_F(ContextMenuTest, ADesignNamedLikeASeparatorIsADesign)
{
    const QString design = areaLine("0", "0", "8", "4");
    makeDocument(QList<FixturePage>(2), {}, {{"-", design}, {"Puzzle & games", design}});
    // The fifth line is the separator under "1/4 Page" and the sixth is the design, although they
    // read alike.
    EXPECT_EQ(build(0).mid(0, 6),
              (QStringList{"Page Arrangement", "  Whole Page", "  Half Page", "  1/4 Page", "  -", "  -"}));
    EXPECT_EQ(findActions(base.get(), "Puzzle && games").size(), 1);
    // The pick writes the design's areas to the page, which a separator could not do.
    choose("-");
    EXPECT_EQ(pageValue(docPath, 0, "sivun_jakaminen").toInt(), 3);
    EXPECT_EQ(pageText(docPath, 0, "tekstivara1"), design);
}

TEST_F(ContextMenuTest, ADesignGoneFromTheLibraryLeavesThePagesAndSaysSo)
{
    FixturePage custom;
    custom.division = 3;
    custom.customAreas = areaLine("0", "0", "8", "8");
    makeDocument({custom}, {}, {{"Spread", areaLine("0", "0", "4", "4")}});
    build(0);
    {
        sqlite::Connection db = sqlite::Connection::open(libPath);
        // Emptied after the menu was built, so the item is still offered but its design can no
        // longer be read.
        ASSERT_TRUE(db.exec("delete from customsivut"));
    }
    const auto before = allPages(docPath);
    choose("Spread");
    // The page already had custom areas of its own, so a failed pick that cleared or partly
    // overwrote them would show here.
    EXPECT_EQ(allPages(docPath), before);
    EXPECT_TRUE(host->recorder.steps.isEmpty());
    EXPECT_EQ(testsupport::dialogs().cautions, QStringList{FlatplanContextMenu::kDesignNotFound()});
    EXPECT_TRUE(host->selection().isEmpty());
}

TEST_F(ContextMenuTest, TwoColoursOfTheSameMeaningEachApplyTheirOwn)
{
    makeDocument(QList<FixturePage>(1), {{"&cFF0000", "Ads"}, {"&c0000FF", "ads"}});
    build(0);
    // The meanings differ only in case. Looking the colour up by a name compared without case
    // would find the first row, so the "2" stored shows that the item stands for its own row.
    choose("ads");
    EXPECT_EQ(pageText(docPath, 0, "sivu0_vari"), "2");
}

// A colour or design named like a command is applied as itself and never runs that command.
struct CollisionCase
{
    // Used both as the item's text and, with its other characters replaced, as part of the test's
    // name.
    const char *name;
    bool design; // a library design, else a colour
};

class ContextMenuNameCollision : public ContextMenuTest, public ::testing::WithParamInterface<CollisionCase>
{
};

TEST_P(ContextMenuNameCollision, AppliesTheColourOrDesignOnly)
{
    const CollisionCase &c = GetParam();
    FixturePage page;
    // The page gets a picture and a text so that a command run by mistake, such as Delete Picture,
    // has something to destroy and is noticed.
    page.picture = "iVBORw0KGgo=";
    page.texts = {"Text"};
    const QString areas = areaLine("0", "0", "8", "8");
    makeDocument({page, page}, c.design ? QList<FixtureColour>{} : QList<FixtureColour>{{"&cFF0000", c.name}},
                 c.design ? QList<std::pair<QString, QString>>{{c.name, areas}}
                          : QList<std::pair<QString, QString>>{});
    // Page 1 is selected but page 0 is clicked. Page 1 must come out with its text intact and no
    // change date.
    host->select({1});
    build(0);
    // The same text can belong to a built-in command and to the colour or design. The command kept
    // in the action's data tells them apart, so the action is picked by that and not by its
    // position.
    const QList<QAction *> same = findActions(base.get(), c.name);
    QAction *named = nullptr;
    for (QAction *a : same)
        if (a->data().value<ContextMenuItem>().command ==
            (c.design ? FlatplanMenuCommand::LibraryDesign : FlatplanMenuCommand::Colour))
            named = a;
    ASSERT_NE(named, nullptr);
    EXPECT_FALSE(menu->Canvas1_ContextualMenuAction(named));

    ASSERT_EQ(host->recorder.steps.size(), 1);
    EXPECT_EQ(host->recorder.steps.first().operation, c.design ? "Page Arrangement" : "Colors");
    if (c.design) {
        EXPECT_EQ(pageValue(docPath, 0, "sivun_jakaminen").toInt(), 3);
        EXPECT_EQ(pageText(docPath, 0, "tekstivara1"), areas);
    } else {
        EXPECT_EQ(pageText(docPath, 0, "sivu0_vari"), "1");
    }
    // Still there, so Delete Picture did not run under the borrowed name. The checks after it do
    // the same for the commands that open a window or dialog.
    EXPECT_EQ(pageText(docPath, 0, "sivun_kuva"), "iVBORw0KGgo=");
    EXPECT_TRUE(host->preferencePages.isEmpty());
    EXPECT_TRUE(host->editorPages.isEmpty());
    EXPECT_EQ(host->pictureDialogs, 0);
    EXPECT_EQ(host->colourPanels, 0);
    EXPECT_EQ(host->libraryWindows, 0);
    EXPECT_EQ(pageText(docPath, 1, "sivu0_teksti"), "Text");
    EXPECT_TRUE(pageText(docPath, 1, "muutospv").isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ContextMenuNameCollision,
    ::testing::Values(CollisionCase{"Fonts", false}, CollisionCase{"Delete Picture", false},
                      CollisionCase{"Paste Page Composition", false}, CollisionCase{"Add picture", false},
                      CollisionCase{"Edit Page", false}, CollisionCase{"Colors", false},
                      CollisionCase{"Custom Pages", false}, CollisionCase{"Whole Page", false},
                      CollisionCase{"Fonts", true}, CollisionCase{"Delete Picture", true},
                      CollisionCase{"Copy Page Composition", true},
                      CollisionCase{"Paste Page Composition", true}, CollisionCase{"Add picture", true},
                      CollisionCase{"Half Page", true}),
    [](const ::testing::TestParamInfo<CollisionCase> &info) {
        // The prefix keeps names apart that occur as both kinds: "Fonts" gives Colour_Fonts and
        // Design_Fonts. Google Test accepts only letters, digits and underscores, so "Add picture"
        // becomes Colour_Add_picture.
        std::string name = std::string(info.param.design ? "Design_" : "Colour_") + info.param.name;
        for (char &ch : name)
            if (!isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        return name;
    });

} // namespace
