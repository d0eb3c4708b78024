#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace sqlite {
class Connection;
}

namespace document {

// The five tables of a flatplan document, in the order they are created.
const QStringList &documentTables();
// The create statements of the document's tables, exactly as run, in the order of documentTables().
const QStringList &documentCreateStatements();

// The tables a flatplan window reads and writes (julkaisu, varit, sivut), each with every column its
// create statement gives it.
using TableColumns = QList<QPair<QString, QStringList>>;
const TableColumns &documentTableColumns();
// Whether `db` holds each of the tables with at least its columns (names in any letter case);
// std::nullopt when the schema could not be read (db.errorCode() tells why).
std::optional<bool> holdsColumns(sqlite::Connection &db, const TableColumns &needed);

// The tables of the custom-page library and their create statements, in creation order.
const QStringList &libraryTables();
const QStringList &libraryCreateStatements();

// The values a new document's users row is seeded with. The application loads and keeps them with its
// other settings; the defaults are the ones every installation starts with.
struct SeedUserSettings
{
    QString SeedUserName = QStringLiteral("admin");
    QString SeedUserPassword = QStringLiteral("vorke");
};
SeedUserSettings &seedUserSettings();

// The stored form of a password: "pbkdf2-sha256$<iterations>$<salt Base64>$<key Base64>", PBKDF2 over
// SHA-256 with a fresh random salt, so the stored text reveals neither the password nor its encoding.
QString hashPassword(const QString &password);
// True when `stored` (made by hashPassword) is the hash of `password`.
bool passwordMatches(const QString &stored, const QString &password);

// Creates a new flatplan document at `path`: the five tables, the users row, the publication row
// ("Untitled") and the version row (2, 0, 0). The file is built beside the target under a temporary
// name and renamed over it only when complete, so an existing file is either replaced whole or left
// as it was. A file or folder the user may not write (platform::userMayWrite) is refused, naming it;
// leftover journals beside the target go before the rename, and temporaries a killed save left in that
// folder are removed first. Shows nothing; on failure returns false with the reason in `error`. `fill`,
// when given, writes further rows into the new file in the same transaction, before it is renamed into
// place.
bool createDocumentFile(const QString &path, QString *error = nullptr,
                        const std::function<bool(sqlite::Connection &)> &fill = {});
// As createDocumentFile, telling the user "Tiedostoa ei luotu" when it fails (File > New, Save As New).
bool luoDokumenttiTiedosto(const QString &path);

// Creates an empty custom-page library at `path` (its two tables and the version row (2, 0, 0)),
// atomically as createDocumentFile does. Shows nothing.
bool createCustomPageLibraryFile(const QString &path, QString *error = nullptr);
// True when `path` is a regular file that holds nothing: no byte at all, or an SQLite database without
// a single table. Such a library is made anew; any other file is used as it is.
bool isBlankLibraryFile(const QString &path);

// Tells whether `path` can be opened as a flatplan document: it must exist, be an SQLite database, hold
// the tables the window reads with their columns (documentTableColumns) and no triggers or views, pass
// SQLite's integrity check and have those tables read whole without an error. Opens the file read-only and
// never changes it. A file another program holds locked is refused as in use, not as foreign; one this
// user may not read, or a WAL document that cannot be read in its read-only folder, is called so
// (headerRefusal, readRefusal). On refusal returns false with a message for the user in `message`.
bool checkDocumentFile(const QString &path, QString *message = nullptr);

// Why `path` cannot be handed to SQLite, judged by its first bytes before SQLite sees it: not a regular
// file or not an SQLite database, a file this user may not read, or one that cannot be read at all.
// Empty when it begins as an SQLite database does.
QString headerRefusal(const QString &path);
// What the user is told when SQLite could not read the database `path` with result code `code` (not
// another program's lock): a WAL document whose files beside it cannot be made names its read-only
// folder, or those files; anything else is not a database.
QString readRefusal(const QString &path, int code);

// What the user is told once when `path` opens as a document that cannot be changed: the file is read-only
// (its mode, a read-only file system) or its folder is, where every write must make its journal. Empty
// when the document can be written (or cannot be opened at all, which the open check tells).
QString readOnlyNotice(const QString &path);

// The texts of this module that the user sees.
struct DocumentFileTexts
{
    static QString kFileMissing();    // %1: the file name
    static QString kNotADatabase();   // %1: the file name
    static QString kNotADocument();   // %1: the file name
    static QString kUnreadable();     // %1: the file name; this user may not read it
    static QString kCannotRead();     // %1: the file name, %2: the system's reason
    static QString kWalReadOnlyFolder(); // %1: the file name, %2: the folder
    static QString kWalSharedFile();     // %1: the file name
    static QString kCraftedSchema();  // %1: the file name
    static QString kDamaged();        // %1: the file name
    static QString kWriteProtected(); // %1: the file name
    static QString kFolderReadOnly(); // %1: the folder, %2: the file name; nothing can be made in it
    static QString kDocumentGone();   // %1: the file name; an open document's file was moved or deleted
    static QString kPathTooLong();    // %1: the file name, %2: the longest path SQLite takes
    static QString kUnfinishedChangeReadOnly(); // %1: the file name
    static QString kInUseNotOpened();           // %1: the file name
    static QString kInUseNotCopied();           // %1: the file name
    static QString kReadOnlyFile();             // %1: the file name
    static QString kReadOnlyFolder();           // %1: the folder, %2: the file name
};

} // namespace document
