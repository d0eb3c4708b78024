#pragma once

#include <QObject>
#include <QString>

namespace document {

// The one notification of "this document's rows changed" for every write our own code makes. Writers
// call notifyChanged after a commit; canvases, editors and panels of that document listen and refresh
// their held rows. Paths are compared in canonical form so two spellings of one file meet.
class DocumentChanges : public QObject
{
    Q_OBJECT
public:
    static DocumentChanges &instance();

    // The canonical form used as the key; the path itself when the file no longer exists.
    static QString key(const QString &path);

    void notifyChanged(const QString &path);
    // For a write of page rows that records no undo step (an import, a change of the page count):
    // the undo journals of that document forget their steps, whose saved rows no longer fit. Call it
    // after the commit, besides notifyChanged.
    void notifyPagesWrittenWithoutUndo(const QString &path);

signals:
    void changed(const QString &canonicalPath);
    void pagesWrittenWithoutUndo(const QString &canonicalPath);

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
