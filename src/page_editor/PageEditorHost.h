#pragma once

#include "document/PageRows.h"
#include "page_editor/PageEditorModel.h"

#include <QList>
#include <QString>

#include <optional>

class QObject;
class UndoRecorder;

// What a single-page editor asks of the document window that opened it. The window implements it;
// the editor holds it through a guarded pointer to hostObject(), so a closed window is never called.
class PageEditorHost
{
public:
    virtual ~PageEditorHost() = default;

    // The QObject whose destruction ends the hosting (the window itself).
    virtual QObject *pageEditorHostObject() = 0;
    // The window's undo journal: every write of the editor records its step there.
    virtual UndoRecorder *pageEditorUndoRecorder() = 0;
    // The window's document file; empty when it has none or it vanished.
    virtual QString pageEditorDocumentPath() const = 0;
    // The document's colour list for the context menu; nothing when it could not be read (the
    // window has told the user).
    virtual std::optional<QList<document::ColourRow>> pageEditorColours() = 0;
    // The flatplan's cells and cover settings, for the title.
    virtual PageEditorNumbering pageEditorNumbering() const = 0;
    // The window's flatplan shows the page's new state.
    virtual void pageEditorRepaintFlatplan() = 0;
    // The name of the newest step of the window's undo journal (where the editor records its own);
    // empty when there is none or it cannot be undone now.
    virtual QString pageEditorUndoName() const = 0;
    // Undoes that step as the window's Edit > Undo does.
    virtual void pageEditorUndo() = 0;
};
