#include "document_window/TextField.h"

#include "document/FileIdentity.h"
#include "document/RecordSet.h"
#include "document_window/TextEntry.h"
#include "document_window/Window1.h"
#include "platform/Dialogs.h"
#include "platform/EventScope.h"
#include "platform/Sound.h"
#include "render/AreaTextEdit.h"
#include "ui_text/Text.h"

#include <QFocusEvent>
#include <QKeyEvent>

namespace {

constexpr int kHiddenLeft = -200;

QString typingStep()
{
    return ui_text::text("kielet.UndoTekstit_kirjoitus", "Typing");
}

QString pageChangedText()
{
    // No later save can write the text where it was typed, and every put-away would ask again: the
    // message says the way out.
    return ui_text::text("tekstinsyottokenttaluokka.kSivuMuuttui",
                         "The page was changed while you were typing, so the text was not saved. The text "
                         "is still in its field; empty the field to put it away.");
}

} // namespace

tekstinsyottokenttaluokka::tekstinsyottokenttaluokka(Window1 *host, QWidget *parent)
    : QPlainTextEdit(parent), IsantaIkkuna(host)
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setTabChangesFocus(true);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Base, Qt::white);
    p.setColor(QPalette::Text, Qt::black);
    setPalette(p);
    QFont f = font();
    f.setPointSizeF(f.pointSizeF() > 0 ? f.pointSizeF() * 0.85 : 10.0);
    setFont(f);
}

QString tekstinsyottokenttaluokka::keyText(int key)
{
    if (key == Qt::Key_Return)
        return QString(QChar(13));
    if (key == Qt::Key_Enter)
        return QString(QChar(3));
    return {};
}

void tekstinsyottokenttaluokka::openOver(const textentry::Opening &opening, const QString &documentPath)
{
    Tietokantatiedosto = documentPath;
    m_openedIdentity = document::fileIdentity(documentPath);
    TietueenNumero = opening.target.pageId;
    osumapaikka = opening.target.part;
    divisionAtOpening = opening.target.division;
    areaIndex = opening.target.area ? opening.areaIndex : -1;
    areasAtOpening = opening.target.area ? opening.target.areasBefore : QString();
    loadedText = opening.text;
    setGeometry(opening.box);
    setPlainText(opening.text);
    show();
    raise();
    selectAll();
    setFocus(Qt::MouseFocusReason);
}

bool tekstinsyottokenttaluokka::hasChangeToSave(const QString &text) const
{
    // Emptied after its page changed under it, the field holds nothing of the user's that the page could
    // still take: it is put away unwritten.
    return TietueenNumero > 0 && text != loadedText && !(m_targetChanged && text.isEmpty());
}

bool tekstinsyottokenttaluokka::holdsUnsavedText() const
{
    return isVisibleTo(parentWidget()) && hasChangeToSave(toPlainText());
}

bool tekstinsyottokenttaluokka::holdsRefusedText() const
{
    return holdsUnsavedText() && m_refusedText == toPlainText();
}

void tekstinsyottokenttaluokka::putAway()
{
    parkAfterSave();
}

void tekstinsyottokenttaluokka::keyPressEvent(QKeyEvent *e)
{
    const QString key = keyText(e->key());
    if (!key.isEmpty() && IsantaIkkuna && IsantaIkkuna->tekstinsyottoKentta_KeyDown(key)) {
        e->accept(); // the key that saved does not reach the emptied field
        return;
    }
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        // Shift+Return, or Return with nothing to save: a plain line break.
        insertPlainText(QStringLiteral("\n"));
        e->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(e);
}

void tekstinsyottokenttaluokka::focusInEvent(QFocusEvent *e)
{
    const platform::EventScope focusChange;
    QPlainTextEdit::focusInEvent(e);
    if (IsantaIkkuna)
        IsantaIkkuna->tekstinsyottoKentta_GotFocus();
}

void tekstinsyottokenttaluokka::focusOutEvent(QFocusEvent *e)
{
    // The save of a focus change runs in it; what it has to tell comes after the change.
    const platform::EventScope focusChange;
    QPlainTextEdit::focusOutEvent(e);
    // A menu, a dialog or another window taking the focus for a while is no reason to save.
    switch (e->reason()) {
    case Qt::PopupFocusReason:
    case Qt::ActiveWindowFocusReason:
    case Qt::MenuBarFocusReason:
        return;
    default:
        break;
    }
    if (IsantaIkkuna && !m_saving)
        IsantaIkkuna->tekstinsyottoKentta_LostFocus();
}

void tekstinsyottokenttaluokka::forgetTarget()
{
    TietueenNumero = -1;
    osumapaikka = 0;
    areaIndex = -1;
    areasAtOpening.clear();
    divisionAtOpening = -1;
    m_targetChanged = false;
    m_refusedText.reset();
    loadedText.clear();
    IDnumeroJoukko.clear();
    m_openedIdentity.clear();
}

void tekstinsyottokenttaluokka::hideOffscreen()
{
    // Forgotten first: hiding the focused field takes its focus, and that must find nothing to save.
    forgetTarget();
    move(kHiddenLeft, y());
    hide();
}

document::TextTarget tekstinsyottokenttaluokka::target(const QString &text) const
{
    document::TextTarget t;
    t.pageId = TietueenNumero;
    t.part = osumapaikka;
    t.division = divisionAtOpening;
    if (areaIndex >= 0) {
        t.area = true;
        t.areasBefore = areasAtOpening;
        // An area the list no longer has leaves the list unchanged, which the write refuses.
        t.areasAfter = render::areasWithText(areasAtOpening, areaIndex, text).value_or(QString());
    }
    return t;
}

std::optional<document::TextTarget> tekstinsyottokenttaluokka::areaTarget(const QString &text) const
{
    if (TietueenNumero <= 0 || areaIndex < 0)
        return std::nullopt;
    return target(text);
}

void tekstinsyottokenttaluokka::reportFailure(const document::TextWriteResult &result, const QString &text)
{
    switch (result.outcome) {
    case document::TextWriteOutcome::NoDocument:
        if (!IsantaIkkuna || !IsantaIkkuna->refuseEditOfGoneDocument())
            document::reportWriteConnectionFailure();
        return;
    case document::TextWriteOutcome::Changed:
        // The part or area the field lies over is no longer there: no later save can write the text
        // there either, so emptying the field is enough to put it away.
        m_targetChanged = true;
        platform::beep();
        platform::dialogs().caution(pageChangedText(), text, window());
        return;
    case document::TextWriteOutcome::NotRecorded:
        return;
    case document::TextWriteOutcome::Failed:
    case document::TextWriteOutcome::Written:
        break;
    }
    // The typed text also goes with the message, where it can be copied.
    platform::beep();
    platform::dialogs().caution(result.error, text, window());
}

void tekstinsyottokenttaluokka::parkAfterSave()
{
    Window1 *host = IsantaIkkuna;
    const bool saving = m_saving;
    m_saving = true;
    setPlainText(QString());
    hideOffscreen();
    m_saving = saving;
    if (!host)
        return;
    host->tekstikentallaFocus = false;
    host->Canvas1()->update();
    host->KuvaNakymastaPalautus();
}

bool tekstinsyottokenttaluokka::finishSave(const QString &path, const QString &text,
                                           const std::function<bool()> &recordUndoStep,
                                           const std::function<document::TextWriteResult()> &write)
{
    bool written = false;
    const QByteArray identity = path.isEmpty() ? QByteArray() : document::fileIdentity(path);
    if (path.isEmpty()) {
        reportFailure({document::TextWriteOutcome::NoDocument, {}}, text);
    } else if (!m_openedIdentity.isEmpty() && !identity.isEmpty() && identity != m_openedIdentity) {
        // Another file was renamed over the document while the field was open: its page is not the
        // page the text was typed over, whatever it holds.
        reportFailure({document::TextWriteOutcome::Changed, {}}, text);
    } else {
        // No step, no write: a text Undo could not take back is not written, and the field keeps it
        // (the journal has told the user why).
        if (!recordUndoStep()) {
            reportFailure({document::TextWriteOutcome::NotRecorded, {}}, text);
        } else {
            const document::TextWriteResult result = write();
            written = result.ok();
            if (!written) {
                if (IsantaIkkuna)
                    IsantaIkkuna->discardLastUndoStep();
                reportFailure(result, text);
            }
        }
    }
    m_saving = false;
    if (!written)
        m_refusedText = text;
    // Whatever asked for the save (a key, a click, a scroll, a command), a text not written stays in
    // the open field.
    if (written)
        parkAfterSave();
    return written;
}

bool tekstinsyottokenttaluokka::TallennaTeksti(const QString &text)
{
    if (m_saving || !IsantaIkkuna || !hasChangeToSave(text))
        return false;
    m_saving = true;
    Window1 *host = IsantaIkkuna;
    const document::TextTarget t = target(text);
    return finishSave(
        Tietokantatiedosto, text,
        [&] {
            return host->TeeUndoTapahtumaKirjaus(typingStep(), QStringLiteral("sivut"), QStringLiteral("ID"),
                                                 t.pageId);
        },
        [&] {
            return t.area ? document::PaivitaCustSivunTeksti(Tietokantatiedosto, t)
                          : document::writePageText(Tietokantatiedosto, t, text);
        });
}

bool tekstinsyottokenttaluokka::TallennaTeksti_uusiEiToimiva(const QString &text)
{
    if (m_saving || !IsantaIkkuna || IDnumeroJoukko.isEmpty() || text.isEmpty())
        return false;
    m_saving = true;
    Window1 *host = IsantaIkkuna;
    const QString path = host->latr_tietokantaTiedosto();
    const QList<qint64> keys = document::distinctKeys(IDnumeroJoukko);
    return finishSave(
        path, text,
        [&] {
            return host->TeeUndoTapahtumaKirjaus(typingStep(), QStringLiteral("sivut"), QStringLiteral("ID"),
                                                 keys);
        },
        [&] {
            return document::writeTextToPages(path, document::PageKey::Id, keys, osumapaikka, text,
                                              areaTarget(text));
        });
}

QString tekstinsyottokenttaluokka::closeUnsavedText()
{
    return ui_text::text("tekstinsyottokenttaluokka.kSulkeminenTallentamatta",
                         "The page text could not be saved. Close the window anyway? The text is then lost.");
}

QString tekstinsyottokenttaluokka::keepEditingText()
{
    return ui_text::text("tekstinsyottokenttaluokka.kJatkaMuokkausta", "Keep Editing");
}

QString tekstinsyottokenttaluokka::closeAnywayText()
{
    return ui_text::text("tekstinsyottokenttaluokka.kSuljeSilti", "Close");
}
