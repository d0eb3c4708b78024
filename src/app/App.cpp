#include "app/App.h"

#include "app/AboutWindow.h"
#include "app/AppIcon.h"
#include "app/AsetusModuuli.h"
#include "app/FileTypes.h"
#include "app/PreferenceFile.h"
#include "app/RecentItems.h"
#include "app/ShellPlatform.h"
#include "app/ToolWindows.h"
#include "custom_pages/CustomPageIkkuna.h"
#include "document/DocumentFile.h"
#include "document/Sivurakenneluokka.h"
#include "document/laiterekisteriKyselyt_vajaa.h"
#include "document_window/Window1.h"
#include "platform/Dialogs.h"
#include "platform/Keyboard.h"
#include "preferences/Asetukset_ikkuna.h"
#include "ui_text/AppSettings.h"
#include "ui_text/Catalogue.h"
#include "ui_text/MainMenuBar.h"
#include "ui_text/Text.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QFileOpenEvent>
#include <QMenu>
#include <QSettings>
#include <QStandardPaths>
#include <QTimer>
#include <QUrl>

#include <cmath>
#include <exception>

namespace {

App *g_app = nullptr;
QString g_resourcesOverride;

// A start-up step that fails is logged and the next one still runs.
template <typename F> void runStep(const char *name, F &&step)
{
    try {
        step();
    } catch (const std::exception &e) {
        qWarning("Palstora: start-up step \"%s\" failed: %s", name, e.what());
    } catch (...) {
        qWarning("Palstora: start-up step \"%s\" failed", name);
    }
}

QString canonical(const QString &path)
{
    const QFileInfo info(path);
    const QString c = info.canonicalFilePath();
    return c.isEmpty() ? info.absoluteFilePath() : c;
}

QString folderOf(const QString &path)
{
    return QFileInfo(path).absolutePath();
}

QString documentsFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

// The save dialog of File > New starts in "Documents" at the root of the start-up volume; where
// there is no such folder (most Linux systems) the user's own Documents folder is nearer the intent.
QString rootDocumentsFolder()
{
    const QString root = QDir::rootPath() + QStringLiteral("Documents");
    return QFileInfo(root).isDir() ? root : documentsFolder();
}

} // namespace

const App::VersionData &App::version()
{
    static const VersionData data;
    return data;
}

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
    resetSettings();
    g_app = this;
    setAppServices(this);
    if (QCoreApplication::instance())
        QCoreApplication::instance()->installEventFilter(this);
}

App::~App()
{
    if (QCoreApplication::instance())
        QCoreApplication::instance()->removeEventFilter(this);
    if (m_startWindow)
        delete m_startWindow.data();
    ui_text::MainMenuBar::instance().setOpenRecentActions({});
    ui_text::MainMenuBar::instance().unbindAll(nullptr);
    if (appServices() == this)
        setAppServices(nullptr);
    settings.locateCustomPageLibrary = nullptr;
    if (g_app == this)
        g_app = nullptr;
    delete RecentItems;
    RecentItems = nullptr;
    // Last of all: a pending update installs itself when it is released.
    UpdateInitiater.reset();
}

App *App::instance()
{
    return g_app;
}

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

// ---------------------------------------------------------------------------------------------
// Start-up and quit

void App::Event_Open()
{
    // The Window menu lists the open windows by itself (the shared menu bar fills it on opening),
    // so there is nothing to hand to the system here.
    runStep("update check", [this] { PaivitaPalstora(false); });
    runStep("open recent", [this] {
        if (!RecentItems) {
            RecentItems = new RecentItemsManager;
            connect(RecentItems, &RecentItemsManager::entriesChanged, this, [this] {
                ui_text::MainMenuBar::instance().setOpenRecentActions(RecentItems->entryActions());
            });
            connect(RecentItems, &RecentItemsManager::openRequested, this, &App::OpenDocument);
        }
        RecentItems->setLimit(10);
    });
    runStep("default fonts", [this] {
        Fontti_otsikko = Fontti_alaotsikko = Fontti_arkkitekstit = Fontti_sivutekstit =
            QStringLiteral("Helvetica");
        FontinKoko_otsikko = 24;
        FontinKoko_alaotsikko = 14;
        FontinKoko_arkkitekstit = 10;
        FontinKoko_sivutekstit = 10;
    });
    runStep("printer setup", [this] {
        const QString setup = AsetusModuuli::readPrinterSetup();
        if (!setup.isEmpty())
            printteriAsetukset = setup;
    });
    runStep("preference file", [this] { luePreferenssit(); });
    runStep("seed user", [] { loadSeedUserSettings(); });
    runStep("empty document window", [] {
        if (platform::optionKey()) {
            auto *w = new Window1;
            w->show();
        }
    });
    runStep("start window switch", [this] {
        if (platform::optionKey())
            AlaNaytaAlkuIkkunaa = false;
    });
    runStep("start window", [this] {
        if (!AlaNaytaAlkuIkkunaa)
            showStartWindow();
    });
    runStep("reopen last document", [this] {
        if (avaaAutomaattisestiViimeksiKaytettyDoc && !viimeksiAvattuDokumentti.isEmpty() &&
            !QFileInfo(viimeksiAvattuDokumentti).isDir())
            latr_avaaPaikallinenTietokanta(viimeksiAvattuDokumentti);
    });

    m_startupFinished = true;
    runStep("handed-over documents", [this] {
        const QStringList pending = std::exchange(m_pendingDocuments, {});
        for (const QString &path : pending)
            Event_OpenDocument(path);
    });
    // Desktops without a global menu bar would show nothing at all when neither the start window
    // nor a document opened; an empty document window then carries the menus.
    runStep("first window", [] {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (w->isVisible() && w->windowType() != Qt::Popup && w->windowType() != Qt::ToolTip)
                return;
        }
        auto *w = new Window1;
        w->show();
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
    document::seedUserSettings() = seed;
}

void App::Event_Close()
{
    if (!m_preferencesLoaded) {
        // Writing now would replace the user's settings with defaults.
        qWarning("Palstora: the preference file was not read at launch; it is left as it is");
        return;
    }
    if (!tallennaPreferenssit())
        qWarning("Palstora: the preference file could not be written: %s", qPrintable(m_preferenceFile));
}

void App::showStartWindow()
{
    if (m_startWindow)
        return;
    m_startWindow = new aloitusIkkuna(this);
    m_startWindow->show();
}

void App::closeStartWindows()
{
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (auto *start = qobject_cast<aloitusIkkuna *>(w); start && start->isVisible())
            start->close();
    }
}

void App::quitWhenNoWindowIsLeft()
{
    if (!m_startupFinished || QApplication::quitOnLastWindowClosed())
        return;
    QTimer::singleShot(0, this, [] {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (w->isVisible() && w->windowType() != Qt::Popup && w->windowType() != Qt::ToolTip)
                return;
        }
        QCoreApplication::quit();
    });
}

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
            m_activation.removeAll(w);
            m_activation.removeAll(nullptr);
            m_activation.prepend(w);
        }
        break;
    case QEvent::Show:
        if (qobject_cast<Window1 *>(watched)) {
            closeStartWindows();
        } else if (auto *menu = qobject_cast<QMenu *>(watched)) {
            if (menu->objectName() == QLatin1String("Menu_OpenRecent_Item") && RecentItems)
                RecentItems->refreshEntries();
        }
        break;
    case QEvent::Close:
        if (watched->isWidgetType() && static_cast<QWidget *>(watched)->isWindow())
            quitWhenNoWindowIsLeft();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------------------------
// Menus

void App::_ApplicationAddMenuHandlers()
{
    auto &bar = ui_text::MainMenuBar::instance();
    bar.bind(nullptr, QStringLiteral("FileOpen"), [this] { return _FileOpen_Action(); });
    bar.bind(nullptr, QStringLiteral("FileNew"), [this] { return _FileNew_Action(); });
    bar.bindIndexed(nullptr, QStringLiteral("Menu_Item_Asetukset"),
                    [this](int index) { return _Menu_Item_Asetukset_Action(index); });
    bar.bind(nullptr, QStringLiteral("Menu_WindowMenuTextCustomPage"),
             [this] { return _Menu_WindowMenuTextCustomPage_Action(); });
    bar.bind(nullptr, QStringLiteral("Menu_Item_About"), [this] { return _Menu_Item_About_Action(); });
    bar.bind(nullptr, QStringLiteral("HelpMenu_PalstoraOhjeet"),
             [this] { return _HelpMenu_PalstoraOhjeet_Action(); });
    bar.bind(nullptr, QStringLiteral("HelpMenu_webSivulle"),
             [this] { return _HelpMenu_webSivulle_Action(); });
    bar.bind(nullptr, QStringLiteral("HelpMenu_Palaute"), [this] { return _HelpMenu_Palaute_Action(); });
    bar.bind(nullptr, QStringLiteral("OmppuTarkUudetVersiot"),
             [this] { return _OmppuTarkUudetVersiot_Action(); });
    bar.bind(
        nullptr, QStringLiteral("AvaaAskeinenPutsaa"),
        [this] {
            if (RecentItems)
                RecentItems->Clear();
            return true;
        },
        [this] { return RecentItems && RecentItems->Count() > 0; });
}

bool App::_FileOpen_Action()
{
    latr_avaaPaikallinenTietokanta();
    return true;
}

bool App::_FileNew_Action()
{
    latr_luoUusiTietokanta();
    return true;
}

bool App::_Menu_Item_Asetukset_Action(int)
{
    toolwindows::showSingle<Asetukset_ikkuna>([] { return new Asetukset_ikkuna; });
    return true;
}

bool App::_Menu_WindowMenuTextCustomPage_Action()
{
    toolwindows::showSingle<CustomPageIkkuna>([] { return new CustomPageIkkuna; });
    return true;
}

bool App::_Menu_Item_About_Action()
{
    toolwindows::showSingle<About_ikkuna>([] { return new About_ikkuna; });
    return true;
}

bool App::_HelpMenu_PalstoraOhjeet_Action()
{
    avaaOhjeTiedosto();
    return true;
}

QString App::homePageUrl()
{
    return kielet::FP_ohjelmaKotisivuOsoite();
}

QString App::feedbackUrl()
{
    QSettings store;
    return QStringLiteral("mailto:") +
           store.value(QStringLiteral("FeedbackAddress"), QStringLiteral("feedback@palstora.org")).toString();
}

bool App::_HelpMenu_webSivulle_Action()
{
    shellPlatform().openUrl(QUrl(homePageUrl()));
    return true;
}

bool App::_HelpMenu_Palaute_Action()
{
    shellPlatform().openUrl(QUrl(feedbackUrl()));
    return true;
}

bool App::_OmppuTarkUudetVersiot_Action()
{
    PaivitaPalstora(true);
    return true;
}

// ---------------------------------------------------------------------------------------------
// Documents

Window1 *App::windowForDocument(const QString &path) const
{
    if (path.isEmpty())
        return nullptr;
    const QString target = canonical(path);
    for (QWidget *w : QApplication::topLevelWidgets()) {
        auto *doc = qobject_cast<Window1 *>(w);
        if (doc && !doc->documentPath().isEmpty() && canonical(doc->documentPath()) == target)
            return doc;
    }
    return nullptr;
}

bool App::refuseUnlessDocument(const QString &path)
{
    QString message;
    if (document::checkDocumentFile(path, &message))
        return true;
    platform::dialogs().caution(message.isEmpty() ? kielet::FP_vaara_Tiedostomuoto1() : message);
    return false;
}

Window1 *App::openWindowFor(const QString &path, bool loadPublication, bool addToRecent)
{
    auto *w = new Window1;
    w->latr_tietokantaTiedosto(path);
    w->haeJulkaisunID();
    w->nimeaIkkuna();
    if (loadPublication)
        w->HaeJulkaisunPerustiedot();
    if (addToRecent && RecentItems)
        RecentItems->Add(path);
    w->show();
    w->raise();
    w->activateWindow();
    return w;
}

void App::latr_avaaPaikallinenTietokanta(const QString &given)
{
    QString path = given;
    if (path.isEmpty()) {
        const QString folder =
            ViimeksiValittuDokumenttiKansio.isEmpty() ? documentsFolder() : ViimeksiValittuDokumenttiKansio;
        path = shellPlatform().openFileName(QApplication::activeWindow(), latr_avaa_vanha_tiedosto(), folder);
        if (path.isEmpty())
            return;
    }
    if (!filetypes::hasDocumentExtension(path)) {
        platform::dialogs().caution(kielet::FP_vaara_Tiedostomuoto1(), kielet::FP_vaara_Tiedostomuoto2());
        return;
    }
    if (Window1 *open = windowForDocument(path)) {
        viimeksiAvattuDokumentti = QFileInfo(path).absoluteFilePath();
        ViimeksiValittuDokumenttiKansio = folderOf(path);
        toolwindows::bringToFront(open);
        return;
    }
    if (!refuseUnlessDocument(path))
        return;
    viimeksiAvattuDokumentti = QFileInfo(path).absoluteFilePath();
    ViimeksiValittuDokumenttiKansio = folderOf(path);
    openWindowFor(viimeksiAvattuDokumentti, true, false);
}

void App::Event_OpenDocument(const QString &given)
{
    if (given.isEmpty())
        return;
    const QString path = QFileInfo(given).absoluteFilePath();
    if (Window1 *open = windowForDocument(path)) {
        viimeksiAvattuDokumentti = path;
        if (RecentItems)
            RecentItems->Add(path);
        toolwindows::bringToFront(open);
        return;
    }
    if (!refuseUnlessDocument(path))
        return;
    viimeksiAvattuDokumentti = path;
    openWindowFor(path, true, true);
}

void App::OpenDocument(const QString &path)
{
    if (!m_startupFinished) {
        m_pendingDocuments << path;
        return;
    }
    Event_OpenDocument(path);
}

void App::openDroppedDocument(const QString &path)
{
    // Open after the drop has finished, so that a message box does not run inside the drag.
    QTimer::singleShot(0, this, [this, path] { OpenDocument(path); });
}

void App::latr_luoUusiTietokanta()
{
    const QString folder =
        ViimeksiValittuDokumenttiKansio.isEmpty() ? rootDocumentsFolder() : ViimeksiValittuDokumenttiKansio;
    const QString chosen = shellPlatform().saveFileName(
        QApplication::activeWindow(), laiterekisteriKyselyt_vajaa::latr_nimi_uusiTietokanta(),
        laiterekisteriKyselyt_vajaa::latr_nimi_annauudellenimi(), folder, latr_nimeton_oletusnimi(),
        filetypes::newDocumentFilter());
    if (chosen.isEmpty())
        return;
    const QString path = QFileInfo(chosen).absoluteFilePath();
    ViimeksiValittuDokumenttiKansio = folderOf(path);

    // Replacing the file of an open window would pull the document from under it.
    if (windowForDocument(path)) {
        platform::dialogs().caution(kUusiKohdeAvoinna().arg(QFileInfo(path).fileName()));
        return;
    }
    if (!document::luoDokumenttiTiedosto(path))
        return;

    auto *w = new Window1;
    w->latr_tietokantaTiedosto(path);
    w->haeJulkaisunID();
    w->nimeaIkkuna();
    if (RecentItems)
        RecentItems->Add(path);
    w->show();
    w->raise();
    w->activateWindow();
    viimeksiAvattuDokumentti = path;
}

// ---------------------------------------------------------------------------------------------
// Custom-page library

QString App::PalstoraAppSupportKansio()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if (folder.isEmpty())
        return {};
    QDir().mkpath(folder);
    return folder;
}

void App::AvaaCustomPageTietokanta()
{
    const QString folder = PalstoraAppSupportKansio();
    if (folder.isEmpty())
        return;
    const QString file = QDir(folder).filePath(QStringLiteral("PalstoraCustomPages.pstrcu"));
    if (QFileInfo::exists(file))
        CustomPageTietokantaTiedosto = file;
    else
        latr_luoUusiCustomPageTietokanta();
}

void App::latr_luoUusiCustomPageTietokanta()
{
    const QString folder = PalstoraAppSupportKansio();
    if (folder.isEmpty())
        return;
    const QString file = QDir(folder).filePath(QStringLiteral("PalstoraCustomPages.pstrcu"));
    QString error;
    if (!document::createCustomPageLibraryFile(file, &error)) {
        platform::dialogs().caution(laiterekisteriKyselyt_vajaa::latr_text_tietokantaaEiLuotu(), error);
        return;
    }
    CustomPageTietokantaTiedosto = file;
}

// ---------------------------------------------------------------------------------------------
// Preference file

void App::luePreferenssit()
{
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

bool App::tallennaPreferenssit()
{
    const QString text =
        buildPreferenceText({&settings, &viimeksiAvattuDokumentti, &kirjoitinasetukset, RecentItems});
    return preferenssimoduli::keraaPrefTiedot(m_preferenceFile, text);
}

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

QString App::TiedostoPolusta(const QString &path)
{
    if (path.isEmpty())
        return {};
    return QDir::fromNativeSeparators(path);
}

// ---------------------------------------------------------------------------------------------
// Commands

QPoint App::centredPosition(const QSize &screen, const QSize &window)
{
    const qint64 left = qint64(std::trunc((double(screen.width()) - window.width()) / 2.0));
    qint64 top = qint64(std::trunc((double(screen.height()) - window.height()) / 3.0));
    if (top < 110)
        top = 110;
    return QPoint(int(left), int(top));
}

void App::keskitaIkkuna(QWidget *window)
{
    if (!window)
        return;
    const QRect screen = shellPlatform().mainScreenGeometry();
    if (screen.isEmpty())
        return;
    const QPoint p = centredPosition(screen.size(), window->size());
    window->setGeometry(QRect(screen.topLeft() + p, window->size()));
}

void App::setResourcesFolder(const QString &folder)
{
    g_resourcesOverride = folder;
}

QString App::resourcesFolder()
{
    if (!g_resourcesOverride.isEmpty())
        return QFileInfo(g_resourcesOverride).isDir() ? g_resourcesOverride : QString();
    const QString exe = QCoreApplication::applicationDirPath();
    const QStringList candidates = {
        exe + QStringLiteral("/resources"),         // build tree
        exe + QStringLiteral("/../share/palstora"), // installed
        exe + QStringLiteral("/../Resources"),      // macOS bundle
    };
    for (const QString &c : candidates) {
        if (QFileInfo(c).isDir())
            return QDir::cleanPath(c);
    }
    return {};
}

void App::avaaOhjeTiedosto()
{
    const QString resources = resourcesFolder();
    if (resources.isEmpty()) {
        platform::dialogs().message(QStringLiteral("The help file is not available. [1]"));
        return;
    }
    const QString language = kielet::LocalResurssiKansio();
    const QString name = kielet::LocalReadMeTiedosto();
    // The names come from the translations: each must be one plain name inside the folder.
    auto plain = [](const QString &n) {
        return !n.isEmpty() && n != QLatin1String(".") && n != QLatin1String("..") &&
               !n.contains(QLatin1Char('/')) && !n.contains(QLatin1Char('\\'));
    };
    if (!plain(language) || !plain(name)) {
        platform::dialogs().message(QStringLiteral("The help file is not available. [2]"));
        return;
    }
    const QString file = QDir(QDir(resources).filePath(language)).filePath(name);
    if (!QFileInfo(file).isFile()) {
        platform::dialogs().message(QStringLiteral("The help file is not available. [3]"));
        return;
    }
    shellPlatform().openUrl(QUrl::fromLocalFile(QFileInfo(file).canonicalFilePath()));
}

void App::PaivitaPalstora(bool interactive)
{
    try {
        const QString folder = PalstoraAppSupportKansio();
        if (folder.isEmpty()) {
            qWarning("Palstora: no application data folder for the update check");
            return;
        }
        QSettings store;
        const QString key = store.value(QStringLiteral("Updater/ServerPublicRSAKey")).toString();
        const QString url =
            store
                .value(QStringLiteral("Updater/UpdateURL"),
                       QStringLiteral("https://www.palstora.org/fpup/Updater/PalstoraUpdateInformation.json"))
                .toString();
        const int result = updateCheck().execute(folder, QStringLiteral("Updater_Preferences"), key, url);
        if (interactive && result == UpdateCheck::NoUpdate)
            platform::dialogs().caution(kielet::Paivityksia_ei_ole_saata(),
                                        kielet::Palstoraista_on_kaytossa_u());
    } catch (const std::exception &e) {
        qWarning("Palstora: the update check failed: %s", e.what());
    } catch (...) {
        qWarning("Palstora: the update check failed");
    }
}

QAction *App::WindowMenu()
{
    return ui_text::MainMenuBar::instance().action(QStringLiteral("WindowMenu"));
}

QAction *App::Menu_OpenRecent_Item()
{
    return ui_text::MainMenuBar::instance().action(QStringLiteral("Menu_OpenRecent_Item"));
}

QImage App::palstoraicon_64()
{
    static QImage held;
    if (held.isNull()) {
        const QString folder = resourcesFolder();
        QImage loaded;
        if (!folder.isEmpty())
            loaded.load(QDir(folder).filePath(QStringLiteral("palstoraicon_64.png")));
        held = loaded.isNull() ? appicon::draw(64) : loaded;
    }
    return held;
}
