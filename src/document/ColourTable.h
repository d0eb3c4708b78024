#pragma once

#include "document/Sqlite.h"
#include "document/TableSql.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace document {

// One colour of table varit as the panel lists it.
struct ColourEntry
{
    qint64 id = 0;
    QString varikoodi;
    QString varinselitys;
    QString info;
};

// The colour list of one document. Pages refer to colours by ID, and a removed colour's ID stays in
// those pages and in the undo steps and the copied composition that can write it back, so a new
// colour never takes an ID any of them holds: a page never changes colour because a colour was added.
class ColourTable
{
public:
    explicit ColourTable(QString path) : m_path(std::move(path)) {}

    // The colours in ID order; std::nullopt (with error()) when they cannot be read.
    std::optional<QList<ColourEntry>> rows();
    // The same on a connection the caller holds (db.error() when they cannot be read).
    static std::optional<QList<ColourEntry>> rowsOn(sqlite::Connection &db);
    // The colour `id` as a connection the caller holds reads it now (inside its transaction); nothing
    // when the document has no such colour, and `ok` false (db.error()) when it cannot be read.
    static std::optional<ColourEntry> rowOn(sqlite::Connection &db, qint64 id, bool *ok);
    std::optional<qint64> count();

    // Adds a colour and returns its ID, or std::nullopt with error() set; nothing is written then.
    std::optional<qint64> insert(const QString &varikoodi, const QString &varinselitys, const QString &info,
                                 const QDateTime &moment = QDateTime::currentDateTime());
    // Writes the given columns (always muutospv) to colour `id`. A colour that no longer exists is
    // not an error: nothing is written, the answer is true and rowMissing() says so.
    bool update(qint64 id, const std::optional<QString> &varikoodi,
                const std::optional<QString> &varinselitys, const std::optional<QString> &info,
                const QDateTime &moment = QDateTime::currentDateTime());
    bool remove(qint64 id);
    // The last update() found no colour of its ID.
    bool rowMissing() const { return m_rowMissing; }
    // The pages whose parts refer to colour `id`; std::nullopt (with error()) when unreadable.
    std::optional<qint64> pagesUsing(qint64 id);

    static QString noIdLeftText();
    // A colour chosen from a menu that another program removed after the menu was shown: nothing was
    // written (the flatplan's menu and the page editor's).
    static QString removedSinceShownText();

    // The database's message of the last failure.
    QString error() const { return m_error; }
    // The last failure was the connection, not a statement.
    bool connectionFailed() const { return m_connectionFailed; }

    // "select varinselitys,ID,varikoodi from varit": the colours a menu or an editor offers, in
    // table order, for the store's reporting query.
    static BoundStatement selectChoicesSql();

    // The ID for the next new colour on a connection the caller holds (inside its transaction): no ID
    // a colour has, a page refers to or the program still holds (heldColourIds()). std::nullopt when
    // they cannot be read (db.error()) or, with `noneLeft` set, when no ID is left.
    static std::optional<qint64> nextId(sqlite::Connection &db, bool *noneLeft = nullptr);
    // Adds one colour with the next ID on a held connection; its ID, or std::nullopt (db.error()).
    static std::optional<qint64> insertOn(sqlite::Connection &db, const QVariant &varikoodi,
                                          const QVariant &varinselitys, const QVariant &info,
                                          const QString &moment);

private:
    bool open(sqlite::Connection &db);

    QString m_path;
    QString m_error;
    bool m_connectionFailed = false;
    bool m_rowMissing = false;
};

} // namespace document
