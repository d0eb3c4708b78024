#pragma once

#include <QList>
#include <QMetaType>
#include <QObject>
#include <QSet>
#include <QString>

#include <optional>

namespace sqlite {
class Connection;
}

namespace document {

// What one of our writes changed, as its own connection saw it. A view that holds the rows of the
// state the write began from (the file's change counter `counterBefore`) and finds the file at
// `counterAfter` can take just these rows; every other view reads the document again. Without
// `known` the writer could not say, and every view reads again.
struct RowChanges
{
    bool known = false;
    quint32 counterBefore = 0;
    quint32 counterAfter = 0;
    QList<qint64> pages;      // IDs of the `sivut` rows inserted, updated or deleted, ascending
    bool publication = false; // a `julkaisu` row changed
    bool colours = false;     // a `varit` row changed
};

// Records what one write transaction changes, from SQLite's own account on the write's connection:
// every row it inserts, updates or deletes (the connection's update hook), checked against the number
// of rows SQLite counts as changed, which also counts what the hook never sees (a DELETE without
// WHERE, which SQLite empties the table by). Start it inside the write transaction (BEGIN IMMEDIATE
// holds the file against other writers), before the first write; take changes() before the commit.
class WriteRecord
{
public:
    explicit WriteRecord(sqlite::Connection &db);
    ~WriteRecord();
    WriteRecord(const WriteRecord &) = delete;
    WriteRecord &operator=(const WriteRecord &) = delete;

    RowChanges changes() const;

    // For SQLite's update hook.
    void rowChanged(const char *database, const char *table, qint64 rowid);

private:
    sqlite::Connection &m_db;
    std::optional<quint32> m_counterBefore;
    qint64 m_totalBefore = 0;
    qint64 m_rowsSeen = 0;
    bool m_otherDatabase = false;
    QSet<qint64> m_pages;
    bool m_publication = false;
    bool m_colours = false;
};

// The one notification of "this document's rows changed" for every write our own code makes. Writers
// call notifyChanged after a commit; canvases, editors and panels of that document listen and refresh
// their held rows. Documents are compared by their file's identity (device and inode), so two
// spellings of one file, a link and a hard link meet.
class DocumentChanges : public QObject
{
    Q_OBJECT
public:
    static DocumentChanges &instance();

    // The key of the document at `path`: its file's device and inode; for a path where no regular
    // file is, its canonical form or the path itself. Only for comparing, never a path.
    static QString key(const QString &path);

    // `changes`: what the write changed, when it knows (a WriteRecord's account).
    void notifyChanged(const QString &path, const RowChanges &changes = {});
    // For a write of page rows that records no undo step (an import, a change of the page count):
    // the undo journals of that document drop the steps whose rows it removed. Call it after the
    // commit, besides notifyChanged.
    void notifyPagesWrittenWithoutUndo(const QString &path);

signals:
    void changed(const QString &key, const document::RowChanges &changes);
    void pagesWrittenWithoutUndo(const QString &key);

private:
    DocumentChanges() = default;
};

// Shorthand for writers.
inline void notifyDocumentChanged(const QString &path, const RowChanges &changes = {})
{
    DocumentChanges::instance().notifyChanged(path, changes);
}
inline void notifyPagesWrittenWithoutUndo(const QString &path)
{
    DocumentChanges::instance().notifyPagesWrittenWithoutUndo(path);
}

} // namespace document

Q_DECLARE_METATYPE(document::RowChanges)
