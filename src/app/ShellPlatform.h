#pragma once

#include <QRect>
#include <QString>
#include <QUrl>

#include <functional>

class QWidget;

// The desktop services the application shell uses: file dialogs, handing a URL or file to the
// system, and the main screen. Tests replace it so that nothing blocks or leaves the process.
class ShellPlatform
{
public:
    virtual ~ShellPlatform() = default;
    // Empty when the user cancels.
    virtual QString saveFileName(QWidget *parent, const QString &title, const QString &prompt,
                                 const QString &folder, const QString &suggestedName, const QString &filter);
    virtual QString openFileName(QWidget *parent, const QString &title, const QString &folder);
    // Hands the address to the desktop; `failed` runs (possibly later) when nothing opened it.
    virtual void openUrl(const QUrl &url, std::function<void()> failed);
    // Geometry of the main screen; empty when there is none.
    virtual QRect mainScreenGeometry() const;
};

ShellPlatform &shellPlatform();
// nullptr restores the real services.
void setShellPlatform(ShellPlatform *platform);

// The update command's check, behind Check for Updates and the check at launch: the update engine,
// which shows its own dialogs. Tests of the shell replace it so that no check reaches the network.
class UpdateCheck
{
public:
    virtual ~UpdateCheck() = default;
    // One whole check; returns its result code.
    virtual int execute(bool interactive, const QString &preferencesFolder, const QString &publicKeyHex,
                        const QString &feedUrl);
};

UpdateCheck &updateCheck();
// nullptr restores the update engine.
void setUpdateCheck(UpdateCheck *check);
