// Every write of our own code to a document tells the document's listeners once it committed, and a
// write that failed tells nobody: the canvases refresh their held rows from this notification.
#include "canvas/PagePicture.h"
#include "document/ColourTable.h"
#include "document/DocumentChanges.h"
#include "document/DocumentCopy.h"
#include "document/DocumentStore.h"
#include "document/PublicationSave.h"
#include "document/Sqlite.h"
#include "document_window/PageMove.h"
#include "document_window/PageWriteLoop.h"
#include "document_window/UndoJournal.h"
#include "document_window/WindowImport.h"
#include "support/DocumentFixture.h"
#include "support/FakePlatform.h"
#include "support/TempDir.h"

#include <QFileInfo>

#include <gtest/gtest.h>

#include <functional>

namespace {

// One row of the table below. The name labels a failed expectation, and write does one complete
// write to the document at path, returning true when the writer reports success. The other path
// names a second document that the colour import reads from.
struct Writer
{
    const char *name;
    std::function<bool(const QString &path, const QString &other)> write;
};

// Each test runs the rows in this order on one document that is not rebuilt in between, so a row
// works on what the earlier rows left behind. A new row has to fit that state and must end in a
// single committed write to path.
const Writer kWriters[] = {
    {"store statement",
     [](const QString &path, const QString &) {
         return document::DocumentStore(path).latr_lisaaTietokantaan(
             QStringLiteral("update sivut set info=?1 where sivunumero=0"), {QStringLiteral("x")});
     }},
    {"store transaction",
     [](const QString &path, const QString &) {
         return document::DocumentStore(path).runInTransaction([](sqlite::Connection &db) {
             return db.exec(QStringLiteral("update sivut set info='y' where sivunumero=1"));
         });
     }},
    {"page picture",
     [](const QString &path, const QString &) {
         QString error;
         return canvas::writePagePicture(path, {0, 1}, QStringLiteral("AAAA"),
                                         QStringLiteral("2026-01-01 10:00:00"), &error);
     }},
    {"page move",
     [](const QString &path, const QString &) {
         // Only the outcome Moved counts as success, so a move that ends in another outcome fails
         // the row even though nothing is thrown.
         pagemove::Writer writer;
         return writer.write(path, pagemove::planMove({3}, 0), nullptr).outcome == pagemove::Outcome::Moved;
     }},
    {"context-menu command",
     [](const QString &path, const QString &) {
         PageCommandState state;
         state.command = FlatplanMenuCommand::HalfPage;
         state.divisionMark = true;
         state.division = 1;
         return PageWriteLoop::run(path, nullptr, {0, 2}, state);
     }},
    {"undo journal",
     [](const QString &path, const QString &) {
         // The journal's document takes a function that returns the path, not the path itself.
         FileUndoDocument doc([path] { return path; });
         return doc.writeAll({{QStringLiteral("update sivut set info='z' where sivunumero=2"), {}}}, {}, {});
     }},
    {"colour import",
     [](const QString &path, const QString &other) {
         // The import reads other and writes path, and the caller accepts only the key of path.
         return document::importFromDocument(path, 1, other, document::ImportMode::Colours, nullptr).status ==
                document::ImportResult::Status::Imported;
     }},
    {"colour list",
     [](const QString &path, const QString &) {
         return document::ColourTable(path)
             .insert(QStringLiteral("&c010203"), QStringLiteral("Ink"), QString())
             .has_value();
     }},
    {"publication save",
     [](const QString &path, const QString &) {
         document::PublicationEdit edit;
         edit.info = QStringLiteral("note");
         edit.arkin_sivumaara = 8;
         return document::savePublication(path, 1, edit, nullptr).status ==
                document::PublicationSaveResult::Status::Saved;
     }},
    // Last: the other writers need every page number in place.
    {"store delete",
     [](const QString &path, const QString &) {
         return document::DocumentStore(path).latr_poistaTietue(QStringLiteral("sivut"), QStringLiteral("1"));
     }},
};

// Gives each test two fresh documents and records the change notifications in keys. The connection
// is tied to receiver, so it ends with the fixture and the shared DocumentChanges object cannot
// call into a finished test.
class WriteNotification : public ::testing::Test
{
protected:
    void SetUp() override
    {
        testsupport::resetPlatform();
        path = dir.path("doc.pstrdb");
        other = dir.path("other.pstrdb");
        // A failed assertion in SetUp keeps the test body from running, so no writer meets a
        // half-made document.
        ASSERT_TRUE(testsupport::createPlainDocument(path, 8));
        ASSERT_TRUE(testsupport::createFixtureDocument(
            other, 4, 1, false, {}, {{QStringLiteral("&c00FF00"), QStringLiteral("Green")}}));
        // Each signal adds one entry, so keys shows how many notifications came as well as which
        // document they named.
        QObject::connect(&document::DocumentChanges::instance(), &document::DocumentChanges::changed,
                         &receiver, [this](const QString &key) { keys << key; });
    }
    void TearDown() override
    {
        // The fault hook is not part of the fixture and would outlive the test. Clearing it here
        // also covers a test that stopped early, as later writes would otherwise keep failing.
        sqlite::testing::setStatementFault(nullptr);
        testsupport::resetPlatform();
    }
    testsupport::TempDir dir;
    QString path, other;
    QObject receiver;
    QStringList keys;
};

TEST_F(WriteNotification, EveryWriterTellsOnceAfterItsCommit)
{
    const QString key = document::DocumentChanges::key(path);
    for (const Writer &w : kWriters) {
        keys.clear();
        EXPECT_TRUE(w.write(path, other)) << w.name;
        // Comparing the whole list rejects a missing notification, a repeated one and one that
        // names the other document.
        EXPECT_EQ(keys, QStringList{key}) << w.name;
    }
}

TEST_F(WriteNotification, AFailedWriteTellsNobody)
{
    // Every statement that changes rows fails as the database would fail it.
    sqlite::testing::setStatementFault([](const QString &sql) {
        // Trimming and lower-casing let "  UPDATE sivut" match as well. Other statements still
        // run, so a writer can read and get as far as its first row change.
        const QString s = sql.trimmed().toLower();
        return s.startsWith(QLatin1String("update")) || s.startsWith(QLatin1String("insert")) ||
               s.startsWith(QLatin1String("delete"));
    });
    for (const Writer &w : kWriters) {
        keys.clear();
        EXPECT_FALSE(w.write(path, other)) << w.name;
        EXPECT_TRUE(keys.isEmpty()) << w.name;
    }
}

} // namespace
