/*
 * Passes a write to a process-wide list of registered witnesses, before its commit until one
 * refuses and again once it is committed.
 */
#include "document/CommitWitness.h"

#include <QList>

namespace document {

namespace {

QList<CommitWitness *> &witnesses()
{
    static QList<CommitWitness *> list;
    return list;
}

} // namespace

void addCommitWitness(CommitWitness *witness)
{
    // Adding a witness twice has no effect, so it is told of a write once.
    if (witness && !witnesses().contains(witness))
        witnesses().append(witness);
}

void removeCommitWitness(CommitWitness *witness)
{
    witnesses().removeAll(witness);
}

bool witnessBeforeCommit(const QString &path, sqlite::Connection &db)
{
    // A copy: a witness may go while the others are asked.
    const QList<CommitWitness *> all = witnesses();
    for (CommitWitness *witness : all) {
        // The live list is asked first, because the copy can still point to a witness removed
        // during this round.
        if (witnesses().contains(witness) && !witness->beforeCommit(path, db))
            return false;
    }
    return true;
}

void witnessCommitted(const QString &path)
{
    const QList<CommitWitness *> all = witnesses();
    for (CommitWitness *witness : all) {
        if (witnesses().contains(witness))
            witness->committed(path);
    }
}

} // namespace document
