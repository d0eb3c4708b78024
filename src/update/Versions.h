#pragma once

#include <QString>

namespace Updater {

// The running application's version text, read from the application's version data each time
// ("3.2 (123)"); empty when no application is registered.
QString AppVersionString();
QString VersionStringFor(qint64 major, qint64 minor, qint64 bug, int stage, qint64 nonRelease);
// A version text as a number that orders versions: the dot parts in base 1000, the stage as a
// fraction (development 0, alpha .1, beta .2, final .4) and the build number / 10000.
// The empty text is 0; a text that is no version raises UpdaterException.
double VersionToDouble(const QString &version);

} // namespace Updater
