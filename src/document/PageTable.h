#pragma once

#include "document/PageRows.h"
#include "document/TableSql.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

#include <optional>

namespace document {

// The page table `sivut`: its columns in groups, typed reads of a row and the statements our code
// runs on it. Column names in statements come only from the lists here; every value is bound.
//
// An instance works on a connection the caller holds (inside its transaction: no commit of its own).
// The static writes open their own connection, commit, and then tell the document's listeners.
class PageTable
{
public:
    static const QString &name();

    // ---- Column groups, in table order
    static const QList<ColumnSpec> &columnSpecs();
    static const QStringList &columns();
    // The content of a page that a copied composition carries: the division and the integer spares,
    // and the texts (colours, texts, infos, picture, spare texts). Without ID, sivunumero and the
    // bookkeeping dates and names.
    static const QStringList &compositionIntegerColumns();
    // Everything a row holds but its ID and the bookkeeping dates and names: sivunumero .. integervara2.
    static const QStringList &contentColumns();
    static const QStringList &compositionTextColumns();
    // sivuN_vari, sivuN_teksti, sivuN_info of part 0 .. 3.
    static QString colourColumn(int part);
    static QString textColumn(int part);
    static QString infoColumn(int part);
    static QString createSql();

    // ---- Typed reads of a row read by column name
    static PageRow typed(const sqlite::Row &row);

    // ---- Statements
    // "UPDATE sivut SET ... WHERE ID=?" of exactly the assignments; nothing for an unknown column.
    static std::optional<BoundStatement> updateSql(qint64 id, const Assignments &assignments);
    static BoundStatement selectByIdSql(qint64 id);

    // ---- On a held connection
    explicit PageTable(sqlite::Connection &db) : m_db(db) {}

    // The whole row; std::nullopt when there is none or the query failed (`ok` tells which).
    std::optional<sqlite::Row> rowById(qint64 id, bool *ok = nullptr);
    // The row at a running index (the lowest ID when two share it).
    std::optional<sqlite::Row> rowByNumber(qint64 number, bool *ok = nullptr);
    std::optional<qint64> idByNumber(qint64 number, bool *ok = nullptr);
    // Running index -> ID (the lowest ID of each index) for the indexes low .. high.
    QHash<qint64, qint64> idsByNumbers(qint64 low, qint64 high, bool *ok = nullptr);

    // Sets the columns of row `id` and its change time (`changeTime`, now when empty). False for an
    // unknown column or a failing statement (error()).
    bool updateColumns(qint64 id, const Assignments &assignments, const QString &changeTime = {});
    QString error() const { return m_db.error(); }

    // One row's columns and change time, committed on a connection of its own, then the document's
    // change notification. False (with `error` when given) when nothing was written.
    static bool updateColumns(const QString &path, qint64 id, const Assignments &assignments,
                              QString *error = nullptr);

    // ---- The page count (PageTableResize decides which rows go and come)
    // Every row's running index, with whether it holds anything a user put there: a division other than
    // the whole page, a colour, a text, an info text, a picture or custom areas. Only rows numbered
    // above `above` are looked at for content; the others read as holding none.
    QList<QPair<qint64, bool>> numbersWithContent(qint64 above, bool *ok);
    // How many of the rows with these IDs hold content as above; nullopt when they cannot be read.
    std::optional<qint64> countWithContent(const QList<qint64> &ids);
    // Deletes the rows with these IDs.
    bool deleteByIds(const QList<qint64> &ids);
    // A new row with exactly these columns (the database gives its ID); false for an unknown column or a
    // failing statement.
    bool insertRow(const Assignments &assignments);
    // A blank row that carries only its running index.
    bool insertNumbered(qint64 number);
    // Removes every row numbered above `lastKept`; every row when `lastKept` is below 0.
    bool deleteNumberedAbove(qint64 lastKept);
    // Every colour ID the page parts refer to, once per part that names one; std::nullopt when they
    // cannot be read.
    std::optional<QList<qint64>> colourReferences();
    // The pages with a part (shown or not) that refers to the colour; std::nullopt when unreadable.
    std::optional<qint64> pagesUsingColour(qint64 colourId);

private:
    // Calls `each` with the colour IDs of each page's parts; false when the pages cannot be read.
    bool eachPageColours(const std::function<void(const QList<qint64> &ids)> &each);

    sqlite::Connection &m_db;
};

} // namespace document
