#pragma once

#include "document/TableSql.h"

#include <QList>
#include <QString>

#include <optional>

namespace document {

// The key columns by which page rows are read to be saved for Undo: "sivunumero" (the running index)
// and "ID", in any letter case; nothing for any other name, so no caller's text reaches the SQL.
std::optional<QString> pageKeyColumn(const QString &name);

// "SELECT * FROM sivut WHERE <column> IN (?1, ..., ?n)", the keys bound as integers. `column` must
// be one pageKeyColumn() gave; empty otherwise, and for no keys.
BoundStatement selectPagesByKeysSql(const QString &column, const QList<qint64> &keys);

// "SELECT ID, sivunumero FROM sivut WHERE ID IN (?1, ..., ?n)": the running indexes of the rows with
// these IDs, found through the table's key; empty for no IDs.
BoundStatement selectNumbersByIdsSql(const QList<qint64> &ids);

// Keys bound in one select: below the smallest limit of bound parameters SQLite is built with.
inline constexpr qsizetype kKeysPerSelect = 999;

// Calls `run` with `keys` in runs of at most kKeysPerSelect, in order, until a run returns false;
// whether every run returned true.
template <typename Run> bool forEachKeyChunk(const QList<qint64> &keys, Run &&run)
{
    for (qsizetype from = 0; from < keys.size(); from += kKeysPerSelect) {
        if (!run(keys.mid(from, kKeysPerSelect)))
            return false;
    }
    return true;
}

// The list "?1, ..., ?n" of an "IN (...)" over `keys` (at most kKeysPerSelect), the keys bound as
// integers.
BoundStatement keyList(const QList<qint64> &keys);

} // namespace document
