#include "AppTestSupport.h"

#include "app/AboutWindow.h"
#include "app/AsetusModuuli.h"
#include "app/InstanceChannel.h"
#include "canvas/FPkangas.h"
#include "custom_pages/CustomPageIkkuna.h"
#include "document/Sqlite.h"
#include "document/laiterekisteriKyselyt_vajaa.h"
#include "menus/MainMenuBar.h"
#include "preferences/Asetukset_ikkuna.h"
#include "support/FakeOpener.h"
#include "ui_text/AppSettings.h"
#include "update/UpdateInitiater.h"
#include "update/Versions.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QScopeGuard>

#include <unistd.h>

using apptest::AppTest;
using apptest::tablesOf;
using apptest::writeFile;

// The application's commands: tool windows, centring, help, update, library, About, menus, preferences.

class AppCommands : public AppTest
{
};

// Checks which commands reuse an open window and which make another, counting the windows after
// each call.
TEST_F(AppCommands, ToolWindowsAreSingleInstance)
{
    app->_Menu_Item_About_Action();
    app->_Menu_Item_About_Action();
    EXPECT_EQ(windowsOf<About_ikkuna>().size(), 1);
    windowsOf<About_ikkuna>().first()->close();
    // A closed window is destroyed by a deferred delete, which needs handling here because no
    // event loop is running; until then it would still be counted.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(windowsOf<About_ikkuna>().isEmpty());
    app->_Menu_Item_About_Action();
    EXPECT_EQ(windowsOf<About_ikkuna>().size(), 1) << "a closed one is made again";

    // The menu keeps to one Preferences window; the flatplan's "Fonts" opens a new one each time,
    // on the Fonts page.
    EXPECT_TRUE(app->_Menu_Item_Asetukset_Action(0));
    EXPECT_TRUE(app->_Menu_Item_Asetukset_Action(0));
    // ASSERT rather than EXPECT, because first() on the next line needs a list that is not empty.
    ASSERT_EQ(windowsOf<Asetukset_ikkuna>().size(), 1);
    EXPECT_EQ(windowsOf<Asetukset_ikkuna>().first()->currentPage(), 0);
    app->showPreferences(1);
    app->showPreferences(1);
    const QList<Asetukset_ikkuna *> prefs = windowsOf<Asetukset_ikkuna>();
    // One window from the menu plus one for each of the two showPreferences(1) calls.
    ASSERT_EQ(prefs.size(), 3);
    EXPECT_EQ(std::count_if(prefs.cbegin(), prefs.cend(),
                            [](Asetukset_ikkuna *w) { return w->currentPage() == 1; }),
              2);
    for (Asetukset_ikkuna *w : prefs) {
        if (w->currentPage() == 1) {
            EXPECT_EQ(w->contentArea()->size(), Asetukset_ikkuna::kFontsSize);
        }
    }
    // With three windows open the menu still finds one to reuse, so the count stays at 3.
    EXPECT_TRUE(app->_Menu_Item_Asetukset_Action(0));
    EXPECT_EQ(windowsOf<Asetukset_ikkuna>().size(), 3);

    EXPECT_FALSE(app->isCustomPageLibraryOpen());
    // The menu handler and the direct call are two ways in, and both must end at the same window.
    app->_Menu_WindowMenuTextCustomPage_Action();
    app->showCustomPageLibrary();
    EXPECT_EQ(windowsOf<CustomPageIkkuna>().size(), 1);
    EXPECT_TRUE(app->isCustomPageLibraryOpen());
}

TEST(AppCentring, Formula)
{
    // The rows fit x as half the free width and y as a third of the free height: for 1440 x 900
    // and 600 x 400, 840 / 2 = 420 and 500 / 3 = 166. A window of height 800 leaves 100 / 3 = 33,
    // and there 110 is expected instead, as it is for one taller than the screen.
    struct Case
    {
        QSize screen, window;
        QPoint expected;
    } cases[] = {
        {{1440, 900}, {600, 400}, {420, 166}},   {{1440, 900}, {300, 800}, {570, 110}},
        {{1000, 900}, {1501, 100}, {-250, 266}}, {{1440, 900}, {325, 168}, {557, 244}},
        {{800, 600}, {800, 2000}, {0, 110}},     {{1441, 901}, {600, 400}, {420, 167}},
    };
    // Fractions are cut towards zero, also below it: a window 1501 wide on a screen of 1000 gives
    // -501 / 2 = -250, not -251.
    for (const Case &c : cases)
        EXPECT_EQ(App::centredPosition(c.screen, c.window), c.expected)
            << c.window.width() << "x" << c.window.height();
}

TEST_F(AppCommands, CentringUsesTheMainScreen)
{
    // The same sizes as the first row of the formula's table, so the position must be the same
    // (420, 166).
    shell.screen = QRect(0, 0, 1440, 900);
    QWidget w;
    w.resize(600, 400);
    App::keskitaIkkuna(&w);
    EXPECT_EQ(w.geometry().topLeft(), QPoint(420, 166));
}

// Walks through three states of the resources folder: missing, present without the PDF, and
// complete. The number in brackets tells the two failures apart.
TEST_F(AppCommands, HelpFileMessagesAndOpening)
{
    App::setResourcesFolder(dir.path("no-such-folder"));
    app->avaaOhjeTiedosto();
    EXPECT_EQ(testsupport::dialogs().messages, QStringList{"The help file is not available. [1]"});

    testsupport::resetPlatform();
    // The language folder now exists but is empty, which leads to message 3 instead of 1.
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
    // Compared in canonical form, since the temporary folder's path may itself run through a link.
    EXPECT_EQ(shell.urls.first(), QUrl::fromLocalFile(QFileInfo(pdf).canonicalFilePath()));
}

TEST_F(AppCommands, HomePageAndFeedback)
{
    app->_HelpMenu_webSivulle_Action();
    app->_HelpMenu_Palaute_Action();
    // ASSERT guards the at() calls below; the addresses are recorded in the order of the two
    // commands.
    ASSERT_EQ(shell.urls.size(), 2);
    EXPECT_TRUE(shell.urls.at(0).path().endsWith(QLatin1String("/en/ohje19.html")));
    EXPECT_EQ(shell.urls.at(1).scheme(), QStringLiteral("mailto"));
}

// With nothing on the system to open them, each Help item says so and names the address.
// The real shell hands the address to the desktop's opener and goes by how it ends: xdg-open ends
// with 3 when it finds no program, and only then is the user told, with the address.
TEST_F(AppCommands, TheRealShellTellsWhenTheOpenerFindsNoProgram)
{
    // Takes the recording shell out, so that the commands run the platform's own code.
    setShellPlatform(nullptr);
    for (const int status : {3, 0}) {
        SCOPED_TRACE(status);
        // Lives for one round only, so each exit status gets a fresh opener on the path.
        testsupport::FakeOpenerOnPath opener(status);
        testsupport::resetPlatform();
        app->_HelpMenu_webSivulle_Action();
        // The address must be the only argument; the newline belongs to the opener's record.
        EXPECT_EQ(opener.arguments(), App::homePageUrl().toUtf8() + '\n');
        if (status == 0) {
            EXPECT_EQ(testsupport::dialogs().total(), 0);
        } else {
            EXPECT_EQ(testsupport::dialogs().cautions, QStringList{App::cannotOpenText()});
            EXPECT_EQ(testsupport::dialogs().details.value(0), App::homePageUrl());
        }
    }
    // Puts the recording shell back. Its empty list then shows that neither round went through it.
    setShellPlatform(&shell);
    EXPECT_TRUE(shell.urls.isEmpty());
}

TEST_F(AppCommands, HelpItemsTellWhenNothingOpensThem)
{
    QDir().mkpath(dir.path("res/en.lproj"));
    const QString pdf = writeFile(dir.path("res/en.lproj/Palstora_help.pdf"), "%PDF-1.4");
    App::setResourcesFolder(dir.path("res"));
    // Makes the recording shell report that nothing could open the address.
    shell.opens = false;
    struct Case
    {
        const char *name;
        std::function<void()> run;
        // A predicate instead of a fixed text, because each command names a different address and
        // the PDF's path is known only at run time.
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
        // value(0) gives an empty text when no detail was recorded, so a missing dialog fails the
        // check instead of ending the run.
        EXPECT_TRUE(c.detail(testsupport::dialogs().details.value(0)))
            << testsupport::dialogs().details.value(0).toStdString();
    }
}

TEST_F(AppCommands, CheckForUpdatesRunsTheInteractiveCheckWithTheSettings)
{
    // Both settings are written before the command, and the checks below expect exactly these
    // values to reach the updater.
    AsetusModuuli::KirjoitaAsetus(App::kUpdateUrlSetting,
                                  "http://updates.example/fpup/Updater/PalstoraUpdateInformation.json");
    AsetusModuuli::KirjoitaAsetus(App::kUpdateKeySetting, "30820122");
    EXPECT_TRUE(app->_OmppuTarkUudetVersiot_Action());
    // Its wait takes input, so it runs from the event loop, not inside the menu that chose it.
    EXPECT_EQ(updates.calls, 0);
    // Lets the queued check run; up to here the command had only scheduled it.
    QApplication::processEvents();
    EXPECT_EQ(updates.interactive, QList<bool>{true});
    EXPECT_EQ(updates.urls.value(0),
              QStringLiteral("http://updates.example/fpup/Updater/PalstoraUpdateInformation.json"));
    EXPECT_EQ(updates.keys.value(0), QStringLiteral("30820122"));
    EXPECT_EQ(updates.folders.value(0), app->PalstoraAppSupportKansio());
    // From now on the recorded updater throws, to show that PaivitaPalstora() keeps the exception
    // to itself.
    updates.throws = true;
    app->PaivitaPalstora(true); // must not escape
    // The direct call does not wait for the event loop: the second call is counted without another
    // processEvents().
    EXPECT_EQ(updates.calls, 2);
}

TEST_F(AppCommands, TheApplicationKeepsAHandedOverUpdateUntilItGoes)
{
    // Updater code finds the application through this registration, which AppVersionString(),
    // StartUpdate() and CancelUpdate() depend on here.
    EXPECT_EQ(Updater::application(), app.get());
    EXPECT_EQ(Updater::AppVersionString(), QStringLiteral("3.2 (123)"));
    auto initiater = std::make_shared<Updater::UpdateInitiater>();
    Updater::StartUpdate(initiater);
    // The application holds the same object, not a copy, until CancelUpdate() clears it.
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
    // The folder is shared with other tests, and a library left there would hide whether this one
    // gets created.
    QFile::remove(file);
    EXPECT_TRUE(app->CustomPageTietokantaTiedosto.isEmpty()) << "nothing at launch";

    ASSERT_TRUE(ui_text::appSettings().locateCustomPageLibrary);
    // Asking for the location is what creates the file, since the path was still empty just
    // before.
    EXPECT_EQ(ui_text::appSettings().locateCustomPageLibrary(), file);
    EXPECT_EQ(tablesOf(file), (QStringList{"customsivut", "versionumero"}));
    auto db = sqlite::Connection::openReadOnly(file);
    const auto rows = db.query(QStringLiteral("SELECT * FROM versionumero"));
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows.first().integer(QStringLiteral("majorversion")), 2);
    // Assigning an empty connection closes the database before its file is removed and rewritten
    // below.
    db = sqlite::Connection();

    // An existing file is used as it is.
    QFile::remove(file);
    writeFile(file, "whatever it holds");
    // Forgetting the path makes the next call look for the file again instead of reusing the
    // remembered one.
    app->CustomPageTietokantaTiedosto.clear();
    app->AvaaCustomPageTietokanta();
    EXPECT_EQ(app->CustomPageTietokantaTiedosto, file);
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The text is no database, so unchanged bytes show that the application neither replaced the
    // file nor wrote tables into it.
    EXPECT_EQ(f.readAll(), QByteArray("whatever it holds"));
    f.close();
    QFile::remove(file);
}

TEST_F(AppCommands, AnEmptyLibraryFileBecomesALibraryAndAFailureIsToldOnce)
{
    // Its own data folder: the test beside it creates and removes the library in the shared one.
    const QByteArray heldHome = qgetenv("HOME");
    qputenv("HOME", dir.path(QStringLiteral("data")).toLocal8Bit());
    // A failed ASSERT returns early, and the guard restores HOME even then, so later tests do not
    // inherit this folder.
    const auto restore = qScopeGuard([&] { qputenv("HOME", heldHome); });
    const QString folder = app->PalstoraAppSupportKansio();
    // Confirms that the changed HOME took effect before files are removed; otherwise the shared
    // library would be the one deleted.
    ASSERT_TRUE(folder.startsWith(dir.path(QStringLiteral("data"))));
    ASSERT_FALSE(folder.isEmpty());
    const QString file = QDir(folder).filePath(QStringLiteral("PalstoraCustomPages.pstrcu"));
    const QString select = QStringLiteral("Select nimi,ID,sivun_sisalto from customsivut");
    struct Case
    {
        const char *name;
        std::function<void()> make;
    };
    const Case cases[] = {
        {"zero bytes", [&] { writeFile(file, {}); }},
        {"a database without tables",
         [&] {
             auto db = sqlite::Connection::create(file);
             ASSERT_TRUE(db.exec(QStringLiteral("PRAGMA user_version=3")));
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(file);
        c.make();
        app->CustomPageTietokantaTiedosto.clear();
        // The query itself triggers the repair: with the path cleared, it has to locate the
        // library and give it tables before it can return rows.
        EXPECT_TRUE(laiterekisteriKyselyt_vajaa::latr_kysyCustomPageTietokannasta(select).has_value());
        EXPECT_EQ(app->CustomPageTietokantaTiedosto, file);
        EXPECT_EQ(tablesOf(file), (QStringList{"customsivut", "versionumero"}));
        // An insert shows that the new table can be written to, not merely that it is listed.
        EXPECT_TRUE(laiterekisteriKyselyt_vajaa::latr_lisaaCustomPageTietokantaan(
            QStringLiteral("insert into customsivut(nimi) values(?1)"), {QStringLiteral("Half ad")}));
    }
    EXPECT_EQ(testsupport::dialogs().total(), 0);

    // A library that cannot be made: every flatplan menu asks again, the user hears of it once.
    QFile::remove(file);
    // A folder in the file's place makes creating the library fail.
    ASSERT_TRUE(QDir().mkpath(file));
    app->CustomPageTietokantaTiedosto.clear();
    for (int menu = 0; menu < 3; ++menu)
        EXPECT_FALSE(laiterekisteriKyselyt_vajaa::latr_kysyCustomPageTietokannasta(select).has_value());
    // The path stays empty after a failure, which is what lets a later menu try again.
    EXPECT_TRUE(app->CustomPageTietokantaTiedosto.isEmpty());
    // Three failed queries, one caution: the list must hold exactly one text.
    EXPECT_EQ(testsupport::dialogs().cautions, QStringList{"Tiedostoa ei luotu"});
    EXPECT_EQ(testsupport::sound().beeps, 0);
    // Once the way is clear again the library is made at the next menu.
    ASSERT_TRUE(QDir(file).removeRecursively());
    EXPECT_TRUE(laiterekisteriKyselyt_vajaa::latr_kysyCustomPageTietokannasta(select).has_value());
    EXPECT_EQ(app->CustomPageTietokantaTiedosto, file);
    QFile::remove(file);
}

TEST(AboutTexts, VersionAndNotice)
{
    // All four numbers are printed even when they are 0, unlike VersionStringFor(), which leaves
    // out a bug number of 0.
    EXPECT_EQ(about::versionText(3, 2, 0, 123), QStringLiteral("v. 3.2.0.123"));
    EXPECT_EQ(about::versionText(4, 0, 0, 0), QStringLiteral("v. 4.0.0.0"));
    const App::VersionData &v = App::version();
    EXPECT_EQ(about::versionText(v.MajorVersion, v.MinorVersion, v.BugVersion, v.NonReleaseVersion),
              QStringLiteral("v. 3.2.0.123"));
    // Stage 3 takes the default branch of VersionStringFor(), in keeping with the text "3.2 (123)"
    // expected elsewhere.
    EXPECT_EQ(v.StageCode, 3);

    // In the first year the notice holds a single year; the " - " of a range appears only for a
    // later one.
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
    // Centred across the 304 wide area: (304 - 64) / 2 = 120.
    EXPECT_EQ(about->Canvas1()->geometry(), QRect(120, 14, 64, 64));
}

TEST_F(AppCommands, MenuEntriesAndHandlersAreBoundByName)
{
    ASSERT_NE(App::WindowMenu(), nullptr);
    ASSERT_NE(App::Menu_OpenRecent_Item(), nullptr);
    // The handlers must be added before the names are looked up below.
    app->_ApplicationAddMenuHandlers();
    auto &bar = menus::MainMenuBar::instance();
    // Entries and handlers meet through these texts, so a renamed entry still compiles and only a
    // check like this notices it.
    for (const char *name :
         {"FileOpen", "FileNew", "Menu_Item_Asetukset", "Menu_WindowMenuTextCustomPage", "Menu_Item_About",
          "HelpMenu_PalstoraOhjeet", "HelpMenu_webSivulle", "HelpMenu_Palaute", "OmppuTarkUudetVersiot"})
        EXPECT_TRUE(bar.isBound(nullptr, QString::fromLatin1(name))) << name;
    // Goes the whole way from the name through the bar to the handler, which the isBound() checks
    // alone do not prove.
    EXPECT_TRUE(bar.trigger(QStringLiteral("Menu_Item_About")));
    EXPECT_EQ(windowsOf<About_ikkuna>().size(), 1);
}

TEST(AppIcon, LoadedOnceAndSixtyFourSquare)
{
    const QImage a = App::palstoraicon_64();
    const QImage b = App::palstoraicon_64();
    EXPECT_EQ(a.size(), QSize(64, 64));
    // Two QImage objects have the same cache key only when they share their data, so the second
    // call did not load the picture again.
    EXPECT_EQ(a.cacheKey(), b.cacheKey());
}

TEST_F(AppCommands, PreferencesSwitchesChangeTheSettingsAtOnce)
{
    app->avaaAutomaattisestiViimeksiKaytettyDoc = true;
    app->AlaNaytaAlkuIkkunaa = true;
    // Built but not shown yet. Setting the boxes from the settings must not run the handlers that
    // write them back.
    Asetukset_ikkuna prefs;
    EXPECT_TRUE(prefs.CBavaaViimeksiKaytettyDoc()->isChecked()) << "set from the settings without writing";
    EXPECT_TRUE(app->AlaNaytaAlkuIkkunaa);
    prefs.CBnaytaLegend()->setChecked(true);
    EXPECT_FALSE(ui_text::appSettings().naytaLegendSivulla) << "nothing is written before the window opens";
    // Put back so that ticking it after show() is a real change; setChecked() with the same state
    // sends no signal.
    prefs.CBnaytaLegend()->setChecked(false);
    prefs.show();
    prefs.CBnaytaLegend()->setChecked(true);
    EXPECT_TRUE(ui_text::appSettings().naytaLegendSivulla);
    prefs.CBavaaViimeksiKaytettyDoc()->setChecked(false);
    EXPECT_FALSE(app->avaaAutomaattisestiViimeksiKaytettyDoc);
    EXPECT_FALSE(app->AlaNaytaAlkuIkkunaa) << "clearing the reopen box brings the start window back";
    // Set again so that the last check can tell whether ticking the box touches it.
    app->AlaNaytaAlkuIkkunaa = true;
    prefs.CBavaaViimeksiKaytettyDoc()->setChecked(true);
    EXPECT_TRUE(app->AlaNaytaAlkuIkkunaa) << "ticking it changes only the reopen switch";
}

TEST_F(AppCommands, CustomPageWindowOpensWhereItWasLeft)
{
    // Index 0 is the left edge and 1 the top.
    app->CustomSivutPaikka[0] = 140;
    app->CustomSivutPaikka[1] = 90;
    {
        // The block destroys the first window before the second is placed from newly set values.
        CustomPageIkkuna w;
        w.show();
        EXPECT_EQ(w.pos(), QPoint(140, 90));
        w.move(200, 150);
        // The move is recorded at once, without waiting for the window to close.
        EXPECT_EQ(app->CustomSivutPaikka[0], 200);
        EXPECT_EQ(app->CustomSivutPaikka[1], 150);
    }
    // A top of 10 falls below the limit, so the window must choose its own place.
    app->CustomSivutPaikka[0] = 0;
    app->CustomSivutPaikka[1] = 10;
    CustomPageIkkuna placed;
    placed.show();
    EXPECT_NE(placed.pos(), QPoint(0, 10)) << "a held top of 20 or less is not used";
}
