/*
 * Tests that a printer setup survives being turned into text and back, and that the page setup
 * command keeps that text in the application settings only after the user confirms. The text
 * helpers are checked directly on QPrinter objects, without a dialog. The command tests run a
 * canvas against a fake dialog that confirms or cancels and may change the printer. Since the held
 * text lives in shared settings, a setup confirmed on one canvas is the starting point for
 * another.
 */
#include "canvas/FPkangas.h"
#include "canvas/PrinterSetup.h"

#include "support/FakePlatform.h"
#include "ui_text/AppSettings.h"

#include <QPrinter>

#include <gtest/gtest.h>

using namespace canvas;

namespace {

// Confirms or cancels; a confirmed dialog may change the page first, as the user would.
class FakePrinterDialogs : public PrinterDialogs
{
public:
    bool pageSetup(QPrinter &printer, QWidget *) override
    {
        ++shown;
        // Taken before the change is applied, so it shows the setup the dialog was opened with,
        // not the one it returned.
        seenSetup = PrinterSetup::serialise(printer);
        if (confirm && change)
            change(printer);
        return confirm;
    }
    bool print(QPrinter &, QWidget *) override { return confirm; }

    bool confirm = false;
    std::function<void(QPrinter &)> change;
    int shown = 0;
    QString seenSetup;
};

// Each test starts with no held setup and with the fake dialogs installed. Both are process-wide,
// so TearDown removes the pointer to the fixture's dialogs and restores the saved settings.
class PageSetup : public ::testing::Test
{
protected:
    void SetUp() override
    {
        saved = ui_text::appSettings();
        ui_text::appSettings().printteriAsetukset.clear();
        setPrinterDialogs(&dialogs);
    }
    void TearDown() override
    {
        setPrinterDialogs(nullptr);
        ui_text::appSettings() = saved;
    }
    // Returns a reference into the shared settings, so a test can both read the held text and
    // plant a damaged one.
    QString &held() { return ui_text::appSettings().printteriAsetukset; }

    ui_text::AppSettings saved;
    FakePrinterDialogs dialogs;
    FPkangas canvas;
};

// The four margins differ, so a mix-up of sides would show after a round trip. Landscape A5 is
// also unlike the usual defaults.
void toA5Landscape(QPrinter &p)
{
    p.setPageLayout(QPageLayout(QPageSize(QPageSize::A5), QPageLayout::Landscape, QMarginsF(7, 8, 9, 10),
                                QPageLayout::Millimeter));
}

TEST_F(PageSetup, SerialisationRoundTripsPageLayoutAndResolution)
{
    QPrinter a(QPrinter::HighResolution);
    toA5Landscape(a);
    a.setResolution(600);
    const QString text = PrinterSetup::serialise(a);
    QPrinter b(QPrinter::HighResolution);
    ASSERT_TRUE(PrinterSetup::apply(text, b));
    EXPECT_EQ(b.pageLayout().pageSize().id(), QPageSize::A5);
    EXPECT_EQ(b.pageLayout().orientation(), QPageLayout::Landscape);
    EXPECT_NEAR(b.pageLayout().margins(QPageLayout::Millimeter).left(), 7, 0.01);
    EXPECT_NEAR(b.pageLayout().margins(QPageLayout::Millimeter).bottom(), 10, 0.01);
    EXPECT_EQ(b.resolution(), 600);
    // Serialising the second printer again covers whatever else the text contains, beyond the
    // fields compared one by one above.
    EXPECT_EQ(PrinterSetup::serialise(b), text);

    // The preference form: Base64 lines of at most 76 characters that decode to the same text.
    const QString stored = PrinterSetup::toPreferenceText(text);
    for (const QString &line : stored.split(QLatin1Char('\n')))
        EXPECT_LE(line.size(), 76);
    // At least one line break is required, otherwise the limit of 76 characters would be met
    // without the wrapping having been tried.
    EXPECT_GT(stored.count(QLatin1Char('\n')), 0);
    EXPECT_EQ(PrinterSetup::fromPreferenceText(stored), text);
}

TEST_F(PageSetup, DamagedTextsFallBackToDefaults)
{
    QPrinter reference(QPrinter::HighResolution);
    const QString defaults = PrinterSetup::serialise(reference);
    // A separate copy is needed because replace() edits its string in place, and defaults must
    // stay intact for the later entries and comparisons.
    QString good = defaults;
    // The damage ranges from no text and no JSON to a foreign format, an unknown version, a
    // negative resolution and a text cut in half. The replacements rely on compact JSON without
    // spaces after the colons: if the pattern were not found, the text would stay valid and the
    // test would fail.
    const QStringList damaged = {
        QString(),
        QStringLiteral("not json"),
        QStringLiteral("{\"format\":\"other\",\"version\":1}"),
        good.replace(QStringLiteral("\"version\":1"), QStringLiteral("\"version\":99")),
        QString(defaults).replace(QStringLiteral("\"resolution\":"), QStringLiteral("\"resolution\":-")),
        QString(defaults).left(defaults.size() / 2)};
    for (const QString &text : damaged) {
        QPrinter p(QPrinter::HighResolution);
        EXPECT_FALSE(PrinterSetup::apply(text, p)) << text.toStdString();
        // A rejected text must not leave the printer half changed, so its setup is compared with
        // the untouched defaults.
        EXPECT_EQ(PrinterSetup::serialise(p), defaults) << text.toStdString();
        PrinterSetup setup;
        EXPECT_FALSE(setup.setSetupString(text));
        EXPECT_TRUE(setup.SetupString().isEmpty());
    }
    EXPECT_TRUE(PrinterSetup::fromPreferenceText(QStringLiteral("@@not base64@@")).isEmpty());
}

TEST_F(PageSetup, CancelWithNothingHeldKeepsNothing)
{
    dialogs.confirm = false;
    canvas.arkinMaarittely();
    EXPECT_EQ(dialogs.shown, 1);
    EXPECT_TRUE(held().isEmpty()); // so the next Print still asks for a setup
    // The printer setup object exists after the dialog even though it was cancelled and nothing
    // was stored.
    ASSERT_NE(canvas.thePS, nullptr);
}

TEST_F(PageSetup, ConfirmHoldsTheNewSetupForEveryCanvas)
{
    dialogs.confirm = true;
    dialogs.change = &toA5Landscape;
    canvas.arkinMaarittely();
    ASSERT_FALSE(held().isEmpty());
    QPrinter check(QPrinter::HighResolution);
    ASSERT_TRUE(PrinterSetup::apply(held(), check));
    EXPECT_EQ(check.pageLayout().pageSize().id(), QPageSize::A5);

    // Another window's page setup starts from the held setup; cancelling it keeps that setup.
    const QString before = held();
    FPkangas other;
    // The change function is still set, but the fake calls it only on confirmation, so this run
    // leaves the printer alone.
    dialogs.confirm = false;
    other.arkinMaarittely();
    EXPECT_EQ(held(), before);
    QPrinter seen(QPrinter::HighResolution);
    ASSERT_TRUE(PrinterSetup::apply(dialogs.seenSetup, seen));
    EXPECT_EQ(seen.pageLayout().orientation(), QPageLayout::Landscape);
}

TEST_F(PageSetup, ADamagedHeldSetupIsReplacedByDefaultsOnConfirm)
{
    // No change function is set here, so what gets confirmed is the default setup that replaced
    // the unreadable text.
    held() = QStringLiteral("garbage");
    dialogs.confirm = true;
    canvas.arkinMaarittely();
    QPrinter check(QPrinter::HighResolution);
    EXPECT_TRUE(PrinterSetup::apply(held(), check));
}

TEST_F(PageSetup, PaperMetricsComeFromThePrinter)
{
    PrinterSetup setup;
    setup.printer().setResolution(300);
    setup.printer().setPageLayout(QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait,
                                              QMarginsF(10, 10, 10, 10), QPageLayout::Point));
    const PaperMetrics m = setup.metrics();
    EXPECT_EQ(m.horizontalResolution, 300);
    // Letter is 8.5 x 11 inches, or 612 x 792 points. Page width and height describe the whole
    // sheet, 2550 x 3300 dots at 300 dpi, while the printable width leaves out the two 10-point
    // margins: 592 * 300 / 72 = 2466.7.
    EXPECT_NEAR(m.pageWidth, 8.5 * 300, 2);
    EXPECT_NEAR(m.pageHeight, 11 * 300, 2);
    EXPECT_NEAR(m.printableWidth, (612 - 20) * 300 / 72.0, 3);
}

} // namespace
