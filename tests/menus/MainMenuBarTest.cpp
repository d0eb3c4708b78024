/*
 * Drives the application's one shared menu bar through real windows and checks which handler an
 * entry reaches, when it is enabled and what each window's menus show. Tests open windows, bring
 * one to the front, bind handlers to a window or to the application, and then read the shared
 * actions or trigger entries by name. The bar outlives each test: the fixture drops the
 * application's handlers and the recent documents, while a test that changes an entry's text or
 * check mark puts it back itself. Menus are not popped up; tests emit aboutToShow where a menu has
 * to fill its list.
 */
#include "menus/MainMenuBar.h"

#include "support/QtPrinters.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QSpinBox>
#include <QTest>
#include <QVBoxLayout>
#include <QWindow>
#include <gtest/gtest.h>

#include <memory>

using menus::MainMenuBar;

namespace {

MainMenuBar &bar()
{
    return MainMenuBar::instance();
}

// Reads the action's present state without asking for a refresh, so a test whose predicate has
// changed its answer must call refreshEnabled first. The name has to exist, because action returns
// null for an unknown one.
bool enabled(const char *name)
{
    return bar().action(name)->isEnabled();
}

// The caller owns the window, and letting go of the pointer destroys it together with its
// bindings. Showing it does not settle which window is in front; tests that depend on that call
// activate.
std::unique_ptr<QMainWindow> openWindow(const QString &title)
{
    auto w = std::make_unique<QMainWindow>();
    w->setWindowTitle(title);
    bar().createFor(w.get());
    w->setCentralWidget(new QWidget);
    w->show();
    return w;
}

// Sets Qt's own notion of the active window first, then asks the platform, and finally processes
// events so that the bar has seen the change before the test goes on.
void activate(QWidget *w)
{
    QApplication::setActiveWindow(w);
    w->activateWindow();
    QCoreApplication::processEvents();
}

// Writes a separator as "-", so one list comparison checks the entries, their order and the
// separators. Texts stay raw, so an ampersand in a title still appears doubled.
QStringList titlesOf(const QList<QAction *> &actions)
{
    QStringList list;
    for (QAction *a : actions)
        list << (a->isSeparator() ? QStringLiteral("-") : a->text());
    return list;
}

// Each test starts with no handlers of the application bound.
class MenuBar : public ::testing::Test
{
protected:
    // A null owner stands for the application, as in bind. Bindings of a window need no cleanup
    // here because they go when the window is destroyed.
    void SetUp() override { bar().unbindAll(nullptr); }
    void TearDown() override
    {
        bar().unbindAll(nullptr);
        bar().setOpenRecentActions({});
    }
};

} // namespace

TEST_F(MenuBar, OneInstanceForTheRun)
{
    EXPECT_EQ(&MainMenuBar::instance(), &MainMenuBar::instance());
    // The number counts menus, submenus and separators as well as commands, so it changes together
    // with the table in the next test.
    EXPECT_EQ(MainMenuBar::instance().entries().size(), 45u);
}

TEST_F(MenuBar, EntriesInCreationOrderWithTextsAndShortcuts)
{
    struct Row
    {
        const char *parent, *name, *text, *shortcut;
    };
    // Rows are compared by position, and a parent stands before its children. An empty parent
    // marks a top-level menu. This is the order of creation, not the layout on screen: About has
    // EditMenu as its parent here, yet the next test finds it at the end of Help.
    const Row rows[] = {
        {"", "FileMenu", "File", ""},
        {"FileMenu", "FileNew", "New", "Ctrl+N"},
        {"FileMenu", "FileOpen", "Open...", "Ctrl+O"},
        {"FileMenu", "Menu_OpenRecent_Item", "Open Recent", ""},
        {"Menu_OpenRecent_Item", "UntitledSeparator2", "-", ""},
        {"Menu_OpenRecent_Item", "AvaaAskeinenPutsaa", "Clear Open Recent Menu", ""},
        {"Menu_OpenRecent_Item", "UntitledSeparator7", "-", ""},
        {"FileMenu", "UntitledSeparator8", "-", ""},
        {"FileMenu", "FileTallennauutena", "Save As New...", ""},
        {"FileMenu", "UntitledSeparator9", "-", ""},
        {"FileMenu", "FileCloseWindow", "Close", "Ctrl+W"},
        {"FileMenu", "UntitledSeparator1", "-", ""},
        {"FileMenu", "FilePageSetUp", "Page Setup...", "Ctrl+Shift+P"},
        {"FileMenu", "FilePrint", "Print...", "Ctrl+P"},
        {"FileMenu", "UntitledSeparator0", "-", ""},
        {"FileMenu", "FileQuit", "Quit", "Ctrl+Q"},
        {"", "EditMenu", "Edit", ""},
        {"EditMenu", "EditUndo", "Undo", "Ctrl+Z"},
        {"EditMenu", "EditSeparator1", "-", ""},
        {"EditMenu", "EditCut", "Cut", "Ctrl+X"},
        {"EditMenu", "EditCopy", "Copy", "Ctrl+C"},
        {"EditMenu", "EditPaste", "Paste", "Ctrl+V"},
        {"EditMenu", "EditClear", "Delete", ""},
        {"EditMenu", "EditSeparator2", "-", ""},
        {"EditMenu", "EditSelectAll", "Select All", "Ctrl+A"},
        {"EditMenu", "UntitledSeparator3", "-", ""},
        {"EditMenu", "Menu_EditMenu_ItemTextLataa", "Import", ""},
        {"Menu_EditMenu_ItemTextLataa", "Edit_LataaJulkaisuTiedot", "Import Publication Information...", ""},
        {"Menu_EditMenu_ItemTextLataa", "Edit_LataaVarit", "Import Colors...", ""},
        {"Menu_EditMenu_ItemTextLataa", "Edit_lataaJulkaisuJaVariTiedot",
         "Import Publication Info and Colors...", ""},
        {"EditMenu", "Menu_Item_About", "About Palstora", ""},
        {"EditMenu", "Menu_Item_Asetukset", "Preferences...", ""},
        {"EditMenu", "OmppuTarkUudetVersiot", "Check for Updates...", ""},
        {"", "WindowMenu", "Window", ""},
        {"WindowMenu", "UntitledSeparator6", "-", ""},
        {"WindowMenu", "Menu_WindowMenuTextJulkaisunTiedot", "Publication", "Ctrl+1"},
        {"WindowMenu", "Menu_WindowMenuTextVarit", "Colors", "Ctrl+2"},
        {"WindowMenu", "Menu_WindowMenuTextCustomPage", "Custom Pages", "Ctrl+3"},
        {"WindowMenu", "UntitledSeparator", "-", ""},
        {"WindowMenu", "UntitledSeparator5", "-", ""},
        {"", "HelpMenu", "Help", ""},
        {"HelpMenu", "HelpMenu_PalstoraOhjeet", "Palstora Help", ""},
        {"HelpMenu", "UntitledSeparator4", "-", ""},
        {"HelpMenu", "HelpMenu_webSivulle", "Visit Palstora Home Page", ""},
        {"HelpMenu", "HelpMenu_Palaute", "Feedback", ""},
    };
    const auto &entries = bar().entries();
    // Must stop the test on a mismatch, because the loop below uses the index of an entry to read
    // rows.
    ASSERT_EQ(entries.size(), std::size(rows));
    for (size_t i = 0; i < entries.size(); ++i) {
        const auto &e = entries[i];
        const Row &r = rows[i];
        EXPECT_EQ(e.parent, r.parent) << r.name;
        EXPECT_EQ(e.name, r.name);
        QAction *a = bar().action(r.name);
        ASSERT_NE(a, nullptr) << r.name;
        // For a separator the entry's text is "-", while the text of its action has to be empty.
        EXPECT_EQ(bar().entryText(r.name), r.text) << r.name;
        if (a->isSeparator())
            EXPECT_TRUE(a->text().isEmpty()) << r.name << ": a separator with text shows it as a label";
        else
            EXPECT_EQ(a->text(), r.text) << r.name;
        // An empty string makes an empty key sequence, so rows without a shortcut also check that
        // none was set.
        EXPECT_EQ(a->shortcut(), QKeySequence(QString::fromLatin1(r.shortcut))) << r.name;
        EXPECT_EQ(a->isSeparator(), e.kind == "separator") << r.name;
        EXPECT_FALSE(a->isChecked()) << r.name;
        // Preferences is the one entry with an index. Its 0 is what a handler bound with
        // bindIndexed receives; the others carry -1.
        EXPECT_EQ(e.index, e.name == "Menu_Item_Asetukset" ? 0 : -1) << r.name;
    }
    EXPECT_EQ(bar().action("NoSuchEntry"), nullptr);
}

TEST_F(MenuBar, EveryWindowGetsABarOfTheSameActions)
{
    auto a = openWindow("A");
    auto b = openWindow("B");
    QMenuBar *barA = a->menuBar();
    QMenuBar *barB = b->menuBar();
    ASSERT_NE(barA, barB);
    EXPECT_EQ(titlesOf(barA->actions()), QStringList({"File", "Edit", "Window", "Help"}));

    QMenu *fileA = MainMenuBar::menuOf(barA, "FileMenu");
    QMenu *fileB = MainMenuBar::menuOf(barB, "FileMenu");
    ASSERT_TRUE(fileA && fileB);
    // The same shared actions; only a submenu is each window's own.
    ASSERT_EQ(fileA->actions().size(), fileB->actions().size());
    for (qsizetype i = 0; i < fileA->actions().size(); ++i) {
        QAction *x = fileA->actions().at(i);
        QAction *y = fileB->actions().at(i);
        // An action that opens a submenu, such as Open Recent, belongs to that window's own QMenu.
        // Commands and separators must be the very same pointer in both windows, which is why a
        // state set once shows everywhere.
        if (x->menu())
            EXPECT_NE(x->menu(), y->menu());
        else
            EXPECT_EQ(x, y);
    }
    EXPECT_EQ(titlesOf(fileA->actions()),
              QStringList({"New", "Open...", "Open Recent", "-", "Save As New...", "-", "Close", "-",
                           "Page Setup...", "Print...", "-", "Quit"}));
    EXPECT_EQ(titlesOf(MainMenuBar::menuOf(barA, "Menu_OpenRecent_Item")->actions()),
              QStringList({"-", "Clear Open Recent Menu", "-"}));
    EXPECT_EQ(titlesOf(MainMenuBar::menuOf(barA, "Menu_EditMenu_ItemTextLataa")->actions()),
              QStringList({"Import Publication Information...", "Import Colors...",
                           "Import Publication Info and Colors..."}));
    // Without an application menu, Preferences ends Edit and About and the update check end Help.
    const QStringList edit = titlesOf(MainMenuBar::menuOf(barA, "EditMenu")->actions());
    EXPECT_EQ(edit.first(), "Undo");
    EXPECT_EQ(edit.last(), "Preferences...");
    EXPECT_TRUE(edit.contains("Import"));
    const QStringList help = titlesOf(MainMenuBar::menuOf(barA, "HelpMenu")->actions());
    EXPECT_EQ(help, QStringList({"Palstora Help", "-", "Visit Palstora Home Page", "Feedback", "-",
                                 "Check for Updates...", "About Palstora"}));

    // A text set on an entry shows in every window.
    bar().setEntryText("EditUndo", "Undo Move");
    // Read through the second window, although the text was set by entry name without naming a
    // window.
    EXPECT_EQ(MainMenuBar::menuOf(barB, "EditMenu")->actions().first()->text(), "Undo Move");
    // The text lives in the shared bar, so it is put back for the tests that expect "Undo".
    bar().setEntryText("EditUndo", "Undo");
    EXPECT_EQ(MainMenuBar::menuOf(barA, "NoSuchMenu"), nullptr);
}

TEST_F(MenuBar, FrontWindowsHandlerRunsBeforeTheApplications)
{
    auto doc = openWindow("Document");
    auto other = openWindow("Other");
    QStringList calls;
    // The comma expression logs the call and then returns true, meaning handled. A handler that
    // returns false declines, and the entry passes on to the next one.
    bar().bind(nullptr, "FileNew", [&] { return calls << "app new", true; });
    bar().bind(doc.get(), "FilePrint", [&] { return calls << "doc print", true; });
    bar().bind(doc.get(), "HelpMenu_Palaute", [&] { return calls << "doc feedback", false; });
    // Bound with qApp where FileNew used null; both are expected to act as handlers of the
    // application.
    bar().bind(qApp, "HelpMenu_Palaute", [&] { return calls << "app feedback", true; });

    activate(doc.get());
    EXPECT_TRUE(enabled("FileNew"));
    EXPECT_TRUE(enabled("FilePrint"));
    EXPECT_TRUE(bar().trigger("FilePrint"));
    EXPECT_TRUE(bar().trigger("HelpMenu_Palaute")); // the window declines, the application takes it
    // Printing logs one line because a handler that returns true ends the search. Feedback logs
    // two, the window's first and then the application's.
    EXPECT_EQ(calls, QStringList({"doc print", "doc feedback", "app feedback"}));

    calls.clear();
    activate(other.get());
    EXPECT_EQ(bar().frontWindow(), other.get());
    // The document window still exists and keeps its binding, but only the front window's handlers
    // count. The entry is therefore disabled and trigger returns false without running anything.
    EXPECT_FALSE(enabled("FilePrint"));
    EXPECT_FALSE(bar().trigger("FilePrint"));
    EXPECT_TRUE(bar().trigger("FileNew"));
    bar().action("FileNew")->trigger(); // a chosen menu item takes the same path
    EXPECT_EQ(calls, QStringList({"app new", "app new"}));

    // Unbound entries stay disabled; Quit is the platform's and always enabled.
    EXPECT_FALSE(enabled("FileTallennauutena"));
    EXPECT_FALSE(enabled("AvaaAskeinenPutsaa"));
    EXPECT_TRUE(enabled("FileQuit"));
}

TEST_F(MenuBar, ShortcutRunsOnlyAnEnabledEntry)
{
    auto doc = openWindow("Document");
    int prints = 0;
    activate(doc.get());
    // Qt matches a shortcut against the active window, so the key clicks below mean nothing until
    // the activation has really happened.
    ASSERT_TRUE(QTest::qWaitForWindowActive(doc.get()));
    QTest::keyClick(doc.get(), Qt::Key_P, Qt::ControlModifier);
    // Nothing is bound yet, so the entry is disabled and its shortcut stays silent. Binding the
    // handler enables it without a call to refreshEnabled, and the same key then counts once.
    EXPECT_EQ(prints, 0);
    bar().bind(doc.get(), "FilePrint", [&] { return ++prints, true; });
    QTest::keyClick(doc.get(), Qt::Key_P, Qt::ControlModifier);
    EXPECT_EQ(prints, 1);
}

TEST_F(MenuBar, EnablePredicateTextAndCheckMarkOfAWindow)
{
    auto doc = openWindow("Document");
    activate(doc.get());
    bool hasStep = false;
    int undos = 0;
    // The last argument is a predicate that the bar asks whether the entry may run. With hasStep
    // false, trigger must refuse without calling the handler, which is why undos is 1 and not 2 at
    // the end.
    bar().bind(
        doc.get(), "EditUndo", [&] { return ++undos, true; }, [&] { return hasStep; });
    EXPECT_FALSE(enabled("EditUndo"));
    EXPECT_FALSE(bar().trigger("EditUndo"));
    hasStep = true;
    // The bar cannot see that hasStep changed; it learns of it when a refresh asks the predicate
    // again.
    bar().refreshEnabled();
    EXPECT_TRUE(enabled("EditUndo"));
    EXPECT_TRUE(bar().trigger("EditUndo"));
    EXPECT_EQ(undos, 1);

    bar().setEntryText("EditUndo", "Undo Colors");
    EXPECT_EQ(bar().entryText("EditUndo"), "Undo Colors");
    bar().setEntryText("EditUndo", "Undo");
    bar().setEntryChecked("Menu_WindowMenuTextVarit", true);
    EXPECT_TRUE(bar().action("Menu_WindowMenuTextVarit")->isChecked());
    // The check mark is shared state too, and the table test expects every entry to be unchecked.
    bar().setEntryChecked("Menu_WindowMenuTextVarit", false);
}

TEST_F(MenuBar, BindingsGoWithTheirWindow)
{
    auto doc = openWindow("Document");
    activate(doc.get());
    bar().bind(doc.get(), "FileCloseWindow", [] { return true; });
    EXPECT_TRUE(bar().isBound(doc.get(), "FileCloseWindow"));
    EXPECT_TRUE(enabled("FileCloseWindow"));
    // Destroying the window without unbinding has to drop its handler and disable the entry again.
    doc.reset();
    QCoreApplication::processEvents();
    EXPECT_FALSE(enabled("FileCloseWindow"));

    // A handler that closes its own window is safe to run.
    auto editor = openWindow("Editor");
    auto behind = openWindow("Behind");
    activate(editor.get());
    // The window is to be deleted by Qt when it closes, so the unique pointer has to give it up or
    // it would be deleted twice.
    QWidget *raw = editor.release();
    raw->setAttribute(Qt::WA_DeleteOnClose);
    bar().bind(raw, "FileCloseWindow", [raw] { return raw->close(); });
    int behindCloses = 0;
    bar().bind(behind.get(), "FileCloseWindow", [&] { return ++behindCloses, true; });
    // Turns null when the window is destroyed, so the test can ask about it without touching a
    // dead object.
    QPointer<QWidget> editorAlive(raw);
    EXPECT_TRUE(bar().trigger("FileCloseWindow"));
    // Closing a window with WA_DeleteOnClose only schedules its deletion, so the window outlives
    // the handler that closed it. This call carries the deletion out.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(editorAlive.isNull());
    EXPECT_TRUE(behind->isVisible());
    // The window behind has a Close handler of its own and may come to the front while the command
    // runs. One command must still close one window.
    EXPECT_EQ(behindCloses, 0);
}

TEST_F(MenuBar, PreferencesHandlerReceivesTheEntryIndex)
{
    // Starts at a value that is neither 0 nor -1, so a handler that never ran cannot pass for one
    // that received an index.
    int got = -99;
    bar().bindIndexed(nullptr, "Menu_Item_Asetukset", [&](int index) { return got = index, true; });
    EXPECT_TRUE(bar().trigger("Menu_Item_Asetukset"));
    EXPECT_EQ(got, 0);
    bar().unbind(nullptr, "Menu_Item_Asetukset");
    EXPECT_FALSE(enabled("Menu_Item_Asetukset"));
}

TEST_F(MenuBar, EditingEntriesActOnTheFocusedTextField)
{
    auto w = openWindow("Fields");
    auto *edit = new QLineEdit("hello world");
    w->setCentralWidget(edit);
    activate(w.get());
    edit->setFocus();
    QCoreApplication::processEvents();
    // Everything below acts on the focused widget, so the test stops here if the field did not get
    // the focus.
    ASSERT_EQ(QApplication::focusWidget(), edit);

    // Selects the five characters of "hello". Copy puts them on the clipboard and Delete then
    // removes them, leaving " world". No handler is bound, so a true result from trigger means the
    // field took the entry.
    edit->setSelection(0, 5);
    bar().refreshEnabled();
    EXPECT_TRUE(enabled("EditCopy"));
    EXPECT_TRUE(enabled("EditCut"));
    EXPECT_TRUE(bar().trigger("EditCopy"));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "hello");
    EXPECT_TRUE(bar().trigger("EditClear"));
    EXPECT_EQ(edit->text(), " world");
    EXPECT_TRUE(bar().trigger("EditSelectAll"));
    EXPECT_EQ(edit->selectedText(), " world");
    EXPECT_TRUE(bar().trigger("EditPaste"));
    // The paste replaced the selected " world" with the "hello" copied earlier.
    EXPECT_EQ(edit->text(), "hello");

    edit->setReadOnly(true);
    edit->selectAll();
    // A read-only field can still give its selection away but cannot change, so Copy stays enabled
    // while Cut and Paste do not.
    bar().refreshEnabled();
    EXPECT_FALSE(enabled("EditCut"));
    EXPECT_FALSE(enabled("EditPaste"));
    EXPECT_TRUE(enabled("EditCopy"));

    // A bound handler claims the entry before the text field.
    int claimed = 0;
    bar().bind(w.get(), "EditCopy", [&] { return ++claimed, true; });
    EXPECT_TRUE(bar().trigger("EditCopy"));
    EXPECT_EQ(claimed, 1);
}

TEST_F(MenuBar, WindowMenuListsOpenWindowsAndRaisesTheChosenOne)
{
    auto first = openWindow("First issue");
    auto second = openWindow("Second issue");
    activate(first.get());
    activate(second.get());
    QMenu *windowMenu = MainMenuBar::menuOf(second->menuBar(), "WindowMenu");
    // Sends the signal that Qt sends before a menu opens, so the window list is filled without a
    // popup on the screen.
    emit windowMenu->aboutToShow();
    QAction *item = nullptr;
    QStringList titles;
    for (QAction *a : windowMenu->actions()) {
        titles << a->text();
        if (a->text() == "First issue")
            item = a;
    }
    EXPECT_TRUE(titles.contains("Second issue"));
    ASSERT_NE(item, nullptr);
    item->trigger();
    QCoreApplication::processEvents();
    // Choosing the entry has to bring its window to the front; the second window was active until
    // then.
    EXPECT_EQ(QApplication::activeWindow(), first.get());

    // Showing the menu again lists each window once.
    emit windowMenu->aboutToShow();
    EXPECT_EQ(titlesOf(windowMenu->actions()).count("First issue"), 1);

    // A title with "&" shows it, not a mnemonic; an edited mark "[*]" is not shown.
    auto third = openWindow("Smith & Sons[*]");
    activate(third.get());
    emit windowMenu->aboutToShow();
    const QStringList titles2 = titlesOf(windowMenu->actions());
    // In an action's text "&&" shows as one ampersand, while a single one would mark the next
    // letter as a mnemonic. The "[*]" is Qt's placeholder for the modified mark.
    EXPECT_TRUE(titles2.contains("Smith && Sons")) << titles2.join("|").toStdString();
}

// A long title is shortened in the middle, so the menu and its shortcuts stay on the screen; the whole
// title is the entry's tooltip. A short one is shown whole.
TEST_F(MenuBar, WindowMenuShortensALongTitleInTheMiddle)
{
    const QString start = QStringLiteral("Trails & Co");
    const QString end = QStringLiteral("2027 \u2013 3");
    // The title has 11 + 400 + 8 = 419 characters, too wide to show whole. Distinct text at both
    // ends lets the test see that the cut fell in the middle.
    const QString title = start + QString(400, QLatin1Char('x')) + end;
    const QString markup = QStringLiteral("<b>Bold</b> ") + QString(400, QLatin1Char('y'));
    auto longWindow = openWindow(title + QStringLiteral("[*]"));
    auto markupWindow = openWindow(markup);
    auto shortWindow = openWindow(QStringLiteral("Short & sweet"));
    activate(longWindow.get());
    QMenu *windowMenu = MainMenuBar::menuOf(longWindow->menuBar(), "WindowMenu");
    emit windowMenu->aboutToShow();

    EXPECT_TRUE(windowMenu->toolTipsVisible());
    EXPECT_LE(windowMenu->sizeHint().width(), windowMenu->screen()->availableGeometry().width());
    QAction *elided = nullptr;
    QAction *marked = nullptr;
    QAction *whole = nullptr;
    for (QAction *a : windowMenu->actions()) {
        // Turns the doubled ampersands back into single ones, so the shown text can be compared
        // with the title as it was set.
        const QString shown = QString(a->text()).replace(QStringLiteral("&&"), QStringLiteral("&"));
        // Matched by its beginning, because how much of the middle is cut depends on the width and
        // is not known here.
        if (shown.startsWith(start))
            elided = a;
        else if (shown.startsWith(QStringLiteral("<b>")))
            marked = a;
        else if (shown == QStringLiteral("Short & sweet"))
            whole = a;
    }
    ASSERT_NE(elided, nullptr) << titlesOf(windowMenu->actions()).join("|").toStdString();
    ASSERT_NE(marked, nullptr);
    ASSERT_NE(whole, nullptr);
    const QString shown = QString(elided->text()).replace(QStringLiteral("&&"), QStringLiteral("&"));
    EXPECT_TRUE(shown.endsWith(end)) << shown.toStdString();
    // U+2026 is the ellipsis that stands for the part left out. The text must also be shorter than
    // the 419 characters of the title.
    EXPECT_TRUE(shown.contains(QChar(0x2026)));
    EXPECT_LT(shown.size(), title.size());
    // The tooltip equals the title without the "[*]" that was added when the window was opened.
    EXPECT_EQ(elided->toolTip(), title);
    // A tooltip shows markup as rich text: a title that looks like it is escaped.
    EXPECT_TRUE(marked->toolTip().contains(markup.toHtmlEscaped())) << marked->toolTip().toStdString();
    EXPECT_EQ(whole->text(), QStringLiteral("Short && sweet"));
}

TEST_F(MenuBar, OpenRecentShowsTheApplicationsDocumentsAboveTheFirstSeparator)
{
    auto w = openWindow("Doc");
    // The test owns these actions and lends them to the bar, so they have to stay alive while they
    // are listed.
    QAction one("issue-1.pstrdb"), two("issue-2.pstrdb");
    bar().setOpenRecentActions({&one, &two});
    QMenu *recent = MainMenuBar::menuOf(w->menuBar(), "Menu_OpenRecent_Item");
    emit recent->aboutToShow();
    EXPECT_EQ(titlesOf(recent->actions()),
              QStringList({"issue-1.pstrdb", "issue-2.pstrdb", "-", "Clear Open Recent Menu", "-"}));
    EXPECT_TRUE(recent->menuAction()->isEnabled());

    // No aboutToShow this time: a new list has to reach a menu that was already filled, and the
    // dropped document must disappear from it.
    bar().setOpenRecentActions({&two});
    EXPECT_EQ(titlesOf(recent->actions()),
              QStringList({"issue-2.pstrdb", "-", "Clear Open Recent Menu", "-"}));
    bar().setOpenRecentActions({});
    EXPECT_FALSE(recent->menuAction()->isEnabled()); // nothing inside can run
    bar().bind(nullptr, "AvaaAskeinenPutsaa", [] { return true; });
    // Binding the clear command gives the submenu something that can run, so it is enabled again
    // even with no documents listed.
    EXPECT_TRUE(recent->menuAction()->isEnabled());
}

TEST_F(MenuBar, FrontWindowsEnablerSetsTextsAndCheckMarks)
{
    auto doc = openWindow("Document");
    auto other = openWindow("Other");
    int calls = 0;
    // The bar calls this while it refreshes with this window in front, which lets the window set
    // texts and check marks for its current state.
    bar().setMenuEnabler(doc.get(), [&] {
        ++calls;
        bar().setEntryText("EditUndo", "Undo Typing");
        bar().setEntryChecked("Menu_WindowMenuTextJulkaisunTiedot", true);
        bar().refreshEnabled(); // asking again from inside does not recurse
    });
    activate(other.get());
    // Opening and activating the windows may already have run the enabler, so counting starts
    // again with the other window in front.
    calls = 0;
    bar().refreshEnabled();
    EXPECT_EQ(calls, 0);
    activate(doc.get());
    bar().refreshEnabled();
    // Activation may refresh on its own as well, so the test asks for at least one call and not
    // for an exact number.
    EXPECT_GE(calls, 1);
    EXPECT_EQ(bar().entryText("EditUndo"), "Undo Typing");
    EXPECT_TRUE(bar().action("Menu_WindowMenuTextJulkaisunTiedot")->isChecked());
    // A window without an enabler in front shows the entry's own text, not the other window's.
    activate(other.get());
    bar().refreshEnabled();
    EXPECT_EQ(bar().entryText("EditUndo"), "Undo");
    activate(doc.get());
    bar().refreshEnabled();
    EXPECT_EQ(bar().entryText("EditUndo"), "Undo Typing");

    // The window goes first and takes its enabler with it. Otherwise the refresh below would set
    // "Undo Typing" again over the text just restored.
    doc.reset();
    bar().setEntryText("EditUndo", "Undo");
    bar().setEntryChecked("Menu_WindowMenuTextJulkaisunTiedot", false);
    bar().refreshEnabled();
    EXPECT_EQ(bar().entryText("EditUndo"), "Undo");
}

TEST_F(MenuBar, EditingEntriesReachTheLineEditOfASpinBox)
{
    auto w = openWindow("Counts");
    auto *spin = new QSpinBox;
    spin->setRange(0, 999);
    spin->setValue(128);
    w->setCentralWidget(spin);
    activate(w.get());
    // The focus widget is the spin box and not the line edit inside it, so the bar has to find the
    // inner field before it can select and copy.
    spin->setFocus();
    QCoreApplication::processEvents();
    EXPECT_TRUE(bar().trigger("EditSelectAll"));
    EXPECT_TRUE(bar().trigger("EditCopy"));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "128");
}

namespace {

// A window that forgets to unbind: its predicate must not run once its own destructor has run.
class CarelessWindow : public QMainWindow
{
public:
    explicit CarelessWindow(int *lateCalls) : m_lateCalls(lateCalls)
    {
        bar().createFor(this);
        setWindowTitle("Careless");
        setCentralWidget(new QLineEdit);
        bar().bind(
            this, "FilePrint", [] { return true; }, [this] { return predicate(); });
    }
    // Sets the flag just before the base class destructors run. Those take the line edit and the
    // focus down, which can make the bar refresh while the binding is still known.
    ~CarelessWindow() override { m_gone = true; }
    bool predicate() const
    {
        if (m_gone)
            ++*m_lateCalls;
        return true;
    }

private:
    // The counter belongs to the test and outlives the window, so it can be read after the delete.
    int *m_lateCalls;
    bool m_gone = false;
};

} // namespace

TEST_F(MenuBar, NoPredicateRunsWhileItsWindowIsTornDown)
{
    int lateCalls = 0;
    auto *w = new CarelessWindow(&lateCalls);
    w->show();
    activate(w);
    // Puts the focus inside the window, so that tearing it down involves a focus change as well.
    w->centralWidget()->setFocus();
    QCoreApplication::processEvents();
    // Shows that the binding is live before the delete, so a count of zero afterwards means the
    // predicate was held back and not that it was never bound.
    EXPECT_TRUE(enabled("FilePrint"));
    delete w;
    QCoreApplication::processEvents();
    EXPECT_EQ(lateCalls, 0);
    EXPECT_FALSE(enabled("FilePrint"));
}

// Whatever sets a window's title, window lists and task bars get it on one line; a child's title
// is no window title and stays as it was set.
TEST_F(MenuBar, EveryWindowTitleIsKeptOnOneLine)
{
    // Makes sure the bar exists. The window below never gets a menu from it, so the rule on titles
    // has to hold for windows the bar was not created for.
    menus::MainMenuBar::instance();
    QMainWindow window;
    QWidget *child = new QWidget(&window);
    window.setWindowTitle(QStringLiteral("\nNorthern Trails \u2013 2027 \u2013 3"));
    // A line break at the start is dropped; one between words becomes a space, as
    // "Autumn\nSpecial" shows below.
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Northern Trails \u2013 2027 \u2013 3"));
    window.show();
    window.setWindowTitle(QStringLiteral("Autumn\nSpecial"));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Autumn Special"));
    // The window handle carries the title given to the platform. It is checked after show, since a
    // widget has no native window before that.
    EXPECT_EQ(window.windowHandle()->title(), QStringLiteral("Autumn Special"));
    child->setWindowTitle(QStringLiteral("\nchild"));
    EXPECT_EQ(child->windowTitle(), QStringLiteral("\nchild"));
}
