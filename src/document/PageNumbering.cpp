/*
 * Checks with one aggregate query, without loading the rows, that the page indexes form an
 * unbroken run from 0.
 */
#include "document/PageNumbering.h"

#include "document/Sqlite.h"

namespace document {

std::optional<bool> pageNumberingIntact(sqlite::Connection &db)
{
    bool ok = false;
    // typeof() keeps a text "3" or a real 3.5 from passing for an index.
    const QList<sqlite::Row> rows =
        db.query(QStringLiteral("select count(*) as rowcount, count(distinct sivunumero) as distinctcount, "
                                "min(sivunumero) as lowest, max(sivunumero) as highest, "
                                "sum(typeof(sivunumero) <> 'integer') as odd from sivut"),
                 {}, &ok);
    if (!ok || rows.isEmpty())
        return std::nullopt;
    const sqlite::Row &c = rows.first();
    const qint64 count = c.integer(QStringLiteral("rowcount"));
    // Over no rows min, max and sum are NULL, so an empty table is settled here.
    if (count == 0)
        return true;
    // n distinct integers from 0 to n-1 leave no room for a gap: 0, 1, 3 fails because the highest
    // is 3, not 2.
    return c.integer(QStringLiteral("odd")) == 0 && count == c.integer(QStringLiteral("distinctcount")) &&
           c.integer(QStringLiteral("lowest")) == 0 && c.integer(QStringLiteral("highest")) == count - 1;
}

} // namespace document
