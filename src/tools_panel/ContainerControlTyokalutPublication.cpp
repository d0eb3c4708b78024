// The Publication page: showing a publication's values, marking the typed fields and saving them.
#include "tools_panel/ContainerControlTyokalut.h"

#include "document/Dates.h"
#include "document/PageTableResize.h"
#include "document/PublicationSave.h"
#include "platform/Appearance.h"
#include "platform/Dialogs.h"
#include "platform/EventScope.h"
#include "platform/Sound.h"
#include "ui_text/Catalogue.h"
#include "ui_text/Globaalit.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QScopedValueRollback>
#include <QSignalBlocker>
#include <QTreeWidget>

#include <utility>

// ---- Loading

void ContainerControlTyokalut::naytaJulkaisu(const document::PublicationLoad &load)
{
    QScopedValueRollback loading(m_loading, true);
    if (load.publicationRead) {
        m_shownDeadline = load.deadline;
        for (size_t i = 0; i < m_fields.size(); ++i) {
            // A field whose edit is held back keeps what was typed until it can be written.
            if (!load.Julkaisu_kentta[i] || Julkaisukenttaa_muutettu[i])
                continue;
            // A one-line field shows a value with line breaks on its one line, as the window title
            // does; the stored value changes only when the user edits it.
            const QString shown = m_fields[i]->isMultiLine()
                                      ? *load.Julkaisu_kentta[i]
                                      : globaalit::titleOnOneLine(*load.Julkaisu_kentta[i]);
            // The field the user is in keeps its text, caret and selection; it shows the value once
            // the keyboard leaves it unedited. A save's own reload shows what it wrote.
            if (holdsKeyboard(m_fields[i]) && !m_committing[i]) {
                if (m_fields[i]->toPlainText() != shown)
                    m_notShown[i] = shown;
                else
                    m_notShown[i].reset();
                continue;
            }
            m_notShown[i].reset();
            if (m_fields[i]->toPlainText() != shown) {
                const QSignalBlocker block(m_fields[i]);
                m_fields[i]->setPlainText(shown);
            }
        }
        {
            const QSignalBlocker b1(m_useSections);
            const QSignalBlocker b2(m_cover);
            const QSignalBlocker b3(m_radios[0]);
            const QSignalBlocker b4(m_radios[1]);
            m_useSections->setChecked(load.CB_Kayta_arkkijakoa);
            if (!cb_kansisivut_erikseen_muutettu)
                m_cover->setChecked(load.CB_Kansisivut_erikseen);
            // A choice of the user's that is still to be written stays, as typed fields do.
            if (!kansinumerointiaMuutettu) {
                if (load.RBkansisivunumerotErikseen1)
                    m_radios[1]->setChecked(true);
                else
                    m_radios[0]->setChecked(true);
            }
        }
        // What the controls' handlers would have shown, without their saves.
        m_coverGroup->setVisible(m_cover->isChecked());
        applyPrintSectionsCaption();
        if (!m_countRefused)
            VarjaaSivumaaralukuJosPariton(document::leadingNumber(m_fields[9]->toPlainText()).value);
    }
    if (load.VariLista) {
        const bool hadSelection = !m_list->selectedItems().isEmpty();
        fillColourList(*load.VariLista);
        if (hadSelection)
            VariLista_Change();
    }
    if (load.varienMaara)
        m_colourCount->setText(*load.varienMaara);
}

void ContainerControlTyokalut::applyPrintSectionsCaption()
{
    m_captions[9]->setText(m_useSections->isChecked() ? kielet::FP_otsi_arkin_sivumaara()
                                                      : kielet::FP_info_otsikko_sivuja());
}

// ---- Publication page

void ContainerControlTyokalut::Julkaisu_kentta_TextChange(Julkaisu_kentta *field)
{
    if (m_loading || !IsantaIkkuna || !IsantaIkkuna->panelHostOpenedFully())
        return;
    Julkaisukenttaa_muutettu[size_t(field->index)] = true;
    ++m_editSerial;
    if (field->index == 9 && !m_countRefused)
        VarjaaSivumaaralukuJosPariton(document::leadingNumber(field->toPlainText()).value);
}

bool ContainerControlTyokalut::holdsKeyboard(const QWidget *field)
{
    // The window's focus widget: also while a menu is open or another program is in front, the keys
    // come back to it.
    return field->isVisible() && field->window()->focusWidget() == field;
}

void ContainerControlTyokalut::showWhatWasNotShown(Julkaisu_kentta *field)
{
    const size_t i = size_t(field->index);
    if (m_notShown[i] && !Julkaisukenttaa_muutettu[i]) {
        const QSignalBlocker block(field);
        field->setPlainText(*std::exchange(m_notShown[i], std::nullopt));
    }
}

void ContainerControlTyokalut::Julkaisu_kentta_LostFocus(Julkaisu_kentta *field)
{
    showWhatWasNotShown(field);
    if (m_saving)
        return;
    if (field->index == 3) {
        const QString text = field->toPlainText();
        if (text.trimmed().isEmpty()) {
            showDeadlineState(0);
        } else if (const std::optional<QDate> date = document::parseShortDate(text)) {
            // Showing the date in its own form is no edit: passing through the field writes nothing.
            const QSignalBlocker block(field);
            field->setPlainText(document::shortDateText(*date));
            showDeadlineState(0);
        } else {
            showDeadlineState(1);
            field->setPlainText(QString());
        }
    }
    if (field->index == 9 && !m_useSections->isChecked() && !m_countRefused)
        VarjaaSivumaaralukuJosPariton(document::leadingNumber(field->toPlainText()).value);
    // The save may wait for a locked file and ask about pages: after the focus change, not inside it.
    // The focus passing through unedited fields writes nothing, and an edit whose write was just refused
    // is not tried again by the focus moving on: the next edit, Return or a command tries it.
    platform::afterEvents(this, [this] {
        if (hasPendingEdits() && m_editSerial != m_failedSerial)
            tallennaMuutetut_julkaisutiedot();
    });
}

bool ContainerControlTyokalut::Julkaisu_kentta_KeyDown(Julkaisu_kentta *field, QKeyEvent *key)
{
    if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
        return false;
    // Shift+Return types a line break in the multi-line Info field.
    if (field->isMultiLine() && (key->modifiers() & Qt::ShiftModifier))
        return false;
    // Return in an unedited field is done with it, as leaving it is.
    showWhatWasNotShown(field);
    tallennaMuutetut_julkaisutiedot();
    return true;
}

void ContainerControlTyokalut::CB_Kansisivut_erikseen_Action()
{
    if (m_loading)
        return;
    cb_kansisivut_erikseen_muutettu = true;
    ++m_editSerial;
    m_coverGroup->setVisible(m_cover->isChecked());
    tallennaMuutetut_julkaisutiedot();
}

void ContainerControlTyokalut::RBkansisivunumerotErikseen_Action()
{
    if (m_loading)
        return;
    kansinumerointiaMuutettu = true;
    ++m_editSerial;
    tallennaMuutetut_julkaisutiedot();
}

QColor ContainerControlTyokalut::markColour(int r, int g, int b) const
{
    const QColor mark(r, g, b);
    // On a dark panel the dark red would not read; the same hue, lighter.
    return platform::isDarkAppearance() ? mark.lighter(230) : mark;
}

void ContainerControlTyokalut::VarjaaSivumaaralukuJosPariton(qint64 count)
{
    // A hint only: the count is valid, it just does not fill whole sheets.
    Julkaisu_kentta *f = m_fields[9];
    QPalette palette = f->palette();
    QFont font = f->font();
    const bool multipleOf4 = count % 4 == 0;
    palette.setColor(QPalette::Text,
                     multipleOf4 ? this->palette().color(QPalette::Text) : markColour(171, 0, 0));
    palette.setColor(QPalette::Base, this->palette().color(QPalette::Base));
    font.setBold(!multipleOf4);
    f->setPalette(palette);
    f->setFont(font);
}

void ContainerControlTyokalut::markField(int index, bool refused)
{
    // A refused value stands out from the hint above: the field's ground turns red as well, and the
    // reason is at hand under the pointer.
    Julkaisu_kentta *f = m_fields[size_t(index)];
    QPalette palette = f->palette();
    QFont font = f->font();
    const bool dark = platform::isDarkAppearance();
    palette.setColor(QPalette::Text, refused ? (dark ? QColor(255, 200, 200) : QColor(140, 0, 0))
                                             : this->palette().color(QPalette::Text));
    palette.setColor(QPalette::Base, refused ? (dark ? QColor(110, 20, 20) : QColor(255, 205, 205))
                                             : this->palette().color(QPalette::Base));
    font.setBold(refused);
    f->setPalette(palette);
    f->setFont(font);
    f->setToolTip(refused ? kPagesPerSectionRefused().arg(document::kMaxPages) : QString());
}

void ContainerControlTyokalut::showPageCountMark(bool refused9, bool refused10)
{
    m_countRefused = refused9 || refused10;
    markField(9, refused9);
    markField(10, refused10);
    if (!refused9)
        VarjaaSivumaaralukuJosPariton(document::leadingNumber(m_fields[9]->toPlainText()).value);
}

void ContainerControlTyokalut::showDeadlineState(int state)
{
    Otsi *caption = m_captions[7];
    QPalette palette = caption->palette();
    if (state == 0) {
        palette.setColor(QPalette::WindowText, this->palette().color(QPalette::WindowText));
        caption->setText(kielet::FP_otsi_deadline());
        m_captions[12]->show();
    } else {
        palette.setColor(QPalette::WindowText, markColour(163, 0, 0));
        caption->setText(kielet::FP_otsi_deadline() + QLatin1Char(' ') + kielet::mk_kayta_lyhyttaPaivaysta());
        m_captions[12]->hide();
    }
    caption->setPalette(palette);
    // The longer text wraps in the room left of the field, above the countdown.
    caption->setWordWrap(state != 0);
    caption->setGeometry(state == 0 ? QRect(23, 358, 69, 18) : QRect(23, 343, 97, 38));
}

bool ContainerControlTyokalut::hasPendingEdits() const
{
    for (bool marked : Julkaisukenttaa_muutettu) {
        if (marked)
            return true;
    }
    return cb_kansisivut_erikseen_muutettu || kansinumerointiaMuutettu;
}

bool ContainerControlTyokalut::commitPendingEdits()
{
    if (!hasPendingEdits())
        return true;
    tallennaMuutetut_julkaisutiedot();
    return !hasPendingEdits();
}

void ContainerControlTyokalut::clearPublicationMarks()
{
    Julkaisukenttaa_muutettu.fill(false);
    cb_kansisivut_erikseen_muutettu = false;
    kansinumerointiaMuutettu = false;
    CB_Kayta_arkkijakoa_muutettu = false;
}

void ContainerControlTyokalut::reportWriteFailure(const QString &error)
{
    platform::beep();
    platform::dialogs().caution(error, {}, window());
}

bool ContainerControlTyokalut::noDocumentToWrite(bool tell)
{
    if (!IsantaIkkuna->panelHostDocumentFile().isEmpty())
        return false;
    if (tell && !IsantaIkkuna->panelHostHeldFile().isEmpty())
        IsantaIkkuna->panelHostTellDocumentGone();
    return true;
}

bool ContainerControlTyokalut::refuseWithoutDocument()
{
    if (!noDocumentToWrite(false))
        return false;
    if (IsantaIkkuna->panelHostHeldFile().isEmpty()) {
        // A window that never had a document: nothing can ever be written, nothing to hold.
        clearPublicationMarks();
        return true;
    }
    // Nothing is recreated: the edit stays typed and marked, and the user hears why once per edit.
    if (m_goneToldSerial != m_editSerial) {
        m_goneToldSerial = m_editSerial;
        IsantaIkkuna->panelHostTellDocumentGone();
    }
    return true;
}

void ContainerControlTyokalut::tallennaMuutetut_julkaisutiedot()
{
    // A message box taking the focus, or a reload, must not start a second save inside this one.
    if (m_saving || !IsantaIkkuna)
        return;
    QScopedValueRollback saving(m_saving, true);
    const QDateTime now = QDateTime::currentDateTime();
    auto text = [this](int i) { return m_fields[size_t(i)]->toPlainText(); };
    const auto &marked = Julkaisukenttaa_muutettu;

    if (refuseWithoutDocument())
        return;
    const QString path = IsantaIkkuna->panelHostDocumentFile();

    // Counts that give no page table hold back only the page-table step and the values it depends on;
    // every other marked field is written. An untouched count (a new document's empty one) is no edit
    // to refuse: the page table is then simply left as it is.
    const bool countEdited = marked[9] || marked[10] || cb_kansisivut_erikseen_muutettu;
    // A pages field the user did not type into counts as the number its text begins with, 0 when
    // none (a new document's empty one); only what was typed into it is refused for holding none.
    const bool pagesUntyped = !marked[9] && !document::leadingNumber(text(9)).present;
    const document::PageCount count = document::pageCountFromTexts(
        pagesUntyped ? QStringLiteral("0") : text(9), text(10), m_cover->isChecked());
    const bool holdCount = !count.ok() && countEdited;
    if (holdCount) {
        const bool sectionsAtFault = count.problem == document::PageCount::Problem::TooMany &&
                                     document::leadingNumber(text(10)).value > 1;
        showPageCountMark(true, sectionsAtFault);
        const QString refused = text(9) + QLatin1Char('\n') + text(10);
        if (refused != m_countRefusalTold) {
            m_countRefusalTold = refused;
            platform::beep();
            platform::dialogs().caution(kPagesPerSectionRefused().arg(document::kMaxPages), {}, window());
        }
    } else {
        showPageCountMark(false, false);
        m_countRefusalTold.clear();
    }

    document::PublicationEdit edit;
    edit.muutospv = now;
    bool written = false; // a marked value goes into this save
    const std::pair<int, std::optional<QString> *> texts[] = {{0, &edit.julkaisun_nimi},
                                                              {1, &edit.julkaisun_volume},
                                                              {2, &edit.julkaisun_numero},
                                                              {5, &edit.editoijan_nimi},
                                                              {6, &edit.kustantaja},
                                                              {7, &edit.painopaikka},
                                                              {8, &edit.info}};
    for (const auto &[i, column] : texts) {
        if (marked[size_t(i)]) {
            *column = text(i);
            written = true;
        }
    }
    if (marked[3]) {
        written = true;
        // A deadline that names no date keeps the stored one; the caption says why. The same date
        // again keeps the stored time of day.
        if (const std::optional<QDate> date = document::parseShortDate(text(3))) {
            if (date != m_shownDeadline)
                edit.deadline = QDateTime(*date, QTime(0, 0));
        } else if (!text(3).trimmed().isEmpty()) {
            showDeadlineState(1);
        }
    }
    if (kansinumerointiaMuutettu) {
        edit.integervara1 = m_radios[1]->isChecked();
        written = true;
    }
    if (!holdCount) {
        if (marked[9])
            edit.arkin_sivumaara = document::leadingNumber(text(9)).value;
        if (marked[10])
            edit.arkkien_kokonaismaara = document::leadingNumber(text(10)).value;
        if (cb_kansisivut_erikseen_muutettu)
            edit.kansisivut_erikseen = m_cover->isChecked();
        // Only a count the user changed moves the page table, and the save takes the others from the
        // file, not from what this panel last showed of them.
        if (countEdited)
            edit.heldPages = IsantaIkkuna->panelHostHeldPageNumbers();
        written = written || countEdited;
    }
    // Only a refused count was typed: nothing to write, not even the change time.
    if (holdCount && !written)
        return;

    const document::PublicationSaveResult result = document::savePublication(
        path, IsantaIkkuna->panelHostPublicationId(), edit, document::askShrinkThroughDialogs);
    // Whatever refused it, the edit is not tried (and told) again by the focus moving on.
    if (result.status != document::PublicationSaveResult::Status::Saved &&
        result.status != document::PublicationSaveResult::Status::Declined)
        m_failedSerial = m_editSerial;
    switch (result.status) {
    case document::PublicationSaveResult::Status::Failed:
        // The typed values and their marks stay, so the next save writes them.
        reportWriteFailure(result.error);
        return;
    case document::PublicationSaveResult::Status::CountRefused:
        // With the counts another program stored meanwhile, the typed one gives no page table: kept
        // typed and marked, and shown with the stored ones.
        platform::beep();
        platform::dialogs().caution(kPagesPerSectionRefused().arg(document::kMaxPages), {}, window());
        IsantaIkkuna->panelHostReload();
        return;
    case document::PublicationSaveResult::Status::NoRow:
        // Nothing to write into: the typed values and their marks stay, and the user hears why.
        reportWriteFailure(document::PublicationSaveResult::kNoPublicationRow());
        return;
    case document::PublicationSaveResult::Status::ChangedSinceAsked:
        // The answer was for pages that are no longer as they were: kept typed and marked, so the
        // next save asks about the pages as they are now.
        reportWriteFailure(document::PublicationSaveResult::kChangedSinceAsked());
        IsantaIkkuna->panelHostReload();
        return;
    case document::PublicationSaveResult::Status::Declined: {
        // Nothing was written: the fields go back to what the document holds.
        const QScopedValueRollback committing(m_committing, marked);
        clearPublicationMarks();
        showPageCountMark(false, false);
        IsantaIkkuna->panelHostReload();
        return;
    }
    case document::PublicationSaveResult::Status::Saved:
        break;
    }
    // The title shows what the document now holds.
    if (marked[0] || marked[1] || marked[2])
        IsantaIkkuna->panelHostSetTitle(document::julkaisunOtsikko(text(0), text(1), text(2)));
    const QScopedValueRollback committing(m_committing, marked);
    const bool held9 = holdCount && marked[9];
    const bool held10 = holdCount && marked[10];
    const bool heldCover = holdCount && cb_kansisivut_erikseen_muutettu;
    clearPublicationMarks();
    Julkaisukenttaa_muutettu[9] = held9;
    Julkaisukenttaa_muutettu[10] = held10;
    cb_kansisivut_erikseen_muutettu = heldCover;
    if (!text(3).isEmpty()) {
        if (const std::optional<QDate> date = document::parseShortDate(text(3)))
            m_countdown->setText(
                globaalit::paivastaPaivaan(QDateTime::currentDateTime(), QDateTime(*date, QTime(0, 0))));
    }
    IsantaIkkuna->panelHostReload();
}
