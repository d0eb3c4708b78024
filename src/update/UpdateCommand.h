#pragma once

#include <QString>

namespace Updater {

// The update source the application's settings name: the feed's address and the public key.
struct UpdateSource
{
    QString feedUrl;
    QString publicKeyHex;
    // Both set and the key an RSA key of at least 2048 bits.
    bool isSet() const;
};

// The application's update command: one check with the updater's preferences in `preferencesFolder`.
// Without an update source the check at launch does nothing and the interactive one says so; the
// interactive one also says when no newer release was found. Returns the check's result code
// (UpdateChecker::ResultType), NotChecked when no check ran.
int CheckForUpdates(bool interactive, const QString &preferencesFolder, const UpdateSource &source);

} // namespace Updater
