#include "document/PublicationTable.h"

namespace document {

const QString &PublicationTable::name()
{
    static const QString table = QStringLiteral("julkaisu");
    return table;
}

const QList<ColumnSpec> &PublicationTable::columnSpecs()
{
    static const QList<ColumnSpec> specs = [] {
        const QString integer = QStringLiteral("integer");
        const QString text = QStringLiteral("varchar");
        const QString date = QStringLiteral("date");
        return QList<ColumnSpec>{{QStringLiteral("ID"), QStringLiteral("integer NOT NULL PRIMARY KEY")},
                                 {QStringLiteral("julkaisun_nimi"), text},
                                 {QStringLiteral("julkaisun_volume"), text},
                                 {QStringLiteral("julkaisun_numero"), text},
                                 {QStringLiteral("editoijan_nimi"), text},
                                 {QStringLiteral("kustantaja"), text},
                                 {QStringLiteral("painopaikka"), text},
                                 {QStringLiteral("info"), text},
                                 {QStringLiteral("deadline"), date},
                                 {QStringLiteral("kansisivut_erikseen"), integer},
                                 {QStringLiteral("arkin_sivumaara"), integer},
                                 {QStringLiteral("arkkien_kokonaismaara"), integer},
                                 {QStringLiteral("kansisivun_kuva"), QStringLiteral("blob")},
                                 {QStringLiteral("tekstivara1"), text},
                                 {QStringLiteral("tekstivara2"), text},
                                 {QStringLiteral("tekstivara3"), text},
                                 {QStringLiteral("tekstivara4"), text},
                                 {QStringLiteral("integervara1"), integer},
                                 {QStringLiteral("integervara2"), integer},
                                 {QStringLiteral("kirjauspv"), date},
                                 {QStringLiteral("kirjaaja"), text},
                                 {QStringLiteral("muutospv"), date},
                                 {QStringLiteral("muuttaja"), text}};
    }();
    return specs;
}

const QStringList &PublicationTable::columns()
{
    static const QStringList names = columnNames(columnSpecs());
    return names;
}

QString PublicationTable::createSql()
{
    return createTableSql(name(), columnSpecs());
}

BoundStatement PublicationTable::selectIdsSql()
{
    return {QStringLiteral("Select ID from julkaisu"), {}};
}

BoundStatement PublicationTable::selectTitleSql(qint64 id)
{
    return {
        QStringLiteral("Select julkaisun_nimi,julkaisun_volume,julkaisun_numero from julkaisu where ID=?1"),
        {id}};
}

BoundStatement PublicationTable::selectShownRowSql()
{
    return {QStringLiteral("Select * from julkaisu WHERE ID='1'"), {}};
}

BoundStatement PublicationTable::selectRowSql(qint64 id)
{
    return {QStringLiteral("Select * from julkaisu WHERE ID=?1"), {id}};
}

std::optional<BoundStatement> PublicationTable::updateSql(qint64 id, const Assignments &assignments)
{
    return updateByIdSql(name(), columns(), id, assignments);
}

bool PublicationTable::insertNamed(const QString &julkaisun_nimi)
{
    return m_db.exec(QStringLiteral("insert into julkaisu(julkaisun_nimi) values(?1)"), {julkaisun_nimi});
}

bool PublicationTable::updateColumns(qint64 id, const Assignments &assignments, const QString &changeTime)
{
    const std::optional<BoundStatement> statement = updateSql(id, withChangeTime(assignments, changeTime));
    return statement && m_db.exec(statement->sql, statement->values);
}

bool PublicationTable::updateColumns(const QString &path, qint64 id, const Assignments &assignments,
                                     QString *error)
{
    return writeDocument(
        path, [&](sqlite::Connection &db) { return PublicationTable(db).updateColumns(id, assignments); },
        error);
}

} // namespace document
