/*
 * Creates flatplan documents and custom-page libraries, and decides whether an existing file may
 * be opened as a document. Both creators hand a fill step to buildAtomically, which runs it in one
 * transaction on a temporary file and renames that over the target only at the end. The opening
 * check goes from cheap to costly: existence, first bytes, path length, SQLite's own opening,
 * columns, triggers and views, integrity, then a read of the rows. The columns it asks for are
 * derived from the same create statements that build a new document, so changing a statement also
 * changes what is accepted. Refusals are worded by the DocumentFileTexts functions at the end.
 */
#include "document/DocumentFile.h"

#include "document/FileReplace.h"
#include "document/PageTable.h"
#include "document/PublicationTable.h"
#include "document/Sqlite.h"
#include "document/laiterekisteriKyselyt_vajaa.h"
#include "platform/Dialogs.h"
#include "platform/RegularFiles.h"
#include "ui_text/Text.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPasswordDigestor>
#include <QRandomGenerator>
#include <QSet>

#include <sqlite3.h>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

#include <functional>

namespace document {

namespace {

// Qt's PBKDF2 is slow; this keeps File > New instant while the stored text names its own count.
constexpr int kPasswordIterations = 10000;
constexpr int kSaltBytes = 16;
// The key length is not written into the stored text. passwordMatches derives this many bytes and
// compares them with the stored key, so another value here would make every password stored before
// the change fail to match. The iteration count and the salt travel with the text and can change
// freely.
constexpr int kKeyBytes = 32;
const QLatin1String kHashScheme("pbkdf2-sha256");

// Callers may pass a null `error` when they don't want the reason; going through here spares each
// failure path its own null test.
void setError(QString *error, const QString &text)
{
    if (error)
        *error = text;
}

// Counts bytes of the encoded name, not characters, since a letter outside ASCII can take more
// than one. The path is made absolute first, so a short relative name in a deep folder counts with
// its folder. A path of exactly the maximum length still passes.
bool pathTooLongForSqlite(const QString &path)
{
    return QFile::encodeName(QFileInfo(path).absoluteFilePath()).size() > sqlite::maxPathBytes();
}

// Shared by hashPassword and passwordMatches: both must use the same hash, the same UTF-8 encoding
// of the password and the same key length, or a right password would not match.
QByteArray derive(const QString &password, const QByteArray &salt, int iterations)
{
    return QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, password.toUtf8(), salt, iterations,
                                              kKeyBytes);
}

// Runs `fill` on a fresh database beside `path` and renames it over `path` only when all of it worked,
// so a failure never leaves a half-built file under the target's name nor touches an existing one.
bool buildAtomically(const QString &path, const std::function<bool(sqlite::Connection &)> &fill,
                     QString *error)
{
    if (path.isEmpty()) {
        setError(error, QStringLiteral("no file name"));
        return false;
    }
    const QFileInfo target(path);
    // A folder or a device under this name is refused here, before anything is made; a target that
    // does not exist yet goes on.
    if (target.exists() && !target.isFile()) {
        setError(error, QStringLiteral("%1 is not a file").arg(target.fileName()));
        return false;
    }
    const QDir folder = target.absoluteDir();
    if (!folder.exists()) {
        setError(error, QStringLiteral("the folder %1 does not exist").arg(folder.path()));
        return false;
    }
    // A rename needs write permission on the folder, not on the file it replaces, so without this
    // test a write-protected document would be replaced without a word.
    if (target.exists() && !platform::userMayWrite(path)) {
        setError(error, DocumentFileTexts::kWriteProtected().arg(target.fileName()));
        return false;
    }
    // The temporary is made in the folder, so a folder this user may not change is told by name.
    if (!platform::userMayWrite(folder.path())) {
        setError(error, DocumentFileTexts::kFolderReadOnly().arg(QDir::toNativeSeparators(folder.path()),
                                                                 target.fileName()));
        return false;
    }
    // Runs before this call makes its own temporary, so the sweep meets only leftovers of other
    // saves.
    removeStaleTemporaries(folder.path());
    TemporaryBeside temp(path);
    if (!temp.isValid()) {
        setError(error, temp.errorString());
        return false;
    }
    {
        // The inner block ends the lifetime of the transaction and the connection before the
        // permissions are set and the file is renamed, so nothing here still has the database open
        // when it takes the target's name.
        sqlite::Connection db = sqlite::Connection::open(temp.path());
        if (!db.isOpen() || !markAsTemporary(db)) {
            setError(error, db.error());
            return false;
        }
        // The tests short-circuit: `fill` runs only in an active transaction and the commit only
        // after `fill` succeeded. The error text is taken inside the block, while the connection
        // that holds it still exists.
        sqlite::Transaction transaction(db);
        if (!transaction.isActive() || !fill(db) || !transaction.commit()) {
            setError(error, db.error());
            return false;
        }
    }
    // A replaced file hands its permissions on to the new one; a new file gets read and write for
    // its owner and read for everyone else (0644 in Unix terms). They are set before the rename,
    // so the file has them from the moment it appears under its name.
    const QFile::Permissions permissions = target.exists()
                                               ? QFile::permissions(path)
                                               : (QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser |
                                                  QFile::WriteUser | QFile::ReadGroup | QFile::ReadOther);
    QFile::setPermissions(temp.path(), permissions);
    return temp.replaceTarget(error);
}

// Stops at the first statement that fails, leaving that statement's error in `db` for the caller
// to report. Undoing the earlier ones is left to the surrounding transaction.
bool runAll(sqlite::Connection &db, const QStringList &statements)
{
    for (const QString &sql : statements) {
        if (!db.exec(sql))
            return false;
    }
    return true;
}

// No ID is given: the column is an integer primary key, so SQLite numbers the row itself, 1 in a
// table just made. Documents and libraries share this row.
bool insertVersionRow(sqlite::Connection &db)
{
    return db.exec(
        QStringLiteral("insert into versionumero(majorversion,minorversion,bugversion) values(?1,?2,?3)"),
        {2, 0, 0});
}

} // namespace

// The order must stay that of documentCreateStatements(), which lists the statement for each of
// these names at the same index.
const QStringList &documentTables()
{
    static const QStringList tables{QStringLiteral("kayttajat"), QStringLiteral("versionumero"),
                                    PublicationTable::name(), QStringLiteral("varit"), PageTable::name()};
    return tables;
}

// Positions matter here: libraryCreateStatements() takes the version table from index 1, so a
// statement put before it would give the library the wrong table.
const QStringList &documentCreateStatements()
{
    static const QStringList statements{
        QStringLiteral(
            "create table kayttajat(ID integer NOT NULL PRIMARY KEY,kayttajatunnus varchar,etunimi "
            "varchar,sukunimi varchar,salasana varchar,kayttooikeustaso integer)"),
        QStringLiteral("create table versionumero(ID integer NOT NULL PRIMARY KEY,majorversion integer,"
                       "minorversion integer,bugversion integer)"),
        PublicationTable::createSql(),
        QStringLiteral(
            "create table varit(ID integer NOT NULL PRIMARY KEY,varikoodi varchar,varinselitys "
            "varchar,info varchar,tekstivara1 varchar,tekstivara2 varchar,integervara1 integer,"
            "integervara2 integer,kirjauspv date,kirjaaja varchar,muutospv date,muuttaja varchar)"),
        PageTable::createSql(),
    };
    return statements;
}

// Built once, at the first call, from a scratch database in memory. The users and version tables
// are left out, so a file lacking them can still pass as a document. For varit the result is its
// 12 columns, from ID to muuttaja.
const TableColumns &documentTableColumns()
{
    // Read back from the create statements themselves, so that the check and File > New cannot part.
    static const TableColumns tables = [] {
        TableColumns found;
        sqlite::Connection db = sqlite::Connection::create(QStringLiteral(":memory:"));
        runAll(db, documentCreateStatements());
        for (const QString &table : {PublicationTable::name(), QStringLiteral("varit"), PageTable::name()}) {
            QStringList columns;
            for (const sqlite::Row &row :
                 db.query(QStringLiteral("SELECT name FROM pragma_table_info(?1)"), {table}))
                columns << row.textAt(0);
            found.append({table, columns});
        }
        return found;
    }();
    return tables;
}

// Columns beyond the needed ones are ignored, so a file with extra columns passes. The answer has
// three states: a caller must keep "could not be read" apart from "lacks a column", because the
// first may only mean that another program holds a lock.
std::optional<bool> holdsColumns(sqlite::Connection &db, const TableColumns &needed)
{
    for (const auto &[table, columns] : needed) {
        bool ok = false;
        const QList<sqlite::Row> rows =
            db.query(QStringLiteral("SELECT name FROM pragma_table_info(?1)"), {table}, &ok);
        if (!ok)
            return std::nullopt;
        // SQLite treats column names without regard to ASCII case, so both sides are lowered
        // before they are compared.
        QSet<QString> present;
        for (const sqlite::Row &row : rows)
            present.insert(row.textAt(0).toLower());
        if (present.isEmpty())
            return false;
        for (const QString &column : columns) {
            if (!present.contains(column.toLower()))
                return false;
        }
    }
    return true;
}

const QStringList &libraryTables()
{
    static const QStringList tables{QStringLiteral("customsivut"), QStringLiteral("versionumero")};
    return tables;
}

// The version table's statement is taken from the document's list, so both kinds of file declare
// it alike and insertVersionRow fits either.
const QStringList &libraryCreateStatements()
{
    static const QStringList statements{
        QStringLiteral(
            "create table customsivut(ID integer NOT NULL PRIMARY KEY,nimi varchar,sivun_sisalto "
            "varchar,ryhma_nimi varchar,ryhma_numero integer,sivun_kuva blob,tekstivara1 varchar,"
            "tekstivara2 varchar,integervara1 integer,integervara2 integer,kirjauspv date,kirjaaja "
            "varchar,muutospv date,muuttaja varchar)"),
        documentCreateStatements().at(1),
    };
    return statements;
}

// One object for the whole process, returned by reference so that the settings can be changed in
// place. createDocumentFile copies it at each call, so a change affects only documents made
// afterwards.
SeedUserSettings &seedUserSettings()
{
    static SeedUserSettings settings;
    return settings;
}

// Base64 has no "$" in its alphabet, so the text splits back into exactly four parts. With the
// present constants the 16 salt bytes become 24 characters and the 32 key bytes 44, which makes 13
// + 1 + 5 + 1 + 24 + 1 + 44 = 89 characters in all.
QString hashPassword(const QString &password)
{
    QByteArray salt(kSaltBytes, Qt::Uninitialized);
    // Fills every byte left uninitialized above from the operating system's random source. Because
    // the salt is new each time, hashing the same password twice gives different texts; compare
    // with passwordMatches, not by equality of the texts.
    QRandomGenerator::system()->generate(salt.begin(), salt.end());
    const QByteArray key = derive(password, salt, kPasswordIterations);
    return QStringLiteral("%1$%2$%3$%4")
        .arg(kHashScheme)
        .arg(kPasswordIterations)
        .arg(QString::fromLatin1(salt.toBase64()), QString::fromLatin1(key.toBase64()));
}

// Repeats the derivation with the count and salt named in `stored`, so texts written with another
// iteration count still match. Any text not in the four-part form, a plain password for example,
// counts as no match.
bool passwordMatches(const QString &stored, const QString &password)
{
    const QStringList parts = stored.split(QLatin1Char('$'));
    if (parts.size() != 4 || parts.at(0) != kHashScheme)
        return false;
    bool ok = false;
    const int iterations = parts.at(1).toInt(&ok);
    // The upper bound of ten million limits how long a stored text can keep the caller waiting, as
    // the time grows with the count.
    if (!ok || iterations <= 0 || iterations > 10000000)
        return false;
    const QByteArray salt = QByteArray::fromBase64(parts.at(2).toLatin1());
    const QByteArray key = QByteArray::fromBase64(parts.at(3).toLatin1());
    // An empty key is turned down before the slow derivation starts.
    return !key.isEmpty() && derive(password, salt, iterations) == key;
}

bool createDocumentFile(const QString &path, QString *error,
                        const std::function<bool(sqlite::Connection &)> &fill)
{
    // The settings are copied and the password hashed before the file is built, so the slow
    // derivation does not run inside the open transaction.
    const SeedUserSettings seed = seedUserSettings();
    const QString passwordHash = hashPassword(seed.SeedUserPassword);
    return buildAtomically(
        path,
        [&](sqlite::Connection &db) {
            // The chain stops at the first step that fails, and buildAtomically then gives up the
            // whole file. `fill` comes last, so it finds the tables, the users row with ID 0, the
            // "Untitled" publication row and the version row already in place and has to reckon
            // with them.
            return runAll(db, documentCreateStatements()) &&
                   db.exec(
                       QStringLiteral("insert into kayttajat(ID,kayttajatunnus,salasana,kayttooikeustaso) "
                                      "values(?1,?2,?3,?4)"),
                       {0, seed.SeedUserName, passwordHash, 0}) &&
                   PublicationTable(db).insertNamed(QStringLiteral("Untitled")) && insertVersionRow(db) &&
                   (!fill || fill(db));
        },
        error);
}

// The dialog's heading is the fixed "not created" text and its detail is the reason from
// createDocumentFile. The user has already been told when this returns false.
bool luoDokumenttiTiedosto(const QString &path)
{
    QString error;
    if (createDocumentFile(path, &error))
        return true;
    platform::dialogs().caution(laiterekisteriKyselyt_vajaa::latr_text_tietokantaaEiLuotu(), error);
    return false;
}

bool createCustomPageLibraryFile(const QString &path, QString *error)
{
    return buildAtomically(
        path,
        [](sqlite::Connection &db) { return runAll(db, libraryCreateStatements()) && insertVersionRow(db); },
        error);
}

// Every doubt answers false, because a true answer lets the caller make the library anew: a
// missing file, a file of another kind and a database that cannot be read all count as not blank.
bool isBlankLibraryFile(const QString &path)
{
    const QFileInfo info(path);
    if (!info.isFile())
        return false;
    // A file of no bytes has no SQLite header, so it must be accepted before the header test
    // below, which would turn it away.
    if (info.size() == 0)
        return true;
    // Only a file that says it is SQLite's is handed to SQLite.
    QFile file(path);
    // The explicit length of 16 takes in the zero byte that ends SQLite's signature: 15 characters
    // and the zero. A file shorter than that reads fewer bytes and so differs.
    if (!file.open(QIODevice::ReadOnly) || file.read(16) != QByteArray("SQLite format 3\0", 16))
        return false;
    file.close();
    sqlite::Connection db = sqlite::Connection::openReadOnly(path);
    bool ok = false;
    // sqlite_master also lists indexes, views and triggers, so a database holding just one of
    // those is not blank either.
    const QList<sqlite::Row> rows = db.query(QStringLiteral("SELECT count(*) FROM sqlite_master"), {}, &ok);
    return ok && !rows.isEmpty() && rows.first().valueAt(0).toLongLong() == 0;
}

namespace {

// A path that ends in a slash has no file name part; the whole path is shown then, so that the
// message still names something.
QString displayName(const QString &path)
{
    const QString name = QFileInfo(path).fileName();
    return name.isEmpty() ? path : name;
}

// The first bytes of the file, read as this user may; nullopt with the reason in `errorNumber` when
// the file cannot be opened or read.
std::optional<QByteArray> headerOf(const QString &path, int *errorNumber)
{
    // O_NONBLOCK: only a regular file gets here, but a FIFO swapped in meanwhile must not hold us.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        *errorNumber = errno;
        return std::nullopt;
    }
    // Twenty bytes reach just past offsets 18 and 19, which headerSaysWal looks at; the signature
    // alone needs 16.
    char bytes[20];
    // errno is saved before close(), which may overwrite it. A file shorter than the buffer is no
    // error: it gives a shorter array, an empty file an empty one, and the callers test the
    // contents themselves.
    const ssize_t n = ::read(fd, bytes, sizeof bytes);
    *errorNumber = errno;
    ::close(fd);
    if (n < 0)
        return std::nullopt;
    return QByteArray(bytes, int(n));
}

const QByteArray kSqliteMagic("SQLite format 3\0", 16);

// Bytes 18 and 19 of the header are 2 in WAL mode, where even a reader needs the "-shm" file beside
// the document: SQLite makes it when it is not there.
bool headerSaysWal(const QString &path)
{
    // The reason for a failed read is dropped: a header that cannot be read simply counts as not
    // WAL. The size test must come before at(18) and at(19), which may not reach past the end.
    int errorNumber = 0;
    const std::optional<QByteArray> header = headerOf(path, &errorNumber);
    return header && header->size() >= 20 && header->startsWith(kSqliteMagic) && header->at(18) == 2 &&
           header->at(19) == 2;
}

} // namespace

QString headerRefusal(const QString &path)
{
    const QString name = displayName(path);
    // Also true of a path that does not exist; checkDocumentFile tests for that earlier so that it
    // can give the more fitting text.
    if (!QFileInfo(path).isFile())
        return DocumentFileTexts::kNotADatabase().arg(name);
    int errorNumber = 0;
    const std::optional<QByteArray> header = headerOf(path, &errorNumber);
    if (!header) {
        // Missing permission has its own text, as the user can put that right. Any other failure,
        // such as an I/O error, is passed on in the system's words.
        if (errorNumber == EACCES || errorNumber == EPERM)
            return DocumentFileTexts::kUnreadable().arg(name);
        return DocumentFileTexts::kCannotRead().arg(name, QString::fromLocal8Bit(std::strerror(errorNumber)));
    }
    if (!header->startsWith(kSqliteMagic))
        return DocumentFileTexts::kNotADatabase().arg(name);
    return {};
}

QString readRefusal(const QString &path, int code)
{
    const QFileInfo info(path);
    const QString name = displayName(path);
    // The low byte of an extended SQLite result code is its primary code:
    // SQLITE_READONLY_DIRECTORY is 1544, and 1544 & 0xff is 8, SQLITE_READONLY. All the variants
    // of one failure are thus handled together.
    const int primary = code & 0xff;
    // Both conditions are needed: these codes can also arise for a document not in WAL mode, where
    // talk of files beside it would mislead. In a folder the user can write, the folder is not the
    // obstacle, so the shared files are named instead.
    if (headerSaysWal(path) && (primary == SQLITE_READONLY || primary == SQLITE_CANTOPEN)) {
        if (!platform::userMayWrite(info.absolutePath()))
            return DocumentFileTexts::kWalReadOnlyFolder().arg(name,
                                                               QDir::toNativeSeparators(info.absolutePath()));
        return DocumentFileTexts::kWalSharedFile().arg(name);
    }
    return DocumentFileTexts::kNotADatabase().arg(name);
}

// The first failing step decides the message, so the order of the steps sets which reason the user
// sees. `message` may be null.
bool checkDocumentFile(const QString &path, QString *message)
{
    const QFileInfo info(path);
    const QString name = displayName(path);
    // An empty path is reported as missing too; its name is then shown as an empty pair of quotes.
    if (path.isEmpty() || !info.exists()) {
        setError(message, DocumentFileTexts::kFileMissing().arg(name));
        return false;
    }
    // The header is checked first so that a file of another kind is never handed to SQLite at all.
    if (const QString refusal = headerRefusal(path); !refusal.isEmpty()) {
        setError(message, refusal);
        return false;
    }
    // SQLite refuses a longer path before it reads a byte; that is no fault of the file.
    if (pathTooLongForSqlite(path)) {
        setError(message, DocumentFileTexts::kPathTooLong().arg(name).arg(sqlite::maxPathBytes()));
        return false;
    }
    sqlite::Connection db = sqlite::Connection::openReadOnly(path);
    // Each refusal below may come of a read that gave up on another program's lock, which says
    // nothing of what the file holds.
    const auto refuseWith = [&](const QString &text, int code) {
        // Takes a text whose places are already filled, while `refuse` below fills in the name.
        // When the code says the file is locked, the in-use text replaces whatever reason the
        // caller gave.
        setError(message, sqlite::isInUse(code) ? DocumentFileTexts::kInUseNotOpened().arg(name) : text);
        return false;
    };
    const auto refuse = [&](const QString &text, int code) { return refuseWith(text.arg(name), code); };
    // A read-only connection cannot roll back the journal an interrupted write left behind; such a
    // document is still ours, so it is looked at read-write, which lets SQLite restore its last commit.
    const bool unfinishedChange = QFileInfo::exists(path + QStringLiteral("-journal"));
    // The second opening is tried only if the first one opened but could not read a database, a
    // journal lies beside the file and no other program holds the lock. A journal together with a
    // lock may belong to a write still under way, which is not ours to restore.
    if (db.isOpen() && !db.isDatabase() && unfinishedChange && !sqlite::isInUse(db.errorCode()))
        db = sqlite::Connection::open(path);
    // Tested anew because `db` may by now be the read-write connection; the error codes below
    // belong to whichever connection was tried last.
    if (!db.isOpen() || !db.isDatabase()) {
        // The roll-back needs to write the file and to remove the journal beside it.
        const int primary = db.errorCode() & 0xff;
        // SQLITE_IOERR_DELETE is compared in full, not by its primary code: its low byte is plain
        // SQLITE_IOERR, shared by every other I/O failure, which would not point to a
        // write-protected folder.
        const bool cannotRollBack = unfinishedChange && (primary == SQLITE_READONLY || primary == SQLITE_CANTOPEN ||
                                                          db.errorCode() == SQLITE_IOERR_DELETE);
        return refuseWith(cannotRollBack ? DocumentFileTexts::kUnfinishedChangeReadOnly().arg(name)
                                         : readRefusal(path, db.errorCode()),
                          db.errorCode());
    }
    // Comparing the optional with true catches both a missing column and an unreadable schema.
    // Only the second passes on an error code; the first passes 0, SQLite's code for success, so
    // it is not taken for a lock.
    const std::optional<bool> holds = holdsColumns(db, documentTableColumns());
    if (holds != true)
        return refuse(DocumentFileTexts::kNotADocument(), holds ? 0 : db.errorCode());
    // Our documents never hold triggers or views. One found in a file was put there by someone else and
    // would run its own SQL inside our statements, so such a file is not taken.
    bool ok = false;
    const QList<sqlite::Row> crafted =
        db.query(QStringLiteral("SELECT name FROM sqlite_master WHERE type IN ('trigger','view')"), {}, &ok);
    // A query that failed is refused like one that found something: without an answer the schema
    // cannot be taken as free of triggers and views.
    if (!ok || !crafted.isEmpty())
        return refuse(DocumentFileTexts::kCraftedSchema(), ok ? 0 : db.errorCode());
    // A damaged file would show as an empty or partial flatplan and take writes over the damage.
    const QList<sqlite::Row> integrity = db.query(QStringLiteral("PRAGMA integrity_check"), {}, &ok);
    if (!ok)
        return refuse(DocumentFileTexts::kDamaged(), db.errorCode());
    // SQLite answers with the single row "ok" when it finds no damage and otherwise with one row
    // for each problem, so two rows, or one with any other text, mean damage.
    if (integrity.size() != 1 || integrity.first().fieldCount() == 0 ||
        integrity.first().textAt(0) != QLatin1String("ok"))
        return refuse(DocumentFileTexts::kDamaged(), 0);
    for (const auto &table : documentTableColumns()) {
        // Table names from the fixed list. Stepping reads every column of every row (a damaged page
        // fails here) without copying the rows: the canvas reads them once it is shown.
        sqlite::Statement all = db.prepare(QStringLiteral("SELECT * FROM %1").arg(table.first));
        if (!all.exec())
            return refuse(DocumentFileTexts::kDamaged(), all.errorCode());
    }
    return true;
}

// Opens the file for writing and asks whether the connection came out read-only, which also covers
// a read-only file system that the file's mode does not show. Nothing is written here.
QString readOnlyNotice(const QString &path)
{
    const sqlite::Connection db = sqlite::Connection::open(path);
    if (!db.isOpen())
        return {};
    const QFileInfo info(path);
    // The folder is named only when the file itself could be written. If the file is
    // write-protected as well, the file's text is used, because opening up the folder alone would
    // not help.
    if (db.isReadOnly() && platform::userMayWrite(path) && !platform::userMayWrite(info.absolutePath()))
        return DocumentFileTexts::kReadOnlyFolder().arg(QDir::toNativeSeparators(info.absolutePath()),
                                                        info.fileName());
    if (db.isReadOnly())
        return DocumentFileTexts::kReadOnlyFile().arg(info.fileName());
    return {};
}

// In these functions the first argument is the key of the text, spelled as the function's own
// name, and the second is the English wording. The places %1 and %2 are filled by the caller, so a
// changed wording must keep them.
QString DocumentFileTexts::kFileMissing()
{
    return ui_text::text("DocumentFileTexts.kFileMissing", "The document \"%1\" cannot be found.");
}

QString DocumentFileTexts::kNotADatabase()
{
    return ui_text::text(
        "DocumentFileTexts.kNotADatabase",
        "\"%1\" is not a Palstora document: it is not a database file. It was left unchanged.");
}

QString DocumentFileTexts::kUnreadable()
{
    return ui_text::text("DocumentFileTexts.kUnreadable",
                         "\"%1\" cannot be read: you do not have permission to read it. It was left "
                         "unchanged.");
}

// Filled by one arg() call with two values, which replaces both places at once: a file name that
// itself contains "%2" stays as it is, where two chained calls would put the system's reason into
// it.
QString DocumentFileTexts::kCannotRead()
{
    return ui_text::text("DocumentFileTexts.kCannotRead",
                         "\"%1\" cannot be read: %2. It was left unchanged.");
}

QString DocumentFileTexts::kWalReadOnlyFolder()
{
    return ui_text::text("DocumentFileTexts.kWalReadOnlyFolder",
                         "\"%1\" cannot be opened: another program set it to keep its changes in files "
                         "beside it (WAL mode), so even reading it needs to make a file in its folder, and "
                         "the folder %2 is read-only. Open it from a folder you can write, or make this one "
                         "writable. It was left unchanged.");
}

// %1 stands here three times and a single arg() fills them all, so the names of the two side files
// follow the document's name.
QString DocumentFileTexts::kWalSharedFile()
{
    return ui_text::text("DocumentFileTexts.kWalSharedFile",
                         "\"%1\" cannot be opened: another program set it to keep its changes in files "
                         "beside it (WAL mode), and reading it needs its files \"%1-wal\" and \"%1-shm\", "
                         "which cannot be made or read. It was left unchanged.");
}

QString DocumentFileTexts::kNotADocument()
{
    return ui_text::text(
        "DocumentFileTexts.kNotADocument",
        "\"%1\" is not a Palstora document: it lacks the tables or columns of a flatplan. It "
        "was left unchanged.");
}

// Shared by three refusals: an integrity check that could not run, one that reported problems, and
// a table whose rows could not all be read.
QString DocumentFileTexts::kDamaged()
{
    return ui_text::text("DocumentFileTexts.kDamaged",
                         "The document \"%1\" is damaged: its pages cannot be read. It was not opened and "
                         "was left unchanged.");
}

QString DocumentFileTexts::kWriteProtected()
{
    return ui_text::text("DocumentFileTexts.kWriteProtected",
                         "\"%1\" is write-protected, so it was not replaced. It was left unchanged.");
}

QString DocumentFileTexts::kFolderReadOnly()
{
    return ui_text::text("DocumentFileTexts.kFolderReadOnly",
                         "The folder %1 is read-only, so \"%2\" could not be made in it. Choose a folder you "
                         "can write. Nothing was changed.");
}

QString DocumentFileTexts::kPathTooLong()
{
    return ui_text::text("DocumentFileTexts.kPathTooLong",
                         "\"%1\" cannot be opened: its full path is longer than the %2 bytes the database "
                         "accepts. Move it to a folder with a shorter path. It was left unchanged.");
}

QString DocumentFileTexts::kUnfinishedChangeReadOnly()
{
    return ui_text::text("DocumentFileTexts.kUnfinishedChangeReadOnly",
                         "\"%1\" holds a change that was interrupted and cannot be rolled back, because the "
                         "document or its folder is read-only. Make both writable and open it again. It was "
                         "left unchanged.");
}

QString DocumentFileTexts::kInUseNotOpened()
{
    return ui_text::text("DocumentFileTexts.kInUseNotOpened",
                         "The document \"%1\" is in use by another program, so it was not opened. Try again "
                         "when that program is done with it. It was left unchanged.");
}

QString DocumentFileTexts::kInUseNotCopied()
{
    return ui_text::text("DocumentFileTexts.kInUseNotCopied",
                         "The document \"%1\" is in use by another program, so nothing was copied from it. "
                         "Try again when that program is done with it. It was left unchanged.");
}

QString DocumentFileTexts::kReadOnlyFile()
{
    return ui_text::text(
        "DocumentFileTexts.kReadOnlyFile",
        "\"%1\" is read-only, so it cannot be changed: it is shown as it is, and every change "
        "to it will be refused.");
}

// The folder comes first and the file second, the reverse of kWalReadOnlyFolder; the arguments at
// the call must follow this order.
QString DocumentFileTexts::kReadOnlyFolder()
{
    return ui_text::text("DocumentFileTexts.kReadOnlyFolder",
                         "The folder %1 is read-only, so \"%2\" cannot be changed: it is shown as it is, and "
                         "every change to it will be refused.");
}

QString DocumentFileTexts::kDocumentGone()
{
    return ui_text::text("DocumentFileTexts.kDocumentGone",
                         "The document %1 was moved or deleted. Changes cannot be saved.");
}

QString DocumentFileTexts::kCraftedSchema()
{
    return ui_text::text("DocumentFileTexts.kCraftedSchema",
                         "\"%1\" holds database triggers or views, which a Palstora document never has, so "
                         "it was not opened. It was left unchanged.");
}

} // namespace document
