/*
 * Exercises the query and write functions of the custom-page library against a real SQLite file in
 * a temporary directory, and then the report of a failed connection. The library functions share
 * one path in the application settings: a query that finds it empty fills it through a locator
 * callback, and later calls use the path as it stands. The fixture installs its own locator, so a
 * test decides whether a library can come into being. Outcomes are judged by return values, by the
 * dialogs and beeps the fake platform records, and by the file on disk.
 */
#include "document/DocumentFile.h"
#include "document/laiterekisteriKyselyt_vajaa.h"
#include "support/FakePlatform.h"
#include "support/TempDir.h"
#include "ui_text/AppSettings.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace lk = laiterekisteriKyselyt_vajaa;

namespace {

class LibraryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        testsupport::resetPlatform();
        library = dir.path("PalstoraCustomPages.pstrcu");
        // An empty path is what makes the next query call the locator, so a path left by an
        // earlier test would bypass it.
        ui_text::appSettings().CustomPageTietokantaTiedosto.clear();
        // Stands in for the application: creates the library on first use, as it does.
        ui_text::appSettings().locateCustomPageLibrary = [this] {
            ++locates;
            // An empty string tells the caller that there is no library; the settings then stay
            // without a path and the next query calls the locator again.
            if (!QFile::exists(library) && !document::createCustomPageLibraryFile(library))
                return QString();
            return library;
        };
    }
    void TearDown() override
    {
        ui_text::appSettings().CustomPageTietokantaTiedosto.clear();
        // The callback holds a pointer to this fixture while the settings outlive it, so it must
        // go before the fixture is destroyed.
        ui_text::appSettings().locateCustomPageLibrary = nullptr;
    }

    testsupport::TempDir dir;
    QString library;
    int locates = 0;
};

} // namespace

TEST_F(LibraryTest, FirstQueryCreatesTheLibraryAndAnswersEmpty)
{
    const document::QueryResult designs =
        lk::latr_kysyCustomPageTietokannasta("Select nimi,ID,sivun_sisalto from customsivut");
    ASSERT_TRUE(designs.has_value());
    EXPECT_TRUE(designs->isEmpty());
    EXPECT_TRUE(QFile::exists(library));
    EXPECT_EQ(ui_text::appSettings().CustomPageTietokantaTiedosto, library);

    const document::QueryResult newest =
        lk::latr_kysyCustomPageTietokannasta("Select max(ID) from customsivut");
    ASSERT_TRUE(newest.has_value());
    ASSERT_EQ(newest->size(), 1);
    // An aggregate without GROUP BY gives one row even for an empty table, so the caller gets a
    // row holding NULL and not an empty list.
    EXPECT_TRUE(newest->first().isNull("max(ID)"));
    EXPECT_EQ(locates, 1) << "the library is located once";
    EXPECT_EQ(testsupport::dialogs().total(), 0);
}

TEST_F(LibraryTest, WritesAndTheirFailures)
{
    // The query comes first because it puts the library's path into the settings; the write below
    // depends on that.
    ASSERT_TRUE(lk::latr_kysyCustomPageTietokannasta("Select max(ID) from customsivut"));
    EXPECT_TRUE(lk::latr_lisaaCustomPageTietokantaan(
        "insert into customsivut(nimi,sivun_sisalto) values(?1,?2)", {"Half ad", "a\nb"}));
    // The file opens but the statement fails, so the user gets the database's message without a
    // beep. The beep belongs to a file that cannot be opened.
    EXPECT_FALSE(lk::latr_lisaaCustomPageTietokantaan("update customsivut set nosuch=?1", {"x"}));
    ASSERT_EQ(testsupport::dialogs().cautions.size(), 1);
    EXPECT_TRUE(testsupport::dialogs().cautions.first().contains("nosuch"));
    EXPECT_EQ(testsupport::sound().beeps, 0);

    const document::QueryResult designs = lk::latr_kysyCustomPageTietokannasta(
        "Select nimi,ID,sivun_sisalto from customsivut where ID=?1", {1});
    ASSERT_TRUE(designs);
    ASSERT_EQ(designs->size(), 1);
    EXPECT_EQ(designs->first().text("nimi"), "Half ad");
    EXPECT_EQ(designs->first().text("sivun_sisalto"), "a\nb");
    EXPECT_FALSE(lk::latr_kysyCustomPageTietokannasta("Select nosuch from customsivut"));
    EXPECT_EQ(testsupport::dialogs().cautions.size(), 1) << "a failing query says nothing";
}

TEST_F(LibraryTest, ADeletedLibraryIsNotRecreated)
{
    ASSERT_TRUE(lk::latr_kysyCustomPageTietokannasta("Select max(ID) from customsivut"));
    // The settings still hold the path, so the next call goes to the missing file and not to the
    // locator, which would create an empty library in its place.
    ASSERT_TRUE(QFile::remove(library));

    EXPECT_FALSE(lk::latr_kysyCustomPageTietokannasta("Select nimi,ID,sivun_sisalto from customsivut"));
    EXPECT_EQ(testsupport::sound().beeps, 1);
    ASSERT_EQ(testsupport::dialogs().cautions.size(), 1);
    EXPECT_TRUE(testsupport::dialogs().cautions.first().startsWith("unable to open"));

    EXPECT_FALSE(lk::latr_lisaaCustomPageTietokantaan("delete from customsivut where ID=?1", {1}));
    EXPECT_EQ(testsupport::sound().beeps, 2);
    EXPECT_EQ(testsupport::dialogs().cautions.value(1), "Tiedostoa ei voitu avata.");
    EXPECT_FALSE(QFile::exists(library));
    EXPECT_EQ(locates, 1);
}

TEST_F(LibraryTest, WithoutALibraryNothingIsWritten)
{
    ui_text::appSettings().locateCustomPageLibrary = [this] {
        ++locates;
        return QString();
    };
    EXPECT_FALSE(lk::latr_kysyCustomPageTietokannasta("Select max(ID) from customsivut"));
    EXPECT_FALSE(lk::latr_kysyCustomPageTietokannasta("Select max(ID) from customsivut"));
    EXPECT_EQ(locates, 2) << "a failed creation is tried again at the next query";
    EXPECT_EQ(testsupport::dialogs().total(), 0) << "the locator reports its own failure";

    // A write never locates the library; with none it tells the user it could not open it.
    EXPECT_FALSE(lk::latr_lisaaCustomPageTietokantaan("insert into customsivut(nimi) values(?1)", {"x"}));
    EXPECT_EQ(locates, 2);
    EXPECT_EQ(testsupport::sound().beeps, 1);
    EXPECT_EQ(testsupport::dialogs().cautions, QStringList{"Tiedostoa ei voitu avata."});
    EXPECT_FALSE(QFile::exists(library));
}

// A library file that is no database is named, with what is wrong with it, at the first write; it is
// left as it was.
TEST_F(LibraryTest, ALibraryThatIsNoDatabaseIsNamedAtAWrite)
{
    // The first content lacks the SQLite header. The second has it, 15 characters and the closing
    // zero byte kept by the explicit length of 16, but only filler after it, so a look at the
    // header alone would accept it.
    const QByteArray contents[] = {QByteArray("someone's notes, not a library\n"),
                                   QByteArray("SQLite format 3\0", 16) + QByteArray(2048, 'x')};
    for (const QByteArray &content : contents) {
        testsupport::resetPlatform();
        {
            // The inner scope closes the file, so its content is on disk before the library write
            // opens it.
            QFile f(library);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(content);
        }
        // The path is set directly because a write does not ask the locator for one.
        ui_text::appSettings().CustomPageTietokantaTiedosto = library;
        EXPECT_FALSE(lk::latr_lisaaCustomPageTietokantaan(
            "insert into customsivut(nimi,sivun_sisalto) values(?1,?2)", {"Half ad", "a"}));
        EXPECT_EQ(testsupport::dialogs().cautions,
                  QStringList{QStringLiteral("The custom-page library %1 is not a database file, so nothing "
                                             "could be written to it. Nothing was changed.")
                                  .arg(QDir::toNativeSeparators(library))});
        QFile f(library);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), content);
    }
}

TEST(ConnectionReports, RemoteTimeOutAsksWhetherToQuit)
{
    testsupport::resetPlatform();
    testsupport::dialogs().answer = 0; // cancel: the application goes on
    // The text decides the route: this timeout becomes a question in fixed words, while the disk
    // error below is shown unchanged as a caution. Both beep once.
    document::reportQueryConnectionFailure("Timeout while trying to connect to remote host.");
    EXPECT_EQ(testsupport::sound().beeps, 1);
    EXPECT_EQ(testsupport::dialogs().questions,
              QStringList{"Palstora cannot connect to the server or to the database."});
    EXPECT_TRUE(testsupport::dialogs().cautions.isEmpty());

    testsupport::resetPlatform();
    document::reportQueryConnectionFailure("disk I/O error");
    EXPECT_EQ(testsupport::sound().beeps, 1);
    EXPECT_EQ(testsupport::dialogs().cautions, QStringList{"disk I/O error"});
    EXPECT_TRUE(testsupport::dialogs().questions.isEmpty());
}
