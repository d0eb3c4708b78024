#include "custom_pages/CustomPageValintakangas.h"

#include "custom_pages/CustomPageIkkuna.h"
#include "custom_pages/CustomPagesHost.h"
#include "document/ColourTable.h"
#include "document/DocumentStore.h"
#include "document/Sivurakenneluokka.h"
#include "ui_text/Globaalit.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>

namespace {

// Menu texts come from data (colour meanings): shown as typed, on one line, never too wide to show.
QString menuText(const QString &text)
{
    return globaalit::menuEntryText(text);
}

} // namespace

CustomPageValintakangas::CustomPageValintakangas(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Canvas1"));
    setFocusPolicy(Qt::NoFocus);
    setMouseTracking(false);
    resize(160, 176);
}

void CustomPageValintakangas::paintEvent(QPaintEvent *)
{
    QPainter g(this);
    emit Paint(&g);
}

void CustomPageValintakangas::commitLibraryAreaTexts()
{
    QList<QPointer<CustomPageIkkuna>> windows;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *library = qobject_cast<CustomPageIkkuna *>(w))
            windows << library;
    for (const QPointer<CustomPageIkkuna> &library : windows)
        if (library)
            library->commitAreaText();
}

void CustomPageValintakangas::mousePressEvent(QMouseEvent *event)
{
    if (m_pressClaimed) {
        // Another button while one is held neither starts a gesture nor opens a menu: the drag goes
        // on and ends with its own button.
        if (event->button() != m_claimedButton && (event->buttons() & m_claimedButton)) {
            event->accept();
            return;
        }
        // The held button pressed anew: its release went elsewhere, and that gesture ends unfinished.
        m_pressClaimed = false;
        m_design.cancelGesture();
        update();
    }
    const QPoint p = event->position().toPoint();
    const bool contextual = event->button() == Qt::RightButton;
    m_pressClaimed = m_design.MouseDown(p.x(), p.y(), contextual);
    m_claimedButton = event->button();
    commitLibraryAreaTexts();
    if (!m_pressClaimed)
        event->ignore();
}

void CustomPageValintakangas::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_pressClaimed)
        return;
    const QPoint p = event->position().toPoint();
    if (m_design.MouseDrag(p.x(), p.y()))
        update();
}

void CustomPageValintakangas::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_pressClaimed || event->button() != m_claimedButton)
        return;
    m_pressClaimed = false;
    const QPoint p = event->position().toPoint();
    m_design.MouseUp(p.x(), p.y());
    update();
    emit MouseUp(p.x(), p.y());
}

void CustomPageValintakangas::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        mousePressEvent(event);
        return;
    }
    // The second press of a double-click is a press like the first one.
    mousePressEvent(event);
    const QPoint p = event->position().toPoint();
    emit DoubleClick(p.x(), p.y());
}

void CustomPageValintakangas::contextMenuEvent(QContextMenuEvent *event)
{
    // Raised by a right press during a drag: the press was ignored, and so is its menu.
    if (m_pressClaimed) {
        event->accept();
        return;
    }
    // A right press has already committed; the context-menu key commits here (a commit with nothing
    // open does nothing, so a second one is harmless).
    if (event->reason() != QContextMenuEvent::Mouse)
        commitLibraryAreaTexts();
    QMenu menu(this);
    buildContextMenu(&menu, event->pos().x(), event->pos().y());
    if (menu.actions().isEmpty())
        return;
    if (QAction *chosen = menu.exec(event->globalPos()))
        contextMenuChosen(chosen);
}

std::optional<QList<custompages::ColourRow>> CustomPageValintakangas::lastActiveDocumentColours()
{
    const CustomPagesHost *host = customPagesHost();
    const QString path = host ? host->lastActiveDocumentPath() : QString();
    if (path.isEmpty())
        return std::nullopt;
    document::DocumentStore store(path);
    const document::BoundStatement select = document::ColourTable::selectChoicesSql();
    const document::QueryResult rows = store.latr_kysyTietokannasta(select.sql, select.values);
    if (!rows)
        return std::nullopt;
    QList<custompages::ColourRow> colours;
    for (const sqlite::Row &row : *rows)
        colours << custompages::ColourRow{row.textAt(0), row.valueAt(1).toLongLong(), row.textAt(2)};
    return colours;
}

void CustomPageValintakangas::buildContextMenu(QMenu *base, qint64 x, qint64 y)
{
    if (m_design.IsantaIkkunanNumero != 0) {
        emit ConstructContextualMenu(base, x, y);
        return;
    }
    const QList<custompages::DesignMenuEntry> entries =
        m_design.buildMenu(x, y, lastActiveDocumentColours(), document::sivurakenneKopio() != nullptr);
    QMenu *colours = nullptr;
    QAction *coloursLeaf = nullptr;
    for (const custompages::DesignMenuEntry &entry : entries) {
        if (entry.text.isEmpty() && entry.item.command == custompages::DesignMenuCommand::None) {
            base->addSeparator();
            continue;
        }
        if (entry.inColoursSubmenu) {
            if (!colours) {
                // The plain "Colors" item becomes the submenu that holds the colours.
                colours = new QMenu(coloursLeaf->text(), base);
                base->insertMenu(coloursLeaf, colours);
                base->removeAction(coloursLeaf);
                delete coloursLeaf;
                coloursLeaf = nullptr;
            }
            colours->addAction(menuText(entry.text))->setData(QVariant::fromValue(entry.item));
            continue;
        }
        QAction *action = base->addAction(menuText(entry.text));
        action->setData(QVariant::fromValue(entry.item));
        if (entry.item.command == custompages::DesignMenuCommand::ColoursLeaf)
            coloursLeaf = action;
    }
}

bool CustomPageValintakangas::contextMenuChosen(QAction *chosen)
{
    if (m_design.IsantaIkkunanNumero != 0) {
        emit ContextualMenuAction(chosen);
        return false;
    }
    if (!chosen || !chosen->data().canConvert<custompages::DesignMenuItem>())
        return false;
    const custompages::DesignMenuResult result =
        m_design.choose(chosen->data().value<custompages::DesignMenuItem>());
    if (result.openAreaText) {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (auto *library = qobject_cast<CustomPageIkkuna *>(w)) {
                library->AvaaSyottokenttaEditoitavaksi(this, m_design.contextuaaliOsumaX,
                                                       m_design.contextuaaliOsumaY);
                break;
            }
        }
    }
    if (result.repaint)
        update();
    return false;
}
