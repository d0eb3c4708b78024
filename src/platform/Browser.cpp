#include "platform/Browser.h"

#include <QDesktopServices>

namespace platform {

namespace {
Browser *g_current = nullptr;
}

bool Browser::openUrl(const QUrl &url)
{
    return QDesktopServices::openUrl(url);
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
