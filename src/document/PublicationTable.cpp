/*
 * Holds the SQL of the publication table and reads its loosely typed counts into numbers. One
 * column list feeds both table creation and the name check of updates, while the selects spell
 * their columns out, so a renamed column has to be changed in both places. The instance methods
 * run on a connection lent to them; the static write wraps an instance in writeDocument.
 */
#include "document/PublicationTable.h"

#include "document/Sqlite.h"

namespace document {

qint64 integerValue(const sqlite::Row &row, const QString &column)
{
    const QVariant v = row.value(column);
    if (v.isNull())
        return 0;
    // SQLite can keep a text in an integer column, so texts are parsed here: " 16 " gives 16,
    // "12.7" gives 12 and "abc" gives 0.
    if (v.typeId() == QMetaType::QString || v.typeId() == QMetaType::QByteArray) {
        bool ok = false;
        const QString text = v.toString().trimmed();
        // Whole numbers are tried first since a double would round large ones: 9007199254740993
        // would come back as 9007199254740992.
        const qint64 n = text.toLongLong(&ok);
        if (ok)
            return n;
        const double d = text.toDouble(&ok);
        return ok ? qint64(d) : 0;
    }
    return v.toLongLong();
}

PublicationCounts publicationCountsOf(const sqlite::Row &row)
{
    PublicationCounts counts;
    counts.pagesPerSection = integerValue(row, QStringLiteral("arkin_sivumaara"));
    // NULL, 0 and negative values all become one section.
    counts.sections = qMax<qint64>(1, integerValue(row, QStringLiteral("arkkien_kokonaismaara")));
    counts.coversSeparate = integerValue(row, QStringLiteral("kansisivut_erikseen")) == 1;
    // The column switches numbering off: NULL or 0 leaves the covers numbered, 1 does not.
    counts.coversNumbered = integerValue(row, QStringLiteral("integervara1")) != 1;
    return counts;
}

const QString &PublicationTable::name()
{
    static const QString table = QStringLiteral("julkaisu");
    return table;
}

const QList<ColumnSpec> &PublicationTable::columnSpecs()
{
    // Built once, on first use; columns() is derived from it, so the two lists stay in step.
    static const QList<ColumnSpec> specs =
        QList<ColumnSpec>{idColumn(),
                          textColumn(QStringLiteral("julkaisun_nimi")),
                          textColumn(QStringLiteral("julkaisun_volume")),
                          textColumn(QStringLiteral("julkaisun_numero")),
                          textColumn(QStringLiteral("editoijan_nimi")),
                          textColumn(QStringLiteral("kustantaja")),
                          textColumn(QStringLiteral("painopaikka")),
                          textColumn(QStringLiteral("info")),
                          dateColumn(QStringLiteral("deadline")),
                          integerColumn(QStringLiteral("kansisivut_erikseen")),
                          integerColumn(QStringLiteral("arkin_sivumaara")),
                          integerColumn(QStringLiteral("arkkien_kokonaismaara")),
                          blobColumn(QStringLiteral("kansisivun_kuva"))} +
        spareAndBookkeepingColumns();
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

BoundStatement PublicationTable::selectCanvasTitleSql()
{
    return {QStringLiteral("select julkaisun_nimi,julkaisun_volume,julkaisun_numero,kansisivut_erikseen,"
                           "integervara1 from julkaisu"),
            {}};
}

BoundStatement PublicationTable::selectShownRowSql()
{
    return {QStringLiteral("Select * from julkaisu WHERE ID='1'"), {}};
}

BoundStatement PublicationTable::selectRowSql(qint64 id)
{
    return {QStringLiteral("Select * from julkaisu WHERE ID=?1"), {id}};
}

BoundStatement PublicationTable::selectShownValuesSql(qint64 id)
{
    // ID<>1 is 0 for row 1 and 1 for another row, so row 1 sorts first. With rows 1 and 5 and id
    // 5, LIMIT 1 keeps row 1; with row 5 alone it gives row 5.
    return {QStringLiteral("Select ID,julkaisun_nimi,julkaisun_volume,julkaisun_numero,deadline,muutospv,"
                           "editoijan_nimi,kustantaja,painopaikka,info,arkin_sivumaara,arkkien_kokonaismaara,"
                           "kansisivut_erikseen,integervara1 from julkaisu WHERE ID=1 OR ID=?1 "
                           "ORDER BY ID<>1 LIMIT 1"),
            {id}};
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
    // The change time joins the assignments before the SQL is built, so one statement sets both. A
    // refused column name ends here with false and runs nothing.
    const std::optional<BoundStatement> statement = updateSql(id, withChangeTime(assignments, changeTime));
    return statement && m_db.exec(statement->sql, statement->values);
}

bool PublicationTable::updateColumns(const QString &path, qint64 id, const Assignments &assignments,
                                     QString *error)
{
    // No change time is passed, so the update takes the current time. The instance lives for this
    // update alone and borrows the connection writeDocument hands in.
    return writeDocument(
        path, [&](sqlite::Connection &db) { return PublicationTable(db).updateColumns(id, assignments); },
        error);
}

} // namespace document
