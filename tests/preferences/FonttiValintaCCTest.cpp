#include "preferences/FonttiValintaCC.h"

#include "FakeFontSource.h"
#include "ui_text/AppSettings.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QHelpEvent>
#include <QTimer>
#include <QToolTip>
#include <gtest/gtest.h>

#include <functional>

namespace {

// Fresh settings per test, as start-up sets them, and the made-up fonts.
class FontChooser : public ::testing::Test
{
protected:
    void SetUp() override
    {
        saved = ui_text::appSettings();
        ui_text::AppSettings &s = ui_text::appSettings();
        s.Fontti_otsikko = s.Fontti_alaotsikko = s.Fontti_arkkitekstit = s.Fontti_sivutekstit =
            QStringLiteral("Helvetica");
        s.FontinKoko_otsikko = 24;
        s.FontinKoko_alaotsikko = 14;
        s.FontinKoko_arkkitekstit = 10;
        s.FontinKoko_sivutekstit = 10;
    }
    void TearDown() override { ui_text::appSettings() = saved; }

    static QString selectedTag(const QComboBox *popup)
    {
        return popup->currentIndex() < 0 ? QString() : popup->currentData().toString();
    }

    ui_text::AppSettings saved;
    FakeFontSource fonts;
};

} // namespace

TEST_F(FontChooser, OffersTheThirtyFiveSizesThePreferenceFileAccepts)
{
    FonttiValintaCC chooser;
    QStringList rows;
    for (int i = 0; i < chooser.Fonttikoko()->count(); ++i)
        rows << chooser.Fonttikoko()->itemText(i);
    EXPECT_EQ(rows, (QStringList{"6",  "7",  "8",  "9",  "10", "11", "12", "13", "14", "15", "16", "18",
                                 "20", "22", "24", "26", "28", "30", "32", "36", "40", "44", "48", "52",
                                 "56", "60", "64", "68", "72", "76", "80", "84", "88", "92", "96"}));
    EXPECT_EQ(rows.first().toLongLong(), ui_text::AppSettings::kSmallestFontSize);
    EXPECT_EQ(rows.last().toLongLong(), ui_text::AppSettings::kLargestFontSize);
    EXPECT_EQ(chooser.Fonttikoko()->currentIndex(), -1);
}

// No fill and no selection made by code reaches a setting, even with the window fully open and
// although a combo box selects the first row it is given.
TEST_F(FontChooser, FillsWriteNothing)
{
    ui_text::appSettings().Fontti_otsikko = QStringLiteral("AlphaSans-Bold");
    FonttiValintaCC chooser;
    chooser.AvattuKokonaan = true;
    EXPECT_EQ(chooser.FonttiPerhe()->currentIndex(), -1);
    EXPECT_EQ(chooser.FonttiPerhe()->count(), 3);
    chooser.TaytaFonttiPerheValikko();
    EXPECT_EQ(chooser.FonttiPerhe()->currentIndex(), -1);

    // The user picks a family, no fill: its faces fill in and the first is chosen, not the size.
    chooser.FonttiPerhe()->setCurrentIndex(chooser.FonttiPerhe()->findText(QStringLiteral("Twin Serif")));
    EXPECT_EQ(chooser.FonttiTyyli()->count(), 2);
    EXPECT_EQ(chooser.FonttiTyyli()->currentIndex(), 0);
    EXPECT_EQ(ui_text::appSettings().Fontti_otsikko, QStringLiteral("TwinSerif-Book"));
    EXPECT_EQ(ui_text::appSettings().FontinKoko_otsikko, 24);
    ui_text::appSettings().Fontti_otsikko = QStringLiteral("AlphaSans-Bold");

    // The timer shows the stored font and size without writing either.
    ui_text::appSettings().FontinKoko_otsikko = 17;
    FonttiValintaCC shown;
    shown.AvattuKokonaan = true;
    shown.TimerHaeValikostaKentanFontti_Action();
    EXPECT_EQ(shown.FonttiPerhe()->currentText(), QStringLiteral("Alpha Sans"));
    EXPECT_EQ(selectedTag(shown.FonttiTyyli()), QStringLiteral("AlphaSans-Bold"));
    EXPECT_EQ(ui_text::appSettings().Fontti_otsikko, QStringLiteral("AlphaSans-Bold"));
    EXPECT_EQ(ui_text::appSettings().FontinKoko_otsikko, 17);
}

TEST_F(FontChooser, UserChoicesWriteOnlyTheirOwnSetting)
{
    FonttiValintaCC chooser;
    chooser.Vastuualue = 2;
    int written = 0;
    QObject::connect(&chooser, &FonttiValintaCC::settingChanged, [&written] { ++written; });

    // Before the window is open a face is remembered but not stored.
    chooser.FonttiPerhe()->setCurrentIndex(chooser.FonttiPerhe()->findText(QStringLiteral("Alpha Sans")));
    chooser.FonttiTyyli()->setCurrentIndex(1);
    EXPECT_EQ(chooser.Fonttimaarittely, QStringLiteral("AlphaSans-Bold"));
    EXPECT_EQ(ui_text::appSettings().Fontti_arkkitekstit, QStringLiteral("Helvetica"));
    EXPECT_EQ(written, 0);

    chooser.AvattuKokonaan = true;
    chooser.FonttiTyyli()->setCurrentIndex(0);
    EXPECT_EQ(ui_text::appSettings().Fontti_arkkitekstit, QStringLiteral("AlphaSans"));
    EXPECT_EQ(ui_text::appSettings().FontinKoko_arkkitekstit, 10) << "a face is no size";
    chooser.Fonttikoko()->setCurrentIndex(chooser.Fonttikoko()->findText(QStringLiteral("36")));
    EXPECT_EQ(ui_text::appSettings().FontinKoko_arkkitekstit, 36);
    EXPECT_EQ(ui_text::appSettings().Fontti_arkkitekstit, QStringLiteral("AlphaSans"));
    EXPECT_EQ(written, 2);
    for (QString *other : {&ui_text::appSettings().Fontti_otsikko, &ui_text::appSettings().Fontti_alaotsikko,
                           &ui_text::appSettings().Fontti_sivutekstit})
        EXPECT_EQ(*other, QStringLiteral("Helvetica"));

    // A change to no row stores nothing.
    chooser.FonttiTyyli()->setCurrentIndex(-1);
    chooser.Fonttikoko()->setCurrentIndex(-1);
    EXPECT_EQ(ui_text::appSettings().Fontti_arkkitekstit, QStringLiteral("AlphaSans"));
    EXPECT_EQ(ui_text::appSettings().FontinKoko_arkkitekstit, 36);

    // Another family's faces replace the rows, and its first face is chosen.
    chooser.FonttiPerhe()->setCurrentIndex(chooser.FonttiPerhe()->findText(QStringLiteral("Twin Serif")));
    EXPECT_EQ(chooser.FonttiTyyli()->count(), 2);
    EXPECT_EQ(chooser.FonttiTyyli()->currentIndex(), 0);
    EXPECT_EQ(ui_text::appSettings().Fontti_arkkitekstit, QStringLiteral("TwinSerif-Book"));
    EXPECT_EQ(written, 3);
    chooser.FonttiTyyli()->setCurrentIndex(-1);
    chooser.FonttiPerhe()->setCurrentIndex(chooser.FonttiPerhe()->findText(QStringLiteral("Alpha Sans")));
    EXPECT_EQ(selectedTag(chooser.FonttiTyyli()), QStringLiteral("AlphaSans"));
    EXPECT_EQ(ui_text::appSettings().Fontti_arkkitekstit, QStringLiteral("AlphaSans"));

    // A role outside the four writes nothing.
    FonttiValintaCC none;
    none.Vastuualue = 4;
    none.AvattuKokonaan = true;
    none.FonttiPerhe()->setCurrentIndex(0);
    none.FonttiTyyli()->setCurrentIndex(1);
    none.Fonttikoko()->setCurrentIndex(0);
    EXPECT_EQ(ui_text::appSettings().Fontti_arkkitekstit, QStringLiteral("AlphaSans"));
    EXPECT_EQ(ui_text::appSettings().Fontti_otsikko, QStringLiteral("Helvetica"));
    EXPECT_EQ(ui_text::appSettings().FontinKoko_otsikko, 24);
}

// Two faces showing the same style name keep their own PostScript names, both when chosen and when
// the stored one is shown.
TEST_F(FontChooser, DuplicateStyleNamesKeepTheirOwnTags)
{
    FonttiValintaCC chooser;
    chooser.AvattuKokonaan = true;
    chooser.FonttiPerhe()->setCurrentIndex(chooser.FonttiPerhe()->findText(QStringLiteral("Twin Serif")));
    ASSERT_EQ(chooser.FonttiTyyli()->count(), 2);
    EXPECT_EQ(chooser.FonttiTyyli()->itemText(0), chooser.FonttiTyyli()->itemText(1));
    chooser.FonttiTyyli()->setCurrentIndex(1);
    EXPECT_EQ(ui_text::appSettings().Fontti_otsikko, QStringLiteral("TwinSerif-Text"));
    chooser.FonttiTyyli()->setCurrentIndex(0);
    EXPECT_EQ(ui_text::appSettings().Fontti_otsikko, QStringLiteral("TwinSerif-Book"));

    for (const char *stored : {"TwinSerif-Book", "TwinSerif-Text"}) {
        SCOPED_TRACE(stored);
        ui_text::appSettings().Fontti_otsikko = QString::fromLatin1(stored);
        FonttiValintaCC shown;
        shown.AvattuKokonaan = true;
        shown.TimerHaeValikostaKentanFontti_Action();
        EXPECT_EQ(selectedTag(shown.FonttiTyyli()), QString::fromLatin1(stored));
        EXPECT_EQ(ui_text::appSettings().Fontti_otsikko, QString::fromLatin1(stored));
    }
}

// One tick of the timer that shows the stored font, case by case.
TEST_F(FontChooser, TimerTickTable)
{
    struct Case
    {
        const char *name;
        int role;
        QString face;
        qint64 size;
        std::function<void(FonttiValintaCC &)> before; // what happened before the tick
        QString sizeRow, family, styleTag;             // selected afterwards; empty for none
        bool running;                                  // the timer still running
    };
    const QList<Case> cases{
        {"stored face installed", 0, "Helvetica", 24, nullptr, "24", "Helvetica", "Helvetica", false},
        {"a bold face", 1, "Helvetica-Bold", 14, nullptr, "14", "Helvetica", "Helvetica-Bold", false},
        {"size not offered", 0, "Helvetica", 17, nullptr, "", "Helvetica", "Helvetica", false},
        {"face this machine lacks, nothing drawn in its place", 0, "NoSuchFace", 24, nullptr, "24", "", "",
         false},
        {"face this machine lacks, shown as what is drawn in its place", 0, "Geneva", 24,
         [this](FonttiValintaCC &) { fonts.substitutes.insert("Geneva", "AlphaSans"); }, "24", "Alpha Sans",
         "AlphaSans", false},
        {"a name differing only in case is another face", 0, "helvetica-bold", 24, nullptr, "24", "", "",
         false},
        {"family missing from the list", 0, "AlphaSans-Bold", 24,
         [this](FonttiValintaCC &c) {
             fonts.unlisted << QStringLiteral("Alpha Sans");
             c.TaytaFonttiPerheValikko();
         },
         "24", "", "", true},
        {"the user picked a family first", 0, "Helvetica", 24,
         [](FonttiValintaCC &c) { c.FonttiPerhe()->setCurrentIndex(0); }, "24", "Alpha Sans", "AlphaSans",
         true},
        {"a role outside the four", 4, "Helvetica", 24, nullptr, "", "", "", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        fonts.unlisted.clear();
        fonts.substitutes.clear();
        ui_text::AppSettings &s = ui_text::appSettings();
        s.Fontti_otsikko = s.Fontti_alaotsikko = c.face;
        s.FontinKoko_otsikko = s.FontinKoko_alaotsikko = c.size;
        FonttiValintaCC chooser;
        chooser.Vastuualue = c.role;
        chooser.AvattuKokonaan = true;
        if (c.before)
            c.before(chooser);
        const QString faceBefore = s.Fontti_otsikko;
        ASSERT_TRUE(chooser.TimerHaeValikostaKentanFontti()->isActive());
        chooser.TimerHaeValikostaKentanFontti_Action();
        EXPECT_EQ(chooser.Fonttikoko()->currentIndex() < 0 ? QString() : chooser.Fonttikoko()->currentText(),
                  c.sizeRow);
        EXPECT_EQ(chooser.FonttiPerhe()->currentIndex() < 0 ? QString()
                                                            : chooser.FonttiPerhe()->currentText(),
                  c.family);
        EXPECT_EQ(selectedTag(chooser.FonttiTyyli()), c.styleTag);
        // A face shown in place of the stored one says so.
        const bool substitute = !c.styleTag.isEmpty() && c.styleTag != c.face && !c.running;
        EXPECT_EQ(chooser.FonttiTyyli()->currentText().contains(QStringLiteral("in place of ") + c.face), substitute);
        EXPECT_EQ(chooser.TimerHaeValikostaKentanFontti()->isActive(), c.running);
        // Showing never writes: the settings are as they were.
        EXPECT_EQ(s.Fontti_otsikko, faceBefore);
        EXPECT_EQ(s.FontinKoko_otsikko, c.size);
        if (c.running) {
            chooser.TimerHaeValikostaKentanFontti_Action(); // the next tick selects the size again
            EXPECT_TRUE(chooser.TimerHaeValikostaKentanFontti()->isActive());
        }
    }
}

// On a system without the default face (Helvetica on most Linux installs), this machine's own
// fontconfig shows what it draws instead, marked, and the stored size; nothing is written.
TEST(FontChooserOnThisMachine, AMissingDefaultFaceShowsItsSubstituteAndTheSize)
{
    if (platform::fontSource().faceNamed(QStringLiteral("Helvetica")))
        GTEST_SKIP() << "this machine has a face named Helvetica";
    const ui_text::AppSettings saved = ui_text::appSettings();
    ui_text::AppSettings &s = ui_text::appSettings();
    s.Fontti_otsikko = QStringLiteral("Helvetica");
    s.FontinKoko_otsikko = 24;
    FonttiValintaCC chooser;
    chooser.Vastuualue = 0;
    chooser.AvattuKokonaan = true;
    chooser.TimerHaeValikostaKentanFontti_Action();
    EXPECT_EQ(chooser.Fonttikoko()->currentText(), QStringLiteral("24"));
    ASSERT_GE(chooser.FonttiPerhe()->currentIndex(), 0);
    ASSERT_GE(chooser.FonttiTyyli()->currentIndex(), 0);
    const std::optional<platform::FontFace> shown =
        platform::fontSource().faceNamed(chooser.FonttiTyyli()->currentData().toString());
    ASSERT_TRUE(shown.has_value());
    EXPECT_EQ(shown->family, chooser.FonttiPerhe()->currentText());
    EXPECT_TRUE(chooser.FonttiTyyli()->currentText().contains(QStringLiteral("in place of Helvetica")));
    EXPECT_FALSE(chooser.TimerHaeValikostaKentanFontti()->isActive());
    EXPECT_EQ(s.Fontti_otsikko, QStringLiteral("Helvetica"));
    EXPECT_EQ(s.FontinKoko_otsikko, 24);
    ui_text::appSettings() = saved;
}

// A face shown in place of the stored one does not fit the style popup: its whole text is the
// tooltip, and the opened list is as wide as its longest entry.
TEST_F(FontChooser, TheStylePopupShowsItsWholeEntry)
{
    fonts.substitutes.insert("Some Very Long Face Name-BoldItalic", "AlphaSans");
    ui_text::appSettings().Fontti_otsikko = QStringLiteral("Some Very Long Face Name-BoldItalic");
    FonttiValintaCC chooser;
    chooser.show();
    chooser.TimerHaeValikostaKentanFontti_Action();
    QComboBox *style = chooser.FonttiTyyli();
    const QString whole = FonttiValintaCC::substituteText("Regular", "Some Very Long Face Name-BoldItalic");
    ASSERT_EQ(style->currentText(), whole);
    ASSERT_GT(style->fontMetrics().horizontalAdvance(whole), style->width());

    QHelpEvent help(QEvent::ToolTip, QPoint(5, 5), style->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(style, &help);
    EXPECT_EQ(QToolTip::text(), whole);
    QToolTip::hideText();

    style->showPopup();
    EXPECT_GE(style->view()->width(), style->fontMetrics().horizontalAdvance(whole));
    style->hidePopup();
}
