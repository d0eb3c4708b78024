#include "document_window/TextField.h"

#include "document/Dates.h"
#include "document_window/Window1.h"
#include "render/CustomAreaLines.h"
#include "ui_text/Text.h"

#include <QDateTime>
#include <QFocusEvent>
#include <QKeyEvent>

namespace {

constexpr int kHiddenLeft = -200;

const char *const kPartTextColumns[] = {"sivu0_teksti", "sivu1_teksti", "sivu2_teksti", "sivu3_teksti"};

} // namespace

namespace textfield {

std::optional<QString> setAreaText(const QString &areas, int index, const QString &text)
{
    return render::setCustomAreaFields(areas, index, {{render::AreaTextField, text}});
}

} // namespace textfield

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

void tekstinsyottokenttaluokka::keyPressEvent(QKeyEvent *e)
{
    const QString key = keyText(e->key());
    if (!key.isEmpty() && IsantaIkkuna && IsantaIkkuna->tekstinsyottoKentta_KeyDown(key)) {
        e->accept(); // the key that saved does not reach the emptied field
        return;
    }
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        // Shift+Return, or Return on an empty field: a plain line break.
        insertPlainText(QStringLiteral("\n"));
        e->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(e);
}

void tekstinsyottokenttaluokka::focusInEvent(QFocusEvent *e)
{
    QPlainTextEdit::focusInEvent(e);
    if (IsantaIkkuna)
        IsantaIkkuna->tekstinsyottoKentta_GotFocus();
}

void tekstinsyottokenttaluokka::focusOutEvent(QFocusEvent *e)
{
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

void tekstinsyottokenttaluokka::hideOffscreen()
{
    move(kHiddenLeft, y());
    hide();
}

bool tekstinsyottokenttaluokka::TallennaTeksti(const QString &text)
{
    if (text.isEmpty() || m_saving || !IsantaIkkuna)
        return false;
    m_saving = true;
    const bool written = writeText(text);
    if (written) {
        IsantaIkkuna->Canvas1()->update();
        setPlainText(QString());
        move(kHiddenLeft, y());
        IsantaIkkuna->tekstikentallaFocus = false;
        hide();
        IsantaIkkuna->KuvaNakymastaPalautus();
    }
    m_saving = false;
    return written;
}

bool tekstinsyottokenttaluokka::writeText(const QString &text)
{
    Window1 &w = *IsantaIkkuna;
    document::DocumentStore &store = w.store();
    const QString typing = ui_text::text("kielet.UndoTekstit_kirjoitus", "Typing");

    if (w.sivuIDjaSuorakaide.size() >= 2) {
        const qint64 pageId = w.sivuIDjaSuorakaide.at(0);
        const int areaIndex = int(w.sivuIDjaSuorakaide.at(1));
        const document::QueryResult rows = store.latr_kysyTietokannasta(
            QStringLiteral("SELECT tekstivara1 FROM sivut WHERE ID=?"), {QVariant::fromValue(pageId)});
        if (!rows || rows->isEmpty())
            return false;
        const std::optional<QString> areas =
            textfield::setAreaText(rows->first().text(QStringLiteral("tekstivara1")), areaIndex, text);
        if (!areas)
            return false;
        // Text Undo could not take back is not written (the journal told the user why).
        if (!w.TeeUndoTapahtumaKirjaus(typing, QStringLiteral("sivut"), QStringLiteral("ID"), pageId))
            return false;
        if (!store.latr_lisaaTietokantaan(
                QStringLiteral("UPDATE sivut SET tekstivara1=?, muutospv=? WHERE ID=?"),
                {*areas, document::nowText(), QVariant::fromValue(pageId)})) {
            w.discardLastUndoStep();
            return false;
        }
        w.sivuIDjaSuorakaide.clear();
        return true;
    }

    const int part = qBound(0, osumapaikka, 3);
    if (!w.TeeUndoTapahtumaKirjaus(typing, QStringLiteral("sivut"), QStringLiteral("ID"), TietueenNumero))
        return false;
    // The column name comes from the fixed list above.
    const QString sql = QStringLiteral("UPDATE sivut SET %1=?, muutospv=? WHERE ID=?")
                            .arg(QLatin1String(kPartTextColumns[part]));
    if (!store.latr_lisaaTietokantaan(sql,
                                      {text, document::nowText(), QVariant::fromValue(TietueenNumero)})) {
        w.discardLastUndoStep();
        return false;
    }
    return true;
}
