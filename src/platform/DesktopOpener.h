#pragma once

#include <QString>
#include <QUrl>

#include <functional>

class QWidget;

namespace platform {

// Hands a web address, a mail address or a file to the desktop's opener (xdg-open). The opener
// answers only after it tried, and a desktop with no program for the address makes it fail although
// it started: `failed` runs later, on this thread, whenever nothing opened the address. Never waits.
void openExternally(const QUrl &url, std::function<void()> failed);

// The same, and a failure is told in a caution with `failureText` that names the address, so that
// the user can open it by hand.
void openOrTell(const QUrl &url, const QString &failureText, QWidget *parent = nullptr);

} // namespace platform
