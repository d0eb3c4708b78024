#pragma once

#include "document_window/UndoSavedRow.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>

// One undo step: its operation name and the undo ids of the rows it saved, in saving order.
struct FlatplanUndoLuokka
{
    QString ToimenpiteenNimi;
    QList<qint64> UndoTunnisteNumerot;
    // Issued per journal so a failed write drops only the step recorded for it.
    qint64 serial = 0;
};

// The document file the journal reads and writes; each call opens its own connection.
class UndoDocument
{
public:
    virtual ~UndoDocument() = default;
    // The copied rows of a select, or nothing when it failed (a failed connection is reported here).
    virtual std::optional<QList<sqlite::Row>> select(const BoundSql &query) = 0;
    // What a write must still hold before it is committed: checked on the writing connection inside
    // the transaction; false keeps nothing of the write.
    using WriteCheck = std::function<bool(sqlite::Connection &)>;
    // Runs every statement in one transaction and commits only when `check` (when given) holds; on
    // any failure nothing is kept and the answer is false. Database failures are reported here; a
    // check that does not hold is the caller's to report.
    virtual bool writeAll(const QList<BoundSql> &statements, const WriteCheck &check) = 0;
};

// The document at a path: connection failures beep and show the database's message.
class FileUndoDocument : public UndoDocument
{
public:
    explicit FileUndoDocument(std::function<QString()> path) : m_path(std::move(path)) {}
    std::optional<QList<sqlite::Row>> select(const BoundSql &query) override;
    bool writeAll(const QList<BoundSql> &statements, const WriteCheck &check) override;

    static QString cannotOpenText();

private:
    std::function<QString()> m_path;
};

// The undo journal of one document window: steps newest last, every saved row, the last undo id.
class UndoJournal
{
public:
    explicit UndoJournal(UndoDocument &document) : m_document(document) {}

    // Records one step for the rows of `table` whose `keyColumn` equals one of `keys`. Only table
    // "sivut" with key column "sivunumero" or "ID" is accepted (letter case aside). With no keys, or
    // names not accepted, no step is recorded and the answer is false. When the rows of a key cannot
    // be read, no step is recorded either, the user is told, and the answer is false: the caller then
    // writes nothing, since the edit could not be undone.
    bool record(const QString &operation, const QString &table, const QString &keyColumn,
                const QList<qint64> &keys);
    // The same for one key.
    bool record(const QString &operation, const QString &table, const QString &keyColumn, qint64 key);

    qint64 nextUndoId() { return ++m_lastUndoId; }

    // Writes the newest step's rows back in one transaction, committed only when the running page
    // indexes are afterwards 0 .. n-1, each once. On failure nothing is written, the step stays newest,
    // the user is told and the answer is false; with no step nothing happens and the answer is false.
    bool undo();
    // Drops the newest step when it is the one recorded last (its write failed).
    void discardLastRecorded();
    // Forgets every step: the document's page rows were written without one, so no saved row may be
    // written back over them.
    void clear();

    // Drops steps from the newest end while restoring them would change nothing in the document, and
    // stops at the first step that would still change something: an older step is only ever undone
    // over the state its own write left.
    void prune();
    // True when writing back the saved row with this undo id would change nothing.
    bool isUnchanged(qint64 undoId);

    // Texts the journal tells the user.
    static QString notRecordedText();
    static QString numberingDamagedText();

    bool hasSteps() const { return !m_steps.isEmpty(); }
    QString newestName() const { return m_steps.isEmpty() ? QString() : m_steps.last().ToimenpiteenNimi; }

    const QList<FlatplanUndoLuokka> &steps() const { return m_steps; }
    const QList<TietokantaTiedotLuokka> &savedRows() const { return m_rows; }
    qint64 lastUndoId() const { return m_lastUndoId; }

private:
    // Page rows whose `column` equals one of the keys, by key, in the order the document gives them.
    struct KeyedRows
    {
        QHash<qint64, QList<sqlite::Row>> rows;
        QSet<qint64> unread; // keys whose select failed
    };
    KeyedRows readByKeys(const QString &column, const QList<qint64> &keys);
    void readChunk(const QString &column, const QList<qint64> &chunk, KeyedRows &out);

    const TietokantaTiedotLuokka *savedRow(qint64 undoId) const;
    // Answers isUnchanged() for a saved row from the current rows read for its ID.
    static bool isUnchanged(const TietokantaTiedotLuokka *saved, const KeyedRows &current);
    static std::optional<QString> acceptedKeyColumn(const QString &table, const QString &keyColumn);

    UndoDocument &m_document;
    QList<FlatplanUndoLuokka> m_steps;    // PeruArray
    QList<TietokantaTiedotLuokka> m_rows; // UndoTapahtuma
    qint64 m_lastUndoId = 0;              // SuurinUndoTunnistenumero
    qint64 m_lastSerial = 0;
    qint64 m_lastRecordedSerial = 0;
};
