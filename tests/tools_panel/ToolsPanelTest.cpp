// The tools panel on real document files, driven through its own controls: typed texts, Return and
// focus changes, the check boxes, the swatch and the colour buttons. The window around it is a fake.
#include "tools_panel/ContainerControlTyokalut.h"

#include "document/DocumentChanges.h"
#include "document/DocumentFile.h"
#include "document/DocumentStore.h"
#include "document/PageTableResize.h"
#include "document/PublicationSave.h"
#include "document/Sqlite.h"
#include "platform/ColourPicker.h"
#include "ui_text/Catalogue.h"
#include "support/DocumentFixture.h"
#include "support/FakePlatform.h"
#include "support/RealMessageBox.h"
#include "support/TempDir.h"

#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QLocale>
#include <QSignalBlocker>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

using sqlite::Connection;
using Panel = ContainerControlTyokalut;

namespace {

// The document window as the panel sees it, reading through the real store.
class FakePanelHost : public ToolsPanelHost
{
public:
    FakePanelHost(Panel &panel, const QString &path) : panel(panel), store(path)
    {
        // The toggle test works out its expected positions from this width of 1000 and the
        // canvas's left edge at 20. The bar at 737 and the canvas width of 714 are starting values
        // that the panel's own layout replaces.
        area.resize(1000, 660);
        canvas.setParent(&area);
        bar.setParent(&area);
        canvas.setGeometry(20, 0, 714, 640);
        bar.setGeometry(737, 0, 15, 656);
        store.haeJulkaisunID();
        // DocumentChanges is one object shared by the whole process, so the handler compares keys
        // and counts only signals about this host's file. Using area as the context ends the
        // connection when the host's widgets are destroyed.
        QObject::connect(&document::DocumentChanges::instance(),
                         &document::DocumentChanges::pagesWrittenWithoutUndo, &area,
                         [this](const QString &key) {
                             if (key == document::DocumentChanges::key(store.dbFile()))
                                 ++pageRowChanges;
                         });
    }
    QWidget *panelHostArea() override { return &area; }
    QWidget *panelHostCanvas() override { return &canvas; }
    QWidget *panelHostScrollBar() override { return &bar; }
    bool panelHostOpenedFully() const override { return opened; }
    QString panelHostDocumentFile() const override { return store.latr_tietokantaTiedosto(); }
    QString panelHostHeldFile() const override { return store.dbFile(); }
    void panelHostTellDocumentGone() override { ++goneTold; }
    qint64 panelHostPublicationId() const override { return store.julkaisunID(); }
    void panelHostSetTitle(const QString &t) override { title = t; }
    // Stands for the window's reload: the hook runs first, then the panel is filled again from the
    // stored row. A test can therefore act from inside a save that has asked for a reload.
    void panelHostReload() override
    {
        ++reloads;
        if (onReload)
            onReload();
        panel.naytaJulkaisu(store.HaeJulkaisunPerustiedot());
    }
    void panelHostImport(int mode) override { imports << mode; }

    Panel &panel;
    document::DocumentStore store;
    // area is declared first and so destroyed last. canvas and bar are its children but also
    // members here, and they must leave it before its destructor could delete them.
    QWidget area, canvas, bar;
    bool opened = true;
    QString title;
    int reloads = 0;
    int pageRowChanges = 0;
    int goneTold = 0;
    QList<int> imports;
    std::function<void()> onReload;
};

// Answers for the colour dialog without showing one, and keeps the colour and the prompt of each
// call. With confirm false it returns false and leaves the caller's colour as it came in, which is
// how a cancelled dialog is played.
class FakeColourPicker : public platform::ColourPicker
{
public:
    bool pick(QColor &colour, const QString &prompt, QWidget *) override
    {
        started << colour;
        prompts << prompt;
        if (confirm)
            colour = chosen;
        return confirm;
    }
    bool confirm = true;
    QColor chosen = QColor(0x12, 0xab, 0xef);
    QList<QColor> started;
    QStringList prompts;
};

// Holds one panel for the whole test, while open() gives it a new host and document as often as a
// case needs. host is declared after panel and so destroyed before it, which keeps the host's
// reference to the panel valid for the host's whole life.
class ToolsPanelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        testsupport::resetPlatform();
        // Short dates are read and written by the default locale. Fixing it to US English makes
        // 3/1/2027 the first of March on a machine with any regional setting.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        platform::setColourPicker(&picker);
    }
    void TearDown() override
    {
        // A test that stops at a failed assertion never reaches its own line that lifts the fault.
        // Clearing it here keeps the next test's statements from failing.
        sqlite::testing::setStatementFault(nullptr);
        // picker is a member of the fixture, so the platform must let go of its address before the
        // fixture is destroyed.
        platform::setColourPicker(nullptr);
        QLocale::setDefault(QLocale::system());
        testsupport::resetPlatform();
    }

    // Opens the panel on `path` as a window does: host first, then the load.
    void open(const QString &file)
    {
        path = file;
        // Stamps the row with a fixed time that saved() compares against. It has to come before
        // the panel loads, so that whatever differs later was written by the panel.
        sql(QStringLiteral("UPDATE julkaisu SET muutospv='2020-01-01 00:00:00'"));
        // Assigning the new host destroys the previous one. The panel has to be pointed at the new
        // host right after, before anything makes it call its window.
        host = std::make_unique<FakePanelHost>(panel, path);
        panel.IsantaIkkuna = host.get();
        panel.naytaJulkaisu(host->store.HaeJulkaisunPerustiedot());
        host->reloads = 0;
    }
    void openFixture(int pages, int sections, bool cover, const QList<testsupport::FixturePage> &rows = {},
                     const QList<testsupport::FixtureColour> &colours = {})
    {
        // The running number gives every call its own file, so a loop over cases starts each from
        // an untouched document even though the folder is shared.
        const QString file = dir.path(QStringLiteral("p%1.pstrdb").arg(++files));
        ASSERT_TRUE(testsupport::createFixtureDocument(file, pages, sections, cover, rows, colours));
        open(file);
    }

    // Changes the file over a connection of its own, as another program would, so the panel is not
    // told. A failed assertion leaves only this helper; the test that called it runs on.
    void sql(const QString &statement)
    {
        Connection db = Connection::open(path);
        ASSERT_TRUE(db.exec(statement)) << db.error().toStdString();
    }
    // Reads over a fresh connection, which sees committed data only. What it returns is what the
    // file holds, whatever the panel shows or still keeps as an edit.
    sqlite::Row publication() const
    {
        Connection db = Connection::open(path);
        return db.query(QStringLiteral("SELECT * FROM julkaisu WHERE ID=1")).value(0);
    }
    // Every row of a query, a line each, its values joined by '|'.
    QString rowsText(const QString &query) const
    {
        Connection db = Connection::open(path);
        QStringList lines;
        for (const sqlite::Row &row : db.query(query)) {
            QStringList values;
            for (int i = 0; i < row.fieldCount(); ++i)
                values << row.valueAt(i).toString();
            lines << values.join(QLatin1Char('|'));
        }
        return lines.join(QLatin1Char('\n'));
    }
    qint64 pageRows() const
    {
        Connection db = Connection::open(path);
        return db.query(QStringLiteral("SELECT COUNT(*) AS n FROM sivut"))
            .value(0)
            .integer(QStringLiteral("n"));
    }
    // True once the time stamp differs from the one open() put there. The updates that tests make
    // with sql() leave this column alone, so they do not pass for a save.
    bool saved() const
    {
        return publication().text(QStringLiteral("muutospv")) != QLatin1String("2020-01-01 00:00:00");
    }

    // Types `text` over the field's text as a user would, then presses Return in it.
    void type(int field, const QString &text, bool pressReturn = true)
    {
        Panel::Julkaisu_kentta *f = panel.kentta(field);
        f->selectAll();
        // Deletes the selected text explicitly, because an empty `text` sends no keys at all and
        // the old value would otherwise stay in the field.
        QTest::keyClick(f, Qt::Key_Delete);
        QTest::keyClicks(f, text);
        if (pressReturn)
            QTest::keyClick(f, Qt::Key_Return);
    }
    void showColours()
    {
        panel.TabPanel1()->setCurrentIndex(1);
        panel.show();
        // Focus changes take effect only in an active window, and the colour tests type and click
        // in this one.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&panel));
    }
    bool marked(int field) const { return panel.Julkaisukenttaa_muutettu[size_t(field)]; }
    // Takes the bold font as the sign of the mark; the colour itself is not looked at here.
    bool isMarkedRed(int field) const { return panel.kentta(field)->font().bold(); }

    testsupport::TempDir dir;
    int files = 0;
    QString path;
    Panel panel;
    std::unique_ptr<FakePanelHost> host;
    FakeColourPicker picker;
};

} // namespace

// Fills the panel twice from rows changed behind its back and checks the controls, the edit marks
// and the time stamp after it. Setting a control from code sends the same change signals as a
// user's edit, so a load that did not tell them apart would show up as a mark or a save.
TEST_F(ToolsPanelTest, LoadSetsEveryControlAndNeitherMarksNorSaves)
{
    openFixture(16, 4, true);
    sql(QStringLiteral("UPDATE julkaisu SET integervara1=1, deadline='2027-03-01 12:00:00'"));
    // open() has already loaded the row once; the values set by sql() reach the controls only
    // through another load.
    panel.naytaJulkaisu(host->store.HaeJulkaisunPerustiedot());

    EXPECT_EQ(panel.kentta(0)->toPlainText(), QStringLiteral("Fixture"));
    EXPECT_EQ(panel.kentta(3)->toPlainText(), QStringLiteral("3/1/2027"));
    EXPECT_EQ(panel.kentta(9)->toPlainText(), QStringLiteral("16"));
    EXPECT_TRUE(panel.CB_Kansisivut_erikseen()->isChecked());
    EXPECT_TRUE(panel.radio(1)->isChecked());
    EXPECT_TRUE(panel.CB_Kayta_arkkijakoa()->isChecked());
    EXPECT_FALSE(panel.GB_kansisivunNumerointi()->isHidden());
    EXPECT_EQ(panel.otsi(9)->text(), QStringLiteral("Pages in one Print Section"));
    for (int i = 0; i < 11; ++i)
        EXPECT_FALSE(marked(i)) << i;
    EXPECT_FALSE(panel.cb_kansisivut_erikseen_muutettu);
    EXPECT_FALSE(panel.kansinumerointiaMuutettu);
    EXPECT_FALSE(saved()) << "a load writes nothing";
    EXPECT_EQ(host->reloads, 0);

    // One print section: the shorter caption, and no check box of print sections.
    sql(QStringLiteral(
        "UPDATE julkaisu SET arkkien_kokonaismaara=1, kansisivut_erikseen=0, arkin_sivumaara=10"));
    panel.naytaJulkaisu(host->store.HaeJulkaisunPerustiedot());
    EXPECT_EQ(panel.otsi(9)->text(), QStringLiteral("Pages"));
    EXPECT_TRUE(panel.GB_kansisivunNumerointi()->isHidden());
    // This is a hint about a value that is in the file, not an edit: the mark is on although
    // nothing is saved.
    EXPECT_TRUE(isMarkedRed(9)) << "10 is not a multiple of 4";
    EXPECT_FALSE(saved());
}

// The row count expected is pages times sections, plus 4 with separate covers: 16 x 2 gives 32,
// and 36 with covers. Sections of 0, nothing or -2 count as one, so 16 with an empty section count
// and covers gives 20. A fraction is cut off, so 8.5 x 3 gives 24. An empty, unreadable, negative
// or too large page count is refused, and the 8 rows of the fixture stay.
TEST_F(ToolsPanelTest, PageCountsFollowTheRuleOrAreRefusedBeforeAnythingIsWritten)
{
    struct Case
    {
        const char *pages;
        const char *sections;
        bool cover;
        qint64 rows; // -1: refused, the page table keeps its 8 rows
    };
    const Case cases[] = {
        {"16", "2", false, 32},
        {"16", "2", true, 36},
        {"16", "0", false, 16},
        {"16", "", true, 20},
        {"16", "-2", false, 16},
        {"8.5", "3", false, 24},
        {"0", "1", true, 4},
        {"0", "1", false, 0},
        {"", "2", false, -1},
        {"x", "2", false, -1},
        {"-8", "2", false, -1},
        {"5001", "2", false, -1},
        {"99999999999999999999", "1", false, -1},
    };
    for (const Case &c : cases) {
        openFixture(8, 1, false, QList<testsupport::FixturePage>(8));
        if (c.cover) {
            // The tick must not start a save of its own before the counts are typed, so its signal
            // is held back. The edit mark that goes with a tick is then set by hand.
            const QSignalBlocker block(panel.CB_Kansisivut_erikseen());
            panel.CB_Kansisivut_erikseen()->setChecked(true);
            panel.cb_kansisivut_erikseen_muutettu = true;
        }
        // Typed without Return, so the section count waits and is written together with the page
        // count by the one Return on the next line.
        type(10, QString::fromLatin1(c.sections), false);
        type(9, QString::fromLatin1(c.pages));
        const std::string what = std::string(c.pages) + " x " + c.sections + (c.cover ? " + cover" : "");
        if (c.rows < 0) {
            EXPECT_EQ(pageRows(), 8) << what;
            EXPECT_FALSE(saved()) << what << ": nothing is written";
            EXPECT_TRUE(isMarkedRed(9)) << what;
            EXPECT_TRUE(marked(9)) << what << ": the typed value waits for a valid one";
            EXPECT_EQ(panel.kentta(9)->toPlainText(), QString::fromLatin1(c.pages)) << what;
        } else {
            EXPECT_EQ(pageRows(), c.rows) << what;
            EXPECT_TRUE(saved()) << what;
            EXPECT_FALSE(panel.hasPendingEdits()) << what;
            // The signal is expected only when the table changes size. No case in the list ends
            // with the fixture's 8 rows, so each accepted one expects exactly one signal from its
            // fresh host.
            EXPECT_EQ(host->pageRowChanges, c.rows == 8 ? 0 : 1) << what;
        }
    }
}

// Going from 16 to 8 pages drops the rows with index 8 to 15. Two of them hold something, index 12
// a text and index 14 a colour, so the question has to speak of 2 pages. Cancel gives back the old
// count and leaves no edit waiting; the same input answered with the other button then cuts the
// table.
TEST_F(ToolsPanelTest, ShrinkingOverPagesWithContentAsksAndCancelRestoresTheFields)
{
    QList<testsupport::FixturePage> rows(16);
    rows[12].texts = QStringList{QStringLiteral("Ad")};
    rows[14].colours = QStringList{QStringLiteral("1")};
    openFixture(16, 1, false, rows);

    testsupport::dialogs().answer = 0; // Cancel
    type(9, QStringLiteral("8"));
    ASSERT_EQ(testsupport::dialogs().questions.size(), 1);
    EXPECT_TRUE(testsupport::dialogs().questions.first().startsWith(QLatin1String("2 pages")));
    EXPECT_EQ(pageRows(), 16);
    EXPECT_FALSE(saved());
    // Cancelling gives up the edit: the field shows the stored count again. A refused count, by
    // contrast, stays as typed.
    EXPECT_EQ(panel.kentta(9)->toPlainText(), QStringLiteral("16"));
    EXPECT_FALSE(panel.hasPendingEdits());
    EXPECT_EQ(host->pageRowChanges, 0);

    testsupport::dialogs().answer = 1; // Remove Pages
    type(9, QStringLiteral("8"));
    EXPECT_EQ(pageRows(), 8);
    EXPECT_EQ(publication().integer(QStringLiteral("arkin_sivumaara")), 8);
    // Still one signal in all, so the cancelled attempt before it sent none.
    EXPECT_EQ(host->pageRowChanges, 1);
}

// Makes the statement that stores the row fail while two fields wait to be saved. Both must keep
// their text and their marks, since those marks are what commitPendingEdits uses to write them
// once the fault is lifted.
TEST_F(ToolsPanelTest, FailedSaveKeepsTheTypedValuesAndTheirMarks)
{
    openFixture(8, 1, false, QList<testsupport::FixturePage>(8));
    // The fault goes by the opening words of a statement, so other statements, the reads below
    // among them, still work.
    sqlite::testing::setStatementFault(
        [](const QString &s) { return s.startsWith(QLatin1String("UPDATE julkaisu")); });
    // Left without Return, so this edit and the name go into the same save and fail together.
    type(1, QStringLiteral("2031"), false);
    type(0, QStringLiteral("Renamed"));
    EXPECT_EQ(testsupport::dialogs().cautions.size(), 1);
    EXPECT_EQ(panel.kentta(0)->toPlainText(), QStringLiteral("Renamed"));
    EXPECT_TRUE(marked(0));
    EXPECT_TRUE(marked(1));
    EXPECT_EQ(publication().text(QStringLiteral("julkaisun_nimi")), QStringLiteral("Fixture"));
    EXPECT_EQ(host->reloads, 0) << "a reload would overwrite what was typed";
    EXPECT_TRUE(host->title.isEmpty()) << "the title shows only what was stored";

    sqlite::testing::setStatementFault(nullptr);
    EXPECT_TRUE(panel.commitPendingEdits());
    EXPECT_EQ(publication().text(QStringLiteral("julkaisun_nimi")), QStringLiteral("Renamed"));
    EXPECT_EQ(publication().text(QStringLiteral("julkaisun_volume")), QStringLiteral("2031"));
}

// Another program's change reloads the panel while the user's edits wait to be written: each edit keeps
// what the user chose, every other control shows what the file holds now.
TEST_F(ToolsPanelTest, AReloadKeepsTheEditsThatAreNotWrittenYet)
{
    openFixture(8, 1, false, QList<testsupport::FixturePage>(8));
    sqlite::testing::setStatementFault(
        [](const QString &s) { return s.startsWith(QLatin1String("UPDATE julkaisu")); });
    type(0, QStringLiteral("Renamed"));
    // With the fault on, the save started by this choice fails too, and so does the one for the
    // cover box after it. That leaves three kinds of edit waiting: a text, a radio button and a
    // check box.
    panel.radio(1)->setChecked(true);
    QTest::mouseClick(panel.CB_Kansisivut_erikseen(), Qt::LeftButton);
    // Lifted before the other program's update, which begins with the very words the fault looks
    // for.
    sqlite::testing::setStatementFault(nullptr);
    ASSERT_TRUE(panel.hasPendingEdits());

    // Sets the opposite of what the user chose for the name, the numbering and the covers, and new
    // values for two controls the user has not touched. The first group must survive the load, the
    // second must follow the file.
    sql(QStringLiteral("UPDATE julkaisu SET julkaisun_nimi='Theirs', julkaisun_volume='Vol 9', "
                       "integervara1=0, kansisivut_erikseen=0, arkkien_kokonaismaara=2"));
    panel.naytaJulkaisu(host->store.HaeJulkaisunPerustiedot());
    EXPECT_EQ(panel.kentta(0)->toPlainText(), QStringLiteral("Renamed"));
    EXPECT_TRUE(panel.radio(1)->isChecked());
    EXPECT_TRUE(panel.CB_Kansisivut_erikseen()->isChecked());
    EXPECT_EQ(panel.kentta(1)->toPlainText(), QStringLiteral("Vol 9"));
    EXPECT_EQ(panel.kentta(10)->toPlainText(), QStringLiteral("2"));

    // Written now, with the other program's section count: 4 covers and 8 pages in each of 2 sections.
    EXPECT_TRUE(panel.commitPendingEdits());
    EXPECT_EQ(publication().text(QStringLiteral("julkaisun_nimi")), QStringLiteral("Renamed"));
    EXPECT_EQ(publication().integer(QStringLiteral("integervara1")), 1);
    EXPECT_EQ(publication().integer(QStringLiteral("kansisivut_erikseen")), 1);
    EXPECT_EQ(pageRows(), 20);
}

// The typed count is valid with the counts the panel shows, but not with those another program stored
// since: refused as a typed one is, kept typed and marked, and nothing is written.
TEST_F(ToolsPanelTest, ACountRefusedWithAnotherProgramsCountsStaysTyped)
{
    openFixture(8, 1, false, QList<testsupport::FixturePage>(8));
    // Written after the load, so the panel still shows 1 section. 20 x 1 would be accepted; with
    // the stored 1000 sections it comes to 20000 pages, over the limit.
    sql(QStringLiteral("UPDATE julkaisu SET arkkien_kokonaismaara=1000"));
    type(9, QStringLiteral("20"));
    EXPECT_EQ(testsupport::dialogs().cautions,
              QStringList{Panel::kPagesPerSectionRefused().arg(document::kMaxPages)});
    EXPECT_EQ(panel.kentta(9)->toPlainText(), QStringLiteral("20"));
    EXPECT_TRUE(marked(9));
    // The untouched section field now shows the stored count, which tells the user why 20 was
    // refused.
    EXPECT_EQ(panel.kentta(10)->toPlainText(), QStringLiteral("1000"));
    EXPECT_FALSE(saved());
    EXPECT_EQ(pageRows(), 8);
}

// Builds the title up one field at a time. An empty part takes its dash with it: with no volume
// the title is the name and the issue with one dash between them, and the volume typed later goes
// in the middle.
TEST_F(ToolsPanelTest, TitleFollowsNameVolumeAndIssue)
{
    openFixture(8, 1, false);
    type(2, QStringLiteral("4"));
    EXPECT_EQ(host->title, QStringLiteral("\nFixture – 4"));
    type(1, QStringLiteral("2030"));
    EXPECT_EQ(host->title, QStringLiteral("\nFixture – 2030 – 4"));
    type(0, QStringLiteral("Trails"));
    EXPECT_EQ(host->title, QStringLiteral("\nTrails – 2030 – 4"));
}

// A name with line breaks, written by another program, shows on the name field's one line; the
// stored name stays as it is until the user edits the name, also when another field is saved.
TEST_F(ToolsPanelTest, ANameWithLineBreaksShowsOnOneLineAndIsStoredAsItWas)
{
    openFixture(8, 1, false);
    // The breaks at both ends are dropped in the field, and the carriage return with its line feed
    // shows as one space, not two. The file keeps all of them until the name itself is edited.
    const QString stored = QStringLiteral("\nFixture\r\nWeekly\n");
    sql(QStringLiteral(
        "UPDATE julkaisu SET julkaisun_nimi=char(10)||'Fixture'||char(13)||char(10)||'Weekly'||char(10)"));
    panel.naytaJulkaisu(host->store.HaeJulkaisunPerustiedot());
    EXPECT_EQ(panel.kentta(0)->toPlainText(), QStringLiteral("Fixture Weekly"));
    EXPECT_FALSE(marked(0));
    // Saves through another field. If a save wrote every field from its control, the one-line form
    // of the name would replace the stored one here.
    type(1, QStringLiteral("2030"));
    EXPECT_EQ(publication().text(QStringLiteral("julkaisun_volume")), QStringLiteral("2030"));
    EXPECT_EQ(publication().text(QStringLiteral("julkaisun_nimi")), stored);
    type(0, QStringLiteral("Trails"));
    EXPECT_EQ(publication().text(QStringLiteral("julkaisun_nimi")), QStringLiteral("Trails"));
}

// Every one-line field shows a value with a line break, written by another program, whole on its one
// line. Saving another field leaves the stored value as it was; the user's own edit of the field
// stores what the field showed with the typing.
TEST_F(ToolsPanelTest, EveryOneLineFieldShowsAValueWithALineBreakWholeOnItsLine)
{
    const std::pair<int, const char *> fields[] = {{1, "julkaisun_volume"},
                                                   {2, "julkaisun_numero"},
                                                   {5, "editoijan_nimi"},
                                                   {6, "kustantaja"},
                                                   {7, "painopaikka"}};
    for (const auto &[field, column] : fields) {
        SCOPED_TRACE(column);
        openFixture(8, 1, false);
        sql(QStringLiteral("UPDATE julkaisu SET %1='Spring'||char(10)||'2027'").arg(QLatin1String(column)));
        panel.naytaJulkaisu(host->store.HaeJulkaisunPerustiedot());
        Panel::Julkaisu_kentta *f = panel.kentta(field);
        EXPECT_EQ(f->toPlainText(), QStringLiteral("Spring 2027"));
        EXPECT_FALSE(marked(field));

        // This save must write the info only; the column under test still holds its line feed
        // afterwards, although its field shows a space.
        type(8, QStringLiteral("another field saved"));
        EXPECT_EQ(publication().text(QLatin1String(column)), QStringLiteral("Spring\n2027"));

        // Goes to the end of the line and adds one letter, where type() would replace the whole
        // text. The stored result then shows that the edit started from the text as displayed,
        // with the space in it.
        QTest::keyClick(f, Qt::Key_End);
        QTest::keyClicks(f, QStringLiteral("Z"));
        QTest::keyClick(f, Qt::Key_Return);
        EXPECT_EQ(publication().text(QLatin1String(column)), QStringLiteral("Spring 2027Z"));
    }
}

// Return with Shift puts a line break into the info field and saves nothing, which the time stamp
// confirms. Enter on the keypad arrives with the keypad modifier and must save just as plain
// Return does, without adding a line break of its own.
TEST_F(ToolsPanelTest, ReturnSavesOnceAndShiftReturnBreaksTheInfoLine)
{
    openFixture(8, 1, false);
    type(8, QStringLiteral("one"), false);
    QTest::keyClick(panel.kentta(8), Qt::Key_Return, Qt::ShiftModifier);
    QTest::keyClicks(panel.kentta(8), QStringLiteral("two"));
    EXPECT_FALSE(saved());
    QTest::keyClick(panel.kentta(8), Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(publication().text(QStringLiteral("info")), QStringLiteral("one\ntwo"));
    EXPECT_EQ(panel.kentta(8)->toPlainText(), QStringLiteral("one\ntwo")) << "the key that saved is consumed";
}

// A save ends by asking the window to reload, and here the reload changes a field and calls save
// again. If that inner call ran, it would ask for another reload and the hook would call itself
// without end. One reload, one run of the hook and the first name in the file show that the inner
// call returned without writing.
TEST_F(ToolsPanelTest, ASaveNeverRunsInsideItself)
{
    openFixture(8, 1, false);
    int nested = 0;
    host->onReload = [&] {
        ++nested;
        panel.kentta(0)->setPlainText(QStringLiteral("changed by the reload"));
        panel.tallennaMuutetut_julkaisutiedot();
    };
    type(0, QStringLiteral("Once"));
    EXPECT_EQ(host->reloads, 1);
    EXPECT_EQ(nested, 1);
    EXPECT_EQ(publication().text(QStringLiteral("julkaisun_nimi")), QStringLiteral("Once"));
}

// Runs each kind of input through both ways of leaving the field. A date is stored with the time
// 00:00:00, and the two-digit year 27 is read as 2027. Empty or unreadable text leaves the stored
// deadline as it was, but only unreadable text changes the caption. The time stamp moves in every
// case, even when the deadline itself is kept.
TEST_F(ToolsPanelTest, DeadlineByFocusLossAndByReturn)
{
    struct Case
    {
        const char *typed;
        bool byFocus;
        const char *stored; // what deadline holds afterwards
        bool refused;       // the caption asks for a short date
    };
    const Case cases[] = {
        {"4/2/2027", true, "2027-04-02 00:00:00", false}, {"4/2/27", false, "2027-04-02 00:00:00", false},
        {"", true, "2027-03-01 12:00:00", false},         {"", false, "2027-03-01 12:00:00", false},
        {"soon", true, "2027-03-01 12:00:00", true},      {"soon", false, "2027-03-01 12:00:00", true},
    };
    for (const Case &c : cases) {
        openFixture(8, 1, false);
        sql(QStringLiteral("UPDATE julkaisu SET deadline='2027-03-01 12:00:00'"));
        panel.naytaJulkaisu(host->store.HaeJulkaisunPerustiedot());
        // The panel is shown on the first round only and stays open for the rest, since losing the
        // focus means something only in an active window.
        if (!panel.isVisible()) {
            panel.show();
            ASSERT_TRUE(QTest::qWaitForWindowActive(&panel));
        }
        // type() sends its keys straight to the field without moving the focus, so the field must
        // be given the focus first for the later loss to happen.
        panel.kentta(3)->setFocus(Qt::MouseFocusReason);
        ASSERT_EQ(QApplication::focusWidget(), panel.kentta(3));
        type(3, QString::fromLatin1(c.typed), !c.byFocus);
        if (c.byFocus) {
            panel.kentta(0)->setFocus(Qt::TabFocusReason);
            QCoreApplication::processEvents(); // the save comes once the focus change has returned
        }
        const std::string what = std::string(c.typed) + (c.byFocus ? " by focus" : " by Return");
        EXPECT_TRUE(saved()) << what;
        EXPECT_EQ(publication().text(QStringLiteral("deadline")), QString::fromLatin1(c.stored)) << what;
        // Two signs are checked for a refusal: caption 7 no longer reads Deadline, and caption 12
        // is hidden.
        EXPECT_EQ(panel.otsi(7)->text() != QLatin1String("Deadline"), c.refused) << what;
        EXPECT_EQ(panel.otsi(12)->isHidden(), c.refused) << what;
        if (!c.refused && QByteArray(c.typed).size() > 0) {
            EXPECT_FALSE(panel.aikaaDeadlineen()->text().isEmpty()) << what;
        }
    }
    panel.hide();
}

// Follows the three buttons through selecting, clearing, typing and picking. Adding needs both a
// meaning and a code in the fields; removing and updating need a selected row. So a meaning alone
// gives 000, a meaning with a code but no row gives 100, and a selected row without a code gives
// 011.
TEST_F(ToolsPanelTest, ColourButtonsFollowTheFieldsAndTheSelection)
{
    openFixture(8, 1, false, {}, {{"&cFF0000", "Red"}, {"", "No code"}});
    showColours();
    // Returns one digit for each button in the order add, remove, update, with 1 for enabled, so
    // that a failed comparison shows all three states at once.
    auto enabled = [&] {
        return QString::fromLatin1("%1%2%3")
            .arg(panel.variNappi(0)->isEnabled())
            .arg(panel.variNappi(1)->isEnabled())
            .arg(panel.variNappi(2)->isEnabled());
    };
    EXPECT_EQ(panel.colourCount(), 2);
    EXPECT_EQ(panel.varienMaara()->text(), QStringLiteral("2"));
    EXPECT_EQ(enabled(), QStringLiteral("000"));
    panel.VariLista()->setCurrentItem(panel.VariLista()->topLevelItem(0));
    EXPECT_EQ(panel.variKentta(0)->toPlainText(), QStringLiteral("Red"));
    EXPECT_EQ(enabled(), QStringLiteral("111"));
    panel.VariLista()->setCurrentItem(panel.VariLista()->topLevelItem(1));
    EXPECT_EQ(enabled(), QStringLiteral("011")) << "a row without a code gives nothing to add";
    panel.VariLista()->clearSelection();
    EXPECT_EQ(enabled(), QStringLiteral("000"));
    EXPECT_TRUE(panel.variKentta(0)->toPlainText().isEmpty());

    // The picker cancelled over an empty code gives black; a meaning then enables New.
    panel.variKentta(0)->setFocus();
    QTest::keyClicks(panel.variKentta(0), QStringLiteral("Ink"));
    EXPECT_EQ(enabled(), QStringLiteral("000"));
    // A cancelled picker hands back the colour it was started with. The empty code started it with
    // black, so black is what lands in the code field.
    picker.confirm = false;
    QTest::mouseClick(panel.VariKangas(), Qt::LeftButton);
    EXPECT_EQ(picker.prompts.value(0), QStringLiteral("Select color"));
    EXPECT_EQ(picker.started.value(0), QColor(Qt::black));
    EXPECT_EQ(panel.variKentta(2)->toPlainText(), QStringLiteral("&c000000"));
    EXPECT_EQ(panel.variKentta(0)->toPlainText(), QStringLiteral("Ink"));
    EXPECT_EQ(enabled(), QStringLiteral("100"));
    picker.confirm = true;
    QTest::mouseClick(panel.VariKangas(), Qt::LeftButton);
    // The code is the picked colour's red, green and blue in upper-case hexadecimal after the
    // prefix: 0x12, 0xab and 0xef give 12ABEF.
    EXPECT_EQ(panel.variKentta(2)->toPlainText(), QStringLiteral("&c12ABEF"));

    QTest::mouseClick(panel.variNappi(0), Qt::LeftButton);
    EXPECT_EQ(panel.colourCount(), 3);
    EXPECT_EQ(panel.VariLista()->topLevelItem(2)->text(2), QStringLiteral("Ink"));
    EXPECT_EQ(panel.VariLista()->topLevelItem(2)->text(4), QStringLiteral("&c12ABEF"));
    EXPECT_EQ(panel.variKentta(0)->toPlainText(), QStringLiteral("Ink"))
        << "New with no row keeps the fields";
}

// The real colour dialog, closed with Escape as a user would: an existing code stays as it was, but
// marked, so the next Update writes it again; an empty code becomes black. Nothing is written.
TEST_F(ToolsPanelTest, TheRealColourDialogClosedWithEscapeKeepsTheCodeAndMarksIt)
{
    openFixture(8, 1, false, {}, {{"&cFF0000", "Red"}, {"", "No code"}});
    showColours();
    // Takes the fake picker out, so the click on the swatch opens Qt's own dialog.
    platform::setColourPicker(nullptr);
    QStringList titles;
    QTimer escape;
    // The click does not return while the dialog is open. The timer keeps firing inside the
    // dialog's event loop and is what closes it.
    escape.setInterval(5);
    QObject::connect(&escape, &QTimer::timeout, [&titles] {
        auto *dialog = qobject_cast<QColorDialog *>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible())
            return;
        titles << dialog->windowTitle();
        QTest::keyClick(dialog->focusWidget() ? dialog->focusWidget() : dialog, Qt::Key_Escape);
    });
    escape.start();
    const QString before = rowsText(QStringLiteral("SELECT * FROM varit ORDER BY ID"));

    struct Case
    {
        int row;
        const char *code;
    };
    for (const Case &c : {Case{0, "&cFF0000"}, Case{1, "&c000000"}}) {
        SCOPED_TRACE(c.code);
        panel.VariLista()->setCurrentItem(panel.VariLista()->topLevelItem(c.row));
        // Selecting a row fills the fields, so the marks are cleared after it and before the
        // click. What is set afterwards comes from the dialog alone.
        panel.varikenttaamuutettu = {};
        QTest::mouseClick(panel.VariKangas(), Qt::LeftButton);
        EXPECT_EQ(panel.variKentta(2)->toPlainText(), QString::fromLatin1(c.code));
        EXPECT_EQ(panel.varikenttaamuutettu, (std::array<bool, 3>{false, false, true}));
        EXPECT_EQ(panel.VariLista()->currentItem(), panel.VariLista()->topLevelItem(c.row));
    }
    // A title is noted on each tick that finds a dialog, so two entries for two clicks mean that
    // one Escape was enough to close each.
    EXPECT_EQ(titles, (QStringList{"Select color", "Select color"})) << "each dialog seen once";
    EXPECT_EQ(rowsText(QStringLiteral("SELECT * FROM varit ORDER BY ID")), before);
}

// Page 0 names colour 2, and removing the colour leaves that reference in the page. If the next
// colour were given the number 2 again, the page would turn blue without anyone having chosen it.
// The new colour must therefore get 3, although the list holds only colour 1 at that moment.
TEST_F(ToolsPanelTest, RemovingTheLastColourNeverHandsItsIdToTheNextOne)
{
    openFixture(8, 1, false, {{0, {"2"}, {}, {}, {}}}, {{"&cFF0000", "Red"}, {"&c00FF00", "Green"}});
    showColours();
    panel.VariLista()->setCurrentItem(panel.VariLista()->topLevelItem(1));
    testsupport::dialogs().answer = 1; // Remove Color, though page 0 uses it
    QTest::mouseClick(panel.variNappi(1), Qt::LeftButton);
    EXPECT_EQ(panel.colourCount(), 1);
    EXPECT_EQ(panel.variNappi(1)->isEnabled(), false);

    panel.variKentta(0)->setPlainText(QStringLiteral("Blue"));
    panel.variKentta(2)->setPlainText(QStringLiteral("&c0000FF"));
    QTest::mouseClick(panel.variNappi(0), Qt::LeftButton);
    ASSERT_EQ(panel.colourCount(), 2);
    EXPECT_EQ(panel.VariLista()->topLevelItem(1)->text(0), QStringLiteral("3"))
        << "page 0 still names colour 2";
}

// Removing a colour that pages use asks first, on the real message box: only "Remove Color" removes.
TEST_F(ToolsPanelTest, RemovingAColourInUseAsksAndOnlyRemoveColorRemovesIt)
{
    using Action = testsupport::RealMessageBox::Action;
    struct Case
    {
        Action action;
        bool removed;
    };
    const Case cases[] = {
        {Action::Escape, false}, {Action::Close, false}, {Action::Return, false}, {Action::Click, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testsupport::RealMessageBox::name(c.action));
        // Pages 0 and 3 use Spot (one of them in a part its division hides), page 1 uses Red.
        openFixture(8, 1, false,
                    {{0, {"2"}, {}, {}, {}}, {0, {"1"}, {}, {}, {}}, {}, {0, {"", " 2"}, {}, {}, {}}},
                    {{"&cFF0000", "Red"}, {"&c00FF00", "Spot"}});
        // The panel stays open between the cases, so it is shown in the first one only.
        if (c.action == cases[0].action)
            showColours();
        panel.VariLista()->setCurrentItem(panel.VariLista()->topLevelItem(1));
        // Taken before the question, to show that neither answer touches the pages: even after the
        // removal they go on naming the colour.
        const QString pagesBefore = rowsText(QStringLiteral("SELECT * FROM sivut ORDER BY ID"));
        {
            // Kept in a block of its own, because its destructor puts the recording dialogs back
            // and the last part of the test reads their list of questions.
            testsupport::RealMessageBox box(c.action, kielet::FP_Caption_vari_poista());
            QTest::mouseClick(panel.variNappi(1), Qt::LeftButton);
            EXPECT_EQ(box.shown, 1);
            // Two pages count: page 0 and page 3. On page 3 the colour stands in the second part
            // and is stored with a space before the number, and it must be found all the same.
            EXPECT_EQ(box.text, Panel::kColourInUse(2));
            EXPECT_EQ(box.buttons, Panel::colourInUseButtons());
            EXPECT_FALSE(box.stayedOpen);
        }
        EXPECT_EQ(panel.colourCount(), c.removed ? 1 : 2);
        // The colour numbers left in the file: 1 alone after the removal, 1 and 2 when it was
        // kept.
        EXPECT_EQ(rowsText(QStringLiteral("SELECT ID FROM varit")), c.removed ? "1" : "1\n2");
        // A colour kept stays selected, its fields showing it.
        EXPECT_EQ(panel.VariLista()->selectedItems().isEmpty(), c.removed);
        EXPECT_EQ(panel.variKentta(0)->toPlainText(), c.removed ? QString() : QStringLiteral("Spot"));
        EXPECT_EQ(rowsText(QStringLiteral("SELECT * FROM sivut ORDER BY ID")), pagesBefore);
    }
    // The comparison in the loop uses the same function as the panel, so it would pass with any
    // wording. This one checks the words themselves.
    EXPECT_TRUE(Panel::kColourInUse(2).startsWith(QLatin1String("2 pages use this colour")));

    // A colour no page uses goes without a question.
    panel.VariLista()->setCurrentItem(panel.VariLista()->topLevelItem(0));
    // Spot went in the last case and Red is now the only row, still used by page 1. Clearing that
    // use makes it a colour no page names.
    sql(QStringLiteral("UPDATE sivut SET sivu0_vari='' WHERE sivu0_vari='1'"));
    QTest::mouseClick(panel.variNappi(1), Qt::LeftButton);
    EXPECT_EQ(testsupport::dialogs().questions.size(), 0);
    EXPECT_EQ(panel.colourCount(), 0);
}

// Types into the info field only, so the update must write that column and leave the stored
// meaning as it was. The second half makes the insert of a new colour fail: the user is told once,
// and the list still has its one row.
TEST_F(ToolsPanelTest, UpdateWritesTheMarkedColumnsAndFailuresShowTheDatabaseMessage)
{
    openFixture(8, 1, false, {}, {{"&cFF0000", "Red"}});
    showColours();
    panel.VariLista()->setCurrentItem(panel.VariLista()->topLevelItem(0));
    panel.variKentta(1)->setFocus();
    QTest::keyClicks(panel.variKentta(1), QStringLiteral("warm"));
    QTest::mouseClick(panel.variNappi(2), Qt::LeftButton);
    {
        Connection db = Connection::open(path);
        const sqlite::Row row = db.query(QStringLiteral("SELECT * FROM varit WHERE ID=1")).value(0);
        EXPECT_EQ(row.text(QStringLiteral("info")), QStringLiteral("warm"));
        EXPECT_EQ(row.text(QStringLiteral("varinselitys")), QStringLiteral("Red"));
        EXPECT_FALSE(row.text(QStringLiteral("muutospv")).isEmpty());
    }
    // The marks are cleared after a successful update, so a further update would not write the
    // column again.
    EXPECT_EQ(panel.varikenttaamuutettu, (std::array<bool, 3>{false, false, false}));

    sqlite::testing::setStatementFault(
        [](const QString &s) { return s.startsWith(QLatin1String("INSERT")); });
    panel.variKentta(0)->setPlainText(QStringLiteral("Blue"));
    panel.variKentta(2)->setPlainText(QStringLiteral("&c0000FF"));
    QTest::mouseClick(panel.variNappi(0), Qt::LeftButton);
    EXPECT_EQ(testsupport::dialogs().cautions.size(), 1);
    EXPECT_EQ(panel.colourCount(), 1);
}

// Checks the layout against an area 1000 wide. Collapsed, the panel keeps 20 at the right edge and
// stands at 980, the 15 wide bar at 965, and the canvas, which begins at 20, is 945 wide.
// Expanded, the panel stands at 753, the bar at 738 and the canvas is 718 wide.
TEST_F(ToolsPanelTest, ToggleCollapsesAndExpandsAgainstTheWindowWidth)
{
    openFixture(8, 1, false);
    panel.setParent(&host->area);
    panel.setGeometry(753, 0, Panel::kWidth, Panel::kHeight);
    EXPECT_EQ(panel.PushButtonSiirto()->geometry(), QRect(0, 0, 20, 18));
    QTest::mouseClick(panel.PushButtonSiirto(), Qt::LeftButton);
    EXPECT_TRUE(panel.CConPoisNakyvista);
    EXPECT_EQ(panel.PushButtonSiirto()->text(), QStringLiteral("«"));
    EXPECT_EQ(panel.x(), 980);
    EXPECT_EQ(host->bar.x(), 965);
    EXPECT_EQ(host->canvas.width(), 945);
    QTest::mouseClick(panel.PushButtonSiirto(), Qt::LeftButton);
    EXPECT_FALSE(panel.CConPoisNakyvista);
    EXPECT_EQ(panel.PushButtonSiirto()->text(), QStringLiteral("»"));
    EXPECT_EQ(panel.x(), 753);
    // One more than the 737 the host started with: the place is worked out from the panel's edge,
    // not put back from a remembered value.
    EXPECT_EQ(host->bar.x(), 738);
    EXPECT_EQ(host->canvas.width(), 718);
    // The panel is a member of the fixture and outlives the host. It must leave area before the
    // host is destroyed, or area would delete it as a child.
    panel.setParent(nullptr);
}

// Fixes the places in the panel's own coordinates, whatever containers lie between, so moving a
// container shows up as well as moving a control. It then walks the focus chain of the first page.
TEST_F(ToolsPanelTest, ControlsStandAtTheirPlacesInThePanel)
{
    openFixture(8, 1, false);
    panel.show();
    // Lets the events posted by show() run before any position is read; the change of page below
    // needs the same.
    QApplication::processEvents();
    auto at = [&](QWidget *w) { return QRect(w->mapTo(&panel, QPoint(0, 0)), w->size()); };
    EXPECT_EQ(at(panel.kentta(0)), QRect(21, 69, 203, 18));
    EXPECT_EQ(at(panel.kentta(3)), QRect(121, 357, 85, 18));
    EXPECT_EQ(at(panel.kentta(8)), QRect(21, 304, 203, 40));
    EXPECT_EQ(at(panel.kentta(10)), QRect(21, 612, 88, 18));
    EXPECT_EQ(at(panel.PolkuOtsikk()), QRect(0, 638, 247, 18));
    EXPECT_EQ(at(panel.CB_Kansisivut_erikseen()), QRect(21, 456, 212, 20));
    panel.TabPanel1()->setCurrentIndex(1);
    QApplication::processEvents();
    EXPECT_EQ(at(panel.VariKangas()), QRect(19, 74, 40, 40));
    EXPECT_EQ(at(panel.VariLista()), QRect(19, 306, 217, 341));
    EXPECT_EQ(at(panel.variNappi(1)), QRect(116, 248, 120, 22));
    // Captions 8 and 11 do not exist, and otsi() answers with null for them, so code that goes
    // through the captions by number has to check.
    EXPECT_EQ(panel.otsi(8), nullptr);
    EXPECT_EQ(panel.otsi(11), nullptr);

    // Focus order of the Publication page: 0 1 2 5 6 7 8, the cover box, 4 9 10 and the deadline.
    panel.TabPanel1()->setCurrentIndex(0);
    QWidget *expected[] = {panel.kentta(1),
                           panel.kentta(2),
                           panel.kentta(5),
                           panel.kentta(6),
                           panel.kentta(7),
                           panel.kentta(8),
                           panel.CB_Kansisivut_erikseen(),
                           panel.kentta(4),
                           panel.kentta(9),
                           panel.kentta(10),
                           panel.kentta(3)};
    QWidget *w = panel.kentta(0);
    for (QWidget *next : expected) {
        w = w->nextInFocusChain();
        // The chain also runs through containers and through the controls of the other page, which
        // Tab passes over. It is a ring, so at the latest the loop ends back at the visible field
        // it started from.
        while (w->focusPolicy() == Qt::NoFocus || !w->isVisibleTo(&panel))
            w = w->nextInFocusChain();
        EXPECT_EQ(w, next) << next->objectName().toStdString();
        w = next;
    }
    panel.hide();
}

// The number handed to the window is the position of the chosen item in the list, so the second
// and third items give 1 and 2.
TEST_F(ToolsPanelTest, ContextMenuRunsTheChosenImport)
{
    openFixture(8, 1, false);
    const QList<QAction *> items = panel.importActions();
    ASSERT_EQ(items.size(), 3);
    EXPECT_EQ(items.at(0)->text(), QStringLiteral("Import Publication Information..."));
    EXPECT_EQ(items.at(2)->text(), QStringLiteral("Import Publication Info and Colors..."));
    panel.Event_ContextualMenuAction(items.at(1));
    panel.Event_ContextualMenuAction(items.at(2));
    // An action that is not one of the panel's own must import nothing, whatever its caption says;
    // the list below has no third entry.
    QAction stranger(QStringLiteral("Import Colors..."));
    panel.Event_ContextualMenuAction(&stranger);
    EXPECT_EQ(host->imports, (QList<int>{1, 2}));
}

// The path is shown through the dialog's question call, so it is found among the recorded
// questions, written with the separators of the system.
TEST_F(ToolsPanelTest, PathLabelShowsTheDocumentsFullPath)
{
    openFixture(8, 1, false);
    panel.show();
    QTest::mouseClick(panel.PolkuOtsikk(), Qt::LeftButton);
    ASSERT_EQ(testsupport::dialogs().questions.size(), 1);
    EXPECT_EQ(testsupport::dialogs().questions.first(),
              QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath()));
    EXPECT_FALSE(saved()) << "showing the path writes nothing";
    panel.hide();
}

// A page count that gives no page table holds back only itself: each other field typed after it is
// stored, the count is told once in words and stays typed and marked, and the title shows what the
// file holds.
TEST_F(ToolsPanelTest, ARefusedCountHoldsBackOnlyThePageTableWhileEveryOtherFieldIsStored)
{
    struct Case
    {
        const char *name;
        std::function<void()> edit;
        const char *column;
        QVariant stored; // invalid: the column keeps what it held
    };
    const QList<Case> cases{
        {"name", [this] { type(0, QStringLiteral("Autumn")); }, "julkaisun_nimi",
         QStringLiteral("Autumn")},
        {"volume", [this] { type(1, QStringLiteral("7")); }, "julkaisun_volume",
         QStringLiteral("7")},
        {"issue", [this] { type(2, QStringLiteral("12")); }, "julkaisun_numero",
         QStringLiteral("12")},
        {"deadline", [this] { type(3, QStringLiteral("4/2/2027")); }, "deadline",
         QStringLiteral("2027-04-02 00:00:00")},
        {"editor", [this] { type(5, QStringLiteral("Ed")); }, "editoijan_nimi",
         QStringLiteral("Ed")},
        {"publisher", [this] { type(6, QStringLiteral("Pub")); }, "kustantaja",
         QStringLiteral("Pub")},
        {"printer", [this] { type(7, QStringLiteral("Print")); }, "painopaikka",
         QStringLiteral("Print")},
        {"info", [this] { type(8, QStringLiteral("Note")); }, "info", QStringLiteral("Note")},
        {"cover numbering", [this] { panel.radio(1)->setChecked(true); }, "integervara1",
         1},
        // Separate covers change the page table, so they wait with the count.
        {"separate covers", [this] { panel.CB_Kansisivut_erikseen()->setChecked(true); },
         "kansisivut_erikseen", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        openFixture(8, 1, false, QList<testsupport::FixturePage>(8));
        // The fixture resets the platform once for the whole test. Doing it for each case makes
        // the caution count below start from zero every time.
        testsupport::resetPlatform();
        // Read before the bad count is typed, so that it is the value a held edit has to leave in
        // place.
        const QVariant before = publication().value(QString::fromLatin1(c.column));
        type(9, QStringLiteral("abc"));
        ASSERT_EQ(testsupport::dialogs().cautions,
                  QStringList{Panel::kPagesPerSectionRefused().arg(document::kMaxPages)});
        EXPECT_FALSE(saved()) << "the refused count alone writes nothing";

        c.edit();
        const QVariant after = publication().value(QString::fromLatin1(c.column));
        if (c.stored.isValid()) {
            EXPECT_TRUE(saved());
            // Compared as text, because the list mixes strings with the number 1.
            EXPECT_EQ(after.toString(), c.stored.toString());
        } else {
            EXPECT_EQ(after, before);
            EXPECT_TRUE(panel.cb_kansisivut_erikseen_muutettu) << "held with the count";
            EXPECT_TRUE(panel.CB_Kansisivut_erikseen()->isChecked());
        }
        // The edit's own save meets the refused count again. The user already knows about it, so
        // no second caution may come.
        EXPECT_EQ(testsupport::dialogs().cautions.size(), 1) << "the same refusal is told once";
        EXPECT_EQ(pageRows(), 8);
        EXPECT_EQ(publication().integer(QStringLiteral("arkin_sivumaara")), 8);
        EXPECT_EQ(panel.kentta(9)->toPlainText(), QStringLiteral("abc")) << "a reload keeps what was typed";
        EXPECT_TRUE(marked(9));
        EXPECT_TRUE(panel.pageCountRefused());
        // Closing relies on this answer: with the count still refused, not everything could be
        // written, although the other field is stored.
        EXPECT_FALSE(panel.commitPendingEdits());
        const sqlite::Row row = publication();
        // The title is made of the three columns whose names begin this way. An edit of any other
        // column does not set it, and the fresh host's title stays empty.
        const bool titled = QByteArray(c.column).startsWith("julkaisun_");
        EXPECT_EQ(host->title, titled ? document::julkaisunOtsikko(row.text(QStringLiteral("julkaisun_nimi")),
                                                                   row.text(QStringLiteral("julkaisun_volume")),
                                                                   row.text(QStringLiteral("julkaisun_numero")))
                                      : QString())
            << "the title follows the stored row";
        EXPECT_EQ(marked(0) || marked(1) || marked(2) || marked(5) || marked(8), false);

        // A valid count then applies what was held with it.
        type(9, QStringLiteral("12"));
        // 12 pages in 1 section give 12 rows. In the case of the covers the held tick is applied
        // in the same save and adds 4, which makes 16.
        EXPECT_EQ(pageRows(), c.stored.isValid() ? 12 : 16);
        EXPECT_EQ(publication().integer(QStringLiteral("kansisivut_erikseen")), c.stored.isValid() ? 0 : 1);
        EXPECT_FALSE(panel.hasPendingEdits());
        EXPECT_FALSE(panel.pageCountRefused());
    }
}

// The field has two marks that must not be confused. 10 is accepted and stored but is no multiple
// of 4: bold text, with the usual background and no tool tip. Letters are refused: another
// background, and the reason as the tool tip. With 8 neither is left.
TEST_F(ToolsPanelTest, TheRefusalMarkIsNotTheHintOfACountThatFillsNoWholeSheet)
{
    openFixture(8, 1, false, QList<testsupport::FixturePage>(8));
    const QColor ground = panel.palette().color(QPalette::Base);
    type(9, QStringLiteral("10"));
    ASSERT_EQ(pageRows(), 10);
    EXPECT_TRUE(isMarkedRed(9)) << "the hint";
    EXPECT_EQ(panel.kentta(9)->palette().color(QPalette::Base), ground);
    EXPECT_TRUE(panel.kentta(9)->toolTip().isEmpty());

    type(9, QStringLiteral("x"));
    EXPECT_NE(panel.kentta(9)->palette().color(QPalette::Base), ground);
    EXPECT_EQ(panel.kentta(9)->toolTip(), Panel::kPagesPerSectionRefused().arg(document::kMaxPages));

    type(9, QStringLiteral("8"));
    EXPECT_EQ(panel.kentta(9)->palette().color(QPalette::Base), ground);
    EXPECT_FALSE(isMarkedRed(9));
}

// A new document's publication row holds no counts: its empty count field is no edit to refuse.
TEST_F(ToolsPanelTest, AnUntouchedEmptyCountDoesNotBlockTheOtherFields)
{
    const QString file = dir.path(QStringLiteral("new.pstrdb"));
    ASSERT_TRUE(document::createDocumentFile(file));
    open(file);
    // The test is about an empty count that nobody typed. If new documents came with a count, the
    // rest would prove nothing.
    ASSERT_TRUE(panel.kentta(9)->toPlainText().isEmpty());
    type(0, QStringLiteral("Autumn Special"), false);
    // This Return saves both fields at once. The empty count carries no edit mark, so it is not
    // checked as input and holds nothing back.
    type(1, QStringLiteral("7"));
    EXPECT_EQ(publication().text(QStringLiteral("julkaisun_nimi")), QStringLiteral("Autumn Special"));
    EXPECT_EQ(publication().text(QStringLiteral("julkaisun_volume")), QStringLiteral("7"));
    EXPECT_TRUE(testsupport::dialogs().cautions.isEmpty());
    EXPECT_FALSE(panel.pageCountRefused());
    EXPECT_FALSE(panel.hasPendingEdits());
}

// The cover box on a new document: the empty count nobody typed into counts as 0, so the tick stores
// the flag and makes the four cover pages; letters typed into the count stay refused.
TEST_F(ToolsPanelTest, TheCoverTickOnANewDocumentCountsAnUntouchedEmptyCountAsZero)
{
    struct Case
    {
        const char *what;
        const char *typed; // typed into the pages field first (no Return); nullptr: untouched
        bool stored;
    };
    const Case cases[] = {
        {"the count untouched", nullptr, true},
        {"letters typed into the count", "abc", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::resetPlatform();
        const QString file = dir.path(QStringLiteral("new%1.pstrdb").arg(++files));
        ASSERT_TRUE(document::createDocumentFile(file));
        open(file);
        ASSERT_TRUE(panel.kentta(9)->toPlainText().isEmpty());
        const QColor ground = panel.palette().color(QPalette::Base);
        // Without Return the letters are not yet refused when the box is clicked, so the one
        // caution expected below comes from the tick's own save.
        if (c.typed)
            type(9, QString::fromLatin1(c.typed), false);
        QTest::mouseClick(panel.CB_Kansisivut_erikseen(), Qt::LeftButton);
        ASSERT_TRUE(panel.CB_Kansisivut_erikseen()->isChecked());
        EXPECT_EQ(publication().integer(QStringLiteral("kansisivut_erikseen")), c.stored ? 1 : 0);
        // An untouched count adds no pages, and the covers add 4, so the table has 4 rows. With
        // letters in the count the new document's table stays empty.
        EXPECT_EQ(pageRows(), c.stored ? 4 : 0);
        EXPECT_EQ(testsupport::dialogs().cautions,
                  c.stored ? QStringList{}
                           : QStringList{Panel::kPagesPerSectionRefused().arg(document::kMaxPages)});
        EXPECT_EQ(panel.pageCountRefused(), !c.stored);
        // The background is the sign of a refusal, so the empty count that was accepted must not
        // have it.
        EXPECT_EQ(panel.kentta(9)->palette().color(QPalette::Base) == ground, c.stored);
        EXPECT_EQ(panel.hasPendingEdits(), !c.stored);
    }
}

// A document without its publication row, from the start or since another program deleted it: a
// save of the name, a count or the cover box is refused in words, stores nothing and keeps the edit.
TEST_F(ToolsPanelTest, ASaveWithoutThePublicationRowIsRefusedAndKeepsTheEdit)
{
    // make performs the edit as the user does, and kept checks that the control still shows it and
    // its mark is still set after the refusal.
    struct Edit
    {
        const char *what;
        std::function<void()> make;
        std::function<void()> kept;
    };
    const Edit edits[] = {
        {"the name", [this] { type(0, QStringLiteral("Winter")); },
         [this] {
             EXPECT_EQ(panel.kentta(0)->toPlainText(), QStringLiteral("Winter"));
             EXPECT_TRUE(marked(0));
         }},
        {"a count", [this] { type(9, QStringLiteral("12")); },
         [this] {
             EXPECT_EQ(panel.kentta(9)->toPlainText(), QStringLiteral("12"));
             EXPECT_TRUE(marked(9));
         }},
        {"the cover box", [this] { QTest::mouseClick(panel.CB_Kansisivut_erikseen(), Qt::LeftButton); },
         [this] {
             EXPECT_TRUE(panel.CB_Kansisivut_erikseen()->isChecked());
             EXPECT_TRUE(panel.cb_kansisivut_erikseen_muutettu);
         }},
    };
    for (const bool missingAtOpen : {true, false}) {
        for (const Edit &e : edits) {
            SCOPED_TRACE(e.what);
            SCOPED_TRACE(missingAtOpen ? "no row when the document opened" : "the row deleted meanwhile");
            const QString file = dir.path(QStringLiteral("p%1.pstrdb").arg(++files));
            ASSERT_TRUE(
                testsupport::createFixtureDocument(file, 8, 1, false, QList<testsupport::FixturePage>(8)));
            // sql() works on the file named by path, which open() would set only later, after the
            // row should already be gone.
            path = file;
            if (missingAtOpen)
                sql(QStringLiteral("DELETE FROM julkaisu"));
            // open() stamps the row with an UPDATE. Without a row that changes nothing and is not
            // an error in SQLite, so the same helper serves both kinds of case.
            open(file);
            if (!missingAtOpen)
                sql(QStringLiteral("DELETE FROM julkaisu"));
            // Drops anything recorded while the document was opened, so the one caution compared
            // below can only come from the edit.
            testsupport::resetPlatform();
            e.make();
            EXPECT_EQ(testsupport::dialogs().cautions,
                      QStringList{document::PublicationSaveResult::kNoPublicationRow()});
            e.kept();
            EXPECT_TRUE(panel.hasPendingEdits());
            EXPECT_EQ(rowsText(QStringLiteral("SELECT COUNT(*) FROM julkaisu")), QStringLiteral("0"));
            EXPECT_EQ(pageRows(), 8);
            EXPECT_EQ(host->pageRowChanges, 0);
            // The next case starts from a panel with nothing held.
            panel.Julkaisukenttaa_muutettu.fill(false);
            panel.cb_kansisivut_erikseen_muutettu = false;
            // Unticking the box would otherwise count as a new edit and start another save on the
            // document without a row.
            const QSignalBlocker block(panel.CB_Kansisivut_erikseen());
            panel.CB_Kansisivut_erikseen()->setChecked(false);
        }
    }
}

// The recording boxes, with another program at work while the question is on screen.
class FakeDialogsWithAnotherProgram : public testsupport::RecordingDialogs
{
public:
    // Runs the hook before the answer is given, which puts the other program's work exactly
    // between the panel's question and the user's choice.
    int question(const QString &m, const QStringList &buttons, const QString &d, QWidget *parent) override
    {
        if (whileAsked)
            whileAsked();
        return RecordingDialogs::question(m, buttons, d, parent);
    }
    std::function<void()> whileAsked;
};

// The question about pages with content leaves the file free; another program's change to those pages
// meanwhile writes nothing and is told, the typed count stays, and the next Return asks again.
TEST_F(ToolsPanelTest, APageCountQuestionLeavesTheFileFreeAndAChangeMeanwhileKeepsTheCountTyped)
{
    // All 8 pages hold a text, so going down to 4 has to ask.
    openFixture(8, 1, false, QList<testsupport::FixturePage>(8, {0, {}, {"text"}, {}, {}}));
    FakeDialogsWithAnotherProgram boxes;
    boxes.answer = 1; // remove the pages with their contents
    int asked = 0;
    boxes.whileAsked = [&] {
        // Taking the lock from outside shows that the panel holds none while it waits. It is
        // released again before the update, which needs to write to the same file.
        testsupport::OtherProgramLock other(path);
        EXPECT_TRUE(other.holds()) << "the file is locked while the question is on screen";
        other.release();
        // Only the first question sees a change. Page 5 is one of the pages that a count of 4
        // removes, so the answer given no longer fits what would be lost.
        if (++asked == 1)
            sql(QStringLiteral("UPDATE sivut SET sivu0_teksti='theirs' WHERE sivunumero=5"));
    };
    platform::setDialogs(&boxes);
    // Puts the usual dialogs back on every way out, also after a failed assertion. It is declared
    // after boxes and so runs first, while boxes still exists.
    const std::unique_ptr<void, void (*)(void *)> restore(
        &boxes, [](void *) { platform::setDialogs(&testsupport::dialogs()); });
    type(9, QStringLiteral("4"));
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(boxes.cautions, QStringList{document::PublicationSaveResult::kChangedSinceAsked()});
    EXPECT_EQ(panel.kentta(9)->toPlainText(), QStringLiteral("4"));
    EXPECT_TRUE(marked(9));
    EXPECT_FALSE(saved());
    EXPECT_EQ(pageRows(), 8);
    EXPECT_EQ(rowsText(QStringLiteral("SELECT sivu0_teksti FROM sivut WHERE sivunumero=5")),
              QStringLiteral("theirs"));

    // Nothing has changed since this second question, so the same answer is now carried out and
    // the 4 pages go.
    QTest::keyClick(panel.kentta(9), Qt::Key_Return);
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(pageRows(), 4);
    EXPECT_EQ(publication().integer(QStringLiteral("arkin_sivumaara")), 4);
    EXPECT_FALSE(panel.hasPendingEdits());
}

// The file holds noon as the time, but the field shows the date alone. Writing the field back just
// because the focus passed through would turn 12:00 into 00:00, so the deadline may only be
// written when the date really differs.
TEST_F(ToolsPanelTest, PassingThroughTheDeadlineKeepsTheStoredOne)
{
    openFixture(8, 1, false);
    sql(QStringLiteral("UPDATE julkaisu SET deadline='2027-03-01 12:00:00'"));
    panel.naytaJulkaisu(host->store.HaeJulkaisunPerustiedot());
    panel.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&panel));
    panel.kentta(3)->setFocus(Qt::TabFocusReason);
    panel.kentta(0)->setFocus(Qt::TabFocusReason);
    EXPECT_FALSE(marked(3));
    EXPECT_EQ(publication().text(QStringLiteral("deadline")), QStringLiteral("2027-03-01 12:00:00"));

    // The same date typed again is no change either.
    panel.kentta(3)->setFocus(Qt::TabFocusReason);
    // 3/1/27 and the 3/1/2027 on display are the same day. The comparison is made on the date and
    // not on the letters, so noon stays.
    type(3, QStringLiteral("3/1/27"));
    EXPECT_EQ(publication().text(QStringLiteral("deadline")), QStringLiteral("2027-03-01 12:00:00"));
    type(3, QStringLiteral("3/2/27"));
    // Another day is a real change and is stored as a bare date, which sets the time to 00:00:00.
    EXPECT_EQ(publication().text(QStringLiteral("deadline")), QStringLiteral("2027-03-02 00:00:00"));
    panel.hide();
}

// The document moved or deleted under the window: each new edit is refused and told, the typed
// values stay marked (so closing asks), and nothing is created at the old place.
TEST_F(ToolsPanelTest, EditsOfADocumentThatIsGoneAreRefusedAndNothingIsRecreated)
{
    openFixture(8, 1, false, {}, {{"&cFF0000", "Red"}});
    // Renamed behind the window's back, so the next write finds no file at the path the panel
    // knows.
    ASSERT_TRUE(QFile::rename(path, path + QStringLiteral(".moved")));
    type(0, QStringLiteral("Renamed"));
    EXPECT_EQ(host->goneTold, 1);
    EXPECT_TRUE(marked(0));
    panel.tallennaMuutetut_julkaisutiedot(); // focus passing on: the same edit is not told again
    EXPECT_EQ(host->goneTold, 1);
    // A different edit from the one already told, so the window is told a second time.
    type(9, QStringLiteral("12"));
    EXPECT_EQ(host->goneTold, 2);
    // Fails without another message: the next count expected is 3, and that one belongs to the new
    // colour.
    EXPECT_FALSE(panel.commitPendingEdits());

    panel.variKentta(0)->setPlainText(QStringLiteral("Blue"));
    panel.variKentta(2)->setPlainText(QStringLiteral("&c0000FF"));
    panel.tallenna_uusivari();
    // Adding a colour and removing one are each told for themselves, which brings the count to 3
    // and then 4.
    EXPECT_EQ(host->goneTold, 3);
    panel.VariLista()->setCurrentItem(panel.VariLista()->topLevelItem(0));
    panel.poista_vari();
    EXPECT_EQ(host->goneTold, 4);
    // SQLite creates a missing file when it opens one in its default mode. No file here shows that
    // none of the writes above did so.
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_TRUE(testsupport::dialogs().cautions.isEmpty()) << "the window tells, nothing else";

    // Back at its place, the document takes the edits that waited.
    ASSERT_TRUE(QFile::rename(path + QStringLiteral(".moved"), path));
    // Name and page count both kept their marks through the refusals, so a single commit writes
    // the two of them, and the table grows to 12 rows.
    EXPECT_TRUE(panel.commitPendingEdits());
    EXPECT_EQ(publication().text(QStringLiteral("julkaisun_nimi")), QStringLiteral("Renamed"));
    EXPECT_EQ(pageRows(), 12);
}

// Fails the save with the result code for a full disk instead of the default one. The message must
// say that nothing was changed, and the stored name and the kept mark show that this is so.
TEST_F(ToolsPanelTest, AFullDiskTellsThatNothingWasChanged)
{
    openFixture(8, 1, false);
    sqlite::testing::setStatementFault(
        [](const QString &s) { return s.startsWith(QLatin1String("UPDATE julkaisu")); }, 13 /* full */);
    type(0, QStringLiteral("Renamed"));
    sqlite::testing::setStatementFault(nullptr);
    ASSERT_EQ(testsupport::dialogs().cautions.size(), 1);
    EXPECT_TRUE(testsupport::dialogs().cautions.first().contains(QStringLiteral("Nothing was changed")));
    EXPECT_EQ(publication().text(QStringLiteral("julkaisun_nimi")), QStringLiteral("Fixture"));
    EXPECT_TRUE(marked(0)) << "the typed name waits for room";
}

// Without a document the panel's pages are disabled; a click on the swatch or the path, delivered
// as the window system delivers it, opens neither the colour picker nor the path question.
TEST_F(ToolsPanelTest, ClicksOnTheDisabledSwatchAndPathGoNowhere)
{
    openFixture(8, 1, false);
    // Disabled before the page is shown, so the swatch has not been enabled at any time while it
    // can be clicked.
    panel.setDocumentOpen(false);
    showColours();
    QTest::mouseClick(panel.VariKangas(), Qt::LeftButton);
    EXPECT_TRUE(picker.prompts.isEmpty());
    EXPECT_TRUE(panel.variKentta(2)->toPlainText().isEmpty());
    panel.TabPanel1()->setCurrentIndex(0);
    QTest::mouseClick(panel.PolkuOtsikk(), Qt::LeftButton);
    // Counts every kind of dialog call, so neither the path question nor a caution may have come.
    EXPECT_EQ(testsupport::dialogs().total(), 0);

    // The same click repeated with the page enabled shows that the silence before came from the
    // disabled state and not from a click that missed the swatch.
    panel.setDocumentOpen(true);
    panel.TabPanel1()->setCurrentIndex(1);
    QTest::mouseClick(panel.VariKangas(), Qt::LeftButton);
    EXPECT_EQ(picker.prompts.size(), 1) << "enabled again, the swatch opens the picker";
}
