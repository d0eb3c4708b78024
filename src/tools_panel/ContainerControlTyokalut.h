#pragma once

#include "document/DocumentStore.h"
#include "document/PageTableResize.h"

#include <QDate>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QWidget>

#include <array>
#include <optional>

namespace document {
class ColourTable;
}

class QCheckBox;
class QGroupBox;
class QFrame;
class QTabWidget;
class QTreeWidget;

// What the tools panel asks of the document window that embeds it.
class ToolsPanelHost
{
public:
    virtual ~ToolsPanelHost() = default;
    // The area the window lays its controls out in, and the two controls the panel moves.
    virtual QWidget *panelHostArea() = 0;
    virtual QWidget *panelHostCanvas() = 0;
    virtual QWidget *panelHostScrollBar() = 0;
    // True once the window has been activated; field changes before that are the load's own.
    virtual bool panelHostOpenedFully() const = 0;
    // The document file while it exists, else the empty text.
    virtual QString panelHostDocumentFile() const = 0;
    // The file as held, also after it was moved or deleted; empty for a window without a document.
    virtual QString panelHostHeldFile() const = 0;
    // Tells the user that the held file was moved or deleted, so the edit cannot be saved.
    virtual void panelHostTellDocumentGone() = 0;
    virtual qint64 panelHostPublicationId() const = 0;
    virtual void panelHostSetTitle(const QString &title) = 0;
    // Reads the publication and colours back into the panel and the canvas.
    virtual void panelHostReload() = 0;
    // Imports from another document: 0 publication information, 1 colours, 2 both.
    virtual void panelHostImport(int mode) = 0;
    // What the window's view holds of the page table, for a change of the page count.
    virtual std::optional<document::HeldPageNumbers> panelHostHeldPageNumbers() { return std::nullopt; }
};

// The publication tools panel at the right edge of a document window: the Publication page with the
// publication's fields, cover options and page counts, and the Colors page with the colour list.
// Controls sit at their places in the panel's own coordinates on both pages.
class ContainerControlTyokalut : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kWidth = 247;
    static constexpr int kHeight = 660;

    // The control sets: every member knows its index and reports to the panel's handlers.
    class Julkaisu_kentta : public QPlainTextEdit
    {
    public:
        Julkaisu_kentta(int index, ContainerControlTyokalut *panel, QWidget *parent, bool multiLine);
        const int index;
        bool isMultiLine() const { return m_multiLine; }

    protected:
        void keyPressEvent(QKeyEvent *e) override;
        void focusInEvent(QFocusEvent *e) override;
        void focusOutEvent(QFocusEvent *e) override;

    private:
        ContainerControlTyokalut *m_panel;
        bool m_multiLine;
    };
    class Otsi : public QLabel
    {
    public:
        Otsi(int index, QWidget *parent) : QLabel(parent), index(index) {}
        const int index;
    };
    class RBkansisivunumerotErikseen : public QRadioButton
    {
    public:
        RBkansisivunumerotErikseen(int index, QWidget *parent) : QRadioButton(parent), index(index) {}
        const int index;
    };
    class BBVarinLisaysVahennys : public QPushButton
    {
    public:
        BBVarinLisaysVahennys(int index, QWidget *parent) : QPushButton(parent), index(index) {}
        const int index;
    };
    class VariKentta : public QPlainTextEdit
    {
    public:
        VariKentta(int index, ContainerControlTyokalut *panel, QWidget *parent);
        const int index;

    protected:
        void focusInEvent(QFocusEvent *e) override;
        void focusOutEvent(QFocusEvent *e) override;

    private:
        ContainerControlTyokalut *m_panel;
    };

    explicit ContainerControlTyokalut(QWidget *parent = nullptr);
    ~ContainerControlTyokalut() override;

    ToolsPanelHost *IsantaIkkuna = nullptr;

    // ---- State
    bool CConPoisNakyvista = false;
    std::array<bool, 11> Julkaisukenttaa_muutettu{};
    std::array<bool, 11> Julkaisu_kentalla_focus{};
    bool cb_kansisivut_erikseen_muutettu = false;
    bool kansinumerointiaMuutettu = false;
    bool CB_Kayta_arkkijakoa_muutettu = false;
    std::array<bool, 3> varikentallaFocus{};
    std::array<bool, 3> varikenttaamuutettu{};
    int variKangasVarastoiListanRivin = -1;
    std::array<QString, 2> varikenttaVarastoiTekstikentat;

    // ---- Controls; a set member by its index, nullptr where the set has none.
    QTabWidget *TabPanel1() const { return m_tabs; }
    QPushButton *PushButtonSiirto() const { return m_toggle; }
    QPushButton *toggleButton() const { return m_toggle; }
    Julkaisu_kentta *kentta(int index) const;
    Otsi *otsi(int index) const;
    RBkansisivunumerotErikseen *radio(int index) const;
    BBVarinLisaysVahennys *variNappi(int index) const;
    VariKentta *variKentta(int index) const;
    QCheckBox *CB_Kansisivut_erikseen() const { return m_cover; }
    QCheckBox *CB_Kayta_arkkijakoa() const { return m_useSections; }
    QGroupBox *GB_kansisivunNumerointi() const { return m_coverGroup; }
    QLabel *aikaaDeadlineen() const { return m_countdown; }
    QLabel *PolkuOtsikk() const { return m_pathLabel; }
    QLabel *varienMaara() const { return m_colourCount; }
    QTreeWidget *VariLista() const { return m_list; }
    QWidget *VariKangas() const { return m_swatch; }
    int colourCount() const;

    // Without a document nothing the panel's controls take could go anywhere: both pages and the import
    // commands are disabled; the tabs and the toggle button stay usable.
    void setDocumentOpen(bool open);

    // ---- Showing and hiding
    void CCnakyviin();
    void CCpoisNakyvista();
    void PushButtonSiirto_Action();

    // ---- Loading: sets every control under signal blockers, so nothing is marked or saved.
    void naytaJulkaisu(const document::PublicationLoad &load);
    void lue_varit_listalle();
    // Shows the colour rows as read elsewhere (another program's change), where the list differs: the
    // selected row stays selected while it exists, and a field the user changed and has not saved keeps
    // its text and its mark; the other fields show the row as stored, the one the user is in once the
    // keyboard leaves it unedited.
    void followColours(const QList<document::ColourListRow> &rows);

    // ---- Publication page
    // Writes every marked field that is valid. Page counts that give no page table are held back
    // (marked, kept typed, and told once) while the other fields are written.
    void tallennaMuutetut_julkaisutiedot();
    // Saves a pending edit (a marked field) before the document is read, copied or closed. True
    // when nothing is left unsaved.
    bool commitPendingEdits();
    bool hasPendingEdits() const;
    // True while the typed page counts give no page table and are held back.
    bool pageCountRefused() const { return m_countRefused; }
    void Julkaisu_kentta_TextChange(Julkaisu_kentta *field);
    void Julkaisu_kentta_LostFocus(Julkaisu_kentta *field);
    // True when the key saved (it is then consumed).
    bool Julkaisu_kentta_KeyDown(Julkaisu_kentta *field, QKeyEvent *key);
    void CB_Kansisivut_erikseen_Action();
    void RBkansisivunumerotErikseen_Action();
    void VarjaaSivumaaralukuJosPariton(qint64 count);
    void PolkuOtsikk_MouseUp();
    // The three import commands of the panel's context menu, in order.
    QList<QAction *> importActions() const { return m_importActions; }
    void Event_ContextualMenuAction(QAction *chosen);

    // ---- Colors page
    void VariLista_Change();
    void VariKentta_TextChange(VariKentta *field);
    void VariKentta_LostFocus(VariKentta *field);
    void VariKangas_MouseDown();
    void VariKangas_MouseUp();
    void VariKangas_Paint(QPainter &painter);
    void BBVarinLisaysVahennys_Action(BBVarinLisaysVahennys *button);
    // Each true when it wrote; else the typed texts, the selection and the marks stay as they are.
    bool tallenna_uusivari();
    bool tallenna_vanhavari();
    bool poista_vari();

    // A colour code ("&c" and six hexadecimal digits, either case); invalid for any other text.
    static QColor colourOfCode(const QString &code);
    static QString codeOfColour(const QColor &colour);

    // Texts of this class.
    static QString kCCTnaytaTiedostopolku();
    static QString kCCTnaytaFinderissa();
    static QString kPagesPerSectionRefused();
    // The question before removing a colour that `pages` pages use, and its buttons (Cancel first).
    static QString kColourInUse(qint64 pages);
    static QStringList colourInUseButtons();
    static QString kCloseWithRefusedEdit();
    // Told when Update finds its colour removed from the document meanwhile.
    static QString kColourRemovedMeanwhile();

protected:
    void resizeEvent(QResizeEvent *e) override;
    void contextMenuEvent(QContextMenuEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    void createControls();
    void clearPublicationMarks();
    void showDeadlineState(int state); // 0 plain, 1 refused
    void applyPrintSectionsCaption();
    void showPageCountMark(bool refused9, bool refused10);
    void markField(int index, bool refused);
    // The field (of either page) is the one the window's keys go to.
    static bool holdsKeyboard(const QWidget *field);
    // Left unedited, a field shows what a load read while the user was in it.
    void showWhatWasNotShown(Julkaisu_kentta *field);
    void reportWriteFailure(const QString &error);
    // The list's rows replaced by `rows`, with no row selected and no handler run.
    void fillColourList(const QList<document::ColourListRow> &rows);
    // The colour list and count as the file holds them; with `follow`, as followColours() shows them.
    void readColourList(bool follow);
    // Whether colour `id` may go: at once when no page uses it, else only when the user says so.
    bool colourRemovalConfirmed(document::ColourTable &table, qint64 id);
    // True when the document cannot be written because its file is gone; the user is told once for
    // each new edit (marks stay, so closing asks).
    bool refuseWithoutDocument();
    // True when there is no document file to write; with `tell`, a held file that is gone is told.
    bool noDocumentToWrite(bool tell = true);
    QColor markColour(int r, int g, int b) const;

    QTabWidget *m_tabs = nullptr;
    QPushButton *m_toggle = nullptr;
    QCheckBox *m_useSections = nullptr;
    QCheckBox *m_cover = nullptr;
    QGroupBox *m_coverGroup = nullptr;
    QFrame *m_separator = nullptr;
    QLabel *m_countdown = nullptr;
    QLabel *m_pathLabel = nullptr;
    QLabel *m_colourCount = nullptr;
    QTreeWidget *m_list = nullptr;
    QWidget *m_swatch = nullptr;
    std::array<Julkaisu_kentta *, 11> m_fields{};
    std::array<Otsi *, 17> m_captions{};
    std::array<RBkansisivunumerotErikseen *, 2> m_radios{};
    std::array<BBVarinLisaysVahennys *, 3> m_colourButtons{};
    std::array<VariKentta *, 3> m_colourFields{};
    QList<QAction *> m_importActions;
    bool m_saving = false;
    bool m_loading = false;
    bool m_settingColourFields = false;
    bool m_colourGone = false; // the last Update found its colour removed
    bool m_pathPressed = false;
    bool m_countRefused = false;
    QString m_countRefusalTold;      // the count texts whose refusal was last told
    quint64 m_editSerial = 0;        // moves with every edit of the user
    quint64 m_goneToldSerial = ~0ULL; // the edit that was last refused for a gone document
    quint64 m_failedSerial = ~0ULL;   // the edit whose write last failed
    std::optional<QDate> m_shownDeadline; // the deadline the last load showed
    // What a load read for a field the user was in, shown when the keyboard leaves it unedited.
    std::array<std::optional<QString>, 11> m_notShown;
    std::array<bool, 11> m_committing{}; // the fields the running save wrote or declined: shown as stored
    // What the colour list's follow read for a colour field the user was in.
    std::array<std::optional<QString>, 3> m_colourNotShown;
};
