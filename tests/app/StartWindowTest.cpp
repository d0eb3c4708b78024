/*
 * Checks the start window from its area table up to real mouse events, drops and its File menu. A
 * mouse move records the area under the pointer in MikaPainikealue, and a later click acts on that
 * recorded area through the StartWindowHost interface. RecordingHost stands behind the window and
 * logs those calls, so the tests hover first, click next and then read the log. Drawing is checked
 * by sampling single pixels of a rendered canvas.
 */
#include "AppTestSupport.h"

#include "app/StartWindow.h"
#include "menus/MainMenuBar.h"

#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPointer>
#include <QTest>

using apptest::AppTest;

TEST(StartWindowAreas, HitTable)
{
    const QList<PainikeAlueLuokka> areas = startwindow::buildAreas(startwindow::captions());
    ASSERT_EQ(areas.size(), 4);
    EXPECT_EQ(areas.at(3).Ykohta, 134);
    EXPECT_TRUE(areas.at(3).OnToggle);
    EXPECT_FALSE(areas.at(0).OnToggle);
    EXPECT_EQ(areas.at(0).Nimi, QStringLiteral("Create New Document"));
    EXPECT_EQ(areas.at(3).Nimi, QStringLiteral("Don't show again"));

    // Borders are inclusive: x runs from 20 to 305 and the rows cover y 34-58, 64-88, 94-118 and
    // 134-158. The cases probe both sides of these edges, and -1 stands for no area, as at y 61
    // between the first two rows.
    struct Case
    {
        int x, y, area;
    } cases[] = {
        {20, 34, 0},   {305, 58, 0},  {306, 58, -1},  {305, 59, -1},  {19, 40, -1},
        {100, 61, -1}, {100, 64, 1},  {100, 88, 1},   {100, 89, -1},  {100, 93, -1},
        {100, 94, 2},  {100, 118, 2}, {100, 119, -1}, {100, 133, -1}, {100, 134, 3},
        {300, 140, 3}, {305, 158, 3}, {100, 159, -1}, {0, 0, -1},
    };
    for (const Case &c : cases)
        EXPECT_EQ(startwindow::MillaAlueellaHiiriOn(areas, c.x, c.y), c.area) << c.x << "," << c.y;
}

namespace {
// Logs each command in call order and keeps the flag and the centring count. The tests declare the
// host before the window, so it outlives a window on the stack.
class RecordingHost : public StartWindowHost
{
public:
    void newDocumentFromStart() override { actions << "new"; }
    void openDocumentFromStart() override { actions << "open"; }
    void openHelpFromStart() override { actions << "help"; }
    void openDroppedDocument(const QString &path) override { actions << "drop:" + path; }
    bool dontShowStartWindow() const override { return flag; }
    void setDontShowStartWindow(bool value) override { flag = value; }
    void centreWindow(QWidget *) override { ++centred; }
    QStringList actions;
    bool flag = false;
    int centred = 0;
};

// A move with no button held, sent straight to the canvas (QTest drops moves to the cursor's position).
void hover(QWidget *w, QPoint p)
{
    QMouseEvent move(QEvent::MouseMove, QPointF(p), w->mapToGlobal(QPointF(p)), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(w, &move);
}

// Renders the widget afresh on each call, so the colour reflects its state at that moment. The
// white fill gives defined pixels wherever the widget paints nothing.
QColor pixel(QWidget *w, int x, int y)
{
    QImage image(w->size(), QImage::Format_ARGB32);
    image.fill(Qt::white);
    w->render(&image);
    return image.pixelColor(x, y);
}
} // namespace

TEST(StartWindowCanvas, ReleaseRunsTheAreaUnderThePointerAtThePress)
{
    RecordingHost host;
    aloitusIkkuna window(&host);
    window.show();
    EXPECT_EQ(window.Pohjakangas()->size(), QSize(325, 168));
    EXPECT_EQ(window.minimumSize(), window.maximumSize());
    EXPECT_NE(window.findChild<QMenuBar *>(), nullptr) << "the menus stay reachable";
    EXPECT_EQ(host.centred, 1);
    AloitussivupohjaLuokka *canvas = window.Pohjakangas();
    EXPECT_EQ(canvas->IsantaIkkuna, &window);

    // No move since opening: a press and release runs nothing.
    QTest::mouseClick(canvas, Qt::LeftButton, {}, QPoint(100, 40));
    EXPECT_TRUE(host.actions.isEmpty());

    hover(canvas, QPoint(100, 70));
    EXPECT_EQ(canvas->MikaPainikealue, 1);
    QTest::mousePress(canvas, Qt::LeftButton, {}, QPoint(100, 70));
    // The point (10, 160) lies outside all four areas, yet "open" runs, because the release does
    // not look up the area again.
    QTest::mouseRelease(canvas, Qt::LeftButton, {}, QPoint(10, 160)); // released elsewhere
    EXPECT_EQ(host.actions, QStringList{"open"});

    // y 40 falls in the first row (34-58) and y 100 in the third (94-118).
    for (auto [y, expected] : {std::pair{40, "new"}, std::pair{100, "help"}}) {
        hover(canvas, QPoint(150, y));
        QTest::mouseClick(canvas, Qt::LeftButton, {}, QPoint(150, y));
        EXPECT_EQ(host.actions.last(), QString::fromLatin1(expected));
    }

    // A gap runs nothing.
    host.actions.clear();
    // y 125 lies between the third row, which ends at 118, and the toggle row, which starts at
    // 134. The move must also clear the area left by the last hover, or the click would run "help"
    // again.
    hover(canvas, QPoint(150, 125));
    QTest::mouseClick(canvas, Qt::LeftButton, {}, QPoint(150, 125));
    EXPECT_TRUE(host.actions.isEmpty());
}

TEST(StartWindowCanvas, ToggleRowSwitchesTheFlagAndTheDot)
{
    RecordingHost host;
    aloitusIkkuna window(&host);
    window.show();
    AloitussivupohjaLuokka *canvas = window.Pohjakangas();
    const QColor dotOff = pixel(canvas, 28, 142);
    hover(canvas, QPoint(300, 140));
    EXPECT_EQ(canvas->MikaPainikealue, 3);
    QTest::mouseClick(canvas, Qt::LeftButton, {}, QPoint(300, 140));
    EXPECT_TRUE(host.flag);
    const QColor dotOn = pixel(canvas, 28, 142);
    EXPECT_NE(dotOn, dotOff);
    EXPECT_GT(dotOn.red(), dotOn.green() + 40) << "the dot is the button-face red";
    // No new hover is needed: area 3 is still recorded, so the second click switches the flag
    // back.
    QTest::mouseClick(canvas, Qt::LeftButton, {}, QPoint(300, 140));
    EXPECT_FALSE(host.flag);
}

TEST(StartWindowCanvas, HoverOutlinesOnlyTheToggleBox)
{
    RecordingHost host;
    aloitusIkkuna window(&host);
    window.show();
    AloitussivupohjaLuokka *canvas = window.Pohjakangas();
    // y 134 is the top edge of the toggle row, where an outline round the whole row would show.
    // The colour is taken before the hover for comparison.
    const QColor before = pixel(canvas, 200, 134);
    hover(canvas, QPoint(300, 140));
    ASSERT_EQ(canvas->MikaPainikealue, 3);
    EXPECT_EQ(pixel(canvas, 200, 134), before) << "the toggle row is not outlined as a whole";
    const QColor box = pixel(canvas, 20, 142);
    EXPECT_GT(box.blue(), 200);
    EXPECT_LT(box.red(), 60);

    hover(canvas, QPoint(150, 46));
    const QColor edge = pixel(canvas, 150, 34);
    EXPECT_GT(edge.blue(), 200) << "a button gets the blue outline";
}

TEST(StartWindowCanvas, DropHandsOverTheFirstFileOnly)
{
    RecordingHost host;
    aloitusIkkuna window(&host);
    window.show();
    QMimeData data;
    // The files need not exist, since the host only logs the path it is given.
    data.setUrls({QUrl::fromLocalFile("/tmp/a.pstrdb"), QUrl::fromLocalFile("/tmp/b.pstrdb")});
    EXPECT_TRUE(window.Event_DropObject(&data));
    EXPECT_EQ(host.actions, QStringList{"drop:/tmp/a.pstrdb"});

    QMimeData text;
    text.setText(QStringLiteral("a clipping"));
    EXPECT_FALSE(window.Event_DropObject(&text));
    EXPECT_EQ(host.actions.size(), 1);
}

// The window without a document closes from its own File > Close, as from its close button.
TEST(StartWindowMenu, FileCloseClosesTheWindow)
{
    RecordingHost host;
    // Created on the heap because closing deletes the window; the QPointer turns null when that
    // happens.
    auto *window = new aloitusIkkuna(&host);
    QPointer<aloitusIkkuna> guard(window);
    window->show();
    QApplication::setActiveWindow(window);
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    QMenu *file = menus::MainMenuBar::menuOf(window->findChild<QMenuBar *>(), QStringLiteral("FileMenu"));
    ASSERT_NE(file, nullptr);
    // Emitted by hand because the menu is never opened here, so work tied to its opening is done
    // before the entry is looked up.
    emit file->aboutToShow();
    QAction *close = nullptr;
    for (QAction *a : file->actions()) {
        if (a->objectName() == QLatin1String("FileCloseWindow"))
            close = a;
    }
    ASSERT_NE(close, nullptr);
    EXPECT_TRUE(close->isEnabled());
    close->trigger();
    // Deferred deletions normally wait for the event loop, which this test does not return to, so
    // they are delivered explicitly before the guard is checked.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(guard.isNull());
    EXPECT_TRUE(host.actions.isEmpty());
    // Cleans up if the window survived the check above; deleting a null pointer does nothing.
    delete guard.data();
}
