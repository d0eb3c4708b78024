/*
 * Puts the custom-page library, document windows and their right-click menus through one running
 * application. The fixture makes an empty library file in the test's folder and points the
 * application at it before a test opens copies of the sample issue. A design gets into the library
 * either through the library window or by SQL before that window opens, and the page menu is then
 * read as lines of text. The last test goes the other way: it changes a colour in one document and
 * looks for it in the menu of the library window's canvas.
 */
#include "AppTestSupport.h"
#include "canvas/FPkangas.h"
#include "custom_pages/CustomPageIkkuna.h"
#include "custom_pages/CustomPageValintakangas.h"
#include "document/DocumentFile.h"
#include "document/Sqlite.h"
#include "document_window/ContextMenu.h"
#include "document_window/Window1.h"
#include "ui_text/AppSettings.h"

#include <QAction>
#include <QMenu>
#include <QTreeWidget>
#include <QTest>

using namespace apptest;

namespace {

// Joins the eight fields of a rectangle, both for a design set on the canvas and for one inserted
// straight into the table.
const QString kSep = QStringLiteral("<ZRkenttaErotin>");

class CustomPageLibraryFlow : public AppTest
{
protected:
    void SetUp() override
    {
        // The base set-up comes first, because the lines below use the folder and application it
        // provides.
        AppTest::SetUp();
        library = dir.path("PalstoraCustomPages.pstrcu");
        // A fatal failure here makes googletest skip the test body, so no test runs without a
        // library file.
        ASSERT_TRUE(document::createCustomPageLibraryFile(library));
        app->CustomPageTietokantaTiedosto = library;
    }

    Window1 *openSample(const QString &name)
    {
        // The copy is renamed at once, so a test can open the same sample twice under different
        // names, as First.pstrdb and Second.pstrdb.
        const QString path = dir.copySample("sample-issue.pstrdb");
        const QString copy = dir.path(name);
        EXPECT_TRUE(QFile::rename(path, copy));
        app->latr_avaaPaikallinenTietokanta(copy);
        Window1 *w = app->windowForDocument(copy);
        EXPECT_NE(w, nullptr);
        // The layout is asked for now because flatplanMenu reads the page cells' coordinates
        // straight from the canvas.
        w->Canvas1()->paivitaAsettelu();
        return w;
    }

    // The flatplan's menu for a right-click on page 2 of the window, as lines.
    static QStringList flatplanMenu(Window1 *w, QMenu &menu)
    {
        // The click falls 30 right and 50 down from the cell's corner: a cell at (100, 200) is
        // clicked at (130, 250).
        const SivuGridiLuokka &cell = w->Canvas1()->SivuGridiJoukko.at(2);
        EXPECT_TRUE(w->contextMenu().Canvas1_ConstructContextualMenu(&menu, int(cell.Xkohta) + 30,
                                                                     int(cell.Ykohta) + 50));
        // An action without a submenu adds no line, and a separator shows as "-" after the
        // submenu's title.
        QStringList lines;
        for (QAction *a : menu.actions())
            if (a->menu())
                for (QAction *sub : a->menu()->actions())
                    lines << a->text() + " / " + (sub->isSeparator() ? "-" : sub->text());
        return lines;
    }

    QString library;
};

} // namespace

TEST_F(CustomPageLibraryFlow, ADesignAddedShowsInTheFlatplanMenuAndCustomPagesHidesWhileTheWindowIsOpen)
{
    Window1 *doc = openSample("Issue.pstrdb");
    ASSERT_NE(doc, nullptr);
    // Each reading gets a menu of its own, so entries from an earlier one cannot satisfy a later
    // check.
    QMenu before;
    EXPECT_TRUE(flatplanMenu(doc, before).contains("Page Arrangement / Custom Pages"));

    ASSERT_TRUE(app->_Menu_WindowMenuTextCustomPage_Action());
    ASSERT_EQ(windowsOf<CustomPageIkkuna>().size(), 1);
    CustomPageIkkuna *lib = windowsOf<CustomPageIkkuna>().first();
    lib->Canvas1->design().suorakaiteet = {
        QStringList{"0", "0", "8", "4", "&cFFFFFF", "&c000000", "Top", "0"}.join(kSep)};
    // In a Qt menu a single & marks the shortcut letter, so this name must appear there with && to
    // be shown as typed.
    lib->nimikentta->setText("Puzzle & games");
    lib->BBLisaa_Action();

    QMenu open;
    const QStringList withWindow = flatplanMenu(doc, open);
    EXPECT_TRUE(withWindow.contains("Page Arrangement / Puzzle && games"));
    EXPECT_FALSE(withWindow.contains("Page Arrangement / Custom Pages"));

    lib->close();
    // Delivers pending deleteLater requests at once, so the window is gone before the menu is
    // built again; lib must not be used from here on.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QMenu after;
    const QStringList closed = flatplanMenu(doc, after);
    EXPECT_TRUE(closed.contains("Page Arrangement / Custom Pages"));
    EXPECT_TRUE(closed.contains("Page Arrangement / Puzzle && games"));
}

TEST_F(CustomPageLibraryFlow, ADesignNameOfMegabytesIsCutInTheListAndInTheFlatplanMenu)
{
    const QString huge(2'000'000, QLatin1Char('N'));
    {
        // The inner block ends this connection before the application reads the library.
        sqlite::Connection db = sqlite::Connection::open(library);
        ASSERT_TRUE(db.exec("insert into customsivut(nimi,sivun_sisalto) values(?1,?2)",
                            {huge, QStringList{"0", "0", "8", "8", "&cFFFFFF", "&c000000", "x", "0"}.join(kSep)}));
    }
    Window1 *doc = openSample("Issue.pstrdb");
    ASSERT_NE(doc, nullptr);
    QMenu menu;
    const QStringList lines = flatplanMenu(doc, menu);
    // 79 letters and an ellipsis make 80 characters in the menu.
    const QString shown = QString(79, QLatin1Char('N')) + QChar(0x2026);
    EXPECT_TRUE(lines.contains("Page Arrangement / " + shown));
    QMenu *arrangement = menu.actions().first()->menu();
    ASSERT_NE(arrangement, nullptr);
    EXPECT_GT(arrangement->sizeHint().width(), 0);
    EXPECT_LT(arrangement->sizeHint().width(), 2000) << "a submenu that can be shown";

    ASSERT_TRUE(app->_Menu_WindowMenuTextCustomPage_Action());
    CustomPageIkkuna *lib = windowsOf<CustomPageIkkuna>().first();
    ASSERT_EQ(lib->Listbox1->topLevelItemCount(), 1);
    // The list cuts the same name at 256 characters and adds no ellipsis.
    EXPECT_EQ(lib->Listbox1->topLevelItem(0)->text(1), QString(256, QLatin1Char('N')));
    lib->ValitseListanRivi(lib->Listbox1->topLevelItem(0)->text(0));
    EXPECT_EQ(lib->nimikentta->text().size(), 256);
}

TEST_F(CustomPageLibraryFlow, TheDesignCanvasShowsTheColoursOfTheDocumentActiveLast)
{
    Window1 *first = openSample("First.pstrdb");
    Window1 *second = openSample("Second.pstrdb");
    ASSERT_TRUE(first && second);
    {
        sqlite::Connection db = sqlite::Connection::open(second->documentPath());
        // One row is renamed in the second document alone, so finding this name tells which
        // document the colours came from.
        ASSERT_TRUE(db.exec(
            "update varit set varinselitys='Only in the second' where ID=(select min(ID) from varit)"));
    }
    app->_Menu_WindowMenuTextCustomPage_Action();
    CustomPageIkkuna *lib = windowsOf<CustomPageIkkuna>().first();
    const auto colours = [&] {
        QMenu menu;
        lib->Canvas1->buildContextMenu(&menu, 10, 10);
        QStringList names;
        // Without a submenu the list stays empty, which the isEmpty check in the loop reports.
        if (QMenu *sub = menu.actions().first()->menu())
            for (QAction *a : sub->actions())
                names << a->text();
        return names;
    };
    // Going second, first, second shows that the colours change in both directions.
    for (Window1 *active : {second, first, second}) {
        active->activateWindow();
        QApplication::setActiveWindow(active);
        // Activation is carried by events, and handling one may post another, hence several
        // passes.
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents();
        ASSERT_EQ(QApplication::activeWindow(), active);
        // The library window is in front when the menu is read, so the colours must come from the
        // document active before it.
        lib->activateWindow();
        QApplication::setActiveWindow(lib);
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents();
        ASSERT_EQ(QApplication::activeWindow(), lib);
        EXPECT_EQ(colours().contains("Only in the second"), active == second);
        EXPECT_FALSE(colours().isEmpty());
    }
}
