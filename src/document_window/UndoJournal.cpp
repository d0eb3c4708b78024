#include "document_window/UndoJournal.h"

#include "document/ColourIds.h"
#include "document/ColourTable.h"
#include "document/DocumentChanges.h"
#include "document/FileIdentity.h"
#include "document/PageKeys.h"
#include "document/PageNumbering.h"
#include "document/PageTable.h"
#include "document/StoredImage.h"
#include "document/laiterekisteriKyselyt_vajaa.h"
#include "platform/Dialogs.h"
#include "platform/Sound.h"
#include "ui_text/Text.h"

#include <algorithm>
#include <utility>

// ---- FileUndoDocument

QString FileUndoDocument::cannotOpenText()
{
    return laiterekisteriKyselyt_vajaa::latr_text_tietokantaaEiVoituAvata();
}

std::optional<QList<sqlite::Row>> FileUndoDocument::select(const BoundSql &query)
{
    sqlite::Connection db = sqlite::Connection::open(m_path());
    if (!db.isOpen()) {
        platform::beep();
        platform::dialogs().message(db.error());
        return std::nullopt;
    }
    bool ok = false;
    QList<sqlite::Row> rows = db.query(query.sql, query.values, &ok);
    if (!ok)
        return std::nullopt;
    return rows;
}

bool FileUndoDocument::writeAll(const QList<BoundSql> &statements, const WriteCheck &before,
                                const WriteCheck &after)
{
    sqlite::Connection db = sqlite::Connection::open(m_path());
    if (!db.isOpen()) {
        platform::beep();
        platform::dialogs().message(cannotOpenText(), db.error());
        return false;
    }
    sqlite::Transaction transaction(db);
    if (!transaction.isActive()) {
        platform::dialogs().message(db.error());
        return false;
    }
    if (before && !before(db)) {
        transaction.rollback();
        return false;
    }
    for (const BoundSql &statement : statements) {
        if (!db.exec(statement.sql, statement.values)) {
            const QString error = db.error();
            transaction.rollback();
            platform::dialogs().message(error);
            return false;
        }
    }
    if (after && !after(db)) {
        transaction.rollback();
        return false;
    }
    if (!transaction.commit()) {
        platform::dialogs().message(db.error());
        return false;
    }
    document::notifyDocumentChanged(db.path());
    return true;
}

// ---- UndoJournal

UndoJournal::UndoJournal(UndoDocument &document) : m_document(document)
{
    document::addCommitWitness(this);
}

UndoJournal::~UndoJournal()
{
    document::removeCommitWitness(this);
}

QString UndoJournal::changedElsewhereText()
{
    return ui_text::text("UndoJournal.kMuutettuMuualla",
                         "Undo was not carried out: a page of this step was changed elsewhere (in another "
                         "window or program) after it, and undoing the step would overwrite that change. "
                         "The step was removed from Undo.");
}

QString UndoJournal::replacedText()
{
    return ui_text::text("UndoJournal.kTiedostoVaihtui",
                         "Undo was not carried out: another file has taken the place of the document, so "
                         "nothing of the earlier file is written into it. Undo starts afresh.");
}

QString UndoJournal::droppedStepsText(qsizetype steps)
{
    if (steps == 1)
        return ui_text::text("UndoJournal.kDroppedStep",
                             "1 Undo step was dropped: the page it changed was removed with the page count. "
                             "Undo now takes back the edit before it.");
    return ui_text::text("UndoJournal.kDroppedSteps",
                         "%1 Undo steps were dropped: the pages they changed were removed with the page "
                         "count. Undo now takes back the edits before them.")
        .arg(steps);
}

QString UndoJournal::replacedNoticeText()
{
    return ui_text::text("UndoJournal.kTiedostoVaihtuiIlmoitus",
                         "Another file has taken the place of the document %1. Undo starts afresh, so that "
                         "nothing of the earlier file is written into this one.");
}

QString UndoJournal::clearedUnreadText()
{
    return ui_text::text("UndoJournal.kTyhjennettyLukematta",
                         "Undo starts afresh: the pages could not be read after the page count changed, so "
                         "it cannot be told which steps are still safe to undo.");
}

QString UndoJournal::notRecordedText()
{
    return ui_text::text("UndoJournal.kEiTallennettu",
                         "The change was not made: the pages could not be read to keep the change undoable.");
}

QString UndoJournal::numberingDamagedText()
{
    return ui_text::text(
        "UndoJournal.kNumerointiRikki",
        "Undo was not carried out: it would have damaged the page numbering of the document.");
}

QString UndoJournal::colourRemovedText()
{
    return ui_text::text(
        "UndoJournal.kVariPoistettu",
        "Undo was not carried out: it would give a page back a colour that has been removed "
        "from the document since, leaving the page without a colour. The step stays in Undo.");
}

std::optional<QString> UndoJournal::acceptedKeyColumn(const QString &table, const QString &keyColumn)
{
    // Names reach the SQL text only from the page table's fixed list.
    if (table.compare(document::PageTable::name(), Qt::CaseInsensitive) != 0)
        return std::nullopt;
    return document::pageKeyColumn(keyColumn);
}

namespace {

// The key a row holds in its key column when that is an integer; any other value is matched by SQL.
std::optional<qint64> integerKey(const QVariant &value)
{
    if (value.typeId() == QMetaType::LongLong || value.typeId() == QMetaType::Int)
        return value.toLongLong();
    return std::nullopt;
}

} // namespace

void UndoJournal::readChunk(const QString &column, const QList<qint64> &chunk, KeyedRows &out)
{
    const auto select = [this](const BoundSql &query) { return m_document.select(query); };
    const document::BoundStatement statement = document::selectPagesByKeysSql(column, chunk);
    ++m_reads;
    const std::optional<QList<sqlite::Row>> rows = select({statement.sql, statement.values});
    if (!rows) {
        for (qint64 key : chunk)
            out.unread.insert(key);
        return;
    }
    // One scan keeps, for each key, the rows in the order its own select would give them.
    QHash<qint64, QList<sqlite::Row>> grouped;
    bool exact = true;
    for (const sqlite::Row &row : *rows) {
        const std::optional<qint64> key = integerKey(row.value(column));
        if (!key) {
            exact = false;
            break;
        }
        grouped[*key].append(row);
    }
    if (exact) {
        for (auto it = grouped.begin(); it != grouped.end(); ++it)
            out.rows.insert(it.key(), std::move(it.value()));
        return;
    }
    // A key stored as text or a real number matches as SQL compares it: ask SQL key by key.
    for (qint64 key : chunk) {
        const document::BoundStatement one = document::selectPagesByKeysSql(column, {key});
        ++m_reads;
        const std::optional<QList<sqlite::Row>> own = select({one.sql, one.values});
        if (own)
            out.rows.insert(key, *own);
        else
            out.unread.insert(key);
    }
}

UndoJournal::KeyedRows UndoJournal::readByKeys(const QString &column, const QList<qint64> &keys)
{
    KeyedRows out;
    QList<qint64> distinct;
    QSet<qint64> seen;
    for (qint64 key : keys) {
        if (!seen.contains(key)) {
            seen.insert(key);
            distinct << key;
        }
    }
    document::forEachKeyChunk(distinct, [&](const QList<qint64> &chunk) {
        readChunk(column, chunk, out);
        return true;
    });
    return out;
}

QList<qint64> UndoJournal::savedIds(const FlatplanUndoLuokka &step) const
{
    QList<qint64> ids;
    QSet<qint64> seen;
    for (qint64 undoId : step.UndoTunnisteNumerot) {
        const TietokantaTiedotLuokka *saved = savedRow(undoId);
        if (saved && saved->hasStoredRow() && !seen.contains(saved->ID)) {
            seen.insert(saved->ID);
            ids << saved->ID;
        }
    }
    return ids;
}

bool UndoJournal::isThisDocument(const QString &path) const
{
    const QString ours = m_document.undoDocumentPath();
    return !ours.isEmpty() && document::DocumentChanges::key(path) == document::DocumentChanges::key(ours);
}

const QStringList &UndoJournal::comparedColumns()
{
    static const QStringList columns =
        TietokantaTiedotLuokka::restoredColumns() + QStringList{QStringLiteral("kirjauspv"), QStringLiteral("muutospv")};
    return columns;
}

QByteArray UndoJournal::savedDigest(const TietokantaTiedotLuokka &saved)
{
    QVariantList values;
    values.reserve(comparedColumns().size());
    for (const QString &column : comparedColumns())
        values << saved.storedField(column);
    return document::storedDigest(values);
}

bool UndoJournal::beforeCommit(const QString &path, sqlite::Connection &db)
{
    if (m_awaitingWrite == 0 || m_steps.isEmpty() || m_steps.last().serial != m_awaitingWrite ||
        !isThisDocument(path))
        return true;
    FlatplanUndoLuokka &step = m_steps.last();
    const std::optional<QHash<qint64, document::StoredImage>> left =
        document::readStoredImages(db, savedIds(step), comparedColumns(), &m_reads);
    // Without the rows it left, Undo could not tell the step's own change from another's: no write.
    if (!left)
        return false;
    step.leftRows.clear();
    for (auto it = left->cbegin(); it != left->cend(); ++it)
        step.leftRows.insert(it.key(), it->digest);
    step.writeSeen = true;
    m_awaitingWrite = 0;
    m_seenWrite = step.serial;
    return true;
}

void UndoJournal::committed(const QString &path)
{
    if (m_seenWrite == 0 || m_steps.isEmpty() || m_steps.last().serial != m_seenWrite ||
        !isThisDocument(path)) {
        m_seenWrite = 0;
        return;
    }
    m_seenWrite = 0;
    // The rows hold what this write left, read in its transaction: when that differs from what the
    // step saved, pruning stops at this step, and needs no read until the document changes again.
    // (Another program's commit in the moment since goes unseen by pruning, never by Undo.)
    const FlatplanUndoLuokka &step = m_steps.last();
    bool changesSomething = false;
    for (qint64 undoId : step.UndoTunnisteNumerot) {
        const TietokantaTiedotLuokka *saved = savedRow(undoId);
        if (!saved || !saved->hasStoredRow())
            continue;
        const auto left = step.leftRows.constFind(saved->ID);
        if (left != step.leftRows.constEnd() && *left != savedDigest(*saved)) {
            changesSomething = true;
            break;
        }
    }
    if (!changesSomething)
        return;
    if (const std::optional<qint64> version = documentVersion())
        m_pruned = PruneBasis{*version, m_stepChanges};
}

std::optional<qint64> UndoJournal::documentVersion()
{
    const QString path = m_document.undoDocumentPath();
    const QByteArray identity = document::fileIdentity(path);
    if (identity.isEmpty()) {
        m_watch = sqlite::Connection();
        return std::nullopt;
    }
    if (!m_watch.isOpen() || m_watch.path() != path || identity != m_watchIdentity) {
        // Versions of another connection or file say nothing about this one.
        m_pruned.reset();
        m_watch = sqlite::Connection::openReadOnly(path);
        m_watchIdentity = identity;
        // A file another program holds locked is read by pruning as before; this never waits.
        if (m_watch.isOpen() && !m_watch.exec(QStringLiteral("PRAGMA busy_timeout=0")))
            m_watch = sqlite::Connection();
    }
    const qint64 version = m_watch.isOpen() ? m_watch.dataVersion() : -1;
    if (version < 0)
        return std::nullopt;
    return version;
}

void UndoJournal::stepsChanged()
{
    ++m_stepChanges;
    m_seenWrite = 0;
}

bool UndoJournal::forgetIfReplaced()
{
    if (m_steps.isEmpty() || m_identity.isEmpty())
        return false;
    const QByteArray now = document::fileIdentity(m_document.undoDocumentPath());
    if (now.isEmpty() || now == m_identity)
        return false;
    clear();
    m_replacementUntold = true;
    return true;
}

bool UndoJournal::takeUntoldReplacement()
{
    return std::exchange(m_replacementUntold, false);
}

qsizetype UndoJournal::keepRestorableSteps()
{
    if (forgetIfReplaced() || m_steps.isEmpty())
        return 0;
    QList<qint64> ids;
    QSet<qint64> listed;
    for (const FlatplanUndoLuokka &step : std::as_const(m_steps)) {
        for (qint64 id : savedIds(step)) {
            if (!listed.contains(id)) {
                listed.insert(id);
                ids << id;
            }
        }
    }
    QSet<qint64> present;
    const bool read = document::forEachKeyChunk(ids, [&](const QList<qint64> &chunk) {
        const document::BoundStatement select = document::selectNumbersByIdsSql(chunk);
        ++m_reads;
        const std::optional<QList<sqlite::Row>> rows = m_document.select({select.sql, select.values});
        for (const sqlite::Row &row : rows.value_or(QList<sqlite::Row>{}))
            present.insert(row.integer(QStringLiteral("ID")));
        return rows.has_value();
    });
    if (!read) {
        clear();
        platform::dialogs().caution(clearedUnreadText());
        return 0;
    }
    const qsizetype before = m_steps.size();
    m_steps.removeIf([&](const FlatplanUndoLuokka &step) {
        const QList<qint64> saved = savedIds(step);
        return std::any_of(saved.cbegin(), saved.cend(), [&](qint64 id) { return !present.contains(id); });
    });
    if (m_steps.size() != before)
        stepsChanged();
    return before - m_steps.size();
}

bool UndoJournal::record(const QString &operation, const QString &table, const QString &keyColumn,
                         const QList<qint64> &keys)
{
    const std::optional<QString> column = acceptedKeyColumn(table, keyColumn);
    if (keys.isEmpty() || !column)
        return false;
    // Steps read from a file that another has replaced must never be written into the new one.
    forgetIfReplaced();
    const QByteArray identity = document::fileIdentity(m_document.undoDocumentPath());
    FlatplanUndoLuokka step;
    step.ToimenpiteenNimi = operation;
    step.serial = ++m_lastSerial;
    const quint64 lockedBefore = sqlite::inUseFailures();
    const KeyedRows read = readByKeys(*column, keys);
    if (!read.unread.isEmpty()) {
        // A step missing a row could not take the edit back: no step, and the caller writes nothing.
        // A file another program holds is what the user is told then, as for any refused write.
        platform::dialogs().caution(sqlite::inUseFailures() != lockedBefore ? sqlite::inUseMessage()
                                                                            : notRecordedText());
        return false;
    }
    for (qint64 key : keys) {
        const QList<sqlite::Row> rows = read.rows.value(key);
        const qint64 id = nextUndoId();
        step.UndoTunnisteNumerot.append(id);
        TietokantaTiedotLuokka saved;
        saved.TallennaRSarvot(id, document::PageTable::name(), &rows);
        m_rows.append(std::move(saved));
    }
    stepsChanged();
    m_lastRecordedSerial = step.serial;
    m_awaitingWrite = step.serial;
    if (!identity.isEmpty())
        m_identity = identity;
    m_steps.append(std::move(step));
    return true;
}

bool UndoJournal::record(const QString &operation, const QString &table, const QString &keyColumn, qint64 key)
{
    return record(operation, table, keyColumn, QList<qint64>{key});
}

void UndoJournal::discardLastRecorded()
{
    if (!m_steps.isEmpty() && m_steps.last().serial == m_lastRecordedSerial)
        m_steps.removeLast();
    m_lastRecordedSerial = 0;
    m_awaitingWrite = 0;
    stepsChanged();
}

void UndoJournal::clear()
{
    m_steps.clear();
    m_lastRecordedSerial = 0;
    m_awaitingWrite = 0;
    stepsChanged();
}

const TietokantaTiedotLuokka *UndoJournal::savedRow(qint64 undoId) const
{
    // Saved rows are appended as their ids are issued, so the ids ascend.
    const auto it = std::lower_bound(
        m_rows.cbegin(), m_rows.cend(), undoId,
        [](const TietokantaTiedotLuokka &row, qint64 id) { return row.UndoTunnistenumero < id; });
    return it != m_rows.cend() && it->UndoTunnistenumero == undoId ? &*it : nullptr;
}

bool UndoJournal::undo()
{
    if (m_steps.isEmpty())
        return false;
    // A write that was never seen is not coming any more: no later commit is taken for it.
    m_awaitingWrite = 0;
    if (forgetIfReplaced()) {
        m_replacementUntold = false;
        platform::beep();
        platform::dialogs().caution(replacedText());
        return false;
    }
    FlatplanUndoLuokka step = m_steps.takeLast();
    stepsChanged();
    QList<BoundSql> statements;
    for (qint64 id : step.UndoTunnisteNumerot) {
        const TietokantaTiedotLuokka *row = savedRow(id);
        if (!row)
            continue;
        // A row deleted since matches no row: the UPDATE changes nothing and nothing is said.
        const BoundSql restore = row->PalautaTallennetutArvot();
        if (!restore.isEmpty())
            statements.append(restore);
    }
    if (statements.isEmpty())
        return true;

    enum class Refusal { None, Replaced, ChangedElsewhere, Numbering, ColourRemoved };
    Refusal refusal = Refusal::None;
    // True when the restore gives the step's rows back only the running indexes they hold among
    // themselves now: the document's numbering is then afterwards exactly as whole as before, and no
    // other row need be read.
    bool numbersPermuted = false;
    // In the restoring transaction, before anything is written: the file is still the one the step
    // was read from, and every row still holds what the step's write left.
    const auto stillAsLeft = [&](sqlite::Connection &db) {
        if (!m_identity.isEmpty() && document::fileIdentity(db.path()) != m_identity) {
            refusal = Refusal::Replaced;
            return false;
        }
        const std::optional<QHash<qint64, document::StoredImage>> now =
            document::readStoredImages(db, savedIds(step), comparedColumns(), &m_reads);
        if (!now)
            return false;
        QHash<qint64, QPair<std::optional<qint64>, std::optional<qint64>>> numbers; // ID -> restored, now
        for (qint64 undoId : step.UndoTunnisteNumerot) {
            const TietokantaTiedotLuokka *saved = savedRow(undoId);
            if (!saved || !saved->hasStoredRow())
                continue;
            const auto current = now->constFind(saved->ID);
            if (current == now->constEnd())
                continue; // deleted since: the UPDATE writes nothing there
            numbers.insert(saved->ID, {integerKey(saved->restoredBinding(QStringLiteral("sivunumero"))),
                                       integerKey(current->number)});
            const auto left = step.leftRows.constFind(saved->ID);
            const bool asLeft = step.writeSeen ? left != step.leftRows.constEnd() && *left == current->digest
                                               : savedDigest(*saved) == current->digest;
            if (!asLeft) {
                refusal = Refusal::ChangedElsewhere;
                return false;
            }
        }
        QList<qint64> restored;
        QList<qint64> held;
        for (const auto &[back, nowHeld] : std::as_const(numbers)) {
            if (!back || !nowHeld)
                return true; // not plain indexes: the whole numbering is checked afterwards
            restored << *back;
            held << *nowHeld;
        }
        std::sort(restored.begin(), restored.end());
        std::sort(held.begin(), held.end());
        numbersPermuted = restored == held;
        return true;
    };
    // Also before anything is written: every colour the restore gives back to a page part is still in
    // the document (another program or the panel may have removed it since). A column that names the
    // same colour now is left as it is, whatever that names.
    QString colourReadError;
    const auto coloursPresent = [&](sqlite::Connection &db) {
        std::optional<QList<document::ColourEntry>> colours;
        for (qint64 undoId : step.UndoTunnisteNumerot) {
            const TietokantaTiedotLuokka *saved = savedRow(undoId);
            if (!saved || !saved->hasStoredRow())
                continue;
            std::optional<sqlite::Row> current;
            for (int part = 0; part < 4; ++part) {
                const QString column = document::PageTable::colourColumn(part);
                const std::optional<qint64> id =
                    document::colourReference(saved->restoredBinding(column).toString());
                if (!id)
                    continue;
                if (!colours)
                    colours = document::ColourTable::rowsOn(db);
                if (!colours) {
                    colourReadError = db.error();
                    return false;
                }
                if (std::any_of(colours->cbegin(), colours->cend(),
                                [&](const document::ColourEntry &c) { return c.id == *id; }))
                    continue;
                if (!current) {
                    bool ok = false;
                    ++m_reads;
                    current = document::PageTable(db).rowById(saved->ID, &ok);
                    if (!ok) {
                        colourReadError = db.error();
                        return false;
                    }
                    if (!current)
                        break; // deleted since: the UPDATE writes nothing there
                }
                if (document::colourReference(current->text(column)) != id) {
                    refusal = Refusal::ColourRemoved;
                    return false;
                }
            }
        }
        return true;
    };
    const auto before = [&](sqlite::Connection &db) { return stillAsLeft(db) && coloursPresent(db); };
    const auto keepsNumbering = [&refusal, &numbersPermuted](sqlite::Connection &db) {
        if (numbersPermuted)
            return true;
        const std::optional<bool> intact = document::pageNumberingIntact(db);
        if (intact.has_value() && !*intact)
            refusal = Refusal::Numbering;
        return intact.value_or(false);
    };
    if (m_document.writeAll(statements, before, keepsNumbering))
        return true;
    switch (refusal) {
    case Refusal::Replaced:
        clear();
        platform::beep();
        platform::dialogs().caution(replacedText());
        return false;
    case Refusal::ChangedElsewhere:
        // The step can no longer be taken back without losing that change; the older steps stay.
        platform::beep();
        platform::dialogs().caution(changedElsewhereText());
        return false;
    case Refusal::Numbering:
        platform::beep();
        platform::dialogs().caution(numberingDamagedText());
        break;
    case Refusal::ColourRemoved:
        platform::beep();
        platform::dialogs().caution(colourRemovedText());
        break;
    case Refusal::None:
        if (!colourReadError.isEmpty())
            platform::dialogs().message(colourReadError);
        break;
    }
    // Nothing was written: the step stays so the user can try again.
    m_steps.append(std::move(step));
    return false;
}

bool UndoJournal::isUnchanged(const TietokantaTiedotLuokka *saved, const KeyedRows &current)
{
    if (!saved)
        return false;
    if (saved->table.compare(document::PageTable::name(), Qt::CaseInsensitive) != 0)
        return true; // nothing of it would be written back
    if (current.unread.contains(saved->ID))
        return false;
    const auto found = current.rows.constFind(saved->ID);
    if (found == current.rows.constEnd() || found->isEmpty())
        return true; // the row is gone: restoring it writes nothing
    // Exactly as stored, dates included: a step dropped here must lose nothing Undo would give back.
    return saved->matchesStored(found->first());
}

bool UndoJournal::isUnchanged(qint64 undoId)
{
    const TietokantaTiedotLuokka *saved = savedRow(undoId);
    KeyedRows current;
    if (saved && saved->table.compare(document::PageTable::name(), Qt::CaseInsensitive) == 0)
        current = readByKeys(QStringLiteral("ID"), {saved->ID});
    return isUnchanged(saved, current);
}

void UndoJournal::prune()
{
    // The write of the newest step, if one was coming, has come by now.
    m_awaitingWrite = 0;
    if (forgetIfReplaced() || m_steps.isEmpty())
        return;
    // Taken before the reads: a commit during them shows as a change next time, never as none.
    const std::optional<qint64> version = documentVersion();
    if (version && m_pruned && m_pruned->version == *version && m_pruned->steps == m_stepChanges)
        return;
    if (pruneByReading() && version)
        m_pruned = PruneBasis{*version, m_stepChanges};
}

bool UndoJournal::pruneByReading()
{
    // Only from the newest end: the saved rows of a step hold the state just before it, so a step
    // may go only once every step after it has gone.
    while (!m_steps.isEmpty()) {
        const FlatplanUndoLuokka &step = m_steps.last();
        if (step.UndoTunnisteNumerot.isEmpty())
            return true;
        QList<qint64> ids;
        for (qint64 undoId : step.UndoTunnisteNumerot) {
            const TietokantaTiedotLuokka *saved = savedRow(undoId);
            if (saved && saved->table.compare(document::PageTable::name(), Qt::CaseInsensitive) == 0)
                ids << saved->ID;
        }
        const KeyedRows current = readByKeys(QStringLiteral("ID"), ids);
        for (qint64 id : step.UndoTunnisteNumerot) {
            if (!isUnchanged(savedRow(id), current))
                return current.unread.isEmpty(); // a row that could not be read is asked again
        }
        m_steps.removeLast();
    }
    return true;
}

QList<qint64> UndoJournal::heldColourIds() const
{
    QList<qint64> ids;
    for (const FlatplanUndoLuokka &step : m_steps) {
        for (qint64 undoId : step.UndoTunnisteNumerot) {
            const TietokantaTiedotLuokka *saved = savedRow(undoId);
            if (!saved)
                continue;
            for (const QString *colour : {&saved->sivu0_vari, &saved->sivu1_vari, &saved->sivu2_vari,
                                          &saved->sivu3_vari}) {
                if (const std::optional<qint64> id = document::colourReference(*colour))
                    ids << *id;
            }
        }
    }
    return ids;
}
