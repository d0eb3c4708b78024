/*
 * Launches and quits an App inside a test process and checks what it leaves behind: visible
 * windows, settings, recorded dialogs and the text of the preference file. A test first puts its
 * starting state in place, such as stored settings, a document on disk or a failing update check,
 * because Event_Open reads it. It then calls Event_Open, and where saving matters Event_Close, and
 * inspects the App and the fakes it inherits from the AppTest fixture. AppReopen builds on the
 * same fixture and adds a helper that writes a preference file before launch. Tests about window
 * activation also have to run the event loop before they look at the result.
 */
#include "AppTestSupport.h"

#include "app/AsetusModuuli.h"
#include "app/PreferenceFile.h"
#include "app/RecentItems.h"
#include "document/DocumentFile.h"
#include "document_window/Window1.h"
#include "menus/MainMenuBar.h"
#include "support/DocumentFixture.h"
#include "ui_text/AppSettings.h"
#include "update/UpdateHost.h"
#include "update/UpdaterWindow.h"

#include <QDir>
#include <QFile>
#include <QPointer>
#include <QSettings>
#include <QTest>
#include <QWindow>

using apptest::AppTest;

// Start-up, the reopening of the last document, quit and the preference file.

class AppStartup : public AppTest
{
protected:
    void SetUp() override { AppTest::SetUp(); }
    QString prefPath() const { return app->preferenceFilePath(); }
};

TEST_F(AppStartup, FirstLaunchShowsTheStartWindowWithDefaultFontsAndWritesFifteenRecordsAtQuit)
{
    // The settings are read partly through app and partly through ui_text::appSettings(), so the
    // defaults have to be in place behind both.
    app->Event_Open();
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
    // This has to be checked before Event_Close, since the quit below is what writes the file.
    EXPECT_FALSE(QFileInfo::exists(prefPath())) << "no file is created at launch";

    app->Event_Close();
    bool ok = false;
    const QString text = preferenssimoduli::sijoitaPrefTiedot(prefPath(), &ok);
    // Each record ends with the terminator, the last one too, so counting terminators counts
    // records: 15 hits mean 15 records.
    EXPECT_EQ(text.count(QStringLiteral("</zqrPalstoraPref>")), 15);
    EXPECT_TRUE(text.startsWith(QLatin1String("askeiset,")));
}

TEST_F(AppStartup, StoredSettingsReplaceTheDefaults)
{
    // A record is a name, a comma, the value and this terminator. Text values are stored as
    // base64, so Palatino becomes UGFsYXRpbm8=, while numbers and flags stay plain, as in 36 or 1.
    // The base64 alphabet has neither a comma nor an angle bracket, so a text value cannot be
    // mistaken for a delimiter.
    const QString sep = QStringLiteral("</zqrPalstoraPref>");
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
    app->Event_Close();
    // The quit has to write the loaded text back in the same encoded form, so a value that came
    // from the file survives a launch and a quit unchanged.
    EXPECT_TRUE(preferenssimoduli::sijoitaPrefTiedot(prefPath())
                    .contains(QStringLiteral("kirjoitinasetukset,") +
                              QString::fromLatin1(QByteArray("carried").toBase64())));
}

TEST_F(AppStartup, AFailingUpdateCheckIsLoggedAndStartUpGoesOn)
{
    // The fake notes its arguments before it throws, so the call count and the lists below are
    // filled even though the check fails.
    updates.throws = true;
    app->Event_Open();
    EXPECT_EQ(updates.calls, 1);
    EXPECT_EQ(app->FontinKoko_otsikko, 24);
    ASSERT_NE(app->RecentItems, nullptr);
    ASSERT_NE(app->startWindow(), nullptr);
    EXPECT_TRUE(app->preferencesLoaded());
    EXPECT_EQ(updates.interactive, QList<bool>{false});
    // value(0) yields an empty string when nothing was recorded, so a missing call fails the
    // expectation instead of reading past the end of the list.
    EXPECT_FALSE(updates.folders.value(0).isEmpty());
}

// The check at launch runs before the start window shows: an update it offers stays in front.
TEST_F(AppStartup, AnUpdateOfferedAtLaunchStaysInFrontOfTheWindowsOpenedAfterIt)
{
    // The callback runs inside the update check, so the updater window is already showing when
    // start-up goes on to open its own windows.
    updates.onExecute = [] { Updater::UpdaterWindow::instance()->show(); };
    app->Event_Open();
    QApplication::processEvents();
    ASSERT_NE(app->startWindow(), nullptr);
    EXPECT_TRUE(app->startWindow()->isVisible());
    ASSERT_TRUE(Updater::UpdaterWindow::isOpen());
    EXPECT_EQ(QApplication::activeWindow(), Updater::UpdaterWindow::instance());
    EXPECT_EQ(menus::MainMenuBar::instance().windowsByActivation().value(0), Updater::UpdaterWindow::instance());
    // The fixture's clean-up deletes windows by a fixed list of class names that does not include
    // this one, so the test deletes it itself to keep it out of the next test.
    delete Updater::UpdaterWindow::instance();
}

namespace {
// The windows in the order they were activated, as their activation events arrive.
class ActivationRecorder : public QObject
{
public:
    // The filter sits on the application object and so sees the events of every widget in this
    // thread. It records nothing from before its construction, so create it ahead of the
    // activation to be observed.
    ActivationRecorder() { qApp->installEventFilter(this); }
    ~ActivationRecorder() override { qApp->removeEventFilter(this); }
    // Whether `first` was activated and `then` after it, from the `from`th activation on.
    bool activatedInTurn(const QWidget *first, const QWidget *then, qsizetype from = 0) const
    {
        // With the list [document, offer], document is found at 0 and offer from 1 on, which gives
        // true; with [offer, document] the search for offer starts at 2 and fails. The test for at
        // >= 0 is needed because a missing first gives -1, and the second search would then start
        // at 0 and could succeed alone.
        const qsizetype at = activated.indexOf(first, from);
        return at >= 0 && activated.indexOf(then, at + 1) >= 0;
    }
    // A window appears once per activation, so positions serve as time marks. The pointers are
    // only compared here, never followed.
    QList<const QWidget *> activated;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Qt passes WindowActivate on to child widgets as well; the isWindow test keeps one
        // activation from being recorded once for each child.
        if (event->type() == QEvent::WindowActivate) {
            if (auto *w = qobject_cast<QWidget *>(watched); w && w->isWindow())
                activated << w;
        }
        // The base class returns false, so the event still reaches its receiver. Returning true
        // would swallow the activation under test.
        return QObject::eventFilter(watched, event);
    }
};

// Only against a hang.
constexpr int kHangGuardMs = 30000;

// Stretches the updater's seconds for as long as the object lives. The reset sits in the
// destructor so that it also runs when a failed ASSERT leaves the test early; the setting is
// shared and would otherwise carry over to later tests.
struct LongSeconds
{
    LongSeconds() { Updater::setSecondMsForTests(60000); }
    ~LongSeconds() { Updater::setSecondMsForTests(0); }
};
} // namespace

// A document that opens with the program: the window system may activate its window only when it
// first shows, after start-up has put the offer in front. The offer takes the keyboard back then,
// but not from a window the user clicks.
TEST_F(AppStartup, AnUpdateOfferedAtLaunchKeepsTheKeyboardWhenTheDocumentWindowIsActivatedLate)
{
    // The offer keeps the front for minutes here: only the user's click ends that on a busy machine.
    LongSeconds seconds;
    const QString doc = dir.path("Given.pstrdb");
    ASSERT_TRUE(testsupport::createPlainDocument(doc, 4));
    // Handed over before start-up, the document is held back and its window opens during
    // Event_Open.
    app->OpenDocument(doc);
    updates.onExecute = [] { Updater::UpdaterWindow::instance()->show(); };
    app->Event_Open();
    QApplication::processEvents();
    ASSERT_EQ(windowsOf<Window1>().size(), 1);
    Window1 *document = windowsOf<Window1>().first();
    ASSERT_TRUE(Updater::UpdaterWindow::isOpen());
    QWidget *offer = Updater::UpdaterWindow::instance();
    EXPECT_EQ(QApplication::activeWindow(), offer);
    // A QPointer turns null when its object is destroyed, which is how the test notices that the
    // hold has ended. The assertion after it matters: if the child were not found, the later check
    // for null would pass without proving anything.
    const QPointer<QObject> front = offer->findChild<QObject *>(QStringLiteral("launchFront"));
    ASSERT_TRUE(front);

    // The late activation, as the platform delivers it: the offer takes the keyboard back after it.
    ActivationRecorder activations;
    // windowHandle() is null until the widget has a native window, so this works only once the
    // document window has been shown.
    document->windowHandle()->requestActivate();
    EXPECT_TRUE(QTest::qWaitFor([&] { return activations.activatedInTurn(document, offer); }, kHangGuardMs));
    EXPECT_EQ(QApplication::activeWindow(), offer);
    EXPECT_EQ(menus::MainMenuBar::instance().windowsByActivation().value(0), offer);

    // A click activates its window just before the click itself arrives; the click ends the offer's
    // hold on the front, and the window keeps the keyboard.
    const qsizetype beforeClick = activations.activated.size();
    document->windowHandle()->requestActivate();
    ASSERT_TRUE(QTest::qWaitFor([&] { return activations.activated.indexOf(document, beforeClick) >= 0; },
                                kHangGuardMs));
    // Taken after the document's activation has arrived, so whatever follows from this index on is
    // a reaction to the click.
    const qsizetype clicked = activations.activated.size();
    QTest::mouseClick(document, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    // Waits for either outcome, the hold ending or the offer coming forward again, so that a wrong
    // result is reported at once and not after the full guard time.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !front || activations.activated.indexOf(offer, clicked) >= 0; },
                                kHangGuardMs));
    EXPECT_FALSE(front) << "the click ended the offer's hold on the front";
    // Delivers activations that are still queued; without this the next check could pass merely
    // because the offer's return had not arrived yet.
    QApplication::processEvents();
    EXPECT_EQ(activations.activated.indexOf(offer, clicked), -1);
    EXPECT_EQ(QApplication::activeWindow(), document);
    delete offer;
}

TEST_F(AppStartup, APreferenceFileThatCannotBeReadIsNeverOverwrittenWithDefaults)
{
    ASSERT_TRUE(QDir().mkpath(prefPath())); // a folder where the file should be: not readable as a file
    app->Event_Open();
    EXPECT_FALSE(app->preferencesLoaded());
    EXPECT_EQ(app->FontinKoko_otsikko, 24) << "start-up goes on with the defaults";
    // With the folder gone the path is free and a write could succeed, so a file still missing
    // after the quit shows that the App chose not to write.
    ASSERT_TRUE(QDir(prefPath()).removeRecursively());
    app->Event_Close();
    EXPECT_FALSE(QFileInfo::exists(prefPath()));
}

// The folder of the file turns unwritable during the run (here: a plain file takes its name, which
// fails for root too): the quit tells which file and why, and goes on.
TEST_F(AppStartup, APreferenceFileThatCannotBeWrittenAtQuitIsToldWithItsNameAndReason)
{
    // The cfg folder does not exist yet, so a plain file can take its name later and block the
    // path.
    const QString path = dir.path("cfg/PalstoraPref");
    app->setPreferenceFilePath(path);
    app->Event_Open();
    ASSERT_TRUE(app->preferencesLoaded()) << "no file yet is the first launch";
    apptest::writeFile(dir.path("cfg"), "not a folder");

    app->Event_Close();
    ASSERT_EQ(testsupport::dialogs().cautions.size(), 1);
    const QString caution = testsupport::dialogs().cautions.first();
    EXPECT_TRUE(caution.contains(QDir::toNativeSeparators(path))) << caution.toStdString();
    QString reason;
    // Repeats the same failing write to obtain the reason text, which avoids spelling out a system
    // message here. It must not be empty, because contains() is true for an empty string.
    EXPECT_FALSE(preferenssimoduli::keraaPrefTiedot(path, QStringLiteral("x,1"), &reason));
    ASSERT_FALSE(reason.isEmpty());
    EXPECT_TRUE(caution.contains(reason)) << caution.toStdString();
    EXPECT_TRUE(testsupport::dialogs().questions.isEmpty()) << "told, never asked: the quit goes on";

    // The recorded dialogs accumulate, so they are cleared to judge the second quit alone. That
    // quit also has to create the cfg folder again.
    testsupport::dialogs().clear();
    ASSERT_TRUE(QFile::remove(dir.path("cfg")));
    app->Event_Close();
    EXPECT_TRUE(testsupport::dialogs().cautions.isEmpty()) << "a file that is written says nothing";
    EXPECT_TRUE(QFileInfo(path).isFile());
}

TEST_F(AppStartup, PrinterSetupFromTheSystemSettings)
{
    AsetusModuuli::writePrinterSetup(QString());
    app->Event_Open();
    EXPECT_TRUE(app->printteriAsetukset.isEmpty()) << "an empty stored setup stays empty";

    closeAllWindows();
    // Releasing the old App first keeps two from existing at once, since a plain assignment would
    // build the new one before destroying the old. The new App needs its preference path set again
    // before launch.
    app.reset();
    app = std::make_unique<App>();
    app->setPreferenceFilePath(dir.path("PalstoraPref"));
    AsetusModuuli::writePrinterSetup(QStringLiteral("Letter;landscape"));
    app->Event_Open();
    EXPECT_EQ(app->printteriAsetukset, QStringLiteral("Letter;landscape"));
    EXPECT_EQ(ui_text::appSettings().printteriAsetukset, QStringLiteral("Letter;landscape"));

    app->printerSetupChanged(QStringLiteral("A3"));
    EXPECT_EQ(app->printteriAsetukset, QStringLiteral("A3"));
    EXPECT_EQ(AsetusModuuli::readPrinterSetup(), QStringLiteral("Letter;landscape"))
        << "page setup keeps it for the run only";
    app->storePrinterSetupPreference(QStringLiteral("A3"));
    EXPECT_EQ(AsetusModuuli::readPrinterSetup(), QStringLiteral("A3"));

    // The temporary QSettings is destroyed at the end of this statement, which writes the number
    // out before LueAsetus reads the key.
    QSettings(dir.path("system-settings.ini"), QSettings::IniFormat)
        .setValue(QString::fromLatin1(AsetusModuuli::kPrinterSetupKey), 42);
    EXPECT_EQ(AsetusModuuli::LueAsetus(QString::fromLatin1(AsetusModuuli::kPrinterSetupKey)), QString())
        << "a value that is not text reads as empty";
}

class AppReopen : public AppStartup
{
protected:
    // Writes a preference file made of default settings, the two flags, the last document, an
    // empty printer setup and an empty recent list. Passing true for startOff keeps the start
    // window away. Call it before Event_Open; a failed ASSERT leaves only this helper, not the
    // calling test.
    void storeSettings(bool startOff, bool reopen, const QString &last)
    {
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
    // The key has to be held while Event_Open runs, and is released straight after so that the
    // quit later sees a normal keyboard.
    testsupport::keyboard().held = Qt::AltModifier;
    app->Event_Open();
    testsupport::keyboard().held = Qt::NoModifier;
    const QList<Window1 *> windows = windowsOf<Window1>();
    ASSERT_EQ(windows.size(), 2);
    int empty = 0;
    for (Window1 *w : windows)
        empty += w->documentPath().isEmpty() ? 1 : 0;
    EXPECT_EQ(empty, 1);
    EXPECT_FALSE(app->AlaNaytaAlkuIkkunaa);
    EXPECT_TRUE(windowsOf<aloitusIkkuna>().isEmpty()) << "the last document's window closed it";
    app->Event_Close();
    // The closing angle bracket is the start of the record terminator, so the match requires the
    // value to be exactly 0.
    EXPECT_TRUE(
        preferenssimoduli::sijoitaPrefTiedot(prefPath()).contains(QStringLiteral("AlaNaytaAlkuIkkunaa,0<")));
}

TEST_F(AppReopen, ALastDocumentThatIsAFolderOpensNothing)
{
    const QString folder = dir.path("Folder.pstrdb");
    ASSERT_TRUE(QDir().mkpath(folder));
    storeSettings(true, true, folder);
    app->Event_Open();
    // Start-up may still show an empty window to carry the menus, so the loop rules out only
    // windows that hold a document.
    for (Window1 *w : windowsOf<Window1>())
        EXPECT_TRUE(w->documentPath().isEmpty());
    EXPECT_EQ(testsupport::dialogs().total(), 0);
}

// A last document that another program holds locked is in use, not foreign: the reopen at start-up,
// File > Open and the open-document event all say so, open nothing and keep the document listed.
TEST_F(AppReopen, ALockedDocumentIsCalledInUseByEveryWayOfOpening)
{
    const QString doc = dir.path("Held.pstrdb");
    ASSERT_TRUE(testsupport::createPlainDocument(doc, 8));
    storeSettings(true, true, doc);
    // Shortens the wait for a locked database to 100 ms, as each of the three attempts has to sit
    // it out. The setting is shared, so the previous value is kept and put back below.
    const int previousWait = sqlite::testing::setBusyTimeout(100);
    const QStringList inUse{document::DocumentFileTexts::kInUseNotOpened().arg("Held.pstrdb")};
    struct Case
    {
        const char *name;
        std::function<void()> open;
    };
    // The start-up case comes first because the other two act on an App that is already running.
    const Case cases[] = {
        {"reopen at start-up", [&] { app->Event_Open(); }},
        {"File > Open", [&] { app->latr_avaaPaikallinenTietokanta(doc); }},
        {"open-document event", [&] { app->Event_OpenDocument(doc); }},
    };
    {
        // The inner block limits the lock's lifetime: past its end the same document has to open
        // normally.
        testsupport::OtherProgramLock lock(doc);
        ASSERT_TRUE(lock.holds());
        for (const Case &c : cases) {
            SCOPED_TRACE(c.name);
            // Clears what the previous case left, so the comparison below sees exactly one caution
            // from this way of opening.
            testsupport::resetPlatform();
            sqlite::testing::forgetRefusal();
            c.open();
            EXPECT_EQ(testsupport::dialogs().cautions, inUse);
            for (Window1 *w : windowsOf<Window1>())
                EXPECT_TRUE(w->documentPath().isEmpty());
        }
    }
    EXPECT_EQ(app->viimeksiAvattuDokumentti, QFileInfo(doc).absoluteFilePath()) << "still the one to reopen";
    sqlite::testing::setBusyTimeout(previousWait);
    sqlite::testing::forgetRefusal();
    testsupport::resetPlatform();
    app->latr_avaaPaikallinenTietokanta(doc);
    EXPECT_EQ(testsupport::dialogs().total(), 0);
    int showing = 0;
    for (Window1 *w : windowsOf<Window1>())
        showing += w->documentPath() == QFileInfo(doc).absoluteFilePath() ? 1 : 0;
    // Exactly one window shows the document, so the refused attempts have left no second copy to
    // open later.
    EXPECT_EQ(showing, 1);
}

TEST_F(AppStartup, DocumentsHandedOverBeforeStartUpOpenAfterIt)
{
    const QString doc = dir.path("Given.pstrdb");
    ASSERT_TRUE(testsupport::createPlainDocument(doc, 4));
    app->OpenDocument(doc);
    EXPECT_TRUE(windowsOf<Window1>().isEmpty());
    app->Event_Open();
    ASSERT_EQ(windowsOf<Window1>().size(), 1);
    EXPECT_EQ(app->RecentItems->Count(), 1);
}

// ---------------------------------------------------------------------------------------------
