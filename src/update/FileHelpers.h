#pragma once

#include <QString>

namespace Updater {

// The MD5 of the file's bytes as 32 upper-case hexadecimal digits; empty when it cannot be read.
QString HashOfFile(const QString &path);
// A new folder, readable only by this user, in the system's temporary folder (or inside `parent`
// when one is given, so that it lies on that folder's file system); its name holds this process's id,
// and it holds nothing but a hidden file that marks it ours. The caller removes it.
// Empty when none could be made.
QString GetTemporaryFolder(const QString &parent = {});
// Removes the folders of that name that an update left behind when it was killed or crashed, in
// `parent` (or the system's temporary folder): only this user's own that still hold our mark, never
// through a link, and only when the process that made it has ended.
void RemoveStaleTemporaryFolders(const QString &parent = {});
// Deletes the file or the folder with everything in it. Links are removed, never followed.
void DeleteRecursive(const QString &path);
// Whether the item and everything below it can be written; links are tested, not walked into.
bool IsWriteableRecursive(const QString &path);

// The relative path of the program inside a bundle folder.
QString bundleExecutablePath();
// The running program's bundle: the executable must lie in a folder "bin" whose parent is exactly
// "Contents"; the bundle is the folder above that. Empty when the program is not laid out so (for
// example a system install), which turns updating off.
QString TrueExecutableFile();
// The bundle found by that rule for a given executable path.
QString bundleOfExecutable(const QString &executable);

// The one new bundle inside an unpacked archive (beside the mark of GetTemporaryFolder): exactly one
// top-level folder holding Contents/bin/palstora as a regular executable file. Empty (with a reason in `why`)
// otherwise.
QString newBundleIn(const QString &unpackFolder, QString *why = nullptr);

// A file name taken from a URL made safe to use inside a folder: never empty, ".", ".." or holding a
// path separator or a wildcard character.
QString safeFileName(const QString &name);

} // namespace Updater
