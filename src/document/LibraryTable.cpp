/*
 * Pairs each SQL text for the design library with its values and runs nothing itself. Values are
 * bound by position, so each list must keep the order of ?1, ?2 and ?3.
 */
#include "document/LibraryTable.h"

namespace document {

BoundStatement LibraryTable::selectDesignsSql()
{
    // A name of 300 characters comes back as its first 256; the stored name is not changed.
    return {QStringLiteral("Select substr(nimi,1,?1) as nimi,ID,sivun_sisalto from customsivut"), {kLongestName}};
}

BoundStatement LibraryTable::selectDesignContentSql(qint64 id)
{
    return {QStringLiteral("select sivun_sisalto from customsivut where ID=?1"), {id}};
}

BoundStatement LibraryTable::selectNewestIdSql()
{
    return {QStringLiteral("Select max(ID) from customsivut"), {}};
}

BoundStatement LibraryTable::insertDesignSql(const QString &nimi, const QString &sivun_sisalto)
{
    return {QStringLiteral("insert into customsivut (nimi,sivun_sisalto) values (?1,?2)"),
            {nimi, sivun_sisalto}};
}

BoundStatement LibraryTable::updateDesignSql(const QVariant &id, const QString &nimi, const QString &sivun_sisalto)
{
    // The ID is bound last, although it is the first parameter.
    return {QStringLiteral("update customsivut set nimi=?1,sivun_sisalto=?2 where ID=?3"),
            {nimi, sivun_sisalto, id}};
}

BoundStatement LibraryTable::deleteDesignSql(const QVariant &id)
{
    return {QStringLiteral("delete from customsivut where ID=?1"), {id}};
}

} // namespace document
