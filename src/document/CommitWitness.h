#pragma once

#include <QString>

namespace sqlite {
class Connection;
}

namespace document {

// Sees every write made through DocumentWrite twice: just before its commit, on the writing connection
// inside its transaction, and once it is committed. The undo journal takes the rows its step's write
// left from there, so they are exactly that write's and no other program's.
class CommitWitness
{
public:
    virtual ~CommitWitness() = default;
    // False keeps nothing of the write: it is rolled back and fails as a failed commit does.
    virtual bool beforeCommit(const QString &path, sqlite::Connection &db) = 0;
    virtual void committed(const QString &path) = 0;
};

// A witness sees every write from add until remove (the GUI thread's writes; no locking).
void addCommitWitness(CommitWitness *witness);
void removeCommitWitness(CommitWitness *witness);

// For DocumentWrite: asks every witness; false when one refuses the commit.
bool witnessBeforeCommit(const QString &path, sqlite::Connection &db);
void witnessCommitted(const QString &path);

} // namespace document
