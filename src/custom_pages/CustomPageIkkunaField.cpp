// The field laid over an area to type its text, and the highlight of the button that would save.
#include "custom_pages/CustomPageIkkuna.h"

#include "custom_pages/CustomPageValintakangas.h"
#include "custom_pages/DesignLibrary.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QSignalBlocker>
#include <QToolButton>

#include <cmath>

namespace {

const QRect kParkedField(-20, 20, 10, 10);

} // namespace

CustomAreaTextField::CustomAreaTextField(CustomPageIkkuna *window, QWidget *parent)
    : QPlainTextEdit(parent), m_window(window)
{
    setObjectName(QStringLiteral("syottokentta"));
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setTabChangesFocus(true);
}

void CustomAreaTextField::keyPressEvent(QKeyEvent *event)
{
    // Keypad Enter commits; the key goes no further (the field is parked and the focus is the window's).
    if (event->key() == Qt::Key_Enter) {
        event->accept();
        m_window->syottokentta_Enter();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void CustomAreaTextField::focusOutEvent(QFocusEvent *event)
{
    QPlainTextEdit::focusOutEvent(event);
    // A menu, a message box or another application taking over is no move of the focus.
    switch (event->reason()) {
    case Qt::PopupFocusReason:
    case Qt::ActiveWindowFocusReason:
    case Qt::MenuBarFocusReason:
        return;
    default:
        m_window->syottokentta_LostFocus();
    }
}

void CustomPageIkkuna::parkField()
{
    m_fieldArea = -1;
    SyottoKenttaaMuutettu = false;
    const bool hadFocus = syottokentta->hasFocus();
    {
        const QSignalBlocker blocker(syottokentta);
        syottokentta->clear();
    }
    syottokentta->setGeometry(kParkedField);
    syottokentta->hide();
    // A hidden field must not keep the keys that follow.
    if (hadFocus)
        setFocus(Qt::OtherFocusReason);
}

void CustomPageIkkuna::commitField(Commit kind)
{
    if (m_committing || m_fieldArea < 0)
        return;
    m_committing = true;
    const int area = m_fieldArea;
    const QString text = syottokentta->toPlainText();
    m_fieldArea = -1;
    const QStringList before = Canvas1->design().suorakaiteet;
    Canvas1->SijoitaSuorakaiteenTeksti(area, text);
    // Enter commits as a focus loss does: the design holds the text now, so it is the design that has
    // changed, and no highlight is left standing for a text that was already taken in. A text put back
    // unchanged changes nothing, and nothing would be lost without it.
    Q_UNUSED(kind);
    parkField();
    if (Canvas1->design().suorakaiteet != before)
        Canvas1->design().muutettu = true;
    Canvas1->update();
    m_committing = false;
}

void CustomPageIkkuna::commitAreaText()
{
    commitField(Commit::FocusLoss);
}

void CustomPageIkkuna::syottokentta_LostFocus()
{
    commitField(Commit::FocusLoss);
}

void CustomPageIkkuna::syottokentta_Enter()
{
    commitField(Commit::Enter);
}

void CustomPageIkkuna::AvaaSyottokenttaEditoitavaksi(CustomPageValintakangas *canvas, qint64 x, qint64 y)
{
    // The field lies over this window's own canvas only.
    if (canvas != Canvas1)
        return;
    // A field still open gives its text to its own area first.
    commitAreaText();
    const custompages::CustomPageDesign &d = canvas->design();
    const qint64 i = d.MikaSuorakaideAlue(x, y);
    const QList<qint64> dims = d.SuorakaiteenMitat(i);
    if (i < 0 || dims.size() < 4)
        return;
    const auto cells = [](qint64 n, qint64 size) { return int(std::trunc(double(n * size) / 8.0)); };
    syottokentta->setGeometry(canvas->x() + cells(dims.at(0), d.me_leveys),
                              canvas->y() + cells(dims.at(1), d.me_korkeus), cells(dims.at(2), d.me_leveys),
                              cells(dims.at(3), d.me_korkeus));
    const QString text = d.HaeSuorakaiteenTeksti(i);
    {
        const QSignalBlocker blocker(syottokentta);
        syottokentta->setPlainText(text);
    }
    if (!text.isEmpty())
        SyottoKenttaaMuutettu = true;
    m_fieldArea = int(i);
    syottokentta->show();
    syottokentta->raise();
    syottokentta->selectAll();
    syottokentta->setFocus(Qt::OtherFocusReason);
}

void CustomPageIkkuna::Canvas1_DoubleClick(qint64 x, qint64 y)
{
    commitAreaText();
    AvaaSyottokenttaEditoitavaksi(Canvas1, x, y);
}

void CustomPageIkkuna::nimikentta_TextChange()
{
    if (Canvas1->design().areaCount() > 0)
        Canvas1->design().muutettu = true;
}

void CustomPageIkkuna::Timer1_Action()
{
    using custompages::SaveHighlight;
    const SaveHighlight h = custompages::saveHighlight(Canvas1->design().muutettu, IDkentta->text().isEmpty(),
                                                       SyottoKenttaaMuutettu);
    if (h == SaveHighlight::Hidden) {
        Korostusvari->hide();
        return;
    }
    const QToolButton *button = h == SaveHighlight::AtAdd ? BBLisaa : BBPaivita;
    Korostusvari->move(button->x() - 2, button->y() - 2);
    Korostusvari->show();
}
