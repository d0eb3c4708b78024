// The panel's texts, its sliding in and out, the file path label and the import menu.
#include "tools_panel/ContainerControlTyokalut.h"

#include "platform/DesktopOpener.h"
#include "platform/Dialogs.h"
#include "ui_text/Text.h"

#include <QContextMenuEvent>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QTabWidget>
#include <QUrl>

// ---- Texts

QString ContainerControlTyokalut::kCCTnaytaTiedostopolku()
{
    return ui_text::text("ContainerControlTyokalut.kCCTnaytaTiedostopolku", "Show file path");
}

QString ContainerControlTyokalut::kCCTnaytaFinderissa()
{
    return ui_text::text("ContainerControlTyokalut.kCCTnaytaFinderissa", "Show in File Manager");
}

QString ContainerControlTyokalut::kPagesPerSectionRefused()
{
    // The %1 is left open here; the callers fill in document::kMaxPages.
    return ui_text::text("ContainerControlTyokalut.kPagesPerSectionRefused",
                         "The page count was not applied: pages in one print section must be a number "
                         "from 0 up, and the pages together at most %1.");
}

QString ContainerControlTyokalut::kCloseWithRefusedEdit()
{
    return ui_text::text("ContainerControlTyokalut.kCloseWithRefusedEdit",
                         "Some publication data you typed could not be saved. Close the window anyway? "
                         "The typed values are then lost.");
}

void ContainerControlTyokalut::setDocumentOpen(bool open)
{
    // The pages are disabled one by one and not the tab widget itself, which would take the tabs
    // with it.
    for (int i = 0; i < m_tabs->count(); ++i)
        m_tabs->widget(i)->setEnabled(open);
    for (QAction *a : m_importActions)
        a->setEnabled(open);
}

// ---- Showing and hiding

void ContainerControlTyokalut::CCnakyviin()
{
    if (IsantaIkkuna) {
        const int w = IsantaIkkuna->panelHostArea()->width();
        QWidget *canvas = IsantaIkkuna->panelHostCanvas();
        QWidget *bar = IsantaIkkuna->panelHostScrollBar();
        // With an area 1000 wide the canvas becomes 718 wide, the scroll bar moves to 738 and the
        // panel to 753, where its 247 pixels end at the right edge.
        canvas->resize(w - 282, canvas->height());
        bar->move(w - 262, bar->y());
        move(w - kWidth, y());
    }
    m_toggle->setText(QStringLiteral("»"));
    CConPoisNakyvista = false;
}

void ContainerControlTyokalut::CCpoisNakyvista()
{
    if (IsantaIkkuna) {
        const int w = IsantaIkkuna->panelHostArea()->width();
        QWidget *canvas = IsantaIkkuna->panelHostCanvas();
        QWidget *bar = IsantaIkkuna->panelHostScrollBar();
        // Only a 20 pixel strip of the panel stays inside the area. With a width of 1000 the panel
        // moves to 980, the scroll bar to 965, and the canvas grows to 945.
        move(w - 20, y());
        bar->move(w - 35, bar->y());
        canvas->resize(w - 55, canvas->height());
    }
    m_toggle->setText(QStringLiteral("«"));
    // PushButtonSiirto_Action() picks its direction from this flag alone, so both methods set it,
    // also when there is no host to lay out.
    CConPoisNakyvista = true;
}

void ContainerControlTyokalut::PushButtonSiirto_Action()
{
    if (CConPoisNakyvista)
        CCnakyviin();
    else
        CCpoisNakyvista();
}

void ContainerControlTyokalut::PolkuOtsikk_MouseUp()
{
    if (!IsantaIkkuna)
        return;
    const QString file = IsantaIkkuna->panelHostDocumentFile();
    if (file.isEmpty())
        return;
    const QString path = QDir::toNativeSeparators(QFileInfo(file).absoluteFilePath());
    // Only the text shown to the user gets native separators; the folder keeps Qt's forward
    // slashes for the URL.
    const QString folder = QFileInfo(file).absolutePath();
    const int answer =
        platform::dialogs().question(path, {QStringLiteral("Ok"), kCCTnaytaFinderissa()}, {}, window());
    // Answer 1 is the second button, which opens the folder holding the file; any other answer
    // just closes the message.
    if (answer == 1)
        platform::openOrTell(QUrl::fromLocalFile(folder), ui_text::cannotOpenText(), window());
}

void ContainerControlTyokalut::contextMenuEvent(QContextMenuEvent *e)
{
    QMenu menu(this);
    menu.addActions(m_importActions);
    // exec() returns null when the menu is closed without a choice.
    if (QAction *chosen = menu.exec(e->globalPos()))
        Event_ContextualMenuAction(chosen);
    e->accept();
}

void ContainerControlTyokalut::Event_ContextualMenuAction(QAction *chosen)
{
    // The position in m_importActions is the mode given to the host, so the actions must stay in
    // the order publication information, colours, both. An action that is not in the list gives -1
    // and is ignored.
    const int mode = int(m_importActions.indexOf(chosen));
    if (mode < 0 || !IsantaIkkuna)
        return;
    IsantaIkkuna->panelHostImport(mode);
}
