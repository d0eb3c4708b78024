// The Colors page: the document's colour list, the fields of one colour and its writes.
#include "tools_panel/ContainerControlTyokalut.h"

#include "document/ColourTable.h"
#include "document/PageTableResize.h"
#include "document/RecordSet.h"
#include "platform/ColourPicker.h"
#include "platform/Dialogs.h"
#include "platform/Sound.h"
#include "ui_text/Catalogue.h"
#include "ui_text/Text.h"

#include <QPainter>
#include <QRegularExpression>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTreeWidget>

#include <algorithm>
#include <utility>

// Fills the colour list from the document, shows the selected row in three text fields and a
// swatch, and writes additions, edits and removals back through a ColourTable opened for each
// operation. After a write, the button handler rereads the list from the file, so the rows show
// what is stored and not what was typed. Two pieces of shared state keep the user's text apart
// from the panel's own: m_settingColourFields is raised while code sets the fields, and
// varikenttaamuutettu marks the fields an update has to write. Changes made elsewhere arrive
// through followColours(), which uses those marks to decide which texts it may replace.
void ContainerControlTyokalut::lue_varit_listalle()
{
    readColourList(false);
}

void ContainerControlTyokalut::readColourList(bool follow)
{
    if (!IsantaIkkuna)
        return;
    const QString path = IsantaIkkuna->panelHostDocumentFile();
    if (path.isEmpty())
        return;
    document::PublicationLoad load;
    document::ColourTable table(path);
    // Rows and count are read independently. If one read fails, the user is told and that part of
    // the load stays unset, so the list or the count keeps what it showed while the other is still
    // refreshed.
    if (const auto rows = table.rows()) {
        QList<document::ColourListRow> list;
        for (const document::ColourEntry &row : *rows)
            list.append({QString::number(row.id), row.varinselitys, row.info, row.varikoodi});
        load.VariLista = list;
    } else {
        platform::beep();
        platform::dialogs().caution(table.error());
    }
    if (const auto count = table.count()) {
        load.varienMaara = QString::number(*count);
    } else {
        platform::beep();
        platform::dialogs().caution(table.error());
    }
    // The plain read goes through naytaJulkaisu(), which replaces the rows and leaves none
    // selected; if a row was selected, the fields are emptied too. The follow below keeps the
    // selection and the typed text.
    if (!follow) {
        naytaJulkaisu(load);
        return;
    }
    if (load.VariLista)
        followColours(*load.VariLista);
    // followColours() has already shown the number of rows; this puts the table's own count over
    // it, and also refreshes the count when the rows could not be read.
    if (load.varienMaara)
        m_colourCount->setText(*load.varienMaara);
}

void ContainerControlTyokalut::fillColourList(const QList<document::ColourListRow> &rows)
{
    // Clearing a list with a selected row changes the selection. Unblocked, that signal could
    // empty the colour fields in the middle of the refill.
    const QSignalBlocker block(m_list);
    m_list->clear();
    for (const document::ColourListRow &row : rows) {
        // Column 0 holds the id and column 1 only the swatch ground. Columns 2 to 4 hold the texts
        // of colour fields 0 to 2, which is why other methods read column i + 2 for field i.
        auto *item = new QTreeWidgetItem({row.ID, QString(), row.varinselitys, row.info, row.varikoodi});
        const QColor swatch = colourOfCode(row.varikoodi);
        if (swatch.isValid())
            item->setBackground(1, swatch);
        m_list->addTopLevelItem(item);
    }
}

void ContainerControlTyokalut::followColours(const QList<document::ColourListRow> &rows)
{
    m_colourCount->setText(QString::number(rows.size()));
    // Rows are compared by position, so the same colours in another order count as a change. When
    // nothing differs, the return below leaves selection, scroll position and fields untouched.
    bool same = m_list->topLevelItemCount() == rows.size();
    for (int i = 0; same && i < rows.size(); ++i) {
        const QTreeWidgetItem *item = m_list->topLevelItem(i);
        const document::ColourListRow &row = rows.at(i);
        same = item->text(0) == row.ID && item->text(2) == row.varinselitys && item->text(3) == row.info &&
               item->text(4) == row.varikoodi;
    }
    if (same)
        return;
    const QList<QTreeWidgetItem *> selected = m_list->selectedItems();
    // Kept as text because fillColourList() deletes the items that `selected` points to; the row
    // is found again by this id.
    const QString selectedId = selected.isEmpty() ? QString() : selected.first()->text(0);
    // The user's text: a field marked and no longer what the list showed of the row. A mark carried over
    // from another row, over the row's own text, holds nothing of the user's and follows the stored row.
    std::array<bool, 3> typed{};
    // Has to run before the refill, while the old row still exists to compare with. Field 2, for
    // example, is compared with column 4, the colour code.
    for (size_t i = 0; !selected.isEmpty() && i < typed.size(); ++i)
        typed[i] =
            varikenttaamuutettu[i] && m_colourFields[i]->toPlainText() != selected.first()->text(int(i) + 2);
    // Clearing the list loses the scroll position, so it is put back once the new rows are in; the
    // scroll bar limits it to its range if the list became shorter.
    const int scrolled = m_list->verticalScrollBar()->value();
    fillColourList(rows);
    m_list->verticalScrollBar()->setValue(scrolled);
    if (selectedId.isEmpty())
        return; // fields typed for a new colour stay as they are
    QTreeWidgetItem *row = nullptr;
    for (int i = 0; !row && i < m_list->topLevelItemCount(); ++i) {
        if (m_list->topLevelItem(i)->text(0) == selectedId)
            row = m_list->topLevelItem(i);
    }
    if (!row) {
        // The selected colour was removed. Typed text stays, unselected, until the user adds it as a
        // new colour or leaves it; Update has no row to write to.
        if (std::ranges::none_of(typed, [](bool t) { return t; })) {
            // With no row selected, this empties the three fields and disables the buttons that
            // need a row.
            VariLista_Change();
        } else {
            // These values were read for the row that is now gone; left in place, one could
            // replace a field's text when the keyboard leaves it.
            m_colourNotShown.fill(std::nullopt);
            m_colourButtons[1]->setEnabled(false);
            m_colourButtons[2]->setEnabled(false);
        }
        return;
    }
    {
        // Selecting the row with signals on would run VariLista_Change(), which sets all three
        // fields from the row and so loses typed text.
        const QSignalBlocker block(m_list);
        m_list->setCurrentItem(row);
    }
    QScopedValueRollback setting(m_settingColourFields, true);
    for (size_t i = 0; i < m_colourFields.size(); ++i) {
        if (typed[i])
            continue;
        VariKentta *field = m_colourFields[i];
        const QString stored = row->text(int(i) + 2);
        // The field the user is in keeps its text, caret and selection, and shows the stored value once
        // the keyboard leaves it unedited. A mark carried over holds nothing of the user's: Update
        // writes the field only once they type in it.
        if (holdsKeyboard(field)) {
            varikenttaamuutettu[i] = false;
            m_colourNotShown[i] = field->toPlainText() != stored ? std::optional(stored) : std::nullopt;
            continue;
        }
        // The field is brought up to date right here, so an older value waiting for the focus to
        // leave must not come back later.
        m_colourNotShown[i].reset();
        if (field->toPlainText() != stored)
            field->setPlainText(stored);
    }
    m_swatch->update();
}

// ---- Colors page

QColor ContainerControlTyokalut::colourOfCode(const QString &code)
{
    // Exactly six digits are needed: "&cFF8000" captures "FF8000" and becomes the colour #FF8000,
    // while "&cF80" does not match and gives an invalid colour.
    static const QRegularExpression re(QStringLiteral("^&c([0-9A-Fa-f]{6})$"));
    const QRegularExpressionMatch m = re.match(code.trimmed());
    return m.hasMatch() ? QColor(QStringLiteral("#") + m.captured(1)) : QColor();
}

QString ContainerControlTyokalut::codeOfColour(const QColor &colour)
{
    // Each part is padded to two digits, so 0 becomes "00". toUpper() also raises the prefix,
    // which the last step lowers again: 255, 128, 0 goes from "&cff8000" through "&CFF8000" to
    // "&cFF8000".
    return QStringLiteral("&c%1%2%3")
        .arg(colour.red(), 2, 16, QLatin1Char('0'))
        .arg(colour.green(), 2, 16, QLatin1Char('0'))
        .arg(colour.blue(), 2, 16, QLatin1Char('0'))
        .toUpper()
        .replace(QLatin1String("&C"), QLatin1String("&c"));
}

void ContainerControlTyokalut::VariLista_Change()
{
    QScopedValueRollback setting(m_settingColourFields, true);
    // Values held back for the previous row must not appear in the fields of the newly selected
    // one.
    m_colourNotShown.fill(std::nullopt);
    const QList<QTreeWidgetItem *> selected = m_list->selectedItems();
    if (!selected.isEmpty()) {
        const QTreeWidgetItem *row = selected.first();
        m_colourFields[0]->setPlainText(row->text(2));
        m_colourFields[1]->setPlainText(row->text(3));
        m_colourFields[2]->setPlainText(row->text(4));
        m_swatch->update();
        m_colourButtons[1]->setEnabled(true);
        m_colourButtons[2]->setEnabled(true);
    } else {
        for (VariKentta *f : m_colourFields)
            f->setPlainText(QString());
        m_colourButtons[1]->setEnabled(false);
        m_colourButtons[2]->setEnabled(false);
        m_swatch->update();
    }
}

void ContainerControlTyokalut::VariKentta_TextChange(VariKentta *field)
{
    // A new colour needs a text in field 0 and a code in field 2; field 1, the info, may stay
    // empty.
    m_colourButtons[0]->setEnabled(!m_colourFields[0]->toPlainText().isEmpty() &&
                                   !m_colourFields[2]->toPlainText().isEmpty());
    // Only the user's typing marks a field; texts the panel sets do not, focus or not.
    if (varikentallaFocus[size_t(field->index)] && !m_settingColourFields)
        varikenttaamuutettu[size_t(field->index)] = true;
}

void ContainerControlTyokalut::VariKentta_LostFocus(VariKentta *field)
{
    // Not while the panel is taken apart.
    if (!IsantaIkkuna)
        return;
    // Left unedited, the field shows what the follow read while the user was in it; typed, it keeps
    // the user's text for Update.
    const size_t i = size_t(field->index);
    // Taken and cleared in one step, so a held value is used at most once. If the user typed
    // meanwhile, it is dropped.
    const std::optional<QString> stored = std::exchange(m_colourNotShown[i], std::nullopt);
    if (!stored || varikenttaamuutettu[i])
        return;
    QScopedValueRollback setting(m_settingColourFields, true);
    field->setPlainText(*stored);
    m_swatch->update();
}

void ContainerControlTyokalut::VariKangas_MouseDown()
{
    const QList<QTreeWidgetItem *> selected = m_list->selectedItems();
    // The row and the first two texts are remembered at the press and put back at the release; -1
    // stands for no selected row.
    variKangasVarastoiListanRivin = selected.isEmpty() ? -1 : m_list->indexOfTopLevelItem(selected.first());
    varikenttaVarastoiTekstikentat[0] = m_colourFields[0]->toPlainText();
    varikenttaVarastoiTekstikentat[1] = m_colourFields[1]->toPlainText();
}

void ContainerControlTyokalut::VariKangas_MouseUp()
{
    // Black is where the picker starts when the code field holds no valid code.
    QColor colour(Qt::black);
    const QColor current = colourOfCode(m_colourFields[2]->toPlainText());
    if (current.isValid())
        colour = current;
    platform::colourPicker().pick(colour, kielet::FP_ohjeteksti_valitseVari(), window());
    QScopedValueRollback setting(m_settingColourFields, true);
    if (!m_list->selectedItems().isEmpty()) {
        // For -1 or a row number past the end topLevelItem() returns null, and the current row is
        // then left as it is.
        if (QTreeWidgetItem *row = m_list->topLevelItem(variKangasVarastoiListanRivin))
            m_list->setCurrentItem(row);
    } else {
        m_colourFields[0]->setPlainText(varikenttaVarastoiTekstikentat[0]);
        m_colourFields[1]->setPlainText(varikenttaVarastoiTekstikentat[1]);
    }
    // Set after the row is selected again, because a selection change refills the fields and would
    // put the stored code over the picked one.
    m_colourFields[2]->setPlainText(codeOfColour(colour));
    // The raised m_settingColourFields keeps the line above from marking the field, so it is
    // marked by hand; without the mark an update would leave the code out.
    varikenttaamuutettu[2] = true;
    m_swatch->update();
}

void ContainerControlTyokalut::VariKangas_Paint(QPainter &painter)
{
    const QColor colour = colourOfCode(m_colourFields[2]->toPlainText());
    if (!m_colourFields[2]->toPlainText().isEmpty() && colour.isValid()) {
        painter.fillRect(m_swatch->rect(), colour);
    } else {
        painter.setPen(QColor(0x88, 0x88, 0x88));
        // drawRect() with a thin pen reaches one pixel beyond the rectangle's size. For a width of
        // 40 the right edge would fall on x = 40, outside the widget; one less puts it on 39.
        painter.drawRect(m_swatch->rect().adjusted(0, 0, -1, -1));
    }
}

void ContainerControlTyokalut::BBVarinLisaysVahennys_Action(BBVarinLisaysVahennys *button)
{
    switch (button->index) {
    case 0:
        // Nothing written: the selection, the typed texts and their marks stay for another try.
        if (!tallenna_uusivari())
            return;
        break;
    case 1:
        if (!poista_vari())
            return;
        break;
    case 2:
        // An update that found its colour removed wrote nothing but still goes on to the reread,
        // so the stale row leaves the list. Other failures stop here.
        if (!tallenna_vanhavari() && !m_colourGone)
            return;
        break;
    default:
        break;
    }
    // An Update whose colour was removed keeps what was typed: the list follows the file around it.
    readColourList(std::exchange(m_colourGone, false));
}

bool ContainerControlTyokalut::tallenna_uusivari()
{
    if (!IsantaIkkuna)
        return false;
    if (noDocumentToWrite())
        return false;
    const QString path = IsantaIkkuna->panelHostDocumentFile();
    document::ColourTable table(path);
    // insert() takes the code first, then the description and the info, hence the field order 2,
    // 0, 1.
    if (!table.insert(m_colourFields[2]->toPlainText(), m_colourFields[0]->toPlainText(),
                      m_colourFields[1]->toPlainText())) {
        reportWriteFailure(table.error());
        return false;
    }
    return true;
}

bool ContainerControlTyokalut::tallenna_vanhavari()
{
    const QList<QTreeWidgetItem *> selected = m_list->selectedItems();
    if (selected.isEmpty() || !IsantaIkkuna)
        return false;
    const qint64 id = document::leadingNumber(selected.first()->text(0)).value;
    const QString path = IsantaIkkuna->panelHostDocumentFile();
    if (noDocumentToWrite())
        return false;
    // An unmarked field is passed as an empty optional and not as its text, so update() can tell
    // an untouched column from one the user emptied.
    auto marked = [this](int i) {
        return varikenttaamuutettu[size_t(i)]
                   ? std::optional<QString>(m_colourFields[size_t(i)]->toPlainText())
                   : std::nullopt;
    };
    document::ColourTable table(path);
    if (!table.update(id, marked(2), marked(0), marked(1))) {
        reportWriteFailure(table.error());
        return false;
    }
    // update() also returns true when the row no longer exists, so success alone does not mean
    // that something was written.
    if (table.rowMissing()) {
        // Nothing is written, and the colour is not made again behind the user's back.
        m_colourGone = true;
        platform::beep();
        platform::dialogs().caution(kColourRemovedMeanwhile(), {}, window());
        return false;
    }
    // Cleared only after a real write; the failing paths above keep the marks, so the same fields
    // go into the next try.
    varikenttaamuutettu.fill(false);
    return true;
}

bool ContainerControlTyokalut::poista_vari()
{
    const QList<QTreeWidgetItem *> selected = m_list->selectedItems();
    if (selected.isEmpty() || !IsantaIkkuna)
        return false;
    if (noDocumentToWrite())
        return false;
    const QString path = IsantaIkkuna->panelHostDocumentFile();
    document::ColourTable table(path);
    // Read before the question is asked: the list may be refilled while the dialog is open, which
    // would delete the selected item. The id asked about is the one removed.
    const qint64 id = document::leadingNumber(selected.first()->text(0)).value;
    if (!colourRemovalConfirmed(table, id))
        return false;
    if (!table.remove(id)) {
        if (table.connectionFailed())
            document::reportWriteConnectionFailure();
        else
            platform::dialogs().caution(table.error(), {}, window());
        return false;
    }
    return true;
}

QString ContainerControlTyokalut::kColourInUse(qint64 pages)
{
    const QString text =
        pages == 1 ? ui_text::text("ContainerControlTyokalut.kVariKaytossaYksi",
                                   "1 page uses this colour. Removing it leaves the page without a "
                                   "colour; adding the colour again does not give it back.")
                   : ui_text::text("ContainerControlTyokalut.kVariKaytossa",
                                   "%1 pages use this colour. Removing it leaves them without a colour; "
                                   "adding the colour again does not give it back to them.");
    // The singular text has no %1, so arg() is called only for the other one.
    return pages == 1 ? text : text.arg(pages);
}

QString ContainerControlTyokalut::kColourRemovedMeanwhile()
{
    return ui_text::text("ContainerControlTyokalut.kVariPoistettuValilla",
                         "This colour is no longer in the document: it was removed after the list was "
                         "shown, so nothing was written. Your text stays in the fields; New Color adds "
                         "it as a new colour.");
}

QStringList ContainerControlTyokalut::colourInUseButtons()
{
    // The order matters: colourRemovalConfirmed() takes answer 1, the second button, as consent.
    return {ui_text::text("ContainerControlTyokalut.kPeruuta", "Cancel"), kielet::FP_Caption_vari_poista()};
}

bool ContainerControlTyokalut::colourRemovalConfirmed(document::ColourTable &table, qint64 id)
{
    // An empty optional means the number of pages could not be read, which differs from 0: with 0
    // the colour goes without a question.
    const std::optional<qint64> pages = table.pagesUsing(id);
    if (!pages) {
        // Not knowing whether pages lose their colour, the colour stays.
        if (table.connectionFailed())
            document::reportWriteConnectionFailure();
        else
            platform::dialogs().caution(table.error(), {}, window());
        return false;
    }
    // Only the second button removes: Cancel, Escape and the close button keep the colour.
    return *pages == 0 || platform::dialogs().question(kColourInUse(*pages), colourInUseButtons(), {}, window()) == 1;
}
