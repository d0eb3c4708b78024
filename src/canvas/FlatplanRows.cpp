// The held rows of the canvas model: one read connection to the document, read again only when the
// document changed, and the layout pass again only when its inputs changed.
#include "canvas/FlatplanModel.h"

#include "document/FileIdentity.h"
#include "document/PublicationTable.h"
#include "platform/Sound.h"
#include "ui_text/AppSettings.h"

#include <QSet>

#include <algorithm>

namespace canvas {

namespace {

// One snapshot of the file for the reads inside it; ends with it.
class ReadTransaction
{
public:
    explicit ReadTransaction(sqlite::Connection &db) : m_db(db), m_active(db.exec(QStringLiteral("BEGIN"))) {}
    ~ReadTransaction()
    {
        if (m_active)
            m_db.rollback();
    }
    ReadTransaction(const ReadTransaction &) = delete;
    ReadTransaction &operator=(const ReadTransaction &) = delete;
    bool isActive() const { return m_active; }

private:
    sqlite::Connection &m_db;
    bool m_active;
};

// The publication's title fields into `d`.
void readTitle(sqlite::Connection &db, FlatplanData &d)
{
    bool ok = false;
    const document::BoundStatement title = document::PublicationTable::selectCanvasTitleSql();
    const QList<sqlite::Row> rows = db.query(title.sql, title.values, &ok);
    d.titleRead = ok && !rows.isEmpty();
    d.title = TitleFields();
    if (d.titleRead) {
        d.title.name = rows.first().text(QStringLiteral("julkaisun_nimi"));
        d.title.volume = rows.first().text(QStringLiteral("julkaisun_volume"));
        d.title.issue = rows.first().text(QStringLiteral("julkaisun_numero"));
    }
}

// The publication row the window shows; none when it cannot be read.
std::optional<sqlite::Row> readShownPublication(sqlite::Connection &db, qint64 id)
{
    bool ok = false;
    const document::BoundStatement shown = document::PublicationTable::selectShownValuesSql(id);
    const QList<sqlite::Row> rows = db.query(shown.sql, shown.values, &ok);
    if (!ok || rows.isEmpty())
        return std::nullopt;
    return rows.first();
}

// Rows of one statement: the same columns in the same order.
bool sameValues(const sqlite::Row &a, const sqlite::Row &b)
{
    if (a.fieldCount() != b.fieldCount())
        return false;
    for (int i = 0; i < a.fieldCount(); ++i) {
        if (a.valueAt(i) != b.valueAt(i))
            return false;
    }
    return true;
}

} // namespace

FlatplanData readFlatplanData(const QString &path)
{
    // A window without a document has nothing to read and nothing to beep about.
    if (path.isEmpty())
        return {};
    sqlite::Connection db = sqlite::Connection::open(path);
    if (!db.isOpen()) {
        platform::beep();
        return {};
    }
    return readFlatplanData(db);
}

FlatplanData readFlatplanData(sqlite::Connection &db)
{
    FlatplanData d;
    if (!db.isOpen())
        return d;
    d.opened = true;
    readTitle(db, d);
    d.rows = document::readPaintData(db);
    return d;
}

FlatplanModel::LayoutInputs FlatplanModel::layoutInputs(qint64 S, qint64 A, bool coversSeparate) const
{
    return {kankaanLeveys,           S, A, coversSeparate, ui_text::appSettings().naytaLegendSivulla,
            FlatplanFonts::current()};
}

void FlatplanModel::documentChanged()
{
    m_rowsStale = true;
}

bool FlatplanModel::readerCurrent()
{
    // A held connection would go on reading a file that was deleted, or one that another file was
    // renamed over (its data version never moves again).
    if (m_reader.isOpen() && (m_reader.path() != tietokantatiedosto ||
                              document::fileIdentity(tietokantatiedosto) != m_readerIdentity))
        m_reader = sqlite::Connection();
    return m_reader.isOpen();
}

bool FlatplanModel::readIfChanged()
{
    const QString &path = tietokantatiedosto;
    readerCurrent();
    if (path.isEmpty()) {
        // No document yet: nothing to read and nothing to tell.
        const bool had = m_data.opened || m_readFailed || m_rowsStale;
        m_data = FlatplanData();
        m_cellsCurrent = false;
        m_heldCounter.reset();
        m_readFailed = false;
        m_rowsStale = false;
        return had;
    }
    if (!m_reader.isOpen()) {
        const QByteArray identity = document::fileIdentity(path);
        if (!identity.isEmpty()) {
            m_reader = sqlite::Connection::openReadOnly(path);
            // Polled on the GUI thread every second: another program's lock must never hold it.
            m_reader.neverWait();
            m_readerIdentity = identity;
        }
        if (!m_reader.isOpen()) {
            m_heldCounter.reset();
            if (m_readFailed && m_failedPath == path)
                return false;
            platform::beep();
            m_readFailed = true;
            m_failedPath = path;
            m_data = FlatplanData();
            m_cellsCurrent = false;
            return true;
        }
        m_readFailed = false;
        m_rowsStale = true;
    }
    // Taken before the read: a commit during the read shows as a change next time, never as none.
    bool inUse = false;
    const qint64 version = m_reader.dataVersion(&inUse);
    // Another program holds the file: this tick is skipped, and the rows held stay on screen.
    if (inUse)
        return false;
    if (!m_rowsStale && version >= 0 && version == m_readVersion)
        return false;
    // One snapshot: the rows, and the change counter that says which state of the file they are.
    const ReadTransaction snapshot(m_reader);
    const quint64 lockedBefore = sqlite::inUseFailures();
    const qint64 readVersion = snapshot.isActive() ? m_reader.dataVersion() : version;
    FlatplanData data = readFlatplanData(m_reader);
    const std::optional<sqlite::Row> publication = readShownPublication(m_reader, julkaisunID);
    // Locked between the version and the read: a part read is no picture of the document either.
    if (sqlite::inUseFailures() != lockedBefore) {
        m_rowsStale = true;
        return false;
    }
    if (data.rows.ok && data.rows.colours != m_data.rows.colours)
        ++m_colourChanges;
    m_data = std::move(data);
    followPublication(publication);
    m_cellsCurrent = false;
    m_heldCounter = m_data.rows.ok ? m_reader.fileChangeCounter() : std::nullopt;
    ++m_reads;
    m_pageRowsRead += m_data.rows.pages.size();
    m_readVersion = readVersion >= 0 ? readVersion : version;
    m_rowsStale = false;
    return true;
}

bool FlatplanModel::takeOurWrite(const document::RowChanges &changes)
{
    if (!changes.known || m_rowsStale || !m_heldCounter || *m_heldCounter != changes.counterBefore ||
        !m_data.opened || !m_data.rows.ok || !readerCurrent())
        return false;
    if (takeRows(changes))
        return true;
    // Whatever was read of it, the whole document is read again.
    m_rowsStale = true;
    return false;
}

bool FlatplanModel::takeRows(const document::RowChanges &changes)
{
    const ReadTransaction snapshot(m_reader);
    if (!snapshot.isActive())
        return false;
    // The data version first: it takes the file's read lock, so the counter read next is the state
    // the rows are read in. Another commit since the write began shows as a counter past its own.
    const quint64 lockedBefore = sqlite::inUseFailures();
    const qint64 version = m_reader.dataVersion();
    const std::optional<quint32> counter = m_reader.fileChangeCounter();
    if (version < 0 || !counter || *counter != changes.counterAfter)
        return false;
    const std::optional<QList<document::PageRow>> rows = document::readPageRowsById(m_reader, changes.pages);
    if (!rows)
        return false;
    std::optional<QList<document::ColourRow>> colours;
    if (changes.colours && !(colours = document::readColourRows(m_reader)))
        return false;
    FlatplanData title;
    std::optional<sqlite::Row> publication;
    if (changes.publication) {
        readTitle(m_reader, title);
        publication = readShownPublication(m_reader, julkaisunID);
    }
    // Another program's lock met on the way: what was read is no picture of the file.
    if (sqlite::inUseFailures() != lockedBefore)
        return false;

    // Everything is read: from here nothing fails.
    document::PaintData &held = m_data.rows;
    QSet<qint64> found;
    QList<document::PageRow> added;
    QList<QPair<qint64, qint64>> renumbered; // ID, number before
    for (const document::PageRow &row : *rows) {
        found.insert(row.ID);
        const auto at = held.pageIndexById.constFind(row.ID);
        if (at == held.pageIndexById.constEnd()) {
            added.append(row);
            continue;
        }
        document::PageRow &old = held.pages[*at];
        if (old.sivunumero != row.sivunumero)
            renumbered.append({row.ID, old.sivunumero});
        old = row;
    }
    QSet<qint64> removed;
    for (qint64 id : changes.pages) {
        if (!found.contains(id) && held.pageIndexById.contains(id))
            removed.insert(id);
    }
    if (!added.isEmpty() || !removed.isEmpty()) {
        // Rows came or went: the rows in table order again, and the cells laid out again.
        const auto byId = [](const document::PageRow &a, const document::PageRow &b) { return a.ID < b.ID; };
        // The grid keeps its cells when the rows that went held the last numbers and the new ones take
        // the numbers right after those that stay, as a change of the page count leaves them.
        const qsizetype stay = SivuGridiJoukko.size() - removed.size();
        bool gridFollows = m_cellsCurrent && m_gridIntact && !m_layoutStale && renumbered.isEmpty();
        for (auto id = removed.cbegin(); gridFollows && id != removed.cend(); ++id)
            gridFollows = held.pages.at(held.pageIndexById.value(*id)).sivunumero >= stay;
        QList<document::PageRow> byNumber = added;
        std::sort(byNumber.begin(), byNumber.end(),
                  [](const document::PageRow &a, const document::PageRow &b) {
                      return a.sivunumero < b.sivunumero;
                  });
        for (qsizetype i = 0; gridFollows && i < byNumber.size(); ++i)
            gridFollows = byNumber.at(i).sivunumero == stay + i;
        if (gridFollows) {
            SivuGridiJoukko.resize(stay);
            for (const document::PageRow &row : std::as_const(byNumber)) {
                SivuGridiLuokka cell;
                cell.LisaaTiedot_ID_sivu(row.ID, row.sivunumero);
                SivuGridiJoukko.append(cell);
            }
        } else {
            m_cellsCurrent = false;
        }
        std::sort(added.begin(), added.end(), byId);
        // A page count changes the rows at the table's end: those go, or new ones come after them all,
        // and every other row keeps its place and its index.
        const qsizetype kept = held.pages.size() - removed.size();
        bool atEnd = true;
        for (qsizetype i = kept; atEnd && i < held.pages.size(); ++i)
            atEnd = removed.contains(held.pages.at(i).ID);
        atEnd = atEnd && (added.isEmpty() || kept == 0 || added.first().ID > held.pages.at(kept - 1).ID);
        if (atEnd) {
            for (qsizetype i = kept; i < held.pages.size(); ++i)
                held.pageIndexById.remove(held.pages.at(i).ID);
            held.pages.resize(kept);
            for (const document::PageRow &row : std::as_const(added)) {
                held.pageIndexById.insert(row.ID, int(held.pages.size()));
                held.pages.append(row);
            }
        } else {
            held.pages.removeIf([&removed](const document::PageRow &p) { return removed.contains(p.ID); });
            // New rows usually come after every row there is.
            const bool inOrder =
                added.isEmpty() || held.pages.isEmpty() || added.first().ID > held.pages.last().ID;
            held.pages.append(added);
            if (!inOrder)
                std::sort(held.pages.begin(), held.pages.end(), byId);
            held.pageIndexById.clear();
            held.pageIndexById.reserve(held.pages.size());
            for (int i = 0; i < int(held.pages.size()); ++i)
                held.pageIndexById.insert(held.pages.at(i).ID, i);
        }
        m_layoutStale = true;
    } else if (!renumbered.isEmpty() && !moveCells(renumbered)) {
        m_layoutStale = true;
        m_cellsCurrent = false;
    }
    if (colours) {
        if (*colours != held.colours)
            ++m_colourChanges;
        held.colours = std::move(*colours);
        held.indexColours();
        m_layoutStale = true; // the legend
    }
    if (changes.publication) {
        m_data.titleRead = title.titleRead;
        m_data.title = title.title;
        followPublication(publication);
        m_layoutStale = true;
    }
    m_pageRowsRead += rows->size();
    m_readVersion = version;
    m_heldCounter = counter;
    return true;
}

void FlatplanModel::followPublication(const std::optional<sqlite::Row> &row)
{
    if (!row)
        return;
    // The first read of a file only notes the row: the window gives the counts it loads with.
    const bool known = m_heldPublication && m_publicationPath == tietokantatiedosto;
    if (known && sameValues(*m_heldPublication, *row))
        return;
    const document::PublicationCounts counts = document::publicationCountsOf(*row);
    if (known) {
        ++m_publicationChanges;
        if (counts != m_heldCounts) {
            Sivumaara = counts.pagesPerSection;
            Arkkimaara = counts.sections;
            KansisivutErikseen = counts.coversSeparate;
            KansisivutMukanaNumeroinnissa = counts.coversNumbered;
        }
    }
    m_heldPublication = row;
    m_publicationPath = tietokantatiedosto;
    m_heldCounts = counts;
}

std::optional<document::HeldPageNumbers> FlatplanModel::heldPageNumbers()
{
    // An intact grid of the held rows' cells says it already: cell i holds the row numbered i.
    if (m_rowsStale || !m_heldCounter || !m_data.opened || !m_data.rows.ok || !m_cellsCurrent ||
        !m_gridIntact || !readerCurrent())
        return std::nullopt;
    document::HeldPageNumbers held;
    held.file = m_readerIdentity;
    held.counter = *m_heldCounter;
    held.idByNumber.reserve(SivuGridiJoukko.size());
    for (const SivuGridiLuokka &cell : std::as_const(SivuGridiJoukko))
        held.idByNumber.append(cell.IDnumero);
    return held;
}

bool FlatplanModel::moveCells(const QList<QPair<qint64, qint64>> &renumbered)
{
    if (!m_gridIntact || m_layoutStale)
        return false;
    // Rows renumbered among their own numbers (a move permutes its range): every cell keeps its
    // place and takes the row that now has its number.
    QList<qint64> before;
    QList<qint64> after;
    for (const auto &[id, old] : renumbered) {
        before.append(old);
        after.append(m_data.rows.page(id)->sivunumero);
    }
    std::sort(before.begin(), before.end());
    std::sort(after.begin(), after.end());
    if (before != after)
        return false;
    for (const auto &[id, old] : renumbered) {
        const qint64 number = m_data.rows.page(id)->sivunumero;
        SivuGridiJoukko[number].LisaaTiedot_ID_sivu(id, number);
    }
    return true;
}

bool FlatplanModel::refresh()
{
    const bool reread = readIfChanged();
    const LayoutInputs inputs = layoutInputs(Sivumaara, Arkkimaara, KansisivutErikseen);
    if (!reread && !m_layoutStale && m_laidOut && inputs == m_laidOutFor)
        return false;
    asetteleNaytolle(m_data, Sivumaara, Arkkimaara, KansisivutErikseen);
    m_laidOut = true;
    m_laidOutFor = inputs;
    return true;
}
} // namespace canvas
