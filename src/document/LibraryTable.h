#pragma once

#include "document/TableSql.h"

#include <QString>

namespace document {

// The custom-page library's table `customsivut`: the statements our code runs on it, handed to the
// library store's operations (laiterekisteriKyselyt_vajaa), which open, report and commit.
class LibraryTable
{
public:
    // A design's name as it is read and typed, at most this many characters: a name of megabytes from
    // another program would otherwise be carried into every list and menu.
    static constexpr int kLongestName = 256;
    // Every design: nimi (cut to kLongestName), ID, sivun_sisalto in that column order.
    static BoundStatement selectDesignsSql();
    // The area list of one design.
    static BoundStatement selectDesignContentSql(qint64 id);
    // The highest ID (NULL when the table is empty).
    static BoundStatement selectNewestIdSql();
    static BoundStatement insertDesignSql(const QString &nimi, const QString &sivun_sisalto);
    // The row is found by its ID as read (an integer, or whatever else another program stored there).
    static BoundStatement updateDesignSql(const QVariant &id, const QString &nimi, const QString &sivun_sisalto);
    static BoundStatement deleteDesignSql(const QVariant &id);
};

} // namespace document
