// The list of stored designs and their writes to the library, and the name field beside it.
#include "custom_pages/CustomPageIkkuna.h"

#include "custom_pages/CustomPageValintakangas.h"
#include "custom_pages/DesignLibrary.h"
#include "platform/Dialogs.h"
#include "platform/Localization.h"
#include "render/CustomAreaLines.h"
#include "ui_text/Text.h"

#include <QKeyEvent>
#include <QScopedValueRollback>
#include <QSignalBlocker>
#include <QToolButton>
#include <QTreeWidget>

using custompages::library::RowWrite;

namespace {

// A list row: the ID column sorts by number, the names as the user's language orders them.
class DesignItem : public QTreeWidgetItem
{
public:
    using QTreeWidgetItem::QTreeWidgetItem;
    bool operator<(const QTreeWidgetItem &other) const override
    {
        const int column = treeWidget() ? treeWidget()->sortColumn() : 0;
        if (column == 0)
            return custompages::compareIds(text(0), other.text(0)) < 0;
        return platform::compareNames(text(column), other.text(column)) < 0;
    }
};

} // namespace

void CustomNameField::keyPressEvent(QKeyEvent *event)
{
    if (!event->text().isEmpty() && !custompages::nameCharacterAccepted(event->text())) {
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void CustomPageIkkuna::LueTallennetutCustomPagetValikkoon()
{
    const std::optional<QList<custompages::DesignRow>> rows = custompages::library::readDesigns();
    if (!rows)
        return;
    const QSignalBlocker blocker(Listbox1);
    Listbox1->clear();
    for (const custompages::DesignRow &row : *rows) {
        auto *item = new DesignItem(Listbox1);
        item->setText(0, row.ID);
        item->setText(1, row.nimi);
        item->setText(2, row.sivun_sisalto);
    }
}

QString CustomPageIkkuna::ViimeksiLisattyTietue()
{
    return custompages::library::newestId();
}

QTreeWidgetItem *CustomPageIkkuna::listRowOf(const QString &id) const
{
    for (int i = 0; !id.isEmpty() && i < Listbox1->topLevelItemCount(); ++i) {
        if (QTreeWidgetItem *item = Listbox1->topLevelItem(i); item->text(0) == id)
            return item;
    }
    return nullptr;
}

void CustomPageIkkuna::ValitseListanRivi(const QString &id)
{
    const QScopedValueRollback<bool> byCode(m_selectingByCode, true);
    if (QTreeWidgetItem *item = listRowOf(id)) {
        Listbox1->setCurrentItem(item);
        item->setSelected(true);
    }
}

void CustomPageIkkuna::showDesign(const QString &content)
{
    Canvas1->design().suorakaiteet = content.isEmpty() ? QStringList{} : render::splitAreaText(content);
    Canvas1->update();
}

void CustomPageIkkuna::TyhjennaKentat()
{
    parkField();
    Canvas1->design().suorakaiteet.clear();
    {
        const QSignalBlocker blocker(Listbox1);
        Listbox1->clearSelection();
        Listbox1->setCurrentItem(nullptr);
    }
    Canvas1->update();
    {
        const QSignalBlocker blocker(nimikentta);
        nimikentta->clear();
    }
    IDkentta->clear();
}

bool CustomPageIkkuna::holdsUnsavedChange() const
{
    const custompages::CustomPageDesign &d = Canvas1->design();
    if (m_fieldArea >= 0 && syottokentta->toPlainText() != d.HaeSuorakaiteenTeksti(m_fieldArea))
        return true;
    // A design without areas can be neither added nor updated: nothing of it would be lost.
    return d.muutettu && d.areaCount() > 0;
}

QString CustomPageIkkuna::discardChangeText()
{
    return ui_text::text("CustomPageIkkuna.kHylkaaMuutokset",
                         "The design has changes that have not been stored. Discard them?");
}

QStringList CustomPageIkkuna::discardChangeButtons()
{
    return {ui_text::text("CustomPageIkkuna.kCancel", "Cancel"),
            ui_text::text("CustomPageIkkuna.kHylkaa", "Discard")};
}

bool CustomPageIkkuna::mayDiscardChange()
{
    if (!holdsUnsavedChange())
        return true;
    if (m_asking)
        return false;
    const QScopedValueRollback<bool> asking(m_asking, true);
    return platform::dialogs().question(discardChangeText(), discardChangeButtons(), {}, this) == 1;
}

void CustomPageIkkuna::reselectEditedDesign()
{
    const QSignalBlocker blocker(Listbox1);
    if (QTreeWidgetItem *item = listRowOf(IDkentta->text())) {
        Listbox1->setCurrentItem(item);
        item->setSelected(true);
        return;
    }
    Listbox1->clearSelection();
    Listbox1->setCurrentItem(nullptr);
}

void CustomPageIkkuna::Listbox1_Change()
{
    // The user's choice of another row (or of none) replaces the design in the editor.
    if (!m_selectingByCode && !mayDiscardChange()) {
        reselectEditedDesign();
        return;
    }
    const QList<QTreeWidgetItem *> selected = Listbox1->selectedItems();
    if (selected.isEmpty()) {
        TyhjennaKentat();
        return;
    }
    const QTreeWidgetItem *row = selected.first();
    // The loaded design replaces the one in the editor, an area text being typed with it.
    parkField();
    IDkentta->setText(row->text(0));
    {
        const QSignalBlocker blocker(nimikentta);
        nimikentta->setText(row->text(1));
    }
    showDesign(row->text(2));
    Canvas1->design().muutettu = false;
}

void CustomPageIkkuna::IDkentta_TextChange()
{
    const bool stored = !IDkentta->text().isEmpty();
    BBPaivita->setEnabled(stored);
    BBPoista->setEnabled(stored);
}

bool CustomPageIkkuna::TallennaUusiCustomSivuTietokantaan()
{
    if (Canvas1->design().areaCount() == 0)
        return false;
    const QString content = Canvas1->design().suorakaiteet.join(QLatin1Char('\n'));
    // A write that failed has been reported; the design stays in the editor as the user made it.
    if (!custompages::library::addDesign(nimikentta->text(), content))
        return false;
    LueTallennetutCustomPagetValikkoon();
    ValitseListanRivi(ViimeksiLisattyTietue());
    return true;
}

void CustomPageIkkuna::BBLisaa_Action()
{
    commitAreaText();
    const bool empty = Canvas1->design().areaCount() == 0;
    if (TallennaUusiCustomSivuTietokantaan() || empty)
        Canvas1->design().muutettu = false;
}

void CustomPageIkkuna::BBPaivita_Action()
{
    commitAreaText();
    setFocus(Qt::OtherFocusReason);
    const QString id = IDkentta->text();
    if (id.isEmpty() || Canvas1->design().areaCount() == 0)
        return;
    const QString content = Canvas1->design().suorakaiteet.join(QLatin1Char('\n'));
    const RowWrite outcome = custompages::library::updateDesign(id, nimikentta->text(), content);
    if (outcome != RowWrite::Written) {
        designNotChanged(outcome, true);
        return;
    }
    LueTallennetutCustomPagetValikkoon();
    ValitseListanRivi(id);
    Canvas1->design().muutettu = false;
}

void CustomPageIkkuna::BBPoista_Action()
{
    // By ID alone: a design whose lines no longer read as areas can be deleted too.
    const QString id = IDkentta->text();
    if (id.isEmpty())
        return;
    const RowWrite outcome = custompages::library::deleteDesign(id);
    if (outcome != RowWrite::Written) {
        designNotChanged(outcome, false);
        return;
    }
    LueTallennetutCustomPagetValikkoon();
    TyhjennaKentat();
    Canvas1->design().muutettu = false;
}

void CustomPageIkkuna::designNotChanged(RowWrite outcome, bool offerAdd)
{
    // A failed write has been reported; the design stays in the editor as the user made it.
    if (outcome == RowWrite::Failed)
        return;
    const QString text = custompages::library::notChangedText(outcome, nimikentta->text());
    // The list shows what the library holds now; the editor keeps the design, its ID and its mark.
    LueTallennetutCustomPagetValikkoon();
    if (!offerAdd) {
        platform::dialogs().caution(text, {}, this);
        return;
    }
    if (platform::dialogs().question(text, custompages::library::offerAddButtons(),
                                     custompages::library::offerAddText(), this) == 0)
        BBLisaa_Action();
}

void CustomPageIkkuna::BBClear_Action()
{
    if (!mayDiscardChange())
        return;
    TyhjennaKentat();
    Canvas1->design().muutettu = false;
}

void CustomPageIkkuna::BBlistanOtsikko_Action()
{
    const custompages::SortStep step = custompages::sortStep(int(lajittelutapa));
    Listbox1->sortItems(step.column, step.ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
    BBlistanOtsikko->setText(step.caption);
    lajittelutapa = step.nextState;
}
