// The tools panel in a real document window: a new document given pages through the panel, the undo
// journal forgetting its steps when rows come or go, and a pending panel edit saved before a command
// reads the document.
#include "document_window/PageWriteLoop.h"
#include "document_window/Window1.h"
#include "document_window/WindowImport.h"

#include "document/Dates.h"
#include "document/DocumentFile.h"
#include "document/DocumentStore.h"
#include "document/Sqlite.h"
#include "menus/MainMenuBar.h"
#include "support/DocumentFixture.h"
#include "support/FakePlatform.h"
#include "support/TempDir.h"
#include "support/WindowSupport.h"
#include "ui_text/Globaalit.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <cstdio>

#include <algorithm>
#include <functional>

#include <memory>

namespace {

std::unique_ptr<Window1> openWindow(const QString &path)
{
    auto w = testsupport::openDocumentWindow(path);
    w->AvattuKokonaan = true;
    return w;
}

qint64 scalar(const QString &path, const QString &sql)
{
    sqlite::Connection db = sqlite::Connection::open(path);
    return db.query(sql).value(0).valueAt(0).toLongLong();
}

// Every column of the row at a running index as SQL quotes it (value and storage class).
QString quotedRow(const QString &path, qint64 page)
{
    sqlite::Connection db = sqlite::Connection::open(path);
    QStringList columns;
    for (const sqlite::Row &c : db.query(QStringLiteral("PRAGMA table_info(sivut)")))
        columns << QStringLiteral("quote(\"%1\")").arg(c.text(QStringLiteral("name")));
    return db
        .query(QStringLiteral("SELECT %1 AS r FROM sivut WHERE sivunumero = ?")
                   .arg(columns.join(QStringLiteral("||'|'||"))),
               {page})
        .value(0)
        .textAt(0);
}

PageCommandState division(FlatplanMenuCommand command)
{
    PageCommandState state;
    state.command = command;
    state.divisionMark = true;
    state.division = command == FlatplanMenuCommand::HalfPage ? 1 : 2;
    return state;
}

void typeAndReturn(QPlainTextEdit *field, const QString &text)
{
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Delete);
    QTest::keyClicks(field, text);
    QTest::keyClick(field, Qt::Key_Return);
}

// Answers the import's file dialog without showing one.
class FakeFileDialogs : public DocumentFileDialogs
{
public:
    QString openDocument(QWidget *, const QString &, const QString &) override
    {
        ++asked;
        return QString();
    }
    QString saveDocument(QWidget *, const QString &, const QString &, const QString &,
                         const QString &) override
    {
        return QString();
    }
    int asked = 0;
};

class WindowPanelTest : public ::testing::Test
{
protected:
    void SetUp() override { testsupport::resetPlatform(); }
    void TearDown() override
    {
        setDocumentFileDialogs(nullptr);
        testsupport::resetPlatform();
    }
    testsupport::TempDir dir;
};

// Closes the window of one case and lets its deferred deletes run before the next case opens one.
void closeCase(std::unique_ptr<Window1> &w)
{
    w->close();
    w.reset();
    testsupport::settle();
}

} // namespace

TEST_F(WindowPanelTest, NewDocumentGetsItsPagesFromThePanelAndTheFlatplanShowsThem)
{
    const QString path = dir.path(QStringLiteral("New.pstrdb"));
    ASSERT_TRUE(document::createDocumentFile(path));
    auto w = openWindow(path);
    w->show();
    ContainerControlTyokalut *panel = w->ContainerControlTyokalut1();
    FPkangas *canvas = w->Canvas1();

    typeAndReturn(panel->kentta(10), QStringLiteral("2"));
    typeAndReturn(panel->kentta(9), QStringLiteral("8"));
    EXPECT_EQ(scalar(path, QStringLiteral("SELECT COUNT(*) FROM sivut")), 16);
    EXPECT_EQ(scalar(path, QStringLiteral("SELECT MAX(sivunumero) FROM sivut")), 15);
    canvas->paivitaAsettelu();
    EXPECT_EQ(canvas->SivuGridiJoukko.size(), 16);

    QTest::mouseClick(panel->CB_Kansisivut_erikseen(), Qt::LeftButton);
    EXPECT_EQ(scalar(path, QStringLiteral("SELECT COUNT(*) FROM sivut")), 20);
    canvas->paivitaAsettelu();
    EXPECT_EQ(canvas->SivuGridiJoukko.size(), 20);
    EXPECT_EQ(scalar(path, QStringLiteral("SELECT kansisivut_erikseen FROM julkaisu")), 1);
}

// A change of the page count keeps the Undo steps of the pages that stay, and each still undoes over
// what its own write left; a step on a page the change removed goes with the page. Saves that change
// no count keep every step.
TEST_F(WindowPanelTest, ChangingThePageCountKeepsTheStepsOfThePagesThatStay)
{
    struct Case
    {
        const char *name;
        const char *sections;
        qint64 rows;
        int steps; // left after the change
    };
    const QList<Case> cases{{"a section added", "5", 84, 2}, {"a section removed", "3", 52, 1}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::resetPlatform();
        testsupport::TempDir folder;
        const QString path = folder.copySample(QStringLiteral("sample-issue.pstrdb"));
        const QString page3Before = quotedRow(path, 3);
        auto w = openWindow(path);
        w->show();
        QApplication::processEvents();
        ContainerControlTyokalut *panel = w->ContainerControlTyokalut1();
        ASSERT_TRUE(PageWriteLoop::run(path, w.get(), {3}, division(FlatplanMenuCommand::QuarterPage)));
        typeAndReturn(panel->kentta(5), QStringLiteral("Night desk"));
        ASSERT_TRUE(PageWriteLoop::run(path, w.get(), {60}, division(FlatplanMenuCommand::HalfPage)));
        ASSERT_EQ(w->undoJournal().steps().size(), 2) << "no page row came or went";

        testsupport::dialogs().answer = 1; // remove the pages with their contents
        typeAndReturn(panel->kentta(10), QString::fromLatin1(c.sections));
        ASSERT_EQ(scalar(path, QStringLiteral("SELECT COUNT(*) FROM sivut")), c.rows);
        EXPECT_EQ(w->undoJournal().steps().size(), c.steps);
        EXPECT_TRUE(testsupport::dialogs().cautions.isEmpty());

        int undos = 0;
        while (undos < 5 && menus::MainMenuBar::instance().trigger(QStringLiteral("EditUndo")))
            ++undos;
        EXPECT_EQ(undos, c.steps);
        EXPECT_EQ(quotedRow(path, 3), page3Before);
        if (c.steps == 2)
            EXPECT_EQ(scalar(path, QStringLiteral("SELECT sivun_jakaminen FROM sivut WHERE sivunumero = 60")),
                      0);
        EXPECT_TRUE(testsupport::dialogs().cautions.isEmpty());
    }
}

// Steps dropped because their pages went with a page-count change are told once, in a number that
// agrees with its words, after the save has returned; none dropped, nothing told.
TEST_F(WindowPanelTest, StepsDroppedWithTheirPagesAreToldOnce)
{
    struct Case
    {
        const char *sections;
        qsizetype dropped;
    };
    const Case cases[] = {{"5", 0}, {"3", 1}, {"2", 2}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.sections);
        testsupport::resetPlatform();
        testsupport::TempDir folder;
        const QString path = folder.copySample(QStringLiteral("sample-issue.pstrdb"));
        auto w = openWindow(path);
        w->show();
        QApplication::processEvents();
        ContainerControlTyokalut *panel = w->ContainerControlTyokalut1();
        // Page 3 stays whatever the count; 40 goes with two sections, 60 with three.
        for (const qint64 page : {3, 40, 60})
            ASSERT_TRUE(
                PageWriteLoop::run(path, w.get(), {page}, division(FlatplanMenuCommand::QuarterPage)));
        ASSERT_EQ(w->undoJournal().steps().size(), 3);

        testsupport::dialogs().answer = 1; // remove the pages with their contents
        typeAndReturn(panel->kentta(10), QString::fromLatin1(c.sections));
        EXPECT_EQ(w->undoJournal().steps().size(), 3 - c.dropped);
        EXPECT_TRUE(testsupport::dialogs().messages.isEmpty()) << "not inside the save";
        QApplication::processEvents();
        EXPECT_EQ(testsupport::dialogs().messages,
                  c.dropped ? QStringList{UndoJournal::droppedStepsText(c.dropped)} : QStringList{});
        EXPECT_TRUE(testsupport::dialogs().cautions.isEmpty());
    }
    EXPECT_TRUE(UndoJournal::droppedStepsText(1).startsWith(QLatin1String("1 Undo step was ")));
    EXPECT_TRUE(UndoJournal::droppedStepsText(2).startsWith(QLatin1String("2 Undo steps were ")));
}

// The save's change notification reads the new rows alone (the removed ones read nothing); the panel's
// reload after it lays the flatplan out for the new counts from what is held.
TEST_F(WindowPanelTest, APageCountChangeReadsTheDocumentOnce)
{
    const QString path = dir.copySample(QStringLiteral("sample-issue.pstrdb"));
    auto w = openWindow(path);
    w->show();
    ContainerControlTyokalut *panel = w->ContainerControlTyokalut1();
    FPkangas *canvas = w->Canvas1();
    canvas->paivitaAsettelu();
    const qint64 before = canvas->SivuGridiJoukko.size();
    ASSERT_EQ(before, scalar(path, QStringLiteral("SELECT COUNT(*) FROM sivut")));
    for (const qint64 sections : {5, 4}) {
        SCOPED_TRACE(sections);
        const int reads = canvas->documentReads();
        const qint64 rowsRead = canvas->pageRowsRead();
        const qint64 held = canvas->SivuGridiJoukko.size();
        typeAndReturn(panel->kentta(10), QString::number(sections));
        const qint64 rows = scalar(path, QStringLiteral("SELECT COUNT(*) FROM sivut"));
        EXPECT_EQ(canvas->documentReads(), reads);
        EXPECT_EQ(canvas->pageRowsRead() - rowsRead, std::max<qint64>(rows - held, 0));
        EXPECT_EQ(canvas->SivuGridiJoukko.size(), rows);
        EXPECT_EQ(canvas->Arkkimaara, sections);
    }
    EXPECT_EQ(canvas->SivuGridiJoukko.size(), before);
}

TEST_F(WindowPanelTest, PendingPanelEditIsSavedBeforeAnImportAsksForItsFile)
{
    const QString path = dir.copySample(QStringLiteral("sample-issue.pstrdb"));
    auto w = openWindow(path);
    FakeFileDialogs dialogs;
    setDocumentFileDialogs(&dialogs);
    ContainerControlTyokalut *panel = w->ContainerControlTyokalut1();
    // Typed, and the focus went to a menu: nothing saved yet.
    panel->kentta(7)->selectAll();
    QTest::keyClicks(panel->kentta(7), QStringLiteral("Other Print House"));
    ASSERT_TRUE(panel->hasPendingEdits());

    w->tuoToisestaDokumentista(1);
    EXPECT_EQ(dialogs.asked, 1);
    sqlite::Connection db = sqlite::Connection::open(path);
    EXPECT_EQ(db.query(QStringLiteral("SELECT painopaikka FROM julkaisu")).value(0).textAt(0),
              QStringLiteral("Other Print House"));
    EXPECT_FALSE(panel->hasPendingEdits());
}

TEST_F(WindowPanelTest, WindowMenuShowsThePageAndExpandsACollapsedPanel)
{
    const QString path = dir.copySample(QStringLiteral("sample-issue.pstrdb"));
    auto w = openWindow(path);
    w->show();
    ContainerControlTyokalut *panel = w->ContainerControlTyokalut1();
    const int width = w->contentArea()->width();
    panel->PushButtonSiirto_Action();
    EXPECT_EQ(panel->x(), width - 20);
    EXPECT_EQ(w->ScrollBarPysty()->x(), width - 35);
    EXPECT_EQ(w->Canvas1()->width(), width - 55);
    w->_Menu_WindowMenuTextVarit_Action();
    EXPECT_EQ(panel->TabPanel1()->currentIndex(), 1);
    EXPECT_FALSE(panel->CConPoisNakyvista);
    EXPECT_EQ(panel->PushButtonSiirto()->text(), QStringLiteral("»"));
    EXPECT_EQ(panel->x(), width - 247);
    EXPECT_EQ(w->ScrollBarPysty()->x(), width - 262);
    EXPECT_EQ(w->Canvas1()->width(), width - 282);
    panel->PushButtonSiirto_Action();
    w->_Menu_WindowMenuTextJulkaisunTiedot_Action();
    EXPECT_EQ(panel->TabPanel1()->currentIndex(), 0);
    EXPECT_FALSE(panel->CConPoisNakyvista);
}

// A refused panel edit is not dropped by closing: the window asks, and only Close closes it.
TEST_F(WindowPanelTest, ClosingWithARefusedPageCountAsks)
{
    struct Case
    {
        const char *name;
        int answer; // 0 keep editing, 1 close, -1 dismissed (Escape, the close button)
        bool closed;
    };
    for (const Case &c : {Case{"keep editing", 0, false}, Case{"close", 1, true}, Case{"dismissed", -1, false}}) {
        SCOPED_TRACE(c.name);
        testsupport::resetPlatform();
        const QString path = dir.path(QStringLiteral("%1.pstrdb").arg(QString::fromLatin1(c.name)));
        ASSERT_TRUE(document::createDocumentFile(path));
        auto w = openWindow(path);
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        w->show();
        ContainerControlTyokalut *panel = w->ContainerControlTyokalut1();
        typeAndReturn(panel->kentta(9), QStringLiteral("abc"));
        ASSERT_TRUE(panel->pageCountRefused());
        testsupport::dialogs().answer = c.answer;
        EXPECT_EQ(w->close(), c.closed);
        ASSERT_EQ(testsupport::dialogs().questions, QStringList{ContainerControlTyokalut::kCloseWithRefusedEdit()});
        EXPECT_EQ(panel->kentta(9)->toPlainText(), QStringLiteral("abc"));
    }
    // With nothing refused the window closes without a question.
    testsupport::resetPlatform();
    auto w = openWindow(dir.copySample(QStringLiteral("sample-issue.pstrdb")));
    w->setAttribute(Qt::WA_DeleteOnClose, false);
    w->show();
    EXPECT_TRUE(w->close());
    EXPECT_TRUE(testsupport::dialogs().questions.isEmpty());
}

// Typing is the user's from the first showing on, also when the window manager never activates the
// window.
TEST_F(WindowPanelTest, FieldsAreMarkedFromTheFirstShowing)
{
    const QString path = dir.copySample(QStringLiteral("sample-issue.pstrdb"));
    auto w = testsupport::openDocumentWindow(path);
    ASSERT_FALSE(w->AvattuKokonaan);
    w->show();
    EXPECT_TRUE(w->AvattuKokonaan);
}

// The document moved or deleted under an open window: the window tells once, naming the file, and
// refuses each later edit with the same words; no file is made at the old place.
TEST_F(WindowPanelTest, ADocumentThatIsGoneIsToldOnceAndLaterEditsAreRefused)
{
    const QString path = dir.copySample(QStringLiteral("sample-issue.pstrdb"));
    auto w = openWindow(path);
    w->setAttribute(Qt::WA_DeleteOnClose, false);
    w->show();
    testsupport::resetPlatform();
    const QString gone = QStringLiteral("The document sample-issue.pstrdb was moved or deleted. Changes cannot be saved.");
    ASSERT_TRUE(QFile::remove(path));
    w->TimeriPaivitys_Action();
    w->TimeriPaivitys_Action();
    ASSERT_EQ(testsupport::dialogs().cautions, QStringList{gone}) << "told once, not at every tick";

    ContainerControlTyokalut *panel = w->ContainerControlTyokalut1();
    typeAndReturn(panel->kentta(0), QStringLiteral("Renamed"));
    typeAndReturn(panel->kentta(9), QStringLiteral("12"));
    w->showCanvasContextMenu(QPoint(30, 30));
    w->Canvas1_DoubleClick(30, 30);
    w->AvaaSyottokenttaEditoitavaksiFPi(w->Canvas1(), 30, 30);
    w->tuoToisestaDokumentista(0);
    EXPECT_EQ(testsupport::dialogs().cautions, QStringList(7, gone)) << "the notice and one refusal for each edit";
    EXPECT_FALSE(QFileInfo::exists(path));

    testsupport::dialogs().answer = 1;
    EXPECT_TRUE(w->close());
    EXPECT_EQ(testsupport::dialogs().questions.size(), 1) << "the typed values are not dropped unasked";
    EXPECT_FALSE(QFileInfo::exists(path));
}

namespace {

// Another program's change of the page counts, with the page rows to match, in one transaction.
struct OutsideChange
{
    const char *what;
    const char *sql;
    qint64 rows; // page rows it leaves
};
const OutsideChange kOutsideChanges[] = {
    {"+1 blank section",
     "UPDATE julkaisu SET arkkien_kokonaismaara=5;"
     "WITH RECURSIVE n(k) AS (SELECT 64 UNION ALL SELECT k+1 FROM n WHERE k<79) "
     "INSERT INTO sivut(sivunumero) SELECT k FROM n",
     80},
    {"+1 section with content",
     "UPDATE julkaisu SET arkkien_kokonaismaara=5;"
     "WITH RECURSIVE n(k) AS (SELECT 64 UNION ALL SELECT k+1 FROM n WHERE k<79) "
     "INSERT INTO sivut(sivunumero, sivu0_teksti) SELECT k, 'outside' FROM n",
     80},
    {"-2 sections", "UPDATE julkaisu SET arkkien_kokonaismaara=2; DELETE FROM sivut WHERE sivunumero>=32",
     32},
    {"pages per section changed",
     "UPDATE julkaisu SET arkin_sivumaara=12; DELETE FROM sivut WHERE sivunumero>=48", 48},
    {"cover box toggled",
     "UPDATE julkaisu SET kansisivut_erikseen=1;"
     "INSERT INTO sivut(sivunumero) VALUES(64),(65),(66),(67)",
     68},
};

void runOutside(const QString &path, const char *sql)
{
    sqlite::Connection db = sqlite::Connection::open(path);
    ASSERT_TRUE(db.exec(QStringLiteral("BEGIN")));
    for (const QString &statement : QString::fromLatin1(sql).split(QLatin1Char(';')))
        ASSERT_TRUE(db.exec(statement)) << db.error().toStdString();
    ASSERT_TRUE(db.exec(QStringLiteral("COMMIT")));
}

struct Stored
{
    qint64 pages, sections;
    bool covers;
    qint64 rows, outsideTexts;
};
Stored stored(const QString &path)
{
    return {scalar(path, QStringLiteral("SELECT arkin_sivumaara FROM julkaisu")),
            scalar(path, QStringLiteral("SELECT arkkien_kokonaismaara FROM julkaisu")),
            scalar(path, QStringLiteral("SELECT kansisivut_erikseen FROM julkaisu")) == 1,
            scalar(path, QStringLiteral("SELECT COUNT(*) FROM sivut")),
            scalar(path, QStringLiteral("SELECT COUNT(*) FROM sivut WHERE sivu0_teksti='outside'"))};
}

// A shown window on a new document of 4 print sections of 16 blank pages, over any file at `path`.
std::unique_ptr<Window1> openFourSections(const QString &path)
{
    QFile::remove(path);
    if (!testsupport::createFixtureDocument(path, 16, 4, false, QList<testsupport::FixturePage>(64)))
        return nullptr;
    auto w = openWindow(path);
    w->show();
    return w;
}

// The canvas and the panel show what the file holds, and the page table is what its counts call for.
void expectShowsStored(Window1 &w, const QString &path)
{
    const Stored s = stored(path);
    EXPECT_EQ(s.rows, (s.covers ? 4 : 0) + s.pages * s.sections) << "rows as the stored counts call for";
    FPkangas *canvas = w.Canvas1();
    EXPECT_EQ(canvas->Sivumaara, s.pages);
    EXPECT_EQ(canvas->Arkkimaara, s.sections);
    EXPECT_EQ(canvas->KansisivutErikseen, s.covers);
    EXPECT_EQ(canvas->SivuGridiJoukko.size(), s.rows);
    ContainerControlTyokalut *panel = w.ContainerControlTyokalut1();
    EXPECT_EQ(panel->kentta(9)->toPlainText(), QString::number(s.pages));
    EXPECT_EQ(panel->kentta(10)->toPlainText(), QString::number(s.sections));
    EXPECT_EQ(panel->CB_Kansisivut_erikseen()->isChecked(), s.covers);
}

} // namespace

// Another program changes the page counts (and the rows with them); the user then changes one field of
// the panel, with or without a tick of the window's refresh between. The refresh shows the stored counts,
// and the save keeps every count it did not change as the file holds it: no page of the other
// program's goes, and nothing is asked.
TEST_F(WindowPanelTest, AnotherProgramsPageCountsAreFollowedAndKeptByTheUsersSave)
{
    struct UserEdit
    {
        const char *what;
        std::function<void(ContainerControlTyokalut &)> edit;
        std::function<void(Stored &)> expect; // from the stored counts before the save
    };
    const UserEdit edits[] = {
        {"Name edited",
         [](ContainerControlTyokalut &p) { typeAndReturn(p.kentta(0), QStringLiteral("Renamed")); },
         [](Stored &) {}},
        {"pages per section edited",
         [](ContainerControlTyokalut &p) { typeAndReturn(p.kentta(9), QStringLiteral("20")); },
         [](Stored &s) { s.pages = 20; }},
        {"sections edited",
         [](ContainerControlTyokalut &p) { typeAndReturn(p.kentta(10), QStringLiteral("6")); },
         [](Stored &s) { s.sections = 6; }},
        {"cover box",
         [](ContainerControlTyokalut &p) { QTest::mouseClick(p.CB_Kansisivut_erikseen(), Qt::LeftButton); },
         [](Stored &) {}},
    };
    for (const bool ticked : {true, false}) {
        for (const OutsideChange &outside : kOutsideChanges) {
            for (const UserEdit &user : edits) {
                SCOPED_TRACE(std::string(outside.what) + " / " + user.what + (ticked ? " / refreshed" : ""));
                testsupport::resetPlatform();
                const QString path = dir.path(QStringLiteral("outside.pstrdb"));
                auto w = openFourSections(path);
                ASSERT_TRUE(w);
                w->Canvas1()->paivitaAsettelu();
                ASSERT_EQ(w->Canvas1()->SivuGridiJoukko.size(), 64);

                runOutside(path, outside.sql);
                ASSERT_EQ(stored(path).rows, outside.rows);
                if (ticked) {
                    w->TimeriPaivitys_Action();
                    expectShowsStored(*w, path);
                }
                Stored expected = stored(path);
                // The cover box turns to the other state than the one the panel showed.
                const bool coverShown = w->ContainerControlTyokalut1()->CB_Kansisivut_erikseen()->isChecked();
                user.edit(*w->ContainerControlTyokalut1());
                user.expect(expected);
                if (QString::fromLatin1(user.what) == QLatin1String("cover box"))
                    expected.covers = !coverShown;

                const Stored after = stored(path);
                EXPECT_EQ(after.pages, expected.pages);
                EXPECT_EQ(after.sections, expected.sections);
                EXPECT_EQ(after.covers, expected.covers);
                EXPECT_EQ(after.outsideTexts, expected.outsideTexts) << "the other program's pages stay";
                EXPECT_TRUE(testsupport::dialogs().questions.isEmpty());
                EXPECT_TRUE(testsupport::dialogs().cautions.isEmpty());
                w->TimeriPaivitys_Action();
                expectShowsStored(*w, path);
                closeCase(w);
            }
        }
    }
}

// Only the user's own change that removes another program's content asks; Cancel writes nothing of it.
TEST_F(WindowPanelTest, AUsersCountThatRemovesAnotherProgramsPagesAsks)
{
    const QString path = dir.path(QStringLiteral("outside.pstrdb"));
    auto w = openFourSections(path);
    ASSERT_TRUE(w);
    runOutside(path, kOutsideChanges[1].sql);
    w->TimeriPaivitys_Action();
    ContainerControlTyokalut *panel = w->ContainerControlTyokalut1();
    typeAndReturn(panel->kentta(0), QStringLiteral("Renamed"));
    EXPECT_TRUE(testsupport::dialogs().questions.isEmpty());

    testsupport::dialogs().answer = 0; // Cancel
    typeAndReturn(panel->kentta(10), QStringLiteral("4"));
    EXPECT_EQ(testsupport::dialogs().questions.size(), 1);
    EXPECT_EQ(stored(path).rows, 80);
    EXPECT_EQ(stored(path).outsideTexts, 16);
    EXPECT_EQ(stored(path).sections, 5);
    EXPECT_EQ(scalar(path, QStringLiteral("SELECT julkaisun_nimi='Renamed' FROM julkaisu")), 1);
    w->TimeriPaivitys_Action();
    expectShowsStored(*w, path);
}

// The window's own timer, at its own period, brings another program's counts to the canvas and panel.
TEST_F(WindowPanelTest, TheWindowsTimerFollowsAnotherProgramsCounts)
{
    const QString path = dir.path(QStringLiteral("outside.pstrdb"));
    auto w = openFourSections(path);
    ASSERT_TRUE(w);
    runOutside(path, kOutsideChanges[0].sql);
    runOutside(path, "UPDATE julkaisu SET julkaisun_nimi='Theirs'");
    QTRY_COMPARE_WITH_TIMEOUT(w->ContainerControlTyokalut1()->kentta(10)->toPlainText(), QStringLiteral("5"),
                              2500);
    EXPECT_EQ(w->Canvas1()->Arkkimaara, 5);
    EXPECT_EQ(w->Canvas1()->SivuGridiJoukko.size(), 80);
    EXPECT_EQ(w->ContainerControlTyokalut1()->kentta(0)->toPlainText(), QStringLiteral("Theirs"));
    EXPECT_TRUE(w->windowTitle().contains(QStringLiteral("Theirs")));
}

// A file renamed over the document is the document now: its name and counts reach the panel and the
// title on the timer, as another program's writes do.
TEST_F(WindowPanelTest, AFileRenamedOverTheDocumentShowsItsPublicationRow)
{
    const QString path = dir.path(QStringLiteral("renamed.pstrdb"));
    auto w = openFourSections(path);
    ASSERT_TRUE(w);
    const QString other = dir.path(QStringLiteral("other.pstrdb"));
    ASSERT_TRUE(QFile::copy(path, other));
    runOutside(other, kOutsideChanges[0].sql);
    runOutside(other, "UPDATE julkaisu SET julkaisun_nimi='Other Doc'");
    ASSERT_EQ(::rename(QFile::encodeName(other).constData(), QFile::encodeName(path).constData()), 0);
    QTRY_COMPARE_WITH_TIMEOUT(w->ContainerControlTyokalut1()->kentta(0)->toPlainText(), QStringLiteral("Other Doc"),
                              2500);
    EXPECT_EQ(w->ContainerControlTyokalut1()->kentta(10)->toPlainText(), QStringLiteral("5"));
    EXPECT_EQ(w->Canvas1()->SivuGridiJoukko.size(), 80);
    EXPECT_TRUE(w->windowTitle().contains(QStringLiteral("Other Doc")));
}

namespace {

// The colour rows as the file holds them, one text per row (the ID and the three columns the list shows).
QStringList storedColours(const QString &path)
{
    sqlite::Connection db = sqlite::Connection::open(path);
    QStringList rows;
    for (const sqlite::Row &r : db.query(QStringLiteral("SELECT ID,varinselitys,info,varikoodi FROM varit")))
        rows << QStringList{r.text(QStringLiteral("ID")), r.text(QStringLiteral("varinselitys")),
                            r.text(QStringLiteral("info")), r.text(QStringLiteral("varikoodi"))}
                    .join(QLatin1Char('|'));
    return rows;
}

QStringList listedColours(const ContainerControlTyokalut &panel)
{
    QStringList rows;
    for (int i = 0; i < panel.VariLista()->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *item = panel.VariLista()->topLevelItem(i);
        rows << QStringList{item->text(0), item->text(2), item->text(3), item->text(4)}.join(
            QLatin1Char('|'));
    }
    return rows;
}

QString selectedColour(const ContainerControlTyokalut &panel)
{
    const QList<QTreeWidgetItem *> selected = panel.VariLista()->selectedItems();
    return selected.isEmpty() ? QString() : selected.first()->text(0);
}

} // namespace

// Another program changes the colour list in one transaction while the user looks at a row, edits another
// row's meaning or edits the row it changes (for an added colour: types a new one). One refresh shows the
// stored rows and keeps the selection and the user's unsaved text; the user's Update then writes only the
// meaning they typed. Without the refresh between, Update still writes only that, and a colour that was
// removed is told, not made again.
TEST_F(WindowPanelTest, AnotherProgramsColoursAreFollowedAndTheUsersEditKept)
{
    struct Outside
    {
        const char *what;
        const char *sql;
        const char *target; // the row it changes
    };
    const Outside changes[] = {
        {"added", "INSERT INTO varit(ID,varikoodi,varinselitys,info) VALUES(4,'&cFFFF00','Yellow','sun')",
         "4"},
        {"removed", "DELETE FROM varit WHERE ID=2", "2"},
        {"renamed", "UPDATE varit SET varinselitys='Lime', info='theirs' WHERE ID=2", "2"},
        {"recoloured", "UPDATE varit SET varikoodi='&c008000' WHERE ID=2", "2"},
    };
    enum Edit { None, OtherRow, SameRow };
    for (const bool ticked : {true, false}) {
        for (const Outside &outside : changes) {
            for (const Edit edit : {None, OtherRow, SameRow}) {
                SCOPED_TRACE(std::string(outside.what) + " / edit " + std::to_string(edit) +
                             (ticked ? " / refreshed" : ""));
                testsupport::resetPlatform();
                const QString path = dir.path(QStringLiteral("colours.pstrdb"));
                QFile::remove(path);
                ASSERT_TRUE(testsupport::createFixtureDocument(
                    path, 8, 1, false, {},
                    {{"&cFF0000", "Red"}, {"&c00FF00", "Green"}, {"&c0000FF", "Blue"}}));
                auto w = openWindow(path);
                w->show();
                ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
                ContainerControlTyokalut *panel = w->ContainerControlTyokalut1();
                panel->TabPanel1()->setCurrentIndex(1);
                // The row the user works on; none while typing a new colour.
                const bool typesNew = edit == SameRow && QLatin1String(outside.target) == QLatin1String("4");
                const QString row = typesNew           ? QString()
                                    : edit == OtherRow ? QStringLiteral("1")
                                                       : QStringLiteral("2");
                if (!row.isEmpty())
                    panel->VariLista()->setCurrentItem(panel->VariLista()->topLevelItem(row.toInt() - 1));
                if (edit != None) {
                    panel->variKentta(0)->setFocus();
                    panel->variKentta(0)->selectAll();
                    QTest::keyClicks(panel->variKentta(0), QStringLiteral("Mine"));
                    ASSERT_TRUE(panel->varikenttaamuutettu[0]);
                }

                runOutside(path, outside.sql);
                const bool rowGone = QLatin1String(outside.what) == QLatin1String("removed") && row == "2";
                if (ticked) {
                    w->TimeriPaivitys_Action();
                    EXPECT_EQ(listedColours(*panel), storedColours(path));
                    EXPECT_EQ(panel->varienMaara()->text(), QString::number(storedColours(path).size()));
                    EXPECT_EQ(selectedColour(*panel), rowGone ? QString() : row);
                    EXPECT_EQ(panel->variNappi(2)->isEnabled(), !rowGone && !row.isEmpty());
                    if (edit != None) {
                        EXPECT_EQ(panel->variKentta(0)->toPlainText(), QStringLiteral("Mine"));
                        EXPECT_TRUE(panel->varikenttaamuutettu[0]);
                    }
                    // The fields the user did not change show the row as stored.
                    if (!row.isEmpty() && !rowGone) {
                        const QStringList shown =
                            storedColours(path)
                                .filter(QRegularExpression(QStringLiteral("^%1\\|").arg(row)))
                                .value(0)
                                .split(QLatin1Char('|'));
                        if (edit == None)
                            EXPECT_EQ(panel->variKentta(0)->toPlainText(), shown.value(1));
                        EXPECT_EQ(panel->variKentta(1)->toPlainText(), shown.value(2));
                        EXPECT_EQ(panel->variKentta(2)->toPlainText(), shown.value(3));
                    }
                }
                if (edit == None) {
                    closeCase(w);
                    continue;
                }

                // The user's save: Update on their row, New for a colour of their own.
                QStringList expected = storedColours(path);
                if (typesNew) {
                    panel->variKentta(2)->setPlainText(QStringLiteral("&c123456"));
                    expected << QStringLiteral("5|Mine||&c123456");
                    QTest::mouseClick(panel->variNappi(0), Qt::LeftButton);
                } else if (rowGone && ticked) {
                    EXPECT_FALSE(panel->variNappi(2)->isEnabled()) << "no row to write to";
                } else {
                    for (QString &r : expected) {
                        if (r.startsWith(row + QLatin1Char('|'))) {
                            QStringList c = r.split(QLatin1Char('|'));
                            c[1] = QStringLiteral("Mine");
                            r = c.join(QLatin1Char('|'));
                        }
                    }
                    QTest::mouseClick(panel->variNappi(2), Qt::LeftButton);
                }
                EXPECT_EQ(storedColours(path), expected);
                if (rowGone) {
                    // Told in words, not in the database's; the typed text stays.
                    EXPECT_EQ(testsupport::dialogs().cautions,
                              ticked ? QStringList()
                                     : QStringList{ContainerControlTyokalut::kColourRemovedMeanwhile()});
                    EXPECT_EQ(panel->variKentta(0)->toPlainText(), QStringLiteral("Mine"));
                    EXPECT_TRUE(panel->varikenttaamuutettu[0]);
                } else {
                    EXPECT_TRUE(testsupport::dialogs().cautions.isEmpty());
                }
                EXPECT_EQ(listedColours(*panel), storedColours(path));
                closeCase(w);
            }
        }
    }
}

// A mark left from typing on one row stays when the user selects another, over that row's own text. It
// holds nothing of the user's: after another program renames the row, the refresh shows the new meaning
// (the field the user clicked back into stays as it is), and Update writes no old one back.
TEST_F(WindowPanelTest, AMarkCarriedToAnotherRowWritesNoStaleMeaning)
{
    for (const bool backInField : {false, true}) {
        SCOPED_TRACE(backInField ? "keyboard back in the field" : "keyboard on the list");
        const QString path = dir.path(QStringLiteral("colours.pstrdb"));
        QFile::remove(path);
        ASSERT_TRUE(testsupport::createFixtureDocument(path, 8, 1, false, {},
                                                       {{"&cFF0000", "Red"}, {"&c00FF00", "Green"}}));
        auto w = openWindow(path);
        w->show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
        ContainerControlTyokalut *panel = w->ContainerControlTyokalut1();
        panel->TabPanel1()->setCurrentIndex(1);
        panel->VariLista()->setCurrentItem(panel->VariLista()->topLevelItem(0));
        QPlainTextEdit *meaning = panel->variKentta(0);
        meaning->setFocus();
        QTest::keyClicks(meaning, QStringLiteral(" ink"));
        // A click on the row, which takes the keyboard out of the field.
        QTreeWidget *list = panel->VariLista();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualItemRect(list->topLevelItem(1)).center());
        ASSERT_EQ(selectedColour(*panel), QStringLiteral("2"));
        ASSERT_NE(QApplication::focusWidget(), meaning);
        ASSERT_TRUE(panel->varikenttaamuutettu[0]);
        if (backInField) {
            QTest::mouseClick(meaning->viewport(), Qt::LeftButton);
            ASSERT_EQ(QApplication::focusWidget(), meaning);
        }

        runOutside(path, "UPDATE varit SET varinselitys='Lime' WHERE ID=2");
        w->TimeriPaivitys_Action();
        EXPECT_EQ(meaning->toPlainText(), backInField ? QStringLiteral("Green") : QStringLiteral("Lime"));
        QTest::mouseClick(panel->variNappi(2), Qt::LeftButton);
        EXPECT_EQ(storedColours(path),
                  (QStringList{QStringLiteral("1|Red||&cFF0000"), QStringLiteral("2|Lime||&c00FF00")}));
        closeCase(w);
    }
}

namespace {

QString storedText(const QString &path, const char *column)
{
    sqlite::Connection db = sqlite::Connection::open(path);
    return db.query(QStringLiteral("SELECT %1 FROM julkaisu").arg(QLatin1String(column))).value(0).textAt(0);
}

// The title as the stored name, volume and issue give it, on one line.
QString storedTitle(const QString &path)
{
    return globaalit::titleOnOneLine(document::julkaisunOtsikko(storedText(path, "julkaisun_nimi"),
                                                                storedText(path, "julkaisun_volume"),
                                                                storedText(path, "julkaisun_numero")));
}

// A shown, active window on a new document of one print section; `sql` sets its publication up.
std::unique_ptr<Window1> openActive(const QString &path, const char *sql,
                                    const QList<testsupport::FixtureColour> &colours = {})
{
    QFile::remove(path);
    if (!testsupport::createFixtureDocument(path, 8, 1, false, {}, colours))
        return nullptr;
    if (sql)
        runOutside(path, sql);
    auto w = openWindow(path);
    w->show();
    w->activateWindow();
    if (!QTest::qWaitForWindowActive(w.get()))
        return nullptr;
    // The canvas has read the file: what another program writes next is a change.
    w->TimeriPaivitys_Action();
    return w;
}

// Where the keyboard is in the field being typed in when another program writes, and what the keys
// after that write store.
struct TypingFocus
{
    const char *what;
    std::function<void(QWidget *)> before; // keys before the other program's write
    const char *after;                     // keys after the refresh, then the field's save
    const char *typed;                     // what that save stores
    const char *left; // what leaving, or a save with no more keys, stores; nullptr: the stored value
};

void caretAtTheEnd(QWidget *f)
{
    QTest::keyClick(f, Qt::Key_End);
}
void allSelected(QWidget *f)
{
    QTest::keyClick(f, Qt::Key_A, Qt::ControlModifier);
}
// The field's text replaced by `start`, typed.
std::function<void(QWidget *)> retyped(const char *start)
{
    return [start](QWidget *f) {
        allSelected(f);
        QTest::keyClicks(f, QLatin1String(start));
    };
}

// A field as the user has it: its text, caret and selection.
struct FieldState
{
    QString text;
    int position = 0;
    int anchor = 0;
    bool operator==(const FieldState &) const = default;
};
FieldState stateOf(const QPlainTextEdit &f)
{
    return {f.toPlainText(), f.textCursor().position(), f.textCursor().anchor()};
}
void PrintTo(const FieldState &s, std::ostream *os)
{
    *os << '"' << s.text.toStdString() << "\" caret " << s.position << " anchor " << s.anchor;
}

const QList<testsupport::FixtureColour> kThreeColours = {
    {"&cFF0000", "Red"}, {"&c00FF00", "Advertorial"}, {"&c0000FF", "Blue"}};

// Selects the second colour on the panel's Colours page and puts the keyboard in its Meaning.
QPlainTextEdit *focusSecondColoursMeaning(ContainerControlTyokalut &panel)
{
    panel.TabPanel1()->setCurrentIndex(1);
    panel.VariLista()->setCurrentItem(panel.VariLista()->topLevelItem(1));
    QPlainTextEdit *meaning = panel.variKentta(0);
    meaning->setFocus(Qt::MouseFocusReason);
    return meaning;
}

} // namespace

// Another program changes one value of the publication row alone, no page count with it: one refresh
// shows it in its field, and the title shows the stored name, volume and issue.
TEST_F(WindowPanelTest, AnotherProgramsChangeOfOnePublicationValueAloneIsFollowed)
{
    struct Case
    {
        int field;
        const char *column;
        const char *value;
        QString shown;
    };
    const Case cases[] = {
        {0, "julkaisun_nimi", "'Theirs'", QStringLiteral("Theirs")},
        {1, "julkaisun_volume", "'2099'", QStringLiteral("2099")},
        {2, "julkaisun_numero", "'12'", QStringLiteral("12")},
        {5, "editoijan_nimi", "'Ed'", QStringLiteral("Ed")},
        {6, "kustantaja", "'Press'", QStringLiteral("Press")},
        {7, "painopaikka", "'Printworks'", QStringLiteral("Printworks")},
        {8, "info", "'their'||char(10)||'note'", QStringLiteral("their\nnote")},
        {3, "deadline", "'2031-05-06 00:00:00'", document::shortDateText(QDate(2031, 5, 6))},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.column);
        testsupport::resetPlatform();
        const QString path = dir.path(QStringLiteral("one-value.pstrdb"));
        auto w = openActive(path, nullptr);
        ASSERT_TRUE(w);
        // The keyboard is in none of the fields.
        w->Canvas1()->setFocus(Qt::MouseFocusReason);
        ContainerControlTyokalut *panel = w->ContainerControlTyokalut1();
        ASSERT_NE(panel->kentta(c.field)->toPlainText(), c.shown);
        const Stored before = stored(path);

        runOutside(path, QStringLiteral("UPDATE julkaisu SET %1=%2")
                             .arg(QLatin1String(c.column), QLatin1String(c.value))
                             .toUtf8()
                             .constData());
        ASSERT_EQ(stored(path).pages, before.pages);
        ASSERT_EQ(stored(path).sections, before.sections);
        w->TimeriPaivitys_Action();
        EXPECT_EQ(panel->kentta(c.field)->toPlainText(), c.shown);
        EXPECT_EQ(globaalit::titleOnOneLine(w->windowTitle()), storedTitle(path));
        closeCase(w);
    }
}

// The user is in the Volume field, the caret at its end, all of it selected or a change typed, when
// another program writes the volume or another column. The refresh leaves the field as the user has
// it, caret and selection too, and shows the other column. What is stored is what the user typed; a
// field left unedited, or given Return unedited, shows the stored value.
TEST_F(WindowPanelTest, TheRefreshLeavesTheFieldBeingTypedInAsTheUserHasIt)
{
    // The save is Return; nullptr left: the stored volume stays.
    const TypingFocus focuses[] = {
        {"caret at the end", caretAtTheEnd, "5", "20275", nullptr},
        {"all selected", allSelected, "2030", "2030", nullptr},
        {"a typed change", retyped("20"), "30", "2030", "20"},
    };
    struct Outside
    {
        const char *what;
        const char *sql;
        const char *volume;    // the volume it leaves stored
        const char *publisher; // the publisher it leaves stored
    };
    const Outside writes[] = {
        {"this column", "UPDATE julkaisu SET julkaisun_volume='2099'", "2099", "Ours"},
        {"another column", "UPDATE julkaisu SET kustantaja='Theirs'", "2027", "Theirs"},
    };
    for (const TypingFocus &focus : focuses) {
        for (const Outside &outside : writes) {
            enum class End { TypedAndReturn, Tab, Return };
            for (const End end : {End::TypedAndReturn, End::Tab, End::Return}) {
                SCOPED_TRACE(std::string(focus.what) + " / " + outside.what + " / " +
                             (end == End::Tab      ? "Tab"
                              : end == End::Return ? "Return"
                                                   : "typed and Return"));
                testsupport::resetPlatform();
                const QString path = dir.path(QStringLiteral("typing.pstrdb"));
                auto w = openActive(path, "UPDATE julkaisu SET julkaisun_volume='2027', kustantaja='Ours'");
                ASSERT_TRUE(w);
                ContainerControlTyokalut *panel = w->ContainerControlTyokalut1();
                QPlainTextEdit *volume = panel->kentta(1);
                volume->setFocus(Qt::MouseFocusReason);
                ASSERT_EQ(QApplication::focusWidget(), volume);
                ASSERT_EQ(volume->toPlainText(), QStringLiteral("2027"));
                focus.before(volume);
                const FieldState typing = stateOf(*volume);

                runOutside(path, outside.sql);
                w->TimeriPaivitys_Action();
                EXPECT_EQ(stateOf(*volume), typing);
                EXPECT_EQ(panel->kentta(6)->toPlainText(), QLatin1String(outside.publisher))
                    << "the other fields follow";
                EXPECT_EQ(globaalit::titleOnOneLine(w->windowTitle()), storedTitle(path));
                ASSERT_EQ(QApplication::focusWidget(), volume);

                if (end == End::TypedAndReturn) {
                    QTest::keyClicks(volume, QLatin1String(focus.after));
                    QTest::keyClick(volume, Qt::Key_Return);
                    EXPECT_EQ(storedText(path, "julkaisun_volume"), QLatin1String(focus.typed));
                    EXPECT_EQ(volume->toPlainText(), QLatin1String(focus.typed));
                } else {
                    QTest::keyClick(volume, end == End::Tab ? Qt::Key_Tab : Qt::Key_Return);
                    QCoreApplication::processEvents(); // a focus-out save comes once the focus change returned
                    EXPECT_EQ(QApplication::focusWidget() == volume, end == End::Return);
                    const QString expected = QLatin1String(focus.left ? focus.left : outside.volume);
                    EXPECT_EQ(storedText(path, "julkaisun_volume"), expected);
                    EXPECT_EQ(volume->toPlainText(), expected);
                }
                EXPECT_EQ(storedText(path, "kustantaja"), QLatin1String(outside.publisher));
                EXPECT_TRUE(testsupport::dialogs().cautions.isEmpty());
                closeCase(w);
            }
        }
    }
}

// The user is in the selected colour's Meaning, the caret at its end, all of it selected or a change
// typed, when another program changes this colour's meaning, another of its columns or another colour.
// The follow of the list leaves the field as the user has it, caret and selection too, and shows the
// rest as stored. Update stores what the user typed; a field left unedited shows the stored meaning, and
// an Update with no key typed writes no old meaning back.
TEST_F(WindowPanelTest, TheColourFollowLeavesTheFieldBeingTypedInAsTheUserHasIt)
{
    // The save is Update; nullptr left: the stored meaning.
    const TypingFocus focuses[] = {
        {"caret at the end", caretAtTheEnd, " X", "Advertorial X", nullptr},
        {"all selected", allSelected, "Mine", "Mine", nullptr},
        {"a typed change", retyped("Mi"), "ne", "Mine", "Mi"},
    };
    struct Outside
    {
        const char *what;
        const char *sql;
    };
    const Outside writes[] = {
        {"this colour's meaning", "UPDATE varit SET varinselitys='Theirs' WHERE ID=2"},
        {"another column", "UPDATE varit SET info='their note' WHERE ID=2"},
        {"another colour", "UPDATE varit SET varinselitys='Crimson' WHERE ID=1"},
    };
    for (const TypingFocus &focus : focuses) {
        for (const Outside &outside : writes) {
            enum class End { TypedAndUpdate, Tab, Update };
            for (const End end : {End::TypedAndUpdate, End::Tab, End::Update}) {
                SCOPED_TRACE(std::string(focus.what) + " / " + outside.what + " / " +
                             (end == End::Tab      ? "Tab"
                              : end == End::Update ? "Update"
                                                   : "typed and Update"));
                testsupport::resetPlatform();
                const QString path = dir.path(QStringLiteral("colour-typing.pstrdb"));
                auto w = openActive(path, nullptr, kThreeColours);
                ASSERT_TRUE(w);
                ContainerControlTyokalut *panel = w->ContainerControlTyokalut1();
                QPlainTextEdit *meaning = focusSecondColoursMeaning(*panel);
                ASSERT_EQ(QApplication::focusWidget(), meaning);
                ASSERT_EQ(meaning->toPlainText(), QStringLiteral("Advertorial"));
                focus.before(meaning);
                const FieldState typing = stateOf(*meaning);

                runOutside(path, outside.sql);
                w->TimeriPaivitys_Action();
                ASSERT_EQ(listedColours(*panel), storedColours(path)) << "the list follows";
                EXPECT_EQ(selectedColour(*panel), QStringLiteral("2"));
                EXPECT_EQ(stateOf(*meaning), typing);
                const QStringList row = storedColours(path).value(1).split(QLatin1Char('|'));
                EXPECT_EQ(panel->variKentta(1)->toPlainText(), row.value(2)) << "the other fields follow";
                EXPECT_EQ(panel->variKentta(2)->toPlainText(), row.value(3));
                ASSERT_EQ(QApplication::focusWidget(), meaning);

                QString expected;
                if (end == End::TypedAndUpdate) {
                    QTest::keyClicks(meaning, QLatin1String(focus.after));
                    expected = QLatin1String(focus.typed);
                } else {
                    expected = focus.left ? QLatin1String(focus.left) : row.value(1);
                    if (end == End::Tab) {
                        QTest::keyClick(meaning, Qt::Key_Tab);
                        EXPECT_NE(QApplication::focusWidget(), meaning);
                        EXPECT_EQ(meaning->toPlainText(), expected) << "shown once the keyboard left";
                    }
                }
                QStringList stored = storedColours(path);
                stored[1] =
                    QStringList{row.value(0), expected, row.value(2), row.value(3)}.join(QLatin1Char('|'));
                QTest::mouseClick(panel->variNappi(2), Qt::LeftButton);
                EXPECT_EQ(storedColours(path), stored);
                EXPECT_TRUE(testsupport::dialogs().cautions.isEmpty());
                closeCase(w);
            }
        }
    }
}

// Update Color, New Color and Remove Color that write nothing (another program holds the file or writes
// to it, the disk is full, the file was moved away) keep the selected row, the typed texts and their
// marks; once the file can be written again, the same button stores what was typed or removes the row.
TEST_F(WindowPanelTest, AColourWriteThatWritesNothingKeepsTheSelectionAndTheTypedText)
{
    struct Failure
    {
        const char *what;
        bool inUse;                                                  // told as the document in use
        std::function<std::function<void()>(const QString &)> start; // gives what ends it
    };
    const Failure failures[] = {
        {"held by another program", true,
         [](const QString &path) {
             auto lock = std::make_shared<testsupport::OtherProgramLock>(path);
             EXPECT_TRUE(lock->holds());
             return std::function<void()>([lock] { lock->release(); });
         }},
        {"another program writing, reads go on", true,
         [](const QString &path) {
             auto lock = std::make_shared<testsupport::OtherProgramLock>(path, "BEGIN IMMEDIATE");
             EXPECT_TRUE(lock->holds());
             return std::function<void()>([lock] { lock->release(); });
         }},
        {"disk full", false,
         [](const QString &) {
             sqlite::testing::setStatementFault(
                 [](const QString &s) {
                     return s.startsWith(QLatin1String("UPDATE varit")) ||
                            s.startsWith(QLatin1String("INSERT INTO varit")) ||
                            s.startsWith(QLatin1String("DELETE FROM varit"));
                 },
                 13 /* full */);
             return std::function<void()>([] { sqlite::testing::setStatementFault(nullptr); });
         }},
        {"moved away", false,
         [](const QString &path) {
             EXPECT_TRUE(QFile::rename(path, path + QStringLiteral(".moved")));
             return std::function<void()>(
                 [path] { EXPECT_TRUE(QFile::rename(path + QStringLiteral(".moved"), path)); });
         }},
    };
    const int previousWait = sqlite::testing::setBusyTimeout(200);
    const auto restoreWait = qScopeGuard([previousWait] { sqlite::testing::setBusyTimeout(previousWait); });
    enum Button { New, Remove, Update }; // in the order of the panel's buttons
    for (const Failure &failure : failures) {
        for (const Button pressed : {Update, New, Remove}) {
            SCOPED_TRACE(std::string(failure.what) + (pressed == Update ? " / Update"
                                                      : pressed == New  ? " / New"
                                                                        : " / Remove"));
            testsupport::resetPlatform();
            sqlite::testing::forgetRefusal();
            const QString path = dir.path(QStringLiteral("colour-kept.pstrdb"));
            auto w = openActive(path, nullptr, kThreeColours);
            ASSERT_TRUE(w);
            ContainerControlTyokalut *panel = w->ContainerControlTyokalut1();
            QPlainTextEdit *meaning = focusSecondColoursMeaning(*panel);
            QTest::keyClick(meaning, Qt::Key_End);
            QTest::keyClicks(meaning, QStringLiteral(" X"));
            ASSERT_TRUE(panel->varikenttaamuutettu[0]);
            const QStringList before = storedColours(path);
            QPushButton *button = panel->variNappi(pressed);

            const std::function<void()> end = failure.start(path);
            QTest::mouseClick(button, Qt::LeftButton);
            if (failure.inUse)
                EXPECT_EQ(testsupport::dialogs().cautions, QStringList{sqlite::inUseMessage()});
            else
                EXPECT_FALSE(testsupport::dialogs().cautions.isEmpty()) << "the user is told";
            end();
            EXPECT_EQ(storedColours(path), before) << "nothing was written";
            EXPECT_EQ(selectedColour(*panel), QStringLiteral("2"));
            EXPECT_EQ(meaning->toPlainText(), QStringLiteral("Advertorial X"));
            EXPECT_EQ(panel->variKentta(2)->toPlainText(), QStringLiteral("&c00FF00"));
            EXPECT_TRUE(panel->varikenttaamuutettu[0]);
            EXPECT_TRUE(panel->variNappi(2)->isEnabled());

            testsupport::dialogs().cautions.clear();
            w->TimeriPaivitys_Action();
            sqlite::testing::forgetRefusal();
            QTest::mouseClick(button, Qt::LeftButton);
            QStringList expected = before;
            if (pressed == Update)
                expected[1] = QStringLiteral("2|Advertorial X||&c00FF00");
            else if (pressed == New)
                expected << QStringLiteral("4|Advertorial X||&c00FF00");
            else
                expected.removeAt(1);
            EXPECT_EQ(storedColours(path), expected);
            EXPECT_TRUE(testsupport::dialogs().cautions.isEmpty());
            closeCase(w);
        }
    }
}
