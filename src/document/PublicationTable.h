#pragma once

#include "document/TableSql.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace sqlite {
class Row;
}

namespace document {

// An integer column of a read row: NULL, or a text that holds no number, is 0 (a decimal is cut).
qint64 integerValue(const sqlite::Row &row, const QString &column);

// The page counts of a publication row, as the flatplan lays them out and the page table follows them.
struct PublicationCounts
{
    qint64 pagesPerSection = 0;  // arkin_sivumaara
    qint64 sections = 1;         // arkkien_kokonaismaara when it is 2 or more, else 1
    bool coversSeparate = false; // kansisivut_erikseen is 1
    bool coversNumbered = true;  // integervara1 is not 1
    bool operator==(const PublicationCounts &) const = default;
};
PublicationCounts publicationCountsOf(const sqlite::Row &row);

// The publication table `julkaisu`: its columns and the statements our code runs on it. Column
// names in statements come only from the list here; every value is bound.
//
// An instance works on a connection the caller holds (inside its transaction: no commit of its own).
// The static write opens its own connection, commits, and then tells the document's listeners.
class PublicationTable
{
public:
    static const QString &name();
    static const QList<ColumnSpec> &columnSpecs();
    static const QStringList &columns();
    static QString createSql();

    // ---- Statements
    // The IDs of every row in table order (the last is the window's publication).
    static BoundStatement selectIdsSql();
    // The title columns (julkaisun_nimi, julkaisun_volume, julkaisun_numero) of one row.
    static BoundStatement selectTitleSql(qint64 id);
    // The title and numbering columns the flatplan canvas draws from, of every row (the first counts).
    static BoundStatement selectCanvasTitleSql();
    // The whole row the window shows (ID 1).
    static BoundStatement selectShownRowSql();
    // The whole row `id` (the window's own publication when the document has no row 1).
    static BoundStatement selectRowSql(qint64 id);
    // The columns a window shows of its publication (no cover picture), of row ID 1, else of row `id`.
    static BoundStatement selectShownValuesSql(qint64 id);
    // "UPDATE julkaisu SET ... WHERE ID=?" of exactly the assignments; nothing for an unknown column.
    static std::optional<BoundStatement> updateSql(qint64 id, const Assignments &assignments);

    // ---- On a held connection
    explicit PublicationTable(sqlite::Connection &db) : m_db(db) {}
    // Adds the row of a new document with its name; false when the statement failed.
    bool insertNamed(const QString &julkaisun_nimi);
    // Sets the columns of row `id` and its change time (`changeTime`, now when empty).
    bool updateColumns(qint64 id, const Assignments &assignments, const QString &changeTime = {});
    QString error() const { return m_db.error(); }

    // One row's columns and change time, committed on a connection of its own, then the document's
    // change notification. False (with `error` when given) when nothing was written.
    static bool updateColumns(const QString &path, qint64 id, const Assignments &assignments,
                              QString *error = nullptr);

private:
    sqlite::Connection &m_db;
};

} // namespace document
