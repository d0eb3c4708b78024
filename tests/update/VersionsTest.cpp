/*
 * Pins down how versions are written, turned into numbers for comparison and rejected, and checks
 * the built-in English texts. Comparison works on one double per version, so the tables fix both
 * the exact numbers and the order that follows from them.
 */
#include "UpdateTestSupport.h"

#include "update/UpdaterLocale.h"
#include "update/Versions.h"

#include <gtest/gtest.h>

using namespace Updater;

// The minor number is written even when it is 0, the bug number is left out when it is 0. Stage 3
// is a release, with its build in brackets unless that is 0; stages 2, 1 and 0 write b, a and d,
// and there a 0 stays, as in "1.2d0".
TEST(VersionStrings, VersionStringForFollowsTheTable)
{
    struct Case
    {
        qint64 major, minor, bug;
        int stage;
        qint64 nonRelease;
        const char *text;
    } cases[] = {
        {3, 2, 0, 3, 123, "3.2 (123)"}, {3, 2, 0, 3, 0, "3.2"},     {2, 0, 0, 3, 0, "2.0"},
        {1, 2, 3, 2, 4, "1.2.3b4"},     {1, 0, 5, 1, 2, "1.0.5a2"}, {1, 2, 0, 0, 0, "1.2d0"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(VersionStringFor(c.major, c.minor, c.bug, c.stage, c.nonRelease),
                  QString::fromLatin1(c.text));
}

TEST(VersionStrings, TheRunningVersionComesFromTheApplication)
{
    updatetest::FakeApplication app;
    EXPECT_EQ(AppVersionString(), QStringLiteral("3.2 (123)"));
    app.version = {1, 4, 2, 2, 7};
    EXPECT_EQ(AppVersionString(), QStringLiteral("1.4.2b7"));
}

// The number is major * 1,000,000 + minor * 1,000 + bug, then a first decimal for the stage (d 0,
// a 1, b 2, release 4) and the build / 10,000. So "1.2.3b4" is 1,002,003 + 0.2 + 0.0004. Missing
// parts count as 0 and a fourth part is dropped.
TEST(VersionStrings, VersionToDoubleFollowsTheTable)
{
    struct Case
    {
        const char *text;
        double number;
    } cases[] = {
        {"3.2 (123)", 3002000.4123},
        {"3.2", 3002000.4},
        {"3.2.0", 3002000.4},
        {"2", 2000000.4},
        {"1.2.3b4", 1002003.2004},
        {"1.2d4", 1002000.0004},
        {"1.2a4", 1002000.1004},
        {"1.2b4", 1002000.2004},
        {"1.2B4", 1002000.2004},
        {"1.2.4b4", 1002004.2004},
        {"1.2.3.4", 1002003.4},
        {"", 0},
        {".5", 5000.4},
        {"1..2", 1000002.4},
        {"abc\n1.2", 1002000.4},
        {"1.2 (3)\n", 1002000.4003},
    };
    for (const Case &c : cases)
        EXPECT_NEAR(VersionToDouble(QString::fromLatin1(c.text)), c.number, 1e-7) << c.text;
}

// The stage outweighs the build: "1.2d9" ends in .0009 and "1.2a1" in .1001.
TEST(VersionStrings, VersionsOrderByStageAndBuild)
{
    EXPECT_LT(VersionToDouble("1.2b4"), VersionToDouble("1.2"));
    EXPECT_LT(VersionToDouble("1.2"), VersionToDouble("1.2 (5)"));
    EXPECT_LT(VersionToDouble("1.2d9"), VersionToDouble("1.2a1"));
}

TEST(VersionStrings, TextsThatAreNoVersionRaiseWithTheText)
{
    // Three blanks are refused, although the empty text in the table above counts as 0.
    for (const char *text : {" 1.2", "1.2 ", "v1.2", "1.2b", "1.2(3)", "1.2  (3)", "   "}) {
        try {
            VersionToDouble(QString::fromLatin1(text));
            ADD_FAILURE() << "accepted: " << text;
        } catch (const UpdaterException &e) {
            EXPECT_EQ(e.Message(),
                      QStringLiteral("Version is not properly formatted: ") + QString::fromLatin1(text));
            EXPECT_EQ(e.Stack().last(), QStringLiteral("Updater.VersionToDouble"));
        }
    }
}

TEST(UpdaterTexts, DefaultsAreTheEnglishTextsWithTheirKeys)
{
    const QList<UpdaterLocale::Entry> all = UpdaterLocale::all();
    // The catalogue, the two texts about a missing update source, the two of a waiting check and the
    // two of a copy that cannot update itself.
    EXPECT_EQ(all.size(), 48);
    for (const auto &entry : all)
        EXPECT_TRUE(QByteArray(entry.key).startsWith("UpdaterLocale.k")) << entry.key;
    EXPECT_EQ(UpdaterLocale::kQuitButton(), QStringLiteral("Quit && Install"));
    EXPECT_EQ(UpdaterLocale::kCancelButton(), QStringLiteral("&Cancel"));
    EXPECT_EQ(UpdaterLocale::kExplain64bitMessage(),
              QString::fromUtf8(
                  "Your system may not be able to run the 64-bit version. If you\u2019re not sure, do not "
                  "select it."));
    EXPECT_EQ(UpdaterException::kErrorMissingUpdateURL(), QStringLiteral("The update URL is missing."));
    EXPECT_EQ(UpdaterException::kErrorCantFindLibsFolder(),
              QString::fromUtf8("Can\u2019t locate this applications Libs folder."));
}
