/*
 * Connects the application shell to the desktop and to the update engine through two replaceable
 * objects. The accessors return the object set by the matching setter, or else a built-in one
 * created on first use. Callers should therefore ask the accessor each time rather than keep the
 * reference.
 */
#include "app/ShellPlatform.h"

#include "document/NewDocumentTarget.h"
#include "platform/DesktopOpener.h"
#include "platform/FileDialogs.h"
#include "update/UpdateCommand.h"

#include <QFileDialog>
#include <QGuiApplication>
#include <QScreen>

QString ShellPlatform::saveFileName(QWidget *parent, const QString &title, const QString &prompt,
                                    const QString &folder, const QString &suggestedName,
                                    const QString &filter)
{
    return platform::saveFileName(parent, title, prompt, folder, suggestedName, filter,
                                  document::settleDocumentName);
}

QString ShellPlatform::openFileName(QWidget *parent, const QString &title, const QString &folder)
{
    return QFileDialog::getOpenFileName(parent, title, folder);
}

void ShellPlatform::openUrl(const QUrl &url, std::function<void()> failed)
{
    platform::openExternally(url, std::move(failed));
}

QRect ShellPlatform::mainScreenGeometry() const
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry() : QRect();
}

namespace {
ShellPlatform *g_platform = nullptr;
UpdateCheck *g_update = nullptr;
} // namespace

ShellPlatform &shellPlatform()
{
    static ShellPlatform real;
    return g_platform ? *g_platform : real;
}

void setShellPlatform(ShellPlatform *platform)
{
    // The pointer is not owned: the object must outlive its use here, or be taken out with nullptr
    // first.
    g_platform = platform;
}

int UpdateCheck::execute(bool interactive, const QString &preferencesFolder, const QString &publicKeyHex,
                         const QString &feedUrl)
{
    // The braces take the feed address before the key, the reverse of the parameters; both are
    // strings, so the compiler would not notice a swap.
    return Updater::CheckForUpdates(interactive, preferencesFolder, {feedUrl, publicKeyHex});
}

UpdateCheck &updateCheck()
{
    static UpdateCheck engine;
    return g_update ? *g_update : engine;
}

void setUpdateCheck(UpdateCheck *check)
{
    g_update = check;
}
