#pragma once

#include "document/PageRows.h"
#include "document/TableSql.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace document {

// The part-text column (0 to 3, for `sivu0_teksti` .. `sivu3_teksti`) that receives a text typed into
// page part `part` (0 upper left, 1 lower left, 2 upper right, 3 lower right) of a page of `division`.
// A whole page, and any division outside 0 to 3, takes column 0. -1 for a custom page (division 3),
// whose texts live in its area lines.
int textColumnFor(qint64 division, int part);

// Where a typed text goes: one part of a page row, or one area of a custom page.
struct TextTarget
{
    qint64 pageId = -1;
    int part = 0; // the page part clicked
    // The page's division when the field opened: the part means something only in that division.
    qint64 division = -1;
    // For a custom area: the page's area list as it was read when the field opened, and the same list
    // with the area's new text in it (worked out by the caller, which knows the line form).
    bool area = false;
    QString areasBefore;
    QString areasAfter;
};

enum class TextWriteOutcome {
    Written,
    NoDocument,  // the window has no document file (or it vanished): nothing was tried
    Changed,     // the page's division or areas changed since the field opened: nothing written
    Failed,      // the connection, a statement or the commit failed; `error` holds the database's words
    NotRecorded, // the undo step could not be recorded (the user was told); nothing written
};

struct TextWriteResult
{
    TextWriteOutcome outcome = TextWriteOutcome::Failed;
    QString error;
    // Failed because the colour the change puts on the page is no longer in the document.
    bool colourRemoved = false;
    bool ok() const { return outcome == TextWriteOutcome::Written; }
};

// Writes `text` to the page row of `target` in one transaction, with `muutospv`: into the part-text
// column chosen by `target.division`, or for an area as `areasAfter`. A part target whose page's division is
// no longer `target.division`, and an area target whose page is no longer a custom page or whose area list
// differs from `target.areas`, are refused as Changed. A row that is missing, or an update that changes no
// row, is a failure. Notifies the document's listeners after the commit.
TextWriteResult writePageText(const QString &path, const TextTarget &target, const QString &text);

// The one save of a custom-area text: writePageText for an area target. `areasAfter` is written
// (with `muutospv`) only while the page is still a custom page whose area list is `areasBefore`, so a
// list changed since the field opened is never overwritten with a stale copy.
TextWriteResult PaivitaCustSivunTeksti(const QString &path, const TextTarget &target);

// Reads the page row with `id`. Nothing when the document cannot be opened or read (`error` then holds
// the database's words) or there is no such row (`error` stays empty).
std::optional<PageRow> readPageRow(const QString &path, qint64 id, QString *error = nullptr);

// How writeTextToPages finds its rows.
enum class PageKey { Id, PageNumber };

// Writes `text` into part `part` of every page named in `keys` (duplicates written once), one
// transaction for all: each divided page into the column textColumnFor chooses by its own division;
// the custom page `area` points to (when it is among the pages) gets `areasAfter`, once; every other
// custom page gets only its `muutospv`. Keys without a row are passed over. All or nothing.
TextWriteResult writeTextToPages(const QString &path, PageKey key, const QList<qint64> &keys, int part,
                                 const QString &text, const std::optional<TextTarget> &area);

// One change of one page row, made only while the row is as the writer last saw it.
struct PageChange
{
    qint64 pageId = -1;
    qint64 division = 0;                // the division the change was worked out for
    std::optional<QString> areasBefore; // for a change of the area list: the list it was worked out on
    Assignments assignments;            // the columns to set (the change time is added)
    // A colour command's colour, chosen from a list read before the write: the change is written only
    // while the document still has it. `withColourCode`, when given, gives the columns for the code
    // the colour holds now (an area line carries the code, not the ID); nothing when it cannot.
    std::optional<qint64> colourId;
    std::function<std::optional<Assignments>(const QString &colourCode)> withColourCode;
};

// Writes the change in one transaction when the row's division is still `division` and, when given,
// its area list is still `areasBefore`; otherwise Changed and nothing is written. A change with a
// colour the document no longer has writes nothing and is Failed with `colourRemoved`. A missing row
// or an update that changes no row is a failure. Notifies the document's listeners after the commit.
TextWriteResult writePageChange(const QString &path, const PageChange &change);

// `keys` in their order with later duplicates dropped.
QList<qint64> distinctKeys(const QList<qint64> &keys);

} // namespace document
