// The tools panel in a real document window: a new document given pages through the panel, the undo
// journal forgetting its steps when rows come or go, and a pending panel edit saved before a command
// reads the document.
#include "document_window/Window1.h"
#include "document_window/WindowImport.h"

#include "document/DocumentFile.h"
#include "document/Sqlite.h"
#include "support/FakePlatform.h"
#include "support/TempDir.h"
#include "support/WindowSupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QTest>

#include <gtest/gtest.h>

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

TEST_F(WindowPanelTest, ChangingThePageCountClearsTheJournalAndOtherSavesKeepIt)
{
    const QString path = dir.copySample(QStringLiteral("sample-issue.pstrdb"));
    auto w = openWindow(path);
    ContainerControlTyokalut *panel = w->ContainerControlTyokalut1();
    ASSERT_TRUE(w->TeeUndoTapahtumaKirjaus(QStringLiteral("Colour"), QStringLiteral("sivut"),
                                           QStringLiteral("sivunumero"), 3));
    ASSERT_TRUE(w->undoJournal().hasSteps());

    typeAndReturn(panel->kentta(5), QStringLiteral("Night desk"));
    EXPECT_TRUE(w->undoJournal().hasSteps()) << "no page row came or went";

    const qint64 before = scalar(path, QStringLiteral("SELECT COUNT(*) FROM sivut"));
    typeAndReturn(panel->kentta(10), QStringLiteral("5"));
    EXPECT_EQ(scalar(path, QStringLiteral("SELECT COUNT(*) FROM sivut")), before + 16);
    EXPECT_FALSE(w->undoJournal().hasSteps());
}

// The save's change notification reads the new rows; the panel's reload after it lays the flatplan out
// for the new counts from what is held.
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
        typeAndReturn(panel->kentta(10), QString::number(sections));
        const qint64 rows = scalar(path, QStringLiteral("SELECT COUNT(*) FROM sivut"));
        EXPECT_EQ(canvas->documentReads(), reads + 1);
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
