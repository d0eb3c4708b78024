/*
 * Tests printing at two levels: the print sequence alone, with steps supplied by the test, and the
 * print and page-setup actions of a whole window. A fake pair of printer dialogs answers as told
 * and turns an accepted print into a PDF file, which the tests then count, compare or render. The
 * dialogs, the services and the stored printer setup are global state: SetUp installs or clears
 * them and TearDown takes them away again. A setup accepted in one print is held for the next, so
 * the order of prints within a test matters.
 */
#include "canvas/PrinterSetup.h"
#include "document_window/PrintCommand.h"
#include "document_window/Window1.h"

#include "support/DocumentFixture.h"
#include "support/FakePlatform.h"
#include "support/FakeServices.h"
#include "support/TempDir.h"
#include "support/WindowSupport.h"
#include "ui_text/AppSettings.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMouseEvent>
#include <QPageLayout>
#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Answers the dialogs as told; an accepted print dialog sends the job to a PDF file.
class FakePrinterDialogs : public canvas::PrinterDialogs
{
public:
    bool pageSetup(QPrinter &printer, QWidget *) override
    {
        ++pageSetups;
        // Landscape marks an accepted setup: a later print dialog that sees it must have been
        // given that setup.
        if (acceptPageSetup)
            printer.setPageOrientation(QPageLayout::Landscape);
        return acceptPageSetup;
    }
    bool print(QPrinter &printer, QWidget *) override
    {
        ++prints;
        // Noted before the answer, so a cancelled print still tells which setup reached the
        // dialog.
        orientationAtPrint = printer.pageLayout().orientation();
        if (acceptPrint) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdf);
        }
        return acceptPrint;
    }
    bool acceptPageSetup = true;
    bool acceptPrint = true;
    int pageSetups = 0;
    int prints = 0;
    // Starts as Portrait, so a Landscape found later can only have come from a printer passed to
    // print().
    QPageLayout::Orientation orientationAtPrint = QPageLayout::Portrait;
    QString pdf;
};

// The page objects of a PDF written by Qt, counted in the file itself.
int pdfPages(const QString &file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    // Latin-1 maps each byte to one character, so the binary parts of the PDF cannot break the
    // conversion.
    const QString text = QString::fromLatin1(f.readAll());
    // The lookahead rejects a following "s" or word character: "/Type /Page" counts, while the
    // page tree's "/Type /Pages" does not.
    return int(text.count(QRegularExpression(QStringLiteral("/Type\\s*/Page(?![s\\w])"))));
}

class PrintTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        testsupport::resetPlatform();
        dialogs.pdf = dir.path(QStringLiteral("out.pdf"));
        canvas::setPrinterDialogs(&dialogs);
        setAppServices(&services);
        // With no stored setup, the first print of a test has to show the page-setup dialog.
        ui_text::appSettings().printteriAsetukset.clear();
    }
    void TearDown() override
    {
        // The dialogs and services are members of this fixture, so the global pointers must be
        // cleared before it is destroyed.
        canvas::setPrinterDialogs(nullptr);
        setAppServices(nullptr);
        ui_text::appSettings().printteriAsetukset.clear();
    }

    // Opens and shows `w` on a new document of three print sections of 8 pages: three sheets.
    void openThreeSheets(Window1 &w)
    {
        const QString path = dir.path(QStringLiteral("doc.pstrdb"));
        // 3 sections of 8 pages need 24 fixture pages.
        ASSERT_TRUE(testsupport::createFixtureDocument(path, 8, 3, false, QList<testsupport::FixturePage>(24)));
        testsupport::loadDocument(w, path);
        w.show();
    }

    FakePrinterDialogs dialogs;
    testsupport::FakeServices services;
    testsupport::TempDir dir;
};

} // namespace

TEST_F(PrintTest, StoredOrAbsentSetupWithTheDialogsAcceptedOrCancelled)
{
    struct Case
    {
        const char *name;
        bool stored;
        bool acceptSetup;
        bool acceptPrint;
        int pageSetups;  // page-setup dialogs shown
        bool setupKept;  // a setup is held afterwards
        bool preference; // it went to the system preference
        bool printed;
    };
    // In the third row a cancelled page setup does not end the job: the print dialog still comes
    // and the sheet is printed, but no setup is kept. The stored rows skip the page-setup dialog
    // and do not touch the preference.
    const QList<Case> cases{
        {"absent, both accepted", false, true, true, 1, true, true, true},
        {"absent, setup accepted, print cancelled", false, true, false, 1, true, true, false},
        {"absent, setup cancelled, print accepted", false, false, true, 1, false, false, true},
        {"stored, print accepted", true, true, true, 0, true, false, true},
        {"stored, print cancelled", true, true, false, 0, true, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The framework calls SetUp once per test, not per row, so the loop repeats it, and
        // TearDown at the end, to start every row from the same state.
        SetUp();
        // Assigns into the same member, so the pointer installed by SetUp stays valid while
        // counters and answers start afresh. This also empties pdf, which is why the path is set
        // next.
        dialogs = FakePrinterDialogs{};
        // A file name per row keeps the PDF of an earlier row from satisfying the exists check of
        // a later one.
        dialogs.pdf = dir.path(QStringLiteral("%1.pdf").arg(QString::fromLatin1(c.name).replace(' ', '_')));
        dialogs.acceptPageSetup = c.acceptSetup;
        dialogs.acceptPrint = c.acceptPrint;
        QString held;
        if (c.stored) {
            // The stored setup is Landscape as well, so the orientation check further down serves
            // stored and newly accepted setups alike.
            QPrinter landscape(QPrinter::HighResolution);
            landscape.setPageOrientation(QPageLayout::Landscape);
            held = canvas::PrinterSetup::serialise(landscape);
        }
        const QString before = held;
        QStringList accepted;
        int drawn = 0, after = 0;
        printing::PrintSteps steps;
        // Passed by pointer: an accepted page setup is written back into held, which the checks
        // below read.
        steps.storedSetup = &held;
        steps.setupAccepted = [&](const QString &s) { accepted << s; };
        steps.draw = [&](canvas::PrinterSetup &setup) {
            ++drawn;
            QPainter p;
            if (!p.begin(&setup.printer()))
                return false;
            p.drawText(100, 100, QStringLiteral("sheet"));
            // Ends the painter explicitly, so a failure to finish the output is returned and not
            // lost in the destructor.
            return p.end();
        };
        steps.afterDrawing = [&] { ++after; };
        canvas::PrinterSetup setup;
        EXPECT_EQ(printing::runPrint(setup, steps), c.printed);
        EXPECT_EQ(dialogs.pageSetups, c.pageSetups);
        // The print dialog is shown exactly once in every row, whatever became of the page setup.
        EXPECT_EQ(dialogs.prints, 1);
        EXPECT_EQ(!held.isEmpty(), c.setupKept);
        EXPECT_EQ(accepted.size(), c.preference ? 1 : 0);
        if (c.stored) {
            EXPECT_EQ(held, before);
        }
        if (c.setupKept) {
            EXPECT_EQ(dialogs.orientationAtPrint, QPageLayout::Landscape);
        }
        // A cancelled print dialog must skip both the drawing and the step after it, and leave no
        // file.
        EXPECT_EQ(drawn, c.printed ? 1 : 0);
        EXPECT_EQ(after, c.printed ? 1 : 0);
        EXPECT_EQ(QFile::exists(dialogs.pdf), c.printed);
        TearDown();
    }
}

TEST_F(PrintTest, WindowPrintsOnePdfPagePerSheetAndKeepsTheScreenLayout)
{
    Window1 w;
    openThreeSheets(w);
    // A copy taken by value before printing, so it still holds the screen positions if the print
    // rearranges the canvas's own list.
    const QList<SivuGridiLuokka> screenCells = w.Canvas1()->SivuGridiJoukko;
    ASSERT_EQ(screenCells.size(), 24);

    w._FilePrint_Action();
    EXPECT_EQ(dialogs.pageSetups, 1);
    ASSERT_TRUE(QFile::exists(dialogs.pdf));
    EXPECT_EQ(pdfPages(dialogs.pdf), 3);
    EXPECT_EQ(testsupport::dialogs().total(), 0);
    // The accepted setup is held for the run and kept for the next launch.
    EXPECT_FALSE(ui_text::appSettings().printteriAsetukset.isEmpty());
    EXPECT_EQ(services.stored, QStringList{ui_text::appSettings().printteriAsetukset});
    // Hit tests see the screen positions again.
    EXPECT_EQ(w.Canvas1()->xScaleFactor, 1.0);
    ASSERT_EQ(w.Canvas1()->SivuGridiJoukko.size(), 24);
    for (int i = 0; i < screenCells.size(); ++i) {
        EXPECT_EQ(w.Canvas1()->SivuGridiJoukko.at(i).Xkohta, screenCells.at(i).Xkohta) << i;
        EXPECT_EQ(w.Canvas1()->SivuGridiJoukko.at(i).Ykohta, screenCells.at(i).Ykohta) << i;
    }

    // The next Print goes straight to the print dialog.
    QFile::remove(dialogs.pdf);
    w._FilePrint_Action();
    EXPECT_EQ(dialogs.pageSetups, 1);
    EXPECT_EQ(dialogs.prints, 2);
    // The second print uses the held setup and does not store it again.
    EXPECT_EQ(services.stored.size(), 1);
}

// The print shows its progress in a real progress box that lets events run; Cancel, Escape and the
// box's close button end it, and the file chosen keeps what it held: nothing half-written takes its name.
TEST_F(PrintTest, ProgressBoxAndCancelLeaveTheChosenFileWhole)
{
    enum class Action { None, Cancel, Escape, Close };
    const std::pair<Action, const char *> cases[] = {
        {Action::None, "none"}, {Action::Cancel, "Cancel"}, {Action::Escape, "Escape"}, {Action::Close, "close"}};
    // One window serves all four cases. The setup accepted in the first print is held, so the
    // later ones go straight to the print dialog.
    Window1 w;
    openThreeSheets(w);
    for (const auto &[action, name] : cases) {
        SCOPED_TRACE(name);
        {
            // The block closes the file, and so flushes it, before the print starts. Opening it
            // for writing also clears what the previous case left.
            QFile old(dialogs.pdf);
            ASSERT_TRUE(old.open(QIODevice::WriteOnly));
            old.write("the flatplan printed yesterday");
        }
        QStringList labels;
        int maximum = -1;
        // The print action returns only when the print is over, so the test acts from a timer,
        // which fires while the progress box lets events run. Without such a box, labels stays
        // empty and maximum stays -1.
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto *box = qobject_cast<QProgressDialog *>(QApplication::activeModalWidget());
            // Ticks before the box is visible, or after it was cancelled, are ignored, so the
            // cancelling action is not repeated on the same box.
            if (!box || !box->isVisible() || box->wasCanceled())
                return;
            labels << box->labelText();
            maximum = box->maximum();
            switch (action) {
            case Action::None:
                break;
            case Action::Cancel:
                for (QPushButton *b : box->findChildren<QPushButton *>())
                    QTest::mouseClick(b, Qt::LeftButton);
                break;
            case Action::Escape:
                QTest::keyClick(box, Qt::Key_Escape);
                break;
            case Action::Close: {
                QCloseEvent close;
                // Sent to the native window handle, the way a close from the window system
                // arrives, and not by calling close() on the widget.
                QApplication::sendEvent(box->windowHandle(), &close);
                break;
            }
            }
        });
        // An interval of 0 fires on every pass of the event loop, so even a short print is likely
        // to be caught.
        poll.start(0);
        w._FilePrint_Action();
        poll.stop();

        EXPECT_EQ(maximum, 3) << "a box that counts the sheets ran events during the print";
        ASSERT_FALSE(labels.isEmpty());
        EXPECT_TRUE(labels.first().startsWith(QLatin1String("Printing sheet "))) << labels.first().toStdString();
        QFile written(dialogs.pdf);
        ASSERT_TRUE(written.open(QIODevice::ReadOnly));
        if (action == Action::None) {
            EXPECT_EQ(labels.last(), QStringLiteral("Printing sheet 3 of 3"));
            EXPECT_EQ(pdfPages(dialogs.pdf), 3);
        } else {
            EXPECT_EQ(written.readAll(), QByteArray("the flatplan printed yesterday"));
        }
        // Lists hidden and system files too, so a partial output left under another name would
        // show up beside the document and the PDF.
        EXPECT_EQ(QFileInfo(dialogs.pdf).dir().entryList(QDir::Files | QDir::Hidden | QDir::System),
                  (QStringList{QStringLiteral("doc.pstrdb"), QStringLiteral("out.pdf")}));
        EXPECT_EQ(testsupport::dialogs().total(), 0);
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    }
}

TEST_F(PrintTest, PageSetupChangesTheHeldSetupButNotThePreference)
{
    const QString path = dir.path(QStringLiteral("doc.pstrdb"));
    ASSERT_TRUE(testsupport::createPlainDocument(path, 4));
    Window1 w;
    w.latr_tietokantaTiedosto(path);
    EXPECT_TRUE(w._FilePageSetUp_Action());
    EXPECT_EQ(dialogs.pageSetups, 1);
    const QString held = ui_text::appSettings().printteriAsetukset;
    EXPECT_FALSE(held.isEmpty());
    // A page setup chosen on its own arrives in changed, while stored stays empty; a setup
    // accepted during Print goes to stored, as the window test above checks.
    EXPECT_EQ(services.changed, QStringList{held});
    EXPECT_TRUE(services.stored.isEmpty());

    // No PDF is needed here, since the fake notes the orientation before it cancels.
    dialogs.acceptPrint = false;
    w._FilePrint_Action();
    EXPECT_EQ(dialogs.pageSetups, 1); // Print uses it without asking
    EXPECT_EQ(dialogs.orientationAtPrint, QPageLayout::Landscape);
    EXPECT_TRUE(services.stored.isEmpty());
}

// The sample issue, cover separate, printed from its window after a selection: every sheet of paper
// carries drawing, and clicks afterwards still hit the pages shown on screen.
TEST_F(PrintTest, SampleIssuePrintsDrawnSheetsAndClicksStillHitTheScreen)
{
    const QString path = dir.copySample(QStringLiteral("sample-issue.pstrdb"));
    Window1 w;
    testsupport::loadDocument(w, path);
    w.show();
    FPkangas *canvas = w.Canvas1();
    canvas->paivitaAsettelu();
    ASSERT_EQ(canvas->SivuGridiJoukko.size(), 68);

    w._FilePrint_Action();
    ASSERT_TRUE(QFile::exists(dialogs.pdf));
    const int sheets = pdfPages(dialogs.pdf);
    EXPECT_GE(sheets, 4);
    EXPECT_EQ(testsupport::dialogs().total(), 0);

    QTemporaryDir out;
    ASSERT_TRUE(out.isValid());
    QProcess ppm;
    // Renders the PDF with the external pdftoppm tool, one PNG per page at 20 dots per inch. The
    // tool has to be installed, or waitForFinished returns false and the test stops there.
    ppm.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("20"), QStringLiteral("-png"),
                                           dialogs.pdf, out.filePath(QStringLiteral("sheet"))});
    ASSERT_TRUE(ppm.waitForFinished(60000));
    ASSERT_EQ(ppm.exitCode(), 0);
    const QStringList images = QDir(out.path()).entryList({QStringLiteral("sheet*.png")}, QDir::Files);
    ASSERT_EQ(images.size(), sheets);
    for (const QString &name : images) {
        const QImage image(out.filePath(name));
        int dark = 0;
        // Counts pixels darker than mid-grey. A blank white sheet gives 0, so more than 20 means
        // that something was drawn on it.
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                dark += qGray(image.pixel(x, y)) < 128;
        EXPECT_GT(dark, 20) << name.toStdString();
    }

    // A click on page 10 after printing selects page 10.
    const SivuGridiLuokka cell = canvas->SivuGridiJoukko.at(10);
    // The point lies 30 right and 50 down from the cell's position, inside the page and off its
    // edge.
    const QPoint p(int(cell.Xkohta) + 30, int(cell.Ykohta) + 50);
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(p), QPointF(canvas->mapToGlobal(p)), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(canvas, &press);
    // By Qt's convention a release names the button that changed, but the set of buttons still
    // held is already empty.
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(p), QPointF(canvas->mapToGlobal(p)),
                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(canvas, &release);
    // Exactly one page may be selected, so the click must hit page 10 and add no other.
    ASSERT_EQ(canvas->ValitutSivut.size(), 1);
    EXPECT_EQ(canvas->ValitutSivut.first().Sivunumero, 10);
}
