#include "document_window/WindowImport.h"
#include "document_window/Window1.h"

#include "support/DocumentFixture.h"
#include "support/FakePlatform.h"
#include "support/FakeServices.h"
#include "support/TempDir.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

QList<sqlite::Row> rows(const QString &path, const QString &sql)
{
    sqlite::Connection db = sqlite::Connection::open(path);
    bool ok = false;
    QList<sqlite::Row> r = db.query(sql, {}, &ok);
    EXPECT_TRUE(ok) << db.error().toStdString();
    return r;
}

void exec(const QString &path, const QString &sql, const QVariantList &values = {})
{
    sqlite::Connection db = sqlite::Connection::open(path);
    ASSERT_TRUE(db.exec(sql, values)) << db.error().toStdString();
}

class FakeFileDialogs : public DocumentFileDialogs
{
public:
    QString openDocument(QWidget *, const QString &t, const QString &) override
    {
        title = t;
        ++opens;
        return answer;
    }
    QString saveDocument(QWidget *, const QString &) override { return answer; }
    QString answer;
    QString title;
    int opens = 0;
};

class WindowImportTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        testsupport::resetPlatform();
        target = dir.path(QStringLiteral("target.pstrdb"));
        source = dir.path(QStringLiteral("source.pstrdb"));
        QList<testsupport::FixturePage> pages(8);
        pages[2].texts = QStringList{QStringLiteral("kept")};
        pages[2].colours = QStringList{QStringLiteral("1")};
        ASSERT_TRUE(testsupport::createFixtureDocument(
            target, 8, 1, false, pages, {{QStringLiteral("&cFF0000"), QStringLiteral("Ads")}}));
        ASSERT_TRUE(
            testsupport::createFixtureDocument(source, 4, 3, true, QList<testsupport::FixturePage>(16),
                                               {{QStringLiteral("&c00FF00"), QStringLiteral("Features")},
                                                {QStringLiteral("&c0000FF"), QStringLiteral("News")}}));
        exec(source, QStringLiteral(
                         "UPDATE julkaisu SET julkaisun_nimi='Imported', julkaisun_volume='7' WHERE ID=1"));
        setDocumentFileDialogs(&fileDialogs);
    }
    void TearDown() override
    {
        setDocumentFileDialogs(nullptr);
        setAppServices(nullptr);
        sqlite::testing::setStatementFault(nullptr);
    }

    testsupport::TempDir dir;
    QString target, source;
    FakeFileDialogs fileDialogs;
};

} // namespace

TEST(WindowImportPageCount, FollowsTheRule)
{
    EXPECT_EQ(windowimport::pageCount(16, 4, false), 64);
    EXPECT_EQ(windowimport::pageCount(16, 4, true), 68);
    EXPECT_EQ(windowimport::pageCount(8, 0, false), 8); // fewer than two sections count as one
    EXPECT_EQ(windowimport::pageCount(8, 1, true), 12);
}

TEST_F(WindowImportTest, ColoursAreAppendedWithNewIds)
{
    ASSERT_TRUE(windowimport::importColours(target, source));
    const auto colours = rows(target, QStringLiteral("SELECT * FROM varit ORDER BY ID"));
    ASSERT_EQ(colours.size(), 3);
    EXPECT_EQ(colours.at(0).text(QStringLiteral("varinselitys")), QStringLiteral("Ads"));
    EXPECT_EQ(colours.at(1).integer(QStringLiteral("ID")), 2);
    EXPECT_EQ(colours.at(2).text(QStringLiteral("varikoodi")), QStringLiteral("&c0000FF"));
    EXPECT_EQ(rows(source, QStringLiteral("SELECT * FROM varit")).size(), 2);
}

TEST_F(WindowImportTest, PublicationInformationResizesThePageTable)
{
    ASSERT_TRUE(windowimport::importPublication(target, 1, source));
    const sqlite::Row pub = rows(target, QStringLiteral("SELECT * FROM julkaisu")).value(0);
    EXPECT_EQ(pub.text(QStringLiteral("julkaisun_nimi")), QStringLiteral("Imported"));
    EXPECT_EQ(pub.integer(QStringLiteral("arkkien_kokonaismaara")), 3);
    // 4 pages in 3 sections plus the 4 covers: the 8 pages grow to 16, the old ones kept.
    const auto pages = rows(target, QStringLiteral("SELECT * FROM sivut ORDER BY sivunumero"));
    ASSERT_EQ(pages.size(), 16);
    EXPECT_EQ(pages.at(2).text(QStringLiteral("sivu0_teksti")), QStringLiteral("kept"));
    EXPECT_EQ(pages.last().integer(QStringLiteral("sivunumero")), 15);

    // And back down: the pages past the new end go.
    exec(source, QStringLiteral("UPDATE julkaisu SET arkin_sivumaara=2, arkkien_kokonaismaara=1, "
                                "kansisivut_erikseen=0"));
    ASSERT_TRUE(windowimport::importPublication(target, 1, source));
    EXPECT_EQ(rows(target, QStringLiteral("SELECT * FROM sivut")).size(), 2);
}

TEST_F(WindowImportTest, FailedImportChangesNothingAndSaysSo)
{
    sqlite::testing::setStatementFault(
        [](const QString &sql) { return sql.startsWith(QLatin1String("INSERT INTO sivut")); });
    EXPECT_FALSE(windowimport::importPublication(target, 1, source));
    EXPECT_EQ(testsupport::dialogs().cautions.size(), 1);
    EXPECT_EQ(rows(target, QStringLiteral("SELECT julkaisun_nimi FROM julkaisu"))
                  .value(0)
                  .text(QStringLiteral("julkaisun_nimi")),
              QStringLiteral("Fixture"));
    EXPECT_EQ(rows(target, QStringLiteral("SELECT * FROM sivut")).size(), 8);

    // A source that is no document is refused before anything is written.
    const QString junk = dir.path(QStringLiteral("junk.pstrdb"));
    QFile f(junk);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not a database");
    f.close();
    testsupport::resetPlatform();
    EXPECT_FALSE(windowimport::importColours(target, junk));
    EXPECT_EQ(testsupport::dialogs().cautions.size(), 1);
}

TEST_F(WindowImportTest, SaveAsNewCopiesEverythingOrLeavesNothing)
{
    const QString copy = dir.path(QStringLiteral("copy.pstrdb"));
    ASSERT_TRUE(windowimport::saveAsNew(target, copy));
    const auto pages = rows(copy, QStringLiteral("SELECT * FROM sivut ORDER BY ID"));
    ASSERT_EQ(pages.size(), 8);
    EXPECT_EQ(pages.at(2).text(QStringLiteral("sivu0_teksti")), QStringLiteral("kept"));
    EXPECT_EQ(pages.at(2).text(QStringLiteral("sivu0_vari")), QStringLiteral("1"));
    EXPECT_EQ(rows(copy, QStringLiteral("SELECT * FROM varit")).value(0).integer(QStringLiteral("ID")), 1);
    EXPECT_EQ(
        rows(copy, QStringLiteral("SELECT * FROM julkaisu")).value(0).text(QStringLiteral("julkaisun_nimi")),
        QStringLiteral("Fixture"));
    EXPECT_EQ(rows(copy, QStringLiteral("SELECT * FROM julkaisu")).size(), 1);

    // A failed copy over an existing file leaves that file as it was and no part-made file behind.
    sqlite::testing::setStatementFault(
        [](const QString &sql) { return sql.startsWith(QLatin1String("INSERT INTO sivut")); });
    EXPECT_FALSE(windowimport::saveAsNew(source, copy));
    sqlite::testing::setStatementFault(nullptr);
    EXPECT_EQ(rows(copy, QStringLiteral("SELECT * FROM sivut")).size(), 8);
    EXPECT_EQ(QDir(dir.path(QString()))
                  .entryList(QDir::Files | QDir::Hidden)
                  .filter(QStringLiteral(".part"))
                  .size(),
              0);
}

TEST_F(WindowImportTest, MenuCommandsAskForTheFileAndRefreshTheWindow)
{
    Window1 w;
    w.latr_tietokantaTiedosto(target);
    w.haeJulkaisunID();
    w.HaeJulkaisunPerustiedot();

    fileDialogs.answer.clear(); // cancelled: nothing imported
    EXPECT_TRUE(w._Edit_lataaJulkaisuJaVariTiedot_Action());
    EXPECT_EQ(fileDialogs.title, QStringLiteral("Select file to load"));
    EXPECT_EQ(rows(target, QStringLiteral("SELECT * FROM varit")).size(), 1);

    fileDialogs.answer = source;
    EXPECT_TRUE(w._Edit_lataaJulkaisuJaVariTiedot_Action());
    EXPECT_EQ(rows(target, QStringLiteral("SELECT * FROM varit")).size(), 3);
    EXPECT_TRUE(w.windowTitle().contains(QStringLiteral("Imported")));
    EXPECT_EQ(w.ContainerControlTyokalut1()->colourCount(), 3);
    EXPECT_EQ(w.Canvas1()->Arkkimaara, 3);

    testsupport::FakeServices services;
    setAppServices(&services);
    fileDialogs.answer = dir.path(QStringLiteral("saved.pstrdb"));
    EXPECT_TRUE(w._FileTallennauutena_Action());
    EXPECT_EQ(services.opened, QStringList{fileDialogs.answer});
    EXPECT_TRUE(QFile::exists(fileDialogs.answer));
}
