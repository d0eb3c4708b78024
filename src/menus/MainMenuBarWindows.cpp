// The Edit fallbacks of the focused text field, Open Recent and the Window menu.
#include "menus/MainMenuBar.h"
#include "menus/MainMenuBarSupport.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFontMetrics>
#include <QKeySequence>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTextDocument>
#include <QTextEdit>
#include <QWindow>

#include <algorithm>

namespace menus {

namespace {

// Marks the actions that fillWindowList() made, so the next fill removes those and leaves the
// fixed entries alone.
const char *const kWindowListProperty = "palstoraWindowListItem";
// The widest a window's entry is, in average characters (and at most a third of the screen).
constexpr int kWindowEntryCharacters = 60;

} // namespace

namespace {

// At most one pointer is set; none means that the widget is not a text field.
struct TextField
{
    QLineEdit *line = nullptr;
    QTextEdit *rich = nullptr;
    QPlainTextEdit *plain = nullptr;
    explicit operator bool() const { return line || rich || plain; }
};

TextField textFieldOf(QWidget *w)
{
    // A spin box or an editable combo box edits through its own line edit.
    if (qobject_cast<QAbstractSpinBox *>(w) || qobject_cast<QComboBox *>(w)) {
        if (auto *inner = w->findChild<QLineEdit *>(QString(), Qt::FindDirectChildrenOnly))
            w = inner;
    }
    TextField f;
    f.line = qobject_cast<QLineEdit *>(w);
    f.rich = qobject_cast<QTextEdit *>(w);
    f.plain = qobject_cast<QPlainTextEdit *>(w);
    return f;
}

bool clipboardHasText()
{
    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    return data && data->hasText();
}

} // namespace

// Decides for both canRun() and textFieldDo() whether the focused field can carry out the entry
// now, so the menu state and the action follow the same rules.
bool MainMenuBar::textFieldCan(const QString &name) const
{
    const TextField f = textFieldOf(keyboardWidget());
    if (!f)
        return false;
    if (name == QLatin1String("EditUndo")) {
        if (f.line)
            return !f.line->isReadOnly() && f.line->isUndoAvailable();
        return f.rich ? !f.rich->isReadOnly() && f.rich->document()->isUndoAvailable()
                      : !f.plain->isReadOnly() && f.plain->document()->isUndoAvailable();
    }
    if (f.line) {
        // Any echo mode but Normal counts as secret: cut and copy would put the hidden text on the
        // clipboard. Clearing stays possible, as it only deletes.
        const bool secret = f.line->echoMode() != QLineEdit::Normal;
        const bool sel = f.line->hasSelectedText();
        const bool ro = f.line->isReadOnly();
        if (name == QLatin1String("EditCut"))
            return sel && !ro && !secret;
        if (name == QLatin1String("EditCopy"))
            return sel && !secret;
        if (name == QLatin1String("EditPaste"))
            return !ro && clipboardHasText();
        if (name == QLatin1String("EditClear"))
            return sel && !ro;
        if (name == QLatin1String("EditSelectAll"))
            return !f.line->text().isEmpty();
        return false;
    }
    const bool sel = f.rich ? f.rich->textCursor().hasSelection() : f.plain->textCursor().hasSelection();
    const bool ro = f.rich ? f.rich->isReadOnly() : f.plain->isReadOnly();
    const bool empty = f.rich ? f.rich->document()->isEmpty() : f.plain->document()->isEmpty();
    if (name == QLatin1String("EditCut") || name == QLatin1String("EditClear"))
        return sel && !ro;
    if (name == QLatin1String("EditCopy"))
        return sel;
    if (name == QLatin1String("EditPaste"))
        return f.rich ? f.rich->canPaste() : f.plain->canPaste();
    if (name == QLatin1String("EditSelectAll"))
        return !empty;
    return false;
}

bool MainMenuBar::keyboardFieldCanUndo() const
{
    return textFieldCan(QStringLiteral("EditUndo"));
}

bool MainMenuBar::textFieldDo(const QString &name)
{
    // The check also lets the branches below end in a plain else: it passes only the six known
    // names, so what is left over there is EditSelectAll.
    if (!textFieldCan(name))
        return false;
    const TextField f = textFieldOf(keyboardWidget());
    if (name == QLatin1String("EditUndo")) {
        if (f.line)
            f.line->undo();
        else if (f.rich)
            f.rich->undo();
        else
            f.plain->undo();
        return true;
    }
    // QLineEdit's del() deletes the next character when nothing is selected, but textFieldCan()
    // has let EditClear through only with a selection.
    if (f.line) {
        if (name == QLatin1String("EditCut"))
            f.line->cut();
        else if (name == QLatin1String("EditCopy"))
            f.line->copy();
        else if (name == QLatin1String("EditPaste"))
            f.line->paste();
        else if (name == QLatin1String("EditClear"))
            f.line->del();
        else
            f.line->selectAll();
        return true;
    }
    auto run = [&name](auto *edit) {
        if (name == QLatin1String("EditCut"))
            edit->cut();
        else if (name == QLatin1String("EditCopy"))
            edit->copy();
        else if (name == QLatin1String("EditPaste"))
            edit->paste();
        else if (name == QLatin1String("EditClear")) {
            // textCursor() returns a copy, so the cursor is set back after the edit. Unlike with
            // cut(), the clipboard is not touched.
            QTextCursor c = edit->textCursor();
            c.removeSelectedText();
            edit->setTextCursor(c);
        } else
            edit->selectAll();
    };
    if (f.rich)
        run(f.rich);
    else
        run(f.plain);
    return true;
}

// The list holds guarded pointers and takes no ownership: an action that its owner deletes later
// drops out of openRecentActions().
void MainMenuBar::setOpenRecentActions(const QList<QAction *> &actions)
{
    m_recent.clear();
    for (QAction *a : actions)
        m_recent << a;
    for (const WindowBar &wb : m_bars) {
        if (QMenu *m = wb.menus.value(QStringLiteral("Menu_OpenRecent_Item")))
            fillOpenRecent(m);
    }
    refreshEnabled();
}

QList<QAction *> MainMenuBar::openRecentActions() const
{
    QList<QAction *> list;
    for (const QPointer<QAction> &a : m_recent) {
        if (a)
            list << a;
    }
    return list;
}

void MainMenuBar::fillOpenRecent(QMenu *menu)
{
    // With A and B above the separator and a new list of C, the loop removes A and B and stops,
    // then C is inserted in front of the separator. The removed actions live on, because
    // removeAction() only detaches them.
    QAction *firstSeparator = m_actions.value(QStringLiteral("UntitledSeparator2"));
    // Everything above the first separator is the previous list.
    const QList<QAction *> current = menu->actions();
    for (QAction *a : current) {
        if (a == firstSeparator)
            break;
        menu->removeAction(a);
    }
    menu->insertActions(firstSeparator, openRecentActions());
}

void MainMenuBar::fillWindowList(QMenu *menu)
{
    const QList<QAction *> current = menu->actions();
    for (QAction *a : current) {
        if (a->property(kWindowListProperty).toBool()) {
            menu->removeAction(a);
            // Deleting later keeps an item valid while its own triggered signal is still being
            // delivered.
            a->deleteLater();
        }
    }
    // A long publication name must not widen the menu past the screen and hide its shortcuts: an
    // entry is shortened in the middle, keeping the name's start and the issue at its end, and shows
    // the whole title as its tooltip.
    menu->setToolTipsVisible(true);
    const QFontMetrics metrics = menu->fontMetrics();
    // With an average character of 7 pixels the first limit is 420. A screen 1920 wide allows 640,
    // so 420 holds; one 1024 wide allows 341, and that becomes the limit.
    const int widest = std::min(kWindowEntryCharacters * metrics.averageCharWidth(),
                                menu->screen()->availableGeometry().width() / 3);
    QWidget *front = frontWindow();
    for (QWidget *w : listedWindows()) {
        QString title = w->windowTitle();
        // Qt uses [*] in a window title as the placeholder for the modified mark, so it is not
        // part of the name.
        title.remove(QLatin1String("[*]"));
        // Shortening comes before the doubling of ampersands, so the width is measured on the text
        // as shown, and comparing shown with title tells whether anything was cut.
        const QString shown = metrics.elidedText(title, Qt::ElideMiddle, widest);
        // A document named "Smith & Sons" must not lose its "&" to a mnemonic.
        auto *item = new QAction(QString(shown).replace(QLatin1Char('&'), QLatin1String("&&")), menu);
        // A title that looks like markup is shown as typed.
        if (shown != title)
            item->setToolTip(
                Qt::mightBeRichText(title)
                    ? QStringLiteral("<p style='white-space:pre'>%1</p>").arg(title.toHtmlEscaped())
                    : title);
        item->setProperty(kWindowListProperty, true);
        item->setCheckable(true);
        item->setChecked(w == front);
        // The window may be closed while the entry still exists, so the click checks a guarded
        // pointer.
        QPointer<QWidget> target(w);
        connect(item, &QAction::triggered, this, [target] {
            if (!target)
                return;
            if (target->isMinimized())
                target->showNormal();
            target->raise();
            target->activateWindow();
        });
        menu->addAction(item);
    }
}

QList<QWidget *> MainMenuBar::listedWindows() const
{
    // Creation order keeps the list steady while the user switches windows.
    QList<QWidget *> list;
    // m_seen holds windows in the order they were first noted as active; windows not noted yet
    // follow in Qt's order. A window without a title is left out, as its entry would be blank.
    for (const QPointer<QWidget> &w : m_seen) {
        if (isListedWindow(w) && !w->windowTitle().isEmpty())
            list << w;
    }
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (isListedWindow(w) && !w->windowTitle().isEmpty() && !list.contains(w))
            list << w;
    }
    return list;
}

// Keeps two orders: m_activation has the latest window first, m_seen the order of first sighting.
// After A, B and A again, both hold A, B; activating B then turns m_activation into B, A and
// leaves m_seen alone.
void MainMenuBar::noteActivated(QWidget *window)
{
    if (!window || !isListedWindow(window))
        return;
    m_activation.removeIf([window](const QPointer<QWidget> &w) { return w.isNull() || w == window; });
    m_activation.prepend(window);
    m_seen.removeIf([](const QPointer<QWidget> &w) { return w.isNull(); });
    if (!m_seen.contains(window))
        m_seen.append(window);
}

// An open popup or tooltip does not count as the front window, so the bindings of the window
// beneath it stay in force. When no window is active, the most recently activated one that is
// still visible stands in.
QWidget *MainMenuBar::frontWindow() const
{
    if (QWidget *active = QApplication::activeWindow()) {
        if (!(active->windowType() == Qt::Popup || active->windowType() == Qt::ToolTip))
            return active;
    }
    for (const QPointer<QWidget> &w : m_activation) {
        if (isListedWindow(w))
            return w;
    }
    return nullptr;
}

QList<QWidget *> MainMenuBar::windowsByActivation() const
{
    QList<QWidget *> list;
    // The front window may be absent from m_activation, so it is added on its own and skipped when
    // the loop meets it.
    if (QWidget *front = frontWindow())
        list << front;
    for (const QPointer<QWidget> &w : m_activation) {
        if (isListedWindow(w) && !list.contains(w.data()))
            list << w;
    }
    return list;
}

} // namespace menus
