/*
 * Runs the sample document through the canvas, the print and the widget and compares the outcomes.
 * The printing tests paint the flatplan into an image first, print the same model to a PDF through
 * PrinterSetup, and then check that the print has left the screen's state as it was: the cells in
 * one test, the picture cache in the other. The expected sheet count comes from layoutPrint, and
 * pdftoppm turns the PDF back into images that can be counted and sampled.
 */
#include "canvas/FPkangas.h"
#include "canvas/FlatplanPrint.h"
#include "canvas/PrinterSetup.h"

#include "document/Sqlite.h"
#include "support/FakePlatform.h"
#include "support/TempDir.h"
#include "ui_text/AppSettings.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

using namespace canvas;

namespace {

// Loads the sample issue into a canvas as the document window does.
void loadSample(FlatplanModel &m, const QString &path)
{
    sqlite::Connection db = sqlite::Connection::open(path);
    const QList<sqlite::Row> rows = db.query(QStringLiteral(
        "SELECT arkin_sivumaara, arkkien_kokonaismaara, kansisivut_erikseen, integervara1 FROM julkaisu"));
    ASSERT_FALSE(rows.isEmpty());
    m.tietokantatiedosto = path;
    m.Sivumaara = rows.first().integer(QStringLiteral("arkin_sivumaara"));
    m.Arkkimaara = rows.first().integer(QStringLiteral("arkkien_kokonaismaara"));
    m.KansisivutErikseen = rows.first().integer(QStringLiteral("kansisivut_erikseen")) != 0;
    // The column holds the opposite of the flag: 0 means that the covers count in the page
    // numbering, any other value that they do not.
    m.KansisivutMukanaNumeroinnissa = rows.first().integer(QStringLiteral("integervara1")) == 0;
}

// The whole flatplan as a 714-wide canvas paints it, on white.
QImage paintScreen(FlatplanModel &m, int height)
{
    m.kankaanLeveys = 714;
    QImage screen(714, height, QImage::Format_ARGB32);
    screen.fill(Qt::white);
    {
        // The inner block ends the painter before the image is returned, so the caller gets pixels
        // that are finished and no longer being painted on.
        QPainter p(&screen);
        m.PiirraSivutArkeittain(p, m.Sivumaara, m.Arkkimaara, m.KansisivutErikseen,
                                m.KansisivutMukanaNumeroinnissa);
    }
    return screen;
}

// Where to leave pictures for a person to look at (set PALSTORA_CANVAS_LOOK to a folder).
QString lookFolder()
{
    return qEnvironmentVariable("PALSTORA_CANVAS_LOOK");
}

TEST(PrintToPdf, SampleIssuePrintsTheSheetsTheLayoutPlans)
{
    const QString pdftoppm = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
    if (pdftoppm.isEmpty())
        GTEST_SKIP() << "pdftoppm is not installed";
    testsupport::resetPlatform();
    const ui_text::AppSettings saved = ui_text::appSettings();
    ui_text::appSettings().naytaLegendSivulla = true;

    testsupport::TempDir dir;
    const QString path = dir.copySample(QStringLiteral("sample-issue.pstrdb"));
    FlatplanModel m;
    loadSample(m, path);
    const QImage screen = paintScreen(m, 2400);
    ASSERT_EQ(m.SivuGridiJoukko.size(), 68);
    // A copy, so that the screen's cells stay available for the comparison after the print,
    // whatever the print does to the model's own list.
    const QList<SivuGridiLuokka> screenCells = m.SivuGridiJoukko;

    PrinterSetup setup;
    setup.printer().setOutputFormat(QPrinter::PdfFormat);
    setup.printer().setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                              QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter));
    setup.printer().setResolution(300);
    const QString pdf = dir.path(QStringLiteral("flatplan.pdf"));
    setup.printer().setOutputFileName(pdf);
    ASSERT_TRUE(tulostaTulostimelle(m, setup.printer(), setup));
    EXPECT_EQ(testsupport::dialogs().total(), 0);

    PrintLayoutInput in;
    // The plan gets the paper of the same printer setup and the same three document values as the
    // print. Only the legend differs: it is one short entry made up here.
    in.paper = setup.metrics();
    in.pagesPerSection = m.Sivumaara;
    in.sections = m.Arkkimaara;
    in.coversSeparate = m.KansisivutErikseen;
    in.legendOn = true;
    in.legend = {{QStringLiteral("&cFF0000"), QStringLiteral("x")}};
    const qsizetype planned = layoutPrint(in).sheets.size();
    EXPECT_GE(planned, 2);

    const QString prefix = dir.path(QStringLiteral("sheet"));
    QProcess run;
    // At 40 dots per inch an A4 sheet becomes about 330 by 468 pixels, enough to count sheets and
    // find ink.
    run.start(pdftoppm, {QStringLiteral("-r"), QStringLiteral("40"), QStringLiteral("-png"), pdf, prefix});
    ASSERT_TRUE(run.waitForFinished(60000));
    ASSERT_EQ(run.exitCode(), 0) << run.readAllStandardError().toStdString();
    const QStringList sheets =
        QDir(dir.path(QString())).entryList({QStringLiteral("sheet*.png")}, QDir::Files, QDir::Name);
    EXPECT_EQ(sheets.size(), planned);

    // The first sheet carries ink (title, covers, pages); every sheet is white paper.
    const QImage first(dir.path(sheets.value(0)));
    // With no sheets, value(0) gives an empty name and the image is null, so the test stops here
    // before it reads a pixel.
    ASSERT_FALSE(first.isNull());
    // Looks at every second pixel in both directions, a quarter of the sheet, and counts a grey
    // value below 128 as ink.
    int dark = 0;
    for (int y = 0; y < first.height(); y += 2) {
        for (int x = 0; x < first.width(); x += 2)
            dark += qGray(first.pixel(x, y)) < 128 ? 1 : 0;
    }
    EXPECT_GT(dark, 50);
    EXPECT_EQ(qGray(first.pixel(first.width() - 2, first.height() - 2)), 255);

    // After the print the canvas shows and hit-tests the screen layout again.
    EXPECT_EQ(m.xScaleFactor, 1.0);
    for (qsizetype i = 0; i < screenCells.size(); ++i)
        EXPECT_TRUE(m.SivuGridiJoukko.at(i).onSamaSivuKuin(screenCells.at(i))) << i;

    if (!lookFolder().isEmpty()) {
        screen.save(QDir(lookFolder()).filePath(QStringLiteral("screen.png")));
        for (const QString &s : sheets)
            QFile::copy(dir.path(s), QDir(lookFolder()).filePath(s));
    }
    ui_text::appSettings() = saved;
}

// A print draws every picture at paper size once: those copies go with the print and never crowd the
// screen's picture cache afterwards.
TEST(PrintToPdf, ThePrintLeavesTheScreensPictureCacheAsItWas)
{
    testsupport::resetPlatform();
    testsupport::TempDir dir;
    const QString path = dir.copySample(QStringLiteral("sample-issue.pstrdb"));
    FlatplanModel m;
    loadSample(m, path);
    paintScreen(m, 3000);
    // Read after the screen paint has filled the cache; otherwise the equality below could hold
    // merely by comparing 0 with 0.
    const qsizetype held = m.renderer().pictures().heldKilobytes();
    ASSERT_GT(held, 0) << "the sample's pictures are on the screen";

    PrinterSetup setup;
    setup.printer().setOutputFormat(QPrinter::PdfFormat);
    setup.printer().setResolution(300);
    setup.printer().setOutputFileName(dir.path(QStringLiteral("flatplan.pdf")));
    ASSERT_TRUE(tulostaTulostimelle(m, setup.printer(), setup));
    EXPECT_EQ(m.renderer().pictures().heldKilobytes(), held);
    EXPECT_EQ(setup.printer().outputFileName(), dir.path(QStringLiteral("flatplan.pdf")));
    EXPECT_GT(QFileInfo(dir.path(QStringLiteral("flatplan.pdf"))).size(), 0);
}

// The widget takes its height in the layout pass, never inside its paint.
TEST(FPkangasWidget, HeightComesFromTheLayoutPassBeforeThePaint)
{
    testsupport::resetPlatform();
    testsupport::TempDir dir;
    const QString path = dir.copySample(QStringLiteral("sample-issue.pstrdb"));
    FPkangas canvas;
    canvas.resize(714, 640);
    // A visible widget gets its resize event inside resize() itself, a hidden one only when it is
    // shown. The checks right after the second resize depend on that.
    canvas.show();
    loadSample(canvas, path);
    canvas.Invalidate();
    EXPECT_EQ(canvas.height(), canvas.kankaanKorkeus);
    EXPECT_GT(canvas.height(), 640);
    ASSERT_EQ(canvas.SivuGridiJoukko.size(), 68);
    // The margin of 40 plus one column of 100: the first row leaves its first column empty.
    EXPECT_EQ(canvas.SivuGridiJoukko.at(0).Xkohta, 140); // the first cover page

    // A wider canvas lays itself out again at the resize.
    const double before = canvas.SivuGridiJoukko.at(10).Xkohta;
    canvas.resize(1014, canvas.height());
    EXPECT_EQ(canvas.kankaanLeveys, 1014);
    EXPECT_NE(canvas.SivuGridiJoukko.at(10).Xkohta, before);

    // grab() sizes its picture before it paints, so a paint that changed the widget's height would
    // make the two heights below differ.
    const QImage shot = canvas.grab().toImage();
    EXPECT_EQ(shot.height(), canvas.height());
    if (!lookFolder().isEmpty())
        shot.save(QDir(lookFolder()).filePath(QStringLiteral("widget.png")));
}

} // namespace
