// The gestures as a document window wires them: Qt mouse events on the canvas, the window's journal.
#include "document_window/CanvasGesture.h"
#include "document_window/Window1.h"

#include "document/Sqlite.h"
#include "support/FakePlatform.h"
#include "support/TempDir.h"
#include "support/WindowSupport.h"

#include <QApplication>
#include <QMouseEvent>

#include <gtest/gtest.h>

namespace {

// Ordering by ID and not by running number keeps each row at the same index while a move renumbers
// the pages, so lists read before and after can be compared index by index.
QList<sqlite::Row> allPages(const QString &path)
{
    sqlite::Connection db = sqlite::Connection::open(path);
    return db.query("select * from sivut order by ID");
}

// `page` serves as the index into the grid. The point lies 50 below the cell's corner and 40 to
// its right, or 60 for an odd page; pages 6 and 2 both use 40.
QPoint centreOf(const FPkangas &canvas, int page)
{
    const SivuGridiLuokka &cell = canvas.SivuGridiJoukko.at(page);
    return QPoint(int(cell.Xkohta) + 40 + (page % 2 ? 20 : 0), int(cell.Ykohta) + 50);
}

// sendEvent delivers the event before it returns, so a caller can check its effect at once.
// `button` is what changed and `held` what is down afterwards: a move passes NoButton with the
// left button held, a release the reverse.
void send(QWidget *w, QEvent::Type type, const QPoint &p, Qt::MouseButton button, Qt::MouseButtons held)
{
    QMouseEvent e(type, QPointF(p), QPointF(w->mapToGlobal(p)), button, held, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

TEST(CanvasGestureWindow, MouseMoveOnSampleIssueAndUndoRestoresEveryRow)
{
    testsupport::resetPlatform();
    testsupport::TempDir dir;
    const QString path = dir.copySample("sample-issue.pstrdb");
    const QList<sqlite::Row> before = allPages(path);
    ASSERT_GT(before.size(), 8);
    // The ID is noted now because the drag changes the running number, which could not find the
    // same row afterwards.
    qint64 movedId = 0;
    for (const sqlite::Row &row : before)
        if (row.integer("sivunumero") == 6)
            movedId = row.integer("ID");

    Window1 window;
    testsupport::loadDocument(window, path);
    window.show();
    FPkangas *canvas = window.Canvas1();
    canvas->paivitaAsettelu();
    ASSERT_EQ(canvas->SivuGridiJoukko.size(), before.size());

    // Click page 6, then drag it in front of page 2.
    const QPoint from = centreOf(*canvas, 6);
    const QPoint to = centreOf(*canvas, 2);
    send(canvas, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    send(canvas, QEvent::MouseButtonRelease, from, Qt::LeftButton, Qt::NoButton);
    ASSERT_EQ(canvas->ValitutSivut.size(), 1);
    // The click has selected page 6, so this second press lands on a selected page and starts the
    // drag.
    send(canvas, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    send(canvas, QEvent::MouseMove, (from + to) / 2, Qt::NoButton, Qt::LeftButton);
    send(canvas, QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
    send(canvas, QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);

    EXPECT_EQ(window.canvasGesture().lastMove().outcome, pagemove::Outcome::Moved);
    EXPECT_TRUE(canvas->ValitutSivut.isEmpty());
    // A connection of its own reads the file, so the check covers what was stored and not just the
    // window's state.
    sqlite::Connection db = sqlite::Connection::open(path);
    EXPECT_EQ(
        db.query("select sivunumero from sivut where ID = ?1", {movedId}).value(0).integer("sivunumero"), 2);
    EXPECT_EQ(testsupport::dialogs().total(), 0);

    // The move changes the running index and the change date, nothing else.
    const QList<sqlite::Row> moved = allPages(path);
    // Equal sizes must be certain before the loop indexes both lists with the same i.
    ASSERT_EQ(moved.size(), before.size());
    for (int i = 0; i < before.size(); ++i) {
        for (const QString &column : before.at(i).columns()) {
            if (column.compare("sivunumero", Qt::CaseInsensitive) == 0 ||
                column.compare("muutospv", Qt::CaseInsensitive) == 0)
                continue;
            EXPECT_EQ(moved.at(i).value(column), before.at(i).value(column))
                << "row " << i << " column " << column.toStdString();
        }
    }

    EXPECT_TRUE(window._EditUndo_Action());
    const QList<sqlite::Row> after = allPages(path);
    ASSERT_EQ(after.size(), before.size());
    // Row i is the same page in both lists, so this compares its number before the drag with its
    // number after undo.
    for (int i = 0; i < before.size(); ++i)
        EXPECT_EQ(after.at(i).integer("sivunumero"), before.at(i).integer("sivunumero")) << "row " << i;
}

} // namespace
