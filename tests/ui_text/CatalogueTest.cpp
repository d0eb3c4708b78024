/*
 * Follows an interface text from its key to the string a caller gets: the catalogue's default, the
 * function named after the key, an installed translation and the text kept after the first
 * request. The function lists are expanded into a table, so whole lists can be checked in a loop.
 * Kept texts and the application's translators are shared by the whole process, so tests that
 * depend on them clear the kept texts first, and the fixture removes its translator afterwards.
 * Translations are looked up by key, not by English text.
 */
#include "ui_text/Catalogue.h"
#include "ui_text/Globaalit.h"
#include "ui_text/Text.h"

#include "support/QtPrinters.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QTranslator>
#include <gtest/gtest.h>

namespace {

// Ties a key and its default to the function that returns the text, so a loop can call the
// function and compare it with both.
struct Constant
{
    const char *key;
    const char *englishDefault;
    QString (*fn)();
};

// Expands the two text lists into rows. FP_custompage, for instance, becomes
// {"kielet.FP_custompage", "Custom Pages", &kielet::FP_custompage}, with the key made from the
// function's own name. The comma that ends each macro joins the rows and also the two lists. A
// listed name without a function does not compile.
std::vector<Constant> allConstants()
{
#define PALSTORA_KIELET_CONSTANT(name, english) {"kielet." #name, english, &kielet::name},
#define PALSTORA_GLOBAALIT_CONSTANT(name, english) {"globaalit." #name, english, &globaalit::name},
    return {PALSTORA_KIELET_TEXTS(PALSTORA_KIELET_CONSTANT)
                PALSTORA_GLOBAALIT_TEXTS(PALSTORA_GLOBAALIT_CONSTANT)};
#undef PALSTORA_KIELET_CONSTANT
#undef PALSTORA_GLOBAALIT_CONSTANT
}

// Answers only for the keys it holds, like a translation that lacks the rest.
class PartialTranslator : public QTranslator
{
public:
    explicit PartialTranslator(QHash<QString, QString> texts) : m_texts(std::move(texts)) {}
    // A QTranslator that has loaded no file reports itself empty. This one takes its texts from
    // the map, so it has to say otherwise.
    bool isEmpty() const override { return false; }
    QString translate(const char *context, const char *sourceText, const char * = nullptr,
                      int = -1) const override
    {
        // Texts belong to the context "Palstora". A lookup under another context gets nothing, and
        // the tests that expect a translation would fail.
        if (QByteArray(context) != "Palstora")
            return {};
        // A missing key yields a null string, which Qt reads as "no translation here", not as an
        // empty text.
        return m_texts.value(QString::fromUtf8(sourceText));
    }

private:
    QHash<QString, QString> m_texts;
};

// Installs a translator for the test's lifetime, with the kept texts forgotten on both sides.
class Translated : public ::testing::Test
{
protected:
    // Takes ownership of t, since installing a translator does not hand it to the application. The
    // kept texts go last: one fetched before the installation would otherwise hide its
    // translation.
    void install(QTranslator *t)
    {
        translator.reset(t);
        QCoreApplication::installTranslator(t);
        ui_text::resetTextCache();
    }
    // Also runs after a skipped or aborted test, when no translator may have been set. It is taken
    // out of the application before it is deleted, and the texts are cleared so that German ones
    // do not reach later tests.
    void TearDown() override
    {
        if (translator)
            QCoreApplication::removeTranslator(translator.get());
        translator.reset();
        ui_text::resetTextCache();
    }
    std::unique_ptr<QTranslator> translator;
};

} // namespace

TEST(Catalogue, KeysAreUniqueOwnerDotMemberAndDefaultsSingleLine)
{
    const auto &entries = ui_text::catalogue();
    // A fixed number, so adding or removing an entry has to be confirmed here.
    EXPECT_EQ(entries.size(), 126u);
    QSet<QString> keys;
    for (const auto &e : entries) {
        const QString key = QString::fromLatin1(e.key);
        const QString text = QString::fromUtf8(e.englishDefault);
        // Looks before it inserts; the other way round the key would always be found.
        EXPECT_FALSE(keys.contains(key)) << e.key;
        keys.insert(key);
        EXPECT_TRUE(key.startsWith("kielet.") || key.startsWith("globaalit.")) << e.key;
        EXPECT_FALSE(text.isEmpty()) << e.key;
        EXPECT_FALSE(text.contains('\n')) << e.key;
        EXPECT_FALSE(text.contains(QChar(0x2026))) << e.key; // dialog items end in three full stops
    }
}

// The expected texts come from the same lists as the functions, so this checks the wiring, while
// ExactDefaults spells its texts out. Two keys with equal defaults cannot be told apart here; the
// test with translated keys does that.
TEST(Catalogue, EveryConstantAsksItsOwnKeyAndGivesItsDefault)
{
    ui_text::resetTextCache();
    const auto constants = allConstants();
    ASSERT_EQ(constants.size(), ui_text::catalogue().size());
    for (const Constant &c : constants) {
        EXPECT_EQ(c.fn(), QString::fromUtf8(c.englishDefault)) << c.key;
        // Compares characters, not addresses, and fails properly if the catalogue returns a null
        // pointer.
        EXPECT_STREQ(ui_text::catalogueDefault(c.key), c.englishDefault) << c.key;
    }
    EXPECT_EQ(ui_text::catalogueDefault("kielet.NoSuchText"), nullptr);
}

TEST(Catalogue, ExactDefaults)
{
    const std::pair<QString, QString> cases[] = {
        {kielet::FP_SivunJakaminen_neljannes(), "1/4 Page"},
        {globaalit::gPP_kuukautta(), "m"},
        {kielet::Menu_About(), "About Palstora"},
        {kielet::Menu_FileOpen_ItemText(), "Open..."},
        {kielet::FP_menu_lataa_julkaisutiedotJaVarit(), "Import Publication Info and Colors..."},
        {kielet::FP_Caption_AlaNaytaUudestaan(), "Don't show again"},
        {globaalit::g_yhteysTietokantaanEiOnnistu(),
         "Palstora cannot connect to the server or to the database."},
        {kielet::LocalResurssiKansio(), "en.lproj"},
        {kielet::LocalReadMeTiedosto(), "Palstora_help.pdf"},
        {globaalit::gPP_vuotta(), "years"},
        {kielet::FP_sijoita_sivurekenne(), "Paste Page Composition"},
    };
    for (const auto &[got, want] : cases)
        EXPECT_EQ(got, want);
    EXPECT_TRUE(kielet::FP_ohjelmaKotisivuOsoite().endsWith("/en/ohje19.html"));
    EXPECT_TRUE(kielet::FP_ohjelmaKotisivuOsoite().startsWith("https://"));
}

TEST_F(Translated, MissingKeysFallBackOneByOneAndEqualDefaultsStayApart)
{
    install(new PartialTranslator({
        {"kielet.UndoTekstit_sivunjakaminen", "Seitenaufteilung rückgängig"},
        {"kielet.Menu_FileMenu_ItemText", "Ablage"},
        {"globaalit.gPP_vuotta", "full years"},
    }));
    // This key and FP_SivunJakaminen share the default "Page Arrangement", but just this one is
    // translated. A lookup by English text would change both.
    EXPECT_EQ(kielet::UndoTekstit_sivunjakaminen(), QString::fromUtf8("Seitenaufteilung rückgängig"));
    EXPECT_EQ(kielet::FP_SivunJakaminen(), "Page Arrangement");
    EXPECT_EQ(kielet::Menu_FileMenu_ItemText(), "Ablage");
    EXPECT_EQ(kielet::Menu_EditMenu_ItemText(), "Edit");
    // A unit of several words comes back whole.
    EXPECT_EQ(globaalit::paivastaPaivaan(QDateTime(QDate(2026, 1, 1), QTime(0, 0)),
                                         QDateTime(QDate(2028, 1, 1), QTime(0, 0))),
              "Time left:  2 full years");
}

TEST_F(Translated, QmFileMadeByLreleaseTranslatesPerKey)
{
    const QString lrelease = QStringLiteral("/usr/lib/qt6/bin/lrelease");
    // Without the tool no .qm file can be made, so the test is skipped instead of failed.
    if (!QFile::exists(lrelease))
        GTEST_SKIP() << "lrelease is not installed";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString ts = dir.filePath("palstora_de.ts");
    QFile f(ts);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(R"(<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de">
<context><name>Palstora</name>
<message><source>kielet.Menu_EditCut_ItemText</source><translation>Ausschneiden</translation></message>
<message><source>globaalit.gPP_tanaan</source><translation>Heute!</translation></message>
</context>
</TS>
)");
    // Writes the buffered text to disk before the other process reads the file.
    f.close();
    const QString qm = dir.filePath("palstora_de.qm");
    QProcess p;
    p.start(lrelease, {ts, "-qm", qm});
    // False if the tool could not start or did not end in time; the exit code is meaningful only
    // after this.
    ASSERT_TRUE(p.waitForFinished());
    ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();

    auto *t = new QTranslator;
    ASSERT_TRUE(t->load(qm));
    install(t);
    EXPECT_EQ(kielet::Menu_EditCut_ItemText(), "Ausschneiden");
    EXPECT_EQ(kielet::Menu_EditCopy_ItemText(), "Copy");
    EXPECT_EQ(globaalit::gPP_tanaan(), "Heute!");
    const QDateTime now(QDate(2026, 5, 5), QTime(8, 0));
    EXPECT_EQ(globaalit::paivastaPaivaan(now, now), "Heute!");
    EXPECT_EQ(globaalit::paivastaPaivaan(now, now.addDays(1)), "Time left:  1 day");
}

TEST_F(Translated, AKeyKeepsItsFirstTextForTheRun)
{
    ui_text::resetTextCache();
    EXPECT_EQ(kielet::FP_custompage(), "Custom Pages");
    auto *t = new PartialTranslator({{"kielet.FP_custompage", "Eigene Seiten"}});
    // Sets the translator without install(), which would clear the kept text this test is about.
    // The fixture still removes and deletes it.
    translator.reset(t);
    QCoreApplication::installTranslator(t);
    // Menus built earlier and a handler comparing now must see the same text.
    EXPECT_EQ(kielet::FP_custompage(), "Custom Pages");
}

TEST(Catalogue, TheCatalogueDefaultWinsOverACallersCopy)
{
    ui_text::resetTextCache();
    // The misspelt argument shows which source is used: the catalogue knows the key, so "Help"
    // wins.
    EXPECT_EQ(ui_text::text("kielet.FP_menu_ohjeet", "Hlep"), "Help");
    // The catalogue has no such key, so the caller's own text is returned.
    EXPECT_EQ(ui_text::text("App.latr_nimeton_oletusnimi", "Untitled issue"), "Untitled issue");
    ui_text::resetTextCache();
}
