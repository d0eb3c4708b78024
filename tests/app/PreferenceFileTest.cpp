/*
 * Checks the preference text from building to reading back, and the file that holds it. A Store
 * lends its members to buildPreferenceText and applyPreferenceText through PreferenceFields, so
 * the tests compare what was set with what a read leaves behind. The text is a run of records,
 * each a key, a comma, a value and the separator. Damaged or out-of-range values must leave the
 * earlier setting in place, while the records around them are still applied. The last two tests
 * write and read the file itself, including a target that cannot be replaced.
 */
#include "app/PreferenceFile.h"
#include "app/RecentItems.h"
#include "support/TempDir.h"
#include "ui_text/AppSettings.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

// Written after each record, the last one included; reading also accepts it in other letter case
// and does without it at the end.
const QString kSep = QStringLiteral("</zqrPalstoraPref>");

// Owns the values that one write or read works on. A fresh Store per reading keeps results from
// leaking between cases.
struct Store
{
    ui_text::AppSettings settings;
    QString lastDocument;
    QString printer;
    RecentItemsManager recent;
    // Hands out the members' addresses, so a read changes this Store directly and the result must
    // not outlive it.
    PreferenceFields fields() { return {&settings, &lastDocument, &printer, &recent}; }
};

// Lists the keys in file order, duplicates included: "a,1" and "b,2", each with its separator,
// give a and b.
QStringList keysOf(const QString &text)
{
    QStringList keys;
    for (const QString &record : text.split(kSep)) {
        // The separator after the last record leaves an empty piece at the end of the split, which
        // is not a record.
        if (!record.isEmpty())
            keys << record.section(QLatin1Char(','), 0, 0);
    }
    return keys;
}

// Encodes as UTF-8 and then Base64 without line breaks. This equals the written form just for
// short texts, since prefcodec::toBase64Lines breaks lines at 76 characters.
QString b64(const QString &s)
{
    return QString::fromLatin1(s.toUtf8().toBase64());
}

// The value goes in as given, so text values must be encoded by the caller first. An empty value
// still gives the key, its comma and the separator.
QString record(const QString &key, const QString &value)
{
    return key + QLatin1Char(',') + value + kSep;
}

// Fifteen keys, in the order they must be written. The two folder keys are not among them, as they
// are written when a folder is set and then follow these.
const QStringList kAlwaysWritten = {"askeiset",
                                    "naytaLegend",
                                    "Fontti_otsikko",
                                    "Fontti_alaotsikko",
                                    "Fontti_arkkitekstit",
                                    "Fontti_sivutekstit",
                                    "FontinKoko_otsikko",
                                    "FontinKoko_alaotsikko",
                                    "FontinKoko_arkkitekstit",
                                    "FontinKoko_sivutekstit",
                                    "kirjoitinasetukset",
                                    "AlaNaytaAlkuIkkunaa",
                                    "viimeksiAvattuDokumentti",
                                    "avaaAutomaattisestiViimeksiKaytettyDoc",
                                    "cspaikka"};

} // namespace

TEST(PreferenceFile, WritesFifteenSixteenOrSeventeenRecordsInOrderAndReadsThemBack)
{
    testsupport::TempDir dir;
    // The document has to exist on disk, because a last document that is gone is not restored on
    // reading.
    QFile doc(dir.path("Issue.pstrdb"));
    ASSERT_TRUE(doc.open(QIODevice::WriteOnly));
    doc.close();

    // None, either or both of the folders set gives 15, 16, 16 or 17 records.
    struct Case
    {
        QString docFolder, picFolder;
        QStringList extraKeys;
    } cases[] = {
        {{}, {}, {}},
        {dir.path("docs"), {}, {"ViimeksiValittuDokumenttiKansio"}},
        {dir.path("docs"),
         dir.path("pics"),
         {"ViimeksiValittuDokumenttiKansio", "ViimeksiValittuKuvatiedostoKansio"}},
        {{}, dir.path("pics"), {"ViimeksiValittuKuvatiedostoKansio"}},
    };
    for (const Case &c : cases) {
        Store out;
        out.settings.Fontti_otsikko = QStringLiteral("Bodoni 72");
        out.settings.Fontti_alaotsikko = QStringLiteral("Äänekoski Sans ✓"); // outside ASCII
        out.settings.Fontti_arkkitekstit = QStringLiteral("Futura");
        // 200 bytes become 268 Base64 characters, which fill three lines of 76 and leave 40 for a
        // fourth.
        out.settings.Fontti_sivutekstit = QString(200, QLatin1Char('x')); // several Base64 lines
        out.settings.FontinKoko_otsikko = 30;
        // 6 is the lower limit for sizes in the reading table, so the round trip covers the edge.
        out.settings.FontinKoko_alaotsikko = 6;
        out.settings.FontinKoko_arkkitekstit = 9;
        out.settings.FontinKoko_sivutekstit = 11;
        out.settings.naytaLegendSivulla = true;
        out.settings.AlaNaytaAlkuIkkunaa = true;
        out.settings.avaaAutomaattisestiViimeksiKaytettyDoc = true;
        // A negative coordinate must survive, as a window can stand left of the main screen's
        // origin.
        out.settings.CustomSivutPaikka[0] = -40;
        out.settings.CustomSivutPaikka[1] = 300;
        out.settings.ViimeksiValittuDokumenttiKansio = c.docFolder;
        out.settings.ViimeksiValittuKuvatiedostoKansio = c.picFolder;
        out.lastDocument = doc.fileName();
        out.printer = QString();
        // The limit is set before the item is added here, and again on the reading side before the
        // text is applied.
        out.recent.setLimit(10);
        out.recent.Add(doc.fileName());

        const QString text = buildPreferenceText(out.fields());
        EXPECT_EQ(keysOf(text), kAlwaysWritten + c.extraKeys);
        EXPECT_TRUE(text.endsWith(kSep));
        // Names outside ASCII pass this because text values are stored as Base64, whose alphabet
        // is ASCII.
        for (QChar ch : text)
            ASSERT_LT(ch.unicode(), 0x80) << "the file is ASCII only";
        EXPECT_TRUE(text.contains(record("kirjoitinasetukset", QString())))
            << "empty value, then the separator";

        // A new Store starts from defaults, so a value that matches below was carried by the text.
        Store in;
        in.recent.setLimit(10);
        // The return value counts applied records, the one with the empty printer value included:
        // with both folders it is 15 + 2 = 17.
        EXPECT_EQ(applyPreferenceText(text, in.fields()), 15 + c.extraKeys.size());
        EXPECT_EQ(in.settings.Fontti_otsikko, out.settings.Fontti_otsikko);
        EXPECT_EQ(in.settings.Fontti_alaotsikko, out.settings.Fontti_alaotsikko);
        EXPECT_EQ(in.settings.Fontti_sivutekstit, out.settings.Fontti_sivutekstit);
        EXPECT_EQ(in.settings.FontinKoko_otsikko, 30);
        EXPECT_EQ(in.settings.FontinKoko_alaotsikko, 6);
        EXPECT_TRUE(in.settings.naytaLegendSivulla);
        EXPECT_TRUE(in.settings.AlaNaytaAlkuIkkunaa);
        EXPECT_TRUE(in.settings.avaaAutomaattisestiViimeksiKaytettyDoc);
        EXPECT_EQ(in.settings.CustomSivutPaikka[0], -40);
        EXPECT_EQ(in.settings.CustomSivutPaikka[1], 300);
        // When no folder was set the record is absent, and the field must still be empty
        // afterwards.
        EXPECT_EQ(in.settings.ViimeksiValittuDokumenttiKansio, c.docFolder);
        EXPECT_EQ(in.settings.ViimeksiValittuKuvatiedostoKansio, c.picFolder);
        // The path comes back in absolute form, so the expectation is built the same way.
        EXPECT_EQ(in.lastDocument, QFileInfo(doc.fileName()).absoluteFilePath());
        EXPECT_EQ(in.printer, QString());
        ASSERT_EQ(in.recent.Count(), 1);
        EXPECT_EQ(in.recent.items().at(0).File(), QFileInfo(doc.fileName()).absoluteFilePath());
    }
}

// The key is written even when there is nothing to remember, and reading it back must not wipe out
// a document already known.
TEST(PreferenceFile, NoLastDocumentWritesAnEmptyValue)
{
    Store s;
    const QString text = buildPreferenceText(s.fields());
    EXPECT_TRUE(text.contains(record("viimeksiAvattuDokumentti", QString())));
    Store in;
    in.lastDocument = QStringLiteral("kept");
    applyPreferenceText(text, in.fields());
    EXPECT_EQ(in.lastDocument, QStringLiteral("kept")) << "an empty reference restores no document";
}

TEST(PreferenceFile, ReadingTable)
{
    testsupport::TempDir dir;
    // This folder is never created: unlike the last document, a remembered folder is restored
    // without having to exist.
    const QString goneFolder = dir.path("gone-folder");

    // Each row is a preference text and a check on the Store after reading it. Values that must
    // stay as they were are compared with the presets made in the loop below.
    struct Case
    {
        const char *name;
        QString content;
        // A std::function, since one of the checks captures goneFolder and so cannot be a plain
        // function pointer.
        std::function<void(const Store &)> check;
    } cases[] = {
        {"key in other letter case", record("fontinkoko_OTSIKKO", "18"),
         [](const Store &s) { EXPECT_EQ(s.settings.FontinKoko_otsikko, 18); }},
        {"key with a leading blank is unknown", record(" FontinKoko_otsikko", "18"),
         [](const Store &s) { EXPECT_EQ(s.settings.FontinKoko_otsikko, 24); }},
        {"key after a line break is unknown", record("\nFontinKoko_otsikko", "18"),
         [](const Store &s) { EXPECT_EQ(s.settings.FontinKoko_otsikko, 24); }},
        {"the later of two records decides",
         record("FontinKoko_otsikko", "18") + record("FontinKoko_otsikko", "20"),
         [](const Store &s) { EXPECT_EQ(s.settings.FontinKoko_otsikko, 20); }},
        {"a value is cut at its first comma", record("FontinKoko_otsikko", "16,5"),
         [](const Store &s) { EXPECT_EQ(s.settings.FontinKoko_otsikko, 16); }},
        {"a fraction keeps its whole part", record("FontinKoko_otsikko", "12.9"),
         [](const Store &s) { EXPECT_EQ(s.settings.FontinKoko_otsikko, 12); }},
        {"a negative size keeps the size it had", record("FontinKoko_otsikko", "-12.9"),
         [](const Store &s) { EXPECT_EQ(s.settings.FontinKoko_otsikko, 24); }},
        {"-50 keeps the size it had", record("FontinKoko_otsikko", "-50"),
         [](const Store &s) { EXPECT_EQ(s.settings.FontinKoko_otsikko, 24); }},
        {"6 is the smallest size taken", record("FontinKoko_otsikko", "6"),
         [](const Store &s) { EXPECT_EQ(s.settings.FontinKoko_otsikko, 6); }},
        {"5 is too small", record("FontinKoko_otsikko", "5"),
         [](const Store &s) { EXPECT_EQ(s.settings.FontinKoko_otsikko, 24); }},
        {"96 is the largest size taken", record("FontinKoko_otsikko", "96"),
         [](const Store &s) { EXPECT_EQ(s.settings.FontinKoko_otsikko, 96); }},
        {"97 is too large", record("FontinKoko_otsikko", "97"),
         [](const Store &s) { EXPECT_EQ(s.settings.FontinKoko_otsikko, 24); }},
        {"a size between the offered ones is taken", record("FontinKoko_otsikko", "17"),
         [](const Store &s) { EXPECT_EQ(s.settings.FontinKoko_otsikko, 17); }},
        {"letters keep the size it had", record("FontinKoko_otsikko", "abc"),
         [](const Store &s) { EXPECT_EQ(s.settings.FontinKoko_otsikko, 24); }},
        {"an empty size keeps the size it had", record("FontinKoko_otsikko", ""),
         [](const Store &s) { EXPECT_EQ(s.settings.FontinKoko_otsikko, 24); }},
        {"letters in a position read as 0", record("cspaikka", "x|9"),
         [](const Store &s) {
             // 0 is a usable coordinate, so the preset 5 gives way to it; a size of "abc" instead
             // leaves the preset 24 alone.
             EXPECT_EQ(s.settings.CustomSivutPaikka[0], 0);
             EXPECT_EQ(s.settings.CustomSivutPaikka[1], 9);
         }},
        {"a number followed by letters keeps the number", record("FontinKoko_otsikko", "14pt"),
         [](const Store &s) { EXPECT_EQ(s.settings.FontinKoko_otsikko, 14); }},
        {"a huge number keeps the size it had", record("FontinKoko_otsikko", "1e300"),
         [](const Store &s) { EXPECT_EQ(s.settings.FontinKoko_otsikko, 24); }},
        {"Boolean 1 is true", record("naytaLegend", "1"),
         [](const Store &s) { EXPECT_TRUE(s.settings.naytaLegendSivulla); }},
        {"Boolean word is false", record("naytaLegend", "true"),
         [](const Store &s) { EXPECT_FALSE(s.settings.naytaLegendSivulla); }},
        {"Boolean empty is false", record("AlaNaytaAlkuIkkunaa", ""),
         [](const Store &s) { EXPECT_FALSE(s.settings.AlaNaytaAlkuIkkunaa); }},
        {"Boolean 11 is false", record("naytaLegend", "11"),
         [](const Store &s) { EXPECT_FALSE(s.settings.naytaLegendSivulla); }},
        {"position of two numbers, minus signs kept", record("cspaikka", "-15|42"),
         [](const Store &s) {
             EXPECT_EQ(s.settings.CustomSivutPaikka[0], -15);
             EXPECT_EQ(s.settings.CustomSivutPaikka[1], 42);
         }},
        {"position of one number restores nothing", record("cspaikka", "77"),
         [](const Store &s) {
             // One number is no pair, so neither half is touched and the preset 5 and 6 remain.
             EXPECT_EQ(s.settings.CustomSivutPaikka[0], 5);
             EXPECT_EQ(s.settings.CustomSivutPaikka[1], 6);
         }},
        {"empty position restores nothing", record("cspaikka", ""),
         [](const Store &s) { EXPECT_EQ(s.settings.CustomSivutPaikka[0], 5); }},
        {"font that is not Base64 keeps its value", record("Fontti_otsikko", "@@not base64@@"),
         [](const Store &s) { EXPECT_EQ(s.settings.Fontti_otsikko, QStringLiteral("Helvetica")); }},
        {"a font name of megabytes keeps its value",
         record("Fontti_otsikko", QString::fromLatin1(QByteArray(3'000'000, 'A').toBase64())),
         [](const Store &s) { EXPECT_EQ(s.settings.Fontti_otsikko, QStringLiteral("Helvetica")); }},
        {"a font name one longer than the longest keeps its value",
         record("Fontti_otsikko", b64(QString(ui_text::AppSettings::kLongestFontName + 1, QChar(0x00E4)))),
         [](const Store &s) { EXPECT_EQ(s.settings.Fontti_otsikko, QStringLiteral("Helvetica")); }},
        {"the longest font name is taken, in Base64 lines",
         record("Fontti_otsikko",
                prefcodec::toBase64Lines(QString(ui_text::AppSettings::kLongestFontName, QChar(0x6F22)).toUtf8())),
         [](const Store &s) {
             // The limit counts characters of the decoded name, not bytes: this character takes
             // three bytes in UTF-8, and a name of full length is still accepted.
             EXPECT_EQ(s.settings.Fontti_otsikko, QString(ui_text::AppSettings::kLongestFontName, QChar(0x6F22)));
         }},
        {"font in Base64 lines with line breaks", record("Fontti_otsikko", "R2Fy\r\nYW1vbmQ="),
         [](const Store &s) { EXPECT_EQ(s.settings.Fontti_otsikko, QStringLiteral("Garamond")); }},
        {"a file without any separator is one record", QStringLiteral("FontinKoko_sivutekstit,13"),
         [](const Store &s) { EXPECT_EQ(s.settings.FontinKoko_sivutekstit, 13); }},
        {"pieces without a comma and unknown keys are skipped",
         QStringLiteral("garbage") + kSep + record("nosuchkey", "1") + record("FontinKoko_arkkitekstit", "8"),
         [](const Store &s) { EXPECT_EQ(s.settings.FontinKoko_arkkitekstit, 8); }},
        {"a separator in other letter case still separates",
         QStringLiteral("FontinKoko_otsikko,19</ZQRPALSTORAPREF>FontinKoko_alaotsikko,17"),
         [](const Store &s) {
             // The capitals in the separator do not join the two records, and the second is read
             // though nothing ends it.
             EXPECT_EQ(s.settings.FontinKoko_otsikko, 19);
             EXPECT_EQ(s.settings.FontinKoko_alaotsikko, 17);
         }},
        {"a deleted last document is not restored",
         record("viimeksiAvattuDokumentti", b64("/no/such/file.pstrdb")),
         [](const Store &s) { EXPECT_EQ(s.lastDocument, QStringLiteral("before")); }},
        {"a deleted folder is still restored", record("ViimeksiValittuDokumenttiKansio", b64(goneFolder)),
         [goneFolder](const Store &s) { EXPECT_EQ(s.settings.ViimeksiValittuDokumenttiKansio, goneFolder); }},
        {"printer text round trip", record("kirjoitinasetukset", b64("A4;portrait")),
         [](const Store &s) { EXPECT_EQ(s.printer, QStringLiteral("A4;portrait")); }},
        {"Open Recent blob that is not Base64 is ignored", record("askeiset", "%%%"),
         [](const Store &s) { EXPECT_EQ(s.recent.Count(), 0); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Built anew for each row, so no row depends on those before it.
        Store s;
        // The presets differ from the values the rows try to set, which makes a kept value and a
        // changed one easy to tell apart. For example, a size of 97 must leave 24, while 96
        // replaces it.
        s.settings.Fontti_otsikko = QStringLiteral("Helvetica");
        s.settings.FontinKoko_otsikko = 24;
        s.settings.CustomSivutPaikka[0] = 5;
        s.settings.CustomSivutPaikka[1] = 6;
        s.lastDocument = QStringLiteral("before");
        // Room for recent items is made first, so the count of 0 in the damaged blob's row is not
        // due to a limit.
        s.recent.setLimit(10);
        applyPreferenceText(c.content, s.fields());
        c.check(s);
    }
}

// Of four pieces, two are applied: the font is not Base64 and the junk has no comma, yet the size
// and the Boolean after them take effect.
TEST(PreferenceFile, DamagedRecordsLeaveTheReadableOnesApplied)
{
    Store s;
    s.settings.Fontti_otsikko = QStringLiteral("Helvetica");
    // The blank after \x02 ends the hex escape; a "b" directly behind it would be read as another
    // hex digit.
    const QString content = record("Fontti_otsikko", "!!!") + record("FontinKoko_otsikko", "33") +
                            QStringLiteral("\x01\x02 binary junk") + kSep + record("naytaLegend", "1");
    // The result counts what was applied, not what was found.
    EXPECT_EQ(applyPreferenceText(content, s.fields()), 2);
    EXPECT_EQ(s.settings.Fontti_otsikko, QStringLiteral("Helvetica"));
    EXPECT_EQ(s.settings.FontinKoko_otsikko, 33);
    EXPECT_TRUE(s.settings.naytaLegendSivulla);
}

TEST(PreferenceFile, AHugeFontNameIsNotWrittenBack)
{
    Store s;
    s.settings.Fontti_sivutekstit = QStringLiteral("Helvetica");
    // Valid Base64 of a name of 2,000,000 characters, so it is refused for its length and not for
    // its coding.
    const QString huge = QString::fromLatin1(QByteArray(2'000'000, 'x').toBase64());
    applyPreferenceText(record("Fontti_sivutekstit", huge) + record("FontinKoko_sivutekstit", "12"), s.fields());
    EXPECT_EQ(s.settings.FontinKoko_sivutekstit, 12) << "the records after it are read";
    const QString written = buildPreferenceText(s.fields());
    // Written back, the name alone would take 2,666,668 Base64 characters, far above this bound.
    EXPECT_LT(written.size(), 4096);
    // The name from before the read is what gets saved, so the oversized one disappears from the
    // file at the next write.
    EXPECT_TRUE(written.contains(record("Fontti_sivutekstit", b64("Helvetica"))));
}

TEST(PreferenceFile, CodecHelpers)
{
    EXPECT_EQ(prefcodec::ArrayYhdeksiStringiksi({}), QString());
    EXPECT_EQ(prefcodec::ArrayYhdeksiStringiksi({3, -4, 0}), QStringLiteral("3|-4|0"));
    // A text without a bar gives a list of one, which is how a position such as "77" can be told
    // from a pair.
    EXPECT_EQ(prefcodec::YksiStringArrayiksi(QStringLiteral("7")), (QList<qint64>{7}));
    // The unreadable middle part becomes 0 instead of being dropped, so the numbers after it keep
    // their places.
    EXPECT_EQ(prefcodec::YksiStringArrayiksi(QStringLiteral("1|x|-2")), (QList<qint64>{1, 0, -2}));

    // 100 bytes give 136 Base64 characters, too many for one line of 76, so at least one break is
    // tested.
    const QString lines = prefcodec::toBase64Lines(QByteArray(100, 'a'));
    for (const QString &line : lines.split(QLatin1Char('\n')))
        EXPECT_LE(line.size(), 76);
    QByteArray back;
    // Decoding must accept the line breaks that encoding put in.
    ASSERT_TRUE(prefcodec::fromBase64Lines(lines, &back));
    EXPECT_EQ(back, QByteArray(100, 'a'));
}

TEST(PreferenceFile, FileIsReplacedWholeAndReadBack)
{
    testsupport::TempDir dir;
    // The test makes no cfg folder beforehand, so the first write has to succeed without the
    // caller preparing one.
    const QString path = dir.path("cfg/PalstoraPref");
    // Starts as false, so the true expected below must have been set by the call.
    bool ok = false;
    EXPECT_EQ(preferenssimoduli::sijoitaPrefTiedot(path, &ok), QString());
    EXPECT_TRUE(ok) << "a missing file is the normal first state";

    ASSERT_TRUE(preferenssimoduli::keraaPrefTiedot(path, QStringLiteral("a,1") + kSep));
    // The second write has to replace the first: an append would read back as both records.
    ASSERT_TRUE(preferenssimoduli::keraaPrefTiedot(path, QStringLiteral("b,2") + kSep));
    EXPECT_EQ(preferenssimoduli::sijoitaPrefTiedot(path, &ok), QStringLiteral("b,2") + kSep);
    EXPECT_TRUE(ok);
    // The listing must hold exactly one name, so a working file left beside the target under a
    // visible name would show.
    EXPECT_EQ(QDir(dir.path("cfg")).entryList(QDir::Files), QStringList{"PalstoraPref"})
        << "no temporary left";
}

TEST(PreferenceFile, UnwritableTargetFailsAndKeepsNothingHalfWritten)
{
    testsupport::TempDir dir;
    // A folder where the file should be: neither readable as a file nor replaceable.
    const QString path = dir.path("PalstoraPref");
    // A folder with the file's own name makes both reading and replacing fail without depending on
    // permissions, which would not stop a test run as root.
    ASSERT_TRUE(QDir().mkpath(path));
    bool ok = true;
    // The text is empty just as for a missing file, so callers must look at ok to tell a first
    // start from preferences that could not be read.
    EXPECT_EQ(preferenssimoduli::sijoitaPrefTiedot(path, &ok), QString());
    EXPECT_FALSE(ok);
    QString reason;
    // The failure is returned together with a reason, and the existing folder must be left
    // standing, as the last check confirms.
    EXPECT_FALSE(preferenssimoduli::keraaPrefTiedot(path, QStringLiteral("x,1"), &reason));
    EXPECT_FALSE(reason.isEmpty()) << "the caution at quit gives the system's reason";
    EXPECT_TRUE(QFileInfo(path).isDir());
}
