#pragma once

#include "document/DocumentChanges.h"
#include "document/Sqlite.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <optional>

namespace document {

// One statement with the values for its placeholders, in placeholder order.
struct BoundStatement
{
    QString sql;
    QVariantList values;

    bool isEmpty() const { return sql.isEmpty(); }
};

// Column name and value pairs of a write, in the order they are set.
using Assignments = QList<QPair<QString, QVariant>>;

// One column of a table as the schema declares it.
struct ColumnSpec
{
    QString name;
    QString type;
};

// The schema's column types, and the columns every document table begins and ends with: its ID,
// then after its own columns the spare texts and integers (tekstivara1..4, integervara1..2) and
// the bookkeeping dates and names (kirjauspv, kirjaaja, muutospv, muuttaja).
ColumnSpec integerColumn(const QString &name);
ColumnSpec textColumn(const QString &name);
ColumnSpec dateColumn(const QString &name);
ColumnSpec blobColumn(const QString &name);
ColumnSpec idColumn();
QList<ColumnSpec> spareAndBookkeepingColumns();

// The names of `specs` in table order.
QStringList columnNames(const QList<ColumnSpec> &specs);
// The columns of `all` from `first` to `last`, both included, in table order.
QStringList columnRange(const QStringList &all, const QString &first, const QString &last);

// "create table t(c1 type1,c2 type2,...)", the form every document and library file carries.
QString createTableSql(const QString &table, const QList<ColumnSpec> &specs);

// "UPDATE t SET c1=?1,...,cn=?n WHERE ID=?n+1" with the values then the key. Column names go into the
// text, so each must be one of `known` (the table's fixed list): otherwise, and for no assignments,
// std::nullopt.
std::optional<BoundStatement> updateByIdSql(const QString &table, const QStringList &known, qint64 id,
                                            const Assignments &assignments);

// The assignments with the change time `muutospv` set to `changeTime` (now when empty), unless they
// set it themselves.
Assignments withChangeTime(const Assignments &assignments, const QString &changeTime = {});

// Runs `work` as one write to the document in `path` (see DocumentWrite): committed and announced when
// it returns true, else rolled back. False (with `error` when given) when nothing was written.
bool writeDocument(const QString &path, const std::function<bool(sqlite::Connection &)> &work,
                   QString *error = nullptr);

// One write to a document: its own connection, one transaction. commit() lets the commit witnesses see
// the write first (one may refuse it), commits and then tells the document's listeners
// (notifyDocumentChanged) with the rows the write changed; without a commit everything is rolled back.
class DocumentWrite
{
public:
    explicit DocumentWrite(const QString &path);
    ~DocumentWrite();
    DocumentWrite(const DocumentWrite &) = delete;
    DocumentWrite &operator=(const DocumentWrite &) = delete;

    // Whether the connection opened (a missing file never opens; it is not created).
    bool isOpen() const { return m_db.isOpen(); }
    // Starts the transaction; false (with error()) when it could not.
    bool begin();
    bool commit();
    void rollback();
    sqlite::Connection &connection() { return m_db; }
    QString error() const { return m_db.error(); }

private:
    QString m_path;
    sqlite::Connection m_db;
    std::optional<sqlite::Transaction> m_transaction;
    std::optional<WriteRecord> m_record;
};

} // namespace document
