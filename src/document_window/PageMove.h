#pragma once

#include <QList>
#include <QString>

#include <functional>
#include <optional>

class UndoRecorder;

namespace pagemove {

// One page whose running index (`sivunumero`) the move changes: the page at `from` goes to `to`.
struct IndexChange
{
    qint64 from = 0;
    qint64 to = 0;
    bool operator==(const IndexChange &o) const { return from == o.from && to == o.to; }
};

enum class PlanKind {
    NoGap,           // the pointer was over no page: nothing to move
    NothingSelected, // no selected page: nothing to move
    GapInsideBlock,  // the gap lies in front of a selected page or between two: nothing moves
    TowardsFront,
    TowardsBack,
};

// What one page move does, worked out from the running indexes alone.
struct Plan
{
    PlanKind kind = PlanKind::NothingSelected;
    QList<qint64> selected; // each selected running index once, ascending
    qint64 gap = -1;
    // Running indexes whose rows the undo step saves, ascending (empty when nothing moves).
    QList<qint64> undoKeys;
    // Every row written, in write order: the other pages of the range first (farthest from the gap
    // first), then the selected pages in ascending order of their former indexes.
    QList<IndexChange> changes;

    bool movesPages() const { return kind == PlanKind::TowardsFront || kind == PlanKind::TowardsBack; }
};

// The selected pages (running indexes in selection order, duplicates allowed) go as one block in front
// of the page at `gap`; the other pages keep their order. A gap below 0 is no gap: plan with no changes.
Plan planMove(const QList<qint64> &selection, qint64 gap);

// The whole new order as a pure function: `order[i]` is the running index page i ends on, for a
// document of `pageCount` pages numbered 0 .. pageCount - 1.
QList<qint64> applyPlan(const Plan &plan, qint64 pageCount);

enum class Outcome {
    NoDocument,   // the canvas has no document file: nothing written
    NothingMoved, // the plan changes no row
    Moved,
    Failed, // nothing written; the user was told why
};

struct Result
{
    Outcome outcome = Outcome::NothingMoved;
    int rowsWritten = 0;
    int statements = 0; // SQL statements this move ran on the document (not counting the undo journal)
    QString error;
    bool undoRecorded = false;
};

// The page row ID at a running index as the caller holds it (the canvas's laid-out cells); nothing
// when it does not know.
using HeldPageId = std::function<std::optional<qint64>(qint64 runningIndex)>;

// Writes a plan to the document: one undo step "Move" recorded first (the rows read by their IDs), then
// every row's `sivunumero` and `muutospv` in one transaction. The rows are found by ID: from `heldId`
// when it knows every page of the range, else by one read of the range's running indexes. Inside the
// transaction each row must still stand at the index the move starts from, and the move gives the rows
// only each other's indexes, so the document's numbering stays as whole as it was without reading the
// other rows. On any failure nothing is written, the undo step is discarded, and the user is told.
class Writer
{
public:
    // Test seam: called before the row at `rowIndex` (0-based, in write order) is written; returning
    // false makes that row's write fail.
    std::function<bool(int rowIndex)> beforeRowWrite;
    // Test seam: the time written into `muutospv` ("yyyy-MM-dd HH:mm:ss"); now when empty.
    QString fixedTime;

    Result write(const QString &documentPath, const Plan &plan, UndoRecorder *undo,
                 const HeldPageId &heldId = {});
};

// Operation name of the undo step of a page move.
QString undoOperationName();
// Message shown when a move could not be written.
QString moveFailedText();
// The detail when the pages no longer stand where the move started from.
QString orderChangedText();

} // namespace pagemove
