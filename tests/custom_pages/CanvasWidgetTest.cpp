/*
 * Drives the page design widget through its context menu, mouse events and painting, and checks
 * the design record behind it. The fixture registers a fake host that supplies a document path,
 * and the menu takes its colours from that document. buildContextMenu comes first, with the
 * clicked point, and contextMenuChosen then applies one of that menu's actions. Areas are text
 * lines in suorakaiteet, measured in cells of 20 by 22 pixels, which is how mouse and pixel
 * positions in the tests map to areas.
 */
#include "support/AreaLineBuilders.h"
#include "custom_pages/CustomPageValintakangas.h"
#include "custom_pages/CustomPagesHost.h"
#include "document/Sivurakenneluokka.h"
#include "render/PaintSurface.h"
#include "support/DocumentFixture.h"
#include "support/FakePlatform.h"
#include "support/TempDir.h"

#include <QAction>
#include <QMenu>
#include <QPainter>
#include <QSignalSpy>
#include <QContextMenuEvent>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

using areatest::area;
using areatest::kSep;

// Stands in for the application object, which keeps the list of windows by activation.
class FakeCustomPagesHost : public CustomPagesHost
{
public:
    QString lastActiveDocumentPath() const override { return path; }
    // Empty means that no document window is open. Tests set it after SetUp has registered the
    // host but before they build a menu.
    QString path;
};

class DesignCanvas : public ::testing::Test
{
protected:
    void SetUp() override
    {
        testsupport::resetPlatform();
        // The copied composition is shared between canvases and outlives them, so a copy made in
        // one test would make Paste appear in the menus of the next.
        document::unohdaSivurakenneKopio();
        setCustomPagesHost(&host);
        canvas.SaadaKankaanMitat(2);
        canvas.design().ValintaTapa = 1;
        canvas.design().FontinKoko = 20;
    }
    void TearDown() override
    {
        // The registered pointer refers to a member of this fixture and must be cleared before the
        // fixture is destroyed.
        setCustomPagesHost(nullptr);
        document::unohdaSivurakenneKopio();
    }

    QString documentWithColours(const QList<testsupport::FixtureColour> &colours)
    {
        const QString path = dir.path("doc.pstrdb");
        // EXPECT rather than ASSERT, because ASSERT returns without a value and cannot be used in
        // a function that returns a QString.
        EXPECT_TRUE(testsupport::createFixtureDocument(path, 4, 1, false, {}, colours));
        return path;
    }

    // Lists the top level only, with "-" for a separator; a submenu shows up as its title.
    static QStringList texts(const QMenu &menu)
    {
        QStringList out;
        for (QAction *a : menu.actions())
            out << (a->isSeparator() ? "-" : a->text());
        return out;
    }

    // Searches submenus too and returns the first action with exactly this text, or null. It
    // cannot tell a colour from a command of the same name, so such a case has to pick the action
    // by its position.
    static QAction *action(const QMenu &menu, const QString &text)
    {
        for (QAction *a : menu.findChildren<QAction *>())
            if (a->text() == text)
                return a;
        return nullptr;
    }

    testsupport::TempDir dir;
    FakeCustomPagesHost host;
    CustomPageValintakangas canvas;
};

} // namespace

TEST_F(DesignCanvas, MenuShowsTheColoursOfTheLastActiveDocument)
{
    host.path =
        documentWithColours({{"&cFF0000", "Ads"}, {"&c00FF00", "Puzzle & games"}, {"&c0000FF", "Delete"}});
    canvas.design().suorakaiteet = {area(0, 0, 4, 4)};
    QMenu menu;
    canvas.buildContextMenu(&menu, 10, 10);
    EXPECT_EQ(texts(menu), (QStringList{"Colors", "Delete", "-", "Horizontal Text", "Vertical Text", "-",
                                        "Edit Text", "Copy Page Composition"}));
    QMenu *colours = menu.actions().first()->menu();
    ASSERT_NE(colours, nullptr);
    // The ampersand is doubled because a single one in a menu text marks the shortcut letter and
    // would not be shown.
    EXPECT_EQ(texts(*colours), (QStringList{"Ads", "Puzzle && games", "Delete"}));

    // The colour called "Delete" colours; it does not delete.
    canvas.contextMenuChosen(colours->actions().at(2));
    // Had the choice deleted the area, the list would be empty and first() below would be invalid,
    // so the test stops here.
    ASSERT_EQ(canvas.design().suorakaiteet.size(), 1);
    EXPECT_EQ(canvas.design().suorakaiteet.first().split(kSep).at(4), "&c0000FF");
    canvas.contextMenuChosen(colours->actions().at(1));
    EXPECT_EQ(canvas.design().suorakaiteet.first().split(kSep).at(4), "&c00FF00");
    EXPECT_TRUE(canvas.design().muutettu);
}

TEST_F(DesignCanvas, MenuWithoutADocument)
{
    struct Case
    {
        const char *name;
        bool document;
    };
    for (const Case &c : {Case{"no document window", false}, Case{"document vanished", true}}) {
        // Clears the cautions of the round before, so that the count below belongs to this case
        // alone.
        testsupport::resetPlatform();
        host.path = c.document ? dir.path("gone.pstrdb") : QString();
        QMenu menu;
        canvas.buildContextMenu(&menu, 10, 10);
        EXPECT_EQ(menu.actions().first()->text(), "Colors") << c.name;
        // With no colours to offer, the entry stays but has no submenu.
        EXPECT_EQ(menu.actions().first()->menu(), nullptr) << c.name;
        // A document that cannot be opened is reported, the rest of the menu still stands.
        EXPECT_EQ(testsupport::dialogs().cautions.size(), c.document ? 1 : 0) << c.name;
        EXPECT_NE(action(menu, "Copy Page Composition"), nullptr) << c.name;
    }
}

TEST_F(DesignCanvas, PasteOfferedOnceTheBufferHoldsARecord)
{
    canvas.design().suorakaiteet = {area(1, 1, 2, 2, "&cFF0000", "x")};
    QMenu first;
    // The point lies outside the only area, which spans x 20 to 60 and y 22 to 66. Copying
    // concerns the whole page, so it is offered here as well.
    canvas.buildContextMenu(&first, 150, 150);
    EXPECT_EQ(action(first, "Paste Page Composition"), nullptr);
    canvas.contextMenuChosen(action(first, "Copy Page Composition"));

    // A second canvas with a design of its own shows that the copy travels through the shared
    // buffer and not through the widget.
    CustomPageValintakangas other;
    other.SaadaKankaanMitat(2);
    QMenu second;
    other.buildContextMenu(&second, 0, 0);
    ASSERT_NE(action(second, "Paste Page Composition"), nullptr);
    other.contextMenuChosen(action(second, "Paste Page Composition"));
    EXPECT_EQ(other.design().suorakaiteet, canvas.design().suorakaiteet);
}

TEST_F(DesignCanvas, ForwardingModeHandsBothEventsToTheHost)
{
    host.path = documentWithColours({{"&cFF0000", "Ads"}});
    canvas.design().IsantaIkkunanNumero = 1;
    // A marker value: it is still 7 at the end only if building the menu did not record the
    // clicked x, 40, in the design.
    canvas.design().contextuaaliOsumaX = 7;
    QList<qint64> built;
    int chosen = 0;
    QObject::connect(&canvas, &CustomPageValintakangas::ConstructContextualMenu,
                     [&](QMenu *, qint64 x, qint64) { built << x; });
    QObject::connect(&canvas, &CustomPageValintakangas::ContextualMenuAction, [&](QAction *) { ++chosen; });
    QMenu menu;
    canvas.buildContextMenu(&menu, 40, 50);
    EXPECT_TRUE(menu.actions().isEmpty());
    EXPECT_EQ(built, QList<qint64>{40});
    // The text matches one of the canvas's own commands, yet in this mode the choice is only
    // passed on by signal, and false tells the caller that the canvas did not handle it.
    QAction foreign("Delete");
    EXPECT_FALSE(canvas.contextMenuChosen(&foreign));
    EXPECT_EQ(chosen, 1);
    EXPECT_EQ(canvas.design().contextuaaliOsumaX, 7);
    // The document does have a colour, so an empty list shows that the canvas did not collect
    // colours for a menu it leaves to the host.
    EXPECT_TRUE(canvas.design().contextuaaliVarit.isEmpty());
}

TEST_F(DesignCanvas, MouseDrawsAnAreaAndRaisesMouseUp)
{
    QSignalSpy up(&canvas, &CustomPageValintakangas::MouseUp);
    canvas.show();
    // The drag runs from bottom right to top left, so the corners have to be put in order. (79,
    // 131) is column 3, row 5 and (21, 45) is column 1, row 2. Both end cells count, which gives 3
    // - 1 + 1 = 3 columns and 5 - 2 + 1 = 4 rows.
    QTest::mousePress(&canvas, Qt::LeftButton, {}, QPoint(79, 131));
    QMouseEvent move(QEvent::MouseMove, QPointF(21, 45), canvas.mapToGlobal(QPointF(21, 45)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&canvas, &move);
    EXPECT_TRUE(canvas.design().raahausMenossa);
    QTest::mouseRelease(&canvas, Qt::LeftButton, {}, QPoint(21, 45));
    EXPECT_EQ(canvas.design().suorakaiteet, QStringList{area(1, 2, 3, 4)});
    EXPECT_EQ(up.size(), 1);
    EXPECT_FALSE(canvas.design().raahausMenossa);

    // A right press is not claimed: no gesture, no MouseUp.
    QTest::mousePress(&canvas, Qt::RightButton, {}, QPoint(100, 100));
    QTest::mouseRelease(&canvas, Qt::RightButton, {}, QPoint(120, 120));
    EXPECT_EQ(up.size(), 1);
    EXPECT_EQ(canvas.design().suorakaiteet.size(), 1);
}

TEST_F(DesignCanvas, AnotherButtonDuringADragIsIgnored)
{
    canvas.show();
    // In a move event the button that caused it is always NoButton; the buttons held down are
    // passed separately, and a drag is recognised by those.
    const auto move = [&](QPoint p, Qt::MouseButtons held) {
        QMouseEvent e(QEvent::MouseMove, QPointF(p), canvas.mapToGlobal(QPointF(p)), Qt::NoButton, held,
                      Qt::NoModifier);
        QApplication::sendEvent(&canvas, &e);
    };
    QTest::mousePress(&canvas, Qt::LeftButton, {}, QPoint(21, 45));
    move({60, 90}, Qt::LeftButton);
    ASSERT_TRUE(canvas.design().raahausMenossa);
    // A right press and release in the middle of it, and the menu it would raise.
    QTest::mousePress(&canvas, Qt::RightButton, {}, QPoint(120, 150));
    QContextMenuEvent menu(QContextMenuEvent::Mouse, QPoint(120, 150), canvas.mapToGlobal(QPoint(120, 150)));
    bool menuShown = false;
    // Must be queued before the event is sent: a menu that did open could block in its own event
    // loop, where this timer still fires and closes it. If none opens, processEvents below runs
    // the timer while menuShown still exists.
    QTimer::singleShot(0, [&] {
        if (QWidget *popup = QApplication::activePopupWidget()) {
            menuShown = true;
            popup->close();
        }
    });
    QApplication::sendEvent(&canvas, &menu);
    QApplication::processEvents();
    EXPECT_FALSE(menuShown);
    QTest::mouseRelease(&canvas, Qt::RightButton, {}, QPoint(120, 150));
    EXPECT_TRUE(canvas.design().raahausMenossa) << "the right release does not end the left drag";
    move({79, 131}, Qt::LeftButton);
    QTest::mouseRelease(&canvas, Qt::LeftButton, {}, QPoint(79, 131));
    EXPECT_EQ(canvas.design().suorakaiteet, QStringList{area(1, 2, 3, 4)}) << "the left drag's own area";
    EXPECT_FALSE(canvas.design().raahausMenossa) << "no guide lines left";

    // A plain click afterwards changes nothing.
    canvas.design().muutettu = false;
    QTest::mouseClick(&canvas, Qt::LeftButton, {}, QPoint(100, 100));
    EXPECT_FALSE(canvas.design().muutettu);
    EXPECT_EQ(canvas.design().suorakaiteet.size(), 1);

    // A drag whose release never arrived ends at the next press of its button: no area, no mark.
    QTest::mousePress(&canvas, Qt::LeftButton, {}, QPoint(21, 45));
    move({60, 90}, Qt::LeftButton);
    // If the old drag were still running, this press and its release at column 5, row 4 would
    // complete an area of 5 by 3 cells from the start at column 1, row 2.
    QMouseEvent again(QEvent::MouseButtonPress, QPointF(100, 100), canvas.mapToGlobal(QPointF(100, 100)),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&canvas, &again);
    EXPECT_FALSE(canvas.design().raahausMenossa);
    QTest::mouseRelease(&canvas, Qt::LeftButton, {}, QPoint(100, 100));
    EXPECT_FALSE(canvas.design().muutettu);
    EXPECT_EQ(canvas.design().suorakaiteet.size(), 1);
}

TEST_F(DesignCanvas, DrawnOnScreen)
{
    canvas.design().suorakaiteet = {area(0, 0, 8, 2, "&c4A90D9", "Puzzle & games"),
                                    area(0, 2, 2, 6, "&cFFCC00", "Sidebar", "270"),
                                    area(2, 2, 6, 6, "&cFFFFFF", "Story")};
    // The image is 8 columns of 20 by 8 rows of 22, which the three areas cover completely. The
    // grey fill differs from each colour checked below, so a spot left unpainted cannot pass.
    QImage image(160, 176, QImage::Format_RGB32);
    image.fill(QColor(0xCC, 0xCC, 0xCC));
    {
        // The painter lives in its own block so that it has finished before the pixels are read.
        QPainter p(&image);
        render::PainterSurface g(p);
        canvas.design().paint(g, "DejaVu Sans");
    }
    // One point is taken in each area: the top band ends at y 44, the sidebar covers x 0 to 40
    // below it, and the story takes the rest. The point at x 0 lies on the sidebar's left edge,
    // where the frame is drawn over the yellow.
    EXPECT_EQ(image.pixelColor(100, 5), QColor(0x4A, 0x90, 0xD9));
    EXPECT_EQ(image.pixelColor(20, 150), QColor(0xFF, 0xCC, 0x00));
    EXPECT_EQ(image.pixelColor(0, 100), QColor(0x99, 0x99, 0x99)); // frame
    EXPECT_EQ(image.pixelColor(150, 170), QColor(255, 255, 255));
    // The picture is saved at three times its size, and only when the variable names a folder.
    // That folder must already exist, since save does not create it.
    if (!qEnvironmentVariableIsEmpty("PALSTORA_SCREENSHOTS"))
        image.scaled(480, 528).save(qEnvironmentVariable("PALSTORA_SCREENSHOTS") + "/design-canvas.png");
}
