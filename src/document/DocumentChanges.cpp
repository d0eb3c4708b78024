#include "document/DocumentChanges.h"

#include "document/FileIdentity.h"
#include "document/Sqlite.h"

#include <QFileInfo>

#include <sqlite3.h>

#include <algorithm>
#include <cstring>

namespace document {

namespace {

void updateHook(void *record, int, const char *database, const char *table, sqlite3_int64 rowid)
{
    static_cast<WriteRecord *>(record)->rowChanged(database, table, rowid);
}

bool isTable(const char *table, const char *name)
{
    // Table names in SQL are case-insensitive.
    return table && sqlite3_stricmp(table, name) == 0;
}

} // namespace

WriteRecord::WriteRecord(sqlite::Connection &db) : m_db(db)
{
    if (!m_db.isOpen())
        return;
    m_counterBefore = m_db.fileChangeCounter();
    m_totalBefore = sqlite3_total_changes64(m_db.handle());
    sqlite3_update_hook(m_db.handle(), &updateHook, this);
}

WriteRecord::~WriteRecord()
{
    if (m_db.isOpen())
        sqlite3_update_hook(m_db.handle(), nullptr, nullptr);
}

void WriteRecord::rowChanged(const char *database, const char *table, qint64 rowid)
{
    ++m_rowsSeen;
    if (!database || std::strcmp(database, "main") != 0)
        m_otherDatabase = true;
    else if (isTable(table, "sivut"))
        m_pages.insert(rowid);
    else if (isTable(table, "julkaisu"))
        m_publication = true;
    else if (isTable(table, "varit"))
        m_colours = true;
}

RowChanges WriteRecord::changes() const
{
    RowChanges c;
    if (!m_db.isOpen() || !m_counterBefore)
        return c;
    // Rows the hook missed, or rows of another database attached to the connection: it cannot say.
    const qint64 counted = sqlite3_total_changes64(m_db.handle()) - m_totalBefore;
    if (counted != m_rowsSeen || m_otherDatabase)
        return c;
    c.known = true;
    c.counterBefore = *m_counterBefore;
    // A commit that changed rows moves the counter on by exactly one.
    c.counterAfter = c.counterBefore + (m_rowsSeen > 0 ? 1u : 0u);
    c.pages = QList<qint64>(m_pages.begin(), m_pages.end());
    std::sort(c.pages.begin(), c.pages.end());
    c.publication = m_publication;
    c.colours = m_colours;
    return c;
}

DocumentChanges &DocumentChanges::instance()
{
    static DocumentChanges changes;
    return changes;
}

QString DocumentChanges::key(const QString &path)
{
    // By device and inode: a hard link, a link or another spelling of the path is the same document.
    const QByteArray identity = fileIdentity(path);
    if (!identity.isEmpty())
        return QStringLiteral("file:") + QString::fromLatin1(identity);
    const QString canonical = QFileInfo(path).canonicalFilePath();
    return canonical.isEmpty() ? path : canonical;
}

void DocumentChanges::notifyChanged(const QString &path, const RowChanges &changes)
{
    if (path.isEmpty())
        return;
    emit changed(key(path), changes);
}

void DocumentChanges::notifyPagesWrittenWithoutUndo(const QString &path)
{
    if (path.isEmpty())
        return;
    emit pagesWrittenWithoutUndo(key(path));
}

} // namespace document
