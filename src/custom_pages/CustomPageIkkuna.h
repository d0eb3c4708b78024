#pragma once

#include "document/laiterekisteriKyselyt_vajaa.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QWidget>

class CustomPageValintakangas;
class QLabel;
class QMenuBar;
class QTimer;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
namespace render {
class PaintSurface;
}

class CustomPageIkkuna;

// The area-text field: keypad Enter commits (and is consumed); Return types a line break, which the
// commit leaves out. Focus loss commits only when the focus really moves.
class CustomAreaTextField : public QPlainTextEdit
{
    Q_OBJECT
public:
    explicit CustomAreaTextField(CustomPageIkkuna *window, QWidget *parent);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    CustomPageIkkuna *m_window;
};

// The design's name field: quotes and accents typed into it are dropped.
class CustomNameField : public QLineEdit
{
    Q_OBJECT
public:
    using QLineEdit::QLineEdit;

protected:
    void keyPressEvent(QKeyEvent *event) override;
};

// The custom-page library window: one at a time, a design canvas between rulers, the list of stored
// designs, the name field and the Clear, Add, Delete and Update buttons, with a red frame around the
// button that would save an unsaved change. It opens where it was last left.
class CustomPageIkkuna : public QWidget
{
    Q_OBJECT
public:
    explicit CustomPageIkkuna(QWidget *parent = nullptr);

    static constexpr int kContentWidth = 392;
    static constexpr int kContentHeight = 270;

    // --- properties ------------------------------------------------------------------------
    qint64 lajittelutapa = 0;
    bool SyottoKenttaaMuutettu = false;

    // --- controls --------------------------------------------------------------------------
    QWidget *content() const { return m_content; }
    QMenuBar *menuBar() const { return m_bar; }
    CustomPageValintakangas *Canvas1 = nullptr;
    CustomAreaTextField *syottokentta = nullptr;
    CustomNameField *nimikentta = nullptr;
    QLabel *Label1 = nullptr;
    QToolButton *BBClear = nullptr;
    QLineEdit *IDkentta = nullptr;
    QToolButton *BBLisaa = nullptr;
    QToolButton *BBPoista = nullptr;
    QToolButton *BBPaivita = nullptr;
    QTreeWidget *Listbox1 = nullptr;
    QToolButton *BBlistanOtsikko = nullptr;
    QWidget *Korostusvari = nullptr;
    QTimer *Timer1 = nullptr;

    // --- the area-text field ---------------------------------------------------------------
    // Commits an area text still being typed into the area it was opened for (a press on any design
    // canvas, a press on the window, Add and Update call it); does nothing while the field is parked.
    void commitAreaText();
    // Opens the area-text field over the area of this window's canvas under the canvas point (x, y).
    void AvaaSyottokenttaEditoitavaksi(CustomPageValintakangas *canvas, qint64 x, qint64 y);
    // The area the open field writes to; -1 while it is parked.
    int fieldArea() const { return m_fieldArea; }
    void syottokentta_LostFocus();
    void syottokentta_Enter();

    // --- the list and the library ----------------------------------------------------------
    void LueTallennetutCustomPagetValikkoon();
    // Stores the design as a new row and selects it; false when nothing was stored.
    bool TallennaUusiCustomSivuTietokantaan();
    QString ViimeksiLisattyTietue();
    void ValitseListanRivi(const QString &id);
    void TyhjennaKentat();

    void BBClear_Action();
    void BBLisaa_Action();
    void BBPoista_Action();
    void BBPaivita_Action();
    void BBlistanOtsikko_Action();
    void Listbox1_Change();
    void IDkentta_TextChange();
    void nimikentta_TextChange();
    void Canvas1_DoubleClick(qint64 x, qint64 y);
    void Timer1_Action();

    // --- an unsaved change ------------------------------------------------------------------
    // The design holds a change that Add or Update could store, or the open area field holds typed text.
    bool holdsUnsavedChange() const;
    // With an unsaved change, asks whether to discard it ("Cancel", the default and the answer of Escape
    // and the box's close button, or "Discard"). True when nothing is left to lose.
    bool mayDiscardChange();
    static QString discardChangeText();
    static QStringList discardChangeButtons();

    // The ruler bands, the page background and the ticks at scale k, in content coordinates.
    static void PiirraIkkunanRulerGridi(render::PaintSurface &g, int k);

protected:
    void showEvent(QShowEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    enum class Commit { FocusLoss, Enter };
    void commitField(Commit kind);
    // Hides and empties the field and forgets its area, writing nothing.
    void parkField();
    void showDesign(const QString &content);
    // The list shows the design in the editor selected again: its row, or none for a new design.
    void reselectEditedDesign();
    // The list's row of the design `id`; none for an empty or unlisted ID.
    QTreeWidgetItem *listRowOf(const QString &id) const;
    // Update or Delete changed no row (or refused to change several): says so, keeps the design, its
    // ID and its change mark, and for Update offers to Add it as a new design.
    void designNotChanged(laiterekisteriKyselyt_vajaa::RowWrite outcome, bool offerAdd);

    QMenuBar *m_bar = nullptr;
    QWidget *m_content = nullptr;
    int m_fieldArea = -1;
    bool m_committing = false;
    bool m_placed = false;
    bool m_selectingByCode = false; // the program selects a row: the user chose nothing
    bool m_asking = false;          // the discard question is on screen
};
