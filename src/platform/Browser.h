#pragma once

#include <QUrl>

namespace platform {

// The system's web browser. Tests replace it so that no browser is ever started.
class Browser
{
public:
    virtual ~Browser() = default;
    // Shows the page in the user's browser; whether it could be handed over.
    virtual bool openUrl(const QUrl &url);
};

Browser &browser();
// nullptr restores the system's browser.
void setBrowser(Browser *browser);

} // namespace platform
