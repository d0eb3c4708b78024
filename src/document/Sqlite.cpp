#include "document/Sqlite.h"

#include "platform/EventScope.h"
#include "platform/InputHold.h"
#include "platform/RegularFiles.h"
#include "ui_text/Text.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QFileInfo>
#include <QThread>

#include <utility>

#include <sqlite3.h>

namespace sqlite {

// While another connection holds the file, a statement waits at most this long in all (it never
// waits on a connection set to never wait). The wait goes in short slices between which the window
// goes on painting, so no single stall of the GUI thread is longer than one slice and its events.
constexpr int kBusyTimeoutMs = 1500;
constexpr int kBusySliceMs = 10;
constexpr int kRefusedAgainMs = 500;
// Inside an event still being delivered no events are handled, so the wait there is only long enough
// for another program's short read or write to end, and then the statement is refused.
constexpr int kInEventWaitMs = 100;

namespace {

int g_busyTimeoutMs = kBusyTimeoutMs;
std::function<void(int)> g_busyWaitObserver;
thread_local quint64 t_inUseFailures = 0;
thread_local bool t_waiting = false;
thread_local QElapsedTimer t_refused; // since a statement last gave up waiting

QString messageOf(sqlite3 *db)
{
    return failureText(db, db ? sqlite3_extended_errcode(db) : SQLITE_NOMEM);
}

// SQLite calls this each time a statement finds the file locked; 0 ends the wait with SQLITE_BUSY.
int waitWhileLocked(void *state, int attempts)
{
    auto *busy = static_cast<Connection::BusyState *>(state);
    if (busy->neverWait)
        return 0;
    if (attempts == 0) {
        // The next statements of a command whose statement was just refused are refused at once: one
        // wait per command, not one per statement.
        if (t_refused.isValid() && t_refused.elapsed() < kRefusedAgainMs)
            return 0;
        busy->waited.start();
    }
    // A statement run from the events handled during a wait does not wait in its turn: one wait at a time.
    if (t_waiting)
        return 0;
    QCoreApplication *app = QCoreApplication::instance();
    const bool guiThread = app && QThread::currentThread() == app->thread();
    if (guiThread && platform::EventScope::active()) {
        // No events are handled inside a resize, a paint or a focus change: a short stall without them,
        // then the refusal. Not counted as a command's wait: the user's next try waits in full.
        if (busy->waited.elapsed() >= qMin(kInEventWaitMs, g_busyTimeoutMs))
            return 0;
        if (g_busyWaitObserver)
            g_busyWaitObserver(attempts);
        QThread::msleep(kBusySliceMs);
        return 1;
    }
    if (busy->waited.elapsed() >= g_busyTimeoutMs) {
        t_refused.start();
        return 0;
    }
    t_waiting = true;
    if (guiThread) {
        // Paints, exposes and the window system's pings go on; input, timers and sockets wait for the
        // statement to end, so nothing the user does starts during it. Keys that reach the program all
        // the same are kept for their widget, and a window closed meanwhile stays open. No box opens
        // inside the wait, with the write's transaction open.
        platform::InputHold hold;
        const platform::EventScope waiting;
        if (g_busyWaitObserver)
            g_busyWaitObserver(attempts);
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents |
                                        QEventLoop::ExcludeSocketNotifiers | QEventLoop::X11ExcludeTimers);
    } else if (g_busyWaitObserver) {
        g_busyWaitObserver(attempts);
    }
    QThread::msleep(kBusySliceMs);
    t_waiting = false;
    return 1;
}

struct StatementFault
{
    std::function<bool(const QString &)> applies;
    int code = SQLITE_ERROR;
};

StatementFault &statementFault()
{
    static StatementFault fault;
    return fault;
}

std::function<bool(const QString &)> &openedReadOnly()
{
    static std::function<bool(const QString &)> readOnly;
    return readOnly;
}

QFileInfo mainFile(sqlite3 *db)
{
    const char *file = db ? sqlite3_db_filename(db, "main") : nullptr;
    return file ? QFileInfo(QString::fromUtf8(file)) : QFileInfo();
}

} // namespace

bool isInUse(int code)
{
    return (code & 0xff) == SQLITE_BUSY || (code & 0xff) == SQLITE_LOCKED;
}

QString failureText(sqlite3 *db, int code)
{
    if ((code & 0xff) == SQLITE_BUSY) {
        ++t_inUseFailures;
        return inUseMessage();
    }
    if ((code & 0xff) == SQLITE_FULL)
        return ui_text::text("sqlite.kDiskFull",
                             "The disk is full, so the change could not be written. Nothing was changed.");
    // A file moved away under its connection is told by the window, which knows the document is gone.
    if ((code & 0xff) == SQLITE_READONLY && code != SQLITE_READONLY_DBMOVED) {
        const QFileInfo file = mainFile(db);
        // Without its folder SQLite cannot make the journal every write starts with. A file opened
        // read-only for its folder's sake fails with the plain code.
        const bool folderOnly = file.exists() && platform::userMayWrite(file.filePath()) &&
                                !platform::userMayWrite(file.absolutePath());
        if (code == SQLITE_READONLY_DIRECTORY || (code == SQLITE_READONLY && folderOnly))
            return ui_text::text("sqlite.kReadOnlyFolder",
                                 "The folder %1 is read-only, so the change to \"%2\" could not be written. "
                                 "Nothing was changed.")
                .arg(QDir::toNativeSeparators(file.absolutePath()), file.fileName());
        return ui_text::text("sqlite.kReadOnlyFile",
                             "\"%1\" is read-only, so the change could not be written. Nothing was changed.")
            .arg(file.fileName());
    }
    if (db && sqlite3_extended_errcode(db) == code)
        return QString::fromUtf8(sqlite3_errmsg(db));
    return QString::fromUtf8(sqlite3_errstr(code));
}

int maxPathBytes()
{
    const sqlite3_vfs *vfs = sqlite3_vfs_find(nullptr);
    return vfs ? vfs->mxPathname : 512;
}

// ---- Connection

Connection Connection::openWith(const QString &path, int flags)
{
    Connection c;
    c.m_path = path;
    sqlite3 *db = nullptr;
    const QByteArray file = path.toUtf8();
    const int rc = sqlite3_open_v2(file.constData(), &db, flags, nullptr);
    if (rc != SQLITE_OK) {
        c.m_errorCode = db ? sqlite3_extended_errcode(db) : rc;
        c.m_error = messageOf(db);
        sqlite3_close_v2(db);
        return c;
    }
    c.m_busy = std::make_unique<BusyState>();
    sqlite3_busy_handler(db, waitWhileLocked, c.m_busy.get());
    sqlite3_extended_result_codes(db, 1);
    // Documents travel between users: a crafted file must not run its triggers or views inside
    // our statements, nor corrupt itself through writable schema tricks.
    sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    // Our files hold no views, so one found in a file was put there by someone else to show rows
    // that are not there. (Crafted triggers are refused when a document is opened.)
    sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_VIEW, 0, nullptr);
    c.m_db = db;
    return c;
}

Connection Connection::openExisting(const QString &path, int flags)
{
    // Neither way of opening may make a file: SQLite would create one where none is.
    const QFileInfo info(path);
    if (path.isEmpty() || !info.exists() || !info.isFile()) {
        Connection c;
        c.m_path = path;
        c.m_error = QStringLiteral("unable to open database file");
        c.m_errorCode = SQLITE_CANTOPEN;
        return c;
    }
    return openWith(path, flags | SQLITE_OPEN_NOMUTEX);
}

// Whether a connection to `path` must not write: the user may not change the file, or the folder
// where every write makes its journal. SQLite sees only the first, and for the superuser neither.
static bool mayNotWrite(const QString &path)
{
    return !platform::userMayWrite(path) || !platform::userMayWrite(QFileInfo(path).absolutePath());
}

Connection Connection::open(const QString &path)
{
    const bool readOnly = (openedReadOnly() && openedReadOnly()(path)) || mayNotWrite(path);
    return openExisting(path, readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE);
}

Connection Connection::openReadOnly(const QString &path)
{
    return openExisting(path, SQLITE_OPEN_READONLY);
}

Connection Connection::create(const QString &path)
{
    return openWith(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX);
}

Connection::Connection(Connection &&o) noexcept
    : m_db(o.m_db), m_path(std::move(o.m_path)), m_error(std::move(o.m_error)), m_errorCode(o.m_errorCode),
      m_busy(std::move(o.m_busy))
{
    o.m_db = nullptr;
}

Connection &Connection::operator=(Connection &&o) noexcept
{
    if (this != &o) {
        if (m_db)
            sqlite3_close_v2(m_db);
        m_db = o.m_db;
        m_path = std::move(o.m_path);
        m_error = std::move(o.m_error);
        m_errorCode = o.m_errorCode;
        m_busy = std::move(o.m_busy);
        o.m_db = nullptr;
    }
    return *this;
}

Connection::~Connection()
{
    if (m_db)
        sqlite3_close_v2(m_db);
}

Statement Connection::prepare(const QString &sql)
{
    if (!m_db)
        return Statement(nullptr, nullptr, m_error.isEmpty() ? QStringLiteral("no connection") : m_error);
    if (statementFault().applies && statementFault().applies(sql)) {
        const int code = statementFault().code;
        m_errorCode = code;
        m_error = code == SQLITE_ERROR ? QStringLiteral("injected fault") : failureText(m_db, code);
        return Statement(m_db, nullptr, m_error, code);
    }
    sqlite3_stmt *stmt = nullptr;
    const QByteArray utf8 = sql.toUtf8();
    const int rc = sqlite3_prepare_v2(m_db, utf8.constData(), int(utf8.size()), &stmt, nullptr);
    if (rc != SQLITE_OK || !stmt) {
        const QString message = rc == SQLITE_OK ? QStringLiteral("empty statement") : messageOf(m_db);
        const int code = rc == SQLITE_OK ? SQLITE_MISUSE : sqlite3_extended_errcode(m_db);
        sqlite3_finalize(stmt);
        m_error = message;
        m_errorCode = code;
        return Statement(m_db, nullptr, message, code);
    }
    return Statement(m_db, stmt, QString());
}

bool Connection::exec(const QString &sql, const QVariantList &values)
{
    Statement s = prepare(sql);
    s.bindAll(values);
    if (!s.exec()) {
        m_error = s.error();
        m_errorCode = s.errorCode();
        return false;
    }
    return true;
}

QList<Row> Connection::query(const QString &sql, const QVariantList &values, bool *ok)
{
    Statement s = prepare(sql);
    s.bindAll(values);
    QList<Row> rows = s.readAll();
    const bool success = !s.failed() && s.error().isEmpty();
    if (!success) {
        m_error = s.error();
        m_errorCode = s.errorCode();
    }
    if (ok)
        *ok = success;
    return rows;
}

bool Connection::forEachRow(const QString &sql, const QVariantList &values,
                            const std::function<void(const Statement &)> &visit)
{
    Statement s = prepare(sql);
    s.bindAll(values);
    while (s.next())
        visit(s);
    if (s.failed()) {
        m_error = s.error();
        m_errorCode = s.errorCode();
        return false;
    }
    return true;
}

bool Connection::begin()
{
    return exec(QStringLiteral("BEGIN IMMEDIATE"));
}

bool Connection::commit()
{
    return exec(QStringLiteral("COMMIT"));
}

void Connection::rollback()
{
    if (m_db && !sqlite3_get_autocommit(m_db))
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
}

bool Connection::isReadOnly() const
{
    return m_db && sqlite3_db_readonly(m_db, "main") == 1;
}

qint64 Connection::lastInsertId() const
{
    return m_db ? sqlite3_last_insert_rowid(m_db) : 0;
}

int Connection::changes() const
{
    return m_db ? sqlite3_changes(m_db) : 0;
}

bool Connection::isDatabase()
{
    if (!m_db)
        return false;
    bool ok = false;
    query(QStringLiteral("SELECT count(*) FROM sqlite_master"), {}, &ok);
    return ok;
}

bool Connection::hasTable(const QString &table)
{
    bool ok = false;
    const QList<Row> rows =
        query(QStringLiteral("SELECT name FROM sqlite_master WHERE type='table' AND name=?1 COLLATE NOCASE"),
              {table}, &ok);
    return ok && !rows.isEmpty();
}

qint64 Connection::dataVersion(bool *inUse)
{
    if (inUse)
        *inUse = false;
    if (!m_db)
        return -1;
    // Straight through the C API: the statement seam of tests is for the statements of our operations.
    const quint64 before = t_inUseFailures;
    sqlite3_stmt *stmt = nullptr;
    qint64 version = -1;
    if (sqlite3_prepare_v2(m_db, "PRAGMA data_version", -1, &stmt, nullptr) == SQLITE_OK && stmt) {
        if (sqlite3_step(stmt) == SQLITE_ROW)
            version = sqlite3_column_int64(stmt, 0);
        else
            messageOf(m_db);
    } else {
        messageOf(m_db);
    }
    sqlite3_finalize(stmt);
    if (inUse)
        *inUse = t_inUseFailures != before;
    return version;
}

std::optional<quint32> Connection::fileChangeCounter()
{
    if (!m_db || sqlite3_get_autocommit(m_db))
        return std::nullopt;
    sqlite3_file *file = nullptr;
    if (sqlite3_file_control(m_db, "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK || !file ||
        !file->pMethods)
        return std::nullopt;
    // The header through SQLite's own file handle: a second descriptor of our own on the file would
    // drop the process's locks on it when closed.
    unsigned char header[28] = {};
    if (file->pMethods->xRead(file, header, int(sizeof header), 0) != SQLITE_OK)
        return std::nullopt;
    // Bytes 18 and 19 are 1 in the rollback-journal modes and 2 in WAL mode.
    if (header[18] != 1 || header[19] != 1)
        return std::nullopt;
    return quint32(header[24]) << 24 | quint32(header[25]) << 16 | quint32(header[26]) << 8 |
           quint32(header[27]);
}

void Connection::neverWait()
{
    if (m_busy)
        m_busy->neverWait = true;
}

quint64 inUseFailures()
{
    return t_inUseFailures;
}

QString inUseMessage()
{
    return ui_text::text("Sqlite.kInUse",
                         "The document is in use by another program; the change was not made.");
}

// ---- Transaction

Transaction::Transaction(Connection &connection) : m_connection(connection)
{
    m_active = m_connection.begin();
}

Transaction::~Transaction()
{
    rollback();
}

bool Transaction::commit()
{
    if (!m_active)
        return false;
    if (!m_connection.commit()) {
        m_connection.rollback();
        m_active = false;
        return false;
    }
    m_active = false;
    return true;
}

void Transaction::rollback()
{
    if (m_active) {
        m_connection.rollback();
        m_active = false;
    }
}

namespace testing {
int setBusyTimeout(int ms)
{
    return std::exchange(g_busyTimeoutMs, ms);
}

void forgetRefusal()
{
    t_refused.invalidate();
}

void setBusyWaitObserver(std::function<void(int attempt)> observer)
{
    g_busyWaitObserver = std::move(observer);
}

void setStatementFault(std::function<bool(const QString &sql)> fault, int code)
{
    statementFault() = {std::move(fault), code};
}

void setOpenedReadOnly(std::function<bool(const QString &path)> readOnly)
{
    openedReadOnly() = std::move(readOnly);
}
} // namespace testing

} // namespace sqlite
