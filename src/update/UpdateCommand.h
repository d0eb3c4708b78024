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
// A copy that cannot update itself never fetches, and the interactive check says so, whether or not
// an update source is set. Otherwise, without an update source the check at launch does nothing and
// the interactive one says so; the interactive one also says when no newer release was found; only
// the interactive one asks what to do when the server cannot be reached. Returns the check's result
// code (UpdateChecker::ResultType), NotChecked when no check ran.
// The check at launch waits at most this many seconds for the server and then ends silently.
constexpr int kLaunchCheckSeconds = 4;
// The menu's check waits at most this many seconds for each attempt, showing that it checks and
// offering a Cancel, and then asks whether to try again.
constexpr int kMenuCheckSeconds = 15;

int CheckForUpdates(bool interactive, const QString &preferencesFolder, const UpdateSource &source);

} // namespace Updater
