/*
 * Drives a whole App object through start-up, document commands, menu commands, preferences and
 * quitting, and checks the windows, dialogs, files and settings that result. Fixtures derived from
 * AppTest supply the app, a temporary folder and recording objects for the shell, dialogs and
 * update check, so a test queues answers first, runs a command and then reads what was recorded.
 * AppStartup leaves Event_Open to the test, which can prepare the preference file beforehand,
 * while AppDocuments runs it in SetUp. The InstanceHandOver tests need no App and exercise the
 * local socket that passes document paths between launches.
 */
#include "AppTestSupport.h"

#include "app/AboutWindow.h"
#include "app/AsetusModuuli.h"
#include "app/InstanceChannel.h"
#include "app/PreferenceFile.h"
#include "app/RecentItems.h"
#include "canvas/FPkangas.h"
#include "custom_pages/CustomPageIkkuna.h"
#include "document/DocumentFile.h"
#include "document/Sqlite.h"
#include "document_window/Window1.h"
#include "menus/MainMenuBar.h"
#include "preferences/Asetukset_ikkuna.h"
#include "support/DocumentFixture.h"
#include "ui_text/AppSettings.h"
#include "update/UpdateInitiater.h"
#include "update/Versions.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLocalSocket>
#include <QMenu>
#include <QSettings>
#include <QShowEvent>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>

using apptest::AppTest;

namespace {

// Reads the table names from the file itself through a read-only connection, so the check can't
// alter the document. Names come back sorted, which lets callers compare against a fixed list.
// SQLite's own tables count too: an AUTOINCREMENT column would add sqlite_sequence to the result.
QStringList tablesOf(const QString &path)
{
    QStringList names;
    auto db = sqlite::Connection::openReadOnly(path);
    for (const sqlite::Row &r :
         db.query(QStringLiteral("SELECT name FROM sqlite_master WHERE type='table' ORDER BY name")))
        names << r.text(QStringLiteral("name"));
    return names;
}

// Makes the parent folders first, since QFile creates a file but not its folder. WriteOnly
// truncates, so old content is replaced, and the QFile destructor closes and flushes the file
// before the caller can use the returned absolute path.
QString writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
    return QFileInfo(path).absoluteFilePath();
}

} // namespace

class AppStartup : public AppTest
{
protected:
    // Stops short of Event_Open on purpose: the tests below write the preference file, hold a key
    // or make the update check throw first, and start-up has to see that state.
    void SetUp() override { AppTest::SetUp(); }
    QString prefPath() const { return app->preferenceFilePath(); }
};

TEST_F(AppStartup, FirstLaunchShowsTheStartWindowWithDefaultFontsAndWritesFifteenRecordsAtQuit)
{
    // Everything asserted up to Event_Close comes from this one call with no preference file on
    // disk, so the values are the built-in defaults.
    app->Event_Open();
    // The settings are read partly through app and partly through ui_text::appSettings(). Both
    // routes must show the same values, and a change that gave App its own copy would break one
    // set of these checks.
    EXPECT_EQ(ui_text::appSettings().Fontti_otsikko, QStringLiteral("Helvetica"));
    EXPECT_EQ(app->Fontti_alaotsikko, QStringLiteral("Helvetica"));
    EXPECT_EQ(app->Fontti_arkkitekstit, QStringLiteral("Helvetica"));
    EXPECT_EQ(app->Fontti_sivutekstit, QStringLiteral("Helvetica"));
    EXPECT_EQ(app->FontinKoko_otsikko, 24);
    EXPECT_EQ(app->FontinKoko_alaotsikko, 14);
    EXPECT_EQ(app->FontinKoko_arkkitekstit, 10);
    EXPECT_EQ(ui_text::appSettings().FontinKoko_sivutekstit, 10);
    EXPECT_FALSE(app->naytaLegendSivulla);
    EXPECT_FALSE(app->AlaNaytaAlkuIkkunaa);
    EXPECT_FALSE(app->avaaAutomaattisestiViimeksiKaytettyDoc);
    EXPECT_EQ(app->CustomSivutPaikka[0], 0);
    EXPECT_EQ(app->CustomSivutPaikka[1], 0);
    EXPECT_TRUE(app->printteriAsetukset.isEmpty());
    ASSERT_NE(app->RecentItems, nullptr);
    EXPECT_EQ(app->RecentItems->Limit(), 10);
    ASSERT_NE(app->startWindow(), nullptr);
    EXPECT_TRUE(app->startWindow()->isVisible());
    EXPECT_TRUE(windowsOf<Window1>().isEmpty());
    EXPECT_EQ(updates.calls, 1);
    EXPECT_EQ(testsupport::dialogs().total(), 0) << "the silent check shows nothing";
    EXPECT_FALSE(QFileInfo::exists(prefPath())) << "no file is created at launch";

    // Quitting is what writes the preference file, as the check just before it shows that launch
    // left none behind.
    app->Event_Close();
    bool ok = false;
    const QString text = preferenssimoduli::sijoitaPrefTiedot(prefPath(), &ok);
    // The separator ends a record instead of standing between two, so counting it gives the number
    // of records: 15 separators mean 15 records. Adding a stored setting changes this number.
    EXPECT_EQ(text.count(QStringLiteral("</zqrPalstoraPref>")), 15);
    EXPECT_TRUE(text.startsWith(QLatin1String("askeiset,")));
}

TEST_F(AppStartup, StoredSettingsReplaceTheDefaults)
{
    const QString sep = QStringLiteral("</zqrPalstoraPref>");
    // A partial file with four records. Text values are stored as Base64, which keeps commas and
    // separator text inside a value from being taken for structure, while numbers and switches are
    // stored as plain digits.
    ASSERT_TRUE(preferenssimoduli::keraaPrefTiedot(
        prefPath(),
        QStringLiteral("Fontti_otsikko,") + QString::fromLatin1(QByteArray("Palatino").toBase64()) + sep +
            QStringLiteral("FontinKoko_otsikko,36") + sep + QStringLiteral("AlaNaytaAlkuIkkunaa,1") + sep +
            QStringLiteral("kirjoitinasetukset,") + QString::fromLatin1(QByteArray("carried").toBase64()) +
            sep));

    app->Event_Open();
    EXPECT_EQ(app->Fontti_otsikko, QStringLiteral("Palatino"));
    EXPECT_EQ(app->FontinKoko_otsikko, 36);
    EXPECT_EQ(app->FontinKoko_alaotsikko, 14) << "what the file holds replaces, the rest stays";
    EXPECT_EQ(app->kirjoitinasetukset, QStringLiteral("carried"));
    EXPECT_EQ(app->startWindow(), nullptr) << "the user turned the start window off";
    // With no window at all an empty document window carries the menus.
    ASSERT_EQ(windowsOf<Window1>().size(), 1);
    EXPECT_TRUE(windowsOf<Window1>().first()->documentPath().isEmpty());
    // Quitting must write the carried value back in the same encoding, so a setting that was read
    // from the file survives a run that didn't touch it.
    app->Event_Close();
    EXPECT_TRUE(preferenssimoduli::sijoitaPrefTiedot(prefPath())
                    .contains(QStringLiteral("kirjoitinasetukset,") +
                              QString::fromLatin1(QByteArray("carried").toBase64())));
}

TEST_F(AppStartup, AFailingUpdateCheckIsLoggedAndStartUpGoesOn)
{
    // The throwing check must neither stop start-up nor lose its later steps. The assertions below
    // therefore look at the defaults, Open Recent, the start window and the loaded flag, as well
    // as at the call itself.
    updates.throws = true;
    app->Event_Open();
    EXPECT_EQ(updates.calls, 1);
    EXPECT_EQ(app->FontinKoko_otsikko, 24);
    ASSERT_NE(app->RecentItems, nullptr);
    ASSERT_NE(app->startWindow(), nullptr);
    EXPECT_TRUE(app->preferencesLoaded());
    // Start-up asks for the non-interactive check, which is the false in this list. The menu
    // command passes true instead.
    EXPECT_EQ(updates.interactive, QList<bool>{false});
    EXPECT_FALSE(updates.folders.value(0).isEmpty());
}

TEST_F(AppStartup, APreferenceFileThatCannotBeReadIsNeverOverwrittenWithDefaults)
{
    ASSERT_TRUE(QDir().mkpath(prefPath())); // a folder where the file should be: not readable as a file
    app->Event_Open();
    EXPECT_FALSE(app->preferencesLoaded());
    EXPECT_EQ(app->FontinKoko_otsikko, 24) << "start-up goes on with the defaults";
    // The obstacle is removed before quitting so that a write would now succeed. The file still
    // being absent afterwards shows that saving was skipped because loading had failed, and not
    // that a write was tried and blocked.
    ASSERT_TRUE(QDir(prefPath()).removeRecursively());
    app->Event_Close();
    EXPECT_FALSE(QFileInfo::exists(prefPath()));
}

TEST_F(AppStartup, PrinterSetupFromTheSystemSettings)
{
    AsetusModuuli::writePrinterSetup(QString());
    app->Event_Open();
    EXPECT_TRUE(app->printteriAsetukset.isEmpty()) << "an empty stored setup stays empty";

    // Simulates a second run. The old App is destroyed before the new one is built, because
    // make_unique finishes constructing its object before the assignment releases the previous
    // one, and without the reset two App objects would exist at once. The new object also needs
    // its preference path set again before Event_Open.
    closeAllWindows();
    app.reset();
    app = std::make_unique<App>();
    app->setPreferenceFilePath(dir.path("PalstoraPref"));
    AsetusModuuli::writePrinterSetup(QStringLiteral("Letter;landscape"));
    app->Event_Open();
    EXPECT_EQ(app->printteriAsetukset, QStringLiteral("Letter;landscape"));
    EXPECT_EQ(ui_text::appSettings().printteriAsetukset, QStringLiteral("Letter;landscape"));

    // Two ways of changing the setup are told apart here. printerSetupChanged alters the running
    // value and leaves the stored one at "Letter;landscape", while storePrinterSetupPreference is
    // the call that reaches the system settings.
    app->printerSetupChanged(QStringLiteral("A3"));
    EXPECT_EQ(app->printteriAsetukset, QStringLiteral("A3"));
    EXPECT_EQ(AsetusModuuli::readPrinterSetup(), QStringLiteral("Letter;landscape"))
        << "page setup keeps it for the run only";
    app->storePrinterSetupPreference(QStringLiteral("A3"));
    EXPECT_EQ(AsetusModuuli::readPrinterSetup(), QStringLiteral("A3"));

    // Writes a number under the printer key, bypassing AsetusModuuli, to get a value its own text
    // writer wouldn't produce. The temporary QSettings is destroyed at the end of the statement,
    // so the value is in place before LueAsetus reads it.
    QSettings(dir.path("system-settings.ini"), QSettings::IniFormat)
        .setValue(QString::fromLatin1(AsetusModuuli::kPrinterSetupKey), 42);
    EXPECT_EQ(AsetusModuuli::LueAsetus(QString::fromLatin1(AsetusModuuli::kPrinterSetupKey)), QString())
        << "a value that is not text reads as empty";
}

class AppReopen : public AppStartup
{
protected:
    // Writes a preference file as an earlier run would have left it, using the program's own text
    // builder so that the format can't drift from the real one. The ASSERT inside returns from
    // this helper alone, so after a failed write the calling test carries on and fails at its own
    // checks.
    void storeSettings(bool startOff, bool reopen, const QString &last)
    {
        // An empty recent list and an empty printer text are supplied because the builder wants
        // them all. The structure holds addresses, so these locals have to live until
        // buildPreferenceText has returned.
        RecentItemsManager none;
        ui_text::AppSettings s;
        s.AlaNaytaAlkuIkkunaa = startOff;
        s.avaaAutomaattisestiViimeksiKaytettyDoc = reopen;
        QString lastDoc = last, printer;
        ASSERT_TRUE(preferenssimoduli::keraaPrefTiedot(prefPath(),
                                                       buildPreferenceText({&s, &lastDoc, &printer, &none})));
    }
};

TEST_F(AppReopen, StartWindowOffReopenOnOpensOnlyTheLastDocument)
{
    const QString doc = dir.path("Last.pstrdb");
    ASSERT_TRUE(testsupport::createPlainDocument(doc, 8));
    // The arguments are start window off, reopen on, and the document to reopen. With both
    // switches set the reopened document must be the single window, without the extra empty one
    // that appears when start-up would otherwise show nothing.
    storeSettings(true, true, doc);
    app->Event_Open();
    ASSERT_EQ(windowsOf<Window1>().size(), 1);
    EXPECT_EQ(QFileInfo(windowsOf<Window1>().first()->documentPath()).fileName(),
              QStringLiteral("Last.pstrdb"));
    EXPECT_TRUE(windowsOf<aloitusIkkuna>().isEmpty());
}

TEST_F(AppReopen, StartWindowOnAndReopenOnTheDocumentWindowClosesTheStartWindow)
{
    const QString doc = dir.path("Last.pstrdb");
    ASSERT_TRUE(testsupport::createPlainDocument(doc, 8));
    // Here the start window is left on, so two wishes compete: show it and reopen the document.
    // The document window wins, and no start window may remain once Event_Open returns.
    storeSettings(false, true, doc);
    app->Event_Open();
    EXPECT_EQ(windowsOf<Window1>().size(), 1);
    EXPECT_TRUE(windowsOf<aloitusIkkuna>().isEmpty());
}

TEST_F(AppReopen, OptionKeyOpensAnEmptyWindowAndTurnsTheStartWindowBackOn)
{
    const QString doc = dir.path("Last.pstrdb");
    ASSERT_TRUE(testsupport::createPlainDocument(doc, 8));
    storeSettings(true, true, doc);
    // The modifier is read through a test hook during Event_Open. It is released straight after
    // the call, ahead of the first ASSERT, because that could leave the test early with the key
    // still held.
    testsupport::keyboard().held = Qt::AltModifier;
    app->Event_Open();
    testsupport::keyboard().held = Qt::NoModifier;
    const QList<Window1 *> windows = windowsOf<Window1>();
    // Holding the key adds a window and doesn't suppress the reopening, so there are two: the last
    // document and an empty one. The loop counts empty paths because the order of the list isn't
    // part of the rule.
    ASSERT_EQ(windows.size(), 2);
    int empty = 0;
    for (Window1 *w : windows)
        empty += w->documentPath().isEmpty() ? 1 : 0;
    EXPECT_EQ(empty, 1);
    EXPECT_FALSE(app->AlaNaytaAlkuIkkunaa);
    EXPECT_TRUE(windowsOf<aloitusIkkuna>().isEmpty()) << "the last document's window closed it";
    app->Event_Close();
    // The trailing "<" is the first character of the record separator. Matching it ties the check
    // to the complete value 0, so a longer value beginning with 0 wouldn't pass.
    EXPECT_TRUE(
        preferenssimoduli::sijoitaPrefTiedot(prefPath()).contains(QStringLiteral("AlaNaytaAlkuIkkunaa,0<")));
}

TEST_F(AppReopen, ALastDocumentThatIsAFolderOpensNothing)
{
    const QString folder = dir.path("Folder.pstrdb");
    ASSERT_TRUE(QDir().mkpath(folder));
    // The path has the right extension and exists, so a test for existence alone would accept it.
    // A folder must be told apart from a file before anything is opened.
    storeSettings(true, true, folder);
    app->Event_Open();
    // An empty window is allowed, because with the start window off something has to carry the
    // menus. The loop therefore forbids a document path and leaves the number of windows open, and
    // the dialog count shows that the bad path is passed over silently.
    for (Window1 *w : windowsOf<Window1>())
        EXPECT_TRUE(w->documentPath().isEmpty());
    EXPECT_EQ(testsupport::dialogs().total(), 0);
}

TEST_F(AppStartup, DocumentsHandedOverBeforeStartUpOpenAfterIt)
{
    const QString doc = dir.path("Given.pstrdb");
    ASSERT_TRUE(testsupport::createPlainDocument(doc, 4));
    // A path can arrive before start-up has run, when the recent list and settings aren't ready.
    // The call must keep it and open nothing yet; Event_Open then opens it and enters it in Open
    // Recent.
    app->OpenDocument(doc);
    EXPECT_TRUE(windowsOf<Window1>().isEmpty());
    app->Event_Open();
    ASSERT_EQ(windowsOf<Window1>().size(), 1);
    EXPECT_EQ(app->RecentItems->Count(), 1);
}

// ---------------------------------------------------------------------------------------------

class AppDocuments : public AppTest
{
protected:
    // Start-up runs here and its traces are then cleared: the start window is closed and the
    // recorded dialogs are reset, so that the counts in the tests belong to the command under
    // test.
    void SetUp() override
    {
        AppTest::SetUp();
        app->Event_Open(); // Open Recent and the defaults exist from here on
        closeAllWindows();
        testsupport::resetPlatform();
    }
};

TEST_F(AppDocuments, NewCreatesTheDocumentAndListsItFirst)
{
    const QString path = dir.path("New.pstrdb");
    // Answers are queued before the command because the save dialog is replaced by a recorder that
    // takes its reply from this list. An empty queue acts as the user cancelling.
    shell.saveAnswers << path;
    EXPECT_TRUE(app->_FileNew_Action());
    // The list is in alphabetical order because tablesOf sorts by name. It must match in full, so
    // a table added to the schema needs adding here and in the replacement test below.
    EXPECT_EQ(tablesOf(path), (QStringList{"julkaisu", "kayttajat", "sivut", "varit", "versionumero"}));
    ASSERT_EQ(windowsOf<Window1>().size(), 1);
    EXPECT_EQ(app->RecentItems->items().value(0).File(), QFileInfo(path).absoluteFilePath());
    EXPECT_EQ(app->viimeksiAvattuDokumentti, QFileInfo(path).absoluteFilePath());
    EXPECT_EQ(app->ViimeksiValittuDokumenttiKansio, QFileInfo(path).absolutePath());
    EXPECT_EQ(shell.suggestedNames.value(0), QStringLiteral("Untitled.pstrdb"));
    EXPECT_EQ(shell.saveTitles.value(0), QStringLiteral("Luo uusi dokumentti"));
    {
        // The block limits the life of the connection, so the file is released before the next
        // document is created.
        auto db = sqlite::Connection::openReadOnly(path);
        const auto users = db.query(QStringLiteral("SELECT * FROM kayttajat"));
        ASSERT_EQ(users.size(), 1);
        EXPECT_EQ(users.first().text(QStringLiteral("kayttajatunnus")), QStringLiteral("admin"));
        const QString stored = users.first().text(QStringLiteral("salasana"));
        EXPECT_FALSE(stored.contains(QStringLiteral("vorke")));
        // Two checks on the stored password: it must not contain the plain text, and it must not
        // be the plain text merely wrapped in Base64, which the first check alone would let
        // through.
        EXPECT_NE(QByteArray::fromBase64(stored.toLatin1()), QByteArray("vorke"));
    }

    shell.saveAnswers << dir.path("Second.pstrdb");
    app->latr_luoUusiTietokanta();
    EXPECT_EQ(shell.saveFolders.value(1), QFileInfo(path).absolutePath()) << "the next dialog starts there";
}

TEST_F(AppDocuments, CancellingNewChangesNothing)
{
    const QString folderBefore = app->ViimeksiValittuDokumenttiKansio;
    // No answer is queued, so the dialog is cancelled. Folder, last document, recent list and
    // windows must all be as before, although the dialog itself was shown and its starting folder
    // recorded.
    app->latr_luoUusiTietokanta();
    EXPECT_EQ(app->ViimeksiValittuDokumenttiKansio, folderBefore);
    EXPECT_TRUE(app->viimeksiAvattuDokumentti.isEmpty());
    EXPECT_EQ(app->RecentItems->Count(), 0);
    EXPECT_TRUE(windowsOf<Window1>().isEmpty());
    // With no folder chosen yet the dialog starts in a Documents folder at the root of the file
    // system, on Unix /Documents, if that exists, and otherwise in the user's standard documents
    // location. The expectation is worked out at run time because it depends on the machine.
    const QString root = QDir::rootPath() + QStringLiteral("Documents");
    EXPECT_EQ(shell.saveFolders.value(0),
              QFileInfo(root).isDir() ? root
                                      : QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
}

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
    // The document had 16 pages before. Zero rows here with one row each in julkaisu and kayttajat
    // is the state of a fresh document, which shows that the old file was replaced and that new
    // tables weren't added to the old rows.
    EXPECT_EQ(db.query(QStringLiteral("SELECT ID FROM sivut")).size(), 0);
    EXPECT_EQ(db.query(QStringLiteral("SELECT ID FROM julkaisu")).size(), 1);
    EXPECT_EQ(db.query(QStringLiteral("SELECT ID FROM kayttajat")).size(), 1);
}

TEST_F(AppDocuments, NewOntoADocumentOpenInAWindowIsRefused)
{
    const QString doc = dir.path("Open.pstrdb");
    ASSERT_TRUE(testsupport::createPlainDocument(doc, 8));
    app->Event_OpenDocument(doc);
    ASSERT_EQ(windowsOf<Window1>().size(), 1);
    shell.saveAnswers << doc;
    // Replacing a file that a window is working on would pull the data from under it, so the
    // command must refuse before touching the file. The row count proves it: all 8 pages are still
    // there afterwards.
    app->latr_luoUusiTietokanta();
    ASSERT_EQ(testsupport::dialogs().cautions.size(), 1);
    EXPECT_TRUE(testsupport::dialogs().cautions.first().contains(QStringLiteral("Open.pstrdb")));
    auto db = sqlite::Connection::openReadOnly(doc);
    EXPECT_EQ(db.query(QStringLiteral("SELECT ID FROM sivut")).size(), 8) << "the open document is untouched";
    EXPECT_EQ(windowsOf<Window1>().size(), 1);
}

TEST_F(AppDocuments, FileOpenRefusesOtherExtensionsAndKeepsTheSettings)
{
    // The name contains the right extension but doesn't end with it, so a search for ".pstrdb"
    // anywhere in the name would wrongly accept it.
    const QString bak = writeFile(dir.path("Issue.pstrdb.bak"), "x");
    app->viimeksiAvattuDokumentti = QStringLiteral("/before.pstrdb");
    app->ViimeksiValittuDokumenttiKansio = QStringLiteral("/before");
    shell.openAnswers << bak;
    // The handler returns true even though the file is refused: the result says the menu command
    // was handled, not that a document was opened.
    EXPECT_TRUE(app->_FileOpen_Action());
    ASSERT_EQ(testsupport::dialogs().cautions, QStringList{"The format of this file is wrong."});
    EXPECT_EQ(testsupport::dialogs().details.value(0), QStringLiteral("You can open only Palstora files."));
    EXPECT_EQ(app->viimeksiAvattuDokumentti, QStringLiteral("/before.pstrdb"));
    EXPECT_EQ(app->ViimeksiValittuDokumenttiKansio, QStringLiteral("/before"));
    EXPECT_EQ(shell.openFolders.value(0), QStringLiteral("/before"));
    EXPECT_TRUE(windowsOf<Window1>().isEmpty());
}

TEST_F(AppDocuments, FilesThatAreNotDocumentsAreRefusedWithAMessage)
{
    const QString junk = writeFile(dir.path("Junk.pstrdb"), QByteArray(2048, 'j'));
    const QString foreign = dir.path("Foreign.pstrtp");
    {
        // A valid SQLite database with none of the document tables, to cover files that open
        // without error but hold something else. The block closes the connection before the app
        // looks at the file.
        auto db = sqlite::Connection::create(foreign);
        ASSERT_TRUE(db.exec(QStringLiteral("CREATE TABLE other(x)")));
    }
    for (const QString &path : {junk, foreign, dir.path("Missing.pstrdb")}) {
        SCOPED_TRACE(path.toStdString());
        // The dialogs are reset before each of the two opening routes, so a count of one means
        // that this route warned exactly once. Without the second reset the counts of the two
        // would add up.
        testsupport::resetPlatform();
        app->latr_avaaPaikallinenTietokanta(path);
        EXPECT_EQ(testsupport::dialogs().cautions.size(), 1);
        EXPECT_FALSE(testsupport::dialogs().cautions.value(0).isEmpty());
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
    // The upper-case extension is deliberate: File Open must accept it, so the extension check has
    // to ignore case.
    const QString doc = dir.path("a/Issue.PSTRDB");
    QDir().mkpath(dir.path("a"));
    ASSERT_TRUE(testsupport::createPlainDocument(doc, 8));
    shell.openAnswers << doc;
    app->_FileOpen_Action();
    ASSERT_EQ(windowsOf<Window1>().size(), 1);
    EXPECT_EQ(app->RecentItems->Count(), 0) << "File > Open does not list the document";
    EXPECT_EQ(app->ViimeksiValittuDokumenttiKansio, dir.path("a"));
    EXPECT_EQ(app->viimeksiAvattuDokumentti, QFileInfo(doc).absoluteFilePath());

    // This name would be turned away by File Open, but the open-document event accepts it. That
    // route goes by what the file contains, as the foreign database in the test above is still
    // refused there.
    const QString other = dir.path("b/Plan.backup");
    QDir().mkpath(dir.path("b"));
    ASSERT_TRUE(testsupport::createPlainDocument(other, 4));
    app->Event_OpenDocument(other);
    EXPECT_EQ(windowsOf<Window1>().size(), 2) << "the open-document event takes any name";
    EXPECT_EQ(app->RecentItems->items().value(0).File(), QFileInfo(other).absoluteFilePath());
    EXPECT_EQ(app->ViimeksiValittuDokumenttiKansio, dir.path("a")) << "and leaves the folder alone";
    EXPECT_EQ(app->viimeksiAvattuDokumentti, QFileInfo(other).absoluteFilePath());
}

TEST_F(AppDocuments, OpeningAnOpenDocumentBringsItsWindowForward)
{
    const QString doc = dir.path("Once.pstrdb");
    ASSERT_TRUE(testsupport::createPlainDocument(doc, 8));
    app->Event_OpenDocument(doc);
    app->Event_OpenDocument(doc);
    app->latr_avaaPaikallinenTietokanta(doc);
    // The same file spelled with an extra "./" must still be recognised, so paths have to be
    // normalised before comparing them with those of the open windows. A plain text comparison
    // would open a second window here.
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
    app->RecentItems->Add(doc);
    // Triggering the entry goes through the route that lists documents in Open Recent. The count
    // stays 1, so adding a path that is already listed must not create a duplicate.
    app->RecentItems->entryActions().first()->trigger();
    ASSERT_EQ(windowsOf<Window1>().size(), 1);
    EXPECT_EQ(app->RecentItems->Count(), 1);
    EXPECT_EQ(app->viimeksiAvattuDokumentti, QFileInfo(doc).absoluteFilePath());
}

TEST_F(AppDocuments, AStartWindowDropOpensTheFileOnceTheDropIsOver)
{
    const QString doc = dir.path("Dropped.pstrdb");
    ASSERT_TRUE(testsupport::createPlainDocument(doc, 4));
    // Opening is put off until the event loop runs, because opening a document closes the start
    // window, which is still busy handling the drop. Hence no window right after the call and one
    // after processEvents.
    app->openDroppedDocument(doc);
    EXPECT_TRUE(windowsOf<Window1>().isEmpty());
    QApplication::processEvents();
    EXPECT_EQ(windowsOf<Window1>().size(), 1);
    EXPECT_EQ(app->RecentItems->Count(), 1);
}

// ---------------------------------------------------------------------------------------------

class AppCommands : public AppTest
{
};

TEST_F(AppCommands, ToolWindowsAreSingleInstance)
{
    app->_Menu_Item_About_Action();
    app->_Menu_Item_About_Action();
    EXPECT_EQ(windowsOf<About_ikkuna>().size(), 1);
    windowsOf<About_ikkuna>().first()->close();
    // A closed window that is deleted later goes away when its DeferredDelete event is delivered.
    // The test runs no event loop that would do so, so the event is flushed by hand before
    // counting again.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(windowsOf<About_ikkuna>().isEmpty());
    app->_Menu_Item_About_Action();
    EXPECT_EQ(windowsOf<About_ikkuna>().size(), 1) << "a closed one is made again";

    // The menu keeps to one Preferences window; the flatplan's "Fonts" opens a new one each time,
    // on the Fonts page.
    EXPECT_TRUE(app->_Menu_Item_Asetukset_Action(0));
    EXPECT_TRUE(app->_Menu_Item_Asetukset_Action(0));
    ASSERT_EQ(windowsOf<Asetukset_ikkuna>().size(), 1);
    EXPECT_EQ(windowsOf<Asetukset_ikkuna>().first()->currentPage(), 0);
    app->showPreferences(1);
    app->showPreferences(1);
    const QList<Asetukset_ikkuna *> prefs = windowsOf<Asetukset_ikkuna>();
    // One window from the menu plus two from showPreferences(1) make three. The menu command
    // afterwards must still find an existing window and leave the count at three.
    ASSERT_EQ(prefs.size(), 3);
    EXPECT_EQ(std::count_if(prefs.cbegin(), prefs.cend(),
                            [](Asetukset_ikkuna *w) { return w->currentPage() == 1; }),
              2);
    for (Asetukset_ikkuna *w : prefs) {
        if (w->currentPage() == 1)
            EXPECT_EQ(w->contentArea()->size(), Asetukset_ikkuna::kFontsSize);
    }
    EXPECT_TRUE(app->_Menu_Item_Asetukset_Action(0));
    EXPECT_EQ(windowsOf<Asetukset_ikkuna>().size(), 3);

    EXPECT_FALSE(app->isCustomPageLibraryOpen());
    app->_Menu_WindowMenuTextCustomPage_Action();
    app->showCustomPageLibrary();
    EXPECT_EQ(windowsOf<CustomPageIkkuna>().size(), 1);
    EXPECT_TRUE(app->isCustomPageLibraryOpen());
}

// The expected values fit half of the free width and a third of the free height, with a top of at
// least 110. For a 600x400 window on 1440x900 that is 840/2 = 420 and 500/3 = 166. For a 300x800
// window 100/3 gives 33, which is raised to 110.
TEST(AppCentring, Formula)
{
    struct Case
    {
        QSize screen, window;
        QPoint expected;
    } cases[] = {
        {{1440, 900}, {600, 400}, {420, 166}},   {{1440, 900}, {300, 800}, {570, 110}},
        {{1000, 900}, {1501, 100}, {-250, 266}}, {{1440, 900}, {325, 168}, {557, 244}},
        {{800, 600}, {800, 2000}, {0, 110}},     {{1441, 901}, {600, 400}, {420, 167}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(App::centredPosition(c.screen, c.window), c.expected)
            << c.window.width() << "x" << c.window.height();
}

TEST_F(AppCommands, CentringUsesTheMainScreen)
{
    shell.screen = QRect(0, 0, 1440, 900);
    QWidget w;
    w.resize(600, 400);
    App::keskitaIkkuna(&w);
    EXPECT_EQ(w.geometry().topLeft(), QPoint(420, 166));
}

TEST_F(AppCommands, HelpFileMessagesAndOpening)
{
    // The bracketed number in the message tells the failures apart: 1 when the resources folder
    // doesn't exist, 3 when the language folder is there but the PDF isn't.
    App::setResourcesFolder(dir.path("no-such-folder"));
    app->avaaOhjeTiedosto();
    EXPECT_EQ(testsupport::dialogs().messages, QStringList{"The help file is not available. [1]"});

    testsupport::resetPlatform();
    QDir().mkpath(dir.path("res/en.lproj"));
    App::setResourcesFolder(dir.path("res"));
    app->_HelpMenu_PalstoraOhjeet_Action();
    EXPECT_EQ(testsupport::dialogs().messages, QStringList{"The help file is not available. [3]"});
    EXPECT_TRUE(shell.urls.isEmpty());

    testsupport::resetPlatform();
    const QString pdf = writeFile(dir.path("res/en.lproj/Palstora_help.pdf"), "%PDF-1.4");
    app->avaaOhjeTiedosto();
    EXPECT_EQ(testsupport::dialogs().total(), 0);
    ASSERT_EQ(shell.urls.size(), 1);
    // The canonical path resolves symbolic links, which matters where the temporary folder is
    // reached through one. It is empty for a missing file, so it has to be taken after the PDF was
    // written.
    EXPECT_EQ(shell.urls.first(), QUrl::fromLocalFile(QFileInfo(pdf).canonicalFilePath()));
}

TEST_F(AppCommands, HomePageAndFeedback)
{
    app->_HelpMenu_webSivulle_Action();
    app->_HelpMenu_Palaute_Action();
    ASSERT_EQ(shell.urls.size(), 2);
    EXPECT_TRUE(shell.urls.at(0).path().endsWith(QLatin1String("/en/ohje19.html")));
    EXPECT_EQ(shell.urls.at(1).scheme(), QStringLiteral("mailto"));
}

// With nothing on the system to open them, each Help item says so and names the address.
TEST_F(AppCommands, HelpItemsTellWhenNothingOpensThem)
{
    QDir().mkpath(dir.path("res/en.lproj"));
    const QString pdf = writeFile(dir.path("res/en.lproj/Palstora_help.pdf"), "%PDF-1.4");
    App::setResourcesFolder(dir.path("res"));
    // Set once ahead of the loop, so resetPlatform must leave it alone for every case to meet a
    // system that can't open anything.
    shell.opens = false;
    struct Case
    {
        const char *name;
        std::function<void()> run;
        // The expected detail is a predicate evaluated after the command has run. It lets the file
        // case compare a canonical path while the other two compare the addresses supplied by App.
        std::function<bool(const QString &)> detail;
    };
    const QList<Case> cases{
        {"help file", [&] { app->_HelpMenu_PalstoraOhjeet_Action(); },
         [&](const QString &d) { return d == QFileInfo(pdf).canonicalFilePath(); }},
        {"home page", [&] { app->_HelpMenu_webSivulle_Action(); },
         [](const QString &d) { return d == App::homePageUrl(); }},
        {"feedback", [&] { app->_HelpMenu_Palaute_Action(); },
         [](const QString &d) { return d == App::feedbackUrl(); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::resetPlatform();
        c.run();
        EXPECT_EQ(testsupport::dialogs().cautions, QStringList{App::cannotOpenText()});
        EXPECT_TRUE(c.detail(testsupport::dialogs().details.value(0)))
            << testsupport::dialogs().details.value(0).toStdString();
    }
}

TEST_F(AppCommands, CheckForUpdatesRunsTheInteractiveCheckWithTheSettings)
{
    AsetusModuuli::KirjoitaAsetus(App::kUpdateUrlSetting,
                                  "http://updates.example/fpup/Updater/PalstoraUpdateInformation.json");
    AsetusModuuli::KirjoitaAsetus(App::kUpdateKeySetting, "30820122");
    EXPECT_TRUE(app->_OmppuTarkUudetVersiot_Action());
    // The fixture hasn't run Event_Open, so there is no silent start-up check in these lists and
    // the first entry belongs to the menu command.
    EXPECT_EQ(updates.interactive, QList<bool>{true});
    EXPECT_EQ(updates.urls.value(0),
              QStringLiteral("http://updates.example/fpup/Updater/PalstoraUpdateInformation.json"));
    EXPECT_EQ(updates.keys.value(0), QStringLiteral("30820122"));
    EXPECT_EQ(updates.folders.value(0), app->PalstoraAppSupportKansio());
    updates.throws = true;
    app->PaivitaPalstora(true); // must not escape
    // The failing call is counted as well, which shows that the check was really entered and that
    // its exception was held back inside PaivitaPalstora.
    EXPECT_EQ(updates.calls, 2);
}

TEST_F(AppCommands, TheApplicationKeepsAHandedOverUpdateUntilItGoes)
{
    EXPECT_EQ(Updater::application(), app.get());
    EXPECT_EQ(Updater::AppVersionString(), QStringLiteral("3.2 (123)"));
    // The test keeps its own shared pointer, so the object outlives the app's release of it and
    // can still be asked whether it is armed after the update is cancelled.
    auto initiater = std::make_shared<Updater::UpdateInitiater>();
    Updater::StartUpdate(initiater);
    EXPECT_EQ(app->UpdateInitiater, initiater);
    Updater::CancelUpdate();
    EXPECT_EQ(app->UpdateInitiater, nullptr);
    EXPECT_FALSE(initiater->isArmed());
}

TEST_F(AppCommands, CustomPageLibraryIsCreatedOnFirstUseAndThenKept)
{
    const QString folder = app->PalstoraAppSupportKansio();
    ASSERT_FALSE(folder.isEmpty());
    const QString file = QDir(folder).filePath(QStringLiteral("PalstoraCustomPages.pstrcu"));
    // The library sits in the application support folder, so a file from an earlier run could
    // still be there. It would be used as it is, and the creation checked below wouldn't take
    // place.
    QFile::remove(file);
    EXPECT_TRUE(app->CustomPageTietokantaTiedosto.isEmpty()) << "nothing at launch";

    ASSERT_TRUE(ui_text::appSettings().locateCustomPageLibrary);
    // Calling the function stored in the settings is the first use: it creates the database,
    // remembers the path and returns it. The check before it makes sure that a function has been
    // set, since calling an empty std::function throws.
    EXPECT_EQ(ui_text::appSettings().locateCustomPageLibrary(), file);
    EXPECT_EQ(tablesOf(file), (QStringList{"customsivut", "versionumero"}));
    auto db = sqlite::Connection::openReadOnly(file);
    const auto rows = db.query(QStringLiteral("SELECT * FROM versionumero"));
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows.first().integer(QStringLiteral("majorversion")), 2);
    // Assigning an empty connection lets go of the read-only one, so the file isn't held open when
    // it is removed and replaced below.
    db = sqlite::Connection();

    // An existing file is used as it is.
    QFile::remove(file);
    writeFile(file, "whatever it holds");
    // An emptied path puts the app back to the state before first use, so the next call has to
    // look for the file again. The text in it isn't a database, yet it must be accepted unread and
    // left byte for byte as it was.
    app->CustomPageTietokantaTiedosto.clear();
    app->AvaaCustomPageTietokanta();
    EXPECT_EQ(app->CustomPageTietokantaTiedosto, file);
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("whatever it holds"));
    f.close();
    QFile::remove(file);
}

TEST(AboutTexts, VersionAndNotice)
{
    EXPECT_EQ(about::versionText(3, 2, 0, 123), QStringLiteral("v. 3.2.0.123"));
    EXPECT_EQ(about::versionText(4, 0, 0, 0), QStringLiteral("v. 4.0.0.0"));
    const App::VersionData &v = App::version();
    EXPECT_EQ(about::versionText(v.MajorVersion, v.MinorVersion, v.BugVersion, v.NonReleaseVersion),
              QStringLiteral("v. 3.2.0.123"));
    EXPECT_EQ(v.StageCode, 3);

    // The notice shows a range of years only when the given year is later than the first one. In
    // the first year itself, or with a clock three years before it, a single year appears, so no
    // range can run backwards.
    const QString first = about::noticeLine(about::kFirstYear);
    EXPECT_FALSE(first.contains(QStringLiteral(" - ")));
    EXPECT_TRUE(first.endsWith(QStringLiteral("  ") + QString::fromUtf8(about::kMaker)));
    EXPECT_FALSE(about::noticeLine(about::kFirstYear - 3).contains(QStringLiteral(" - ")))
        << "a clock set back";
    EXPECT_TRUE(about::noticeLine(2030).contains(QStringLiteral("%1 - 2030").arg(about::kFirstYear)));
    const QStringList lines = about::creditsText(2030).split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines.at(1).startsWith(QLatin1String("German localization: ")));
}

TEST_F(AppCommands, AboutWindowShowsIconNameAndVersion)
{
    app->_Menu_Item_About_Action();
    ASSERT_EQ(windowsOf<About_ikkuna>().size(), 1);
    About_ikkuna *about = windowsOf<About_ikkuna>().first();
    EXPECT_EQ(about->Canvas1()->parentWidget()->size(), QSize(304, 212));
    EXPECT_EQ(about->windowTitle(), QStringLiteral("About Palstora"));
    EXPECT_EQ(about->versioteksti()->text(), QStringLiteral("v. 3.2.0.123"));
    EXPECT_EQ(about->Canvas1()->pixmap().size(), QSize(64, 64));
    // The icon is centred across the 304-pixel content area: (304 - 64)/2 = 120. Changing the
    // width of the window means changing this left edge too.
    EXPECT_EQ(about->Canvas1()->geometry(), QRect(120, 14, 64, 64));
}

TEST_F(AppCommands, MenuEntriesAndHandlersAreBoundByName)
{
    ASSERT_NE(App::WindowMenu(), nullptr);
    ASSERT_NE(App::Menu_OpenRecent_Item(), nullptr);
    // Handlers are bound by text, so the compiler can't catch a mistyped name. Each name in the
    // list is an App method without its leading underscore and its "_Action" ending: "FileOpen"
    // belongs to _FileOpen_Action.
    app->_ApplicationAddMenuHandlers();
    auto &bar = menus::MainMenuBar::instance();
    for (const char *name :
         {"FileOpen", "FileNew", "Menu_Item_Asetukset", "Menu_WindowMenuTextCustomPage", "Menu_Item_About",
          "HelpMenu_PalstoraOhjeet", "HelpMenu_webSivulle", "HelpMenu_Palaute", "OmppuTarkUudetVersiot"})
        EXPECT_TRUE(bar.isBound(nullptr, QString::fromLatin1(name))) << name;
    EXPECT_TRUE(bar.trigger(QStringLiteral("Menu_Item_About")));
    EXPECT_EQ(windowsOf<About_ikkuna>().size(), 1);
}

TEST(AppIcon, LoadedOnceAndSixtyFourSquare)
{
    const QImage a = App::palstoraicon_64();
    const QImage b = App::palstoraicon_64();
    EXPECT_EQ(a.size(), QSize(64, 64));
    // Copies of one QImage share a cache key, while two images loaded separately get different
    // ones even when their pixels agree. Equal keys therefore show that the icon was loaded once.
    EXPECT_EQ(a.cacheKey(), b.cacheKey());
}

TEST(InstanceHandOver, ArgumentsAndSecondLaunch)
{
    const QStringList files =
        documentArguments({"--update-success=3.2 (123)_64-bit", "--update-fail", "/tmp/a.pstrdb", "",
                           "rel.pstrdb", "file:///tmp/b%20c.pstrdb"});
    EXPECT_EQ(files, (QStringList{"/tmp/a.pstrdb", QDir::current().absoluteFilePath("rel.pstrdb"),
                                  "/tmp/b c.pstrdb"}));

    const QString name = QStringLiteral("palstora-test-%1").arg(QCoreApplication::applicationPid());
    InstanceChannel first(name);
    InstanceChannel second(name);
    // Sending with no listener has to fail within the given time, here 200 ms, because a launch
    // uses this result to learn that it is the first.
    EXPECT_FALSE(second.sendToRunning({"/x"}, 200)) << "nobody answers yet";
    ASSERT_TRUE(first.listen());
    EXPECT_FALSE(second.listen()) << "one instance answers";
    QSignalSpy received(&first, &InstanceChannel::filesReceived);
    ASSERT_TRUE(second.sendToRunning({"/tmp/one.pstrdb", "/tmp/two.pstrdb"}));
    // QSignalSpy::wait returns true for a signal emitted while it waits. The receiver lives in
    // this same thread and reads its socket when the event loop runs, which happens inside this
    // call.
    ASSERT_TRUE(received.wait(3000));
    EXPECT_EQ(received.first().first().toStringList(), (QStringList{"/tmp/one.pstrdb", "/tmp/two.pstrdb"}));

    // A launch without documents hands over an empty list: the running one comes to the front.
    ASSERT_TRUE(second.sendToRunning({}));
    ASSERT_TRUE(received.wait(3000));
    ASSERT_EQ(received.size(), 2);
    EXPECT_TRUE(received.at(1).first().toStringList().isEmpty());

    // A connection that sends nothing (a launch probing whether one runs) asks for nothing.
    {
        // Connecting and leaving without a word must not look like the empty list above, which is
        // a real request. The count of 3 further down confirms it: two earlier messages plus the
        // one after the probe.
        QLocalSocket probe;
        probe.connectToServer(name);
        ASSERT_TRUE(probe.waitForConnected(2000));
        probe.disconnectFromServer();
    }
    ASSERT_TRUE(second.sendToRunning({"/tmp/three.pstrdb"}));
    ASSERT_TRUE(received.wait(3000));
    ASSERT_EQ(received.size(), 3);
    EXPECT_EQ(received.at(2).first().toStringList(), QStringList{"/tmp/three.pstrdb"});
}

// The socket lives in the user's runtime folder, which is made private to the user, and only the
// user may connect to it.
TEST(InstanceHandOver, SocketIsPrivateInTheRuntimeFolder)
{
    const QFile::Permissions owner = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
    const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                      QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
    struct Case
    {
        const char *name;
        QFile::Permissions mode; // of the folder XDG_RUNTIME_DIR names
        bool used;               // whether the socket may go there
    };
    const QList<Case> cases{
        {"private folder", owner, true},
        {"folder others can read",
         owner | QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther, false},
    };
    // The variable belongs to the whole process, so its value is kept and put back after the loop
    // for the tests that follow.
    const QByteArray saved = qgetenv("XDG_RUNTIME_DIR");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir runtime;
        ASSERT_TRUE(runtime.isValid());
        // The two modes are 0700 and 0755. The second lets other users list the folder, so the
        // socket must go elsewhere, and whichever folder is chosen has to be closed to group and
        // others.
        ASSERT_TRUE(QFile::setPermissions(runtime.path(), c.mode));
        qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
        const QString name = InstanceChannel::defaultServerName();
        ASSERT_FALSE(name.isEmpty());
        ASSERT_TRUE(QFileInfo(name).isAbsolute());
        const QString folder = QFileInfo(name).absolutePath();
        // Compares two truths: whether the socket's folder is the runtime folder, and whether this
        // case allows that. One line thus checks both acceptance of the private folder and
        // rejection of the readable one.
        EXPECT_EQ(folder == QFileInfo(runtime.path()).absoluteFilePath(), c.used) << folder.toStdString();
        EXPECT_EQ(QFileInfo(folder).permissions() & others, QFile::Permissions()) << "the folder is 0700";

        if (!c.used)
            continue; // the shared fallback folder: a running program may be listening there
        InstanceChannel channel(name);
        ASSERT_TRUE(channel.listen());
        EXPECT_EQ(QFileInfo(name).permissions() & others, QFile::Permissions()) << "only the user connects";
    }
    // qgetenv returns a null array for an unset variable and an empty one for a variable set to
    // nothing. Testing isNull keeps the two apart, so an unset variable isn't restored as an empty
    // one.
    if (saved.isNull())
        qunsetenv("XDG_RUNTIME_DIR");
    else
        qputenv("XDG_RUNTIME_DIR", saved);
}

// A launch on another display runs its own instance: handing its documents over would open them
// in windows on a display its user is not looking at.
TEST(InstanceHandOver, OneSocketPerDisplay)
{
    struct Case
    {
        const char *platform;
        const char *display;
        const char *sameAs; // display of the same platform whose socket must be this one, or nullptr
    };
    const QList<Case> cases{
        {"xcb", ":0.0", ":0"},
        {"xcb", "localhost:10.1", "localhost:10"},
        {"wayland", "wayland-1", nullptr},
        {"xcb", "/private/tmp/launch-x/org.x:0", nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.platform) + " " + c.display);
        const QString name = InstanceChannel::socketFileName(c.platform, c.display);
        EXPECT_TRUE(name.startsWith(QLatin1String("palstora-instance-")));
        // One case has a display that is itself a path. Its slashes must not reach the file name,
        // or the socket would land in a folder that doesn't exist.
        EXPECT_FALSE(name.contains(QLatin1Char('/'))) << name.toStdString();
        // A Unix socket address has room for about a hundred bytes including the folder, so the
        // file name has to stay short however long the display text is.
        EXPECT_LE(name.size(), 80);
        EXPECT_NE(name, InstanceChannel::socketFileName(c.platform, QStringLiteral(":77")));
        EXPECT_NE(name, InstanceChannel::socketFileName(QStringLiteral("offscreen"), QString()));
        if (c.sameAs) {
            EXPECT_EQ(name, InstanceChannel::socketFileName(c.platform, c.sameAs));
        }
    }
    EXPECT_NE(InstanceChannel::socketFileName("xcb", ":0"), InstanceChannel::socketFileName("xcb", ":1"));
    EXPECT_NE(InstanceChannel::socketFileName("xcb", ":0"), InstanceChannel::socketFileName("wayland", ":0"));
    // Without a display there is nothing to tell apart, so the plain name is used without the dash
    // and suffix the other cases carry.
    EXPECT_EQ(InstanceChannel::socketFileName("offscreen", QString()), QStringLiteral("palstora-instance"));
}

// A socket file left by an instance that ended is removed and listened on again.
TEST(InstanceHandOver, StaleSocketIsReplaced)
{
    QTemporaryDir runtime;
    ASSERT_TRUE(runtime.isValid());
    const QString name = QDir(runtime.path()).filePath(QStringLiteral("palstora-instance"));
    {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        ASSERT_GE(fd, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray path = QFile::encodeName(name);
        // Strictly less, so at least one byte stays free after the copied path. The address was
        // zero-initialised, and that byte ends the text.
        ASSERT_LT(size_t(path.size()), sizeof(address.sun_path));
        std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
        // bind creates the socket file, and closing the descriptor doesn't remove it. With no
        // listen call in between, the file is left with nobody behind it, just as after a program
        // that ended without cleaning up.
        ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof(address)), 0);
        ::close(fd); // the file stays, nobody answers
    }
    ASSERT_TRUE(QFileInfo::exists(name));
    InstanceChannel channel(name);
    ASSERT_TRUE(channel.listen());
    QSignalSpy received(&channel, &InstanceChannel::filesReceived);
    // The sending channel is a temporary and is destroyed at the end of this statement, before the
    // receiver reads anything. sendToRunning must therefore have handed over its data by the time
    // it returns.
    ASSERT_TRUE(InstanceChannel(name).sendToRunning({"/tmp/a.pstrdb"}));
    ASSERT_TRUE(received.wait(3000));
}

TEST_F(AppCommands, PreferencesSwitchesChangeTheSettingsAtOnce)
{
    app->avaaAutomaattisestiViimeksiKaytettyDoc = true;
    app->AlaNaytaAlkuIkkunaa = true;
    // The constructor copies the settings into the check boxes. Were the change handlers already
    // writing at that point, setting up one box could alter another setting, since clearing the
    // reopen box also turns the start window back on.
    Asetukset_ikkuna prefs;
    EXPECT_TRUE(prefs.CBavaaViimeksiKaytettyDoc()->isChecked()) << "set from the settings without writing";
    EXPECT_TRUE(app->AlaNaytaAlkuIkkunaa);
    prefs.CBnaytaLegend()->setChecked(true);
    EXPECT_FALSE(ui_text::appSettings().naytaLegendSivulla) << "nothing is written before the window opens";
    // Put back to unchecked so that the next setChecked(true) is a real change. A check box emits
    // toggled only when its state differs, and without this line the write after show() wouldn't
    // be triggered.
    prefs.CBnaytaLegend()->setChecked(false);
    prefs.show();
    prefs.CBnaytaLegend()->setChecked(true);
    EXPECT_TRUE(ui_text::appSettings().naytaLegendSivulla);
    prefs.CBavaaViimeksiKaytettyDoc()->setChecked(false);
    EXPECT_FALSE(app->avaaAutomaattisestiViimeksiKaytettyDoc);
    // The coupling goes one way. Clearing the reopen box resets the start window switch, so the
    // user isn't left with neither at launch, while ticking it leaves that switch as it was.
    EXPECT_FALSE(app->AlaNaytaAlkuIkkunaa) << "clearing the reopen box brings the start window back";
    app->AlaNaytaAlkuIkkunaa = true;
    prefs.CBavaaViimeksiKaytettyDoc()->setChecked(true);
    EXPECT_TRUE(app->AlaNaytaAlkuIkkunaa) << "ticking it changes only the reopen switch";
}

TEST_F(AppCommands, CustomPageWindowOpensWhereItWasLeft)
{
    app->CustomSivutPaikka[0] = 140;
    app->CustomSivutPaikka[1] = 90;
    {
        CustomPageIkkuna w;
        w.show();
        EXPECT_EQ(w.pos(), QPoint(140, 90));
        // Moving the visible window updates the held position at once, with index 0 as the left
        // edge and 1 as the top. The position is thus kept current while the window is open,
        // without waiting for it to close.
        w.move(200, 150);
        EXPECT_EQ(app->CustomSivutPaikka[0], 200);
        EXPECT_EQ(app->CustomSivutPaikka[1], 150);
    }
    // The first window has been destroyed by now, so its move events can't overwrite the values
    // set here for the second one.
    app->CustomSivutPaikka[0] = 0;
    app->CustomSivutPaikka[1] = 10;
    CustomPageIkkuna placed;
    placed.show();
    EXPECT_NE(placed.pos(), QPoint(0, 10)) << "a held top of 20 or less is not used";
}

TEST_F(AppDocuments, OpenRecentEntriesFollowTheirFilesWhenTheMenuOpens)
{
    const QString doc = dir.path("Shown.pstrdb");
    ASSERT_TRUE(testsupport::createPlainDocument(doc, 4));
    app->RecentItems->Add(doc);
    QAction *entry = app->RecentItems->entryActions().first();
    EXPECT_EQ(menus::MainMenuBar::instance().openRecentActions(), app->RecentItems->entryActions());
    QFile::remove(doc);
    QMenu menu;
    // The menu is recognised by its object name, so an ordinary QMenu with this name and the entry
    // in it is enough. The show event is sent by hand, which runs the refresh without opening a
    // popup.
    menu.setObjectName(QStringLiteral("Menu_OpenRecent_Item"));
    menu.addAction(entry);
    QShowEvent show;
    QApplication::sendEvent(&menu, &show);
    // The entry is disabled when the menu is shown and its file is gone. The file was removed
    // after the entry had been added, so the state must be worked out at showing time and not when
    // the entry is made.
    EXPECT_FALSE(entry->isEnabled());
}

TEST_F(AppDocuments, SeedUserOfNewDocumentsComesFromTheSystemSettings)
{
    struct Case
    {
        const char *name;
        // An invalid QVariant means that the key isn't stored at all, while QString() is stored as
        // an empty text. Both must end in the defaults, but they take different paths through the
        // loader.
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
            QSettings store(dir.path("system-settings.ini"), QSettings::IniFormat);
            // Removes the keys of the previous case, without which "empty texts" and the later
            // cases could pick up "editor". The block ends before loading, so the store is written
            // out by then.
            store.clear();
            if (c.storedName.isValid())
                store.setValue(QString::fromLatin1(App::kSeedUserNameKey), c.storedName);
            if (c.storedPassword.isValid())
                store.setValue(QString::fromLatin1(App::kSeedUserPasswordKey), c.storedPassword);
        }
        App::loadSeedUserSettings();
        EXPECT_EQ(app->SeedUserName, c.expectedName);
        EXPECT_EQ(app->SeedUserPassword, c.expectedPassword);
        // A new file name for each case, Seed1 to Seed4, so that no document replaces one made
        // earlier and its user row can come from this case alone.
        const QString path = dir.path(QStringLiteral("Seed%1.pstrdb").arg(++n));
        shell.saveAnswers << path;
        app->latr_luoUusiTietokanta();
        auto db = sqlite::Connection::openReadOnly(path);
        const auto users = db.query(QStringLiteral("SELECT * FROM kayttajat"));
        ASSERT_EQ(users.size(), 1);
        EXPECT_EQ(users.first().text(QStringLiteral("kayttajatunnus")), c.expectedName);
        const QString stored = users.first().text(QStringLiteral("salasana"));
        EXPECT_FALSE(stored.contains(c.expectedPassword));
        // The stored text can't be compared with an expected value directly, so the document's own
        // password check decides whether the configured password was the one used.
        EXPECT_TRUE(document::passwordMatches(stored, c.expectedPassword));
    }
    // These settings are held outside the App object and would outlast this test, so the defaults
    // are put back for the documents that later tests create.
    document::seedUserSettings() = document::SeedUserSettings();
}

// What a new user does on the first day: start, create a document, quit, start again, reopen it.
TEST_F(AppTest, NewDocumentOfTheFirstRunReopensFromOpenRecentInTheNextRun)
{
    const QString prefFile = dir.path("PalstoraPref");
    app->Event_Open();
    ASSERT_NE(app->startWindow(), nullptr);
    const QString path = dir.path("First.pstrdb");
    shell.saveAnswers << path;
    // Presses the start window's first button area, index 0, which runs the same new-document
    // command as the menu and takes the queued save answer.
    app->startWindow()->Pohjakangas()->ToteutaPainikeAlueenMetodi(0);
    ASSERT_EQ(windowsOf<Window1>().size(), 1);
    EXPECT_TRUE(windowsOf<aloitusIkkuna>().isEmpty()) << "the new document's window closed the start window";
    // Quitting writes the last document and the recent list to the preference file, which is the
    // sole link between the two runs. Leaving this out would make the second run a first launch
    // again.
    app->Event_Close();

    closeAllWindows();
    app.reset();
    app = std::make_unique<App>();
    app->setPreferenceFilePath(prefFile);
    app->Event_Open();
    ASSERT_NE(app->startWindow(), nullptr);
    // The last document is known but isn't reopened, because the reopen switch is off by default.
    // It has to come back through its Open Recent entry below.
    EXPECT_TRUE(windowsOf<Window1>().isEmpty());
    ASSERT_EQ(app->RecentItems->Count(), 1);
    EXPECT_EQ(app->viimeksiAvattuDokumentti, QFileInfo(path).absoluteFilePath());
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
    // The folder is taken over from the chosen path before the outcome is known, so it changes
    // even though creation fails. The last document is set on success alone and keeps its old
    // value.
    EXPECT_EQ(app->ViimeksiValittuDokumenttiKansio, blocker);

    // No answers are queued for these two calls, so both dialogs are cancelled. They serve to
    // record the starting folder: the save dialog for the second time, at index 1, and the open
    // dialog for the first.
    app->latr_luoUusiTietokanta();
    app->latr_avaaPaikallinenTietokanta();
    EXPECT_EQ(shell.saveFolders.value(1), blocker) << "the next dialogs start in the chosen folder";
    EXPECT_EQ(shell.openFolders.value(0), blocker);
}

TEST_F(AppDocuments, LegendSwitchLaysOutOpenFlatplansAgain)
{
    // Works on a copy of the sample, so opening and laying it out can't change the original that
    // other tests use.
    const QString doc = dir.copySample("sample-issue.pstrdb");
    app->Event_OpenDocument(doc);
    ASSERT_EQ(windowsOf<Window1>().size(), 1);
    FPkangas *canvas = windowsOf<Window1>().first()->findChild<FPkangas *>();
    ASSERT_NE(canvas, nullptr);
    // Brings the layout up to date before measuring, so that the height compared below is the real
    // one without the legend.
    canvas->Invalidate();
    const int without = canvas->height();

    Asetukset_ikkuna prefs;
    // Activating the window makes its check boxes take effect without showing it. Before that a
    // change of a box isn't written to the settings and the open flatplan wouldn't follow.
    prefs.Event_Activate();
    prefs.CBnaytaLegend()->setChecked(true);
    EXPECT_TRUE(app->naytaLegendSivulla);
    EXPECT_GT(canvas->height(), without) << "the legend below the sheets makes the flatplan taller";
    prefs.CBnaytaLegend()->setChecked(false);
    // Returning to exactly the first height shows that the legend's space is worked out afresh
    // with each layout and doesn't pile up when the switch is turned on and off.
    EXPECT_EQ(canvas->height(), without);
}
