#pragma once

#include "document/Sqlite.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace document {

// The number a count field's text begins with: leading blanks, an optional sign, digits and an optional
// fraction, which is dropped toward zero ("12 pages" is 12, "7.9" is 7).
struct LeadingNumber
{
    bool present = false;  // the text begins with a number
    bool overflow = false; // it does, but it does not fit 64 bits
    qint64 value = 0;      // 0 unless present
};
LeadingNumber leadingNumber(const QString &text);

// Far above any periodical; a count above it is a typing slip, not a plan.
constexpr qint64 kMaxPages = 10000;

// The number of page rows a publication has: pages per section times sections when there are
// sections (a count of 0 or below means none), plus the four cover pages when they form a section of
// their own. Counts that cannot give a page table are refused before anything is written.
struct PageCount
{
    enum class Problem {
        None,
        PagesPerSection, // missing, not a number or negative
        TooMany,         // above kMaxPages or outside 64 bits
    };
    Problem problem = Problem::None;
    qint64 pages = 0;
    bool ok() const { return problem == Problem::None; }
};
PageCount pageCount(qint64 pagesPerSection, qint64 sections, bool coversSeparate);
// The same from the panel's texts: the stored integers are what the rule multiplies.
PageCount pageCountFromTexts(const QString &pagesPerSection, const QString &sections, bool coversSeparate);

// What bringing the page table to a number of rows would do.
struct PageResizePlan
{
    qint64 rows = 0;               // rows now
    qint64 target = 0;             // rows wanted
    QList<qint64> removedNumbers;  // sivunumero of the rows that would go
    QList<qint64> removedIds;      // their IDs, when the plan came from held numbers; the rows go by ID
    qint64 removedWithContent = 0; // of those, rows holding content (PageTable::numbersWithContent)
    QList<qint64> addedNumbers;    // sivunumero of the rows that would be added, ascending
    bool changesRows() const { return !removedNumbers.isEmpty() || !addedNumbers.isEmpty(); }
};

// The page table as a view of the document holds it, so that a resize need not step every row to
// learn what a view already knows: the rows' IDs by running index, read when the file's change counter
// was `counter`, numbered 0 .. n-1 each once. A resize trusts it only while the file's counter is still
// `counter` inside its write transaction, that is, while no commit came between, and (its writer
// checks) while `file`, the file's identity (document::fileIdentity), is still the file at the path.
struct HeldPageNumbers
{
    QByteArray file;
    quint32 counter = 0;
    QList<qint64> idByNumber;
};

// Asked before pages that hold content are deleted; false keeps every row.
using ShrinkQuestion = std::function<bool(qint64 pagesWithContent)>;
// The question the user sees, through the platform's dialogs.
bool askShrinkThroughDialogs(qint64 pagesWithContent);

// The user's word to a shrink, with what it was given for: the rows that would go to reach `target`,
// as the file held them when the user was asked.
struct ShrinkConsent
{
    bool given = false;
    qint64 target = 0;
    QByteArray goneRows; // a digest of those rows, every column, in ID order
};

// The page table of one document, resized on a connection the caller holds inside its transaction.
// Rows above the new count go; new rows take the lowest running indexes not in use, because the
// canvas shows only rows numbered below the row count. New rows carry only their number.
//
// No question is on screen while a write transaction holds the file: ask() looks and asks with no
// transaction open, and the resize inside the write goes on only while the rows that would go are
// still those the user agreed to lose.
class PageTableResize
{
public:
    // ChangedSinceAsked: pages with content would go that the user was not asked about (another
    // program changed them, or the counts, since): nothing was written.
    enum class Result { Unchanged, Resized, Declined, ChangedSinceAsked, Failed };

    explicit PageTableResize(sqlite::Connection &db) : m_db(db) {}

    // Reads what a resize to `target` rows would do; false when the rows cannot be read. `held`, when
    // it still describes the file, spares the pass over every row: only the rows that would go are read.
    bool plan(qint64 target, PageResizePlan &out, const HeldPageNumbers *held = nullptr);
    // On a connection with no transaction open: reads, in a read transaction of its own that ends
    // before the question, what a resize to `target` would do, and asks `question` when rows with
    // content would go. Unchanged or Resized (the resize would change rows) with `consent` filled in
    // when the user agreed; Declined when the user kept the rows; Failed when they cannot be read.
    Result ask(qint64 target, const ShrinkQuestion &question, ShrinkConsent &consent,
               const HeldPageNumbers *held = nullptr);
    // Inside the caller's transaction: plans and writes, asking nothing. Rows with content go only
    // when `consent` was given for exactly those rows as they are now; else ChangedSinceAsked and
    // nothing is written. Failed leaves the connection's error() set; the caller rolls back.
    Result resize(qint64 target, const ShrinkConsent &consent, const HeldPageNumbers *held = nullptr);

    static QString kShrinkQuestion();
    static QString kShrinkQuestionOne();
    static QString kRemove();
    static QString kCancel();

private:
    bool planFromHeld(const HeldPageNumbers &held, PageResizePlan &out);
    std::optional<QByteArray> goneRowsDigest(const PageResizePlan &plan);
    bool apply(const PageResizePlan &plan);

    sqlite::Connection &m_db;
};

// One write of the caller's rows that also brings the page table to a page count, all of it in one
// transaction or nothing, with the question about pages with content asked before that transaction
// (see PageTableResize). The caller's steps stop the write by returning std::nullopt or false, and
// keep their own reason.
struct CountedWrite
{
    // Reads the page count the page table is to have: once for the look before the question, then
    // again inside the write, on the connection given. Unset: the write leaves the page table alone.
    std::function<std::optional<qint64>(sqlite::Connection &)> target;
    // Writes the caller's rows inside the transaction, after `target` and before the page table.
    std::function<bool(sqlite::Connection &)> rows;
    // What the window's view holds of the page table, when it is still of the file at the path.
    const HeldPageNumbers *held = nullptr;
};

struct CountedWriteResult
{
    // Stopped: a step of the caller's stopped it. Nothing is written unless Written.
    enum class Status { Written, Stopped, Declined, ChangedSinceAsked, Failed };
    Status status = Status::Failed;
    bool pageRowsChanged = false; // rows were added or removed
    QString error;                // the database's message when Failed (and when a step failed on it)
};

// Runs `write` on the document at `path`. When page rows were added or removed, the document's undo
// journals are told after the commit.
CountedWriteResult writeWithPageCount(const QString &path, const CountedWrite &write,
                                      const ShrinkQuestion &question);

} // namespace document
