// The rows and statements of the SQLite wrapper; connections and transactions are in Sqlite.cpp.
#include "document/Sqlite.h"

#include <sqlite3.h>

namespace sqlite {

namespace {

// A null handle has no connection to ask for a code, so it is reported as out of memory.
QString messageOf(sqlite3 *db)
{
    return failureText(db, db ? sqlite3_extended_errcode(db) : SQLITE_NOMEM);
}

QVariant nullAsEmpty(const QVariant &v)
{
    return v.isNull() ? QVariant(QString()) : v;
}

} // namespace

// ---- Row

void Row::append(const QString &name, const QVariant &value)
{
    // The size before the append is the new value's position, so this line must come before
    // m_values grows. When a name repeats, ignoring case, the later column wins: after "id" and
    // "ID" the index holds "id" -> 1, and the first is reachable only by position.
    m_index.insert(name.toLower(), int(m_values.size()));
    m_names.append(name);
    m_values.append(value);
}

bool Row::has(const QString &column) const
{
    return m_index.contains(column.toLower());
}

// A missing column and a stored NULL both come back as an invalid QVariant; only has() tells them
// apart.
QVariant Row::value(const QString &column) const
{
    const auto it = m_index.constFind(column.toLower());
    return it == m_index.constEnd() ? QVariant() : m_values.at(*it);
}

QString Row::text(const QString &column) const
{
    return nullAsEmpty(value(column)).toString();
}

QString Row::textAt(int position) const
{
    return nullAsEmpty(valueAt(position)).toString();
}

qint64 Row::integer(const QString &column) const
{
    return value(column).toLongLong();
}

QByteArray Row::blob(const QString &column) const
{
    return value(column).toByteArray();
}

bool Row::isNull(const QString &column) const
{
    return value(column).isNull();
}

// ---- Statement

Statement::Statement(sqlite3 *db, sqlite3_stmt *stmt, QString error, int code)
    : m_db(db), m_stmt(stmt), m_error(std::move(error)), m_errorCode(code)
{
}

Statement::Statement(Statement &&o) noexcept
    : m_db(o.m_db), m_stmt(o.m_stmt), m_error(std::move(o.m_error)), m_errorCode(o.m_errorCode),
      m_columns(std::move(o.m_columns)),
      m_hasRow(o.m_hasRow)
{
    // The source must give up the handle, or both destructors would finalize the same statement.
    o.m_stmt = nullptr;
    o.m_hasRow = false;
}

Statement &Statement::operator=(Statement &&o) noexcept
{
    if (this != &o) {
        // The statement held so far is finalized first; overwriting its pointer would leak it.
        finish();
        m_db = o.m_db;
        m_stmt = o.m_stmt;
        m_error = std::move(o.m_error);
        m_errorCode = o.m_errorCode;
        m_columns = std::move(o.m_columns);
        m_hasRow = o.m_hasRow;
        o.m_stmt = nullptr;
        o.m_hasRow = false;
    }
    return *this;
}

Statement::~Statement()
{
    finish();
}

// May be called repeatedly. The error and its code are kept, so failed() and error() still answer
// after exec() or readAll() has finished the statement.
void Statement::finish()
{
    if (m_stmt) {
        sqlite3_finalize(m_stmt);
        m_stmt = nullptr;
    }
    m_hasRow = false;
}

Statement &Statement::bind(int index, const QVariant &value)
{
    // A statement that could not be prepared ignores its values and keeps the error it was given.
    if (!m_stmt)
        return *this;
    int rc = SQLITE_OK;
    if (value.isNull()) {
        rc = sqlite3_bind_null(m_stmt, index);
    } else {
        switch (value.typeId()) {
        case QMetaType::Bool:
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Long:
        case QMetaType::Short:
            rc = sqlite3_bind_int64(m_stmt, index, value.toLongLong());
            break;
        case QMetaType::Double:
        case QMetaType::Float:
            rc = sqlite3_bind_double(m_stmt, index, value.toDouble());
            break;
        case QMetaType::QByteArray: {
            const QByteArray bytes = value.toByteArray();
            // SQLITE_TRANSIENT makes SQLite copy the bytes during the call, which is needed
            // because `bytes` dies at the end of this block.
            rc = sqlite3_bind_blob64(m_stmt, index, bytes.constData(), sqlite3_uint64(bytes.size()),
                                     SQLITE_TRANSIENT);
            break;
        }
        // Every other type is bound as its string form in UTF-8, with the length counted in bytes,
        // not characters.
        default: {
            const QByteArray utf8 = value.toString().toUtf8();
            rc = sqlite3_bind_text64(m_stmt, index, utf8.constData(), sqlite3_uint64(utf8.size()),
                                     SQLITE_TRANSIENT, SQLITE_UTF8);
            break;
        }
        }
    }
    // Only the first failure is kept. Once it is set, next() refuses to step, so a statement with
    // a badly bound value never runs and a chain of bind() calls needs no check in between.
    if (rc != SQLITE_OK && m_error.isEmpty()) {
        m_error = messageOf(m_db);
        m_errorCode = rc;
    }
    return *this;
}

Statement &Statement::bindAll(const QVariantList &values)
{
    // List positions start at 0 and parameters at 1: the value at 0 goes to parameter 1.
    for (int i = 0; i < values.size(); ++i)
        bind(i + 1, values.at(i));
    return *this;
}

bool Statement::next()
{
    m_hasRow = false;
    if (!m_stmt || failed())
        return false;
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW) {
        // The names are mapped once, at the first row, and reused for later rows. Of two columns
        // with the same name the later wins, as in Row.
        if (m_columns.isEmpty()) {
            const int n = sqlite3_column_count(m_stmt);
            for (int i = 0; i < n; ++i)
                m_columns.insert(QString::fromUtf8(sqlite3_column_name(m_stmt, i)).toLower(), i);
        }
        m_hasRow = true;
        return true;
    }
    // Anything but a row or the normal end is a failure.
    if (rc != SQLITE_DONE) {
        m_errorCode = sqlite3_extended_errcode(m_db);
        m_error = messageOf(m_db);
    }
    return false;
}

bool Statement::exec()
{
    while (next()) {
    }
    // Must be worked out before finish(), which clears m_stmt.
    const bool ok = m_stmt && !failed();
    finish();
    return ok;
}

// After a failure midway the rows read so far are still returned, so the caller has to check
// failed() to know whether the list is complete.
QList<Row> Statement::readAll()
{
    QList<Row> rows;
    while (next())
        rows.append(row());
    finish();
    return rows;
}

int Statement::columnIndex(const QString &column) const
{
    // Without a current row no name resolves, which also keeps the readers by name away from a
    // finalized statement.
    if (!m_hasRow)
        return -1;
    return m_columns.value(column.toLower(), -1);
}

// Needs a current row and an index in range; callers check both.
QVariant Statement::columnValue(int i) const
{
    switch (sqlite3_column_type(m_stmt, i)) {
    case SQLITE_INTEGER:
        return QVariant(qint64(sqlite3_column_int64(m_stmt, i)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(m_stmt, i));
    case SQLITE_TEXT: {
        const auto *data = reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, i));
        // The byte count is asked for after the text, as SQLite requires, and lets text containing
        // NUL characters survive whole.
        return QVariant(QString::fromUtf8(data, sqlite3_column_bytes(m_stmt, i)));
    }
    case SQLITE_BLOB: {
        const auto *data = static_cast<const char *>(sqlite3_column_blob(m_stmt, i));
        return QVariant(QByteArray(data, sqlite3_column_bytes(m_stmt, i)));
    }
    default:
        return QVariant();
    }
}

bool Statement::has(const QString &column) const
{
    return columnIndex(column) >= 0;
}

QVariant Statement::value(const QString &column) const
{
    const int i = columnIndex(column);
    return i < 0 ? QVariant() : columnValue(i);
}

QString Statement::text(const QString &column) const
{
    return nullAsEmpty(value(column)).toString();
}

qint64 Statement::integer(const QString &column) const
{
    return value(column).toLongLong();
}

QByteArray Statement::blob(const QString &column) const
{
    return value(column).toByteArray();
}

bool Statement::isNull(const QString &column) const
{
    return value(column).isNull();
}

QString Statement::textAt(int index) const
{
    // SQLite leaves reading a column out of range undefined, so the index is checked here.
    if (!m_hasRow || index < 0 || index >= sqlite3_column_count(m_stmt))
        return {};
    // Stored text is decoded directly, without a detour through QVariant; other types are
    // converted, so the integer 7 reads as "7".
    if (sqlite3_column_type(m_stmt, index) == SQLITE_TEXT) {
        const auto *data = reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, index));
        return QString::fromUtf8(data, sqlite3_column_bytes(m_stmt, index));
    }
    return nullAsEmpty(columnValue(index)).toString();
}

qint64 Statement::integerAt(int index) const
{
    if (!m_hasRow || index < 0 || index >= sqlite3_column_count(m_stmt))
        return 0;
    if (sqlite3_column_type(m_stmt, index) == SQLITE_INTEGER)
        return sqlite3_column_int64(m_stmt, index);
    return columnValue(index).toLongLong();
}

QVariant Statement::valueAt(int index) const
{
    if (!m_hasRow || index < 0 || index >= sqlite3_column_count(m_stmt))
        return {};
    return columnValue(index);
}

// The values are copied, so the Row stays usable after the next step or finish(). Without a
// current row it has no columns.
Row Statement::row() const
{
    Row r;
    if (!m_hasRow)
        return r;
    const int n = sqlite3_column_count(m_stmt);
    for (int i = 0; i < n; ++i)
        r.append(QString::fromUtf8(sqlite3_column_name(m_stmt, i)), columnValue(i));
    return r;
}

} // namespace sqlite
