#pragma once

#include <QObject>
#include <QString>

namespace document {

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

    void notifyChanged(const QString &path);
    // For a write of page rows that records no undo step (an import, a change of the page count):
    // the undo journals of that document forget their steps, whose saved rows no longer fit. Call it
    // after the commit, besides notifyChanged.
    void notifyPagesWrittenWithoutUndo(const QString &path);

signals:
    void changed(const QString &key);
    void pagesWrittenWithoutUndo(const QString &key);

private:
    DocumentChanges() = default;
};

// Shorthand for writers.
inline void notifyDocumentChanged(const QString &path)
{
    DocumentChanges::instance().notifyChanged(path);
}
inline void notifyPagesWrittenWithoutUndo(const QString &path)
{
    DocumentChanges::instance().notifyPagesWrittenWithoutUndo(path);
}

} // namespace document
