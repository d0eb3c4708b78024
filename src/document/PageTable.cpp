/*
 * Reads, writes and counts page rows through statements built on one column list. The column
 * ranges, the CREATE statement and the check on column names in updateSql() and insertRow() derive
 * from columnSpecs(). Instance methods run on the connection the caller lends and leave commit and
 * rollback to that caller, while the static updateColumns() goes through writeDocument(). Deletes
 * and content counts by ID are cut into chunks by eachIdChunk(), so a delete can fail after
 * earlier chunks have taken effect. Questions about user content share a single SQL expression.
 */
#include "document/PageTable.h"

#include "document/ColourIds.h"
#include "document/PageKeys.h"

namespace document {

namespace {

// The order made here is the order columnRange() slices, so moving a column changes what
// compositionTextColumns() and contentColumns() hold.
QList<ColumnSpec> buildSpecs()
{
    QList<ColumnSpec> specs{idColumn(), integerColumn(QStringLiteral("sivunumero")),
                            integerColumn(QStringLiteral("sivun_jakaminen"))};
    // Each part adds its three columns together, which gives sivu0_vari, sivu0_teksti, sivu0_info,
    // sivu1_vari and so on.
    for (int part = 0; part < 4; ++part) {
        specs.append(textColumn(PageTable::colourColumn(part)));
        specs.append(textColumn(PageTable::textColumn(part)));
        specs.append(textColumn(PageTable::infoColumn(part)));
    }
    specs.append({textColumn(QStringLiteral("info")), blobColumn(QStringLiteral("sivun_kuva"))});
    return specs + spareAndBookkeepingColumns();
}

} // namespace

// Several statements below spell the table name out, so a change here has to be made in them too.
const QString &PageTable::name()
{
    static const QString table = QStringLiteral("sivut");
    return table;
}

const QList<ColumnSpec> &PageTable::columnSpecs()
{
    static const QList<ColumnSpec> specs = buildSpecs();
    return specs;
}

const QStringList &PageTable::columns()
{
    static const QStringList names = columnNames(columnSpecs());
    return names;
}

// Named one by one because they are not neighbours: the division stands before the text columns
// and the integer spares after them.
const QStringList &PageTable::compositionIntegerColumns()
{
    static const QStringList names{QStringLiteral("sivun_jakaminen"), QStringLiteral("integervara1"),
                                   QStringLiteral("integervara2")};
    return names;
}

const QStringList &PageTable::compositionTextColumns()
{
    // The text columns between sivun_jakaminen and the integer spares.
    static const QStringList names =
        columnRange(columns(), QStringLiteral("sivu0_vari"), QStringLiteral("tekstivara4"));
    return names;
}

const QStringList &PageTable::contentColumns()
{
    static const QStringList names =
        columnRange(columns(), QStringLiteral("sivunumero"), QStringLiteral("integervara2"));
    return names;
}

// The part is not checked: only 0 to 3 give a column the table has.
QString PageTable::colourColumn(int part)
{
    return QStringLiteral("sivu%1_vari").arg(part);
}

QString PageTable::textColumn(int part)
{
    return QStringLiteral("sivu%1_teksti").arg(part);
}

QString PageTable::infoColumn(int part)
{
    return QStringLiteral("sivu%1_info").arg(part);
}

QString PageTable::createSql()
{
    return createTableSql(name(), columnSpecs());
}

// Fills the same fields as readPageRows() in PageRows.cpp, but by column name from one row. A
// field added to PageRow has to be filled in both.
PageRow PageTable::typed(const sqlite::Row &row)
{
    PageRow p;
    p.ID = row.integer(QStringLiteral("ID"));
    p.sivunumero = row.integer(QStringLiteral("sivunumero"));
    p.sivun_jakaminen = row.integer(QStringLiteral("sivun_jakaminen"));
    for (int part = 0; part < 4; ++part) {
        p.sivu_vari[part] = row.text(colourColumn(part));
        p.sivu_teksti[part] = row.text(textColumn(part));
        p.sivu_info[part] = row.text(infoColumn(part));
    }
    p.info = row.text(QStringLiteral("info"));
    p.sivun_kuva = row.text(QStringLiteral("sivun_kuva"));
    p.tekstivara1 = row.text(QStringLiteral("tekstivara1"));
    p.muutospv = row.text(QStringLiteral("muutospv"));
    return p;
}

// columns() is the list of names allowed into the SQL text, so an unknown one gives nothing
// instead of a statement.
std::optional<BoundStatement> PageTable::updateSql(qint64 id, const Assignments &assignments)
{
    return updateByIdSql(name(), columns(), id, assignments);
}

BoundStatement PageTable::selectByIdSql(qint64 id)
{
    return {QStringLiteral("SELECT * FROM sivut WHERE ID=?1"), {id}};
}

namespace {

// `ok` tells the two kinds of nullopt apart: true when the query ran and found no row, false when
// it failed.
std::optional<sqlite::Row> firstRow(sqlite::Connection &db, const BoundStatement &statement, bool *ok)
{
    bool done = false;
    const QList<sqlite::Row> rows = db.query(statement.sql, statement.values, &done);
    if (ok)
        *ok = done;
    if (!done || rows.isEmpty())
        return std::nullopt;
    return rows.first();
}

} // namespace

std::optional<sqlite::Row> PageTable::rowById(qint64 id, bool *ok)
{
    return firstRow(m_db, selectByIdSql(id), ok);
}

std::optional<sqlite::Row> PageTable::rowByNumber(qint64 number, bool *ok)
{
    return firstRow(
        m_db, {QStringLiteral("SELECT * FROM sivut WHERE sivunumero=?1 ORDER BY ID LIMIT 1"), {number}}, ok);
}

std::optional<qint64> PageTable::idByNumber(qint64 number, bool *ok)
{
    const std::optional<sqlite::Row> row = firstRow(
        m_db, {QStringLiteral("SELECT ID FROM sivut WHERE sivunumero=?1 ORDER BY ID LIMIT 1"), {number}}, ok);
    if (!row)
        return std::nullopt;
    return row->integer(QStringLiteral("ID"));
}

QHash<qint64, qint64> PageTable::idsByNumbers(qint64 low, qint64 high, bool *ok)
{
    bool done = false;
    const QList<sqlite::Row> rows = m_db.query(
        QStringLiteral("SELECT ID, sivunumero FROM sivut WHERE sivunumero BETWEEN ?1 AND ?2 ORDER BY ID"),
        {low, high}, &done);
    if (ok)
        *ok = done;
    QHash<qint64, qint64> ids;
    for (const sqlite::Row &row : rows) {
        const qint64 id = row.integer(QStringLiteral("ID"));
        const qint64 number = row.integer(QStringLiteral("sivunumero"));
        // Rows arrive by ascending ID, so the first one seen keeps the number: IDs 4 and 9 both
        // numbered 2 give 2 -> 4. IDs of 0 or below are left out.
        if (id > 0 && !ids.contains(number))
            ids.insert(number, id);
    }
    return ids;
}

// The change time joins the assignments before the statement is built, so both land in one UPDATE.
// When updateSql() gives nothing, no statement is run.
bool PageTable::updateColumns(qint64 id, const Assignments &assignments, const QString &changeTime)
{
    const std::optional<BoundStatement> statement = updateSql(id, withChangeTime(assignments, changeTime));
    return statement && m_db.exec(statement->sql, statement->values);
}

// The instance overload does the work on the connection writeDocument() lends, and its result
// tells writeDocument() whether the write succeeded.
bool PageTable::updateColumns(const QString &path, qint64 id, const Assignments &assignments, QString *error)
{
    return writeDocument(
        path, [&](sqlite::Connection &db) { return PageTable(db).updateColumns(id, assignments); }, error);
}

namespace {

// True for a row holding anything a user put there; one expression for every question about content.
const char *const kHoldsContent = "(CAST(COALESCE(sivun_jakaminen,0) AS INTEGER)<>0"
                                  " OR COALESCE(CAST(sivu0_vari AS TEXT),'') NOT IN ('','0')"
                                  " OR COALESCE(CAST(sivu1_vari AS TEXT),'') NOT IN ('','0')"
                                  " OR COALESCE(CAST(sivu2_vari AS TEXT),'') NOT IN ('','0')"
                                  " OR COALESCE(CAST(sivu3_vari AS TEXT),'') NOT IN ('','0')"
                                  " OR COALESCE(sivu0_teksti,'')<>'' OR COALESCE(sivu1_teksti,'')<>''"
                                  " OR COALESCE(sivu2_teksti,'')<>'' OR COALESCE(sivu3_teksti,'')<>''"
                                  " OR COALESCE(sivu0_info,'')<>'' OR COALESCE(sivu1_info,'')<>''"
                                  " OR COALESCE(sivu2_info,'')<>'' OR COALESCE(sivu3_info,'')<>''"
                                  " OR COALESCE(info,'')<>''"
                                  " OR length(COALESCE(sivun_kuva,''))>0 OR COALESCE(tekstivara1,'')<>'')";

// `run` for each chunk of `ids` SQLite can bind at once, with the chunk's list of marks and its values.
bool eachIdChunk(const QList<qint64> &ids,
                 const std::function<bool(const QString &marks, const QVariantList &values)> &run)
{
    return forEachKeyChunk(ids, [&](const QList<qint64> &chunk) {
        const BoundStatement list = keyList(chunk);
        return run(list.sql, list.values);
    });
}

} // namespace

QList<QPair<qint64, bool>> PageTable::numbersWithContent(qint64 above, bool *ok)
{
    // One pass over the rows, stepped without copying them. The content of a row numbered at or below
    // `above` is never looked at; a number stored as something other than an integer is looked at,
    // since it is read as a number only here.
    QList<QPair<qint64, bool>> out;
    const bool read = m_db.forEachRow(
        QStringLiteral("SELECT sivunumero,"
                       " CASE WHEN typeof(sivunumero)='integer' AND sivunumero<=?1 THEN 0 ELSE %1 END"
                       " FROM sivut")
            .arg(QLatin1String(kHoldsContent)),
        {QVariant::fromValue(above)}, [&](const sqlite::Statement &row) {
            const qint64 number = row.integerAt(0);
            // The number is compared again because one stored as text passes the CASE whatever its
            // value: with `above` 3, a text "2" has its content evaluated but is still reported as
            // holding none.
            out.append({number, number > above && row.integerAt(1) != 0});
        });
    if (ok)
        *ok = read;
    return out;
}

// Sums one count per chunk, so the IDs should be distinct: one repeated within a chunk counts
// once, but in two chunks it counts twice. A colour stored as "0" is no content, the same as an
// empty one.
std::optional<qint64> PageTable::countWithContent(const QList<qint64> &ids)
{
    qint64 count = 0;
    const bool read = eachIdChunk(ids, [&](const QString &marks, const QVariantList &values) {
        bool done = false;
        const QList<sqlite::Row> rows =
            m_db.query(QStringLiteral("SELECT count(*) AS n FROM sivut WHERE ID IN (%1) AND %2")
                           .arg(marks, QLatin1String(kHoldsContent)),
                       values, &done);
        // count(*) returns a row even when nothing matches, so a missing row is treated as a
        // failed read, not as zero.
        if (!done || rows.isEmpty())
            return false;
        count += rows.first().integer(QStringLiteral("n"));
        return true;
    });
    if (!read)
        return std::nullopt;
    return count;
}

// Stops at the first chunk that fails, with the earlier chunks already deleted, so the caller has
// to roll back on false. An empty list runs nothing and returns true.
bool PageTable::deleteByIds(const QList<qint64> &ids)
{
    return eachIdChunk(ids, [&](const QString &marks, const QVariantList &values) {
        return m_db.exec(QStringLiteral("DELETE FROM sivut WHERE ID IN (%1)").arg(marks), values);
    });
}

bool PageTable::insertRow(const Assignments &assignments)
{
    QStringList names, marks;
    QVariantList values;
    for (const auto &[column, value] : assignments) {
        // Column names become part of the SQL text, so only those in columns() get through. ID is
        // refused because the database assigns it.
        if (!columns().contains(column) || column == QLatin1String("ID"))
            return false;
        names << column;
        values << value;
        // The marker takes its number from the values gathered so far, which keeps column, marker
        // and value at the same position.
        marks << QStringLiteral("?%1").arg(values.size());
    }
    // An INSERT with an empty column list is not valid SQL.
    if (names.isEmpty())
        return false;
    return m_db.exec(QStringLiteral("INSERT INTO sivut(%1) VALUES(%2)")
                         .arg(names.join(QLatin1Char(',')), marks.join(QLatin1Char(','))),
                     values);
}

bool PageTable::insertNumbered(qint64 number)
{
    return m_db.exec(QStringLiteral("INSERT INTO sivut(sivunumero) VALUES(?1)"),
                     {QVariant::fromValue(number)});
}

bool PageTable::deleteNumberedAbove(qint64 lastKept)
{
    // Comparing with -1 would spare rows whose index is NULL or negative, so "keep none" needs a
    // DELETE without a condition.
    if (lastKept < 0)
        return m_db.exec(QStringLiteral("DELETE FROM sivut"));
    return m_db.exec(QStringLiteral("DELETE FROM sivut WHERE sivunumero>?1"),
                     {QVariant::fromValue(lastKept)});
}

bool PageTable::eachPageColours(const std::function<void(const QList<qint64> &ids)> &each)
{
    sqlite::Statement select = m_db.prepare(
        QStringLiteral("SELECT sivu0_vari,sivu1_vari,sivu2_vari,sivu3_vari FROM sivut"));
    // One list is reused for all rows, so `each` must copy what it wants to keep beyond its call.
    QList<qint64> ids;
    while (select.next()) {
        ids.clear();
        for (int part = 0; part < 4; ++part) {
            // Read as a page is drawn: a text that is no whole number (or none that fits) names nothing.
            if (const std::optional<qint64> id = colourReference(select.textAt(part)))
                ids << *id;
        }
        // Called for a page without colours too, with an empty list.
        each(ids);
    }
    // An empty table also ends the loop without a call to `each`, so success is judged by the
    // state of the statement.
    return select.isValid() && !select.failed();
}

std::optional<QList<qint64>> PageTable::colourReferences()
{
    QList<qint64> all;
    // Repeats are kept: a page with colour 5 in two parts adds 5 twice.
    if (!eachPageColours([&all](const QList<qint64> &ids) { all << ids; }))
        return std::nullopt;
    return all;
}

std::optional<qint64> PageTable::pagesUsingColour(qint64 colourId)
{
    qint64 pages = 0;
    // contains() counts a page once however many of its parts match: parts 5, 5 and 7 add one page
    // for colour 5.
    if (!eachPageColours([&](const QList<qint64> &ids) { pages += ids.contains(colourId) ? 1 : 0; }))
        return std::nullopt;
    return pages;
}

} // namespace document
