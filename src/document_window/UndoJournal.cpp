#include "document_window/UndoJournal.h"

#include "platform/Dialogs.h"
#include "platform/Sound.h"
#include "ui_text/Text.h"

// ---- FileUndoDocument

QString FileUndoDocument::cannotOpenText()
{
    return ui_text::text("laiterekisteriKyselyt_vajaa.latr_text_tietokantaaEiVoituAvata",
                         "Tiedostoa ei voitu avata.");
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

bool FileUndoDocument::writeAll(const QList<BoundSql> &statements)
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
    for (const BoundSql &statement : statements) {
        if (!db.exec(statement.sql, statement.values)) {
            const QString error = db.error();
            transaction.rollback();
            platform::dialogs().message(error);
            return false;
        }
    }
    if (!transaction.commit()) {
        platform::dialogs().message(db.error());
        return false;
    }
    return true;
}

// ---- UndoJournal

std::optional<QString> UndoJournal::acceptedKeyColumn(const QString &table, const QString &keyColumn)
{
    // Names reach the SQL text only from this fixed list.
    if (table.compare(QLatin1String("sivut"), Qt::CaseInsensitive) != 0)
        return std::nullopt;
    if (keyColumn.compare(QLatin1String("sivunumero"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("sivunumero");
    if (keyColumn.compare(QLatin1String("ID"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("ID");
    return std::nullopt;
}

void UndoJournal::saveKey(FlatplanUndoLuokka &step, const QString &table, const QString &keyColumn,
                          qint64 key)
{
    const BoundSql select{QStringLiteral("SELECT * FROM %1 WHERE %2=?").arg(table, keyColumn),
                          {QVariant::fromValue<qint64>(key)}};
    const std::optional<QList<sqlite::Row>> rows = m_document.select(select);
    if (!rows)
        return;
    const qint64 id = nextUndoId();
    step.UndoTunnisteNumerot.append(id);
    TietokantaTiedotLuokka saved;
    saved.TallennaRSarvot(id, table, &*rows);
    m_rows.append(std::move(saved));
}

bool UndoJournal::record(const QString &operation, const QString &table, const QString &keyColumn,
                         const QList<qint64> &keys)
{
    const std::optional<QString> column = acceptedKeyColumn(table, keyColumn);
    if (keys.isEmpty() || !column)
        return false;
    FlatplanUndoLuokka step;
    step.ToimenpiteenNimi = operation;
    step.serial = ++m_lastSerial;
    for (qint64 key : keys)
        saveKey(step, QStringLiteral("sivut"), *column, key);
    m_lastRecordedSerial = step.serial;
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
}

const TietokantaTiedotLuokka *UndoJournal::savedRow(qint64 undoId) const
{
    for (auto it = m_rows.crbegin(); it != m_rows.crend(); ++it) {
        if (it->UndoTunnistenumero == undoId)
            return &*it;
    }
    return nullptr;
}

bool UndoJournal::undo()
{
    if (m_steps.isEmpty())
        return false;
    FlatplanUndoLuokka step = m_steps.takeLast();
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
    if (statements.isEmpty() || m_document.writeAll(statements))
        return true;
    // Nothing was written: the step stays so the user can try again.
    m_steps.append(std::move(step));
    return false;
}

bool UndoJournal::isUnchanged(qint64 undoId)
{
    const TietokantaTiedotLuokka *saved = savedRow(undoId);
    if (!saved)
        return false;
    if (saved->table.compare(QLatin1String("sivut"), Qt::CaseInsensitive) != 0)
        return true; // nothing of it would be written back
    const std::optional<QList<sqlite::Row>> rows = m_document.select(
        {QStringLiteral("SELECT * FROM sivut WHERE ID=?"), {QVariant::fromValue<qint64>(saved->ID)}});
    if (!rows)
        return false;
    if (rows->isEmpty())
        return true; // the row is gone: restoring it writes nothing
    const sqlite::Row &current = rows->first();
    // Every column the restoring UPDATE writes, compared exactly. The change and entry dates are left
    // out: each edit stamps them, and Undo writes them back with the day only.
    for (const QString &column : TietokantaTiedotLuokka::restoredColumns()) {
        const QVariant savedValue = saved->restoredValue(column);
        if (savedValue.typeId() == QMetaType::LongLong) {
            if (current.integer(column) != savedValue.toLongLong())
                return false;
        } else if (current.text(column) != savedValue.toString()) {
            return false;
        }
    }
    return true;
}

void UndoJournal::prune()
{
    for (qsizetype i = m_steps.size() - 1; i >= 0; --i) {
        const FlatplanUndoLuokka &step = m_steps.at(i);
        if (step.UndoTunnisteNumerot.isEmpty())
            continue;
        int same = 0;
        for (qint64 id : step.UndoTunnisteNumerot) {
            if (isUnchanged(id))
                ++same;
        }
        if (same == step.UndoTunnisteNumerot.size())
            m_steps.removeAt(i);
    }
}
