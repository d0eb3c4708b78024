/*
 * Drives real document windows against document files in a temporary directory, with the platform
 * and the application services replaced by fakes. The fixture builds a large flatplan before each
 * test; most tests open a window on it, call the window's handlers or send it mouse, wheel and key
 * events, and then check widget geometry, the shared menu bar, the undo journal and the dialogs
 * the fake counted. Texts are read back from the file over a separate connection, so an
 * expectation on them covers what was saved and not just what the window shows. Edits to be undone
 * follow a fixed order: the step is recorded first, then the rows are written. Layout checks call
 * settle after a resize so that pending events are handled before anything is measured.
 */
#include "document_window/TextField.h"
#include "document_window/Window1.h"
#include "document/TableSql.h"

#include "menus/MainMenuBar.h"
#include "platform/Appearance.h"
#include "support/DocumentFixture.h"
#include "support/FakePlatform.h"
#include "support/FakeServices.h"
#include "support/TempDir.h"
#include "support/WindowSupport.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QMouseEvent>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>
#include <QWheelEvent>
#include <gtest/gtest.h>

namespace {

using testsupport::settle;

using testsupport::openDocumentWindow;

// GoogleTest builds a new fixture for each test, so no document or fake service carries over. The
// windows are locals of the test bodies and are gone before TearDown runs and before these members
// are destroyed.
class WindowTest : public ::testing::Test
{
protected:
    // The fakes go in before any window exists, since the windows are opened in the test bodies.
    // The document needs one FixturePage for each page, 16 x 8 = 128, all left at their defaults,
    // so its pages start without text.
    void SetUp() override
    {
        testsupport::resetPlatform();
        setAppServices(&services);
        path = dir.path(QStringLiteral("doc.pstrdb"));
        // Eight print sections of sixteen pages: a flatplan much taller than the window.
        ASSERT_TRUE(
            testsupport::createFixtureDocument(path, 16, 8, false, QList<testsupport::FixturePage>(128)));
    }
    // The services pointer refers to a member of this fixture and must be cleared before that
    // member dies. The appearance override is global too: without -1 here, the dark setting of the
    // appearance test would leak into later tests.
    void TearDown() override
    {
        setAppServices(nullptr);
        platform::setDarkAppearanceOverride(-1);
    }
    // Opens its own connection for each call, so it sees only what has been committed to the file.
    // The id is the row's ID, which starts at 1 in these tests, and only the first text of the
    // page is read.
    QString text(qint64 id)
    {
        sqlite::Connection db = sqlite::Connection::open(path);
        return db.query(QStringLiteral("SELECT sivu0_teksti FROM sivut WHERE ID=?"), {id})
            .value(0)
            .text(QStringLiteral("sivu0_teksti"));
    }
    // The texts written as a command of the program writes them: one transaction its journal sees.
    void setTexts(const QString &file, const QList<QPair<qint64, QString>> &texts)
    {
        // The lambda returns false at the first statement that fails, which makes the write as a
        // whole count as failed. An ASSERT inside a helper leaves only the helper: the test is
        // marked as failed but its body runs on.
        ASSERT_TRUE(document::writeDocument(file, [&](sqlite::Connection &db) {
            for (const auto &[id, value] : texts) {
                if (!db.exec(QStringLiteral("UPDATE sivut SET sivu0_teksti=? WHERE ID=?"), {value, id}))
                    return false;
            }
            return true;
        }));
    }
    void setText(const QString &file, qint64 id, const QString &value) { setTexts(file, {{id, value}}); }

    testsupport::FakeServices services;
    testsupport::TempDir dir;
    QString path;
};

} // namespace

TEST_F(WindowTest, SizeRulesAndControlPlaces)
{
    auto w = openDocumentWindow(path);
    w->show();
    settle();
    QWidget *area = w->contentArea();
    EXPECT_EQ(area->width(), Window1::kOpenedWidth);
    EXPECT_EQ(area->minimumSize(), QSize(1000, 660));
    // Both sides are below the minimum of 1000 x 660, so the area has to stop there instead of
    // following the request.
    w->resize(500, 300);
    settle();
    EXPECT_GE(area->width(), 1000);
    EXPECT_GE(area->height(), 660);

    // Anchors: the canvas widens with the window, the bar and the panel keep to the right edge.
    const int canvasRight = area->width() - w->Canvas1()->geometry().right();
    const int barRight = area->width() - w->ScrollBarPysty()->x();
    const int barBottom = area->height() - w->ScrollBarPysty()->geometry().bottom();
    // The distances to the right and bottom edges were taken before this resize and are compared
    // after it. They must be equal although both sides grew, which holds only if the controls are
    // anchored to those edges.
    w->resize(w->width() + 300, w->height() + 100);
    settle();
    EXPECT_EQ(w->Canvas1()->x(), 20);
    EXPECT_EQ(area->width() - w->Canvas1()->geometry().right(), canvasRight);
    EXPECT_EQ(area->width() - w->ScrollBarPysty()->x(), barRight);
    EXPECT_EQ(area->height() - w->ScrollBarPysty()->geometry().bottom(), barBottom);
    EXPECT_EQ(w->ContainerControlTyokalut1()->x(), area->width() - 247);
    EXPECT_EQ(w->ContainerControlTyokalut1()->height(), area->height());
    EXPECT_FALSE(w->windowTitle().contains(QLatin1Char('\n')));
    EXPECT_TRUE(w->windowTitle().contains(QStringLiteral("Fixture")));
}

TEST_F(WindowTest, ScrollingMovesTheCanvasAndNeverAboveTheTop)
{
    auto w = openDocumentWindow(path);
    w->show();
    QScrollBar *bar = w->ScrollBarPysty();
    // There was no settle after show, so the range is computed by a direct call and not left to
    // queued events.
    w->PaivitaScrollbar();
    const int tall = w->Canvas1()->height();
    ASSERT_GT(tall, w->contentArea()->height());
    // The range is exactly the part of the canvas that does not fit. At the maximum the bottom of
    // the canvas meets the bottom of the window.
    EXPECT_EQ(bar->maximum(), tall - w->contentArea()->height());
    EXPECT_EQ(bar->minimum(), 0);
    // The canvas is moved up by the scroll value, so 500 puts it at y = -500. Two fields of the
    // canvas repeat the value as a positive number and must stay in step with the position.
    bar->setValue(500);
    EXPECT_EQ(w->Canvas1()->y(), -500);
    EXPECT_EQ(w->Canvas1()->ylhaalla, 500);
    EXPECT_EQ(w->Canvas1()->ScrolliArvoY, 500);
    // The wheel over the bar adds its delta.
    w->ScrollBarPysty_MouseWheel(0, 0, 0, 20);
    // 500 + 20 = 520. A scroll bar clamps to its range, so this also needs a flatplan at least 520
    // taller than the window.
    EXPECT_EQ(bar->value(), 520);

    // A flatplan shorter than the window: no range, the canvas stays at the top.
    const QString small = dir.path(QStringLiteral("small.pstrdb"));
    ASSERT_TRUE(testsupport::createPlainDocument(small, 2));
    auto s = openDocumentWindow(small);
    s->show();
    // The height of 1400 is there to outgrow the two-page flatplan; the ASSERT below confirms that
    // it did before the range is looked at.
    s->resize(s->width(), 1400);
    settle();
    s->PaivitaScrollbar();
    ASSERT_LT(s->Canvas1()->height(), s->contentArea()->height());
    EXPECT_EQ(s->ScrollBarPysty()->maximum(), 0);
    // With a range of 0 to 0 the bar clamps 50 back to 0, so the canvas has nothing to follow.
    s->ScrollBarPysty()->setValue(50);
    EXPECT_EQ(s->Canvas1()->y(), 0);
}

TEST_F(WindowTest, FreezeFrameShowsThePictureUntilAPressOrResize)
{
    auto w = openDocumentWindow(path);
    w->show();
    w->Canvas1()->ValitutSivut.append(w->Canvas1()->SivuGridiJoukko.value(0));
    w->KuvaNakymasta();
    ASSERT_FALSE(w->Pohjakuva.isNull());
    // The picture covers the area from the left edge up to the scroll bar, over the full height.
    // The device independent size divides out the pixel ratio, so the comparison also holds on a
    // high resolution screen.
    EXPECT_EQ(w->Pohjakuva.deviceIndependentSize().toSize(),
              QSize(w->ScrollBarPysty()->x(), w->contentArea()->height()));
    EXPECT_TRUE(w->Canvas1()->isHidden());

    // A press of any button on the window's background ends it and empties the selection.
    for (const Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton}) {
        // Selected anew in each round, because the press of the round before emptied the selection
        // and the last check would otherwise pass without proving anything.
        w->Canvas1()->ValitutSivut = {w->Canvas1()->SivuGridiJoukko.value(0)};
        w->KuvaNakymasta();
        ASSERT_FALSE(w->Pohjakuva.isNull());
        // The canvas starts at x = 20, so x = 5 is on the window's background even when the canvas
        // is showing.
        QTest::mouseClick(w->contentArea(), button, Qt::NoModifier, QPoint(5, 300));
        EXPECT_TRUE(w->Pohjakuva.isNull()) << int(button);
        EXPECT_FALSE(w->Canvas1()->isHidden()) << int(button);
        EXPECT_TRUE(w->Canvas1()->ValitutSivut.isEmpty()) << int(button);
    }

    w->KuvaNakymasta();
    // Nothing is pressed here: the change of size alone has to drop the picture, which was taken
    // for the old width.
    w->resize(w->width() + 50, w->height());
    settle();
    EXPECT_TRUE(w->Pohjakuva.isNull());
}

// The window is built directly and gets no document. Showing, resizing, painting, freezing and
// restoring must all cope with that without a sound or a dialog.
TEST_F(WindowTest, AnEmptyWindowNeverBeeps)
{
    Window1 w;
    w.show();
    settle();
    w.resize(w.width() + 80, w.height() + 40);
    settle();
    w.Canvas1()->update();
    w.Canvas1()->repaint();
    w.contentArea()->repaint();
    w.Canvas1()->Invalidate();
    settle();
    w.KuvaNakymasta();
    w.KuvaNakymastaPalautus();
    settle();
    EXPECT_EQ(testsupport::sound().beeps, 0);
    EXPECT_EQ(testsupport::dialogs().total(), 0);
}

// A window that was never given a document (start window off, no last document) takes nothing it
// would drop: the panel's pages, its import commands and the document's menu commands are disabled
// and the canvas says how to get a document. Given one, everything is enabled again.
TEST_F(WindowTest, AWindowWithoutADocumentOffersNoControlThatDropsInput)
{
    Window1 w;
    w.show();
    // The menu bar is a single shared instance, so the window under test is made the active one
    // before the states of the menu commands are read.
    QApplication::setActiveWindow(&w);
    settle();
    ContainerControlTyokalut *panel = w.ContainerControlTyokalut1();
    auto &bar = menus::MainMenuBar::instance();
    const QList<QWidget *> inputs = {panel->kentta(0),
                                     panel->kentta(9),
                                     panel->kentta(10),
                                     panel->kentta(3),
                                     panel->CB_Kansisivut_erikseen(),
                                     panel->variKentta(0),
                                     panel->variKentta(1),
                                     panel->VariLista(),
                                     panel->VariKangas(),
                                     panel->PolkuOtsikk()};
    struct Entry
    {
        const char *name;
        // True for commands that work with or without a document. The expected state is open ||
        // withoutDocument: FilePrint is off and then on, while FileCloseWindow is on both times.
        bool withoutDocument;
    };
    const Entry entries[] = {{"FilePrint", false},
                             {"FileTallennauutena", false},
                             {"Edit_LataaJulkaisuTiedot", false},
                             {"Edit_LataaVarit", false},
                             {"Edit_lataaJulkaisuJaVariTiedot", false},
                             {"FilePageSetUp", true},
                             {"FileCloseWindow", true}};
    // Run once before and once after the document is loaded, with the same lists, so a control
    // that is disabled at first but never enabled again is caught as well. The trace tells the two
    // runs apart in a failure message.
    auto expectOpen = [&](bool open) {
        SCOPED_TRACE(open ? "with a document" : "without a document");
        for (QWidget *input : inputs)
            EXPECT_EQ(input->isEnabled(), open) << input->objectName().toStdString();
        for (QAction *a : panel->importActions())
            EXPECT_EQ(a->isEnabled(), open) << a->text().toStdString();
        EXPECT_TRUE(panel->TabPanel1()->tabBar()->isEnabled()) << "the pages can still be looked at";
        EXPECT_TRUE(panel->toggleButton()->isEnabled());
        // The states of the menu commands are brought up to date before they are read; otherwise
        // the loop could see those of an earlier moment.
        bar.refreshEnabled();
        for (const Entry &e : entries)
            EXPECT_EQ(bar.action(QString::fromLatin1(e.name))->isEnabled(), open || e.withoutDocument)
                << e.name;
    };
    expectOpen(false);
    // The note at the top of the canvas: something is drawn there, nothing below it.
    const QImage canvas = w.Canvas1()->grab().toImage();
    // Counts the pixels in rows top to bottom - 1 that differ from the background. The background
    // colour is sampled near the lower left corner, so the count means something only while
    // nothing is drawn there. Rows are pixels of the grabbed image.
    auto inks = [&canvas](int top, int bottom) {
        const QColor ground = canvas.pixelColor(2, canvas.height() - 2);
        int n = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = 0; x < canvas.width(); ++x)
                n += canvas.pixelColor(x, y) != ground ? 1 : 0;
        return n;
    };
    EXPECT_GT(inks(0, 120), 0);
    EXPECT_EQ(inks(120, canvas.height()), 0);
    EXPECT_EQ(testsupport::dialogs().total(), 0);

    // Loaded into the same window, so this checks that the controls come back to life and not
    // merely that a new window starts out enabled.
    testsupport::loadDocument(w, path);
    expectOpen(true);
}

TEST_F(WindowTest, PanelBackgroundFollowsTheAppearance)
{
    // Pairs the override with the grey level expected of the panel: 0 for light gives 180, 1 for
    // dark gives 48.
    for (const auto &[dark, grey] : {std::pair{0, 180}, std::pair{1, 48}}) {
        // Set before the window is opened, so the window is built and painted under the appearance
        // being tested.
        platform::setDarkAppearanceOverride(dark);
        auto w = openDocumentWindow(path);
        w->show();
        const QImage panel = w->ContainerControlTyokalut1()->grab().toImage();
        // The strip above the tab panel shows the window's own panel background.
        EXPECT_EQ(panel.pixelColor(panel.width() - 3, 4), QColor(grey, grey, grey)) << dark;
    }
}

TEST_F(WindowTest, UndoEntryFollowsTheJournalAndTheTextField)
{
    auto w = openDocumentWindow(path);
    w->show();
    QApplication::setActiveWindow(w.get());
    QApplication::processEvents();
    auto &bar = menus::MainMenuBar::instance();
    QAction *undo = bar.action(QStringLiteral("EditUndo"));
    ASSERT_NE(undo, nullptr);
    // Brings the entry to its state for an empty journal, so that the later changes of its text
    // and enabling can be put down to the recorded step.
    w->Event_EnableMenuItems();
    bar.refreshEnabled();
    EXPECT_EQ(undo->text(), QStringLiteral("Undo"));
    EXPECT_FALSE(undo->isEnabled());

    // Recorded before the edit, since the journal has to read the rows as they were. The list
    // holds values of the column sivunumero, whereas setText on the next line addresses its row by
    // ID.
    ASSERT_TRUE(w->TeeUndoTapahtumaKirjaus(QStringLiteral("Move"), QStringLiteral("sivut"),
                                           QStringLiteral("sivunumero"), QList<qint64>{0, 1}));
    setText(path, 1, QStringLiteral("moved"));
    // No refresh is called between the write and this check: the entry has to follow the journal
    // by itself.
    EXPECT_EQ(undo->text(), QStringLiteral("Undo Move"));
    EXPECT_TRUE(undo->isEnabled());

    // The focus handlers are called directly. While the field has the focus the entry does not
    // offer the window's step, though the step stays in the journal; its name is back as soon as
    // the focus is lost.
    w->tekstinsyottoKentta_GotFocus();
    EXPECT_EQ(undo->text(), QStringLiteral("Undo"));
    EXPECT_FALSE(undo->isEnabled());
    w->tekstinsyottoKentta_LostFocus();
    EXPECT_EQ(undo->text(), QStringLiteral("Undo Move"));
    EXPECT_TRUE(undo->isEnabled());

    // Goes through the menu bar, so the route from the command to the active window is covered
    // too. The page had no text before the step, so undoing it leaves an empty text, and the only
    // step is used up.
    EXPECT_TRUE(bar.trigger(QStringLiteral("EditUndo")));
    EXPECT_EQ(text(1), QString());
    EXPECT_FALSE(undo->isEnabled());
}

TEST_F(WindowTest, WindowsKeepTheirOwnJournals)
{
    const QString other = dir.path(QStringLiteral("other.pstrdb"));
    ASSERT_TRUE(testsupport::createPlainDocument(other, 4));
    auto a = openDocumentWindow(path);
    auto b = openDocumentWindow(other);
    // Both files get an edit to the row with ID 1 under the same step name. If the journals were
    // shared or mixed up, undoing in one window would show in the other file.
    ASSERT_TRUE(a->TeeUndoTapahtumaKirjaus(QStringLiteral("Typing"), QStringLiteral("sivut"),
                                           QStringLiteral("ID"), 1));
    setText(path, 1, QStringLiteral("a"));
    ASSERT_TRUE(b->TeeUndoTapahtumaKirjaus(QStringLiteral("Typing"), QStringLiteral("sivut"),
                                           QStringLiteral("ID"), 1));
    setText(other, 1, QStringLiteral("b"));
    // Called on b although a has a step as well: only b's step may be used, and a keeps both its
    // text and its step.
    b->_EditUndo_Action();
    EXPECT_EQ(text(1), QStringLiteral("a"));
    EXPECT_TRUE(a->undoJournal().hasSteps());
    EXPECT_FALSE(b->undoJournal().hasSteps());
}

TEST_F(WindowTest, TabCheckMarksAndExpandingThePanel)
{
    auto w = openDocumentWindow(path);
    w->show();
    QApplication::setActiveWindow(w.get());
    auto &bar = menus::MainMenuBar::instance();
    w->_Menu_WindowMenuTextVarit_Action();
    EXPECT_EQ(w->ContainerControlTyokalut1()->TabPanel1()->currentIndex(), 1);
    EXPECT_TRUE(bar.action(QStringLiteral("Menu_WindowMenuTextVarit"))->isChecked());
    EXPECT_FALSE(bar.action(QStringLiteral("Menu_WindowMenuTextJulkaisunTiedot"))->isChecked());
    const int width = w->contentArea()->width();
    // The three columns have to join up. In an area 1300 wide the canvas, starting at x = 20, is
    // 1018 wide and ends at 1038, where the scroll bar starts; the panel follows 15 further on, at
    // 1053.
    EXPECT_EQ(w->Canvas1()->width(), width - 282);
    EXPECT_EQ(w->ScrollBarPysty()->x(), width - 262);
    EXPECT_EQ(w->ContainerControlTyokalut1()->x(), width - 247);
    w->_Menu_WindowMenuTextJulkaisunTiedot_Action();
    EXPECT_TRUE(bar.action(QStringLiteral("Menu_WindowMenuTextJulkaisunTiedot"))->isChecked());
}

TEST_F(WindowTest, OpeningClosesStartWindowsEvenWhenClosingOneDeletesAnother)
{
    // Closing the first start window deletes the second: the walk must survive it.
    auto *second = new QWidget;
    second->setObjectName(QStringLiteral("start"));
    // Delete on close makes a closed window disappear by itself, so a walk over the open windows
    // can be left holding a pointer to one that is gone.
    second->setAttribute(Qt::WA_DeleteOnClose);
    second->show();
    class Closer : public QWidget
    {
    public:
        QWidget *other = nullptr;
        void closeEvent(QCloseEvent *e) override
        {
            // Deletes the other window at once, in the middle of the close call, and not through a
            // deferred delete. A plain list of pointers collected beforehand would then contain a
            // dangling one.
            delete other;
            QWidget::closeEvent(e);
        }
    };
    auto *first = new Closer;
    first->other = second;
    first->setObjectName(QStringLiteral("start"));
    first->setAttribute(Qt::WA_DeleteOnClose);
    first->show();
    // A guarded pointer, because the window may already be deleted when it is checked; the
    // expectation accepts both a deleted and a hidden window.
    QPointer<QWidget> firstGuard(first);
    // Visible like the others but without the object name "start", so it has to stay open.
    QWidget unrelated;
    unrelated.show();

    auto w = openDocumentWindow(path);
    QApplication::processEvents();
    // With no event loop running, processEvents leaves deferred deletes pending, so they are
    // delivered explicitly here.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(firstGuard.isNull() || !firstGuard->isVisible());
    EXPECT_TRUE(unrelated.isVisible());
}

// SQLite by default creates a missing file when it is opened for writing, so a careless open in
// any of the calls below would leave an empty document behind. The file is removed only after the
// window has loaded it.
TEST_F(WindowTest, WindowWhoseFileVanishedNeverRecreatesIt)
{
    auto w = openDocumentWindow(path);
    ASSERT_TRUE(QFile::remove(path));
    testsupport::resetPlatform();
    // An empty list names no rows to record, and the call still has to report failure.
    EXPECT_FALSE(w->TeeUndoTapahtumaKirjaus(QStringLiteral("Move"), QStringLiteral("sivut"),
                                            QStringLiteral("sivunumero"), QList<qint64>{}));
    // The row cannot be read, so there is no step to take the edit back: the edit must not be made.
    EXPECT_FALSE(w->TeeUndoTapahtumaKirjaus(QStringLiteral("Typing"), QStringLiteral("sivut"),
                                            QStringLiteral("ID"), 1));
    EXPECT_TRUE(testsupport::dialogs().cautions.contains(UndoJournal::notRecordedText()));
    // Clears the caution just checked, so the count below covers only the pruning call, which has
    // to stay silent when the file is gone.
    testsupport::resetPlatform();
    w->PoistaTurhaPeruArrayMerkinta();
    EXPECT_EQ(testsupport::dialogs().total(), 0);
    EXPECT_FALSE(w->undoJournal().hasSteps());
    // Undo, invalidating and painting may each want to read the document; they run here just to
    // show that none of them brings the file back.
    w->_EditUndo_Action();
    w->Canvas1()->Invalidate();
    w->grab();
    EXPECT_FALSE(QFile::exists(path));
    // A relative name, so this looks in the working directory: no document under the default name
    // may appear there either.
    EXPECT_FALSE(QFile::exists(QStringLiteral("Untitled.pstrdb")));
}

// While the field is open the canvas is hidden behind the frozen picture, so the wheel reaches the
// window's own area: it still scrolls the flatplan, and the scroll saves what was typed.
TEST_F(WindowTest, WheelOverTheFrozenFlatplanScrollsAndSavesTheField)
{
    auto w = openDocumentWindow(path);
    w->show();
    settle();
    w->PaivitaScrollbar();
    // Leaves room for the expected scroll of 60; with a smaller range the bar would clamp and the
    // difference would come out wrong.
    ASSERT_GT(w->ScrollBarPysty()->maximum(), 200);
    const SivuGridiLuokka cell = w->Canvas1()->SivuGridiJoukko.value(4);
    const QPoint inPage(int(cell.Xkohta) + 30, int(cell.Ykohta) + 30);
    // The double click opens the text field over the page and freezes the view, which is why the
    // canvas is hidden two lines below.
    QTest::mouseDClick(w->Canvas1(), Qt::LeftButton, Qt::NoModifier, inPage);
    tekstinsyottokenttaluokka *field = w->tekstinsyottoKentta();
    ASSERT_TRUE(field->isVisibleTo(w->contentArea()));
    ASSERT_TRUE(w->Canvas1()->isHidden());
    // Kept before the wheel turns, because the field is closed by then and its record number need
    // no longer be that of this page.
    const qint64 id = field->TietueenNumero;
    // Selects what is there so that the typed text replaces it instead of being added to it.
    field->selectAll();
    QTest::keyClicks(field, QStringLiteral("typed"));

    struct Case
    {
        const char *name;
        QPoint at;      // in the window's area
        int scrolledBy; // expected change of the scroll value
    };
    const QList<Case> cases{
        {"over the frozen flatplan", QPoint(300, 300), 60},
        {"over the tools panel", QPoint(w->contentArea()->width() - 20, 300), 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case is measured from the value the one before left behind, so the expected figures
        // are changes and not positions.
        const int before = w->ScrollBarPysty()->value();
        QWheelEvent wheel(QPointF(c.at), QPointF(w->contentArea()->mapToGlobal(c.at)), QPoint(),
                          QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        // Sent straight to the area, as happens when the hidden canvas cannot take it. An angle of
        // -120 is one notch downwards and must add 60 over the flatplan. The second point, 20 from
        // the right edge, lies within the panel, which starts 247 from that edge, and must add
        // nothing.
        QApplication::sendEvent(w->contentArea(), &wheel);
        EXPECT_EQ(w->ScrollBarPysty()->value() - before, c.scrolledBy);
    }
    // Nothing pressed Return or moved the focus by hand: the scroll itself has to write the text
    // to the file and close the field.
    EXPECT_EQ(text(id), QStringLiteral("typed"));
    EXPECT_FALSE(field->isVisibleTo(w->contentArea()));
}

TEST_F(WindowTest, DoubleClickOnAPageTypesIntoThePartUnderThePointer)
{
    const QString halves = dir.path(QStringLiteral("halves.pstrdb"));
    QList<testsupport::FixturePage> pages(4);
    // Only the first page is divided and has two texts, so choosing the wrong part shows up as
    // "upper" instead of "lower".
    pages[0].division = 1;
    pages[0].texts = QStringList{QStringLiteral("upper"), QStringLiteral("lower")};
    ASSERT_TRUE(testsupport::createFixtureDocument(halves, 4, 1, false, pages));
    auto w = openDocumentWindow(halves);
    w->show();
    settle();
    ASSERT_FALSE(w->Canvas1()->SivuGridiJoukko.isEmpty());
    const SivuGridiLuokka cell = w->Canvas1()->SivuGridiJoukko.first();
    // 30 across and 70 down falls inside the box expected below, which spans 4 to 74 across and 43
    // to 83 down from the page's corner.
    const QPoint lowerHalf(int(cell.Xkohta) + 30, int(cell.Ykohta) + 70);

    QTest::mouseDClick(w->Canvas1(), Qt::LeftButton, Qt::NoModifier, lowerHalf);
    tekstinsyottokenttaluokka *field = w->tekstinsyottoKentta();
    ASSERT_TRUE(field->isVisibleTo(w->contentArea()));
    EXPECT_FALSE(w->Pohjakuva.isNull());
    EXPECT_EQ(field->toPlainText(), QStringLiteral("lower"));
    // The part is counted from 0, so 1 is the lower half and matches the column sivu1_teksti read
    // further down.
    EXPECT_EQ(field->osumapaikka, 1);
    // The box over the lower half: 70 x 40, 4 right of the page's left edge and 43 below its top.
    const QRect expected(
        w->Canvas1()->mapTo(w->contentArea(), QPoint(int(cell.Xkohta) + 4, int(cell.Ykohta) + 43)),
        QSize(70, 40));
    EXPECT_EQ(field->geometry(), expected);

    // Nothing is selected by hand here, yet the saved text is expected to be just "new": the field
    // has to open with its old text selected.
    QTest::keyClicks(field, QStringLiteral("new"));
    // Return saves the text, closes the field and ends the frozen view; the checks below cover all
    // three as well as the recorded step.
    QTest::keyClick(field, Qt::Key_Return);
    sqlite::Connection db = sqlite::Connection::open(halves);
    const sqlite::Row row = db.query(QStringLiteral("SELECT * FROM sivut WHERE ID=1")).value(0);
    EXPECT_EQ(row.text(QStringLiteral("sivu1_teksti")), QStringLiteral("new"));
    EXPECT_EQ(row.text(QStringLiteral("sivu0_teksti")), QStringLiteral("upper"));
    EXPECT_FALSE(field->isVisibleTo(w->contentArea()));
    EXPECT_TRUE(w->Pohjakuva.isNull());
    EXPECT_EQ(w->undoJournal().newestName(), QStringLiteral("Typing"));

    // The release after a press on the canvas prunes: the typed step changed the page, so it stays.
    QTest::mouseClick(w->Canvas1(), Qt::LeftButton, Qt::NoModifier, lowerHalf);
    EXPECT_TRUE(w->undoJournal().hasSteps());
}

TEST_F(WindowTest, FailedUndoIsReportedAndTheStepStays)
{
    auto w = openDocumentWindow(path);
    // The step covers two rows, so undoing it takes more than one write and can fail halfway.
    ASSERT_TRUE(w->TeeUndoTapahtumaKirjaus(QStringLiteral("Colors"), QStringLiteral("sivut"),
                                           QStringLiteral("sivunumero"), QList<qint64>{0, 1}));
    setTexts(path, {{1, QStringLiteral("one")}, {2, QStringLiteral("two")}});
    // The second row's write fails.
    int updates = 0;
    // Set after setTexts, whose own updates must not be counted. The counter goes up only for
    // statements that start with UPDATE, because && stops at the first false: the first one passes
    // with 1, the second fails with 2, and later ones would pass again.
    sqlite::testing::setStatementFault(
        [&updates](const QString &sql) { return sql.startsWith(QLatin1String("UPDATE")) && ++updates == 2; });
    testsupport::resetPlatform();
    // The result is true although the undo failed, so it cannot be taken as a sign of success; the
    // failure shows in the single dialog counted below.
    EXPECT_TRUE(w->_EditUndo_Action());
    // Removed before the texts are read and before the test ends, since the lambda refers to the
    // local counter and must not outlive it.
    sqlite::testing::setStatementFault(nullptr);
    EXPECT_EQ(text(1), QStringLiteral("one")); // rolled back with the row that failed
    EXPECT_EQ(text(2), QStringLiteral("two"));
    EXPECT_EQ(testsupport::dialogs().total(), 1);
    // The step is still the newest one, so the undo can be tried again after a failure.
    EXPECT_EQ(w->undoJournal().newestName(), QStringLiteral("Colors"));
}
