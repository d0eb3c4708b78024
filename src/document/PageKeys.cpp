/*
 * Builds SELECT statements on the page table from lists of integer keys: keyList() makes the
 * numbered markers and the values bound to them, and both select builders wrap that list through
 * selectByKeys().
 */
#include "document/PageKeys.h"

#include "document/PageTable.h"

namespace document {

std::optional<QString> pageKeyColumn(const QString &name)
{
    for (const QString &column : {QStringLiteral("sivunumero"), QStringLiteral("ID")}) {
        if (name.compare(column, Qt::CaseInsensitive) == 0)
            return column;
    }
    return std::nullopt;
}

BoundStatement keyList(const QList<qint64> &keys)
{
    BoundStatement out;
    QStringList markers;
    for (qint64 key : keys) {
        out.values << QVariant::fromValue<qint64>(key);
        // The size is read after the append, so markers start at ?1: keys 7 and 9 give "?1, ?2".
        markers << QStringLiteral("?%1").arg(out.values.size());
    }
    out.sql = markers.join(QStringLiteral(", "));
    return out;
}

namespace {

BoundStatement selectByKeys(const QString &columns, const QString &keyColumn, const QList<qint64> &keys)
{
    BoundStatement out = keyList(keys);
    out.sql = QStringLiteral("SELECT %1 FROM %2 WHERE %3 IN (%4)")
                  .arg(columns, PageTable::name(), keyColumn, out.sql);
    return out;
}

} // namespace

BoundStatement selectPagesByKeysSql(const QString &column, const QList<qint64> &keys)
{
    // The comparison is case-sensitive: "id" gives an empty statement here, although
    // pageKeyColumn("id") answers "ID". Callers pass on the spelling it returned.
    if (keys.isEmpty() || pageKeyColumn(column) != column)
        return {};
    return selectByKeys(QStringLiteral("*"), column, keys);
}

BoundStatement selectNumbersByIdsSql(const QList<qint64> &ids)
{
    if (ids.isEmpty())
        return {};
    return selectByKeys(QStringLiteral("ID, sivunumero"), QStringLiteral("ID"), ids);
}

} // namespace document
