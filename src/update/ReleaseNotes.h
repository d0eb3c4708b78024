#pragma once

#include <QString>

namespace Updater {

// The HTML to show for a release's notes. Notes whose first line is a URL (or that start with an
// HTML comment holding one) name a page that is fetched; the rest of the notes is shown when the
// page is missing or blank, a bold no-information text when nothing is left.
QString ProcessReleaseNotes(const QString &notes);

// The largest release-notes page that is read.
inline constexpr qint64 kMaxNotesBytes = 4 * 1024 * 1024;

} // namespace Updater
