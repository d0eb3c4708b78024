// The held rows of the canvas model: one read connection to the document, read again only when the
// document changed, and the layout pass again only when its inputs changed.
#include "canvas/FlatplanModel.h"

#include "document/FileIdentity.h"
#include "document/PublicationTable.h"
#include "platform/Sound.h"
#include "ui_text/AppSettings.h"

namespace canvas {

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
    bool ok = false;
    const document::BoundStatement title = document::PublicationTable::selectCanvasTitleSql();
    const QList<sqlite::Row> rows = db.query(title.sql, title.values, &ok);
    if (ok && !rows.isEmpty()) {
        d.titleRead = true;
        d.title.name = rows.first().text(QStringLiteral("julkaisun_nimi"));
        d.title.volume = rows.first().text(QStringLiteral("julkaisun_volume"));
        d.title.issue = rows.first().text(QStringLiteral("julkaisun_numero"));
    }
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

bool FlatplanModel::readIfChanged()
{
    const QString &path = tietokantatiedosto;
    const QByteArray identity = document::fileIdentity(path);
    const bool exists = !identity.isEmpty();
    // A held connection would go on reading a file that was deleted, or one that another file was
    // renamed over (its data version never moves again).
    if (m_reader.isOpen() && (m_reader.path() != path || identity != m_readerIdentity))
        m_reader = sqlite::Connection();
    if (path.isEmpty()) {
        // No document yet: nothing to read and nothing to tell.
        const bool had = m_data.opened || m_readFailed || m_rowsStale;
        m_data = FlatplanData();
        m_readFailed = false;
        m_rowsStale = false;
        return had;
    }
    if (!m_reader.isOpen()) {
        if (exists) {
            m_reader = sqlite::Connection::openReadOnly(path);
            m_readerIdentity = identity;
        }
        if (!m_reader.isOpen()) {
            if (m_readFailed && m_failedPath == path)
                return false;
            platform::beep();
            m_readFailed = true;
            m_failedPath = path;
            m_data = FlatplanData();
            return true;
        }
        m_readFailed = false;
        m_rowsStale = true;
    }
    // Taken before the read: a commit during the read shows as a change next time, never as none.
    const qint64 version = m_reader.dataVersion();
    if (!m_rowsStale && version >= 0 && version == m_readVersion)
        return false;
    m_data = readFlatplanData(m_reader);
    ++m_reads;
    m_readVersion = version;
    m_rowsStale = false;
    return true;
}

bool FlatplanModel::refresh()
{
    const bool reread = readIfChanged();
    const LayoutInputs inputs = layoutInputs(Sivumaara, Arkkimaara, KansisivutErikseen);
    if (!reread && m_laidOut && inputs == m_laidOutFor)
        return false;
    asetteleNaytolle(m_data, Sivumaara, Arkkimaara, KansisivutErikseen);
    m_laidOut = true;
    m_laidOutFor = inputs;
    return true;
}
} // namespace canvas
