#pragma once

#include <QUrl>

#include <functional>

namespace platform {

// The system's web browser. Tests replace it so that no browser is ever started.
class Browser
{
public:
    virtual ~Browser() = default;
    // Shows the page in the user's browser; `failed` runs (possibly later) when nothing opened it.
    virtual void openUrl(const QUrl &url, std::function<void()> failed);
};

Browser &browser();
// nullptr restores the system's browser.
void setBrowser(Browser *browser);

} // namespace platform
