// A document window's canvas paints from the rows it holds: scrolling reads nothing, our own write is
// read once through the change notification, another program's write once by the next paint or the
// window's once-a-second tick, whichever comes first.
#include "document_window/Window1.h"

#include "document/Sqlite.h"
#include "support/FakePlatform.h"
#include "support/TempDir.h"
#include "support/WindowSupport.h"

#include <QApplication>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

namespace {

class WindowPaintTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        testsupport::resetPlatform();
        path = dir.copySample("sample-issue.pstrdb");
        window = testsupport::openDocumentWindow(path);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        testsupport::settle();
        canvas = window->Canvas1();
        window->PaivitaScrollbar();
        ASSERT_GT(window->ScrollBarPysty()->maximum(), 0);
    }
    void TearDown() override { testsupport::resetPlatform(); }

    void wheel(int notches)
    {
        const QPointF at(300, 300);
        QWheelEvent e(at, canvas->mapToGlobal(at), QPoint(), QPoint(0, -120 * notches), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(canvas, &e);
        testsupport::settle();
    }
    QString heldText(qint64 pageNumber) const
    {
        for (const document::PageRow &row : canvas->heldData().rows.pages) {
            if (row.sivunumero == pageNumber)
                return row.sivu_teksti[0];
        }
        return {};
    }

    testsupport::TempDir dir;
    QString path;
    std::unique_ptr<Window1> window;
    FPkangas *canvas = nullptr;
};

TEST_F(WindowPaintTest, ScrollingPaintsWithoutReading)
{
    const int reads = canvas->documentReads();
    const int top = window->ScrollBarPysty()->value();
    for (int i = 0; i < 4; ++i) {
        wheel(1);
        canvas->repaint();
    }
    wheel(-1);
    EXPECT_GT(window->ScrollBarPysty()->value(), top);
    EXPECT_EQ(canvas->documentReads(), reads);
}

TEST_F(WindowPaintTest, OurWriteIsReadOnceAndAnotherProgramsAtTheNextPaint)
{
    const int reads = canvas->documentReads();
    ASSERT_TRUE(window->store().latr_lisaaTietokantaan(
        QStringLiteral("update sivut set sivu0_teksti = ?1 where sivunumero = 2"), {QStringLiteral("Ours")}));
    EXPECT_EQ(heldText(2), QStringLiteral("Ours")); // before any paint
    canvas->repaint();
    testsupport::settle();
    EXPECT_EQ(canvas->documentReads(), reads + 1);

    {
        sqlite::Connection db = sqlite::Connection::open(path);
        ASSERT_TRUE(db.exec(QStringLiteral("update sivut set sivu0_teksti = 'Theirs' where sivunumero = 3")));
    }
    EXPECT_EQ(canvas->documentReads(), reads + 1); // nobody told us
    canvas->repaint(QRect(0, 0, 10, 10));
    testsupport::settle();
    EXPECT_EQ(heldText(3), QStringLiteral("Theirs"));
    EXPECT_EQ(canvas->documentReads(), reads + 2);
}

TEST_F(WindowPaintTest, AnotherProgramsWriteShowsAtTheTickWithoutAPaint)
{
    window->TimeriPaivitys_Action();
    const int reads = canvas->documentReads();
    window->TimeriPaivitys_Action(); // nothing changed: nothing read
    EXPECT_EQ(canvas->documentReads(), reads);
    {
        sqlite::Connection db = sqlite::Connection::open(path);
        ASSERT_TRUE(db.exec(QStringLiteral("update sivut set sivu0_teksti = 'Theirs' where sivunumero = 3")));
    }
    window->TimeriPaivitys_Action();
    EXPECT_EQ(heldText(3), QStringLiteral("Theirs"));
    EXPECT_EQ(canvas->documentReads(), reads + 1);
}

} // namespace

// Scrolled down and back up, the window shows its flatplan as strips each painted at its own scroll;
// they show what one whole paint shows, the sample's picture pages at fractional places included.
TEST_F(WindowPaintTest, StripsPaintedWhileScrollingShowWhatAWholePaintShows)
{
    for (int i = 0; i < 12; ++i)
        wheel(1);
    for (int i = 0; i < 14; ++i)
        wheel(-1);
    ASSERT_EQ(window->ScrollBarPysty()->value(), 0);
    const QImage strips = window->screen()->grabWindow(window->winId()).toImage();
    canvas->repaint();
    testsupport::settle();
    const QImage whole = window->screen()->grabWindow(window->winId()).toImage();
    ASSERT_EQ(strips.size(), whole.size());
    ASSERT_FALSE(whole.isNull());
    int differing = 0;
    for (int y = 0; y < whole.height(); ++y)
        for (int x = 0; x < whole.width(); ++x)
            differing += strips.pixel(x, y) != whole.pixel(x, y) ? 1 : 0;
    EXPECT_EQ(differing, 0);
}
