#pragma once

#include <QByteArray>
#include <QSettings>
#include <QString>

#include <memory>

namespace platform {

// Reading a file at a fixed path without ever waiting on it: a FIFO, a device or a folder put there
// is never read (opening a FIFO for reading waits for a writer, for ever).
enum class FileRead { Read, Missing, NotAFile, Failed };
FileRead readRegularFile(const QString &path, QByteArray *content);

// True when nothing is at `path` or a regular file (a link to one counts).
bool absentOrRegularFile(const QString &path);

// Whether this user may change the existing file or folder `path`: the system's answer (permission
// bits, access lists, a read-only file system); and, for the superuser, whom the system lets write
// anything else, the bits as well (the owner's when it owns it, else any), since a file or folder
// without them was marked read-only by a user. The one answer for documents, their folders and
// the program's own files. False when nothing is at `path`.
bool userMayWrite(const QString &path);

// The application's system settings (or, when `iniFile` is given, that INI file), as QSettings reads
// them. QSettings reads every file it uses when it is made and would wait for ever on a FIFO among
// them; when one of them is not a regular file, this gives an empty store of its own that keeps
// nothing, so the program goes on with its defaults.
std::unique_ptr<QSettings> openSettings(const QString &iniFile = {});

} // namespace platform
