#pragma once

#include "document/Sqlite.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>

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

// The page table of one document, resized on a connection the caller holds inside its transaction.
// Rows above the new count go; new rows take the lowest running indexes not in use, because the
// canvas shows only rows numbered below the row count. New rows carry only their number.
class PageTableResize
{
public:
    enum class Result { Unchanged, Resized, Declined, Failed };

    explicit PageTableResize(sqlite::Connection &db) : m_db(db) {}

    // Reads what a resize to `target` rows would do; false when the rows cannot be read. `held`, when
    // it still describes the file, spares the pass over every row: only the rows that would go are read.
    bool plan(qint64 target, PageResizePlan &out, const HeldPageNumbers *held = nullptr);
    // Plans, asks `question` when rows with content would go, and writes. Failed leaves the
    // connection's error() set; the caller rolls back.
    Result resize(qint64 target, const ShrinkQuestion &question, const HeldPageNumbers *held = nullptr);

    static QString kShrinkQuestion();
    static QString kShrinkQuestionOne();
    static QString kRemove();
    static QString kCancel();

private:
    bool planFromHeld(const HeldPageNumbers &held, PageResizePlan &out);
    bool apply(const PageResizePlan &plan);

    sqlite::Connection &m_db;
};

} // namespace document
