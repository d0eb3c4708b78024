#pragma once

#include "document/CommitWitness.h"
#include "document_window/UndoSavedRow.h"

#include <QByteArray>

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
    // The step's rows as its own write left them (digests of what Undo compares), by page ID, read
    // inside that write's transaction. Until that write is seen the rows are taken to hold what the
    // step saved.
    QHash<qint64, QByteArray> leftRows;
    bool writeSeen = false;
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
    // Runs `before` (when given), every statement, then `after` (when given) in one transaction, and
    // commits only when both checks hold; on any failure nothing is kept and the answer is false.
    // Database failures are reported here; a check that does not hold is the caller's to report.
    virtual bool writeAll(const QList<BoundSql> &statements, const WriteCheck &before,
                          const WriteCheck &after) = 0;
    // The document file (empty when there is none): by it the journal knows whether another file took
    // its place, and which of our commits are its steps' own writes.
    virtual QString undoDocumentPath() const = 0;
};

// The document at a path: connection failures beep and show the database's message.
class FileUndoDocument : public UndoDocument
{
public:
    explicit FileUndoDocument(std::function<QString()> path) : m_path(std::move(path)) {}
    std::optional<QList<sqlite::Row>> select(const BoundSql &query) override;
    bool writeAll(const QList<BoundSql> &statements, const WriteCheck &before, const WriteCheck &after) override;
    QString undoDocumentPath() const override { return m_path(); }

    static QString cannotOpenText();

private:
    std::function<QString()> m_path;
};

// The undo journal of one document window: steps newest last, every saved row, the last undo id.
//
// Undo never writes over what it did not make: each step also keeps the rows as its own write left
// them (seen as a commit witness, inside that write's transaction), and Undo restores only while the
// rows still hold exactly that, checked in the restoring transaction. A document file replaced by
// another one (device and inode changed) loses every step.
class UndoJournal : private document::CommitWitness
{
public:
    explicit UndoJournal(UndoDocument &document);
    ~UndoJournal() override;
    UndoJournal(const UndoJournal &) = delete;
    UndoJournal &operator=(const UndoJournal &) = delete;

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

    // Writes the newest step's rows back in one transaction, committed only when every row of the step
    // still holds what the step's write left, every colour it gives back to a page part is still in
    // the document, and the running page indexes are afterwards 0 .. n-1, each once. A row changed elsewhere
    // since writes nothing: the step is dropped and the user told. A replaced document file writes nothing
    // and clears the journal. On any other failure nothing is written, the step stays newest, the user is
    // told and the answer is false; with no step nothing happens and the answer is false.
    bool undo();
    // Drops the newest step when it is the one recorded last (its write failed).
    void discardLastRecorded();
    // Forgets every step: the document's page rows were written without one, so no saved row may be
    // written back over them.
    void clear();
    // Clears the journal when another file now stands at the document's path (its device and inode
    // are not those the steps were read from); true when it did. A missing file clears nothing.
    bool forgetIfReplaced();
    // True once after another file taking the document's place cleared the steps while Undo itself
    // did not say so (a click's pruning, a new step, the window's tick): the window tells the user.
    bool takeUntoldReplacement();
    // Page rows were written without a step of this journal (a change of the page count, an import).
    // Undo restores by page ID and only over rows that still hold what the step's write left, so the
    // steps stay; a step one of whose rows is gone could be taken back only in part, and goes. When
    // the rows cannot be read, every step goes and the user is told why. Returns how many steps went
    // for their rows (none when the rows could not be read).
    qsizetype keepRestorableSteps();

    // Drops steps from the newest end while restoring them would change nothing in the document, and
    // stops at the first step that would still change something: an older step is only ever undone
    // over the state its own write left. Reads nothing while neither the steps nor the document (its
    // data version on a connection the journal holds for that) changed since the last answer; after a
    // step's own write, whose rows it saw, the answer is known without reading them again.
    void prune();
    // True when writing back the saved row with this undo id would change nothing.
    bool isUnchanged(qint64 undoId);

    // Texts the journal tells the user.
    static QString notRecordedText();
    static QString numberingDamagedText();
    // A colour the restore would give back to a page part is no longer in the document; the step stays.
    static QString colourRemovedText();
    static QString changedElsewhereText();
    static QString replacedText();
    // Told once when another file took the document's place outside Undo; %1 is the file's name.
    static QString replacedNoticeText();
    static QString clearedUnreadText();
    // Told after a page-count change dropped `steps` steps (1 or more) because their pages went.
    static QString droppedStepsText(qsizetype steps);

    // The colour IDs the saved rows of the live steps name: Undo could write them back.
    QList<qint64> heldColourIds() const;

    bool hasSteps() const { return !m_steps.isEmpty(); }
    QString newestName() const { return m_steps.isEmpty() ? QString() : m_steps.last().ToimenpiteenNimi; }

    const QList<FlatplanUndoLuokka> &steps() const { return m_steps; }
    const QList<TietokantaTiedotLuokka> &savedRows() const { return m_rows; }
    qint64 lastUndoId() const { return m_lastUndoId; }
    // Selects of page rows the journal has run (on any connection), for tests of what it reads.
    int reads() const { return m_reads; }

private:
    // Page rows whose `column` equals one of the keys, by key, in the order the document gives them.
    struct KeyedRows
    {
        QHash<qint64, QList<sqlite::Row>> rows;
        QSet<qint64> unread; // keys whose select failed
    };
    KeyedRows readByKeys(const QString &column, const QList<qint64> &keys);
    void readChunk(const QString &column, const QList<qint64> &chunk, KeyedRows &out);
    // The columns Undo compares before it writes back: every column the restoring UPDATE writes.
    static const QStringList &comparedColumns();
    // The digest of those columns as the saved row holds them.
    static QByteArray savedDigest(const TietokantaTiedotLuokka &saved);
    // The page IDs of the rows the step saved, each once, in saving order.
    QList<qint64> savedIds(const FlatplanUndoLuokka &step) const;
    bool isThisDocument(const QString &path) const;
    // SQLite's data version of the document on the journal's own read connection; nothing when it
    // cannot be read (then pruning reads the rows).
    std::optional<qint64> documentVersion();
    void stepsChanged();
    // The pruning itself; false when a row could not be read, so the answer is not kept.
    bool pruneByReading();

    // CommitWitness: the first commit to this document after a step was recorded is that step's write.
    bool beforeCommit(const QString &path, sqlite::Connection &db) override;
    void committed(const QString &path) override;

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
    qint64 m_awaitingWrite = 0; // serial of the newest step while its write has not been seen
    qint64 m_seenWrite = 0;     // serial of the step whose write was seen and is being committed
    QByteArray m_identity;      // device and inode of the file the steps were read from
    bool m_replacementUntold = false;
    int m_reads = 0;

    // What pruning last found: nothing to drop at this data version and this state of the steps.
    struct PruneBasis
    {
        qint64 version = -1;
        qint64 steps = 0;
    };
    std::optional<PruneBasis> m_pruned;
    qint64 m_stepChanges = 0; // moves whenever a step comes or goes
    sqlite::Connection m_watch;
    QByteArray m_watchIdentity;
};
