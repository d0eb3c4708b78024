#pragma once

#include "canvas/UndoRecorder.h"
#include "document_window/UndoJournal.h"

#include <QList>
#include <QString>

// The window's own undo journal on a document file, handed to a command as the window hands it.
class JournalOnFile : public UndoRecorder
{
public:
    explicit JournalOnFile(QString documentPath = {}) : path(std::move(documentPath)) {}

    bool TeeUndoTapahtumaKirjaus(const QString &operation, const QString &table, const QString &keyColumn,
                                 const QList<qint64> &keys) override
    {
        return journal.record(operation, table, keyColumn, keys);
    }
    void discardLastUndoStep() override
    {
        ++discarded;
        journal.discardLastRecorded();
    }

    const QList<FlatplanUndoLuokka> &steps() const { return journal.steps(); }
    // The running indexes the step's saved rows held, in saving order.
    QList<qint64> savedIndexes(const FlatplanUndoLuokka &step) const
    {
        QList<qint64> out;
        for (qint64 id : step.UndoTunnisteNumerot) {
            for (const TietokantaTiedotLuokka &row : journal.savedRows()) {
                if (row.UndoTunnistenumero == id)
                    out << row.sivunumero;
            }
        }
        return out;
    }

    QString path;
    FileUndoDocument document{[this] { return path; }};
    UndoJournal journal{document};
    int discarded = 0;
};
