// Save As New and the imports as the document window runs them: the dialogs (answered by a fake),
// pending edits committed first, the refusals the user is told of, and the window refreshed.
#include "document_window/WindowImport.h"
#include "document_window/PageWriteLoop.h"
#include "document_window/Window1.h"

#include "document/DocumentFile.h"
#include "document/laiterekisteriKyselyt_vajaa.h"
#include "support/ChosenNames.h"
#include "support/DocumentFixture.h"
#include "support/FakePlatform.h"
#include "support/FakeServices.h"
#include "support/RealSavePanel.h"
#include "support/TempDir.h"
#include "support/WindowSupport.h"
#include "ui_text/AppSettings.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Opens the file anew for each query, so the result is what has been committed. The flag is
// checked because a statement that fails would otherwise look like one that found no rows.
QList<sqlite::Row> rows(const QString &path, const QString &sql)
{
    sqlite::Connection db = sqlite::Connection::open(path);
    bool ok = false;
    QList<sqlite::Row> r = db.query(sql, {}, &ok);
    EXPECT_TRUE(ok) << db.error().toStdString();
    return r;
}

// A failed ASSERT leaves only this helper: the test is marked as failed, but its caller goes on.
void exec(const QString &path, const QString &sql, const QVariantList &values = {})
{
    sqlite::Connection db = sqlite::Connection::open(path);
    ASSERT_TRUE(db.exec(sql, values)) << db.error().toStdString();
}

// A file that cannot be opened gives an empty array, the same as an empty file.
QByteArray bytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Hands the same prepared answer to both dialogs, where an empty string stands for Cancel, and
// keeps what it was asked with so that a test can check the title, prompt, folder and suggested
// name.
class FakeFileDialogs : public DocumentFileDialogs
{
public:
    QString openDocument(QWidget *, const QString &t, const QString &) override
    {
        title = t;
        ++opens;
        return answer;
    }
    QString saveDocument(QWidget *, const QString &t, const QString &p, const QString &f,
                         const QString &name) override
    {
        title = t;
        prompt = p;
        folder = f;
        suggested = name;
        return answer;
    }
    QString answer, title, prompt, folder, suggested;
    int opens = 0;
};

// Each test gets a target of 8 pages and one colour, open in the window, and a source of 16 pages
// and two colours to import from. Dialogs and services are replaced by fakes that record the
// calls. The lists of cautions and questions grow through a test, so the expected counts are
// running totals: a second refusal is checked as 2.
class WindowImportTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        testsupport::resetPlatform();
        target = dir.path(QStringLiteral("target.pstrdb"));
        source = dir.path(QStringLiteral("source.pstrdb"));
        // The page at index 2 carries the only text, by which a test can tell that an import left
        // the existing pages alone.
        QList<testsupport::FixturePage> pages(8);
        pages[2].texts = QStringList{QStringLiteral("kept")};
        pages[2].colours = QStringList{QStringLiteral("1")};
        ASSERT_TRUE(testsupport::createFixtureDocument(
            target, 8, 1, false, pages, {{QStringLiteral("&cFF0000"), QStringLiteral("Ads")}}));
        ASSERT_TRUE(
            testsupport::createFixtureDocument(source, 4, 3, true, QList<testsupport::FixturePage>(16),
                                               {{QStringLiteral("&c00FF00"), QStringLiteral("Features")},
                                                {QStringLiteral("&c0000FF"), QStringLiteral("News")}}));
        // Gives the source a name that the target's title and panel can only show after an import.
        exec(source, QStringLiteral(
                         "UPDATE julkaisu SET julkaisun_nimi='Imported', julkaisun_volume='7' WHERE ID=1"));
        setDocumentFileDialogs(&fileDialogs);
        setAppServices(&services);
        // Save As New changes this application-wide setting, so the value found here is put back
        // in TearDown.
        savedFolder = ui_text::appSettings().ViimeksiValittuDokumenttiKansio;
        window = testsupport::openDocumentWindow(target);
        window->AvattuKokonaan = true;
    }
    void TearDown() override
    {
        // The window goes first, while the fakes it may call are still installed. The pointers are
        // then cleared before the fakes themselves are destroyed with the fixture.
        window.reset();
        ui_text::appSettings().ViimeksiValittuDokumenttiKansio = savedFolder;
        setDocumentFileDialogs(nullptr);
        setAppServices(nullptr);
        sqlite::testing::setStatementFault(nullptr);
        testsupport::resetPlatform();
    }

    // Members are destroyed in reverse order, so the folder declared first outlives the window and
    // the files it has open.
    testsupport::TempDir dir;
    QString target, source, savedFolder;
    FakeFileDialogs fileDialogs;
    testsupport::FakeServices services;
    std::unique_ptr<Window1> window;
};

} // namespace

TEST_F(WindowImportTest, ImportCommandsAskForAnyFileAndRefreshTheWindow)
{
    ContainerControlTyokalut *panel = window->ContainerControlTyokalut1();
    fileDialogs.answer.clear(); // cancelled: nothing imported
    // A cancelled dialog still counts as a handled command: the action returns true and the single
    // colour stays alone.
    EXPECT_TRUE(window->_Edit_lataaJulkaisuJaVariTiedot_Action());
    EXPECT_EQ(fileDialogs.title, QStringLiteral("Select file to load"));
    EXPECT_EQ(rows(target, QStringLiteral("SELECT * FROM varit")).size(), 1);

    fileDialogs.answer = source;
    EXPECT_TRUE(window->_Edit_LataaVarit_Action());
    // Colours are added to those present, not put in their place: 1 + 2 gives 3 here, and
    // importing the same two again at the end gives 5.
    EXPECT_EQ(panel->colourCount(), 3);
    EXPECT_EQ(rows(target, QStringLiteral("SELECT * FROM sivut")).size(), 8)
        << "colours alone leave the pages";

    EXPECT_TRUE(window->_Edit_LataaJulkaisuTiedot_Action());
    EXPECT_TRUE(window->windowTitle().contains(QStringLiteral("Imported")));
    EXPECT_EQ(panel->kentta(0)->toPlainText(), QStringLiteral("Imported"));
    // The sheet count is the one the source was created with, shown by the canvas without
    // reopening the window.
    EXPECT_EQ(window->Canvas1()->Arkkimaara, 3);
    // The target grows from 8 to 16 pages. The text at index 2 survives although the source's page
    // there has none, so the import adds rows and does not overwrite the old ones.
    const auto pages = rows(target, QStringLiteral("SELECT * FROM sivut ORDER BY sivunumero"));
    ASSERT_EQ(pages.size(), 16);
    EXPECT_EQ(pages.at(2).text(QStringLiteral("sivu0_teksti")), QStringLiteral("kept"));

    EXPECT_TRUE(window->_Edit_lataaJulkaisuJaVariTiedot_Action());
    EXPECT_EQ(panel->colourCount(), 5);
    EXPECT_TRUE(testsupport::dialogs().cautions.isEmpty());
}

TEST_F(WindowImportTest, RefusedImportIsReportedAndWritesNothing)
{
    const QString junk = dir.path(QStringLiteral("junk.pstrdb"));
    {
        // The block closes the file, and so writes it out, before the import opens it.
        QFile f(junk);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("not a database");
    }
    // Comparing the bytes shows that nothing at all was written, which a comparison of rows could
    // miss.
    const QByteArray before = bytes(target);
    fileDialogs.answer = junk;
    window->_Edit_lataaJulkaisuJaVariTiedot_Action();
    EXPECT_EQ(testsupport::dialogs().cautions.size(), 1);
    fileDialogs.answer = target; // the document itself
    window->_Edit_LataaVarit_Action();
    EXPECT_EQ(testsupport::dialogs().cautions.size(), 2);
    EXPECT_EQ(bytes(target), before);
}

TEST_F(WindowImportTest, SaveAsNewWritesTheCopyAndOpensIt)
{
    // With no folder remembered, the dialog must start in the default one, which is checked below.
    ui_text::appSettings().ViimeksiValittuDokumenttiKansio.clear();
    fileDialogs.answer = dir.path(QStringLiteral("Issue 5")); // no extension typed
    EXPECT_TRUE(window->_FileTallennauutena_Action());
    EXPECT_EQ(fileDialogs.title, QStringLiteral("Luo uusi dokumentti"));
    EXPECT_EQ(fileDialogs.prompt, QStringLiteral("Tallenna uusi dokumentti nimellä..."));
    EXPECT_EQ(fileDialogs.suggested, QStringLiteral("Untitled.pstrdb"));
    EXPECT_EQ(fileDialogs.folder, windowimport::defaultDocumentFolder());
    const QString copy = dir.path(QStringLiteral("Issue 5.pstrdb"));
    // Comparing the whole list shows that the copy was opened once and nothing else was. The typed
    // "Issue 5" has become "Issue 5.pstrdb".
    EXPECT_EQ(services.opened, QStringList{copy});
    EXPECT_EQ(rows(copy, QStringLiteral("SELECT * FROM sivut")).size(), 8);
    // Compared as QDir so that a trailing separator or another spelling of the same folder makes
    // no difference.
    EXPECT_EQ(QDir(ui_text::appSettings().ViimeksiValittuDokumenttiKansio), QDir(dir.path(QString())));

    // The next dialog starts in the folder used last.
    fileDialogs.answer.clear();
    // Cancelled, but the fake has by then noted the folder it was given.
    window->_FileTallennauutena_Action();
    EXPECT_EQ(QDir(fileDialogs.folder), QDir(dir.path(QString())));
}

TEST_F(WindowImportTest, SaveAsNewRefusesAnOpenDocumentAndAMissingSource)
{
    const QByteArray before = bytes(target);
    // The first refusal: the chosen file is the very document being copied.
    fileDialogs.answer = target;
    window->_FileTallennauutena_Action();
    EXPECT_EQ(testsupport::dialogs().cautions.size(), 1);
    EXPECT_TRUE(services.opened.isEmpty());
    EXPECT_EQ(bytes(target), before);

    // A file open in another window is not replaced either.
    Window1 other;
    // Only the path is set, and the window is never shown; being listed among the services'
    // windows is what makes the source count as open.
    other.latr_tietokantaTiedosto(source);
    services.windows = {window.get(), &other};
    const QByteArray sourceBefore = bytes(source);
    fileDialogs.answer = source;
    window->_FileTallennauutena_Action();
    EXPECT_EQ(testsupport::dialogs().cautions.size(), 2);
    EXPECT_EQ(bytes(source), sourceBefore);
    // The list holds a pointer to a local window that is destroyed before the fixture, so it must
    // not outlast this test.
    services.windows.clear();

    // The document's file vanished: no empty copy is made and reported as saved.
    QFile::remove(target);
    fileDialogs.answer = dir.path(QStringLiteral("new.pstrdb"));
    window->_FileTallennauutena_Action();
    EXPECT_EQ(testsupport::dialogs().cautions.size(), 3);
    EXPECT_FALSE(QFile::exists(fileDialogs.answer));
    EXPECT_TRUE(services.opened.isEmpty());
}

// A folder the copy cannot be made in is named, with the reason, under the title of a file not made.
TEST_F(WindowImportTest, SaveAsNewIntoAFolderThatCannotBeWrittenNamesIt)
{
    const QString folder = dir.path(QStringLiteral("Shelf"));
    ASSERT_TRUE(QDir().mkpath(folder));
    // Without write bits: read-only for the superuser of CI too.
    ASSERT_TRUE(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup |
                                                  QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther));
    fileDialogs.answer = folder + QStringLiteral("/Copy.pstrdb");
    window->_FileTallennauutena_Action();
    // Write permission comes back before the checks, so that the temporary folder can be removed
    // even when one of them fails.
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // Whole lists are compared here and below, so a second caution or an extra detail would fail
    // the test as well.
    EXPECT_EQ(testsupport::dialogs().cautions, QStringList{laiterekisteriKyselyt_vajaa::latr_text_tietokantaaEiLuotu()});
    EXPECT_EQ(testsupport::dialogs().details,
              QStringList{document::DocumentFileTexts::kFolderReadOnly().arg(QDir::toNativeSeparators(folder),
                                                                             QStringLiteral("Copy.pstrdb"))});
    // No half-made or temporary file may stay behind in the folder.
    EXPECT_TRUE(QDir(folder).isEmpty());
    EXPECT_TRUE(services.opened.isEmpty());
}

TEST_F(WindowImportTest, SaveAsNewNamesTheCopySoThatItOpensAndRefusesAWriteProtectedTarget)
{
    // Each entry pairs a name as typed with the file it must become. The list of opened files is
    // cleared every round so that it holds that round's copy alone.
    for (const testsupport::ChosenName &n : testsupport::kChosenNames) {
        SCOPED_TRACE(n.typed);
        services.opened.clear();
        fileDialogs.answer = dir.path(QString::fromUtf8(n.typed));
        window->_FileTallennauutena_Action();
        const QString copy = dir.path(QString::fromUtf8(n.file));
        EXPECT_EQ(services.opened, QStringList{copy});
        QString message;
        // The copy is also checked as a document, because a file under the right name could still
        // be one that does not open.
        EXPECT_TRUE(document::checkDocumentFile(copy, &message)) << message.toStdString();
    }
    EXPECT_TRUE(testsupport::dialogs().cautions.isEmpty());

    // A target the user may not write is not replaced (the bits decide, for the superuser too), even
    // when the user chose to replace it when asked, the name being completed after the dialog.
    const QString locked = dir.path(QStringLiteral("Issue No. 3.pstrdb"));
    // The file was made by the loop above. The dot in "Issue No. 3" does not count as an
    // extension, so the typed name is completed to this one.
    ASSERT_TRUE(QFile::setPermissions(locked, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    const QByteArray before = bytes(locked);
    services.opened.clear();
    fileDialogs.answer = dir.path(QStringLiteral("Issue No. 3"));
    // The fake answers the question with the choice to replace, so the refusal that follows comes
    // from the file's permissions and not from the user.
    testsupport::dialogs().answer = 1;
    window->_FileTallennauutena_Action();
    // One question in the whole test, so none of the names in the loop brought one.
    EXPECT_EQ(testsupport::dialogs().questions.size(), 1);
    EXPECT_TRUE(services.opened.isEmpty());
    ASSERT_EQ(testsupport::dialogs().cautions.size(), 1);
    EXPECT_EQ(testsupport::dialogs().details.value(0),
              document::DocumentFileTexts::kWriteProtected().arg(QStringLiteral("Issue No. 3.pstrdb")));
    EXPECT_EQ(bytes(locked), before);
}

// Through Qt's own save panel, as the user meets it: the question comes exactly when the file the
// typed name becomes exists, and Escape leaves that file as it was.
TEST_F(WindowImportTest, SaveAsNewThroughTheRealSavePanelAsksExactlyWhenItsFileExists)
{
    // Takes the fake out again, so that the command goes through the real dialogs.
    setDocumentFileDialogs(nullptr);
    // The helper gets three steps: set the folder the panel starts in, run the command, and tell
    // whether exactly the given file was opened. The exchange empties the list as it reads it, so
    // each case is judged on its own.
    testsupport::checkReplaceQuestions(
        dir.path(QStringLiteral("cases")),
        [](const QString &folder) { ui_text::appSettings().ViimeksiValittuDokumenttiKansio = folder; },
        [&] { window->_FileTallennauutena_Action(); },
        [&](const QString &file) { return std::exchange(services.opened, {}) == QStringList{file}; });
}

TEST_F(WindowImportTest, PendingPanelEditIsCopied)
{
    ContainerControlTyokalut *panel = window->ContainerControlTyokalut1();
    panel->kentta(6)->selectAll();
    // The field is neither left nor confirmed with Return, so the edit is still pending when the
    // command starts and must be written before the file is copied.
    QTest::keyClicks(panel->kentta(6), QStringLiteral("Late Publisher"));
    fileDialogs.answer = dir.path(QStringLiteral("with-edit.pstrdb"));
    window->_FileTallennauutena_Action();
    EXPECT_EQ(rows(fileDialogs.answer, QStringLiteral("SELECT kustantaja FROM julkaisu")).value(0).textAt(0),
              QStringLiteral("Late Publisher"));
}

// An import that adds page rows keeps the Undo step of a page that stays, and Undo still takes it back.
TEST_F(WindowImportTest, AnImportThatAddsPagesKeepsTheStepsOfThePagesThatStay)
{
    PageCommandState halves;
    halves.command = FlatplanMenuCommand::HalfPage;
    halves.divisionMark = true;
    halves.division = 1;
    // The loop is given the window, and the division it writes becomes one step in that window's
    // journal.
    ASSERT_TRUE(PageWriteLoop::run(target, window.get(), {2}, halves));
    fileDialogs.answer = source;
    EXPECT_TRUE(window->_Edit_LataaJulkaisuTiedot_Action());
    ASSERT_EQ(rows(target, QStringLiteral("SELECT * FROM sivut")).size(), 16);
    // Still one step: the import has neither dropped the earlier one nor added its own.
    ASSERT_EQ(window->undoJournal().steps().size(), 1);

    EXPECT_TRUE(window->_EditUndo_Action());
    EXPECT_EQ(rows(target, QStringLiteral("SELECT sivun_jakaminen FROM sivut WHERE sivunumero = 2"))
                  .value(0)
                  .integer(QStringLiteral("sivun_jakaminen")),
              0);
    // Undo has used up the only step, so the import itself cannot be taken back this way.
    EXPECT_FALSE(window->undoJournal().hasSteps());
    EXPECT_TRUE(testsupport::dialogs().cautions.isEmpty());
}
