#pragma once

#include <QList>
#include <QString>

// Where an editing command records its undo step: the document window the command runs in.
// The command records first (the rows are saved as they are now), then writes; when the write
// fails it discards the step it recorded, so the journal never holds a step for a failed write.
class UndoRecorder
{
public:
    virtual ~UndoRecorder() = default;

    // Saves the rows of `table` whose `keyColumn` holds one of `keys` as one step named `operation`.
    // Table and key column must be among the names the journal accepts. False when nothing was saved.
    virtual bool TeeUndoTapahtumaKirjaus(const QString &operation, const QString &table, const QString &keyColumn,
                                         const QList<qint64> &keys) = 0;
    // Drops the newest step (after its write failed).
    virtual void discardLastUndoStep() = 0;
};
