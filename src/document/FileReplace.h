#pragma once

#include <QString>

#include <functional>
#include <memory>

namespace sqlite {
class Connection;
}

namespace document {

// A file built beside its target under a hidden name of ours (".palstora.<target name>.XXXXXX") and
// renamed over the target when complete. While it is held, the file is locked (flock), which tells
// every other save, in this program or another, that it is in use and not a leftover to be removed.
class TemporaryBeside
{
public:
    explicit TemporaryBeside(const QString &target);
    ~TemporaryBeside(); // removes the file unless it was renamed into place
    TemporaryBeside(const TemporaryBeside &) = delete;
    TemporaryBeside &operator=(const TemporaryBeside &) = delete;

    bool isValid() const { return !m_path.isEmpty(); }
    QString path() const { return m_path; }
    QString errorString() const { return m_error; }

    // Takes off the mark of a temporary (markAsTemporary), removes the target's leftover journals,
    // then renames the file over the target in one step.
    bool replaceTarget(QString *error);

private:
    QString m_target;
    QString m_path;
    QString m_error;
    int m_fd = -1;
};

// Marks the database being built in a TemporaryBeside as ours, in a commit of its own before anything
// else is written: SQLite's application ID, which a finished document leaves at 0, names it a
// temporary of this program. replaceTarget takes the mark off before the rename.
bool markAsTemporary(sqlite::Connection &db);

// Removes what a save of ours that was killed left in `folder`: hidden temporaries of documents,
// templates and libraries (".palstora.<name>.pstrdb.XXXXXX" and the like, with their journals) that
// are regular files of this user, not links, not locked by a save going on right now, and that still
// bear the mark of markAsTemporary. A file of that shape without the mark is another's and stays.
void removeStaleTemporaries(const QString &folder);

// Removes the "-journal", "-wal" and "-shm" files beside `path`. A journal left by a crash would
// otherwise be played back into whatever file takes the name. False when one stays.
bool removeLeftoverJournals(const QString &path);

namespace testing {
// Called with the temporary's path after it is complete and closed, just before the target is
// replaced. Lets a test stop there as a kill would.
void setBeforeReplace(std::function<void(const QString &)> hook);
} // namespace testing

} // namespace document
