#pragma once

#include "canvas/CanvasHost.h"
#include "canvas/FPkangas.h"
#include "canvas/UndoRecorder.h"
#include "document/ColourIds.h"
#include "document/DocumentCopy.h"
#include "document/DocumentStore.h"
#include "document_window/PrintCommand.h"
#include "document_window/UndoJournal.h"
#include "page_editor/PageEditorHost.h"
#include "tools_panel/ContainerControlTyokalut.h"

#include <QMainWindow>
#include <QPixmap>
#include <QPointer>
#include <QScrollBar>
#include <QString>

#include <memory>

class CanvasGesture;
class FlatplanContextMenu;
class QPrinter;
namespace canvas {
class PrinterSetup;
}
class QTimer;
class CanvasGestureHost;
class ContextMenuHost;
class tekstinsyottokenttaluokka;
class YksittaissivunEditointi;
class WindowArea;

// The window of one open document: the flatplan canvas, its scroll bar, the tools panel and the
// in-place text field, the undo journal, printing. It keeps no connection open; every operation on
// the document opens its own through the store.
class Window1 : public QMainWindow,
                public UndoRecorder,
                public CanvasHost,
                public ToolsPanelHost,
                public PageEditorHost,
                private UndoDocument
{
    Q_OBJECT
public:
    explicit Window1(QWidget *parent = nullptr);
    ~Window1() override;

    // ---- Document (the store does the work)
    // Gives the window its document file: nothing for a missing or unusable file.
    void latr_tietokantaTiedosto(const QString &path, document::DocumentStore::FileCheck check =
                                                          document::DocumentStore::FileCheck::Check);
    // The document file while it exists, else the empty text.
    QString latr_tietokantaTiedosto() const { return m_store.latr_tietokantaTiedosto(); }
    QString documentPath() const { return m_store.dbFile(); }
    QString latr_oletusnimi() const { return m_store.latr_oletusnimi(); }
    document::QueryResult latr_kysyTietokannasta(const QString &sql, const QVariantList &values = {});
    bool latr_lisaaTietokantaan(const QString &sql, const QVariantList &values = {});
    bool latr_poistaTietue(const QString &table, const QString &id);
    void haeJulkaisunID();
    void nimeaIkkuna();
    bool hasPublicationRow() { return m_store.hasPublicationRow(); }
    void HaeJulkaisunPerustiedot();
    void paivitaNakyma() { HaeJulkaisunPerustiedot(); }
    QList<int> MikaOnDokumentinPaaVersionumero(const QString &path);
    document::DocumentStore &store() { return m_store; }
    qint64 julkaisunID() const { return m_store.julkaisunID(); }

    // ---- Controls
    FPkangas *Canvas1() const { return m_canvas; }
    QScrollBar *ScrollBarPysty() const { return m_scroll; }
    ContainerControlTyokalut *ContainerControlTyokalut1() const { return m_panel; }
    QTimer *TimeriPaivitys() const { return m_timer; }
    tekstinsyottokenttaluokka *tekstinsyottoKentta() const { return m_textField; }
    // The area below the menu bar that holds the controls (window coordinates of the Parts).
    QWidget *contentArea() const;

    // ---- Window events
    void Event_Open();
    void Event_Activate();
    void Event_Resized();
    void Event_EnableMenuItems();
    // A press on the window's own background; always taken.
    bool Event_MouseDown(int x, int y);

    void ScrollBarPysty_ValueChanged();
    bool ScrollBarPysty_MouseWheel(int x, int y, int deltaX, int deltaY);
    void TimeriPaivitys_Action();

    // ---- In-place text field
    // True when the key saved the field; that key is then consumed.
    bool tekstinsyottoKentta_KeyDown(const QString &key);
    void tekstinsyottoKentta_GotFocus();
    void tekstinsyottoKentta_LostFocus();
    // Saves a changed text and parks the field. False when the field stays open because its text
    // could not be written (the save said why) or its save is still under way.
    bool TekstinsyottokenttaNakymattomaksi();
    // Writes `text` into the part under the last context point of every selected page (one undo step),
    // then parks the field without changing its text.
    bool TallennaKentanTiedot(const QString &text);
    // Opens this window's field over the page part or custom area under the canvas point, without a
    // freeze frame; the page under the point is selected for the opening only.
    void AvaaSyottokenttaEditoitavaksiFPi(FPkangas *canvas, int x, int y);

    // ---- Canvas handlers that live here
    // The double-click's text entry: freeze frame, then the field over the page part or custom area
    // under the point (canvas coordinates), preloaded with its stored text and focused.
    void Canvas1_DoubleClick(int x, int y);
    // The canvas's context menu at the point (canvas coordinates); the chosen command is carried out.
    void showCanvasContextMenu(const QPoint &point);
    CanvasGesture &canvasGesture() { return *m_gesture; }
    FlatplanContextMenu &contextMenu() { return *m_contextMenu; }

    // ---- Menus
    void AddMenuHandlers();
    bool _FileCloseWindow_Action();
    bool _FilePrint_Action();
    bool _FilePageSetUp_Action();
    bool _FileTallennauutena_Action();
    bool _EditUndo_Action();
    bool typingToUndo() const;
    bool _Edit_LataaJulkaisuTiedot_Action();
    bool _Edit_LataaVarit_Action();
    bool _Edit_lataaJulkaisuJaVariTiedot_Action();
    bool _Menu_WindowMenuTextJulkaisunTiedot_Action();
    bool _Menu_WindowMenuTextVarit_Action();

    // ---- Save as new and import from another document
    void tuoToisestaDokumentista(int mode);
    void tuoJulkaisutiedotToisestaDokumentista(const QString &file);
    void tuoVaritToisestaDokumentista(const QString &file);
    void TeeKopioTietokannasta();
    // One import in one transaction, reported when refused or failed; then the panel and canvas reload.
    void importFromDocument(const QString &file, document::ImportMode mode);

    // ---- Window operations
    // Saves what the in-place field and the tools panel still hold. False when the panel still holds
    // an edit it could not write (a refused page count, a document that is gone).
    bool commitPendingEdits();
    // commitPendingEdits before a command that reads or copies the document. False, after telling the
    // user, when a typed page text could not be written: the command is not carried out, and the text
    // stays in its field.
    bool commitPendingEditsForCommand();
    // The document's file was moved or deleted while the window held it: nothing can be saved, and
    // nothing is ever recreated at its place.
    bool documentGone() const { return !documentPath().isEmpty() && latr_tietokantaTiedosto().isEmpty(); }
    // Tells the user, naming the file, that changes cannot be saved.
    void tellDocumentGone();
    // Shown on the canvas of a window that was never given a document.
    static QString kNoDocumentOpen();
    // For every edit: true (after telling the user) when the document is gone and the edit is refused.
    bool refuseEditOfGoneDocument();
    void PaivitaScrollbar();
    void TulostaArkeittain();
    void KuvaNakymasta();
    void KuvaNakymastaPalautus();
    void NaytaVarit();
    double ScalingFactor() const;

    // ---- Undo journal
    bool TeeUndoTapahtumaKirjaus(const QString &operation, const QString &table, const QString &keyColumn,
                                 const QList<qint64> &keys) override;
    bool TeeUndoTapahtumaKirjaus(const QString &operation, const QString &table, const QString &keyColumn,
                                 qint64 key);
    void discardLastUndoStep() override;
    qint64 AnnaSeuraavaUndoTunnisteNumero() { return m_journal.nextUndoId(); }
    void PoistaTurhaPeruArrayMerkinta();
    bool OnkoUndoTiedotSamatKuinTietokantatiedot(qint64 undoId) { return m_journal.isUnchanged(undoId); }
    const UndoJournal &undoJournal() const { return m_journal; }
    // The Undo entry's text as the menus show it now.
    static QString undoItemText();

    // ---- Window state
    bool tekstikentallaFocus = false;
    qint64 scrollbarPystyAlku = 0;
    qint64 sivunContextuaaliNumero = -1;
    QPixmap Pohjakuva;
    bool AvattuKokonaan = false;

    // ---- Canvas host
    UndoRecorder *canvasUndoRecorder() override { return this; }
    QString canvasDocumentPath() const override { return latr_tietokantaTiedosto(); }
    bool canvasEvent(FPkangas *canvas, QEvent *event) override;
    bool paintCanvas(FPkangas *canvas, QPainter &painter) override;
    QWidget *canvasDialogParent() override { return this; }

    // ---- Single-page editor
    // Opens a new editor on page `pageId` of this window's document (every call opens another one).
    YksittaissivunEditointi *openPageEditor(qint64 pageId, double kerroinH, double kerroinV);
    // Once this window is gone its page editors can store nothing: each that holds typed text asks what
    // becomes of it. False when the user kept one (the window then stays open, and Quit stops).
    bool settlePageEditors();
    QObject *pageEditorHostObject() override { return this; }
    UndoRecorder *pageEditorUndoRecorder() override { return this; }
    QString pageEditorDocumentPath() const override { return latr_tietokantaTiedosto(); }
    std::optional<QList<document::ColourRow>> pageEditorColours() override;
    PageEditorNumbering pageEditorNumbering() const override;
    void pageEditorRepaintFlatplan() override;
    QString pageEditorUndoName() const override;
    void pageEditorUndo() override { _EditUndo_Action(); }

    // ---- Tools panel host
    QWidget *panelHostArea() override { return contentArea(); }
    QWidget *panelHostCanvas() override { return m_canvas; }
    QWidget *panelHostScrollBar() override { return m_scroll; }
    bool panelHostOpenedFully() const override { return AvattuKokonaan; }
    QString panelHostDocumentFile() const override { return latr_tietokantaTiedosto(); }
    QString panelHostHeldFile() const override { return documentPath(); }
    void panelHostTellDocumentGone() override { tellDocumentGone(); }
    qint64 panelHostPublicationId() const override { return julkaisunID(); }
    void panelHostSetTitle(const QString &title) override { setWindowTitle(title); }
    void panelHostReload() override { HaeJulkaisunPerustiedot(); }
    std::optional<document::HeldPageNumbers> panelHostHeldPageNumbers() override
    {
        return m_canvas->heldPageNumbers();
    }
    void panelHostImport(int mode) override { tuoToisestaDokumentista(mode); }

    // Settings of the window.
    static constexpr int kWidth = 1000;
    static constexpr int kHeight = 660;
    static constexpr int kOpenedWidth = 1200;

protected:
    bool event(QEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    void showEvent(QShowEvent *e) override;

private:
    friend class WindowArea;
    // Places the in-place field over the part or area at the point; false when there is none.
    void CreateControls();
    void layoutArea(const QSize &newSize);
    void closeStartWindows();
    void Event_Paint(QPainter &painter);
    void ContainerControlTyokalut1_Paint();
    void refreshMenus();

    // The canvas's side of the window's work.
    void canvasSetDocument(const QString &path);
    void canvasSetScroll(double value);
    void canvasClearSelection();
    int canvasFlatplanHeight() const;
    bool canvasPrint(canvas::PrinterSetup &setup);
    void canvasPageSetup();
    void canvasRelayout();
    // Puts a load of the publication into the canvas's counts and the panel.
    void showPublication(const document::PublicationLoad &load);

    // UndoDocument
    std::optional<QList<sqlite::Row>> select(const BoundSql &query) override;
    bool writeAll(const QList<BoundSql> &statements, const WriteCheck &before, const WriteCheck &after) override;
    QString undoDocumentPath() const override { return latr_tietokantaTiedosto(); }

    document::DocumentStore m_store;
    UndoJournal m_journal{*this};
    // No new colour of any document takes an ID this window's Undo could still write back.
    document::ColourIdHold m_journalColours{[this](QList<qint64> &ids) { ids << m_journal.heldColourIds(); }};

    WindowArea *m_area = nullptr;
    FPkangas *m_canvas = nullptr;
    QScrollBar *m_scroll = nullptr;
    ContainerControlTyokalut *m_panel = nullptr;
    QTimer *m_timer = nullptr;
    tekstinsyottokenttaluokka *m_textField = nullptr;
    QSize m_laidOutSize{kWidth, kHeight};
    bool m_goneTold = false; // the user was told that the document is gone
    quint64 m_publicationShown = 0; // the canvas's publicationChanges() when the panel was last loaded
    quint64 m_coloursShown = 0;     // the canvas's colourChanges() the panel's list last followed
    std::unique_ptr<CanvasGestureHost> m_gestureHost;
    std::unique_ptr<CanvasGesture> m_gesture;
    std::unique_ptr<ContextMenuHost> m_menuHost;
    std::unique_ptr<FlatplanContextMenu> m_contextMenu;
};
