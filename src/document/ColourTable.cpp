/*
 * Reads and edits the varit rows of one document. Functions that take a connection run on the
 * caller's; the others that touch the table open their own to m_path and, on failure, leave a
 * message in m_error beside the empty or false result. A new colour's ID comes from nextId, which
 * looks beyond the table to IDs that pages refer to or that are held outside the file. insert,
 * remove and an update that hit a row finish by announcing the change to the document.
 */
#include "document/ColourTable.h"

#include "document/ColourIds.h"
#include "document/Dates.h"
#include "document/DocumentChanges.h"
#include "document/PageTable.h"
#include "ui_text/Text.h"

namespace document {

bool ColourTable::open(sqlite::Connection &db)
{
    // Cleared on every attempt, so the flag describes the latest one and separates a file that
    // would not open from a statement that failed.
    m_connectionFailed = false;
    db = sqlite::Connection::open(m_path);
    if (!db.isOpen()) {
        m_connectionFailed = true;
        m_error = db.error();
        return false;
    }
    return true;
}

std::optional<QList<ColourEntry>> ColourTable::rows()
{
    sqlite::Connection db;
    if (!open(db))
        return std::nullopt;
    std::optional<QList<ColourEntry>> out = rowsOn(db);
    if (!out)
        m_error = db.error();
    return out;
}

std::optional<QList<ColourEntry>> ColourTable::rowsOn(sqlite::Connection &db)
{
    bool ok = false;
    const QList<sqlite::Row> rows =
        db.query(QStringLiteral("SELECT ID,varinselitys,info,varikoodi FROM varit ORDER BY ID"), {}, &ok);
    if (!ok)
        return std::nullopt;
    QList<ColourEntry> out;
    for (const sqlite::Row &row : rows) {
        out.append({row.integer(QStringLiteral("ID")), row.text(QStringLiteral("varikoodi")),
                    row.text(QStringLiteral("varinselitys")), row.text(QStringLiteral("info"))});
    }
    return out;
}

// Reads the whole table and searches it. An empty result with *ok true means the ID does not
// exist; with *ok false the read itself failed.
std::optional<ColourEntry> ColourTable::rowOn(sqlite::Connection &db, qint64 id, bool *ok)
{
    const std::optional<QList<ColourEntry>> colours = rowsOn(db);
    *ok = colours.has_value();
    if (!colours)
        return std::nullopt;
    for (const ColourEntry &colour : *colours) {
        if (colour.id == id)
            return colour;
    }
    return std::nullopt;
}

std::optional<qint64> ColourTable::count()
{
    sqlite::Connection db;
    if (!open(db))
        return std::nullopt;
    bool ok = false;
    const QList<sqlite::Row> rows = db.query(QStringLiteral("SELECT COUNT(*) FROM varit"), {}, &ok);
    if (!ok || rows.isEmpty()) {
        m_error = db.error();
        return std::nullopt;
    }
    return rows.first().valueAt(0).toLongLong();
}

QString ColourTable::removedSinceShownText()
{
    return ui_text::text("ColourTable.kVariPoistettuValilla",
                         "This colour is no longer in the document: it was removed after the menu was "
                         "shown, so nothing was written.");
}

QString ColourTable::noIdLeftText()
{
    return ui_text::text("ColourTable.kEiVapaitaTunnuksia",
                         "The colour was not added: every colour number is taken in this document.");
}

BoundStatement ColourTable::selectChoicesSql()
{
    return {QStringLiteral("select varinselitys,ID,varikoodi from varit"), {}};
}

// Gathers the IDs of the rows, of the pages' references and of the live holds, then asks for one
// outside them all. With rows up to 5, a page still referring to 8 and a held 6, the answer is 9;
// taking 6 or 8 could colour pages that point to a removed colour. An empty result has two causes,
// and only noneLeft, which may be null, tells exhausted IDs from a failed query.
std::optional<qint64> ColourTable::nextId(sqlite::Connection &db, bool *noneLeft)
{
    if (noneLeft)
        *noneLeft = false;
    bool ok = false;
    const QList<sqlite::Row> rows = db.query(QStringLiteral("SELECT ID FROM varit"), {}, &ok);
    std::optional<QList<qint64>> taken = PageTable(db).colourReferences();
    if (!ok || !taken)
        return std::nullopt;
    for (const sqlite::Row &row : rows)
        *taken << row.valueAt(0).toLongLong();
    *taken << heldColourIds();
    const std::optional<qint64> id = freeColourId(std::move(*taken));
    if (!id && noneLeft)
        *noneLeft = true;
    return id;
}

// Works on the caller's connection without a transaction, a message in m_error or a change notice,
// so these are the caller's to handle. The ID is chosen and used in two statements, and only a
// surrounding transaction keeps them together. Parameter 5 appears twice, giving the entry and
// change dates the same moment, whereas insert leaves the change date unset.
std::optional<qint64> ColourTable::insertOn(sqlite::Connection &db, const QVariant &varikoodi,
                                            const QVariant &varinselitys, const QVariant &info,
                                            const QString &moment)
{
    const std::optional<qint64> id = nextId(db);
    if (!id || !db.exec(QStringLiteral("INSERT INTO varit(ID,varikoodi,varinselitys,info,kirjauspv,muutospv) "
                                       "VALUES(?1,?2,?3,?4,?5,?5)"),
                        {QVariant::fromValue(*id), varikoodi, varinselitys, info, moment}))
        return std::nullopt;
    return id;
}

std::optional<qint64> ColourTable::insert(const QString &varikoodi, const QString &varinselitys,
                                          const QString &info, const QDateTime &moment)
{
    // An empty m_error later means that no specific message was set, so an old one must not
    // survive into this call.
    m_error.clear();
    sqlite::Connection db;
    if (!open(db))
        return std::nullopt;
    // Covers both the choice of the ID and the INSERT, so the row is committed with the ID picked
    // for it or not at all.
    sqlite::Transaction transaction(db);
    std::optional<qint64> id;
    if (transaction.isActive()) {
        // A colour the panel adds is entered, not changed: no change date.
        bool noneLeft = false;
        id = nextId(db, &noneLeft);
        if (noneLeft)
            m_error = noIdLeftText();
        else if (id && !db.exec(QStringLiteral("INSERT INTO varit(ID,varikoodi,varinselitys,info,kirjauspv) "
                                          "VALUES(?1,?2,?3,?4,?5)"),
                           {QVariant::fromValue(*id), varikoodi, varinselitys, info, dateTimeText(moment)}))
            id.reset();
    }
    if (!id || !transaction.commit()) {
        // The text about exhausted IDs takes precedence over the connection's error, which is read
        // before the rollback runs on that same connection and could replace it.
        if (m_error.isEmpty())
            m_error = db.error();
        transaction.rollback();
        return std::nullopt;
    }
    // Sent only after the commit, so whoever reads the document in response finds the new row.
    notifyDocumentChanged(m_path);
    return id;
}

bool ColourTable::update(qint64 id, const std::optional<QString> &varikoodi,
                         const std::optional<QString> &varinselitys, const std::optional<QString> &info,
                         const QDateTime &moment)
{
    sqlite::Connection db;
    if (!open(db))
        return false;
    QStringList sets;
    QVariantList values;
    // Column names come from this fixed list only.
    const std::pair<const char *, const std::optional<QString> *> columns[] = {
        {"varinselitys", &varinselitys}, {"info", &info}, {"varikoodi", &varikoodi}};
    for (const auto &[name, value] : columns) {
        // An unset optional leaves its column alone, while one holding empty text overwrites the
        // column with it.
        if (*value) {
            // The number is taken before the value is appended, which keeps placeholders and
            // values in step. With only info and varikoodi given, the statement sets info=?1,
            // varikoodi=?2 and muutospv=?3, with ID=?4 in the condition.
            sets << QStringLiteral("%1=?%2").arg(QLatin1String(name)).arg(values.size() + 1);
            values << **value;
        }
    }
    sets << QStringLiteral("muutospv=?%1").arg(values.size() + 1);
    values << dateTimeText(moment);
    // The ID must be appended last, because the WHERE clause uses the final list size as its
    // placeholder number.
    values << QVariant::fromValue(id);
    if (!db.exec(QStringLiteral("UPDATE varit SET %1 WHERE ID=?%2")
                     .arg(sets.join(QLatin1Char(',')))
                     .arg(values.size()),
                 values)) {
        m_error = db.error();
        return false;
    }
    // An UPDATE that matches no row is no SQL error: the call still returns true, sends no notice
    // and reports the absence through m_rowMissing. Earlier failures return without setting that
    // flag, so read it only after true.
    m_rowMissing = db.changes() == 0;
    if (!m_rowMissing)
        notifyDocumentChanged(m_path);
    return true;
}

bool ColourTable::remove(qint64 id)
{
    sqlite::Connection db;
    if (!open(db))
        return false;
    // Deleting an ID that has no row also succeeds in SQL, so true does not prove that a row was
    // there.
    if (!db.exec(QStringLiteral("DELETE FROM varit WHERE ID=?1"), {QVariant::fromValue(id)})) {
        m_error = db.error();
        return false;
    }
    notifyDocumentChanged(m_path);
    return true;
}

std::optional<qint64> ColourTable::pagesUsing(qint64 id)
{
    sqlite::Connection db;
    if (!open(db))
        return std::nullopt;
    const std::optional<qint64> pages = PageTable(db).pagesUsingColour(id);
    if (!pages)
        m_error = db.error();
    return pages;
}

} // namespace document
