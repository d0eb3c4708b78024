#pragma once

#include "document/PageTexts.h"

#include <QList>
#include <QPlainTextEdit>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

class Window1;
namespace textentry {
struct Opening;
}

// The in-place text field a page text is typed into over a page part or a custom-page area. It knows
// where its text goes only while it is open: parking it drops the page, the area and the page list.
class tekstinsyottokenttaluokka : public QPlainTextEdit
{
    Q_OBJECT
public:
    explicit tekstinsyottokenttaluokka(Window1 *host, QWidget *parent);

    QPointer<Window1> IsantaIkkuna;
    int osumapaikka = 0;          // the page part (0 to 3) being typed into
    qint64 TietueenNumero = -1;   // row ID of the page
    QList<qint64> IDnumeroJoukko; // pages selected when the field opened
    QString Tietokantatiedosto;   // the document file written to

    // The custom area the field was opened over (-1 for a page part), with the page's area list as it
    // was read then, and the text the field was preloaded with.
    int areaIndex = -1;
    QString areasAtOpening;
    qint64 divisionAtOpening = -1; // the page's division then: a part means something only in it
    QString loadedText;

    // Lays the field over the opening's box, preloaded, with its text selected and the focus.
    void openOver(const textentry::Opening &opening, const QString &documentPath);

    // Whether `text` is something to save: the field is open over a page and the text differs from the
    // one it was preloaded with (an emptied text clears the part, unless the page changed under it).
    bool hasChangeToSave(const QString &text) const;
    // The field is open with a text it still has to write.
    bool holdsUnsavedText() const;
    // It holds the very text its last save could not write.
    bool holdsRefusedText() const;
    // Parks the field without writing and ends the window's freeze frame, as after a save.
    void putAway();

    // Writes the text to the page part or custom area the field was opened for, with the undo step
    // "Typing", then empties and parks the field and ends the window's freeze frame. Nothing without a
    // target or a host, or when the text is the one the field was preloaded with. A failed write keeps the
    // field open with its text and keeps no undo step. True when the text was written.
    bool TallennaTeksti(const QString &text);

    // Writes the text into the same part of every page of `IDnumeroJoukko` (each page once), as one
    // undo step and one transaction, then parks the field as TallennaTeksti does. Nothing for an empty
    // list or text.
    bool TallennaTeksti_uusiEiToimiva(const QString &text);
    // A save is under way (it may be waiting for a file another program holds).
    bool isSaving() const { return m_saving; }

    // The open field's custom area as a write target carrying `text`, when it is open over one.
    std::optional<document::TextTarget> areaTarget(const QString &text) const;

    // Moves the field off the visible area, hides it and forgets where its text would go.
    void hideOffscreen();

    // The key text the window's key handler is given: "\r" for Return, "\x03" for Enter.
    static QString keyText(int key);

    // The question when the window closes and the typed text could not be written, and its buttons.
    static QString closeUnsavedText();
    static QString keepEditingText();
    static QString closeAnywayText();

protected:
    void keyPressEvent(QKeyEvent *e) override;
    void focusInEvent(QFocusEvent *e) override;
    void focusOutEvent(QFocusEvent *e) override;

private:
    document::TextTarget target(const QString &text) const;
    // Shows why a write failed.
    void reportFailure(const document::TextWriteResult &result, const QString &text);
    void parkAfterSave();
    // The common end of both saves: with a document, the undo step is recorded, then the text written; no
    // step means no write (the field stays open with its text), and a failed write drops its step and is
    // reported; the field parks only after a write.
    bool finishSave(const QString &path, const QString &text, const std::function<bool()> &recordUndoStep,
                    const std::function<document::TextWriteResult()> &write);
    void forgetTarget();
    bool m_saving = false;
    bool m_targetChanged = false;         // a save was refused because the page changed since the opening
    std::optional<QString> m_refusedText; // the text of the last save that did not write
    // Device and inode of the document when the field opened: a file renamed over it since then is
    // another document, which the typed text was not meant for.
    QByteArray m_openedIdentity;
};
