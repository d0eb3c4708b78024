/*
 * Drives the application object through its commands for creating and opening documents, then
 * checks what follows: the windows, the files on disk, Open Recent, and the remembered path and
 * folder. A test queues the paths its save or open dialog will return before it calls the command,
 * and later reads the cautions and questions raised from testsupport::dialogs(). Database contents
 * are checked through separate SQLite connections, so the assertions see what reached the file and
 * not what a window holds. The fixture performs the application's start and then clears its
 * traces; the one test on plain AppTest performs the start itself, because it needs the start
 * window.
 */
#include "AppTestSupport.h"

#include "app/InstanceChannel.h"
#include "app/PreferenceFile.h"
#include "app/RecentItems.h"
#include "canvas/FPkangas.h"
#include "document/DocumentChanges.h"
#include "document/DocumentFile.h"
#include "document/Sqlite.h"
#include "document_window/Window1.h"
#include "menus/MainMenuBar.h"
#include "preferences/Asetukset_ikkuna.h"
#include "support/ChosenNames.h"
#include "support/DocumentFixture.h"
#include "support/RealSavePanel.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QSettings>
#include <QShowEvent>
#include <QStandardPaths>
#include <QTest>

#include <unistd.h>

using apptest::AppTest;
using apptest::tablesOf;
using apptest::writeFile;

// File > New, File > Open, Open Recent and the documents handed over or dropped.

class AppDocuments : public AppTest
{
protected:
    // The order matters: Event_Open may leave windows and recorded dialogs behind, so both are
    // cleared after it. Each test can then count windows and cautions from zero.
    void SetUp() override
    {
        AppTest::SetUp();
        app->Event_Open(); // Open Recent and the defaults exist from here on
        closeAllWindows();
        testsupport::resetPlatform();
    }
};

// Checks every trace one successful New leaves: the tables, one window, the first Open Recent
// entry, the last document and its folder. Reading with value(0) turns an empty list into a failed
// comparison and not into an access out of range.
TEST_F(AppDocuments, NewCreatesTheDocumentAndListsItFirst)
{
    const QString path = dir.path("New.pstrdb");
    shell.saveAnswers << path;
    EXPECT_TRUE(app->_FileNew_Action());
    EXPECT_EQ(tablesOf(path), (QStringList{"julkaisu", "kayttajat", "sivut", "varit", "versionumero"}));
    ASSERT_EQ(windowsOf<Window1>().size(), 1);
    EXPECT_EQ(app->RecentItems->items().value(0).File(), QFileInfo(path).absoluteFilePath());
    EXPECT_EQ(app->viimeksiAvattuDokumentti, QFileInfo(path).absoluteFilePath());
    EXPECT_EQ(app->ViimeksiValittuDokumenttiKansio, QFileInfo(path).absolutePath());
    EXPECT_EQ(shell.suggestedNames.value(0), QStringLiteral("Untitled.pstrdb"));
    EXPECT_EQ(shell.saveTitles.value(0), QStringLiteral("Luo uusi dokumentti"));
    {
        // The block closes this connection before the next New runs.
        auto db = sqlite::Connection::openReadOnly(path);
        const auto users = db.query(QStringLiteral("SELECT * FROM kayttajat"));
        ASSERT_EQ(users.size(), 1);
        EXPECT_EQ(users.first().text(QStringLiteral("kayttajatunnus")), QStringLiteral("admin"));
        const QString stored = users.first().text(QStringLiteral("salasana"));
        // The password may not be readable in the file in either simple form: as part of the
        // stored text, or as the result of decoding that text as Base64.
        EXPECT_FALSE(stored.contains(QStringLiteral("vorke")));
        EXPECT_NE(QByteArray::fromBase64(stored.toLatin1()), QByteArray("vorke"));
    }

    // Index 1 belongs to this second dialog, since index 0 recorded the folder of the first. The
    // expected folder is the one that holds New.pstrdb.
    shell.saveAnswers << dir.path("Second.pstrdb");
    app->latr_luoUusiTietokanta();
    EXPECT_EQ(shell.saveFolders.value(1), QFileInfo(path).absolutePath()) << "the next dialog starts there";
}

// Each entry pairs a name as typed with the file name it must become. The test creates the
// document from the typed name and reopens it by the file name, so a wrong extension shows up as a
// refused open.
TEST_F(AppDocuments, NewNamesTheFileSoThatItOpens)
{
    for (const testsupport::ChosenName &n : testsupport::kChosenNames) {
        SCOPED_TRACE(n.typed);
        // Assigned, not appended, so an answer left over from an earlier round cannot be used for
        // this name.
        shell.saveAnswers = QStringList{dir.path(QString::fromUtf8(n.typed))};
        app->latr_luoUusiTietokanta();
        const QString file = QFileInfo(dir.path(QString::fromUtf8(n.file))).absoluteFilePath();
        EXPECT_EQ(app->viimeksiAvattuDokumentti, file);
        // The window has to go first: opening a document that is already open just brings its
        // window forward, and that would prove nothing about the file.
        closeAllWindows();
        app->latr_avaaPaikallinenTietokanta(file);
        EXPECT_EQ(windowsOf<Window1>().size(), 1);
        EXPECT_TRUE(testsupport::dialogs().cautions.isEmpty())
            << testsupport::dialogs().cautions.join(' ').toStdString();
        closeAllWindows();
    }
    // One file per name, hidden ones included. A stray side file, or a document written under a
    // second name, would raise the count; two names ending up in one file would lower it.
    EXPECT_EQ(QDir(dir.path(QString())).entryList(QDir::Files | QDir::Hidden).size(),
              std::size(testsupport::kChosenNames));
}

// Two directory entries lead to one file here, and no comparison of paths can tell that, because
// neither name resolves to the other. The test goes through opening, change notices and New, each
// time using the name the window was not opened with.
TEST_F(AppDocuments, AHardLinkToAnOpenDocumentIsThatDocument)
{
    const QString doc = dir.path("Issue.pstrdb");
    const QString link = dir.path("Same issue.pstrdb");
    ASSERT_TRUE(testsupport::createPlainDocument(doc, 8));
    // encodeName gives the bytes the file system uses for the name, which the POSIX call needs; 0
    // means the link was made.
    ASSERT_EQ(::link(QFile::encodeName(doc).constData(), QFile::encodeName(link).constData()), 0);

    app->Event_OpenDocument(doc);
    app->Event_OpenDocument(link);
    app->latr_avaaPaikallinenTietokanta(link);
    const QList<Window1 *> windows = windowsOf<Window1>();
    ASSERT_EQ(windows.size(), 1) << "one window, one journal";
    // The window keeps the name it was first opened under, though the two later calls passed the
    // other one.
    EXPECT_EQ(QFileInfo(windows.first()->documentPath()), QFileInfo(doc));

    // A write through the other name reaches that window: its journal drops the step whose row went.
    Window1 *window = windows.first();
    // Puts one undo step on the journal, tied to the row of sivut with ID 1. That same row is
    // deleted below, which leaves the step with nothing to act on.
    ASSERT_TRUE(window->TeeUndoTapahtumaKirjaus(QStringLiteral("Typing"), QStringLiteral("sivut"),
                                                QStringLiteral("ID"), qint64(1)));
    ASSERT_TRUE(window->undoJournal().hasSteps());
    {
        // The connection lives in its own block, so the delete is finished and the file closed
        // before the notice is sent.
        sqlite::Connection db = sqlite::Connection::open(link);
        ASSERT_TRUE(db.exec(QStringLiteral("DELETE FROM sivut WHERE ID = 1")));
    }
    document::notifyPagesWrittenWithoutUndo(link);
    EXPECT_FALSE(window->undoJournal().hasSteps());

    // File > New over the other name would pull the document from under its window.
    shell.saveAnswers << link;
    app->latr_luoUusiTietokanta();
    EXPECT_EQ(testsupport::dialogs().cautions.size(), 1);
    EXPECT_EQ(QFileInfo(link).size(), QFileInfo(doc).size());
    EXPECT_EQ(windowsOf<Window1>().size(), 1);
}

// No answer is queued, which the command takes as a cancelled dialog. The folder, the last
// document, Open Recent and the windows must all stay as they were.
TEST_F(AppDocuments, CancellingNewChangesNothing)
{
    const QString folderBefore = app->ViimeksiValittuDokumenttiKansio;
    app->latr_luoUusiTietokanta();
    EXPECT_EQ(app->ViimeksiValittuDokumenttiKansio, folderBefore);
    EXPECT_TRUE(app->viimeksiAvattuDokumentti.isEmpty());
    EXPECT_EQ(app->RecentItems->Count(), 0);
    EXPECT_TRUE(windowsOf<Window1>().isEmpty());
    // With no folder remembered yet, the dialog starts in Documents directly under the file system
    // root if that is a directory, and otherwise in the user's standard documents location. The
    // expectation makes the same choice, so it holds on either kind of machine.
    const QString root = QDir::rootPath() + QStringLiteral("Documents");
    EXPECT_EQ(shell.saveFolders.value(0),
              QFileInfo(root).isDir() ? root
                                      : QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
}

// The answers are complete file names, so the command must replace without a question of its own.
// A question would get the default answer, which cancels, and the old content would still be
// there.
TEST_F(AppDocuments, NewOntoAnExistingFileReplacesItWhole)
{
    const QString path = writeFile(dir.path("Existing.pstrdb"), QByteArray("not a database at all"));
    shell.saveAnswers << path;
    app->latr_luoUusiTietokanta();
    EXPECT_EQ(tablesOf(path), (QStringList{"julkaisu", "kayttajat", "sivut", "varit", "versionumero"}));

    // An existing document: its rows must not survive under the new schema.
    const QString doc = dir.path("Full.pstrdb");
    ASSERT_TRUE(testsupport::createPlainDocument(doc, 16));
    shell.saveAnswers << doc;
    app->latr_luoUusiTietokanta();
    auto db = sqlite::Connection::openReadOnly(doc);
    // The old document had 16 pages. Zero rows here, with one row each in julkaisu and kayttajat,
    // shows that the file was built anew and not merely given missing tables.
    EXPECT_EQ(db.query(QStringLiteral("SELECT ID FROM sivut")).size(), 0);
    EXPECT_EQ(db.query(QStringLiteral("SELECT ID FROM julkaisu")).size(), 1);
    EXPECT_EQ(db.query(QStringLiteral("SELECT ID FROM kayttajat")).size(), 1);
}

// Through Qt's own save panel, as the user meets it: the question comes exactly when the file the
// typed name becomes exists, and Escape leaves that file as it was.
TEST_F(AppDocuments, NewThroughTheRealSavePanelAsksExactlyWhenItsFileExists)
{
    // Takes the fake shell away, so the command shows Qt's own panel and the queued answers play
    // no part.
    setShellPlatform(nullptr);
    // The helper gets a folder for its cases, a way to make the panel start in a given folder, the
    // command to run, and a check that the expected file is open in the one window.
    testsupport::checkReplaceQuestions(
        dir.path("cases"), [&](const QString &folder) { app->ViimeksiValittuDokumenttiKansio = folder; },
        [&] { app->latr_luoUusiTietokanta(); },
        [&](const QString &file) {
            const QList<Window1 *> windows = windowsOf<Window1>();
            const bool open =
                windows.size() == 1 && QFileInfo(windows.first()->documentPath()) == QFileInfo(file);
            // The result is worked out before this, since the window pointers are of no use once
            // the windows are closed. Closing them lets the next case start with none and keeps
            // its file from counting as open.
            closeAllWindows();
            return open;
        });
}

// A panel that answers the name as typed (the fake here) gets the same question from the command.
TEST_F(AppDocuments, NewAsksWhenTheAddedExtensionNamesAnExistingFile)
{
    // The typed name contains a dot, yet "Issue No. 3" must not pass for a name that has its
    // extension: it becomes "Issue No. 3.pstrdb", which exists. The user never saw that full name
    // in the panel, so the question has to name it.
    const QString existing = writeFile(dir.path("Issue No. 3.pstrdb"), "someone's file");
    shell.saveAnswers << dir.path("Issue No. 3");
    app->latr_luoUusiTietokanta();
    ASSERT_EQ(testsupport::dialogs().questions.size(), 1);
    EXPECT_TRUE(testsupport::dialogs().questions.first().contains(QStringLiteral("Issue No. 3.pstrdb")));
    // The default answer cancels. No window opens, the folder is not remembered and the bytes of
    // the existing file are unchanged.
    EXPECT_TRUE(windowsOf<Window1>().isEmpty());
    EXPECT_TRUE(app->ViimeksiValittuDokumenttiKansio.isEmpty()) << "cancelled: nothing remembered";
    {
        QFile f(existing);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), QByteArray("someone's file"));
    }

    testsupport::dialogs().answer = 1; // Replace
    // The first New used up its answer, so the same name is queued again. This time the
    // replacement is accepted and the text file becomes a document with five tables.
    shell.saveAnswers << dir.path("Issue No. 3");
    app->latr_luoUusiTietokanta();
    EXPECT_EQ(tablesOf(existing).size(), 5);
    EXPECT_EQ(windowsOf<Window1>().size(), 1);
}

// Replacing a file under its own window would leave that window working on rows that are gone. The
// command therefore refuses with a caution that names the file, and all 8 pages remain.
TEST_F(AppDocuments, NewOntoADocumentOpenInAWindowIsRefused)
{
    const QString doc = dir.path("Open.pstrdb");
    ASSERT_TRUE(testsupport::createPlainDocument(doc, 8));
    app->Event_OpenDocument(doc);
    ASSERT_EQ(windowsOf<Window1>().size(), 1);
    shell.saveAnswers << doc;
    app->latr_luoUusiTietokanta();
    // An ASSERT, because the next line calls first(), which is not allowed on an empty list.
    ASSERT_EQ(testsupport::dialogs().cautions.size(), 1);
    EXPECT_TRUE(testsupport::dialogs().cautions.first().contains(QStringLiteral("Open.pstrdb")));
    auto db = sqlite::Connection::openReadOnly(doc);
    EXPECT_EQ(db.query(QStringLiteral("SELECT ID FROM sivut")).size(), 8) << "the open document is untouched";
    EXPECT_EQ(windowsOf<Window1>().size(), 1);
}

// What counts is how the name ends: "Issue.pstrdb.bak" contains the right extension but does not
// end in it. The action still returns true, so its result does not tell whether a document was
// opened.
TEST_F(AppDocuments, FileOpenRefusesOtherExtensionsAndKeepsTheSettings)
{
    const QString bak = writeFile(dir.path("Issue.pstrdb.bak"), "x");
    // Recognisable values set in advance, so that an overwritten setting is told apart from one
    // that was merely empty.
    app->viimeksiAvattuDokumentti = QStringLiteral("/before.pstrdb");
    app->ViimeksiValittuDokumenttiKansio = QStringLiteral("/before");
    shell.openAnswers << bak;
    EXPECT_TRUE(app->_FileOpen_Action());
    ASSERT_EQ(testsupport::dialogs().cautions, QStringList{"The format of this file is wrong."});
    EXPECT_EQ(testsupport::dialogs().details.value(0), QStringLiteral("You can open only Palstora files."));
    EXPECT_EQ(app->viimeksiAvattuDokumentti, QStringLiteral("/before.pstrdb"));
    EXPECT_EQ(app->ViimeksiValittuDokumenttiKansio, QStringLiteral("/before"));
    EXPECT_EQ(shell.openFolders.value(0), QStringLiteral("/before"));
    EXPECT_TRUE(windowsOf<Window1>().isEmpty());
}

// A document without its publication row opens, and says at once that its publication information
// cannot be stored; one with the row says nothing.
TEST_F(AppDocuments, ADocumentWithoutItsPublicationRowIsToldAtOpen)
{
    for (const bool withRow : {true, false}) {
        SCOPED_TRACE(withRow ? "with the row" : "without it");
        const QString doc = dir.path(withRow ? "Whole.pstrdb" : "Rowless.pstrdb");
        ASSERT_TRUE(testsupport::createPlainDocument(doc, 8));
        if (!withRow) {
            // This connection closes at the end of the if block, before the application opens the
            // file.
            auto db = sqlite::Connection::open(doc);
            ASSERT_TRUE(db.exec(QStringLiteral("DELETE FROM julkaisu")));
        }
        // Discards whatever was recorded so far, the previous round's caution included, so the
        // comparison below covers this opening alone.
        testsupport::resetPlatform();
        app->latr_avaaPaikallinenTietokanta(doc);
        EXPECT_EQ(windowsOf<Window1>().size(), 1);
        // The whole list is compared, so an additional caution fails the test just as a missing
        // one does.
        EXPECT_EQ(testsupport::dialogs().cautions,
                  withRow ? QStringList{}
                          : QStringList{document::DocumentStore::kNoPublicationRow().arg("Rowless.pstrdb")});
        closeAllWindows();
    }
}

// Three ways of not being a document: bytes that are no database, a real SQLite database without
// the document's tables, and a path where nothing exists. Both ways of opening must give one
// message for each and leave no window, Open Recent entry or last document.
TEST_F(AppDocuments, FilesThatAreNotDocumentsAreRefusedWithAMessage)
{
    const QString junk = writeFile(dir.path("Junk.pstrdb"), QByteArray(2048, 'j'));
    const QString foreign = dir.path("Foreign.pstrtp");
    {
        auto db = sqlite::Connection::create(foreign);
        ASSERT_TRUE(db.exec(QStringLiteral("CREATE TABLE other(x)")));
    }
    for (const QString &path : {junk, foreign, dir.path("Missing.pstrdb")}) {
        SCOPED_TRACE(path.toStdString());
        testsupport::resetPlatform();
        app->latr_avaaPaikallinenTietokanta(path);
        EXPECT_EQ(testsupport::dialogs().cautions.size(), 1);
        EXPECT_FALSE(testsupport::dialogs().cautions.value(0).isEmpty());
        // Reset between the two ways of opening, so each has to raise its own message.
        testsupport::resetPlatform();
        app->Event_OpenDocument(path);
        EXPECT_EQ(testsupport::dialogs().cautions.size(), 1);
    }
    EXPECT_TRUE(windowsOf<Window1>().isEmpty());
    EXPECT_EQ(app->RecentItems->Count(), 0);
    EXPECT_TRUE(app->viimeksiAvattuDokumentti.isEmpty());
}

TEST_F(AppDocuments, TheTwoOpeningPathsDifferInOpenRecentAndTheFolder)
{
    // The extension is in capitals on purpose: File > Open must accept it regardless of case.
    const QString doc = dir.path("a/Issue.PSTRDB");
    QDir().mkpath(dir.path("a"));
    ASSERT_TRUE(testsupport::createPlainDocument(doc, 8));
    shell.openAnswers << doc;
    app->_FileOpen_Action();
    ASSERT_EQ(windowsOf<Window1>().size(), 1);
    EXPECT_EQ(app->RecentItems->Count(), 0) << "File > Open does not list the document";
    EXPECT_EQ(app->ViimeksiValittuDokumenttiKansio, dir.path("a"));
    EXPECT_EQ(app->viimeksiAvattuDokumentti, QFileInfo(doc).absoluteFilePath());

    // File > Open would refuse this extension, while the event accepts it because it does not go
    // by the name.
    const QString other = dir.path("b/Plan.backup");
    QDir().mkpath(dir.path("b"));
    ASSERT_TRUE(testsupport::createPlainDocument(other, 4));
    app->Event_OpenDocument(other);
    EXPECT_EQ(windowsOf<Window1>().size(), 2) << "the open-document event takes any name";
    EXPECT_EQ(app->RecentItems->items().value(0).File(), QFileInfo(other).absoluteFilePath());
    EXPECT_EQ(app->ViimeksiValittuDokumenttiKansio, dir.path("a")) << "and leaves the folder alone";
    EXPECT_EQ(app->viimeksiAvattuDokumentti, QFileInfo(other).absoluteFilePath());
}

// The check reads the whole file (its integrity check is the sign of one run): both ways of opening
// run it once.
TEST_F(AppDocuments, OpeningChecksTheFileOnce)
{
    const QString first = dir.path("First.pstrdb");
    const QString second = dir.path("Second.pstrdb");
    ASSERT_TRUE(testsupport::createPlainDocument(first, 8));
    ASSERT_TRUE(testsupport::createPlainDocument(second, 8));
    int checks = 0;
    // The hook is called with the text of each statement and is used here purely as a counter.
    // Returning false lets the statement run as usual.
    sqlite::testing::setStatementFault([&](const QString &sql) {
        if (sql.startsWith(QLatin1String("PRAGMA integrity_check")))
            ++checks;
        return false;
    });
    app->Event_OpenDocument(first);
    // A snapshot after the first opening separates the two counts: 1 here and 2 at the end give
    // one check for each way of opening.
    const int byEvent = checks;
    app->latr_avaaPaikallinenTietokanta(second);
    // Removed before the test ends, because the lambda refers to the local counter.
    sqlite::testing::setStatementFault(nullptr);
    EXPECT_EQ(byEvent, 1);
    EXPECT_EQ(checks - byEvent, 1);
    EXPECT_EQ(windowsOf<Window1>().size(), 2);
    EXPECT_EQ(testsupport::dialogs().total(), 0);
}

// Four openings of one file by both ways, the last through a path with "./" in it. One window and
// one Open Recent entry show that the spelling of the path makes no difference.
TEST_F(AppDocuments, OpeningAnOpenDocumentBringsItsWindowForward)
{
    const QString doc = dir.path("Once.pstrdb");
    ASSERT_TRUE(testsupport::createPlainDocument(doc, 8));
    app->Event_OpenDocument(doc);
    app->Event_OpenDocument(doc);
    app->latr_avaaPaikallinenTietokanta(doc);
    app->latr_avaaPaikallinenTietokanta(dir.path("./Once.pstrdb"));
    EXPECT_EQ(windowsOf<Window1>().size(), 1);
    EXPECT_EQ(app->RecentItems->Count(), 1);
    EXPECT_EQ(testsupport::dialogs().total(), 0);
    EXPECT_EQ(app->windowForDocument(doc), windowsOf<Window1>().first());
}

TEST_F(AppDocuments, OpenRecentEntryOpensThroughTheOpenDocumentEvent)
{
    const QString doc = dir.path("Recent.pstrdb");
    ASSERT_TRUE(testsupport::createPlainDocument(doc, 4));
    // The entry exists before the document is opened. Opening adds the same file again, and the
    // count of 1 shows that it is not listed twice.
    app->RecentItems->Add(doc);
    app->RecentItems->entryActions().first()->trigger();
    ASSERT_EQ(windowsOf<Window1>().size(), 1);
    EXPECT_EQ(app->RecentItems->Count(), 1);
    EXPECT_EQ(app->viimeksiAvattuDokumentti, QFileInfo(doc).absoluteFilePath());
}

TEST_F(AppDocuments, AStartWindowDropOpensTheFileOnceTheDropIsOver)
{
    const QString doc = dir.path("Dropped.pstrdb");
    ASSERT_TRUE(testsupport::createPlainDocument(doc, 4));
    app->openDroppedDocument(doc);
    // The call itself opens nothing; the work waits in the event queue until processEvents runs
    // it. Opening within the call would change windows while the drop is still being handled.
    EXPECT_TRUE(windowsOf<Window1>().isEmpty());
    QApplication::processEvents();
    EXPECT_EQ(windowsOf<Window1>().size(), 1);
    EXPECT_EQ(app->RecentItems->Count(), 1);
}

// ---------------------------------------------------------------------------------------------

TEST_F(AppDocuments, OpenRecentEntriesFollowTheirFilesWhenTheMenuOpens)
{
    const QString doc = dir.path("Shown.pstrdb");
    ASSERT_TRUE(testsupport::createPlainDocument(doc, 4));
    app->RecentItems->Add(doc);
    QAction *entry = app->RecentItems->entryActions().first();
    EXPECT_EQ(menus::MainMenuBar::instance().openRecentActions(), app->RecentItems->entryActions());
    // Deleted after the entry was made, so the entry can learn of it only by looking at the disk
    // again when the menu is shown.
    QFile::remove(doc);
    QMenu menu;
    // The object name marks this local menu as Open Recent, and sendEvent delivers the show event
    // at once, without a menu appearing on screen.
    menu.setObjectName(QStringLiteral("Menu_OpenRecent_Item"));
    menu.addAction(entry);
    QShowEvent show;
    QApplication::sendEvent(&menu, &show);
    EXPECT_FALSE(entry->isEnabled());
}

// Each case writes settings, loads them and creates a document, then follows the values into the
// application's fields and into the user row of the file.
TEST_F(AppDocuments, SeedUserOfNewDocumentsComesFromTheSystemSettings)
{
    struct Case
    {
        const char *name;
        QVariant storedName, storedPassword;
        QString expectedName, expectedPassword;
    } cases[] = {
        {"nothing stored: the built-in defaults", {}, {}, "admin", "vorke"},
        {"both stored", QStringLiteral("editor"), QStringLiteral("s3cret"), "editor", "s3cret"},
        {"empty texts keep the defaults", QString(), QString(), "admin", "vorke"},
        {"values that are not text keep the defaults", 7, 42, "admin", "vorke"},
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        {
            // Leaving this block destroys the QSettings object, which writes its values out before
            // they are loaded below.
            QSettings store(dir.path("system-settings.ini"), QSettings::IniFormat);
            store.clear();
            if (c.storedName.isValid())
                store.setValue(QString::fromLatin1(App::kSeedUserNameKey), c.storedName);
            if (c.storedPassword.isValid())
                store.setValue(QString::fromLatin1(App::kSeedUserPasswordKey), c.storedPassword);
        }
        App::loadSeedUserSettings();
        EXPECT_EQ(app->SeedUserName, c.expectedName);
        EXPECT_EQ(app->SeedUserPassword, c.expectedPassword);
        // A new name for each round, Seed1 to Seed4: the windows of earlier rounds are still open,
        // and New onto an open document would be refused.
        const QString path = dir.path(QStringLiteral("Seed%1.pstrdb").arg(++n));
        shell.saveAnswers << path;
        app->latr_luoUusiTietokanta();
        auto db = sqlite::Connection::openReadOnly(path);
        const auto users = db.query(QStringLiteral("SELECT * FROM kayttajat"));
        ASSERT_EQ(users.size(), 1);
        EXPECT_EQ(users.first().text(QStringLiteral("kayttajatunnus")), c.expectedName);
        const QString stored = users.first().text(QStringLiteral("salasana"));
        EXPECT_FALSE(stored.contains(c.expectedPassword));
        EXPECT_TRUE(document::passwordMatches(stored, c.expectedPassword));
    }
    // These settings are shared and outlive the test. Without this line the last case's values
    // would carry over into tests that expect the defaults.
    document::seedUserSettings() = document::SeedUserSettings();
}

// What a new user does on the first day: start, create a document, quit, start again, reopen it.
TEST_F(AppTest, NewDocumentOfTheFirstRunReopensFromOpenRecentInTheNextRun)
{
    // The second App is pointed at this file, and what it knows of the first run must come from
    // there.
    const QString prefFile = dir.path("PalstoraPref");
    app->Event_Open();
    ASSERT_NE(app->startWindow(), nullptr);
    const QString path = dir.path("First.pstrdb");
    shell.saveAnswers << path;
    // Button area 0 of the start window is the New command, so the document is made the way a user
    // makes it and not by calling the application directly.
    app->startWindow()->Pohjakangas()->ToteutaPainikeAlueenMetodi(0);
    ASSERT_EQ(windowsOf<Window1>().size(), 1);
    EXPECT_TRUE(windowsOf<aloitusIkkuna>().isEmpty()) << "the new document's window closed the start window";
    // Quitting comes before the windows are closed and the object destroyed, as in a real run.
    app->Event_Close();

    closeAllWindows();
    // The old App is destroyed first. Assigning the new one directly would construct it while the
    // old one still exists.
    app.reset();
    app = std::make_unique<App>();
    // The path must be set before Event_Open, since the list and the last document are expected
    // right after it.
    app->setPreferenceFilePath(prefFile);
    app->Event_Open();
    ASSERT_NE(app->startWindow(), nullptr);
    EXPECT_TRUE(windowsOf<Window1>().isEmpty());
    ASSERT_EQ(app->RecentItems->Count(), 1);
    EXPECT_EQ(app->viimeksiAvattuDokumentti, QFileInfo(path).absoluteFilePath());
    // Taken from the menu bar's shared instance, which served the first run too. Exactly one entry
    // shows that nothing of that run is left over or doubled.
    QList<QAction *> entries = menus::MainMenuBar::instance().openRecentActions();
    ASSERT_EQ(entries.size(), 1);
    EXPECT_EQ(entries.first()->text(), QStringLiteral("First.pstrdb"));
    entries.first()->trigger();
    ASSERT_EQ(windowsOf<Window1>().size(), 1);
    EXPECT_EQ(QFileInfo(windowsOf<Window1>().first()->documentPath()).absoluteFilePath(),
              QFileInfo(path).absoluteFilePath());
    EXPECT_TRUE(windowsOf<aloitusIkkuna>().isEmpty());
    EXPECT_EQ(testsupport::dialogs().total(), 0);
}

TEST_F(AppDocuments, NewThatCannotCreateTheFileOpensNothingButRemembersTheFolder)
{
    // A plain file where the folder should be: the document cannot be made there, even as root.
    const QString blocker = writeFile(dir.path("blocker"), "a file, not a folder");
    const QString target = blocker + QStringLiteral("/New.pstrdb");
    app->viimeksiAvattuDokumentti = QStringLiteral("/before.pstrdb");
    shell.saveAnswers << target;
    app->latr_luoUusiTietokanta();
    ASSERT_EQ(testsupport::dialogs().cautions, QStringList{"Tiedostoa ei luotu"});
    EXPECT_TRUE(windowsOf<Window1>().isEmpty());
    EXPECT_EQ(app->RecentItems->Count(), 0);
    EXPECT_EQ(app->viimeksiAvattuDokumentti, QStringLiteral("/before.pstrdb"));
    // The folder is taken from the chosen path before the outcome is known, so even a path under a
    // plain file is remembered. The last document and Open Recent change only on success.
    EXPECT_EQ(app->ViimeksiValittuDokumenttiKansio, blocker);

    // With no answers queued, both dialogs are cancelled and just record where they started. The
    // save folder is at index 1 because the failed New took index 0; the open dialog is the first
    // of its kind.
    app->latr_luoUusiTietokanta();
    app->latr_avaaPaikallinenTietokanta();
    EXPECT_EQ(shell.saveFolders.value(1), blocker) << "the next dialogs start in the chosen folder";
    EXPECT_EQ(shell.openFolders.value(0), blocker);
}

TEST_F(AppDocuments, LegendSwitchLaysOutOpenFlatplansAgain)
{
    const QString doc = dir.copySample("sample-issue.pstrdb");
    app->Event_OpenDocument(doc);
    ASSERT_EQ(windowsOf<Window1>().size(), 1);
    FPkangas *canvas = windowsOf<Window1>().first()->findChild<FPkangas *>();
    ASSERT_NE(canvas, nullptr);
    // The height without the legend is the baseline: switching on must exceed it, and switching
    // off must return to it exactly.
    canvas->Invalidate();
    const int without = canvas->height();

    Asetukset_ikkuna prefs;
    prefs.Event_Activate();
    // A check box signals only when its state changes, so this relies on the box being off
    // beforehand. The flag and the open canvas follow at once, with no confirmation in the
    // preferences window.
    prefs.CBnaytaLegend()->setChecked(true);
    EXPECT_TRUE(app->naytaLegendSivulla);
    EXPECT_GT(canvas->height(), without) << "the legend below the sheets makes the flatplan taller";
    prefs.CBnaytaLegend()->setChecked(false);
    EXPECT_EQ(canvas->height(), without);
}

// What a new document's user types first is in the file after Return, though its page count is empty.
TEST_F(AppDocuments, NewDocumentStoresTheNameAndVolumeTypedIntoItsPanel)
{
    // Return is pressed in the second field alone, so the name has to be stored either when focus
    // leaves its field or together with the volume.
    const QString path = dir.path("Autumn.pstrdb");
    shell.saveAnswers << path;
    ASSERT_TRUE(app->_FileNew_Action());
    ASSERT_EQ(windowsOf<Window1>().size(), 1);
    ContainerControlTyokalut *panel = windowsOf<Window1>().first()->ContainerControlTyokalut1();
    panel->kentta(0)->setFocus();
    QTest::keyClicks(panel->kentta(0), QStringLiteral("Autumn Special"));
    panel->kentta(1)->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(panel->kentta(1), QStringLiteral("7"));
    QTest::keyClick(panel->kentta(1), Qt::Key_Return);

    // The window is still open and has not been saved by any command; a separate connection finds
    // both values in the file already.
    auto db = sqlite::Connection::openReadOnly(path);
    const sqlite::Row row = db.query(QStringLiteral("SELECT * FROM julkaisu")).value(0);
    EXPECT_EQ(row.text(QStringLiteral("julkaisun_nimi")), QStringLiteral("Autumn Special"));
    EXPECT_EQ(row.text(QStringLiteral("julkaisun_volume")), QStringLiteral("7"));
    EXPECT_TRUE(testsupport::dialogs().cautions.isEmpty());
    EXPECT_FALSE(panel->hasPendingEdits());
}

// A document that cannot be written opens, says so once, and each change typed into it is refused in
// words that name the file and say that nothing was changed; the typed text stays in its field.
TEST_F(AppDocuments, AReadOnlyDocumentIsToldOnceAndEachChangeIsRefusedInWords)
{
    const QString path = dir.path("Shelved.pstrdb");
    ASSERT_TRUE(testsupport::createPlainDocument(path, 8));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // All bytes are kept for the comparison at the end, which would catch any write and not just a
    // changed name.
    const QByteArray before = file.readAll();
    file.close();
    // As SQLite takes a file it may not write (its mode, a read-only file system): the superuser of CI
    // writes every file.
    sqlite::testing::setOpenedReadOnly([&](const QString &p) { return QFileInfo(p) == QFileInfo(path); });
    shell.openAnswers << path;
    app->_FileOpen_Action();
    ASSERT_EQ(windowsOf<Window1>().size(), 1);
    EXPECT_EQ(testsupport::dialogs().cautions,
              QStringList{document::DocumentFileTexts::kReadOnlyFile().arg("Shelved.pstrdb")});

    ContainerControlTyokalut *panel = windowsOf<Window1>().first()->ContainerControlTyokalut1();
    panel->kentta(0)->setFocus();
    // Selects the text already in the field, so the typed word replaces it and the field holds
    // exactly "Winter" later.
    QTest::keyClick(panel->kentta(0), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(panel->kentta(0), QStringLiteral("Winter"));
    QTest::keyClick(panel->kentta(0), Qt::Key_Return);
    sqlite::testing::setOpenedReadOnly(nullptr);
    // Index 0 is the notice given on opening, so the refusal is at index 1. The total of 2 shows
    // that the opening notice is not repeated when a change is refused.
    EXPECT_EQ(
        testsupport::dialogs().cautions.value(1),
        QStringLiteral("\"Shelved.pstrdb\" is read-only, so the change could not be written. Nothing was "
                       "changed."));
    EXPECT_EQ(testsupport::dialogs().cautions.size(), 2);
    EXPECT_EQ(panel->kentta(0)->toPlainText(), QStringLiteral("Winter"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), before);
}
