#pragma once

#include "document/Sivurakenneluokka.h"
#include "document_window/PageCommand.h"

#include <QList>
#include <QString>

class UndoRecorder;

// Carries out one context-menu command on the selected pages: one undo step for all of them, then
// every page in selection order inside one transaction, so a failure leaves every page as it was.
class PageWriteLoop
{
public:
    // `pages` are running page numbers (`sivunumero`) in selection order. Answers true when the
    // pages were written (or there was nothing to write); a failure has been shown to the user and
    // its undo step dropped again.
    static bool run(const QString &documentPath, UndoRecorder *recorder, const QList<qint64> &pages,
                    const PageCommandState &state);

    // Whether a page composition has been copied since start-up (Paste is offered only then).
    static bool hasCopiedComposition();
    // Told after a paste: the parts (of a page of `division`) whose colour this document has no match
    // for, each with the colour it had; `ownDocument` when it was copied from this document.
    static QString lostColoursText(const QList<QPair<int, document::CompositionColour>> &lost,
                                   qint64 division, bool ownDocument);
};
