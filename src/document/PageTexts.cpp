#include "document/PageTexts.h"

#include "document/ColourTable.h"
#include "document/Dates.h"
#include "document/PageTable.h"
#include "document/Sqlite.h"
#include "document/TableSql.h"
#include "ui_text/Text.h"

#include <QFileInfo>
#include <QSet>
#include <QVariant>

#include <functional>

namespace document {

namespace {

constexpr qint64 kCustomPage = 3;

QString missingPageText()
{
    return ui_text::text("tekstinsyottokenttaluokka.kSivuaEiLoydy", "The page is no longer in the document.");
}

TextWriteResult failed(const QString &error)
{
    return {TextWriteOutcome::Failed, error};
}

// An update that changes no row is a failure as much as one that fails.
bool updateOne(PageTable &pages, sqlite::Connection &db, qint64 id, const Assignments &assignments,
               const QString &changeTime)
{
    return pages.updateColumns(id, assignments, changeTime) && db.changes() == 1;
}

// No document, no write: a window without one (or whose file vanished) never makes a file.
bool hasDocument(const QString &path)
{
    return !path.isEmpty() && QFileInfo::exists(path);
}

// Runs `body` on the page table inside one write transaction of the document; the body commits.
TextWriteResult
inPageWrite(const QString &path,
            const std::function<TextWriteResult(DocumentWrite &, sqlite::Connection &, PageTable &)> &body)
{
    if (!hasDocument(path))
        return {TextWriteOutcome::NoDocument, {}};
    DocumentWrite write(path);
    if (!write.begin())
        return failed(write.error());
    sqlite::Connection &db = write.connection();
    PageTable pages(db);
    return body(write, db, pages);
}

// One page row read and written in one transaction: `assignmentsFor` sees the row as it is now and
// gives what to write, or nothing when the row is no longer the one the change was made for.
TextWriteResult writeCheckedPage(
    const QString &path, qint64 pageId,
    const std::function<std::optional<Assignments>(const PageRow &, sqlite::Connection &)> &assignmentsFor)
{
    return inPageWrite(path, [&](DocumentWrite &write, sqlite::Connection &db, PageTable &pages) {
        bool ok = false;
        const std::optional<sqlite::Row> row = pages.rowById(pageId, &ok);
        if (!ok)
            return failed(db.error());
        if (!row)
            return failed(missingPageText());
        const std::optional<Assignments> assignments = assignmentsFor(PageTable::typed(*row), db);
        if (!assignments)
            return TextWriteResult{TextWriteOutcome::Changed, {}};
        if (!updateOne(pages, db, pageId, *assignments, nowText()) || !write.commit())
            return failed(db.error());
        return TextWriteResult{TextWriteOutcome::Written, {}};
    });
}

} // namespace

std::optional<PageRow> readPageRow(const QString &path, qint64 id, QString *error)
{
    sqlite::Connection db;
    if (hasDocument(path))
        db = sqlite::Connection::open(path);
    if (!db.isOpen()) {
        if (error)
            *error = db.error();
        return std::nullopt;
    }
    bool ok = false;
    const std::optional<sqlite::Row> row = PageTable(db).rowById(id, &ok);
    if (!row) {
        if (error)
            *error = ok ? QString() : db.error();
        return std::nullopt;
    }
    return PageTable::typed(*row);
}

int textColumnFor(qint64 division, int part)
{
    switch (division) {
    case 3:
        return -1;
    case 2:
        return (part >= 0 && part <= 3) ? part : 0;
    case 1:
        return (part == 1 || part == 3) ? 1 : 0;
    default:
        return 0;
    }
}

QList<qint64> distinctKeys(const QList<qint64> &keys)
{
    QList<qint64> out;
    QSet<qint64> seen;
    for (const qint64 key : keys) {
        if (!seen.contains(key)) {
            seen.insert(key);
            out << key;
        }
    }
    return out;
}

TextWriteResult PaivitaCustSivunTeksti(const QString &path, const TextTarget &target)
{
    TextTarget area = target;
    area.area = true;
    return writePageText(path, area, {});
}

TextWriteResult writePageText(const QString &path, const TextTarget &target, const QString &text)
{
    const auto assignments = [&](const PageRow &page, sqlite::Connection &) -> std::optional<Assignments> {
        if (target.area) {
            // An area list holding an area is never empty: an empty new list means the area was not found.
            if (page.sivun_jakaminen != kCustomPage || page.tekstivara1 != target.areasBefore ||
                target.areasAfter.isEmpty())
                return std::nullopt;
            return Assignments{{QStringLiteral("tekstivara1"), target.areasAfter}};
        }
        // Halved or quartered differently since the field opened, the same part is another text.
        const int column = textColumnFor(page.sivun_jakaminen, target.part);
        if (column < 0 || page.sivun_jakaminen != target.division)
            return std::nullopt;
        return Assignments{{PageTable::textColumn(column), text}};
    };
    return writeCheckedPage(path, target.pageId, assignments);
}

TextWriteResult writePageChange(const QString &path, const PageChange &change)
{
    std::optional<TextWriteResult> colourRefusal;
    const TextWriteResult result = writeCheckedPage(
        path, change.pageId, [&](const PageRow &page, sqlite::Connection &db) -> std::optional<Assignments> {
            if (page.sivun_jakaminen != change.division ||
                (change.areasBefore && page.tekstivara1 != *change.areasBefore))
                return std::nullopt;
            if (!change.colourId)
                return change.assignments;
            // Another program may have removed or changed the colour since the list was read.
            bool read = false;
            const std::optional<ColourEntry> colour = ColourTable::rowOn(db, *change.colourId, &read);
            if (!read || !colour) {
                colourRefusal =
                    read ? TextWriteResult{TextWriteOutcome::Failed, {}, true} : failed(db.error());
                return std::nullopt;
            }
            return change.withColourCode ? change.withColourCode(colour->varikoodi) : change.assignments;
        });
    return colourRefusal && result.outcome == TextWriteOutcome::Changed ? *colourRefusal : result;
}

TextWriteResult writeTextToPages(const QString &path, PageKey key, const QList<qint64> &keys, int part,
                                 const QString &text, const std::optional<TextTarget> &area)
{
    return inPageWrite(path, [&](DocumentWrite &write, sqlite::Connection &db, PageTable &pages) {
        const QString changeTime = nowText();
        bool areaWritten = false;
        bool anyWritten = false;
        for (const qint64 k : distinctKeys(keys)) {
            bool ok = false;
            const std::optional<sqlite::Row> row =
                key == PageKey::Id ? pages.rowById(k, &ok) : pages.rowByNumber(k, &ok);
            if (!ok)
                return failed(db.error());
            if (!row)
                continue;
            const PageRow page = PageTable::typed(*row);
            Assignments changes;
            if (page.sivun_jakaminen == kCustomPage) {
                if (area && area->area && !areaWritten && area->pageId == page.ID) {
                    if (page.tekstivara1 != area->areasBefore || area->areasAfter.isEmpty())
                        return TextWriteResult{TextWriteOutcome::Changed, {}};
                    changes = {{QStringLiteral("tekstivara1"), area->areasAfter}};
                    areaWritten = true;
                }
            } else {
                changes = {{PageTable::textColumn(textColumnFor(page.sivun_jakaminen, part)), text}};
            }
            if (!updateOne(pages, db, page.ID, changes, changeTime))
                return failed(db.error());
            anyWritten = true;
        }
        // Nothing to write: the empty transaction is rolled back and nobody is told of a change.
        if (anyWritten && !write.commit())
            return failed(db.error());
        return TextWriteResult{TextWriteOutcome::Written, {}};
    });
}

} // namespace document
