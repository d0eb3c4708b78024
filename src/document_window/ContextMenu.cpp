/*
 * Builds the flatplan's right-click menu and carries out the item chosen from it. A build looks up
 * the page under the click, adds the fixed commands, the library designs and the document's
 * colours, and hangs a small payload on each action. When an action is chosen, its payload becomes
 * a PageCommandState, which PageWriteLoop applies to the selected pages. The two halves share the
 * page ID, the click point and the colour lists, so an action has to be carried out before the
 * next build replaces them. Everything about the window, canvas and panel goes through the host.
 */
#include "document_window/ContextMenu.h"

#include "document/ColourTable.h"
#include "document/DocumentStore.h"
#include "document/LibraryTable.h"
#include "document/laiterekisteriKyselyt_vajaa.h"
#include "document_window/PageWriteLoop.h"
#include "platform/Dialogs.h"
#include "ui_text/Globaalit.h"
#include "ui_text/Text.h"

#include <QAction>
#include <QMenu>

#include <limits>

namespace {

const QString kSeparatorText = QStringLiteral("-");

} // namespace

FlatplanContextMenu::FlatplanContextMenu(ContextMenuHost &host) : m_host(host) {}

QString FlatplanContextMenu::FP_asetuksetPopUp_fontit()
{
    return ui_text::text("kielet.FP_asetuksetPopUp_fontit", "Fonts");
}
QString FlatplanContextMenu::FP_SivunJakaminen()
{
    return ui_text::text("kielet.FP_SivunJakaminen", "Page Arrangement");
}
QString FlatplanContextMenu::FP_SivunJakaminen_kokoSivu()
{
    return ui_text::text("kielet.FP_SivunJakaminen_kokoSivu", "Whole Page");
}
QString FlatplanContextMenu::FP_SivunJakaminen_puolikas()
{
    return ui_text::text("kielet.FP_SivunJakaminen_puolikas", "Half Page");
}
QString FlatplanContextMenu::FP_SivunJakaminen_neljannes()
{
    return ui_text::text("kielet.FP_SivunJakaminen_neljannes", "1/4 Page");
}
QString FlatplanContextMenu::FP_custompage()
{
    return ui_text::text("kielet.FP_custompage", "Custom Pages");
}
QString FlatplanContextMenu::FP_info_otsikko_varit()
{
    return ui_text::text("kielet.FP_info_otsikko_varit", "Colors");
}
QString FlatplanContextMenu::FP_lisaaKuva()
{
    return ui_text::text("kielet.FP_lisaaKuva", "Add picture");
}
QString FlatplanContextMenu::FP_poistakuva()
{
    return ui_text::text("kielet.FP_poistakuva", "Delete Picture");
}
QString FlatplanContextMenu::FP_SivunEditointi()
{
    return ui_text::text("kielet.FP_SivunEditointi", "Edit Page");
}
QString FlatplanContextMenu::FP_kopioi_sivurakenne()
{
    return ui_text::text("kielet.FP_kopioi_sivurakenne", "Copy Page Composition");
}
QString FlatplanContextMenu::FP_sijoita_sivurekenne()
{
    return ui_text::text("kielet.FP_sijoita_sivurekenne", "Paste Page Composition");
}
QString FlatplanContextMenu::kDesignNotFound()
{
    return ui_text::text("FlatplanContextMenu.kDesignNotFound",
                         "The custom page could not be found in the custom page library. The pages were "
                         "not changed.");
}

QString FlatplanContextMenu::menuText(const QString &name)
{
    return globaalit::menuEntryText(name);
}

// Compares the raw text before menuText changes it. A separator is returned without its payload,
// so the action handler finds nothing to carry out on it.
QAction *FlatplanContextMenu::addItem(QMenu *menu, const QString &text, const ContextMenuItem &item)
{
    if (text == kSeparatorText)
        return menu->addSeparator();
    QAction *action = menu->addAction(menuText(text));
    action->setData(QVariant::fromValue(item));
    return action;
}

// Beside the pages the menu holds only the Fonts item and the build stops early, leaving the click
// point and colour lists of an earlier build in place. That does no harm to the Fonts command,
// which returns before it reads any of them.
bool FlatplanContextMenu::Canvas1_ConstructContextualMenu(QMenu *base, int x, int y)
{
    m_pageId = m_host.MikaGridiruutu(x, y);
    if (m_pageId < 0) {
        addItem(base, FP_asetuksetPopUp_fontit(), {FlatplanMenuCommand::Fonts});
        return true;
    }

    QMenu *arrangement = base->addMenu(menuText(FP_SivunJakaminen()));
    addItem(arrangement, FP_SivunJakaminen_kokoSivu(), {FlatplanMenuCommand::WholePage});
    addItem(arrangement, FP_SivunJakaminen_puolikas(), {FlatplanMenuCommand::HalfPage});
    addItem(arrangement, FP_SivunJakaminen_neljannes(), {FlatplanMenuCommand::QuarterPage});
    arrangement->addSeparator();
    addDesignItems(arrangement);
    // Asked once and used twice: while the library is open, neither the Custom Pages item nor the
    // extra Colors entry at the end of the colour submenu is offered.
    const bool libraryOpen = m_host.isCustomPageLibraryOpen();
    if (!libraryOpen) {
        arrangement->addSeparator();
        addItem(arrangement, FP_custompage(), {FlatplanMenuCommand::CustomPages});
    }

    // The colour items are collected first: without any child the Colors item is a plain item that
    // brings up the panel's colour list.
    auto *colours = new QMenu(menuText(FP_info_otsikko_varit()), base);
    // Has to run before the loop, which stores each colour's position in the freshly read lists as
    // the action's payload.
    readColours();
    for (int i = 0; i < m_colourMeanings.size(); ++i)
        addItem(colours, m_colourMeanings.at(i), {FlatplanMenuCommand::Colour, i});
    if (!libraryOpen && !m_host.isColoursTabShown()) {
        colours->addSeparator();
        addItem(colours, FP_info_otsikko_varit(), {FlatplanMenuCommand::ColoursLeaf});
    }
    // Empty only when there are no colours and the extra entry was left out too, for example with
    // the Colors tab already showing. The unused submenu is deleted at once, as it would otherwise
    // live on as a child of the base menu.
    if (colours->actions().isEmpty()) {
        delete colours;
        addItem(base, FP_info_otsikko_varit(), {FlatplanMenuCommand::ColoursLeaf});
    } else {
        base->addMenu(colours);
    }

    base->addSeparator();
    addItem(base, FP_lisaaKuva(), {FlatplanMenuCommand::AddPicture});
    addItem(base, FP_poistakuva(), {FlatplanMenuCommand::DeletePicture});
    base->addSeparator();
    addItem(base, FP_SivunEditointi(), {FlatplanMenuCommand::EditPage});
    base->addSeparator();
    addItem(base, FP_kopioi_sivurakenne(), {FlatplanMenuCommand::CopyComposition});
    if (PageWriteLoop::hasCopiedComposition())
        addItem(base, FP_sijoita_sivurekenne(), {FlatplanMenuCommand::PasteComposition});

    // The chosen action arrives without coordinates, so the point is kept here for the hit tests
    // made when the command runs.
    m_clickX = x;
    m_clickY = y;
    m_host.contextClickStored(x, y);
    return true;
}

// Only the design's ID goes into the menu; its areas are read when the item is chosen. A failed
// query just leaves the designs out, and the rest of the menu is still built.
void FlatplanContextMenu::addDesignItems(QMenu *arrangement)
{
    const document::BoundStatement select = document::LibraryTable::selectDesignsSql();
    const document::QueryResult rows =
        laiterekisteriKyselyt_vajaa::latr_kysyCustomPageTietokannasta(select.sql, select.values);
    if (!rows)
        return;
    for (const sqlite::Row &row : *rows) {
        ContextMenuItem item{FlatplanMenuCommand::LibraryDesign};
        item.designId = row.integer(QStringLiteral("ID"));
        // A design's name is the user's text: one called "-" is a design, not a separator.
        QAction *action = arrangement->addAction(menuText(row.text(QStringLiteral("nimi"))));
        action->setData(QVariant::fromValue(item));
    }
}

void FlatplanContextMenu::readColours()
{
    document::DocumentStore store(m_host.contextMenuDocumentPath());
    const document::BoundStatement select = document::ColourTable::selectChoicesSql();
    const document::QueryResult rows = store.latr_kysyTietokannasta(select.sql, select.values);
    // A failed query offers no colours: the lists of an earlier menu may name colours the document
    // no longer has.
    m_colourMeanings.clear();
    m_colourIds.clear();
    m_colourCodes.clear();
    if (!rows)
        return;
    // The three lists grow together, one entry per row, so one index names the same colour in
    // each: the third row's meaning, ID and code all stand at index 2.
    for (const sqlite::Row &row : *rows) {
        m_colourMeanings << row.text(QStringLiteral("varinselitys"));
        m_colourIds << row.integer(QStringLiteral("ID"));
        m_colourCodes << row.text(QStringLiteral("varikoodi"));
    }
}

// Answers false both for a failed query and for an ID without a row, and leaves the output text
// untouched in either case.
bool FlatplanContextMenu::fetchDesign(qint64 designId, QString *areas)
{
    const document::BoundStatement select = document::LibraryTable::selectDesignContentSql(designId);
    const document::QueryResult rows =
        laiterekisteriKyselyt_vajaa::latr_kysyCustomPageTietokannasta(select.sql, select.values);
    if (!rows || rows->isEmpty())
        return false;
    *areas = rows->last().text(QStringLiteral("sivun_sisalto"));
    return true;
}

// Works in a fixed order: fill the command state, settle which pages are selected, write, repaint,
// then open any window the command asks for. The early returns all come before the selection is
// touched, so a command that is refused there leaves it as it was.
bool FlatplanContextMenu::Canvas1_ContextualMenuAction(QAction *chosen)
{
    // Also turns away separators, since they carry no ContextMenuItem.
    if (!chosen || !chosen->data().canConvert<ContextMenuItem>())
        return false;
    const ContextMenuItem item = chosen->data().value<ContextMenuItem>();

    PageCommandState state;
    state.command = item.command;
    switch (item.command) {
    case FlatplanMenuCommand::None:
        return false;
    case FlatplanMenuCommand::Fonts:
        m_host.showPreferences(1);
        return false;
    case FlatplanMenuCommand::EditPage:
        break;
    case FlatplanMenuCommand::ColoursLeaf:
        m_host.NaytaVarit();
        break;
    case FlatplanMenuCommand::LibraryDesign:
        // A design gone from the library would otherwise blank the areas of every selected page.
        if (!fetchDesign(item.designId, &state.designText)) {
            platform::dialogs().caution(kDesignNotFound());
            return false;
        }
        state.designMark = true;
        break;
    case FlatplanMenuCommand::Colour:
        // The index counts in the lists of the build that made this action. Checking it against
        // the IDs covers the codes as well, because both lists have the same length.
        if (item.colourIndex < 0 || item.colourIndex >= m_colourIds.size())
            return false;
        state.colourMark = true;
        state.colourId = QString::number(m_colourIds.at(item.colourIndex));
        state.colourCode = m_colourCodes.at(item.colourIndex);
        break;
    case FlatplanMenuCommand::WholePage:
    case FlatplanMenuCommand::HalfPage:
    case FlatplanMenuCommand::QuarterPage:
        state.divisionMark = true;
        state.division = item.command == FlatplanMenuCommand::WholePage  ? 0
                         : item.command == FlatplanMenuCommand::HalfPage ? 1
                                                                         : 2;
        break;
    // The remaining commands, such as copy, paste and delete picture, need no extra values; the
    // command itself tells them apart.
    default:
        break;
    }

    // A right-clicked page outside the selection is the command's only page, whatever keys are held.
    bool temporarySelection = false;
    // Must come before the write, which asks the host for the selected page numbers. The earlier
    // selection is replaced here and not brought back afterwards.
    if (!m_host.onkoGridiRuutuValittu(m_clickX, m_clickY)) {
        m_host.selectOnlyPageAt(m_clickX, m_clickY);
        temporarySelection = true;
    }
    state.clickedPart = m_host.osumapaikkaGridiRuudulla(m_clickX, m_clickY);
    // Custom areas are measured from the page drawing's corner, as the renderer draws them.
    // Without a page under the click no area is hit (NaN compares false with every border).
    if (const std::optional<QPointF> corner = m_host.pageCornerAt(m_clickX, m_clickY)) {
        // With the click at (130, 90) and the page corner at (100, 50), the point within the page
        // is (30, 40).
        state.px = m_clickX - corner->x();
        state.py = m_clickY - corner->y();
    } else {
        state.px = state.py = std::numeric_limits<double>::quiet_NaN();
    }

    // Adding a picture bypasses the write loop, because the picture dialog stores the file on the
    // selected pages with its own undo step.
    if (item.command == FlatplanMenuCommand::AddPicture) {
        m_host.AvaaKuvatiedosto();
    } else {
        PageWriteLoop::run(m_host.contextMenuDocumentPath(), m_host.contextMenuUndoRecorder(),
                           m_host.selectedPageNumbers(), state);
    }
    // The stored picture or the command's change shows at once, also on a page that stays selected.
    m_host.repaintCanvas();

    if (item.command == FlatplanMenuCommand::CustomPages)
        m_host.showCustomPageLibrary();
    // Only a selection made for this command is cleared, and only after the write has used it; the
    // second repaint removes its frame. Pages the user had selected around the click stay
    // selected.
    if (temporarySelection) {
        m_host.clearSelection();
        m_host.repaintCanvas();
    }
    // The editor opens last: a refusal of the loop's write (a read-only or locked document) would
    // otherwise come up over it and leave the document window in front, with the keyboard.
    if (item.command == FlatplanMenuCommand::EditPage)
        m_host.openPageEditor(m_pageId, m_host.xScaleFactor(), m_host.yScaleFactor());
    return false;
}
