/*
 * Builds the SQL text and bound values for document tables, and runs writes to a document as one
 * transaction. writeDocument drives a DocumentWrite through begin(), the caller's work and
 * commit(). The transaction and the record of changed rows start together in begin(), and both are
 * gone after a commit or a rollback. Listeners hear of a write only after its commit has
 * succeeded.
 */
#include "document/TableSql.h"

#include "document/CommitWitness.h"
#include "document/Dates.h"
#include "document/DocumentChanges.h"

namespace document {

ColumnSpec integerColumn(const QString &name)
{
    return {name, QStringLiteral("integer")};
}

ColumnSpec textColumn(const QString &name)
{
    return {name, QStringLiteral("varchar")};
}

ColumnSpec dateColumn(const QString &name)
{
    return {name, QStringLiteral("date")};
}

ColumnSpec blobColumn(const QString &name)
{
    return {name, QStringLiteral("blob")};
}

// In SQLite a primary key declared with exactly the type "integer" is the rowid itself; another
// spelling such as "int" would make it a separate column with its own index.
ColumnSpec idColumn()
{
    return {QStringLiteral("ID"), QStringLiteral("integer NOT NULL PRIMARY KEY")};
}

QList<ColumnSpec> spareAndBookkeepingColumns()
{
    return {textColumn(QStringLiteral("tekstivara1")),     textColumn(QStringLiteral("tekstivara2")),
            textColumn(QStringLiteral("tekstivara3")),     textColumn(QStringLiteral("tekstivara4")),
            integerColumn(QStringLiteral("integervara1")), integerColumn(QStringLiteral("integervara2")),
            dateColumn(QStringLiteral("kirjauspv")),       textColumn(QStringLiteral("kirjaaja")),
            dateColumn(QStringLiteral("muutospv")),        textColumn(QStringLiteral("muuttaja"))};
}

QStringList columnRange(const QStringList &all, const QString &first, const QString &last)
{
    const qsizetype from = all.indexOf(first);
    const qsizetype to = all.indexOf(last);
    // A missing `last` gives to = -1, which the second test catches. For {a,b,c,d} from b to c,
    // from is 1 and to is 2, so mid(1, 2) returns {b,c}.
    if (from < 0 || to < from)
        return {};
    return all.mid(from, to - from + 1);
}

QStringList columnNames(const QList<ColumnSpec> &specs)
{
    QStringList names;
    names.reserve(specs.size());
    for (const ColumnSpec &c : specs)
        names << c.name;
    return names;
}

QString createTableSql(const QString &table, const QList<ColumnSpec> &specs)
{
    QStringList columns;
    for (const ColumnSpec &c : specs)
        columns << c.name + QLatin1Char(' ') + c.type;
    return QStringLiteral("create table %1(%2)").arg(table, columns.join(QLatin1Char(',')));
}

std::optional<BoundStatement> updateByIdSql(const QString &table, const QStringList &known, qint64 id,
                                            const Assignments &assignments)
{
    if (assignments.isEmpty())
        return std::nullopt;
    BoundStatement statement;
    QStringList sets;
    for (const auto &[column, value] : assignments) {
        if (!known.contains(column))
            return std::nullopt;
        statement.values << value;
        // The value is appended first, so the list size is its placeholder number: two assignments
        // become ?1 and ?2, and the ID bound after them becomes ?3.
        sets << QStringLiteral("%1=?%2").arg(column).arg(statement.values.size());
    }
    statement.values << id;
    statement.sql = QStringLiteral("UPDATE %1 SET %2 WHERE ID=?%3")
                        .arg(table, sets.join(QLatin1Char(',')))
                        .arg(statement.values.size());
    return statement;
}

Assignments withChangeTime(const Assignments &assignments, const QString &changeTime)
{
    static const QString kChanged = QStringLiteral("muutospv");
    for (const auto &a : assignments) {
        // An entry already present wins even when `changeTime` is given.
        if (a.first == kChanged)
            return assignments;
    }
    Assignments all = assignments;
    all.append({kChanged, changeTime.isEmpty() ? nowText() : changeTime});
    return all;
}

DocumentWrite::DocumentWrite(const QString &path) : m_path(path)
{
    if (!path.isEmpty())
        m_db = sqlite::Connection::open(path);
}

DocumentWrite::~DocumentWrite()
{
    // Does nothing after a successful commit, which leaves no transaction; otherwise it undoes an
    // unfinished write.
    rollback();
}

bool DocumentWrite::begin()
{
    if (!m_db.isOpen())
        return false;
    m_transaction.emplace(m_db);
    if (m_transaction->isActive()) {
        m_record.emplace(m_db);
        return true;
    }
    // Dropping the inactive transaction makes a later commit() return false and a later rollback()
    // find nothing to undo.
    m_transaction.reset();
    return false;
}

bool DocumentWrite::commit()
{
    if (!m_transaction)
        return false;
    // The witnesses are asked while the transaction is still open, so a refusal can still undo the
    // whole write.
    if (!witnessBeforeCommit(m_path, m_db)) {
        rollback();
        return false;
    }
    // The changes are copied out before the record is dropped, because the notification after the
    // commit needs them.
    const RowChanges changes = m_record ? m_record->changes() : RowChanges();
    m_record.reset();
    // On failure the transaction object stays, so rollback() or the destructor can still end it.
    if (!m_transaction->commit())
        return false;
    // The transaction ends before witnesses and listeners are called, so they run when the write
    // is already complete.
    m_transaction.reset();
    witnessCommitted(m_path);
    notifyDocumentChanged(m_path, changes);
    return true;
}

void DocumentWrite::rollback()
{
    m_record.reset();
    if (!m_transaction)
        return;
    m_transaction->rollback();
    m_transaction.reset();
}

bool writeDocument(const QString &path, const std::function<bool(sqlite::Connection &)> &work, QString *error)
{
    DocumentWrite write(path);
    // The && chain runs `work` only inside an active transaction and commits only when it returns
    // true. If `work` returns false, the destructor of `write` rolls back, after the error text
    // has been copied.
    const bool done = write.begin() && work(write.connection()) && write.commit();
    if (!done && error)
        *error = write.error();
    return done;
}

} // namespace document
