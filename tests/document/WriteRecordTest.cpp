// Our writes tell the document's views which rows they changed and between which two states of the
// file (its change counter), so a view can take just those rows; whatever the account cannot vouch
// for leaves the views to read everything.
#include "document/DocumentChanges.h"
#include "document/DocumentStore.h"
#include "document/TableSql.h"
#include "support/DocumentFixture.h"
#include "support/FakePlatform.h"
#include "support/TempDir.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

// The file's change counter as another connection reads it now.
std::optional<quint32> counterNow(const QString &path)
{
    sqlite::Connection db = sqlite::Connection::openReadOnly(path);
    if (!db.exec(QStringLiteral("BEGIN")))
        return std::nullopt;
    db.query(QStringLiteral("SELECT count(*) FROM sqlite_master"));
    return db.fileChangeCounter();
}

// The account of the one write `write` makes, as the notification carries it.
document::RowChanges told(const std::function<void()> &write)
{
    QSignalSpy spy(&document::DocumentChanges::instance(), &document::DocumentChanges::changed);
    write();
    EXPECT_EQ(spy.size(), 1);
    return spy.isEmpty() ? document::RowChanges() : spy.first().at(1).value<document::RowChanges>();
}

void writeDocument(const QString &path, const QStringList &statements)
{
    EXPECT_TRUE(document::writeDocument(path, [&](sqlite::Connection &db) {
        for (const QString &s : statements) {
            if (!db.exec(s))
                return false;
        }
        return true;
    }));
}

TEST(WriteRecord, TheNotificationNamesTheRowsAndTheStatesOfTheFile)
{
    testsupport::TempDir dir;
    struct Case
    {
        const char *what;
        QStringList statements;
        bool known;
        QList<qint64> pages;
        bool publication;
        bool colours;
    };
    const QList<Case> cases{
        {"two pages", {"update sivut set sivu0_teksti = 'a' where ID in (5, 2)"}, true, {2, 5}, false, false},
        {"a page added and one removed",
         {"insert into sivut(sivunumero) values(8)", "delete from sivut where ID = 1"}, true, {1, 9}, false, false},
        {"the publication and a colour",
         {"update julkaisu set julkaisun_nimi = 'x'", "insert into varit(varikoodi) values('&c000000')"}, true, {},
         true, true},
        {"nothing matched", {"update sivut set sivu0_teksti = 'a' where ID = 99"}, true, {}, false, false},
        {"a DELETE without WHERE", {"delete from sivut"}, false, {}, false, false},
    };
    int file = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = dir.path(QStringLiteral("w%1.pstrdb").arg(++file));
        ASSERT_TRUE(testsupport::createPlainDocument(path, 8));
        const std::optional<quint32> before = counterNow(path);
        ASSERT_TRUE(before);
        const document::RowChanges changes = told([&] { writeDocument(path, c.statements); });
        EXPECT_EQ(changes.known, c.known);
        if (!c.known)
            continue;
        EXPECT_EQ(changes.pages, c.pages);
        EXPECT_EQ(changes.publication, c.publication);
        EXPECT_EQ(changes.colours, c.colours);
        EXPECT_EQ(changes.counterBefore, *before);
        EXPECT_EQ(changes.counterAfter, counterNow(path));
    }
}

TEST(WriteRecord, TheStoresTransactionTellsItsRowsAndAFileInWalModeTellsNone)
{
    testsupport::resetPlatform();
    testsupport::TempDir dir;
    const QString path = dir.path(QStringLiteral("store.pstrdb"));
    ASSERT_TRUE(testsupport::createPlainDocument(path, 4));
    document::DocumentStore store;
    store.latr_tietokantaTiedosto(path);
    document::RowChanges changes = told([&] {
        store.runInTransaction([](sqlite::Connection &db) {
            return db.exec(QStringLiteral("update sivut set sivunumero = 5 - sivunumero where ID = 3"));
        });
    });
    EXPECT_TRUE(changes.known);
    EXPECT_EQ(changes.pages, QList<qint64>{3});

    // WAL mode keeps the change counter still: it cannot tell one commit from two.
    {
        sqlite::Connection db = sqlite::Connection::open(path);
        ASSERT_EQ(db.query(QStringLiteral("PRAGMA journal_mode=WAL")).value(0).valueAt(0).toString(), "wal");
    }
    changes = told([&] { writeDocument(path, {"update sivut set sivu0_teksti = 'a' where ID = 2"}); });
    EXPECT_FALSE(changes.known);
    testsupport::resetPlatform();
}

} // namespace
