/*
 * Sends pages to the desktop opener through a replaceable object, held by bare pointer, so it must
 * outlive its registration.
 */
#include "platform/Browser.h"

#include "platform/DesktopOpener.h"

namespace platform {

namespace {
Browser *g_current = nullptr;
}

void Browser::openUrl(const QUrl &url, std::function<void()> failed)
{
    openExternally(url, std::move(failed));
}

Browser &browser()
{
    static Browser real;
    return g_current ? *g_current : real;
}

void setBrowser(Browser *b)
{
    g_current = b;
}

} // namespace platform
