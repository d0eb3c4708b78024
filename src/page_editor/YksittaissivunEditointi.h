#pragma once

#include "page_editor/PageEditorHost.h"
#include "page_editor/PageEditorModel.h"
#include "render/PageRenderer.h"

#include <QMainWindow>
#include <QPlainTextEdit>
#include <QPointer>

#include <optional>

class QAction;
class QMenu;
class QPushButton;
class YksittaissivunEditointi;

// The editor's own text field over its double-size page.
class YksittaissivunEditointiKentta : public QPlainTextEdit
{
    Q_OBJECT
public:
    explicit YksittaissivunEditointiKentta(YksittaissivunEditointi *editor, QWidget *parent);

protected:
    void keyPressEvent(QKeyEvent *e) override;

private:
    YksittaissivunEditointi *m_editor;
};

// The single-page editor: one page of a document at double size, its part and area texts typed in
// its own field, colours and text directions from its context menu. It draws from the page row it
// holds, reads that row again whenever the document changes, and records every write's undo step in
// the document window that opened it.
class YksittaissivunEditointi : public QMainWindow
{
    Q_OBJECT
public:
    explicit YksittaissivunEditointi(QWidget *parent = nullptr);
    ~YksittaissivunEditointi() override;

    // Inputs of the opener.
    void setHost(PageEditorHost *host);
    qint64 SivunID = 0;
    double kerroinH = 0;
    double kerroinV = 0;
    QString Tietokantatiedosto;

    // The document window that opened the editor while it is open; nullptr after it closed.
    PageEditorHost *IsantaIkkuna() const;
    bool AvattuKokonaan = false;

    // ---- Events and handlers
    void Event_Open();
    // The first activation (or the opener, when the window manager never activates it) loads the page.
    void Event_Activate();
    bool _FileCloseWindow_Action();
    // Edit > Undo while the editor is in front undoes the newest step of its document window's journal,
    // which holds the editor's own steps; not while the field is open.
    bool _EditUndo_Action();
    void Event_EnableMenuItems();
    void Canvas1_Paint(QPainter &g);
    void Canvas1_DoubleClick(int x, int y);
    void Canvas1_ConstructContextualMenu(QMenu *base, int x, int y);
    void Canvas1_ContextualMenuAction(QAction *chosen);
    // True when the key was Return or Enter; it is then used up.
    bool syottokentta_KeyDown(const QString &key);
    void PushButtonTallenna_Action();
    void PushButtonSuljeIkkuna_Action();
    void PiilotaSyottokentta();

    // ---- Closing
    // The open field holds text other than what it was opened with: closing would lose it.
    bool holdsUnsavedText() const;
    // Asks what becomes of typed text not yet stored ("Save", "Discard", "Cancel"; Cancel the default and
    // the answer of Escape and the box's close button). True when nothing typed is left to lose: nothing
    // was typed, it was stored, or the user discarded it. Save that is refused keeps the field open.
    bool settleTypedText();

    // ---- For the window's users and tests
    QWidget *Canvas1() const { return m_canvas; }
    YksittaissivunEditointiKentta *syottokentta() const { return m_field; }
    QPushButton *PushButtonTallenna() const { return m_save; }
    QPushButton *PushButtonSuljeIkkuna() const { return m_close; }
    QWidget *contentArea() const { return m_content; }
    PageEditorModel &model() { return m_model; }
    bool isFieldOpen() const { return m_target.has_value(); }
    int osumapaikka = 0; // the part under the last context click

    // The texts the editor tells the user.
    static QString hostClosedText();
    static QString pageChangedText();
    static QString unsavedTextQuestion();
    static QString discardText();
    static QString cancelText();

    static constexpr int kContentWidth = 200;
    static constexpr int kContentHeight = 242;

protected:
    bool event(QEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

private:
    bool hostAlive() const;
    bool canUndo() const;
    void openField(const PageEditorModel::FieldTarget &target);
    // True when the field was put away (written, or nothing to write).
    bool commitField();
    // Shows what a write came to; true when the field should be put away (written, or nothing to write).
    bool showResult(const PageEditorModel::Result &result);
    void afterWrite();
    void documentChanged(const QString &key);
    // Titles the window with the page's number as the flatplan counts it now; unchanged when the
    // flatplan has no cell of the page.
    void updateTitle();

    PageEditorModel m_model;
    PageEditorHost *m_host = nullptr;
    QPointer<QObject> m_hostObject;
    render::PageRenderer m_renderer;
    QWidget *m_content = nullptr;
    QWidget *m_canvas = nullptr;
    YksittaissivunEditointiKentta *m_field = nullptr;
    QPushButton *m_save = nullptr;
    QPushButton *m_close = nullptr;
    std::optional<PageEditorModel::FieldTarget> m_target; // where the open field's text goes
    QPoint m_contextPoint;
    bool m_asking = false; // the unsaved-text question is on screen
};
