/*
 * Reads and writes the single SQLite document behind a window. Reads go through
 * latr_kysyTietokannasta, which opens a connection for that call and hands back rows; writes start
 * in openForWrite and announce the change once it is stored. Two members carry state between
 * calls: m_dbFile, which must be set before a query or write can work, and m_julkaisunID, which
 * the title reads by and the load falls back on. The load also updates m_julkaisunID, so the title
 * follows the row last shown.
 */
#include "document/DocumentStore.h"

#include "document/Dates.h"
#include "document/DocumentChanges.h"
#include "document/DocumentFile.h"
#include "document/PageTable.h"
#include "document/PublicationTable.h"
#include "document/laiterekisteriKyselyt_vajaa.h"
#include "platform/Dialogs.h"
#include "platform/Sound.h"
#include "ui_text/Text.h"

#include <QFileInfo>

namespace document {

namespace {

// A text read as a number: no number counts as 0.
double numberOf(const QString &text)
{
    // The whole text must be a number, so "12 s" gives 0. The flag matters for overflow too:
    // "1e999" converts to infinity with ok false, and 0 is returned instead.
    bool ok = false;
    const double d = text.trimmed().toDouble(&ok);
    return ok ? d : 0.0;
}

// Drops the time of day; a column that parseDateColumn cannot read gives nullopt, which
// publicationLoadOf passes on as "no date".
std::optional<QDate> dateOf(const sqlite::Row &row, const QString &column)
{
    const std::optional<QDateTime> moment = parseDateColumn(row.value(column));
    if (!moment)
        return std::nullopt;
    return moment->date();
}

} // namespace

QString julkaisunOtsikko(const QString &nimi, const QString &volume, const QString &numero)
{
    static const QString separator = QStringLiteral(" \u2013 ");
    QString title = QStringLiteral("\n") + nimi;
    // Each part brings its own separator, so a missing one leaves no gap: "Lehti", "" and "4" give
    // a line feed and then "Lehti – 4".
    if (!volume.isEmpty())
        title += separator + volume;
    if (!numero.isEmpty())
        title += separator + numero;
    return title;
}

DocumentStore::DocumentStore(const QString &path) : m_dbFile(path) {}

QString DocumentStore::latr_oletusnimi() const
{
    return uusiOletusnimi.isEmpty() ? QStringLiteral("Untitled.pstrdb") : uusiOletusnimi;
}

QString DocumentStore::latr_tietokantaTiedosto() const
{
    // exists() follows links, so a link whose target is gone counts as no document here, while
    // dbFile() still returns the path.
    if (m_dbFile.isEmpty() || !QFileInfo::exists(m_dbFile))
        return QString();
    return m_dbFile;
}

bool DocumentStore::latr_tietokantaTiedosto(const QString &path, FileCheck check)
{
    QString refusal;
    if (check == FileCheck::Check && !checkDocumentFile(path, &refusal)) {
        platform::dialogs().caution(refusal);
        return false;
    }
    // Must come before the version read: MikaOnDokumentinPaaVersionumero queries through m_dbFile
    // and uses its argument only for a trial opening.
    m_dbFile = path;
    // The version is read but nothing depends on it: every version opens the same way.
    MikaOnDokumentinPaaVersionumero(path);
    return true;
}

QueryResult DocumentStore::latr_kysyTietokannasta(const QString &sql, const QVariantList &values)
{
    if (m_dbFile.isEmpty()) {
        platform::beep();
        platform::dialogs().caution(kNoDocument());
        return std::nullopt;
    }
    sqlite::Connection db = sqlite::Connection::open(m_dbFile);
    if (!db.isOpen()) {
        reportQueryConnectionFailure(db.error());
        return std::nullopt;
    }
    bool ok = false;
    RecordSet rows = db.query(sql, values, &ok);
    // A failed statement must stay distinct from an empty result: hasPublicationRow and the load
    // treat the two differently.
    if (!ok)
        return std::nullopt;
    return rows;
}

// Callers pass a fresh Connection. Without a document path it stays closed, so a missing path and
// a failed opening end in the same report.
bool DocumentStore::openForWrite(sqlite::Connection &db)
{
    if (!m_dbFile.isEmpty())
        db = sqlite::Connection::open(m_dbFile);
    if (!db.isOpen()) {
        reportWriteConnectionFailure();
        return false;
    }
    return true;
}

bool DocumentStore::latr_lisaaTietokantaan(const QString &sql, const QVariantList &values)
{
    sqlite::Connection db;
    if (!openForWrite(db))
        return false;
    if (!db.exec(sql, values)) {
        platform::dialogs().caution(db.error());
        return false;
    }
    // Reached only after the statement succeeded, so listeners are not told of a write that
    // failed.
    notifyDocumentChanged(m_dbFile);
    return true;
}

bool DocumentStore::latr_poistaTietue(const QString &table, const QString &id)
{
    sqlite::Connection db;
    if (!openForWrite(db))
        return false;
    // The table name cannot be bound, so only the document's own tables are accepted.
    const QStringList &tables = documentTables();
    // The match is exact, including case, and the statement below is built from the list's own
    // entry, not from the caller's text.
    const qsizetype known = tables.indexOf(table);
    if (known < 0) {
        platform::dialogs().caution(kUnknownTable().arg(table));
        return false;
    }
    if (!db.exec(QStringLiteral("delete from %1 where ID=?1").arg(tables.at(known)), {id})) {
        platform::dialogs().caution(db.error());
        return false;
    }
    // In SQLite a delete that matches no row is still a success, so an unknown ID also ends in a
    // notification and true.
    notifyDocumentChanged(m_dbFile);
    return true;
}

// Success needs three things in turn: an active transaction, true from `work`, and a commit that
// goes through. If one fails, the rollback branch runs and no change is announced.
bool DocumentStore::runInTransaction(const std::function<bool(sqlite::Connection &)> &work)
{
    sqlite::Connection db;
    if (!openForWrite(db))
        return false;
    sqlite::Transaction transaction(db);
    // If the transaction did not start, `work` is not called at all; its writes would otherwise be
    // committed one by one.
    bool done = transaction.isActive();
    RowChanges changes;
    if (done) {
        // The record lives only in this block, around `work`; its changes are copied out because
        // the notification after the commit needs them.
        const WriteRecord record(db);
        done = work(db);
        changes = record.changes();
    }
    // The commit is tried only when `work` returned true.
    if (!done || !transaction.commit()) {
        transaction.rollback();
        if (!db.error().isEmpty())
            platform::dialogs().caution(db.error());
        return false;
    }
    notifyDocumentChanged(m_dbFile, changes);
    return true;
}

QList<int> DocumentStore::MikaOnDokumentinPaaVersionumero(const QString &path)
{
    {
        // Only tests that the path can be opened, with a beep if not. The braces close this
        // connection before the query below opens its own.
        sqlite::Connection own = sqlite::Connection::open(path);
        if (!own.isOpen())
            platform::beep();
    }
    int major = -1;
    int minor = -1;
    const QueryResult rows =
        latr_kysyTietokannasta(QStringLiteral("Select ID,majorversion,minorversion from versionumero"));
    if (rows) {
        // Each row overwrites the one before: rows (1, 0) and (2, 3) give {2, 3}. With no row, or
        // a failed query, both numbers stay -1.
        for (const sqlite::Row &row : *rows) {
            major = int(integerValue(row, QStringLiteral("majorversion")));
            minor = int(integerValue(row, QStringLiteral("minorversion")));
        }
    }
    return {major, minor};
}

void DocumentStore::haeJulkaisunID()
{
    const BoundStatement ids = PublicationTable::selectIdsSql();
    const QueryResult rows = latr_kysyTietokannasta(ids.sql, ids.values);
    if (!rows)
        return;
    // The last row returned wins, so the order set by selectIdsSql decides which publication is
    // taken. An empty result leaves the ID as it was.
    for (const sqlite::Row &row : *rows)
        m_julkaisunID = integerValue(row, QStringLiteral("ID"));
}

QString DocumentStore::nimeaIkkuna()
{
    QString nimi, volume, numero;
    // Reads by m_julkaisunID, which starts at 0, so the load, haeJulkaisunID or setJulkaisunID has
    // to run first for a real title.
    const BoundStatement title = PublicationTable::selectTitleSql(m_julkaisunID);
    const QueryResult rows = latr_kysyTietokannasta(title.sql, title.values);
    if (rows) {
        for (const sqlite::Row &row : *rows) {
            nimi = row.text(QStringLiteral("julkaisun_nimi"));
            volume = row.text(QStringLiteral("julkaisun_volume"));
            numero = row.text(QStringLiteral("julkaisun_numero"));
        }
    }
    return julkaisunOtsikko(nimi, volume, numero);
}

bool DocumentStore::hasPublicationRow()
{
    const BoundStatement ids = PublicationTable::selectIdsSql();
    const QueryResult rows = latr_kysyTietokannasta(ids.sql, ids.values);
    // A failed query counts as having a row, so a document that merely could not be read is not
    // taken for one without a publication.
    return !rows || !rows->isEmpty();
}

PublicationLoad publicationLoadOf(const sqlite::Row &row)
{
    PublicationLoad load;
    load.publicationRead = true;
    load.julkaisunID = integerValue(row, QStringLiteral("ID"));
    auto &field = load.Julkaisu_kentta;
    field[0] = row.text(QStringLiteral("julkaisun_nimi"));
    field[1] = row.text(QStringLiteral("julkaisun_volume"));
    field[2] = row.text(QStringLiteral("julkaisun_numero"));
    load.deadline = dateOf(row, QStringLiteral("deadline"));
    // The panel text comes from the parsed date, not the stored text, so fields 3 and 4 cannot
    // disagree with the deadline and muutospv members.
    field[3] = load.deadline ? std::optional<QString>(shortDateText(*load.deadline)) : std::nullopt;
    load.muutospv = dateOf(row, QStringLiteral("muutospv"));
    field[4] = load.muutospv ? std::optional<QString>(shortDateText(*load.muutospv)) : std::nullopt;
    field[5] = row.text(QStringLiteral("editoijan_nimi"));
    field[6] = row.text(QStringLiteral("kustantaja"));
    field[7] = row.text(QStringLiteral("painopaikka"));
    field[8] = row.text(QStringLiteral("info"));
    field[9] = row.text(QStringLiteral("arkin_sivumaara"));
    field[10] = row.text(QStringLiteral("arkkien_kokonaismaara"));
    // The canvas's counts by the rule the canvas itself follows another program's changes with.
    const PublicationCounts counts = publicationCountsOf(row);
    load.Sivumaara = counts.pagesPerSection;
    load.Arkkimaara = counts.sections;
    // field[10] was filled above, so it holds a value. "4" ticks the box, while "1", an empty text
    // or a non-number leaves it clear.
    load.CB_Kayta_arkkijakoa = numberOf(*field[10]) > 1;
    load.CB_Kansisivut_erikseen = counts.coversSeparate;
    load.KansisivutErikseen = counts.coversSeparate;
    load.RBkansisivunumerotErikseen1 = !counts.coversNumbered;
    load.KansisivutMukanaNumeroinnissa = counts.coversNumbered;
    return load;
}

PublicationLoad DocumentStore::HaeJulkaisunPerustiedot()
{
    PublicationLoad load;
    const BoundStatement shown = PublicationTable::selectShownRowSql();
    QueryResult publication = latr_kysyTietokannasta(shown.sql, shown.values);
    // A document whose publication row is not ID 1 shows that row: the window's own publication,
    // the row its title, its writes and its imports use.
    const auto readOwnRow = [&] {
        // 0 is the unset start value, and row 1 has already been looked for by the first query.
        if (m_julkaisunID > 1) {
            const BoundStatement own = PublicationTable::selectRowSql(m_julkaisunID);
            publication = latr_kysyTietokannasta(own.sql, own.values);
        }
    };
    // Only an empty result starts the fallbacks; a failed query skips them. For example, with a
    // single row of ID 5 and m_julkaisunID still 0, the first readOwnRow does nothing,
    // haeJulkaisunID sets 5, and the second readOwnRow reads that row.
    if (publication && publication->isEmpty())
        readOwnRow();
    if (publication && publication->isEmpty()) {
        haeJulkaisunID(); // the row the window knew is gone too: the document's last row
        readOwnRow();
    }
    if (publication) {
        for (const sqlite::Row &row : *publication) {
            load = publicationLoadOf(row);
            // Keeps later titles on the row just shown, also when that was row 1 and the window
            // held another ID.
            m_julkaisunID = load.julkaisunID;
        }
    }
    const QueryResult colours =
        latr_kysyTietokannasta(QStringLiteral("SELECT ID,varinselitys,info,varikoodi FROM varit"));
    if (colours) {
        QList<ColourListRow> list;
        for (const sqlite::Row &row : *colours) {
            list.append({row.text(QStringLiteral("ID")), row.text(QStringLiteral("varinselitys")),
                         row.text(QStringLiteral("info")), row.text(QStringLiteral("varikoodi"))});
        }
        // Set even when the table is empty, so the window can tell an empty list from a failed
        // query.
        load.VariLista = list;
    }

    const QueryResult count = latr_kysyTietokannasta(QStringLiteral("SELECT COUNT(*) FROM varit"));
    if (count && !count->isEmpty() && count->first().fieldCount() > 0)
        load.varienMaara = count->first().textAt(0);
    return load;
}

QString DocumentStore::kNoDocument()
{
    // Shown for queries only; a write without a document reports through
    // reportWriteConnectionFailure.
    return ui_text::text("DocumentStore.kNoDocument", "This window has no document file.");
}

QString DocumentStore::kNoPublicationRow()
{
    return ui_text::text("DocumentStore.kNoPublicationRow",
                         "%1 has no publication row: its name, counts and other publication information "
                         "cannot be stored.");
}

// Worded like SQLite's own message for a missing table; latr_poistaTietue fills in the refused
// name.
QString DocumentStore::kUnknownTable()
{
    return ui_text::text("DocumentStore.kUnknownTable", "no such table: %1");
}

} // namespace document
