// The main user paths in a real document window on the sample issue: Qt mouse events on the canvas,
// the context menu's own actions, Edit > Undo, and the document rows afterwards.
#include "document_window/ContextMenu.h"
#include "document_window/TextField.h"
#include "document_window/Window1.h"

#include "document/Sqlite.h"
#include "support/FakePlatform.h"
#include "support/TempDir.h"
#include "support/WindowSupport.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QImage>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// Drives a real document window on a copy of the sample issue and judges each user action by the
// rows it leaves in the file. Input goes to the canvas as Qt mouse, drop and context-menu events,
// to the text field as keys, or to the context menu's handlers through the choose() helpers.
// page() then reads the row back through a connection of its own, so most checks see the stored
// document and not the window's state. Steps within a test build on one another: the selection and
// the undo steps left by one decide what the next one meets.
class WindowUserPathsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        testsupport::resetPlatform();
        path = dir.copySample("sample-issue.pstrdb");
        window = testsupport::openDocumentWindow(path);
        window->show();
        canvas = window->Canvas1();
        // Must come before any event is aimed, because the points are worked out from the canvas's
        // page cells.
        canvas->paivitaAsettelu();
        // Page 12 is the highest index the tests below address, so cells 0 to 12 have to exist.
        ASSERT_GT(canvas->SivuGridiJoukko.size(), 12);
    }
    void TearDown() override { testsupport::resetPlatform(); }

    // A point well inside the left half of the page with running index `page`.
    QPoint centre(int page) const { return testsupport::pageCentre(*canvas, page); }

    // `button` is the one that changed and `held` those still down afterwards: Left/Left for a
    // press, NoButton/Left for a move, Left/NoButton for a release. The modifiers go both into the
    // fake keyboard and into the event, so code asking either sees the same keys. sendEvent is
    // synchronous, so the handler has finished before the keyboard is set back to no keys for the
    // steps that follow.
    void send(QEvent::Type type, const QPoint &p, Qt::MouseButton button, Qt::MouseButtons held,
              Qt::KeyboardModifiers keys = Qt::NoModifier)
    {
        testsupport::keyboard().held = keys;
        QMouseEvent e(type, QPointF(p), QPointF(canvas->mapToGlobal(p)), button, held, keys);
        QApplication::sendEvent(canvas, &e);
        testsupport::keyboard().held = Qt::NoModifier;
    }

    void click(int page, Qt::KeyboardModifiers keys = Qt::NoModifier)
    {
        send(QEvent::MouseButtonPress, centre(page), Qt::LeftButton, Qt::LeftButton, keys);
        send(QEvent::MouseButtonRelease, centre(page), Qt::LeftButton, Qt::NoButton, keys);
    }

    // Keeps the canvas's own order, and the comparisons in the tests are order-sensitive: {3, 6,
    // 4, 5} is not equal to {3, 4, 5, 6}.
    QList<qint64> selection() const
    {
        QList<qint64> pages;
        for (const SivuGridiLuokka &cell : canvas->ValitutSivut)
            pages << cell.Sivunumero;
        return pages;
    }

    // `number` is the running index, which changes when pages move; the row's ID is what follows a
    // page through a move. A number without a row gives a default-constructed Row.
    sqlite::Row page(int number) const
    {
        sqlite::Connection db = sqlite::Connection::open(path);
        return db.query("select * from sivut where sivunumero = ?1", {number}).value(0);
    }

    // Builds the menu for a right-click on `page` and chooses the first item matching `match`.
    void choose(int page, const std::function<bool(const ContextMenuItem &)> &match)
    {
        choose(centre(page), match);
    }
    // The menu is built but never shown, and the found action goes straight to the handler. That
    // must happen while `menu` is in scope. A failed ASSERT leaves only this helper, so the
    // calling test runs on and its later checks may fail too.
    void choose(const QPoint &p, const std::function<bool(const ContextMenuItem &)> &match)
    {
        QMenu menu;
        ASSERT_TRUE(window->contextMenu().Canvas1_ConstructContextualMenu(&menu, p.x(), p.y()));
        QAction *found = nullptr;
        // Held in a std::function so that the lambda can call itself for submenus. The search goes
        // depth first and keeps the first match in menu order.
        const std::function<void(QMenu *)> search = [&](QMenu *m) {
            for (QAction *a : m->actions()) {
                if (found)
                    return;
                // An entry that opens a submenu is never matched itself, only the entries inside
                // it.
                if (a->menu())
                    search(a->menu());
                else if (a->data().canConvert<ContextMenuItem>() && match(a->data().value<ContextMenuItem>()))
                    found = a;
            }
        };
        search(&menu);
        ASSERT_NE(found, nullptr);
        window->contextMenu().Canvas1_ContextualMenuAction(found);
    }
    void choose(int page, FlatplanMenuCommand command)
    {
        choose(page, [command](const ContextMenuItem &item) { return item.command == command; });
    }

    // Declared before the window, so it is destroyed after it: the window goes first, then the
    // folder holding its document.
    testsupport::TempDir dir;
    QString path;
    std::unique_ptr<Window1> window;
    FPkangas *canvas = nullptr;
};

TEST_F(WindowUserPathsTest, ClickShiftClickCommandClickAndRubberBand)
{
    click(3);
    EXPECT_EQ(selection(), (QList<qint64>{3}));
    // The clicked page first, then the range in running order.
    click(6, Qt::ShiftModifier);
    EXPECT_EQ(selection(), (QList<qint64>{3, 6, 4, 5}));
    click(9, Qt::ControlModifier);
    EXPECT_EQ(selection(), (QList<qint64>{3, 6, 4, 5, 9}));
    // Command-click on a page already selected takes it out and leaves the order of the others as
    // it was.
    click(4, Qt::ControlModifier);
    EXPECT_EQ(selection(), (QList<qint64>{3, 6, 5, 9}));
    click(10);
    EXPECT_EQ(selection(), (QList<qint64>{10}));

    // A plain click on a selected page without a drag moves nothing.
    const qint64 id = page(10).integer("ID");
    // A move would put another row at number 10, so the same ID there shows that no page changed
    // place.
    click(10);
    EXPECT_EQ(page(10).integer("ID"), id);

    // Rubber band from page 1 to page 4.
    send(QEvent::MouseButtonPress, centre(1), Qt::LeftButton, Qt::LeftButton);
    // Only page 10 is selected at this press on page 1, so the movement draws a band. A press on a
    // selected page would start dragging it, as in the Shift range test below.
    send(QEvent::MouseMove, centre(4) + QPoint(0, 10), Qt::NoButton, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, centre(4) + QPoint(0, 10), Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(selection(), (QList<qint64>{1, 2, 3, 4}));
    EXPECT_EQ(testsupport::dialogs().total(), 0);

    // A band from the empty space above page 5 starts at that press, not at page 1 pressed before;
    // a band end on no page selects nothing.
    const QPoint above = centre(5) - QPoint(0, 80);
    ASSERT_LT(canvas->MikaGridiruutu(above.x(), above.y()), 0);
    send(QEvent::MouseButtonPress, above, Qt::LeftButton, Qt::LeftButton);
    send(QEvent::MouseMove, centre(6), Qt::NoButton, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, centre(6), Qt::LeftButton, Qt::NoButton);
    // Pages 1 to 4 were still selected before this band. Had it started from the old press on page
    // 1, the result would be pages 1 to 6 and not an empty list.
    EXPECT_TRUE(selection().isEmpty());
}

// Each edit is undone before the next, so page 5 starts every round with its first values and the
// column comparison at the end covers all the rounds together.
TEST_F(WindowUserPathsTest, ContextMenuCommandsWriteTheRowsAndUndoRestoresThem)
{
    const sqlite::Row original = page(5);
    ASSERT_EQ(original.integer("sivun_jakaminen"), 0);

    choose(5, FlatplanMenuCommand::HalfPage);
    EXPECT_EQ(page(5).integer("sivun_jakaminen"), 1);
    EXPECT_TRUE(window->_EditUndo_Action());
    EXPECT_EQ(page(5).integer("sivun_jakaminen"), 0);

    // The last colour of the menu (Feature, "&c2ECC71" in the sample) on the left half.
    choose(5, [](const ContextMenuItem &item) { return item.command == FlatplanMenuCommand::Colour; });
    const QString coloured = page(5).text("sivu0_vari");
    EXPECT_NE(coloured, original.text("sivu0_vari"));
    EXPECT_TRUE(window->_EditUndo_Action());
    EXPECT_EQ(page(5).text("sivu0_vari"), original.text("sivu0_vari"));

    // Copy the composition of page 11 (quarters) onto page 5.
    const sqlite::Row source = page(11);
    choose(11, FlatplanMenuCommand::CopyComposition);
    choose(5, FlatplanMenuCommand::PasteComposition);
    EXPECT_EQ(page(5).integer("sivun_jakaminen"), source.integer("sivun_jakaminen"));
    EXPECT_TRUE(window->_EditUndo_Action());
    EXPECT_EQ(page(5).integer("sivun_jakaminen"), original.integer("sivun_jakaminen"));

    // Delete the picture of page 4 and take it back.
    const QString picture = page(4).text("sivun_kuva");
    // Without a picture to begin with, the empty column after the deletion would prove nothing.
    ASSERT_FALSE(picture.isEmpty());
    choose(4, FlatplanMenuCommand::DeletePicture);
    EXPECT_TRUE(page(4).text("sivun_kuva").isEmpty());
    EXPECT_TRUE(window->_EditUndo_Action());
    EXPECT_EQ(page(4).text("sivun_kuva"), picture);

    EXPECT_EQ(testsupport::dialogs().total(), 0);
    // Undo writes an absent value back as empty or 0, as the row reads.
    const sqlite::Row last = page(5);
    // The two skipped columns are not held to their former values; every other column must read
    // the same as text.
    for (const QString &column : original.columns()) {
        if (column.compare("muutospv", Qt::CaseInsensitive) != 0 &&
            column.compare("muuttaja", Qt::CaseInsensitive) != 0) {
            EXPECT_EQ(last.text(column), original.text(column)) << column.toStdString();
        }
    }
}

// The right-clicked page lies outside the selection {2, 3}, so the command must leave those two
// alone. Page 7 goes from 1 to 2 and Undo brings it back to 1.
TEST_F(WindowUserPathsTest, RightClickOnAnotherPageActsOnItAloneAndUndoes)
{
    click(2);
    click(3, Qt::ShiftModifier);
    ASSERT_EQ(selection(), (QList<qint64>{2, 3}));
    choose(7, FlatplanMenuCommand::QuarterPage);
    EXPECT_EQ(page(7).integer("sivun_jakaminen"), 2);
    EXPECT_EQ(page(2).integer("sivun_jakaminen"), 0);
    EXPECT_EQ(page(3).integer("sivun_jakaminen"), 0);
    EXPECT_TRUE(window->_EditUndo_Action());
    EXPECT_EQ(page(7).integer("sivun_jakaminen"), 1);
}

TEST_F(WindowUserPathsTest, AColourOnACustomPageGoesIntoTheClickedAreaAndUndoes)
{
    const sqlite::Row original = page(12);
    ASSERT_EQ(original.integer("sivun_jakaminen"), 3);
    const QStringList lines = original.text("tekstivara1").split('\n');
    // More than one line is needed, so that the loop below has other areas to find unchanged.
    ASSERT_GE(lines.size(), 3);
    ASSERT_TRUE(lines.at(0).contains("&c4A90D9"));

    // A point 5 pixels inside the cell's corner falls in the area kept in the first line of
    // `tekstivara1`; the page's centre could hit another one.
    const SivuGridiLuokka &cell = canvas->SivuGridiJoukko.at(12);
    choose(QPoint(int(cell.Xkohta) + 5, int(cell.Ykohta) + 5), [](const ContextMenuItem &item) {
        return item.command == FlatplanMenuCommand::Colour && item.colourIndex == 3;
    });
    const QStringList coloured = page(12).text("tekstivara1").split('\n');
    ASSERT_EQ(coloured.size(), lines.size());
    EXPECT_TRUE(coloured.at(0).contains("&c2ECC71", Qt::CaseInsensitive)) << coloured.at(0).toStdString();
    for (int i = 1; i < lines.size(); ++i)
        EXPECT_EQ(coloured.at(i), lines.at(i)) << i;
    EXPECT_TRUE(window->_EditUndo_Action());
    EXPECT_EQ(page(12).text("tekstivara1"), original.text("tekstivara1"));
    EXPECT_EQ(testsupport::dialogs().total(), 0);
}

// A Shift range dragged to the front (selection order 2, 5, 3, 4; gap in front of page 0), then Undo.
TEST_F(WindowUserPathsTest, ShiftRangeDraggedToTheFrontAndUndone)
{
    // IDs of pages 0 to 5 before the move, the only way to tell afterwards which page went where.
    QList<qint64> ids;
    for (int i = 0; i < 6; ++i)
        ids << page(i).integer("ID");
    click(2);
    click(5, Qt::ShiftModifier);
    ASSERT_EQ(selection(), (QList<qint64>{2, 5, 3, 4}));
    // Page 3 is already selected, so pressing it picks up all four pages, though it was neither
    // the first nor the last one clicked.
    send(QEvent::MouseButtonPress, centre(3), Qt::LeftButton, Qt::LeftButton);
    send(QEvent::MouseMove, centre(1), Qt::NoButton, Qt::LeftButton);
    send(QEvent::MouseMove, centre(0), Qt::NoButton, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, centre(0), Qt::LeftButton, Qt::NoButton);

    // The moved pages keep their running order, not the order of selection: 2, 3, 4, 5 become 0,
    // 1, 2, 3, and the former 0 and 1 are pushed back to 4 and 5.
    const QList<int> after{4, 5, 0, 1, 2, 3}; // former index -> new index
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(page(after.at(i)).integer("ID"), ids.at(i)) << i;
    EXPECT_TRUE(selection().isEmpty());
    EXPECT_TRUE(window->_EditUndo_Action());
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(page(i).integer("ID"), ids.at(i)) << i;
    EXPECT_EQ(testsupport::dialogs().total(), 0);
}

// Each edit reaches the flatplan as the rows it changed: the whole document is not read again, and
// the cells stand as the document numbers its pages.
TEST_F(WindowUserPathsTest, EditsReadOnlyTheirOwnRowsIntoTheFlatplan)
{
    const int reads = canvas->documentReads();
    qint64 rows = canvas->pageRowsRead();
    // `reads` stays at its starting value, so one full read anywhere in the test fails every later
    // check. `rows` moves on with each call, so each edit is charged only with its own rows. The
    // loop then compares every cell with the stored row of its number, which catches a cell left
    // stale by the partial read.
    auto expectRead = [&](const char *what, qint64 rowsOfTheEdit) {
        EXPECT_EQ(canvas->documentReads(), reads) << what;
        EXPECT_EQ(canvas->pageRowsRead() - rows, rowsOfTheEdit) << what;
        rows = canvas->pageRowsRead();
        for (const SivuGridiLuokka &cell : canvas->SivuGridiJoukko)
            EXPECT_EQ(page(int(cell.Sivunumero)).integer("ID"), cell.IDnumero) << what << ", cell " << cell.Sivunumero;
    };
    const qint64 moved = page(2).integer("ID");
    click(2);
    send(QEvent::MouseButtonPress, centre(2), Qt::LeftButton, Qt::LeftButton);
    send(QEvent::MouseMove, centre(1), Qt::NoButton, Qt::LeftButton);
    send(QEvent::MouseMove, centre(0), Qt::NoButton, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, centre(0), Qt::LeftButton, Qt::NoButton);
    ASSERT_EQ(page(0).integer("ID"), moved);
    // Moving page 2 to the front renumbers three rows: 2 becomes 0, 0 becomes 1 and 1 becomes 2.
    // Its undo writes the same three back.
    expectRead("the move", 3);
    ASSERT_TRUE(window->_EditUndo_Action());
    expectRead("its undo", 3);

    QTest::mouseDClick(canvas, Qt::LeftButton, Qt::NoModifier, centre(4));
    tekstinsyottokenttaluokka *field = window->tekstinsyottoKentta();
    ASSERT_TRUE(field->isVisibleTo(window->contentArea()));
    QTest::keyClicks(field, QStringLiteral("typed"));
    QTest::keyClick(field, Qt::Key_Return);
    ASSERT_EQ(window->undoJournal().newestName(), QStringLiteral("Typing"));
    // Typing changes no numbering, so only the row of page 4 is read.
    expectRead("the typing", 1);
    ASSERT_TRUE(window->_EditUndo_Action());
    expectRead("its undo", 1);
    EXPECT_EQ(testsupport::dialogs().total(), 0);
}

// A picture file dropped from outside on page 6 of the window, then Edit > Undo.
TEST_F(WindowUserPathsTest, PictureDroppedOnAPageAndUndone)
{
    ASSERT_TRUE(page(6).text("sivun_kuva").isEmpty());
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(Qt::red);
    const QString file = dir.path("red.png");
    ASSERT_TRUE(picture.save(file));
    QMimeData mime;
    // The events below only point to `mime`, so it has to outlive all three.
    mime.setUrls({QUrl::fromLocalFile(file)});

    const QPointF at(centre(6));
    QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(canvas, &enter);
    QDragMoveEvent move(at.toPoint(), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(canvas, &move);
    QDropEvent drop(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(canvas, &drop);
    // Delivers whatever the drop has queued, so that the rows are read after that work and not
    // before it.
    QCoreApplication::sendPostedEvents();

    EXPECT_FALSE(page(6).text("sivun_kuva").isEmpty());
    EXPECT_TRUE(page(5).text("sivun_kuva").isEmpty());
    EXPECT_TRUE(page(7).text("sivun_kuva").isEmpty());
    EXPECT_TRUE(window->_EditUndo_Action());
    EXPECT_TRUE(page(6).text("sivun_kuva").isEmpty());
    EXPECT_EQ(testsupport::dialogs().total(), 0);
}

// The whole way of a right-click: the canvas's context-menu event, the menu the window shows and the
// item the user picks there.
TEST_F(WindowUserPathsTest, RightClickShowsTheMenuAndThePickedItemRuns)
{
    const QString picture = page(4).text("sivun_kuva");
    ASSERT_FALSE(picture.isEmpty());
    bool shown = false;
    // Queued before the event is sent, because the menu runs its own event loop inside sendEvent
    // and the timer can only fire there. If no popup is up by then, `shown` stays false and the
    // assertion after sendEvent fails.
    QTimer::singleShot(0, [&] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu)
            return;
        shown = true;
        for (QAction *a : menu->actions()) {
            if (a->data().canConvert<ContextMenuItem>() &&
                a->data().value<ContextMenuItem>().command == FlatplanMenuCommand::DeletePicture) {
                // Return triggers the active entry, so the item has to be made active first.
                menu->setActiveAction(a);
                QKeyEvent key(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
                QApplication::sendEvent(menu, &key);
                return;
            }
        }
        // Reached when the item is not in the menu: closing it ends the menu's loop, so the test
        // fails on the row instead of hanging.
        menu->close();
    });
    QContextMenuEvent e(QContextMenuEvent::Mouse, centre(4), canvas->mapToGlobal(centre(4)));
    QApplication::sendEvent(canvas, &e);
    ASSERT_TRUE(shown);
    EXPECT_TRUE(page(4).text("sivun_kuva").isEmpty());
    EXPECT_TRUE(window->_EditUndo_Action());
    EXPECT_EQ(page(4).text("sivun_kuva"), picture);
}

} // namespace
