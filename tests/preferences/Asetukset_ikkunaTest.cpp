/*
 * Drives the preferences window through its own widgets and checks its pages, its size per page,
 * its menu bar and what its controls write. The controls work on the one ui_text::appSettings() of
 * the process, so the fixture sets known values before each test and puts the old ones back
 * afterwards. Building a window only shows those values; changes are written once it has been
 * shown. A change of the legend or of a font must also reach every open FPkangas, which the last
 * test reads from their invalidate counts.
 */
#include "preferences/Asetukset_ikkuna.h"

#include "FakeFontSource.h"
#include "canvas/FPkangas.h"
#include "menus/MainMenuBar.h"
#include "preferences/FonttiValintaCC.h"
#include "support/FakePlatform.h"
#include "ui_text/AppSettings.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

namespace {

// GoogleTest builds a new fixture for each test, so the saved settings and the font source never
// pass from one test to the next.
class PreferencesWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        testsupport::resetPlatform();
        // A full copy, taken before the reference below starts to change the shared settings.
        saved = ui_text::appSettings();
        ui_text::AppSettings &s = ui_text::appSettings();
        s.Fontti_otsikko = s.Fontti_alaotsikko = s.Fontti_arkkitekstit = s.Fontti_sivutekstit =
            QStringLiteral("Helvetica");
        s.FontinKoko_otsikko = 24;
        s.FontinKoko_alaotsikko = 14;
        s.FontinKoko_arkkitekstit = s.FontinKoko_sivutekstit = 10;
        // Legend off, the other two on: from here the first toggle in a test is a real change,
        // which a check box needs in order to signal anything.
        s.naytaLegendSivulla = false;
        s.avaaAutomaattisestiViimeksiKaytettyDoc = true;
        s.AlaNaytaAlkuIkkunaa = true;
    }
    void TearDown() override
    {
        // Without this the values of one test would be the starting values of whatever runs next
        // in the process.
        ui_text::appSettings() = saved;
        testsupport::resetPlatform();
    }

    // A click on a row of the page list, or below the last row for -1.
    static void clickRow(QListWidget *list, int row)
    {
        // The list must have at least one row, as the point below the rows is measured from the
        // last one.
        const QRect last = list->visualItemRect(list->item(list->count() - 1));
        const QPoint at = row >= 0 ? list->visualItemRect(list->item(row)).center()
                                   : QPoint(last.center().x(), last.bottom() + 10);
        // Goes to the viewport, not the list: that widget receives the mouse in a scroll area, and
        // visualItemRect() gives its coordinates.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    }

    ui_text::AppSettings saved;
    // A member, so it exists before SetUp() and outlives the windows that the tests create as
    // locals.
    FakeFontSource fonts;
};

} // namespace

TEST_F(PreferencesWindow, PageListBesideStackedPages)
{
    Asetukset_ikkuna w;
    EXPECT_EQ(w.findChild<QTabWidget *>(), nullptr) << "a list and stacked pages, not tabs";
    // Assertions, because the lines below use items 0 and 1 without asking whether they exist.
    ASSERT_EQ(w.PagePanel1()->count(), 2);
    ASSERT_EQ(w.Listbox1()->count(), 2);
    EXPECT_EQ(w.Listbox1()->item(0)->text(), QStringLiteral("General"));
    EXPECT_EQ(w.Listbox1()->item(1)->text(), QStringLiteral("Fonts"));
    EXPECT_EQ(w.Listbox1()->currentRow(), 0);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Preferences"));
    // The switches on page General, the four choosers with their labels and roles on page Fonts.
    EXPECT_TRUE(w.PagePanel1()->widget(0)->isAncestorOf(w.CBnaytaLegend()));
    EXPECT_TRUE(w.PagePanel1()->widget(0)->isAncestorOf(w.CBavaaViimeksiKaytettyDoc()));
    // The reopen switch stands above the legend switch.
    EXPECT_LT(w.CBavaaViimeksiKaytettyDoc()->y(), w.CBnaytaLegend()->y());
    const QStringList labels{"Headline", "Sub Headline", "Print Section", "Pages"};
    for (int role = 0; role < Asetukset_ikkuna::kRoleCount; ++role) {
        SCOPED_TRACE(role);
        EXPECT_TRUE(w.PagePanel1()->widget(1)->isAncestorOf(w.chooser(role)));
        // Each chooser carries its role, the same number that picks its label: role 3 is "Pages".
        EXPECT_EQ(w.chooser(role)->Vastuualue, role);
        EXPECT_EQ(w.Otsi(role)->text(), labels.at(role));
        EXPECT_EQ(w.chooser(role)->size(), QSize(346, 24));
    }
}

// Three sizes: at opening, and after each change of page; choosing the shown page changes nothing.
TEST_F(PreferencesWindow, ContentSizePerPage)
{
    Asetukset_ikkuna w;
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    struct Step
    {
        const char *name;
        int row; // clicked; -1 below the last row
        int page;
        QSize size;
    };
    // The order matters, as each step starts from the page the last one left. The first click hits
    // the page already shown, so the opening size stays; coming back to General later gives the
    // smaller kGeneralSize, so the opening size is gone after the first change of page. A click
    // below the rows leads to General.
    const QList<Step> steps{
        {"General again at opening", 0, 0, Asetukset_ikkuna::kOpenedSize},
        {"Fonts", 1, 1, Asetukset_ikkuna::kFontsSize},
        {"Fonts again", 1, 1, Asetukset_ikkuna::kFontsSize},
        {"General", 0, 0, Asetukset_ikkuna::kGeneralSize},
        {"Fonts once more", 1, 1, Asetukset_ikkuna::kFontsSize},
        {"below the last row", -1, 0, Asetukset_ikkuna::kGeneralSize},
    };
    EXPECT_EQ(w.contentArea()->size(), QSize(615, 193));
    for (const Step &s : steps) {
        SCOPED_TRACE(s.name);
        clickRow(w.Listbox1(), s.row);
        EXPECT_EQ(w.currentPage(), s.page);
        EXPECT_EQ(w.Listbox1()->currentRow(), s.page);
        EXPECT_EQ(w.contentArea()->size(), s.size);
        // The list follows the content with 20 pixels to spare: 193 gives 173, 168 gives 148 and
        // 104 gives 84.
        EXPECT_EQ(w.Listbox1()->height(), s.size.height() - 20);
        EXPECT_EQ(w.size().width(), s.size.width());
    }
    // The steps compare only with the constants and would follow any change to them, so their
    // values are pinned here.
    EXPECT_EQ(Asetukset_ikkuna::kGeneralSize, QSize(507, 104));
    EXPECT_EQ(Asetukset_ikkuna::kFontsSize, QSize(615, 168));

    // Opened on the Fonts page, as the flatplan's "Fonts" command does.
    Asetukset_ikkuna fontsFirst;
    // This window is never shown: page, row and size must be right from showPage() alone.
    fontsFirst.showPage(1);
    EXPECT_EQ(fontsFirst.currentPage(), 1);
    EXPECT_EQ(fontsFirst.Listbox1()->currentRow(), 1);
    EXPECT_EQ(fontsFirst.contentArea()->size(), QSize(615, 168));
}

TEST_F(PreferencesWindow, OwnMenuBarAndFileCloseClosesIt)
{
    // On the heap, as closing may delete the window; the guard then turns null instead of
    // dangling.
    auto *w = new Asetukset_ikkuna;
    QPointer<Asetukset_ikkuna> guard(w);
    QMenuBar *bar = w->findChild<QMenuBar *>();
    ASSERT_NE(bar, nullptr);
    QMenu *file = menus::MainMenuBar::menuOf(bar, QStringLiteral("FileMenu"));
    ASSERT_NE(file, nullptr);
    QAction *close = nullptr;
    for (QAction *a : file->actions()) {
        // Found by object name, which does not change with the language of the menu text.
        if (a->objectName() == QLatin1String("FileCloseWindow"))
            close = a;
    }
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(close->shortcut(), QKeySequence(QStringLiteral("Ctrl+W")));
    w->show();
    // The command below is triggered by name alone, without saying which window is meant, so this
    // one is made the active window first.
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    EXPECT_TRUE(menus::MainMenuBar::instance().trigger(QStringLiteral("FileCloseWindow")));
    // A deletion asked for with deleteLater() waits for the event loop; this carries it out now.
    // The check after it accepts a window that is deleted or just hidden.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(guard.isNull() || !guard->isVisible());
    // Does nothing if the window is already gone, and frees it if it was only hidden.
    delete guard.data();
}

// Opening shows the settings without writing; the switches write once the window is open.
TEST_F(PreferencesWindow, SwitchesWriteOnlyOnceOpenAndUncheckingReopenClearsBoth)
{
    ui_text::AppSettings &s = ui_text::appSettings();
    Asetukset_ikkuna w;
    EXPECT_TRUE(w.CBavaaViimeksiKaytettyDoc()->isChecked());
    EXPECT_FALSE(w.CBnaytaLegend()->isChecked());
    w.CBavaaViimeksiKaytettyDoc()->setChecked(false);
    EXPECT_TRUE(s.avaaAutomaattisestiViimeksiKaytettyDoc) << "before the window opens nothing is written";
    EXPECT_TRUE(s.AlaNaytaAlkuIkkunaa);
    // Checked again before opening, so that the first click below unchecks it.
    w.CBavaaViimeksiKaytettyDoc()->setChecked(true);

    w.show(); // a click may come before the first activation on X11: it counts
    // Set by show() itself: no events are handled in between, and the window need not be active
    // yet.
    ASSERT_TRUE(w.avattuKokonaan());
    for (int role = 0; role < Asetukset_ikkuna::kRoleCount; ++role)
        EXPECT_TRUE(w.chooser(role)->AvattuKokonaan);
    // Unchecking clears both settings. The second click checks the box again but leaves
    // AlaNaytaAlkuIkkunaa false, so the two clicks together do not restore the start.
    QTest::mouseClick(w.CBavaaViimeksiKaytettyDoc(), Qt::LeftButton);
    EXPECT_FALSE(s.avaaAutomaattisestiViimeksiKaytettyDoc);
    EXPECT_FALSE(s.AlaNaytaAlkuIkkunaa) << "the start window comes back at the next launch";
    QTest::mouseClick(w.CBavaaViimeksiKaytettyDoc(), Qt::LeftButton);
    EXPECT_TRUE(s.avaaAutomaattisestiViimeksiKaytettyDoc);
    EXPECT_FALSE(s.AlaNaytaAlkuIkkunaa) << "checking it sets only the reopen switch";
}

// The legend and every font or size change lay out every open flatplan again.
TEST_F(PreferencesWindow, LegendAndFontChangesLayOutEveryFlatplan)
{
    // The canvases are never handed to the window, which has to reach every open one by itself.
    std::vector<std::unique_ptr<FPkangas>> canvases;
    for (int i = 0; i < 3; ++i)
        canvases.push_back(std::make_unique<FPkangas>());
    // One count per canvas. Each change below must raise all three by exactly one, so a forgotten
    // canvas shows up as well as one laid out twice.
    auto counts = [&] {
        QList<int> out;
        for (const auto &c : canvases)
            out << c->invalidateCount();
        return out;
    };
    Asetukset_ikkuna w;
    EXPECT_EQ(counts(), (QList<int>{0, 0, 0})) << "opening lays out nothing";
    w.show();
    w.CBnaytaLegend()->setChecked(true);
    EXPECT_TRUE(ui_text::appSettings().naytaLegendSivulla);
    EXPECT_EQ(counts(), (QList<int>{1, 1, 1}));
    w.CBnaytaLegend()->setChecked(false);
    EXPECT_FALSE(ui_text::appSettings().naytaLegendSivulla);
    EXPECT_EQ(counts(), (QList<int>{2, 2, 2}));

    FonttiValintaCC *pages = w.FonttiValintaCCPages();
    // Choosing a family also selects its first face, yet this counts as one change: the counts go
    // from 2 to 3, not to 4.
    pages->FonttiPerhe()->setCurrentIndex(pages->FonttiPerhe()->findText(QStringLiteral("Alpha Sans")));
    EXPECT_EQ(ui_text::appSettings().Fontti_sivutekstit, QStringLiteral("AlphaSans")) << "its first face";
    EXPECT_EQ(counts(), (QList<int>{3, 3, 3}));
    // Index 1 is the family's second face; what is stored is its PostScript name, not the style
    // name.
    pages->FonttiTyyli()->setCurrentIndex(1);
    EXPECT_EQ(ui_text::appSettings().Fontti_sivutekstit, QStringLiteral("AlphaSans-Bold"));
    EXPECT_EQ(counts(), (QList<int>{4, 4, 4}));
    // The fixture starts this role at size 10, so 12 is a real change. It is looked up by its
    // text, so its place in the list does not matter.
    pages->Fonttikoko()->setCurrentIndex(pages->Fonttikoko()->findText(QStringLiteral("12")));
    EXPECT_EQ(ui_text::appSettings().FontinKoko_sivutekstit, 12);
    EXPECT_EQ(counts(), (QList<int>{5, 5, 5}));
}
