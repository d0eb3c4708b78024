// The application's menu handlers and commands (help, update, centring, icon).
#include "app/App.h"
#include "app/AsetusModuuli.h"

#include "app/AboutWindow.h"
#include "app/AppIcon.h"
#include "app/RecentItems.h"
#include "app/ShellPlatform.h"
#include "app/ToolWindows.h"
#include "custom_pages/CustomPageIkkuna.h"
#include "menus/MainMenuBar.h"
#include "platform/Dialogs.h"
#include "platform/Keyboard.h"
#include "platform/RegularFiles.h"
#include "preferences/Asetukset_ikkuna.h"
#include "ui_text/Catalogue.h"
#include "ui_text/Text.h"
#include "update/UpdateInitiater.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QTimer>
#include <QUrl>

#include <cmath>
#include <exception>

namespace {

// Empty means that resourcesFolder() searches the usual places.
QString g_resourcesOverride;

} // namespace

// ---------------------------------------------------------------------------------------------
// Menus

void App::_ApplicationAddMenuHandlers()
{
    // The null owner marks these as the application's own handlers; the destructor removes them
    // with unbindAll(nullptr). They capture this object, so they must not outlive it.
    auto &bar = menus::MainMenuBar::instance();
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
    // The second function reports whether there is anything to clear, and is false as long as no
    // manager exists.
    bar.bind(
        nullptr, QStringLiteral("AvaaAskeinenPutsaa"),
        [this] {
            if (RecentItems)
                RecentItems->Clear();
            return true;
        },
        [this] { return RecentItems && RecentItems->Count() > 0; });
}

// Returns true whether or not a document was opened; the other handlers here also report the
// command as dealt with, not its outcome.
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

// The index is ignored, so each entry of this menu opens the same window. The window is passed as
// a function that builds it, so none is created unless showSingle() calls for it.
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

// The default address applies when the setting is absent; a stored value takes its place.
QString App::feedbackUrl()
{
    return QStringLiteral("mailto:") +
           platform::openSettings()
               ->value(QStringLiteral("FeedbackAddress"), QStringLiteral("feedback@palstora.org"))
               .toString();
}

QString App::cannotOpenText()
{
    return ui_text::cannotOpenText();
}

// The failure callback keeps its own copy of the address, so it does not depend on the caller's. A
// local file is shown as a plain path, other addresses in full.
void App::openOrTell(const QUrl &url)
{
    // A fresh machine may have nothing that opens a web page, a mail address or a file: say so,
    // with the address, rather than do nothing.
    shellPlatform().openUrl(url, [url] {
        platform::dialogs().caution(cannotOpenText(), url.isLocalFile() ? url.toLocalFile() : url.toString());
    });
}

bool App::_HelpMenu_webSivulle_Action()
{
    openOrTell(QUrl(homePageUrl()));
    return true;
}

bool App::_HelpMenu_Palaute_Action()
{
    openOrTell(QUrl(feedbackUrl()));
    return true;
}

// Returns before the check has begun. The timer is tied to this object, so the check is dropped if
// the object is destroyed first.
bool App::_OmppuTarkUudetVersiot_Action()
{
    // The check waits in a loop that takes the user's input, where the window whose menu chose it
    // may close: it runs from the event loop, not inside that window's menu.
    QTimer::singleShot(0, this, [this] { PaivitaPalstora(true); });
    return true;
}

// ---------------------------------------------------------------------------------------------
// Commands

QPoint App::centredPosition(const QSize &screen, const QSize &window)
{
    // A window of 800 by 600 on a screen of 1920 by 1080 gets left (1920 - 800) / 2 = 560 and top
    // (1080 - 600) / 3 = 160. At 900 high the top would be 60 and is raised to 110. The left side
    // has no lower limit: a window 1200 wide on a screen 1024 wide starts at -88. Fractions are
    // cut towards zero.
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
    // Without a usable screen area the window stays where it is.
    const QRect screen = shellPlatform().mainScreenGeometry();
    if (screen.isEmpty())
        return;
    const QPoint p = centredPosition(screen.size(), window->size());
    // centredPosition() counts from the screen's own corner, so that corner is added for a screen
    // that does not start at 0, 0. The size is kept.
    window->setGeometry(QRect(screen.topLeft() + p, window->size()));
}

void App::setResourcesFolder(const QString &folder)
{
    g_resourcesOverride = folder;
}

QString App::resourcesFolder()
{
    // A folder set by hand is final: if it does not exist the answer is empty, and the places
    // below are not tried.
    if (!g_resourcesOverride.isEmpty())
        return QFileInfo(g_resourcesOverride).isDir() ? g_resourcesOverride : QString();
    const QString exe = QCoreApplication::applicationDirPath();
    // The first existing folder wins, so the order matters. The paths start from the program's
    // folder and not from the working directory, which depends on how the program was launched.
    const QStringList candidates = {
        exe + QStringLiteral("/resources"),         // build tree
        exe + QStringLiteral("/../share/palstora"), // installed
        exe + QStringLiteral("/../Resources"),      // macOS bundle
    };
    for (const QString &c : candidates) {
        // Cleaning removes the step upwards: /opt/bin/../share/palstora becomes
        // /opt/share/palstora.
        if (QFileInfo(c).isDir())
            return QDir::cleanPath(c);
    }
    return {};
}

// Opens the help file at resources/language/name. The number in the message tells which check
// stopped it: 1 no resources folder, 2 an unusable name from the translations, 3 no such file.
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
        // With both separators refused, a name such as ../x cannot lead out of the folder; the two
        // dot names are tested apart because they contain no separator.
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
    // The file was found just above, so the canonical path is not empty; it is absolute and has
    // symbolic links resolved.
    openOrTell(QUrl::fromLocalFile(QFileInfo(file).canonicalFilePath()));
}

// Called with false at launch and with true from the menu. Exceptions are caught here because the
// menu's call comes from a timer, and Qt does not support exceptions passing through its event
// loop.
void App::PaivitaPalstora(bool interactive)
{
    try {
        const QString folder = PalstoraAppSupportKansio();
        if (folder.isEmpty()) {
            qWarning("Palstora: no application data folder for the update check");
            return;
        }
        // No built-in address or key: without both the check does nothing (the menu's says so).
        const QString key = AsetusModuuli::LueAsetus(QString::fromLatin1(kUpdateKeySetting));
        const QString url = AsetusModuuli::LueAsetus(QString::fromLatin1(kUpdateUrlSetting));
        updateCheck().execute(interactive, folder, key, url);
    } catch (const std::exception &e) {
        qWarning("Palstora: the update check failed: %s", e.what());
    } catch (...) {
        qWarning("Palstora: the update check failed");
    }
}

Updater::UpdateApplication::Version App::versionData() const
{
    const VersionData &v = version();
    // The stage goes before the non-release number, unlike in VersionData: the current values give
    // 3, 2, 0, 3, 123. The fields are filled by position, so a swap would still compile.
    return {v.MajorVersion, v.MinorVersion, v.BugVersion, v.StageCode, v.NonReleaseVersion};
}

QString App::executableFile() const
{
    return QCoreApplication::applicationFilePath();
}

void App::startUpdate(std::shared_ptr<Updater::UpdateInitiater> initiater)
{
    // Keeps a share in the update until clearPendingUpdate() or the destructor lets it go; an
    // earlier one held here is released by the assignment.
    UpdateInitiater = std::move(initiater);
}

void App::quit()
{
    // The menu bar's Quit: every window closes first, and a window may refuse.
    menus::MainMenuBar::instance().trigger(QStringLiteral("FileQuit"));
}

// Looked up by name on each call, so no pointer to the action is kept here.
QAction *App::WindowMenu()
{
    return menus::MainMenuBar::instance().action(QStringLiteral("WindowMenu"));
}

QAction *App::Menu_OpenRecent_Item()
{
    return menus::MainMenuBar::instance().action(QStringLiteral("Menu_OpenRecent_Item"));
}

QImage App::palstoraicon_64()
{
    // Filled on the first call and kept for the run, the drawn icon included; a resources folder
    // set later does not change it.
    static QImage held;
    if (held.isNull()) {
        const QString folder = resourcesFolder();
        QImage loaded;
        if (!folder.isEmpty())
            loaded.load(QDir(folder).filePath(QStringLiteral("palstoraicon_64.png")));
        // The image stays null both when there is no folder and when the file cannot be loaded, so
        // one test covers both cases.
        held = loaded.isNull() ? appicon::draw(64) : loaded;
    }
    return held;
}
