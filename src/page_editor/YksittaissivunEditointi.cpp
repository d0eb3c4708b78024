/*
 * Runs the window that edits one page: it draws the page row held by the model, lets a text field
 * open over a part or area of it, and turns clicks, keys and menu choices into model writes. The
 * opener sets the page ID, the file and the host before the first activation, which loads the
 * page; later document changes reload it. Whether a target is set decides if the field counts as
 * open, and saving, undo and closing all depend on that. Writes pass through one result handler,
 * which repaints on success and tells its caller whether the field may be put away. The host is
 * checked before each use, because the document window can close while the editor stays open.
 */
#include "page_editor/YksittaissivunEditointi.h"

#include "document/DocumentChanges.h"
#include "document/RecordSet.h"
#include "menus/MainMenuBar.h"
#include "platform/Dialogs.h"
#include "platform/Sound.h"
#include "ui_text/AppSettings.h"
#include "ui_text/Globaalit.h"
#include "ui_text/Text.h"

#include <QAction>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QTimer>

namespace {

// The commands of the editor's context menu, carried by each action.
enum class EditorCommand { Colour = 1, Horizontal, Vertical, EditText };
// Names of the dynamic properties in which a menu action carries its command and, for a colour,
// both its ID and its code.
const char *const kCommand = "editorCommand";
const char *const kColourId = "colourId";
const char *const kColourCode = "colourCode";

const QRect kCanvasRect(PageEditorModel::kCanvasLeft, PageEditorModel::kCanvasTop,
                        PageEditorModel::kPageWidth, PageEditorModel::kPageHeight);
// Lies wholly outside the content area: the right edge is at -145 + 46 = -99 and the bottom at
// -142 + 41 = -101, so the field starts out of sight.
const QRect kFieldDesignRect(-145, -142, 46, 41);
// Where a closed field is parked. It spans -50 to -40 both ways, so it is out of view without
// being hidden.
const QRect kFieldHiddenRect(-50, -50, 10, 10);
const QRect kSaveRect(106, 208, 74, 20);
const QRect kCloseRect(20, 208, 74, 20);

// Return becomes character 13 and Enter character 3, the two values syottokentta_KeyDown accepts.
// Other keys give an empty string and stay ordinary typing.
QString typed(int key)
{
    if (key == Qt::Key_Return)
        return QString(QChar(13));
    if (key == Qt::Key_Enter)
        return QString(QChar(3));
    return {};
}

// The drawing surface of the page: it draws what the editor gives it and hands its mouse events over.
class EditorCanvas : public QWidget
{
public:
    explicit EditorCanvas(YksittaissivunEditointi *editor, QWidget *parent)
        : QWidget(parent), m_editor(editor)
    {
        // Clicks and Tab do not move the focus here, so clicking the page leaves an open field its
        // keys. Explicit setFocus calls still work, and the window relies on them.
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        m_editor->Canvas1_Paint(p);
    }
    void mouseDoubleClickEvent(QMouseEvent *e) override
    {
        // The position is fractional and is cut to whole canvas pixels, the unit the model's
        // geometry expects.
        if (e->button() == Qt::LeftButton)
            m_editor->Canvas1_DoubleClick(int(e->position().x()), int(e->position().y()));
    }
    void contextMenuEvent(QContextMenuEvent *e) override
    {
        // The menu owns its actions and lives on the stack, so the chosen action has to be handled
        // before this function returns. exec gives null when the menu is dismissed.
        QMenu menu(this);
        m_editor->Canvas1_ConstructContextualMenu(&menu, e->pos().x(), e->pos().y());
        if (QAction *chosen = menu.exec(e->globalPos()))
            m_editor->Canvas1_ContextualMenuAction(chosen);
    }

private:
    YksittaissivunEditointi *m_editor;
};

} // namespace

YksittaissivunEditointiKentta::YksittaissivunEditointiKentta(YksittaissivunEditointi *editor, QWidget *parent)
    : QPlainTextEdit(parent), m_editor(editor)
{
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Black on white whatever the desktop theme, since the field lies over a drawn page.
    QPalette p = palette();
    p.setColor(QPalette::Base, Qt::white);
    p.setColor(QPalette::Text, Qt::black);
    setPalette(p);
}

void YksittaissivunEditointiKentta::keyPressEvent(QKeyEvent *e)
{
    const QString key = typed(e->key());
    // A commit key is used up even when the commit fails, so Return does not put a line break into
    // the text.
    if (!key.isEmpty() && m_editor->syottokentta_KeyDown(key)) {
        e->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(e);
}

YksittaissivunEditointi::YksittaissivunEditointi(QWidget *parent) : QMainWindow(parent)
{
    // An accepted close deletes the window, so it must be created on the heap and not used after
    // closing.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::WindowMinimizeButtonHint);
    menus::MainMenuBar::instance().createFor(this);

    m_content = new QWidget(this);
    m_content->setObjectName(QStringLiteral("content"));
    m_content->setFixedSize(kContentWidth, kContentHeight);
    m_content->setAutoFillBackground(true);
    setCentralWidget(m_content);

    m_canvas = new EditorCanvas(this, m_content);
    m_canvas->setObjectName(QStringLiteral("Canvas1"));
    m_canvas->setGeometry(kCanvasRect);

    m_field = new YksittaissivunEditointiKentta(this, m_content);
    m_field->setObjectName(QStringLiteral("syottokentta"));
    m_field->setGeometry(kFieldDesignRect);

    m_save = new QPushButton(ui_text::text("kielet.dialogiteksti_tallenna", "Save"), m_content);
    m_save->setObjectName(QStringLiteral("PushButtonTallenna"));
    m_save->setGeometry(kSaveRect);
    connect(m_save, &QPushButton::clicked, this, [this] { PushButtonTallenna_Action(); });

    m_close = new QPushButton(ui_text::text("kielet.Menu_Sulje_akkuna", "Close"), m_content);
    m_close->setObjectName(QStringLiteral("PushButtonSuljeIkkuna"));
    m_close->setGeometry(kCloseRect);
    connect(m_close, &QPushButton::clicked, this, [this] { PushButtonSuljeIkkuna_Action(); });
    for (QPushButton *b : {m_save, m_close}) {
        QFont f = b->font();
        f.setBold(true);
        b->setFont(f);
        b->setAutoDefault(false);
    }

    auto &bar = menus::MainMenuBar::instance();
    bar.bind(this, QStringLiteral("FileCloseWindow"), [this] { return _FileCloseWindow_Action(); });
    bar.bind(
        this, QStringLiteral("EditUndo"), [this] { return _EditUndo_Action(); },
        [this] { return canUndo(); });
    bar.setMenuEnabler(this, [this] { Event_EnableMenuItems(); });
    connect(&document::DocumentChanges::instance(), &document::DocumentChanges::changed, this,
            [this](const QString &key) { documentChanged(key); });
    // Needs the field to exist already, as it sets the field's font.
    Event_Open();
    m_save->setEnabled(false); // until a document window hosts the editor
    // Keys go to the page, not to the parked field, until a field is opened.
    m_canvas->setFocus(Qt::OtherFocusReason);
    // The window cannot be resized: its content is 200 x 242 under its own menu bar.
    adjustSize();
    setFixedSize(sizeHint());
}

YksittaissivunEditointi::~YksittaissivunEditointi() = default;

void YksittaissivunEditointi::Event_Open()
{
    // The font is doubled to match the double-size page: a setting of 9 gives 18 points. Zero or a
    // negative setting keeps the default font.
    const qint64 size = ui_text::appSettings().FontinKoko_arkkitekstit;
    if (size > 0) {
        QFont f = m_field->font();
        f.setPointSizeF(double(size) * 2);
        m_field->setFont(f);
    }
}

void YksittaissivunEditointi::setHost(PageEditorHost *host)
{
    // Without this, the end of an earlier host would still disable Save for the new one.
    if (m_hostObject)
        disconnect(m_hostObject, &QObject::destroyed, this, nullptr);
    // Two pointers to one host: the plain one is for calls, the guarded one tells whether the
    // object still exists.
    m_host = host;
    m_hostObject = host ? host->pageEditorHostObject() : nullptr;
    // The page gives way to the notice that the window is gone as soon as it is, not at the next paint,
    // and Save is disabled (the guarded pointer is cleared only after this signal).
    if (m_hostObject)
        connect(m_hostObject, &QObject::destroyed, this, [this] {
            m_canvas->update();
            m_save->setEnabled(false);
        });
    m_save->setEnabled(hostAlive());
}

PageEditorHost *YksittaissivunEditointi::IsantaIkkuna() const
{
    return hostAlive() ? m_host : nullptr;
}

bool YksittaissivunEditointi::hostAlive() const
{
    // m_host is not cleared when the host is destroyed, so it may be followed only after this test
    // has passed.
    return m_host && !m_hostObject.isNull();
}

QString YksittaissivunEditointi::hostClosedText()
{
    return ui_text::text("YksittaissivunEditointi.kIkkunaSuljettu",
                         "The document window of this page has been closed. Nothing can be changed here.");
}

QString YksittaissivunEditointi::pageChangedText()
{
    return ui_text::text(
        "YksittaissivunEditointi.kSivuMuuttui",
        "The page was changed elsewhere, so this change was not made. The page is now shown as "
        "it is.");
}

QString YksittaissivunEditointi::unsavedTextQuestion()
{
    return ui_text::text("YksittaissivunEditointi.kTekstiTallentamatta",
                         "The text typed on this page has not been saved. Do you want to save it?");
}

QString YksittaissivunEditointi::discardText()
{
    return ui_text::text("YksittaissivunEditointi.kHylkaa", "Discard");
}

QString YksittaissivunEditointi::cancelText()
{
    return ui_text::text("YksittaissivunEditointi.kPeruuta", "Cancel");
}

bool YksittaissivunEditointi::event(QEvent *e)
{
    // The event still goes on to the base class, which does its own work on activation.
    if (e->type() == QEvent::WindowActivate)
        Event_Activate();
    return QMainWindow::event(e);
}

void YksittaissivunEditointi::Event_Activate()
{
    if (AvattuKokonaan)
        return;
    // Set before the read, so the load is tried once only; after a failure the row is read again
    // through documentChanged. The ID and file must therefore be in place before the first
    // activation.
    AvattuKokonaan = true;
    if (SivunID <= 0)
        return;
    m_model.SivunID = SivunID;
    m_model.Tietokantatiedosto = Tietokantatiedosto;
    QString error;
    // A false result with an empty error means the row does not exist, which passes without a
    // beep; only a failed read sounds one.
    if (!m_model.refresh(&error) && !error.isEmpty())
        platform::beep();
    updateTitle();
    m_canvas->update();
}

void YksittaissivunEditointi::updateTitle()
{
    if (PageEditorHost *host = IsantaIkkuna()) {
        if (const std::optional<QString> title = PageEditorModel::title(host->pageEditorNumbering(), SivunID))
            setWindowTitle(*title);
    }
}

void YksittaissivunEditointi::documentChanged(const QString &key)
{
    // Notifications arrive for other documents too, and before the page is loaded; both are
    // ignored.
    if (!AvattuKokonaan || Tietokantatiedosto.isEmpty() ||
        key != document::DocumentChanges::key(Tietokantatiedosto))
        return;
    // Only the held row is replaced. An open field keeps its target and typed text, and commitText
    // later compares that target with the fresh row.
    m_model.refresh();
    m_canvas->update();
    // A move or a changed page count renumbers the page. The flatplan lays its cells out again on this
    // same notification, perhaps after us, so the title is taken once that is done.
    QTimer::singleShot(0, this, [this] { updateTitle(); });
}

bool YksittaissivunEditointi::holdsUnsavedText() const
{
    // Compared with the text the field was opened with, not with the row now held, so a change
    // made elsewhere does not count as typing.
    return m_target && m_field->toPlainText() != m_target->text;
}

bool YksittaissivunEditointi::settleTypedText()
{
    if (!holdsUnsavedText())
        return true;
    if (m_asking)
        return false; // a second close while the question is up waits for its answer
    // The question runs its own event loop, in which another close can arrive; the flag turns that
    // one away instead of stacking a second question.
    m_asking = true;
    // Asked for its document window too: the user sees which editor asks.
    if (isMinimized())
        showNormal();
    raise();
    // The answer is the index of the button: 0 Cancel, 1 Save, 2 Discard. Anything but 1 or 2
    // keeps the window open.
    const int answer = platform::dialogs().question(
        unsavedTextQuestion(),
        {cancelText(), ui_text::text("kielet.dialogiteksti_tallenna", "Save"), discardText()},
        m_field->toPlainText(), this);
    m_asking = false;
    switch (answer) {
    case 1:
        // False when the write is refused or fails, so the close is called off and the text stays
        // in the field.
        return commitField();
    case 2:
        PiilotaSyottokentta();
        return true;
    default:
        return false;
    }
}

void YksittaissivunEditointi::closeEvent(QCloseEvent *e)
{
    // Every way of closing comes here: File > Close, the Close button, the close box and Quit.
    if (!settleTypedText()) {
        // Ignoring the event keeps the window alive; accepting it would delete the window together
        // with the typed text.
        e->ignore();
        return;
    }
    QMainWindow::closeEvent(e);
}

bool YksittaissivunEditointi::_FileCloseWindow_Action()
{
    close();
    return true;
}

bool YksittaissivunEditointi::canUndo() const
{
    // The host test comes first because the last term calls through m_host. An open field blocks
    // Undo, so a document step is not undone in the middle of typing.
    return hostAlive() && !m_target && !m_host->pageEditorUndoName().isEmpty();
}

bool YksittaissivunEditointi::_EditUndo_Action()
{
    if (canUndo())
        m_host->pageEditorUndo();
    return true;
}

void YksittaissivunEditointi::Event_EnableMenuItems()
{
    const QString undo = ui_text::text("kielet.Menu_EditUndo_ItemText", "Undo");
    // The entry names the step it would undo: for a step called "Typing" it reads "Undo Typing".
    // With nothing to undo it is the plain word.
    menus::MainMenuBar::instance().setEntryText(
        QStringLiteral("EditUndo"),
        canUndo() ? undo + QLatin1Char(' ') + m_host->pageEditorUndoName() : undo);
}

void YksittaissivunEditointi::Canvas1_Paint(QPainter &g)
{
    if (!hostAlive()) {
        // An editor that was never loaded and never had a host stays blank rather than claiming
        // that its window was closed.
        if (AvattuKokonaan || m_host) {
            g.setPen(palette().color(QPalette::WindowText));
            QFont f = g.font();
            f.setPointSizeF(9);
            g.setFont(f);
            // Six pixels of margin on each side leave 148 x 164 of the 160 x 176 canvas for the
            // wrapped notice.
            g.drawText(m_canvas->rect().adjusted(6, 6, -6, -6), Qt::AlignCenter | Qt::TextWordWrap,
                       hostClosedText());
        }
        return;
    }
    // After a failed read or a deleted row there is nothing to draw, and the canvas shows only its
    // background.
    if (SivunID <= 0 || !m_model.row())
        return;
    // A factor the opener left at 0, or set negative, is drawn at 1.0.
    const double kH = kerroinH > 0 ? kerroinH : 1.0;
    const double kV = kerroinV > 0 ? kerroinV : 1.0;
    m_renderer.piirraYksittainenSivu(g, kH, kV, m_model.row(), m_model.paintData(),
                                     render::PageStyle::current(false));
}

void YksittaissivunEditointi::openField(const PageEditorModel::FieldTarget &target)
{
    // Set before the menus are refreshed below, since canUndo reads it to disable Undo while the
    // field is open.
    m_target = target;
    m_field->setGeometry(target.box);
    m_field->setPlainText(target.text);
    m_field->show();
    m_field->raise();
    // What is typed next is meant for it, wherever the focus was (the Save button just clicked).
    m_field->setFocus(Qt::OtherFocusReason);
    menus::MainMenuBar::instance().refreshEnabled();
}

void YksittaissivunEditointi::Canvas1_DoubleClick(int x, int y)
{
    if (!hostAlive())
        return;
    // Preloaded from the row as it is now, never from an older copy.
    if (const std::optional<PageEditorModel::FieldTarget> target = m_model.fieldAt(x, y))
        openField(*target);
}

void YksittaissivunEditointi::PiilotaSyottokentta()
{
    // Cleared first: from here on the field counts as closed, nothing in it counts as unsaved, and
    // the menu refresh below can enable Undo again. The old text stays in the parked field until
    // openField replaces it.
    m_target.reset();
    // The parked field must not keep the keys: Undo and what is typed next are meant for the page.
    if (m_field->hasFocus() || focusWidget() == m_field)
        m_canvas->setFocus(Qt::OtherFocusReason);
    m_field->setGeometry(kFieldHiddenRect);
    menus::MainMenuBar::instance().refreshEnabled();
}

// The return value answers whether the field can go, not whether something was written: Nothing
// gives true as well. Menu commands ignore it, having no field to put away.
bool YksittaissivunEditointi::showResult(const PageEditorModel::Result &result)
{
    switch (result.outcome) {
    case PageEditorModel::Outcome::Written:
        afterWrite();
        return true;
    case PageEditorModel::Outcome::Refused:
        // The field stays open with its text, over the page as it is now.
        platform::beep();
        platform::dialogs().caution(pageChangedText(), {}, this);
        m_canvas->update();
        return false;
    case PageEditorModel::Outcome::Nothing:
        return true;
    case PageEditorModel::Outcome::NotRecorded:
        // No message is given here; the field just stays open with its text.
        return false;
    case PageEditorModel::Outcome::NoDocument:
        document::reportWriteConnectionFailure();
        return false;
    case PageEditorModel::Outcome::Failed:
        break;
    }
    platform::beep();
    platform::dialogs().caution(result.error, {}, this);
    m_canvas->update();
    return false;
}

void YksittaissivunEditointi::afterWrite()
{
    m_canvas->update();
    // The flatplan shows the same page, so it is redrawn along with the canvas.
    if (PageEditorHost *host = IsantaIkkuna())
        host->pageEditorRepaintFlatplan();
}

bool YksittaissivunEditointi::commitField()
{
    if (!m_target)
        return true;
    if (!hostAlive()) {
        // The field stays open, so the typed text remains readable after its document window has
        // gone.
        platform::dialogs().caution(hostClosedText(), {}, this);
        return false;
    }
    const QString text = m_field->toPlainText();
    if (text == m_target->text) {
        // Nothing changed: put away without a write or an undo step.
        PiilotaSyottokentta();
        return true;
    }
    // The whole target goes along, because the model checks the division and area list stored in
    // it before writing. On any failure the field keeps its text and place.
    if (!showResult(m_model.commitText(*m_target, text, m_host->pageEditorUndoRecorder())))
        return false;
    PiilotaSyottokentta();
    return true;
}

bool YksittaissivunEditointi::syottokentta_KeyDown(const QString &key)
{
    if (key != QString(QChar(13)) && key != QString(QChar(3)))
        return false;
    // The result is dropped on purpose: true means that the key was used, not that the text was
    // stored.
    commitField();
    return true;
}

void YksittaissivunEditointi::PushButtonTallenna_Action()
{
    // With no field open this does nothing.
    commitField();
}

void YksittaissivunEditointi::PushButtonSuljeIkkuna_Action()
{
    close();
}

void YksittaissivunEditointi::Canvas1_ConstructContextualMenu(QMenu *base, int x, int y)
{
    // Kept for the chosen command, which looks up its part or area from this point once the menu
    // has closed.
    m_contextPoint = QPoint(x, y);
    osumapaikka = PageEditorModel::partAt(x, y);
    QMenu *colours = base->addMenu(ui_text::text("kielet.FP_info_otsikko_varit", "Colors"));
    if (PageEditorHost *host = IsantaIkkuna()) {
        // Without a colour list the submenu is still added, but empty.
        if (const std::optional<QList<document::ColourRow>> rows = host->pageEditorColours()) {
            for (const document::ColourRow &row : *rows) {
                QAction *a = colours->addAction(globaalit::menuEntryText(row.varinselitys));
                a->setProperty(kCommand, int(EditorCommand::Colour));
                // Both values are stored because the target is not settled yet: a part takes the
                // ID, an area the code.
                a->setProperty(kColourId, row.ID);
                a->setProperty(kColourCode, row.varikoodi);
            }
        }
    }
    base->addSeparator();
    // The direction entries appear only for division 3, as they act on an area rather than on a
    // part.
    if (m_model.row() && m_model.row()->sivun_jakaminen == 3) {
        base->addAction(ui_text::text("kielet.FP_teksti_vaakaan", "Horizontal Text"))
            ->setProperty(kCommand, int(EditorCommand::Horizontal));
        base->addAction(ui_text::text("kielet.FP_teksti_pystyyn", "Vertical Text"))
            ->setProperty(kCommand, int(EditorCommand::Vertical));
        base->addSeparator();
    }
    base->addAction(ui_text::text("kielet.FP_muokkaaTekstia", "Edit Text"))
        ->setProperty(kCommand, int(EditorCommand::EditText));
    // Without its document window nothing can be changed: the entries show, disabled.
    for (QAction *a : base->actions())
        a->setEnabled(hostAlive());
}

void YksittaissivunEditointi::Canvas1_ContextualMenuAction(QAction *chosen)
{
    if (!chosen)
        return;
    // Checked again, since the document window may have closed while the menu was up.
    if (!hostAlive()) {
        platform::dialogs().caution(hostClosedText(), {}, this);
        return;
    }
    UndoRecorder *recorder = m_host->pageEditorUndoRecorder();
    // An action without the property gives 0, which matches no case, so only the repaint below
    // happens.
    switch (EditorCommand(chosen->property(kCommand).toInt())) {
    case EditorCommand::Colour:
        showResult(m_model.setColour(m_contextPoint, chosen->property(kColourId).toLongLong(),
                                     chosen->property(kColourCode).toString(), recorder));
        break;
    case EditorCommand::Horizontal:
        showResult(m_model.setDirection(m_contextPoint, QStringLiteral("0"), recorder));
        break;
    case EditorCommand::Vertical:
        showResult(m_model.setDirection(m_contextPoint, QStringLiteral("270"), recorder));
        break;
    case EditorCommand::EditText:
        // The target is looked up on the row as held now, which may have been reloaded since the
        // menu opened. A point with no field opens nothing.
        if (const std::optional<PageEditorModel::FieldTarget> target =
                m_model.fieldAt(m_contextPoint.x(), m_contextPoint.y()))
            openField(*target);
        break;
    }
    m_canvas->update();
}
