#pragma once

#include <QRect>
#include <QString>
#include <QUrl>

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
    virtual bool openUrl(const QUrl &url);
    // Geometry of the main screen; empty when there is none.
    virtual QRect mainScreenGeometry() const;
};

ShellPlatform &shellPlatform();
// nullptr restores the real services.
void setShellPlatform(ShellPlatform *platform);

// The update check behind Check for Updates and the silent check at launch. The engine is built
// separately; until then the check finds no newer release and shows nothing.
class UpdateCheck
{
public:
    enum ResultType { NoUpdate = 0, UpdateOffered = 1, Failed = 2 };
    virtual ~UpdateCheck() = default;
    // Runs one whole check; the checker shows its own dialogs.
    virtual int execute(const QString &preferencesFolder, const QString &preferencesFileName,
                        const QString &publicKeyHex, const QString &feedUrl) = 0;
};

class NoUpdateCheck : public UpdateCheck
{
public:
    int execute(const QString &, const QString &, const QString &, const QString &) override
    {
        return NoUpdate;
    }
};

UpdateCheck &updateCheck();
void setUpdateCheck(UpdateCheck *check);

// A downloaded new version waiting to be installed; releasing it at the end of the run installs it.
class UpdateHandOver
{
public:
    virtual ~UpdateHandOver() = default;
};
