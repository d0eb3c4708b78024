/*
 * Holds the process-wide hooks that link the updater to the application, the dialog and the test
 * overrides. The application and dialog pointers are not owned, so each object must outlive its
 * registration.
 */
#include "update/UpdateHost.h"

#include "platform/RegularFiles.h"

namespace Updater {

namespace {
UpdateApplication *g_app = nullptr;
UpdateDialogHost *g_dialog = nullptr;
WriteableProbe g_probe;
int g_secondMs = 0;
} // namespace

UpdateApplication *application()
{
    return g_app;
}

void setApplication(UpdateApplication *app)
{
    g_app = app;
}

UpdateDialogHost *dialogHost()
{
    return g_dialog;
}

void setDialogHost(UpdateDialogHost *host)
{
    g_dialog = host;
}

bool isWriteable(const QString &path)
{
    if (g_probe)
        return g_probe(path);
    return platform::userMayWrite(path);
}

void setWriteableProbe(WriteableProbe probe)
{
    g_probe = std::move(probe);
}

int secondMs()
{
    // Zero and negative values give 1000; 50 gives 50.
    return g_secondMs > 0 ? g_secondMs : 1000;
}

void setSecondMsForTests(int ms)
{
    g_secondMs = ms;
}

} // namespace Updater
