/*
 * Checks the lookup of translated texts, the loading of translation files from a folder and the
 * sorting of names by locale. Lookup and loading work through translators installed on the
 * application object, which the whole process shares, so those tests take theirs out again at the
 * end. The lookup uses a translator with fixed answers; the loading test compiles a small .ts file
 * with lrelease first, and is skipped after its first check where that tool is absent. Sorting is
 * given its locale directly and needs no translator.
 */
#include "platform/Localization.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTranslator>
#include <gtest/gtest.h>

#include <algorithm>

namespace {

class OneKeyTranslator : public QTranslator
{
public:
    // No file is loaded, so the base class would call itself empty and installTranslator() would
    // not report it as installed.
    bool isEmpty() const override { return false; }
    QString translate(const char *context, const char *sourceText, const char * = nullptr,
                      int = -1) const override
    {
        if (QByteArray(context) == "Palstora" && QByteArray(sourceText) == "kielet.Menu_About")
            return QStringLiteral("Über Palstora");
        // A translation file with an empty text for a key must not blank the entry.
        if (QByteArray(context) == "Palstora" && QByteArray(sourceText) == "kielet.Menu_EditCopy_ItemText")
            return QStringLiteral("");
        // A null string tells Qt that this translator has no entry, unlike the empty but non-null
        // text above.
        return {};
    }
};

} // namespace

TEST(Localization, AnswersOnlyForKeysATranslationHolds)
{
    // Qt's own lookup hands back the source text when nothing matches; here that must come out as
    // no value, not as the key.
    EXPECT_FALSE(platform::localizedString("kielet.Menu_About").has_value());
    OneKeyTranslator t;
    QCoreApplication::installTranslator(&t);
    EXPECT_EQ(platform::localizedString("kielet.Menu_About").value_or(""),
              QString::fromUtf8("Über Palstora"));
    // Two ways to have no text: the translator returns null for the first key and an empty string
    // for the second. Both must give no value.
    EXPECT_FALSE(platform::localizedString("kielet.Menu_EditCut_ItemText").has_value());
    EXPECT_FALSE(platform::localizedString("kielet.Menu_EditCopy_ItemText").has_value());
    QCoreApplication::removeTranslator(&t);
    EXPECT_FALSE(platform::localizedString("kielet.Menu_About").has_value());
}

TEST(Localization, InstallsTheQmFileOfTheLocaleFromAFolder)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Stands before the check for lrelease, so the case of an empty folder is tested on every
    // machine.
    EXPECT_FALSE(platform::installTranslations(dir.path(), QLocale(QLocale::German)));

    const QString lrelease = QStringLiteral("/usr/lib/qt6/bin/lrelease");
    if (!QFile::exists(lrelease))
        GTEST_SKIP() << "lrelease is not installed";
    QFile ts(dir.filePath("palstora_de.ts"));
    ASSERT_TRUE(ts.open(QIODevice::WriteOnly));
    ts.write(R"(<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de">
<context><name>Palstora</name>
<message><source>kielet.Menu_FileMenu_ItemText</source><translation>Ablage</translation></message>
</context>
</TS>
)");
    // Closing writes out what is still buffered; lrelease would otherwise read an incomplete file.
    ts.close();
    QProcess p;
    p.start(lrelease, {ts.fileName(), "-qm", dir.filePath("palstora_de.qm")});
    ASSERT_TRUE(p.waitForFinished());
    ASSERT_EQ(p.exitCode(), 0);

    EXPECT_FALSE(platform::installTranslations(dir.path(), QLocale(QLocale::French)));
    // The locale is de_DE but the file is named only for "de": the language alone is enough to
    // find it.
    ASSERT_TRUE(platform::installTranslations(dir.path(), QLocale(QLocale::German, QLocale::Germany)));
    EXPECT_EQ(platform::localizedString("kielet.Menu_FileMenu_ItemText").value_or(""), "Ablage");
    EXPECT_FALSE(platform::localizedString("kielet.Menu_EditMenu_ItemText").has_value());
    // The installed translators are children of the application and would go on answering in later
    // tests. findChildren() returns a list of its own, so deleting while looping is fine.
    for (QTranslator *t : QCoreApplication::instance()->findChildren<QTranslator *>()) {
        QCoreApplication::removeTranslator(t);
        delete t;
    }
}

// Names sort as words, letter case aside, also where the locale has no order of its own (C, the
// default of a desktop without a language setting): accented letters stand beside their base letters.
TEST(Localization, NamesSortAsWordsAlsoInTheCLocale)
{
    // By plain character codes "Zebra" would come before "beta", and "äpple" (U+00E4) after every
    // unaccented word.
    const QStringList names = {
        "Zebra", QString::fromUtf8("\u00E4pple"), "beta", QString::fromUtf8("\u00C9mile"), "Alpha", "eve",
        "Test"};
    const QStringList expected = {
        "Alpha", QString::fromUtf8("\u00E4pple"), "beta", QString::fromUtf8("\u00C9mile"), "eve", "Test",
        "Zebra"};
    for (const QLocale &locale : {QLocale::c(), QLocale(QLocale::English)}) {
        QStringList sorted = names;
        std::sort(sorted.begin(), sorted.end(), [&locale](const QString &a, const QString &b) {
            return platform::compareNames(a, b, locale) < 0;
        });
        EXPECT_EQ(sorted, expected) << locale.name().toStdString();
    }
    // Only the case of the first letter differs: "T" (U+0054) comes before "t" (U+0074), so "test"
    // is the later one and the result is 1.
    EXPECT_EQ(platform::compareNames("test", "Test", QLocale::c()), 1) << "a tie is broken by the exact text";
    EXPECT_EQ(platform::compareNames("Test", "Test", QLocale::c()), 0);
}
