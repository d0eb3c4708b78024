#include "document_window/PageWriteLoop.h"

#include "canvas/UndoRecorder.h"
#include "document/RecordSet.h"
#include "document/Sivurakenneluokka.h"
#include "document/Sqlite.h"
#include "platform/Dialogs.h"

#include <QDateTime>

#include <optional>

namespace {

using Assignments = QList<std::pair<QString, QVariant>>;

const QString kColourColumns[4] = {QStringLiteral("sivu0_vari"), QStringLiteral("sivu1_vari"),
                                   QStringLiteral("sivu2_vari"), QStringLiteral("sivu3_vari")};

// Column names come only from the fixed names of this file, never from data.
bool updateRow(sqlite::Connection &db, qint64 id, const Assignments &assignments)
{
    QStringList sets;
    QVariantList values;
    for (const auto &[column, value] : assignments) {
        values << value;
        sets << QStringLiteral("%1=?%2").arg(column).arg(values.size());
    }
    values << id;
    return db.exec(QStringLiteral("update sivut set %1 where ID=?%2")
                       .arg(sets.join(QLatin1Char(',')))
                       .arg(values.size()),
                   values);
}

// The command's changes to one open page row.
Assignments pageChanges(const sqlite::Row &row, const PageCommandState &state)
{
    Assignments changes;
    if (state.command == FlatplanMenuCommand::DeletePicture)
        changes.append({QStringLiteral("sivun_kuva"), QString()});
    if (state.designMark) {
        changes.append({QStringLiteral("sivun_jakaminen"), qint64(3)});
        changes.append({QStringLiteral("tekstivara1"), state.designText});
    } else if (state.divisionMark) {
        changes.append({QStringLiteral("sivun_jakaminen"), qint64(state.division)});
    } else if (state.colourMark) {
        const qint64 division = row.integer(QStringLiteral("sivun_jakaminen"));
        if (division == 3) {
            const std::optional<QString> areas = pagecommand::colourAreaAt(
                row.text(QStringLiteral("tekstivara1")), state.px, state.py, state.colourCode);
            if (areas)
                changes.append({QStringLiteral("tekstivara1"), *areas});
        } else {
            changes.append(
                {kColourColumns[pagecommand::colourColumnFor(division, state.clickedPart)], state.colourId});
        }
    }
    return changes;
}

} // namespace

bool PageWriteLoop::hasCopiedComposition()
{
    return document::sivurakenneKopio() != nullptr;
}

bool PageWriteLoop::run(const QString &documentPath, UndoRecorder *recorder, const QList<qint64> &pages,
                        const PageCommandState &state)
{
    const QString changeTime = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (pages.isEmpty())
        return true;
    const bool paste = state.command == FlatplanMenuCommand::PasteComposition;
    if (paste && !hasCopiedComposition())
        return true;

    sqlite::Connection db;
    if (!documentPath.isEmpty())
        db = sqlite::Connection::open(documentPath);
    if (!db.isOpen()) {
        document::reportWriteConnectionFailure();
        return false;
    }

    // A colour that hits no custom area on any selected page changes nothing and is no undo step.
    if (state.colourMark) {
        bool changesSomething = false;
        for (const qint64 pageNumber : pages) {
            bool ok = false;
            const QList<sqlite::Row> rows =
                db.query(QStringLiteral("select * from sivut where sivunumero=?1 order by ID limit 1"),
                         {pageNumber}, &ok);
            if (!ok || (!rows.isEmpty() && !pageChanges(rows.first(), state).isEmpty())) {
                changesSomething = true; // a failing read is reported by the write below
                break;
            }
        }
        if (!changesSomething)
            return true;
    }

    const bool recorded = recorder && recorder->TeeUndoTapahtumaKirjaus(pagecommand::operationName(state),
                                                                        QStringLiteral("sivut"),
                                                                        QStringLiteral("sivunumero"), pages);
    // A change Undo could not take back is not made; the journal has told the user why.
    if (recorder && !recorded)
        return false;
    sqlite::Transaction transaction(db);
    auto fail = [&](const QString &error) {
        transaction.rollback();
        if (recorded)
            recorder->discardLastUndoStep();
        platform::dialogs().caution(error);
        return false;
    };
    if (!transaction.isActive())
        return fail(db.error());

    // A copy reaches the shared record only once every page was written.
    std::optional<document::Sivurakenneluokka> copied;
    const document::Sivurakenneluokka *pasted = paste ? document::sivurakenneKopio() : nullptr;
    for (const qint64 pageNumber : pages) {
        bool ok = false;
        const QList<sqlite::Row> rows =
            db.query(paste ? QStringLiteral("select ID from sivut where sivunumero=?1 order by ID limit 1")
                           : QStringLiteral("select * from sivut where sivunumero=?1 order by ID limit 1"),
                     {pageNumber}, &ok);
        if (!ok)
            return fail(db.error());
        // A page number without a row has nothing to change.
        if (rows.isEmpty())
            continue;
        const sqlite::Row &row = rows.first();
        const qint64 id = row.integer(QStringLiteral("ID"));

        if (paste) {
            if (!pasted->SivurakenteenSijoituslause(id).exec(db))
                return fail(db.error());
            continue;
        }
        if (state.command == FlatplanMenuCommand::CopyComposition) {
            copied.emplace();
            copied->fillFromRow(row);
        }
        Assignments changes = pageChanges(row, state);
        changes.append({QStringLiteral("muutospv"), changeTime});
        if (!updateRow(db, id, changes))
            return fail(db.error());
    }
    if (!transaction.commit())
        return fail(db.error());

    if (copied)
        document::aloitaSivurakenneKopio() = *copied;
    return true;
}
