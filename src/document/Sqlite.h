#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>

struct sqlite3;
struct sqlite3_stmt;

namespace sqlite {

// One copied result row; columns are found by name ignoring case. NULL reads as the empty text and 0.
class Row
{
public:
    bool has(const QString &column) const;
    QVariant value(const QString &column) const;
    QString text(const QString &column) const;
    qint64 integer(const QString &column) const;
    QByteArray blob(const QString &column) const;
    bool isNull(const QString &column) const;
    QStringList columns() const { return m_names; }
    // The number of columns, and a column by its 0-based position (invalid past the end).
    int fieldCount() const { return int(m_values.size()); }
    QVariant valueAt(int position) const { return m_values.value(position); }
    QString textAt(int position) const;

    void append(const QString &name, const QVariant &value);

private:
    QStringList m_names;
    QList<QVariant> m_values;
    QHash<QString, int> m_index; // lower-case name -> position
};

class Connection;

// A prepared statement with bound values; a result read forward.
class Statement
{
public:
    Statement(Statement &&other) noexcept;
    Statement &operator=(Statement &&other) noexcept;
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;
    ~Statement();

    bool isValid() const { return m_stmt != nullptr; }

    // Parameters are 1-based as in SQLite. A null QVariant binds NULL; QByteArray binds a blob.
    Statement &bind(int index, const QVariant &value);
    Statement &bindAll(const QVariantList &values);

    // Steps once: true while a row is ready. A failure sets error() and returns false.
    bool next();
    // Runs a statement that returns no rows (or skips its rows). True on success.
    bool exec();
    // Reads all remaining rows and finishes the statement.
    QList<Row> readAll();

    // Column values of the current row, by name ignoring case.
    bool has(const QString &column) const;
    QVariant value(const QString &column) const;
    QString text(const QString &column) const;
    qint64 integer(const QString &column) const;
    QByteArray blob(const QString &column) const;
    bool isNull(const QString &column) const;
    Row row() const;

    // For loops over many rows: the index of a column of the current row by name ignoring case (-1
    // when there is none or no row), looked up once; then the values by index, read as above.
    int column(const QString &name) const { return columnIndex(name); }
    QString textAt(int index) const;
    qint64 integerAt(int index) const;
    // The value as stored (integer, real, text, blob; NULL and an index out of range as invalid).
    QVariant valueAt(int index) const;

    bool failed() const { return !m_error.isEmpty(); }
    QString error() const { return m_error; }
    // SQLite's extended result code of the failure; 0 while nothing failed.
    int errorCode() const { return m_errorCode; }

    // Releases the statement so another connection may write to the file.
    void finish();

private:
    friend class Connection;
    Statement(sqlite3 *db, sqlite3_stmt *stmt, QString error, int code = 0);
    int columnIndex(const QString &column) const;
    QVariant columnValue(int index) const;

    sqlite3 *m_db = nullptr;
    sqlite3_stmt *m_stmt = nullptr;
    QString m_error;
    int m_errorCode = 0;
    mutable QHash<QString, int> m_columns;
    bool m_hasRow = false;
};

// One connection to a database file. Opening never creates a file; only create() does.
class Connection
{
public:
    // Opens an existing file read-write. Fails (with error()) when the file does not exist.
    static Connection open(const QString &path);
    // Opens an existing file read-only: for checks that must leave the file exactly as it was.
    static Connection openReadOnly(const QString &path);
    // Creates a new database file (or opens one that exists) read-write.
    static Connection create(const QString &path);

    Connection() = default;
    Connection(Connection &&other) noexcept;
    Connection &operator=(Connection &&other) noexcept;
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;
    ~Connection();

    bool isOpen() const { return m_db != nullptr; }
    QString error() const { return m_error; }
    // SQLite's extended result code of the last failure (open, prepare or step); 0 when none is known.
    int errorCode() const { return m_errorCode; }
    QString path() const { return m_path; }
    // True when the file is open read-only: opened so, or taken read-only by SQLite because the file
    // may not be written (its mode, a read-only file system).
    bool isReadOnly() const;

    // Prepares a statement; an invalid statement carries the database's message in error().
    Statement prepare(const QString &sql);
    // Runs one statement with the given bound values. Sets error() on failure.
    bool exec(const QString &sql, const QVariantList &values = {});
    // Runs a query and copies all its rows; `ok` tells whether it succeeded.
    QList<Row> query(const QString &sql, const QVariantList &values = {}, bool *ok = nullptr);
    // Runs a query and hands each row to `visit` while it is current, copying nothing: for passes over
    // every page. False (with error()) when it failed.
    bool forEachRow(const QString &sql, const QVariantList &values,
                    const std::function<void(const Statement &)> &visit);

    bool begin();
    bool commit();
    void rollback();

    qint64 lastInsertId() const;
    int changes() const;
    // True when the file holds an SQLite database that can be read (the header is checked lazily).
    bool isDatabase();
    bool hasTable(const QString &table);
    // SQLite's `PRAGMA data_version`: moves whenever another connection commits to the file, so a
    // connection that holds rows read earlier knows without reading them whether they are stale.
    // -1 when it cannot be read; `inUse` then tells whether another connection held the file.
    qint64 dataVersion(bool *inUse = nullptr);
    // The change counter in the file's header, which each commit that changes the file moves on by
    // exactly one: unlike the data version it tells one commit from two, and reads the same on every
    // connection. Only while this connection's transaction has read from the file (which then cannot
    // change), and only for a file in a rollback-journal mode: nullopt for a file in WAL mode (which
    // keeps the counter still) or when it cannot be read.
    std::optional<quint32> fileChangeCounter();

    // A statement that finds the file locked by another connection fails at once instead of waiting:
    // for a connection held while the window is idle, whose poll skips a locked tick.
    void neverWait();

    sqlite3 *handle() const { return m_db; }

    struct BusyState
    {
        bool neverWait = false;
        QElapsedTimer waited; // since the statement first found the file locked
    };

private:
    static Connection openWith(const QString &path, int flags);
    static Connection openExisting(const QString &path, int flags);
    void setError(const QString &message) { m_error = message; }

    sqlite3 *m_db = nullptr;
    QString m_path;
    QString m_error;
    int m_errorCode = 0;
    std::unique_ptr<BusyState> m_busy; // where the connection's busy handler keeps its wait
};

// The text of every failure of a statement that found the file locked by another connection (after
// the short wait of an ordinary connection): what the user is told when a change was refused.
QString inUseMessage();
// Whether SQLite result code `code` means another connection held the file (SQLITE_BUSY, SQLITE_LOCKED).
bool isInUse(int code);
// How many statements of this thread have failed so far because the file was in use. Compared
// before and after a step, it tells a locked file from other failures where no message comes back.
quint64 inUseFailures();

// All or nothing: rolls back unless commit() succeeded.
class Transaction
{
public:
    explicit Transaction(Connection &connection);
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

    bool isActive() const { return m_active; }
    bool commit();
    void rollback();

private:
    Connection &m_connection;
    bool m_active = false;
};

// What the user reads of a failure with SQLite result code `code` on `db`: the database's message; for
// a full disk, a read-only file or a read-only folder, words naming the cause and saying that nothing
// was changed (every write is one transaction, rolled back).
QString failureText(sqlite3 *db, int code);
// The longest absolute path, in bytes of the file system's encoding, that SQLite opens.
int maxPathBytes();

namespace testing {
// The longest a statement of an ordinary connection waits for a locked file, in ms; returns the
// previous bound.
int setBusyTimeout(int ms);
// Forgets that a statement has just given up waiting, after which the next one would not wait.
void forgetRefusal();
// Called each time a statement waits one slice for a locked file (never for a connection that
// never waits), with the number of slices it waited before (0: its wait begins). Pass nullptr to
// remove it.
void setBusyWaitObserver(std::function<void(int attempt)> observer);
// A seam for tests of failing writes: while set, `fault` sees the text of every statement about to be
// prepared and returns true to make it fail as the database would, with the result code `code`
// (1 is SQLite's plain error). Pass nullptr to remove it.
void setStatementFault(std::function<bool(const QString &sql)> fault, int code = 1);
// While set, Connection::open opens each file for which `readOnly` returns true read-only, as SQLite
// does on its own with a file it may not write. Pass nullptr to remove it.
void setOpenedReadOnly(std::function<bool(const QString &path)> readOnly);
} // namespace testing

} // namespace sqlite
