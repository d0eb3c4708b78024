/*
 * Holds the program's shared state for one run and drives its start-up, its application-wide
 * events and its preference file. The constructor ties the object's references to the shared
 * settings, clears them and registers the object with the windows, the updater and the custom
 * pages. Event_Open() then fills in defaults, lays the stored preferences over them and decides
 * which windows appear; Event_Close() writes the preferences back. Between the two, an event
 * filter on the application object keeps the window order, closes start windows and ends the
 * program once no window is left. The destructor takes the registrations back in a set order.
 */
#include "app/App.h"

#include "app/AsetusModuuli.h"
#include "app/PreferenceFile.h"
#include "app/RecentItems.h"
#include "app/ShellPlatform.h"
#include "document/DocumentFile.h"
#include "document/Sivurakenneluokka.h"
#include "document_window/Window1.h"
#include "menus/MainMenuBar.h"
#include "platform/Dialogs.h"
#include "platform/Keyboard.h"
#include "ui_text/AppSettings.h"
#include "ui_text/Text.h"
#include "update/UpdaterWindow.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QFileOpenEvent>
#include <QMenu>
#include <QTimer>

#include <cmath>
#include <exception>

namespace {

// Set by the constructor and cleared by the destructor, there only if it still points to the
// object being destroyed.
App *g_app = nullptr;

// A start-up step that fails is logged and the next one still runs.
template <typename F> void runStep(const char *name, F &&step)
{
    // Both handlers swallow what the step throws, so a failure costs that step's remaining lines
    // and nothing after it.
    try {
        step();
    } catch (const std::exception &e) {
        qWarning("Palstora: start-up step \"%s\" failed: %s", name, e.what());
    } catch (...) {
        qWarning("Palstora: start-up step \"%s\" failed", name);
    }
}

} // namespace

const App::VersionData &App::version()
{
    // Built on the first call and shared by later callers, so the returned reference stays valid
    // for the rest of the run.
    static const VersionData data;
    return data;
}

// The reference members are bound to fields of structures that live outside this object. settings
// is declared before the members initialised from it, and members are initialised in declaration
// order, so it must stay first in the class.
App::App(QObject *parent)
    : QObject(parent), settings(ui_text::appSettings()), printteriAsetukset(settings.printteriAsetukset),
      ViimeksiValittuDokumenttiKansio(settings.ViimeksiValittuDokumenttiKansio),
      ViimeksiValittuKuvatiedostoKansio(settings.ViimeksiValittuKuvatiedostoKansio),
      CustomPageTietokantaTiedosto(settings.CustomPageTietokantaTiedosto),
      FontinKoko_alaotsikko(settings.FontinKoko_alaotsikko),
      FontinKoko_arkkitekstit(settings.FontinKoko_arkkitekstit),
      FontinKoko_otsikko(settings.FontinKoko_otsikko),
      FontinKoko_sivutekstit(settings.FontinKoko_sivutekstit), Fontti_alaotsikko(settings.Fontti_alaotsikko),
      Fontti_arkkitekstit(settings.Fontti_arkkitekstit), Fontti_otsikko(settings.Fontti_otsikko),
      Fontti_sivutekstit(settings.Fontti_sivutekstit), AlaNaytaAlkuIkkunaa(settings.AlaNaytaAlkuIkkunaa),
      avaaAutomaattisestiViimeksiKaytettyDoc(settings.avaaAutomaattisestiViimeksiKaytettyDoc),
      CustomSivutPaikka(settings.CustomSivutPaikka), naytaLegendSivulla(settings.naytaLegendSivulla),
      SeedUserName(document::seedUserSettings().SeedUserName),
      SeedUserPassword(document::seedUserSettings().SeedUserPassword),
      m_preferenceFile(preferenssimoduli::preferenceFilePath())
{
    // The fields are not owned by this object and may still hold values from an earlier one, so
    // they are emptied before anything else can read them.
    resetSettings();
    g_app = this;
    setAppServices(this);
    Updater::setApplication(this);
    Updater::setDialogHost(&Updater::UpdaterWindow::host());
    setCustomPagesHost(this);
    // A filter on the application object sees the events of the objects in its thread, which is
    // how eventFilter() learns of windows and menus it did not create.
    if (QCoreApplication::instance())
        QCoreApplication::instance()->installEventFilter(this);
}

App::~App()
{
    // The filter goes first: deleting the start window below would otherwise still send events
    // through a half-destroyed object.
    if (QCoreApplication::instance())
        QCoreApplication::instance()->removeEventFilter(this);
    // The QPointer is null if the window has already been destroyed, so it is not deleted twice.
    if (m_startWindow)
        delete m_startWindow.data();
    // These actions come from RecentItems, so the menu has to let go of them before the manager is
    // deleted further down.
    menus::MainMenuBar::instance().setOpenRecentActions({});
    // The application's menu handlers are bound under a null owner and capture this object, so
    // they must go before it does.
    menus::MainMenuBar::instance().unbindAll(nullptr);
    // Compared first, so that a registration taken over by another object is left in place.
    if (appServices() == this)
        setAppServices(nullptr);
    if (customPagesHost() == this)
        setCustomPagesHost(nullptr);
    // The callback captures this object while the settings outlive it.
    settings.locateCustomPageLibrary = nullptr;
    if (g_app == this)
        g_app = nullptr;
    delete RecentItems;
    RecentItems = nullptr;
    // Last of all: a pending update installs itself when it is released.
    UpdateInitiater.reset();
    // Cleared after the pending update is released, so the updater still has its application
    // registered while the update installs itself.
    if (Updater::application() == this)
        Updater::setApplication(nullptr);
    if (Updater::dialogHost() == &Updater::UpdaterWindow::host())
        Updater::setDialogHost(nullptr);
}

App *App::instance()
{
    return g_app;
}

// Clears the shared fields, which the references of this class show at once. The last opened
// document, kirjoitinasetukset and the seed user are not touched.
void App::resetSettings()
{
    settings.printteriAsetukset.clear();
    settings.Fontti_otsikko.clear();
    settings.Fontti_alaotsikko.clear();
    settings.Fontti_arkkitekstit.clear();
    settings.Fontti_sivutekstit.clear();
    settings.FontinKoko_otsikko = 0;
    settings.FontinKoko_alaotsikko = 0;
    settings.FontinKoko_arkkitekstit = 0;
    settings.FontinKoko_sivutekstit = 0;
    settings.naytaLegendSivulla = false;
    settings.AlaNaytaAlkuIkkunaa = false;
    settings.avaaAutomaattisestiViimeksiKaytettyDoc = false;
    settings.ViimeksiValittuDokumenttiKansio.clear();
    settings.ViimeksiValittuKuvatiedostoKansio.clear();
    settings.CustomSivutPaikka[0] = 0;
    settings.CustomSivutPaikka[1] = 0;
    settings.CustomPageTietokantaTiedosto.clear();
    // Gives the library path as it stands after the attempt to open it; if the attempt sets no
    // path, the caller gets back what was there before.
    settings.locateCustomPageLibrary = [this] {
        AvaaCustomPageTietokanta();
        return CustomPageTietokantaTiedosto;
    };
}

document::Sivurakenneluokka *App::sivurakenneKopio() const
{
    return document::sivurakenneKopio();
}

QString App::latr_avaa_vanha_tiedosto()
{
    return ui_text::text("App.latr_avaa_vanha_tiedosto", "Avaa Palstora-dokumentti");
}

QString App::latr_nimeton_oletusnimi()
{
    return ui_text::text("App.latr_nimeton_oletusnimi", "Untitled.pstrdb");
}

QString App::kUusiKohdeAvoinna()
{
    return ui_text::text(
        "App.kUusiKohdeAvoinna",
        "\"%1\" is open in a window. Close it first, or choose another name for the new document.");
}

QString App::kPreferenssitEiTallentuneet()
{
    return ui_text::text("App.kPreferenssitEiTallentuneet",
                         "The preferences could not be saved in \"%1\": %2. The recent documents, fonts "
                         "and window positions of this session will not be there at the next launch.");
}

// ---------------------------------------------------------------------------------------------
// Start-up and quit

void App::Event_Open()
{
    // The Window menu lists the open windows by itself (the shared menu bar fills it on opening),
    // so there is nothing to hand to the system here.
    runStep("update check", [this] { PaivitaPalstora(false); });
    // Must run before the preference file is read, because applyPreferenceText() is given the
    // manager to work with. The null test keeps a second run from building another manager and
    // connecting it twice.
    runStep("open recent", [this] {
        if (!RecentItems) {
            RecentItems = new RecentItemsManager;
            connect(RecentItems, &RecentItemsManager::entriesChanged, this, [this] {
                menus::MainMenuBar::instance().setOpenRecentActions(RecentItems->entryActions());
            });
            connect(RecentItems, &RecentItemsManager::openRequested, this, &App::OpenDocument);
        }
        RecentItems->setLimit(10);
    });
    // Comes before the preference file, so that stored fonts and sizes replace these values and
    // not the other way round.
    runStep("default fonts", [this] {
        Fontti_otsikko = Fontti_alaotsikko = Fontti_arkkitekstit = Fontti_sivutekstit =
            QStringLiteral("Helvetica");
        FontinKoko_otsikko = 24;
        FontinKoko_alaotsikko = 14;
        FontinKoko_arkkitekstit = 10;
        FontinKoko_sivutekstit = 10;
    });
    // An empty answer leaves the setup as it is instead of overwriting it.
    runStep("printer setup", [this] {
        const QString setup = AsetusModuuli::readPrinterSetup();
        if (!setup.isEmpty())
            printteriAsetukset = setup;
    });
    runStep("preference file", [this] { luePreferenssit(); });
    runStep("seed user", [] { loadSeedUserSettings(); });
    // The Option key held at launch opens an empty document window. It is shown before the start
    // window on purpose of order: a document window that shows closes the start windows already
    // visible.
    runStep("empty document window", [] {
        if (platform::optionKey()) {
            auto *w = new Window1;
            w->show();
        }
    });
    // The same key also brings the start window back for a user who has switched it off, so this
    // has to stand between reading the preferences and the test below.
    runStep("start window switch", [this] {
        if (platform::optionKey())
            AlaNaytaAlkuIkkunaa = false;
    });
    runStep("start window", [this] {
        if (!AlaNaytaAlkuIkkunaa)
            showStartWindow();
    });
    // Runs after the start window is shown; a document window that then appears closes it through
    // eventFilter(). A path that is now a folder is skipped here, while a missing file is passed
    // on to the open command.
    runStep("reopen last document", [this] {
        if (avaaAutomaattisestiViimeksiKaytettyDoc && !viimeksiAvattuDokumentti.isEmpty() &&
            !QFileInfo(viimeksiAvattuDokumentti).isDir())
            latr_avaaPaikallinenTietokanta(viimeksiAvattuDokumentti);
    });

    // Set before the held documents are opened, since from here on documents need not wait and
    // quitWhenNoWindowIsLeft() starts to act.
    m_startupFinished = true;
    runStep("handed-over documents", [this] {
        // The list is moved out first, so the member can change while the loop runs.
        const QStringList pending = std::exchange(m_pendingDocuments, {});
        for (const QString &path : pending)
            Event_OpenDocument(path);
    });
    // Desktops without a global menu bar would show nothing at all when neither the start window
    // nor a document opened; an empty document window then carries the menus.
    runStep("first window", [] {
        // Popups and tooltips do not count as windows; the first other visible one ends the step.
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (w->isVisible() && w->windowType() != Qt::Popup && w->windowType() != Qt::ToolTip)
                return;
        }
        auto *w = new Window1;
        w->show();
    });
    // The check runs first and may offer an update before the start window or a reopened document
    // shows; the offer stays in front of them, or it is easily missed.
    runStep("update dialog in front", [] {
        if (!Updater::UpdaterWindow::isOpen())
            return;
        Updater::UpdaterWindow *offer = Updater::UpdaterWindow::instance();
        if (!offer->isVisible())
            return;
        offer->takeFrontAtLaunch();
    });
}

void App::loadSeedUserSettings()
{
    // The user row of new documents comes from the system settings; an installation may set its
    // own values there. What is not set (or empty) keeps the built-in default.
    document::SeedUserSettings seed;
    const QString name = AsetusModuuli::LueAsetus(QString::fromLatin1(kSeedUserNameKey));
    const QString password = AsetusModuuli::LueAsetus(QString::fromLatin1(kSeedUserPasswordKey));
    if (!name.isEmpty())
        seed.SeedUserName = name;
    if (!password.isEmpty())
        seed.SeedUserPassword = password;
    // Assigned in place as a whole: the application's SeedUserName and SeedUserPassword refer to
    // these fields and show the new values, and a value no longer set falls back to its default.
    document::seedUserSettings() = seed;
}

void App::Event_Close()
{
    if (!m_preferencesLoaded) {
        // Writing now would replace the user's settings with defaults.
        qWarning("Palstora: the preference file was not read at launch; it is left as it is");
        return;
    }
    QString reason;
    if (tallennaPreferenssit(&reason))
        return;
    qWarning("Palstora: the preference file could not be written: %s", qPrintable(m_preferenceFile));
    // Told, not asked: the quit goes on whatever the answer.
    platform::dialogs().caution(
        kPreferenssitEiTallentuneet().arg(QDir::toNativeSeparators(m_preferenceFile), reason));
}

void App::showStartWindow()
{
    // While the QPointer holds a window, no second one is built; it turns null by itself when the
    // window is destroyed.
    if (m_startWindow)
        return;
    m_startWindow = new aloitusIkkuna(this);
    m_startWindow->show();
}

void App::closeStartWindows()
{
    // Searches the top-level windows instead of using m_startWindow, so any visible start window
    // is closed, whoever made it.
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (auto *start = qobject_cast<aloitusIkkuna *>(w); start && start->isVisible())
            start->close();
    }
}

void App::quitWhenNoWindowIsLeft()
{
    // With quitOnLastWindowClosed() on, Qt ends the program itself. During start-up there may be
    // no window for a moment, which must not end the run.
    if (!m_startupFinished || QApplication::quitOnLastWindowClosed())
        return;
    // The close event is seen before the window has handled it: the window is still visible and
    // may refuse. The zero timer puts the count off until the event loop runs again, when the
    // outcome is known.
    QTimer::singleShot(0, this, [] {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (w->isVisible() && w->windowType() != Qt::Popup && w->windowType() != Qt::ToolTip)
                return;
        }
        QCoreApplication::quit();
    });
}

// Watches without consuming, with one exception: a FileOpen event sent to the application object
// stops here, even when it names no file.
bool App::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::FileOpen:
        if (watched == QCoreApplication::instance()) {
            const QString file = static_cast<QFileOpenEvent *>(event)->file();
            if (!file.isEmpty())
                OpenDocument(file);
            return true;
        }
        break;
    case QEvent::WindowActivate:
        if (auto *w = qobject_cast<Window1 *>(watched)) {
            // Moves the window to the front without a duplicate and drops entries whose window is
            // gone: with A, B and a null entry, activating B leaves B, A.
            m_activation.removeAll(w);
            m_activation.removeAll(nullptr);
            m_activation.prepend(w);
        }
        break;
    case QEvent::Show:
        if (qobject_cast<Window1 *>(watched)) {
            closeStartWindows();
        } else if (auto *menu = qobject_cast<QMenu *>(watched)) {
            // Refreshed as the menu shows, so its entries are current whenever the user opens it.
            if (menu->objectName() == QLatin1String("Menu_OpenRecent_Item") && RecentItems)
                RecentItems->refreshEntries();
        }
        break;
    case QEvent::Close:
        // isWidgetType() makes the cast valid, and isWindow() leaves out widgets closed inside
        // another window.
        if (watched->isWidgetType() && static_cast<QWidget *>(watched)->isWindow())
            quitWhenNoWindowIsLeft();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------------------------
// Preference file

void App::luePreferenssit()
{
    // Lowered first and raised on the last line, so a failed read, or an exception while applying
    // the text, leaves it false and Event_Close() will not overwrite the file.
    m_preferencesLoaded = false;
    bool ok = true;
    const QString content = preferenssimoduli::sijoitaPrefTiedot(m_preferenceFile, &ok);
    if (!ok) {
        qWarning("Palstora: the preference file could not be read: %s", qPrintable(m_preferenceFile));
        return;
    }
    applyPreferenceText(content, {&settings, &viimeksiAvattuDokumentti, &kirjoitinasetukset, RecentItems});
    m_preferencesLoaded = true;
}

// Hands over the same four sources that luePreferenssit() fills; the two lists must stay in step.
bool App::tallennaPreferenssit(QString *error)
{
    const QString text =
        buildPreferenceText({&settings, &viimeksiAvattuDokumentti, &kirjoitinasetukset, RecentItems});
    return preferenssimoduli::keraaPrefTiedot(m_preferenceFile, text, error);
}

// Reverses viimeksiKaytettyStringina(). Text that does not decode, or a reference that resolves to
// no file, leaves the current document path unchanged.
void App::viimeksiKaytettyFolderItemina(const QString &value)
{
    QByteArray ref;
    if (!prefcodec::fromBase64Lines(value, &ref))
        return;
    const QString file = prefcodec::resolveReference(ref);
    if (!file.isEmpty())
        viimeksiAvattuDokumentti = file;
}

QString App::viimeksiKaytettyStringina() const
{
    if (viimeksiAvattuDokumentti.isEmpty())
        return {};
    return prefcodec::toBase64Lines(prefcodec::fileReference(viimeksiAvattuDokumentti));
}

// On Windows C:\a\b becomes C:/a/b; elsewhere the path comes back unchanged.
QString App::TiedostoPolusta(const QString &path)
{
    if (path.isEmpty())
        return {};
    return QDir::fromNativeSeparators(path);
}
