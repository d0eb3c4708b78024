// The document window's side of the single-page editor.
#include "document_window/Window1.h"

#include "document/ColourTable.h"
#include "document_window/Window1Hosts.h"
#include "page_editor/YksittaissivunEditointi.h"

#include <QApplication>
#include <QPointer>

YksittaissivunEditointi *Window1::openPageEditor(qint64 pageId, double kerroinH, double kerroinV)
{
    auto *editor = new YksittaissivunEditointi();
    editor->setHost(this);
    editor->SivunID = pageId;
    editor->kerroinH = kerroinH;
    editor->kerroinV = kerroinV;
    editor->Tietokantatiedosto = latr_tietokantaTiedosto();
    editor->show();
    // It takes the keyboard at once: the first Cmd+W is meant for it, not for the window behind.
    editor->raise();
    editor->activateWindow();
    // Loaded now, should the window manager never activate the new window.
    editor->Event_Activate();
    editor->Canvas1()->update();
    return editor;
}

bool Window1::settlePageEditors()
{
    // Each question runs an event loop of its own: an editor may be gone by the time its turn comes.
    QList<QPointer<YksittaissivunEditointi>> editors;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        auto *editor = qobject_cast<YksittaissivunEditointi *>(w);
        if (editor && editor->IsantaIkkuna() == static_cast<PageEditorHost *>(this))
            editors << editor;
    }
    for (const QPointer<YksittaissivunEditointi> &editor : editors) {
        if (editor && !editor->settleTypedText())
            return false;
    }
    return true;
}

std::optional<QList<document::ColourRow>> Window1::pageEditorColours()
{
    const document::BoundStatement select = document::ColourTable::selectChoicesSql();
    const document::QueryResult rows = m_store.latr_kysyTietokannasta(select.sql, select.values);
    if (!rows)
        return std::nullopt;
    QList<document::ColourRow> colours;
    for (const sqlite::Row &row : *rows) {
        document::ColourRow c;
        c.ID = row.integer(QStringLiteral("ID"));
        c.varinselitys = row.text(QStringLiteral("varinselitys"));
        c.varikoodi = row.text(QStringLiteral("varikoodi"));
        colours << c;
    }
    return colours;
}

PageEditorNumbering Window1::pageEditorNumbering() const
{
    PageEditorNumbering numbering;
    numbering.cells = m_canvas->SivuGridiJoukko;
    numbering.coversSeparate = m_canvas->KansisivutErikseen;
    numbering.coversCounted = m_canvas->KansisivutMukanaNumeroinnissa;
    return numbering;
}

QString Window1::pageEditorUndoName() const
{
    return tekstikentallaFocus ? QString() : m_journal.newestName();
}

void Window1::pageEditorRepaintFlatplan()
{
    m_canvas->update();
}

void WindowContextMenuHost::openPageEditor(qint64 pageId, double kerroinH, double kerroinV)
{
    m_window.openPageEditor(pageId, kerroinH, kerroinV);
}
