// The tools panel in a real document window: a new document given pages through the panel, the undo
// journal forgetting its steps when rows come or go, and a pending panel edit saved before a command
// reads the document.
#include "document_window/PageWriteLoop.h"
#include "document_window/Window1.h"
#include "document_window/WindowImport.h"

#include "document/DocumentFile.h"
#include "document/Sqlite.h"
#include "menus/MainMenuBar.h"
#include "support/FakePlatform.h"
#include "support/TempDir.h"
#include "support/WindowSupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>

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
