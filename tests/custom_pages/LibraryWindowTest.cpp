/*
 * Drives the custom page library's window against a real SQLite file in a temporary folder and
 * checks what the file, the list, the fields and the canvas hold after each command. A design goes
 * from a library row to the list, by selection to the canvas and the name and ID fields, and back
 * through Add, Update or Delete. The canvas's change mark steers the save highlight and the
 * question that guards unsaved work. Settings, message boxes and statement faults are shared by
 * the process, so the fixture sets them before a window is built and restores or clears them
 * afterwards.
 */
#include "custom_pages/CustomPageIkkuna.h"
#include "custom_pages/CustomPageValintakangas.h"
#include "custom_pages/DesignLibrary.h"
#include "document/DocumentFile.h"
#include "document/Sqlite.h"
#include "menus/MainMenuBar.h"
#include "render/RecordingSurface.h"
#include "support/FakePlatform.h"
#include "support/RealMessageBox.h"
#include "support/TempDir.h"
#include "ui_text/AppSettings.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QFile>
#include <QGuiApplication>
#include <QCursor>
#include <QLabel>
#include <QMenuBar>
#include <QPointer>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

using custompages::SaveHighlight;
using rendertest::RecordingSurface;

namespace {

const QString kSep = QStringLiteral("<ZRkenttaErotin>");

// Builds one stored area line: column, row, width, height, background, text colour, text and
// direction, in that order. The tests read the text back as field 6.
QString area(int c, int r, int w, int h, const QString &text = {})
{
    return QStringList{QString::number(c),
                       QString::number(r),
                       QString::number(w),
                       QString::number(h),
                       "&cFFFFFF",
                       "&c000000",
                       text,
                       "0"}
        .join(kSep);
}

// Each test works on its own library file. The settings are shared by the process, so the values
// found at the start are kept in the held members and put back at the end.
class LibraryWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Comes first, so that dialogs counted or answers set by an earlier test do not carry
        // over.
        testsupport::resetPlatform();
        library = dir.path("PalstoraCustomPages.pstrcu");
        ASSERT_TRUE(document::createCustomPageLibraryFile(library));
        ui_text::appSettings().CustomPageTietokantaTiedosto = library;
        held = ui_text::appSettings().locateCustomPageLibrary;
        ui_text::appSettings().locateCustomPageLibrary = nullptr;
        // As the application starts.
        heldSize = ui_text::appSettings().FontinKoko_arkkitekstit;
        heldFont = ui_text::appSettings().Fontti_sivutekstit;
        // The size matters to the tests: 10 at canvas scale 2 gives the font size of 20 that
        // ShapeAndControls expects.
        ui_text::appSettings().FontinKoko_arkkitekstit = 10;
        ui_text::appSettings().Fontti_sivutekstit = "Helvetica";
    }
    void TearDown() override
    {
        // A test that stops at a failed ASSERT may leave its fault hook in place, so it is taken
        // out here too.
        sqlite::testing::setStatementFault(nullptr);
        ui_text::appSettings().CustomPageTietokantaTiedosto.clear();
        ui_text::appSettings().locateCustomPageLibrary = held;
        ui_text::appSettings().FontinKoko_arkkitekstit = heldSize;
        ui_text::appSettings().Fontti_sivutekstit = heldFont;
    }

    // Writes past the window, on a connection of its own that closes when the helper returns. A
    // window that is already open has to read its list again before the row can be selected.
    void store(const QString &name, const QString &content)
    {
        sqlite::Connection db = sqlite::Connection::open(library);
        ASSERT_TRUE(db.exec("insert into customsivut (nimi,sivun_sisalto) values (?1,?2)", {name, content}));
    }
    void storeWithId(qint64 id, const QString &name)
    {
        sqlite::Connection db = sqlite::Connection::open(library);
        ASSERT_TRUE(db.exec("insert into customsivut (ID,nimi,sivun_sisalto) values (?1,?2,?3)",
                            {id, name, area(0, 0, 1, 1)}));
    }
    // Reads the file afresh instead of asking the window, so the checks see what was really
    // stored.
    QList<sqlite::Row> rows()
    {
        sqlite::Connection db = sqlite::Connection::open(library);
        return db.query("select ID,nimi,sivun_sisalto from customsivut order by ID");
    }
    // Column 0 of the list holds the ID and column 1 the name; the names come in the order shown.
    static QStringList listNames(const CustomPageIkkuna &w)
    {
        QStringList names;
        for (int i = 0; i < w.Listbox1->topLevelItemCount(); ++i)
            names << w.Listbox1->topLevelItem(i)->text(1);
        return names;
    }

    testsupport::TempDir dir;
    QString library;
    std::function<QString()> held;
    qint64 heldSize = 0;
    QString heldFont;
};

} // namespace

TEST_F(LibraryWindow, ShapeAndControls)
{
    CustomPageIkkuna w;
    EXPECT_EQ(w.windowTitle(), "Custom Pages");
    // The menu bar sits inside the window, so the content starts below it and the window is taller
    // than the content's 270 pixels by the height of the bar.
    EXPECT_EQ(w.content()->geometry(), QRect(0, w.menuBar()->height(), 392, 270));
    EXPECT_EQ(w.minimumSize(), w.maximumSize()) << "not resizable";
    EXPECT_EQ(w.size(), QSize(392, 270 + w.menuBar()->height()));
    struct Case
    {
        QWidget *control;
        QRect place;
        bool enabled;
    };
    // Delete and Update start disabled because no stored design is loaded yet.
    const Case cases[] = {
        {w.Canvas1, {40, 44, 160, 176}, true},
        {w.nimikentta, {49, 228, 151, 22}, true},
        {w.Label1, {0, 228, 43, 20}, true},
        {w.BBClear, {209, 228, 24, 22}, true},
        {w.BBLisaa, {290, 228, 24, 22}, true},
        {w.BBPoista, {319, 228, 24, 22}, false},
        {w.BBPaivita, {348, 228, 24, 22}, false},
        {w.Listbox1, {209, 44, 163, 176}, true},
        {w.BBlistanOtsikko, {209, 20, 163, 22}, true},
        {w.Korostusvari, {250, 228, 28, 26}, true},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(c.control->geometry(), c.place) << c.control->objectName().toStdString();
        EXPECT_EQ(c.control->isEnabled(), c.enabled) << c.control->objectName().toStdString();
    }
    // The ID field holds the loaded row's ID for the commands; it is placed left of the content's
    // edge and not among the controls.
    EXPECT_LT(w.IDkentta->x(), 0);
    // isVisibleTo tells whether a widget would show once the window does, so the window need not
    // be shown here.
    EXPECT_FALSE(w.syottokentta->isVisibleTo(&w));
    EXPECT_FALSE(w.Korostusvari->isVisibleTo(&w));
    EXPECT_EQ(w.Canvas1->design().me_leveys, 160);
    EXPECT_EQ(w.Canvas1->design().ValintaTapa, 1);
    EXPECT_EQ(w.Canvas1->design().FontinKoko, 20);
    EXPECT_EQ(w.syottokentta->font().pixelSize(), 20);
    EXPECT_EQ(w.BBPoista->text(), QString(QChar(0x2014)));
    EXPECT_EQ(w.BBPaivita->text(), QString(QChar(0x221A)));
    // A canvas that takes no focus does not draw it away from the text field on a click, which is
    // why a press has to commit an open text by itself.
    EXPECT_EQ(w.Canvas1->focusPolicy(), Qt::NoFocus);
    EXPECT_TRUE(w.Timer1->isActive());
    EXPECT_EQ(w.Timer1->interval(), 10);
}

TEST(LibraryRulers, TicksAtScaleTwo)
{
    RecordingSurface g;
    CustomPageIkkuna::PiirraIkkunanRulerGridi(g, 2);
    // At scale 2 the canvas of 160 by 176 pixels starts at (40, 44), with a ruler 44 high above it
    // and one 40 wide at its left.
    const QList<RecordingSurface::Call> fills = g.of(RecordingSurface::Fill);
    ASSERT_EQ(fills.size(), 3);
    EXPECT_EQ(fills.at(0).rect, QRectF(0, 0, 200, 44));
    EXPECT_EQ(fills.at(1).rect, QRectF(0, 44, 40, 176));
    EXPECT_EQ(fills.at(0).colour, QColor(0xB0, 0xB0, 0xB0));
    EXPECT_EQ(fills.at(2).rect, QRectF(40, 44, 160, 176));
    EXPECT_EQ(fills.at(2).colour, QColor(0xCC, 0xCC, 0xCC));
    QList<QLineF> expected;
    // Rows are 22 pixels apart from 44 to 220. The two ends get a line across the full width, the
    // middle at 44 + 4 * 22 = 132 a line across the ruler, and the others the inner half from 20
    // to 40.
    for (int y : {44, 220})
        expected << QLineF(0, y, 200, y);
    expected << QLineF(0, 132, 40, 132);
    for (int y : {66, 88, 110, 154, 176, 198})
        expected << QLineF(20, y, 40, y);
    // Columns are 20 pixels apart from 40 to 200, with the middle at 120 as the longer tick.
    for (int x : {40, 200})
        expected << QLineF(x, 0, x, 220);
    expected << QLineF(120, 0, 120, 40);
    for (int x : {60, 80, 100, 140, 160, 180})
        expected << QLineF(x, 20, x, 40);
    QList<QLineF> drawn;
    for (const RecordingSurface::Call &c : g.of(RecordingSurface::Line)) {
        drawn << c.line;
        EXPECT_EQ(c.colour, QColor(Qt::black));
        EXPECT_EQ(c.pen, 1);
    }
    // The order of painting is left free: both lists are sorted by their coordinates before they
    // are compared, and QLineF has no ordering of its own.
    const auto key = [](const QLineF &l) { return std::tuple(l.x1(), l.y1(), l.x2(), l.y2()); };
    std::sort(drawn.begin(), drawn.end(), [&](auto &a, auto &b) { return key(a) < key(b); });
    std::sort(expected.begin(), expected.end(), [&](auto &a, auto &b) { return key(a) < key(b); });
    EXPECT_EQ(drawn, expected);
}

TEST(LibraryPlacement, StoredOrCentred)
{
    struct Case
    {
        int left, top;
        QList<QRect> screens;
        QPoint expected;
    };
    const QPoint centred(524, 257); // 1440 / 2 - 392 / 2, 875 / 2 - 540 / 3 truncated
    // QRect counts its size in pixels: this screen ends at x 1439 and y 874, so a window placed at
    // (1440, 875) starts just outside it.
    const QList<QRect> one{QRect(0, 0, 1440, 875)};
    const QList<QRect> two{QRect(0, 0, 1440, 875), QRect(1440, 0, 1920, 1080)};
    // A stored position is used when its left is above 0, its top above 20 and the window would
    // overlap a known screen. So (1, 21) is accepted, while (300, 20) and (0, 300) fall back to
    // the centre.
    const Case cases[] = {
        {0, 0, one, centred},
        {300, 21, one, {300, 21}},
        {300, 20, one, centred},
        {0, 300, one, centred},
        {-500, 300, one, centred},
        {1, 21, one, {1, 21}},
        {1300, 800, one, {1300, 800}}, // partly on the screen
        {3000, 3000, one, centred},    // off every screen
        {2000, 100, two, {2000, 100}}, // on the second monitor
        {2000, 100, one, centred},     // ... after it was unplugged
        {1440, 875, one, centred},     // touching the corner is not meeting it
        {300, 21, {}, centred},        // no screen known
    };
    for (const Case &c : cases) {
        const int stored[2] = {c.left, c.top};
        EXPECT_EQ(custompages::windowPlacement(stored, QRect(0, 0, 1440, 875), QSize(392, 270), c.screens),
                  c.expected)
            << c.left << "," << c.top << " on " << c.screens.size() << " screens";
    }
    const int none[2] = {0, 0};
    // The centre is worked out from the size of the available area and its corner is then added:
    // 100 + 524 and 25 + 257.
    EXPECT_EQ(custompages::windowPlacement(none, QRect(100, 25, 1440, 875), QSize(392, 270), one),
              QPoint(624, 282))
        << "the available area's own corner";
}

TEST_F(LibraryWindow, AStoredPositionOffEveryScreenOpensCentred)
{
    // This is a reference to the setting itself, so the writes below reach the window, and the
    // copy in held must be written back at the end.
    int (&stored)[2] = ui_text::appSettings().CustomSivutPaikka;
    const int held[2] = {stored[0], stored[1]};
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    const int none[2] = {0, 0};
    // The second point is level with the screen but 50 pixels past its last column, which tries
    // the horizontal edge by itself.
    for (const QPoint at : {QPoint(3000, 3000), QPoint(screen.right() + 50, 100)}) {
        stored[0] = at.x();
        stored[1] = at.y();
        CustomPageIkkuna w;
        w.show();
        // A stored (0, 0) counts as no position, so this is the place where a window without one
        // would open.
        EXPECT_EQ(w.pos(), custompages::windowPlacement(none, screen, w.size(), {screen})) << at.x();
        EXPECT_TRUE(screen.intersects(w.frameGeometry())) << at.x();
    }
    stored[0] = held[0];
    stored[1] = held[1];
}

TEST(LibraryHighlight, DecisionTable)
{
    struct Case
    {
        bool changed, idEmpty, typing;
        SaveHighlight expected;
    };
    // A change goes to Add when no stored design is loaded and to Update when one is. Typing
    // without a change points at Update whatever the ID, and with neither the frame is hidden.
    const Case cases[] = {
        {false, true, false, SaveHighlight::Hidden},   {false, false, false, SaveHighlight::Hidden},
        {true, true, false, SaveHighlight::AtAdd},     {true, true, true, SaveHighlight::AtAdd},
        {true, false, false, SaveHighlight::AtUpdate}, {false, false, true, SaveHighlight::AtUpdate},
        {false, true, true, SaveHighlight::AtUpdate},
    };
    for (const Case &c : cases)
        EXPECT_EQ(custompages::saveHighlight(c.changed, c.idEmpty, c.typing), c.expected)
            << c.changed << c.idEmpty << c.typing;
}

TEST_F(LibraryWindow, HighlightFramesTheButtonThatWouldSave)
{
    CustomPageIkkuna w;
    // Calling the timer's action directly avoids waiting for its 10 millisecond tick.
    w.Timer1_Action();
    EXPECT_FALSE(w.Korostusvari->isVisibleTo(&w));
    w.Canvas1->design().muutettu = true;
    w.Timer1_Action();
    EXPECT_TRUE(w.Korostusvari->isVisibleTo(&w));
    // The frame is two pixels larger than the button on each side: Add lies at (290, 228) and is
    // 24 by 22, so the frame lies at (288, 226) and is 28 by 26.
    EXPECT_EQ(w.Korostusvari->geometry(), QRect(288, 226, 28, 26));
    // An ID in the field stands for a loaded design, so the frame moves from Add to Update.
    w.IDkentta->setText("4");
    w.Timer1_Action();
    EXPECT_EQ(w.Korostusvari->geometry(), QRect(346, 226, 28, 26));
    w.Canvas1->design().muutettu = false;
    w.Timer1_Action();
    EXPECT_FALSE(w.Korostusvari->isVisibleTo(&w));
}

TEST_F(LibraryWindow, SortCaptionCycleAndNumericIds)
{
    // The rows are stored in an order that ascends neither by ID nor by name, so a list left as
    // inserted would fail the first check.
    storeWithId(10, "beta");
    storeWithId(9, "alpha");
    storeWithId(2, "gamma");
    CustomPageIkkuna w;
    EXPECT_EQ(listNames(w), (QStringList{"gamma", "alpha", "beta"})) << "ID order as read";
    struct Step
    {
        QString caption;
        QStringList names;
    };
    // The header steps through names ascending, names descending and IDs, then starts again. The
    // third step compares numbers: as text, "10" would come before "2" and "9".
    const Step steps[] = {
        {"Custom Pages  \u2191", {"alpha", "beta", "gamma"}},
        {"Custom Pages  \u2193", {"gamma", "beta", "alpha"}},
        {"Custom Pages", {"gamma", "alpha", "beta"}}, // 2, 9, 10: by number
        {"Custom Pages  \u2191", {"alpha", "beta", "gamma"}},
    };
    for (const Step &s : steps) {
        w.BBlistanOtsikko_Action();
        EXPECT_EQ(w.BBlistanOtsikko->text(), s.caption);
        EXPECT_EQ(listNames(w), s.names) << s.caption.toStdString();
    }
    // Equal IDs compare equal; the order is strict.
    EXPECT_EQ(custompages::compareIds("9", "10"), -1);
    EXPECT_EQ(custompages::compareIds("10", "9"), 1);
    EXPECT_EQ(custompages::compareIds("7", "7"), 0);
}

TEST_F(LibraryWindow, NamesSortAsTheUsersLanguageOrdersThemLetterCaseAside)
{
    for (const char *name : {"Untitled", "\u00E4pple", "Test", "beta", "Alpha", "gamma"})
        store(QString::fromUtf8(name), area(0, 0, 1, 1));
    struct Case
    {
        const char *locale;
        QStringList ascending;
    };
    // The a-umlaut sorts next to a in English but after z in Swedish, so the same six names give
    // two different orders.
    const Case cases[] = {
        // A desktop without a language setting sorts in a language-neutral order, letter case aside.
        {"C", {"Alpha", "\u00E4pple", "beta", "gamma", "Test", "Untitled"}},
        {"en_GB", {"Alpha", "\u00E4pple", "beta", "gamma", "Test", "Untitled"}},
        {"sv_SE", {"Alpha", "beta", "gamma", "Test", "Untitled", "\u00E4pple"}}, // a-ring, a-umlaut after z
    };
    // The window sorts by the process's default locale, so each case sets it before building its
    // window, and the one held here is put back at the end.
    const QLocale held;
    for (const Case &c : cases) {
        QLocale::setDefault(QLocale(QString::fromLatin1(c.locale)));
        CustomPageIkkuna w;
        w.BBlistanOtsikko_Action();
        EXPECT_EQ(listNames(w), c.ascending) << c.locale;
        w.BBlistanOtsikko_Action();
        QStringList descending = c.ascending;
        std::reverse(descending.begin(), descending.end());
        EXPECT_EQ(listNames(w), descending) << c.locale;
    }
    QLocale::setDefault(held);
}

TEST_F(LibraryWindow, AddStoresTheDesignAndSelectsIt)
{
    CustomPageIkkuna w;
    w.Canvas1->design().suorakaiteet = {area(0, 0, 4, 4, "a"), area(4, 0, 4, 4, "b")};
    w.Canvas1->design().muutettu = true;
    // The name field is empty, so Add stores the design as "Untitled" and then treats it as
    // loaded: name and ID are filled in, Update is enabled and the change mark is cleared.
    w.BBLisaa_Action();
    QList<sqlite::Row> stored = rows();
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(stored.first().text("nimi"), "Untitled");
    EXPECT_EQ(stored.first().text("sivun_sisalto"), area(0, 0, 4, 4, "a") + "\n" + area(4, 0, 4, 4, "b"));
    EXPECT_EQ(w.nimikentta->text(), "Untitled");
    EXPECT_EQ(w.IDkentta->text(), stored.first().text("ID"));
    EXPECT_TRUE(w.BBPaivita->isEnabled());
    EXPECT_FALSE(w.Canvas1->design().muutettu);

    // A second Add while a stored design is loaded makes a copy under the typed name.
    w.nimikentta->clear();
    QTest::keyClicks(w.nimikentta, "Puzzle & games");
    // Typing a name marks the design as changed because it has areas; an empty design stays
    // unmarked, as NameFieldFilterAndMark shows.
    EXPECT_TRUE(w.Canvas1->design().muutettu);
    w.BBLisaa_Action();
    stored = rows();
    ASSERT_EQ(stored.size(), 2);
    EXPECT_EQ(stored.at(1).text("nimi"), "Puzzle & games");
    // The editor moves on to the new row, so a later Update would change the copy and not the
    // first design.
    EXPECT_EQ(w.IDkentta->text(), stored.at(1).text("ID"));
    EXPECT_EQ(w.Listbox1->selectedItems().size(), 1);
}

TEST_F(LibraryWindow, NoAreasNothingWritten)
{
    store("kept", area(0, 0, 1, 1));
    CustomPageIkkuna w;
    w.ValitseListanRivi(rows().first().text("ID"));
    // Neither line reads as an area, so the design counts as empty although its list has two
    // entries.
    w.Canvas1->design().suorakaiteet = {"", "garbage"};
    w.Canvas1->design().muutettu = true;
    // Neither command may write here: Update would replace a good design with nothing, and Add
    // would store a row without areas.
    w.BBPaivita_Action();
    w.BBLisaa_Action();
    ASSERT_EQ(rows().size(), 1);
    EXPECT_EQ(rows().first().text("sivun_sisalto"), area(0, 0, 1, 1));
    EXPECT_FALSE(w.Canvas1->design().muutettu) << "Add clears the mark all the same";
}

TEST_F(LibraryWindow, UpdateAndDelete)
{
    store("first", area(0, 0, 1, 1));
    store("broken", "not an area");
    CustomPageIkkuna w;
    const QString firstId = rows().at(0).text("ID");
    w.ValitseListanRivi(firstId);
    EXPECT_EQ(w.Canvas1->design().suorakaiteet, QStringList{area(0, 0, 1, 1)});
    w.Canvas1->design().suorakaiteet << area(2, 2, 2, 2);
    // Update stores the name field as it is, even when empty, while Add puts "Untitled" in place
    // of an empty name.
    w.nimikentta->clear();
    w.BBPaivita_Action();
    EXPECT_EQ(rows().at(0).text("nimi"), "") << "Update keeps an empty name";
    EXPECT_EQ(rows().at(0).text("sivun_sisalto"), area(0, 0, 1, 1) + "\n" + area(2, 2, 2, 2));
    EXPECT_EQ(w.IDkentta->text(), firstId);

    // A design whose lines no longer read as areas is deleted by its ID.
    w.ValitseListanRivi(rows().at(1).text("ID"));
    // Delete goes by the loaded ID and not by the number of areas; otherwise a stored text that
    // cannot be read as a design could not be removed.
    EXPECT_EQ(w.Canvas1->design().areaCount(), 0);
    w.BBPoista_Action();
    ASSERT_EQ(rows().size(), 1);
    // The row left is the first design, whose name was emptied by the Update above.
    EXPECT_EQ(listNames(w), QStringList{""});
    EXPECT_TRUE(w.IDkentta->text().isEmpty());
    EXPECT_FALSE(w.BBPoista->isEnabled());
    EXPECT_TRUE(w.Canvas1->design().suorakaiteet.isEmpty());
}

TEST_F(LibraryWindow, AFailedWriteKeepsTheDesignInTheEditor)
{
    store("stored", area(0, 0, 1, 1));
    struct Case
    {
        const char *statement;
        std::function<void(CustomPageIkkuna &)> command;
        bool loaded; // a stored design is in the editor
    };
    const Case cases[] = {
        {"insert", [](CustomPageIkkuna &w) { w.BBLisaa_Action(); }, false},
        {"update", [](CustomPageIkkuna &w) { w.BBPaivita_Action(); }, true},
        {"delete", [](CustomPageIkkuna &w) { w.BBPoista_Action(); }, true},
    };
    for (const Case &c : cases) {
        testsupport::resetPlatform();
        CustomPageIkkuna w;
        if (c.loaded)
            w.ValitseListanRivi(rows().first().text("ID"));
        const QStringList design{area(1, 1, 3, 3, "mine"), area(5, 5, 2, 2)};
        w.Canvas1->design().suorakaiteet = design;
        w.Canvas1->design().muutettu = true;
        const QString id = w.IDkentta->text();
        const QString statement = c.statement;
        // The hook is given a statement's text, and a true answer makes that statement fail.
        // Matching the first word breaks the write while the window's reads still work.
        sqlite::testing::setStatementFault(
            [statement](const QString &sql) { return sql.startsWith(statement, Qt::CaseInsensitive); });
        c.command(w);
        // The fault is taken out before the checks, so that they read the library as the command
        // left it.
        sqlite::testing::setStatementFault(nullptr);
        EXPECT_EQ(testsupport::dialogs().cautions.size(), 1) << c.statement;
        // After a failed write the editor is the one place where the work still exists, so the
        // areas, the mark and the ID must be as before.
        EXPECT_EQ(w.Canvas1->design().suorakaiteet, design) << c.statement;
        EXPECT_TRUE(w.Canvas1->design().muutettu) << c.statement;
        EXPECT_EQ(w.IDkentta->text(), id) << c.statement;
        ASSERT_EQ(rows().size(), 1) << c.statement;
        EXPECT_EQ(rows().first().text("sivun_sisalto"), area(0, 0, 1, 1)) << c.statement;
    }
}

TEST_F(LibraryWindow, UpdateAndDeleteChangeExactlyTheOneRowOrSaySo)
{
    // Another program's library may hold text IDs and duplicates: its ID column is no row key.
    struct Case
    {
        const char *name;
        QList<QPair<QVariant, QString>> stored; // ID, name; the design opened is the first row
        std::function<void(CustomPageIkkuna &)> behind; // what happens to the library after opening
        bool update;
        bool written;         // the design's row took the command
        QString said;         // the start of the text of the question (Update) or caution (Delete)
        QStringList remains;  // names of the rows afterwards, by rowid
    };
    // Deletes through a second connection, as another program would, so the window goes on showing
    // a row that is gone.
    const auto removeRow = [this](CustomPageIkkuna &) {
        sqlite::Connection db = sqlite::Connection::open(library);
        ASSERT_TRUE(db.exec("delete from customsivut where nimi='mine'"));
    };
    const QString gone = "The design \"mine\" is no longer in the custom page library";
    const QString twice = "The design \"mine\" is stored more than once";
    // Read as a number, "x7" would give 0, so the row with ID 0 is there to catch a command that
    // converts the ID. With two rows of ID 5 the command cannot tell which one is meant and must
    // change neither.
    const Case cases[] = {
        {"row gone, Update", {{7, "mine"}, {8, "other"}}, removeRow, true, false, gone, {"other"}},
        {"row gone, Delete", {{7, "mine"}, {8, "other"}}, removeRow, false, false, gone, {"other"}},
        {"text ID, Update", {{"x7", "mine"}, {0, "zero"}}, {}, true, true, {}, {"mine", "zero"}},
        {"text ID, Delete", {{"x7", "mine"}, {0, "zero"}}, {}, false, true, {}, {"zero"}},
        {"duplicate ID, Update", {{5, "mine"}, {5, "twin"}}, {}, true, false, twice, {"mine", "twin"}},
        {"duplicate ID, Delete", {{5, "mine"}, {5, "twin"}}, {}, false, false, twice, {"mine", "twin"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::resetPlatform();
        testsupport::dialogs().answer = 1; // Cancel: nothing is added
        QFile::remove(library);
        {
            sqlite::Connection db = sqlite::Connection::create(library);
            // The ID is a plain column without a key. SQLite keeps a text such as "x7" in it and
            // accepts the same ID twice, which an integer primary key would refuse.
            ASSERT_TRUE(db.exec("create table customsivut(ID integer,nimi varchar,sivun_sisalto varchar)"));
            for (const auto &[id, name] : c.stored)
                ASSERT_TRUE(db.exec("insert into customsivut(ID,nimi,sivun_sisalto) values(?1,?2,?3)",
                                    {id, name, area(0, 0, 1, 1, name)}));
        }
        CustomPageIkkuna w;
        ASSERT_EQ(w.Listbox1->topLevelItemCount(), c.stored.size());
        // The row is picked by its position, since a search by ID could not tell two rows with the
        // same ID apart.
        w.Listbox1->setCurrentItem(w.Listbox1->topLevelItem(0));
        ASSERT_EQ(w.nimikentta->text(), "mine");
        const QString id = w.IDkentta->text();
        EXPECT_EQ(id, c.stored.first().first.toString());
        const QStringList design{area(1, 1, 3, 3, "edited")};
        w.Canvas1->design().suorakaiteet = design;
        w.Canvas1->design().muutettu = true;
        // Runs once the design is open and edited. Cases without such a step hold an empty
        // function, which tests as false and must not be called.
        if (c.behind)
            c.behind(w);

        if (c.update)
            w.BBPaivita_Action();
        else
            w.BBPoista_Action();

        sqlite::Connection db = sqlite::Connection::open(library);
        // Ordered by rowid, because the ID column is no key here and may hold equal values.
        const QList<sqlite::Row> after = db.query("select nimi,sivun_sisalto from customsivut order by rowid");
        QStringList names;
        for (const sqlite::Row &r : after) {
            names << r.text("nimi");
            // Rows that were not the target must keep their content, and so must "mine" itself
            // when the command was refused.
            if (r.text("nimi") != "mine" || !c.written)
                EXPECT_EQ(r.text("sivun_sisalto"), area(0, 0, 1, 1, r.text("nimi"))) << "untouched";
            else
                EXPECT_EQ(r.text("sivun_sisalto"), design.first());
        }
        EXPECT_EQ(names, c.remains);
        // A refused Update asks a question, because the design can still be added as a new row; a
        // refused Delete has nothing to offer and just cautions.
        const QStringList &told = c.update ? testsupport::dialogs().questions : testsupport::dialogs().cautions;
        if (c.written) {
            EXPECT_EQ(testsupport::dialogs().total(), 0);
            EXPECT_FALSE(w.Canvas1->design().muutettu);
            continue;
        }
        EXPECT_EQ(told.size(), 1);
        EXPECT_TRUE(told.value(0).startsWith(c.said)) << told.value(0).toStdString();
        EXPECT_EQ(testsupport::dialogs().total(), 1);
        // The design, its ID and its change mark stay for the user to keep or Add.
        EXPECT_EQ(w.Canvas1->design().suorakaiteet, design);
        EXPECT_EQ(w.IDkentta->text(), id);
        EXPECT_TRUE(w.Canvas1->design().muutettu);
        EXPECT_EQ(listNames(w), c.remains) << "the list shows what the library holds";
    }

    // Update of a vanished design offers Add, which stores it as a new row.
    testsupport::resetPlatform();
    // Answer 0 accepts the offer to add, where the cases above cancelled it with 1.
    testsupport::dialogs().answer = 0;
    QFile::remove(library);
    ASSERT_TRUE(document::createCustomPageLibraryFile(library));
    store("mine", area(0, 0, 1, 1));
    CustomPageIkkuna w;
    w.ValitseListanRivi(rows().first().text("ID"));
    w.Canvas1->design().suorakaiteet = {area(2, 2, 2, 2, "kept")};
    removeRow(w);
    w.BBPaivita_Action();
    ASSERT_EQ(testsupport::dialogs().questions.size(), 1);
    ASSERT_EQ(rows().size(), 1);
    EXPECT_EQ(rows().first().text("nimi"), "mine");
    EXPECT_EQ(rows().first().text("sivun_sisalto"), area(2, 2, 2, 2, "kept"));
    // The ID field follows the newly stored row, so the design counts as a loaded one again.
    EXPECT_EQ(w.IDkentta->text(), rows().first().text("ID"));
    EXPECT_FALSE(w.Canvas1->design().muutettu);
}

TEST_F(LibraryWindow, LoadingAndClearing)
{
    // CR and LF end a line each, so the CR LF pair leaves an empty line between two areas. It
    // stays in the list, but areaCount skips it: four lines, three areas.
    store("three", area(0, 0, 1, 1) + "\r\n" + area(1, 1, 1, 1) + "\n" + area(2, 2, 1, 1));
    CustomPageIkkuna w;
    // The mark is set while the editor is still empty; the load that follows asks nothing, as the
    // single question counted below shows.
    w.Canvas1->design().muutettu = true;
    w.ValitseListanRivi(rows().first().text("ID"));
    EXPECT_EQ(w.Canvas1->design().suorakaiteet,
              (QStringList{area(0, 0, 1, 1), "", area(1, 1, 1, 1), area(2, 2, 1, 1)}));
    EXPECT_EQ(w.Canvas1->design().areaCount(), 3);
    EXPECT_EQ(w.nimikentta->text(), "three");
    EXPECT_FALSE(w.Canvas1->design().muutettu);
    // Deselecting empties the editor, once the change is discarded, and leaves the mark.
    w.Canvas1->design().muutettu = true;
    // Answer 1 is Discard, the second button of this question.
    testsupport::dialogs().answer = 1;
    w.Listbox1->clearSelection();
    EXPECT_EQ(testsupport::dialogs().questions, QStringList{CustomPageIkkuna::discardChangeText()});
    EXPECT_TRUE(w.Canvas1->design().suorakaiteet.isEmpty());
    EXPECT_TRUE(w.nimikentta->text().isEmpty());
    EXPECT_TRUE(w.Canvas1->design().muutettu);
    // Clear resets the mark that the deselection left set.
    w.BBClear_Action();
    EXPECT_FALSE(w.Canvas1->design().muutettu);
    EXPECT_EQ(rows().size(), 1) << "Clear writes nothing";
}

TEST_F(LibraryWindow, NameFieldFilterAndMark)
{
    CustomPageIkkuna w;
    w.show();
    // Both straight quotes, the acute accent and the grave accent are dropped as they are typed,
    // and the letters around them stay.
    QTest::keyClicks(w.nimikentta, "a'b\"c\u00B4d`e");
    EXPECT_EQ(w.nimikentta->text(), "abcde");
    EXPECT_FALSE(w.Canvas1->design().muutettu) << "naming an empty design marks nothing";
    w.Canvas1->design().suorakaiteet = {area(0, 0, 1, 1)};
    QTest::keyClicks(w.nimikentta, "f");
    EXPECT_TRUE(w.Canvas1->design().muutettu);
}

// Adds a shown and active window, because the tests follow the keyboard focus and Qt gives it to a
// widget of the active window. Area 0 covers x 0 to 40 and y 0 to 44 of the canvas, area 1 covers
// x 20 to 100 and y 22 to 110.
class LibraryAreaText : public LibraryWindow
{
protected:
    void SetUp() override
    {
        LibraryWindow::SetUp();
        w = std::make_unique<CustomPageIkkuna>();
        // Two areas; the first covers the second one's top-left corner.
        w->Canvas1->design().suorakaiteet = {area(0, 0, 2, 2, "corner"), area(1, 1, 4, 4, "big")};
        w->show();
        QApplication::setActiveWindow(w.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    }
    void TearDown() override
    {
        // The window goes first, while the library path and the settings it was built with are
        // still in place.
        w.reset();
        LibraryWindow::TearDown();
    }
    QStringList texts() const
    {
        QStringList t;
        for (const QString &line : w->Canvas1->design().suorakaiteet)
            t << line.split(kSep).value(6);
        return t;
    }
    std::unique_ptr<CustomPageIkkuna> w;
};

TEST_F(LibraryAreaText, OpensOverTheAreaAndCommitsToIt)
{
    // Opened on "big" away from the other one: its corner (20, 22) also lies in "corner", which comes
    // first; the text still goes to "big".
    w->AvaaSyottokenttaEditoitavaksi(w->Canvas1, 90, 90);
    // The area "big" starts at canvas point (20, 22) and is 80 by 88 pixels in size; with the
    // canvas at (40, 44) the field lands at (60, 66).
    EXPECT_EQ(w->syottokentta->geometry(), QRect(60, 66, 80, 88));
    EXPECT_EQ(w->syottokentta->toPlainText(), "big");
    EXPECT_TRUE(w->syottokentta->hasFocus());
    EXPECT_TRUE(w->SyottoKenttaaMuutettu) << "a loaded text is a change of the field";
    // The typed text replaces "big" and is not added to it, because the field opens with its text
    // selected.
    QTest::keyClicks(w->syottokentta, "typed");
    w->commitAreaText();
    EXPECT_EQ(texts(), (QStringList{"corner", "typed"}));
    EXPECT_FALSE(w->syottokentta->isVisible());
    // -1 means that no text is open; otherwise this is the index of the area the text goes back
    // to. Keeping the index, and not searching by point again, is what sends the text to "big".
    EXPECT_EQ(w->fieldArea(), -1);
    EXPECT_TRUE(w->Canvas1->design().muutettu);
    EXPECT_FALSE(w->SyottoKenttaaMuutettu);
    EXPECT_FALSE(w->syottokentta->hasFocus()) << "a hidden field keeps no keys";

    // A second commit finds nothing open and changes nothing.
    w->Canvas1->design().muutettu = false;
    // Keys, focus changes and presses can all ask for a commit, so a call that finds no open text
    // must leave the mark alone.
    w->commitAreaText();
    EXPECT_FALSE(w->Canvas1->design().muutettu);

    // Nothing under the point: nothing opens.
    w->AvaaSyottokenttaEditoitavaksi(w->Canvas1, 150, 170);
    EXPECT_FALSE(w->syottokentta->isVisible());
}

TEST_F(LibraryAreaText, KeysThatCommit)
{
    struct Case
    {
        const char *name;
        std::function<void(QWidget *)> key;
        bool commits;
        QString stored;
    };
    // Return is an ordinary key in this field and adds a line break, while keypad Enter and Tab
    // close the field and store the text.
    const Case cases[] = {
        {"keypad Enter", [](QWidget *f) { QTest::keyClick(f, Qt::Key_Enter, Qt::KeypadModifier); }, true,
         "ab"},
        {"Return types a line break", [](QWidget *f) { QTest::keyClick(f, Qt::Key_Return); }, false, "a b"},
        {"Tab moves the focus", [](QWidget *f) { QTest::keyClick(f, Qt::Key_Tab); }, true, "ab"},
    };
    for (const Case &c : cases) {
        w->Canvas1->design().suorakaiteet = {area(0, 0, 4, 4, "x")};
        w->AvaaSyottokenttaEditoitavaksi(w->Canvas1, 10, 10);
        w->syottokentta->selectAll();
        QTest::keyClicks(w->syottokentta, "a");
        c.key(w->syottokentta);
        EXPECT_EQ(w->fieldArea() < 0, c.commits) << c.name;
        if (!c.commits) {
            // The field is still open here, so this letter goes to the second line, and the commit
            // then turns the break into a blank.
            QTest::keyClicks(w->syottokentta, "b");
            EXPECT_EQ(w->syottokentta->toPlainText(), "a\nb") << c.name;
            w->commitAreaText();
        } else {
            EXPECT_EQ(texts(), QStringList{"a"}) << c.name;
            EXPECT_FALSE(w->syottokentta->hasFocus()) << c.name;
            // The key that committed went nowhere else: the parked field is empty and unchanged.
            EXPECT_TRUE(w->syottokentta->toPlainText().isEmpty()) << c.name;
            EXPECT_FALSE(w->SyottoKenttaaMuutettu) << c.name;
            w->AvaaSyottokenttaEditoitavaksi(w->Canvas1, 10, 10);
            // Opening selects the text, so the cursor is moved to the end first; otherwise "b"
            // would replace "a" instead of following it.
            w->syottokentta->moveCursor(QTextCursor::End);
            QTest::keyClicks(w->syottokentta, "b");
            w->commitAreaText();
        }
        EXPECT_EQ(texts(), QStringList{c.stored}) << c.name << ": no line break is stored, no words glued";
        EXPECT_EQ(w->Canvas1->design().suorakaiteet.size(), 1) << c.name;
    }
}

TEST_F(LibraryAreaText, ALineBreakInTheTextBecomesOneBlank)
{
    struct Case
    {
        const char *name;
        std::function<void(QPlainTextEdit *)> type;
    };
    // Returns a function that holds its own copy of the text, since it runs later, inside the
    // loop.
    const auto pasted = [](const QString &text) {
        return [text](QPlainTextEdit *f) { f->insertPlainText(text); };
    };
    // Breaks reach the field as keys and as inserted text. CR LF is two characters but one break,
    // so it must give one blank and not two.
    const Case cases[] = {
        {"Return",
         [](QPlainTextEdit *f) {
             QTest::keyClicks(f, "Side");
             QTest::keyClick(f, Qt::Key_Return);
             QTest::keyClicks(f, "bar");
         }},
        {"Shift+Return",
         [](QPlainTextEdit *f) {
             QTest::keyClicks(f, "Side");
             QTest::keyClick(f, Qt::Key_Return, Qt::ShiftModifier);
             QTest::keyClicks(f, "bar");
         }},
        {"CR", pasted("Side\rbar")},
        {"LF", pasted("Side\nbar")},
        {"CR LF", pasted("Side\r\nbar")},
        {"line separator", pasted("Side\u2028bar")},
        {"paragraph separator", pasted("Side\u2029bar")},
    };
    for (const Case &c : cases) {
        w->Canvas1->design().suorakaiteet = {area(0, 0, 4, 4, "x")};
        w->AvaaSyottokenttaEditoitavaksi(w->Canvas1, 10, 10);
        w->syottokentta->selectAll();
        w->syottokentta->textCursor().removeSelectedText();
        c.type(w->syottokentta);
        w->commitAreaText();
        EXPECT_EQ(texts(), QStringList{"Side bar"}) << c.name;
        // A design is stored with one area a line, so a break left in a text would turn one area
        // into two lines.
        EXPECT_EQ(w->Canvas1->design().suorakaiteet.size(), 1) << c.name;
    }
}

TEST_F(LibraryAreaText, OnlyARealMoveOfTheFocusCommits)
{
    w->AvaaSyottokenttaEditoitavaksi(w->Canvas1, 90, 90);
    // These two reasons stand for switching to another window and for opening a popup such as a
    // context menu. The user comes back to the text after both, so the field must stay open.
    QFocusEvent deactivated(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
    QApplication::sendEvent(w->syottokentta, &deactivated);
    QFocusEvent popup(QEvent::FocusOut, Qt::PopupFocusReason);
    QApplication::sendEvent(w->syottokentta, &popup);
    EXPECT_EQ(w->fieldArea(), 1) << "still open";
    // This click moves the focus to another field for real, and that commits the text.
    QTest::mouseClick(w->nimikentta, Qt::LeftButton);
    EXPECT_EQ(w->fieldArea(), -1);
    EXPECT_TRUE(w->nimikentta->hasFocus());
}

TEST_F(LibraryAreaText, APressOnTheCanvasCommitsFirst)
{
    struct Case
    {
        const char *name;
        std::function<void()> press;
    };
    // The point (150, 170) lies outside the area, which covers x 20 to 100 and y 22 to 110, so a
    // press there commits without a new text opening.
    const Case cases[] = {
        {"left press", [&] { QTest::mousePress(w->Canvas1, Qt::LeftButton, {}, QPoint(150, 170)); }},
        {"right press", [&] { QTest::mousePress(w->Canvas1, Qt::RightButton, {}, QPoint(150, 170)); }},
        {"context-menu key",
         [&] {
             // Closed again at once: the commit must already have happened when the menu shows.
             QTimer::singleShot(0, [] {
                 // This runs inside the menu's own event loop, so it has to be queued before the
                 // event is sent; the menu would otherwise wait for a user.
                 if (QWidget *popup = QApplication::activePopupWidget())
                     popup->close();
             });
             QContextMenuEvent key(QContextMenuEvent::Keyboard, QPoint(150, 170), QCursor::pos());
             QApplication::sendEvent(w->Canvas1, &key);
         }},
        {"press on the window", [&] { QTest::mouseClick(w->content(), Qt::LeftButton, {}, QPoint(5, 260)); }},
    };
    for (const Case &c : cases) {
        w->Canvas1->design().suorakaiteet = {area(1, 1, 4, 4, "first")};
        w->AvaaSyottokenttaEditoitavaksi(w->Canvas1, 90, 90);
        w->syottokentta->selectAll();
        // The case's name doubles as the typed text, so the check can tell this commit from the
        // one before.
        QTest::keyClicks(w->syottokentta, c.name);
        c.press();
        // Ends the press, so that the next case does not begin in the middle of a drag.
        QTest::mouseRelease(w->Canvas1, Qt::LeftButton, {}, QPoint(150, 170));
        EXPECT_EQ(texts(), QStringList{c.name}) << c.name;
        EXPECT_EQ(w->fieldArea(), -1) << c.name;
    }
}

TEST_F(LibraryAreaText, AddCommitsAndALoadDropsTheField)
{
    w->AvaaSyottokenttaEditoitavaksi(w->Canvas1, 90, 90);
    w->syottokentta->selectAll();
    QTest::keyClicks(w->syottokentta, "pending");
    w->BBLisaa_Action();
    ASSERT_EQ(rows().size(), 1);
    // Add commits the open text before it stores: the second line is the area "big", and its field
    // 6 now holds what was typed.
    EXPECT_EQ(rows().first().text("sivun_sisalto").split("\n").at(1).split(kSep).at(6), "pending");

    // A design loaded from the list replaces the one with its open field; the field goes with it.
    store("other", area(0, 0, 8, 8, "big"));
    // The row was stored past the window, so the list is read again before the row can be
    // selected.
    w->LueTallennetutCustomPagetValikkoon();
    w->AvaaSyottokenttaEditoitavaksi(w->Canvas1, 90, 90);
    QTest::keyClicks(w->syottokentta, "lost");
    w->ValitseListanRivi(rows().at(1).text("ID"));
    EXPECT_EQ(w->fieldArea(), -1);
    EXPECT_FALSE(w->syottokentta->isVisible());
    // With the field put away this commit must do nothing. If the field still held an area index,
    // "lost" would go into the design just loaded.
    w->commitAreaText();
    EXPECT_EQ(texts(), QStringList{"big"});
}

TEST_F(LibraryAreaText, ClearAndDeletePutTheFieldAway)
{
    struct Case
    {
        const char *name;
        bool stored;
        std::function<void()> command;
    };
    // Clicked (the window then takes the focus from the field) and run as commands, focus untouched.
    const Case cases[] = {
        {"Clear clicked", false, [&] { QTest::mouseClick(w->BBClear, Qt::LeftButton); }},
        {"Delete clicked", true, [&] { QTest::mouseClick(w->BBPoista, Qt::LeftButton); }},
        {"Clear", false, [&] { w->BBClear_Action(); }},
        {"Delete", true, [&] { w->BBPoista_Action(); }},
    };
    // The loop reuses one window: each command leaves the editor empty, and the next case fills it
    // again.
    for (const Case &c : cases) {
        // Delete needs a stored row to be loaded, while Clear is tried on a design that exists in
        // the canvas alone.
        if (c.stored) {
            store("stored", area(0, 0, 4, 4, "x"));
            w->LueTallennetutCustomPagetValikkoon();
            w->ValitseListanRivi(rows().first().text("ID"));
        }
        else
            w->Canvas1->design().suorakaiteet = {area(0, 0, 4, 4, "x")};
        w->AvaaSyottokenttaEditoitavaksi(w->Canvas1, 10, 10);
        QTest::keyClicks(w->syottokentta, "typed");
        ASSERT_TRUE(w->syottokentta->isVisible()) << c.name;
        // Reset just before the command, so the count below covers the command's own questions:
        // one from Clear, none from Delete.
        testsupport::resetPlatform();
        testsupport::dialogs().answer = 1; // Clear discards the typed text only when told to
        c.command();
        EXPECT_EQ(testsupport::dialogs().questions.size(), c.stored ? 0 : 1) << c.name;
        EXPECT_TRUE(w->Canvas1->design().suorakaiteet.isEmpty()) << c.name;
        EXPECT_FALSE(w->syottokentta->isVisible()) << c.name;
        EXPECT_EQ(w->fieldArea(), -1) << c.name;
        EXPECT_TRUE(w->syottokentta->toPlainText().isEmpty()) << c.name;
        EXPECT_FALSE(w->syottokentta->hasFocus()) << c.name;
    }
    // Clear stored nothing, and the rows stored for the two Delete cases are gone.
    EXPECT_TRUE(rows().isEmpty());
}

TEST_F(LibraryAreaText, DoubleClickOpensTheFieldAndEditTextToo)
{
    QTest::mouseDClick(w->Canvas1, Qt::LeftButton, {}, QPoint(90, 90));
    EXPECT_EQ(w->fieldArea(), 1);
    EXPECT_EQ(w->syottokentta->geometry(), QRect(60, 66, 80, 88));
    // Edit Text from the canvas's own menu opens the field over the area of the menu's point.
    QMenu menu;
    // The menu is filled and the choice handed over without showing it. The point (10, 10) lies in
    // "corner", while the field is still open on "big".
    w->Canvas1->buildContextMenu(&menu, 10, 10);
    for (QAction *a : menu.actions())
        if (a->text() == "Edit Text")
            w->Canvas1->contextMenuChosen(a);
    EXPECT_EQ(w->fieldArea(), 0);
    EXPECT_EQ(w->syottokentta->toPlainText(), "corner");
    EXPECT_EQ(texts(), (QStringList{"corner", "big"})) << "the open field was committed unchanged first";
}

TEST_F(LibraryWindow, LooksTheSameOnLightAndDarkDesktops)
{
    store("Puzzle & games", area(0, 0, 8, 2, "Puzzle & games") + "\n" + area(0, 2, 3, 6, "Side"));
    store("Spread", area(0, 0, 8, 8));
    // The palette belongs to the whole application, so each round sets it before building a
    // window, and this one is put back at the end.
    const QPalette light = QApplication::palette();
    for (const bool dark : {false, true}) {
        QPalette palette = light;
        if (dark) {
            palette.setColor(QPalette::Window, QColor(0x2B, 0x2B, 0x2B));
            palette.setColor(QPalette::WindowText, Qt::white);
            palette.setColor(QPalette::Base, QColor(0x1E, 0x1E, 0x1E));
            palette.setColor(QPalette::Text, Qt::white);
            palette.setColor(QPalette::Button, QColor(0x3C, 0x3C, 0x3C));
            palette.setColor(QPalette::ButtonText, Qt::white);
        }
        QApplication::setPalette(palette);
        {
            CustomPageIkkuna w;
            w.ValitseListanRivi(rows().first().text("ID"));
            // A change on a loaded design makes the timer's action frame Update; called directly,
            // the frame is in place before the picture is taken.
            w.Canvas1->design().muutettu = true;
            w.Timer1_Action();
            w.show();
            // Points are in pixels of the content, with the canvas from (40, 44). So (60, 150) is
            // canvas point (20, 106), inside "Side", and (190, 210) is (150, 166), on bare page to
            // the right of it.
            const QImage shot = w.content()->grab().toImage();
            // Rulers and page background are the design's own colours on either desktop.
            EXPECT_EQ(shot.pixelColor(5, 5), QColor(0xB0, 0xB0, 0xB0)) << dark;
            EXPECT_EQ(shot.pixelColor(5, 100), QColor(0xB0, 0xB0, 0xB0)) << dark;
            EXPECT_EQ(shot.pixelColor(60, 150), QColor(255, 255, 255)) << dark; // "Side" is white
            EXPECT_EQ(shot.pixelColor(190, 210), QColor(0xCC, 0xCC, 0xCC)) << dark;
            EXPECT_EQ(shot.pixelColor(60, 30), QColor(Qt::black)) << dark;          // a tick of the top ruler
            EXPECT_EQ(shot.pixelColor(347, 236), QColor(0xB8, 0x00, 0x00)) << dark; // frame around Update
            // Pictures are saved when this variable names a folder; the checks above do not depend
            // on it.
            if (!qEnvironmentVariableIsEmpty("PALSTORA_SCREENSHOTS"))
                w.grab()
                    .toImage()
                    .scaled(784, (w.height()) * 2)
                    .save(qEnvironmentVariable("PALSTORA_SCREENSHOTS") +
                          (dark ? "/library-dark.png" : "/library-light.png"));
        }
    }
    QApplication::setPalette(light);
}

// {a click on another design in the list, the "x" button, the window's close box, Quit} x {an unsaved change
// of each kind, nothing unsaved}, all with real events: the real box asks exactly when a change would be
// lost. Escape, the box's close box and Return keep the design, its name, its ID and the list's selection
// as they were; Discard goes on as an unchanged design does.
TEST_F(LibraryWindow, AnUnsavedDesignIsDiscardedOnlyWhenTheUserSaysSo)
{
    using testsupport::RealMessageBox;
    using Action = RealMessageBox::Action;
    store("first", area(0, 0, 4, 4, "a"));
    store("second", area(0, 0, 8, 8, "b"));
    const QString firstId = rows().at(0).text("ID");
    const QString secondId = rows().at(1).text("ID");

    // A close or a quit may delete the window, and a QPointer then turns null instead of dangling.
    QPointer<CustomPageIkkuna> w;
    // visualItemRect counts from the viewport, so the click is sent to the viewport and not to the
    // list itself.
    const auto click = [&](QTreeWidgetItem *item) {
        QTest::mouseClick(w->Listbox1->viewport(), Qt::LeftButton, {},
                          w->Listbox1->visualItemRect(item).center());
    };
    // Looked up by ID at each use, so that no item pointer is held while the list may be read
    // again.
    const auto row = [&](const QString &id) -> QTreeWidgetItem * {
        for (int i = 0; i < w->Listbox1->topLevelItemCount(); ++i)
            if (w->Listbox1->topLevelItem(i)->text(0) == id)
                return w->Listbox1->topLevelItem(i);
        return nullptr;
    };
    const auto drawArea = [&] {
        // The number is taken here because it varies: the state that updates stores its drawn area
        // in "first", which later rounds load again.
        const int before = w->Canvas1->design().areaCount();
        // The press (100, 100) snaps to grid point (5, 5) and the release (140, 150) to (7, 7),
        // clear of the stored area in columns 0 to 4.
        QTest::mousePress(w->Canvas1, Qt::LeftButton, {}, QPoint(100, 100));
        QTest::mouseMove(w->Canvas1, QPoint(120, 120));
        QTest::mouseMove(w->Canvas1, QPoint(140, 150));
        QTest::mouseRelease(w->Canvas1, Qt::LeftButton, {}, QPoint(140, 150));
        ASSERT_EQ(w->Canvas1->design().areaCount(), before + 1);
    };
    // What the user has made: every area's text (the open field's text in place of its area's), the name.
    const auto work = [&] {
        QStringList texts;
        for (const QString &line : w->Canvas1->design().suorakaiteet)
            texts << line.split(kSep).value(6);
        // With the open field's text put in, the result is the same whether or not the text was
        // committed between two calls.
        if (w->fieldArea() >= 0)
            texts[w->fieldArea()] = w->syottokentta->toPlainText();
        return texts.join('|') + " / " + w->nimikentta->text();
    };

    struct State
    {
        const char *name;
        std::function<void()> make;
        bool unsaved;
    };
    const QList<State> states{
        {"an area drawn", drawArea, true},
        {"the name typed",
         [&] {
             QTest::mouseClick(w->nimikentta, Qt::LeftButton);
             QTest::keyClicks(w->nimikentta, "X");
         },
         true},
        {"an area text typed",
         [&] {
             QTest::mouseDClick(w->Canvas1, Qt::LeftButton, {}, QPoint(20, 20));
             ASSERT_EQ(w->fieldArea(), 0);
             QTest::keyClicks(w->syottokentta, "typed");
         },
         true},
        {"loaded only", [] {}, false},
        {"drawn, then updated",
         [&] {
             drawArea();
             QTest::mouseClick(w->BBPaivita, Qt::LeftButton);
             // Update has stored the drawn area, so the mark must be off before the way out is
             // tried.
             ASSERT_FALSE(w->Canvas1->design().muutettu);
         },
         false},
        {"an area text opened, nothing typed",
         [&] { QTest::mouseDClick(w->Canvas1, Qt::LeftButton, {}, QPoint(20, 20)); }, false},
    };
    enum class Way { ListClick, Clear, CloseBox, Quit };
    struct WayCase
    {
        const char *name;
        Way way;
    };
    const QList<WayCase> ways{{"a click on another design", Way::ListClick},
                              {"the x button", Way::Clear},
                              {"the close box", Way::CloseBox},
                              {"Quit", Way::Quit}};
    struct Answer
    {
        Action action;
        QString button;
        bool discards;
    };
    // Escape, the close box and Return must all act as Cancel; the click on Discard is the one
    // answer that lets the design go.
    const QList<Answer> answers{{Action::Escape, {}, false},
                                {Action::Close, {}, false},
                                {Action::Return, {}, false},
                                {Action::Click, "Discard", true}};

    for (const WayCase &way : ways) {
        for (const State &state : states) {
            for (const Answer &answer : answers) {
                // Three unsaved states with four answers and three saved ones with one answer make
                // 15 rounds for a way and 60 in all.
                if (!state.unsaved && answer.action != Action::Escape)
                    continue; // nothing asked: one answer is enough
                SCOPED_TRACE(std::string(way.name) + ", " + state.name + ", " +
                             RealMessageBox::name(answer.action));
                testsupport::resetPlatform();
                // The window of the round before may be gone already; the pointer is then null,
                // and deleting null does nothing.
                delete w.data();
                w = new CustomPageIkkuna;
                w->show();
                QApplication::setActiveWindow(w);
                ASSERT_TRUE(QTest::qWaitForWindowActive(w.data()));
                click(row(firstId));
                ASSERT_EQ(w->IDkentta->text(), firstId);
                state.make();
                const QString before = work();
                {
                    // Placed before the action: the question blocks in its own event loop, so
                    // whatever answers it has to be waiting already.
                    RealMessageBox box(answer.action, answer.button);
                    switch (way.way) {
                    case Way::ListClick:
                        click(row(secondId));
                        break;
                    case Way::Clear:
                        QTest::mouseClick(w->BBClear, Qt::LeftButton);
                        break;
                    case Way::CloseBox: {
                        QCloseEvent close;
                        // Sent to the native window's handle, so the event takes the path of a
                        // real close box instead of a direct call to the widget.
                        QApplication::sendEvent(w->windowHandle(), &close);
                        break;
                    }
                    case Way::Quit:
                        EXPECT_TRUE(menus::MainMenuBar::instance().trigger(QStringLiteral("FileQuit")));
                        break;
                    }
                    EXPECT_EQ(box.shown, state.unsaved ? 1 : 0);
                    EXPECT_FALSE(box.stayedOpen);
                    if (state.unsaved) {
                        EXPECT_EQ(box.text, CustomPageIkkuna::discardChangeText());
                        EXPECT_EQ(box.buttons, (QStringList{"Cancel", "Discard"}))
                            << "Cancel first, the default";
                    }
                }
                if (way.way == Way::Quit) {
                    // Quitting for good ends every later event loop at once; a run of the application
                    // ended at once clears that mark.
                    QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
                    QCoreApplication::exec();
                }
                // A closed window may be waiting to be deleted by a posted event; delivering those
                // now settles whether the pointer is null.
                QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                // The action goes through when there was nothing to ask or when the answer was
                // Discard.
                const bool proceeds = !state.unsaved || answer.discards;
                if (way.way == Way::CloseBox || way.way == Way::Quit) {
                    EXPECT_EQ(w.isNull() || !w->isVisible(), proceeds);
                    if (proceeds)
                        continue;
                }
                ASSERT_FALSE(w.isNull());
                if (!proceeds) {
                    EXPECT_EQ(work(), before);
                    EXPECT_EQ(w->IDkentta->text(), firstId);
                    EXPECT_EQ(w->Listbox1->selectedItems(), QList<QTreeWidgetItem *>{row(firstId)});
                    // Qt keeps the current item apart from the selection, and a click in the list
                    // can move both, so both must be back on the first design.
                    EXPECT_EQ(w->Listbox1->currentItem(), row(firstId));
                    EXPECT_TRUE(w->holdsUnsavedChange());
                } else if (way.way == Way::ListClick) {
                    EXPECT_EQ(w->IDkentta->text(), secondId);
                    EXPECT_EQ(w->nimikentta->text(), "second");
                    EXPECT_EQ(work(), "b / second");
                    EXPECT_EQ(w->Listbox1->selectedItems(), QList<QTreeWidgetItem *>{row(secondId)});
                } else {
                    // The way left here is the x button, which empties the editor, the ID and the
                    // selection together.
                    EXPECT_TRUE(w->IDkentta->text().isEmpty());
                    EXPECT_EQ(w->Canvas1->design().areaCount(), 0);
                    EXPECT_TRUE(w->Listbox1->selectedItems().isEmpty());
                }
                // The state that updates rewrites a row, but no round adds or removes one.
                EXPECT_EQ(rows().size(), 2) << "nothing stored or deleted";
            }
        }
    }
    delete w.data();
}
