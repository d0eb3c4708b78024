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

BoundStatement selectPagesByKeysSql(const QString &column, const QList<qint64> &keys)
{
    if (keys.isEmpty() || pageKeyColumn(column) != column)
        return {};
    BoundStatement out;
    QStringList markers;
    for (qint64 key : keys) {
        out.values << QVariant::fromValue<qint64>(key);
        markers << QStringLiteral("?%1").arg(out.values.size());
    }
    out.sql = QStringLiteral("SELECT * FROM %1 WHERE %2 IN (%3)")
                  .arg(PageTable::name(), column, markers.join(QStringLiteral(", ")));
    return out;
}

} // namespace document
