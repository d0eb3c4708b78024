#pragma once

#include <QPlainTextEdit>

class Window1;

// The in-place text field a page text is typed into over a page part or a custom-page area.
class tekstinsyottokenttaluokka : public QPlainTextEdit
{
    Q_OBJECT
public:
    explicit tekstinsyottokenttaluokka(Window1 *host, QWidget *parent);

    Window1 *IsantaIkkuna = nullptr;
    int osumapaikka = 0;        // the page part (0 to 3) being typed into
    qint64 TietueenNumero = -1; // row ID of the page

    // Writes a non-empty text to the page part or custom area the field was opened for, with an undo
    // step, then empties and hides the field and ends the window's freeze frame. An empty text does
    // nothing. A failed write keeps the field open with its text. True when the text was written.
    bool TallennaTeksti(const QString &text);

    // Moves the field off the visible area and hides it.
    void hideOffscreen();

    // The key text the window's key handler is given: "\r" for Return, "\x03" for Enter.
    static QString keyText(int key);

protected:
    void keyPressEvent(QKeyEvent *e) override;
    void focusInEvent(QFocusEvent *e) override;
    void focusOutEvent(QFocusEvent *e) override;

private:
    bool writeText(const QString &text);
    bool m_saving = false;
};

namespace textfield {

// Sets the text of area `index` (canvas/CustomAreaAt.h tells how areas are counted) of a custom
// page's area list; other lines, line ends and fields stay as they are. Nothing when there is no
// such area.
std::optional<QString> setAreaText(const QString &areas, int index, const QString &text);

} // namespace textfield
