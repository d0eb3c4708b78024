#pragma once

#include <QList>
#include <QString>

#include <functional>
#include <memory>

namespace Updater {

class UpdateChecker;
class UpdateInformation;
class UpdateInitiater;

// What the updater needs of the application object. The application implements it and registers
// itself; the updater never reaches the application in any other way.
class UpdateApplication
{
public:
    struct Version
    {
        qint64 major = 0, minor = 0, bug = 0;
        int stage = 3; // 0 development, 1 alpha, 2 beta, 3 final
        qint64 nonRelease = 0;
    };
    virtual ~UpdateApplication() = default;
    virtual Version versionData() const = 0;
    // The running executable, as a full path.
    virtual QString executableFile() const = 0;
    // Keeps the hand-over until the very end of the run (releasing an earlier one).
    virtual void startUpdate(std::shared_ptr<UpdateInitiater> initiater) = 0;
    // The pending hand-over, if any.
    virtual std::shared_ptr<UpdateInitiater> pendingUpdate() const = 0;
    virtual void clearPendingUpdate() = 0;
    // Quits the application the way its own Quit command does.
    virtual void quit() = 0;
};

// What the check needs of the update dialog: whether one is open, and offering releases in it.
class UpdateDialogHost
{
public:
    virtual ~UpdateDialogHost() = default;
    virtual bool updateWindowIsOpen() const = 0;
    // Opens the dialog (or takes the open one) and lets the user choose among the releases.
    virtual void chooseUpdate(std::shared_ptr<UpdateChecker> checker,
                              QList<std::shared_ptr<UpdateInformation>> releases) = 0;
};

// nullptr when none is registered (tests without an application; a check then cannot install).
UpdateApplication *application();
void setApplication(UpdateApplication *app);
UpdateDialogHost *dialogHost();
void setDialogHost(UpdateDialogHost *host);

// Whether a file or folder may be changed by this user, as for documents (platform::userMayWrite).
// Tests replace it to make a whole installation unwriteable; nullptr restores that answer.
using WriteableProbe = std::function<bool(const QString &path)>;
bool isWriteable(const QString &path);
void setWriteableProbe(WriteableProbe probe);

// Length of one time-out "second" in milliseconds. Tests shorten it so that idle time-outs and the
// download's inactivity limit pass quickly, or lengthen it so that a limit cannot pass before what
// they wait for arrives on a busy machine; 0 restores the real second.
int secondMs();
void setSecondMsForTests(int ms);

} // namespace Updater
