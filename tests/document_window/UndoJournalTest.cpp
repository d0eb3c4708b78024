#include "document_window/UndoJournal.h"

#include "document/TableSql.h"

#include "support/DocumentFixture.h"
#include "support/FakePlatform.h"
#include "support/TempDir.h"

#include <QFile>
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <utility>

namespace {

// A document of six plain pages (IDs 1..6, sivunumero 0..5) and the journal working on it.
class UndoJournalTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        testsupport::resetPlatform();
        path = dir.path(QStringLiteral("doc.pstrdb"));
        ASSERT_TRUE(testsupport::createPlainDocument(path, 6));
    }
    void TearDown() override { sqlite::testing::setStatementFault(nullptr); }

    // A write of this program, as its commands write: one transaction the journal sees committed, so
    // after a record it is that step's own write.
    void exec(const QString &sql, const QVariantList &values = {}) { write({{sql, values}}); }
    void write(const QList<QPair<QString, QVariantList>> &statements)
    {
        QString error;
        ASSERT_TRUE(document::writeDocument(
            path,
            [&](sqlite::Connection &db) {
                for (const auto &[sql, values] : statements) {
                    if (!db.exec(sql, values))
                        return false;
                }
                return true;
            },
            &error))
            << error.toStdString();
    }
    // The document again as new, with `pages` plain pages, and nothing said yet.
    void recreate(int pages)
    {
        ASSERT_TRUE(QFile::remove(path));
        ASSERT_TRUE(testsupport::createPlainDocument(path, pages));
        testsupport::resetPlatform();
    }
    // A write of another program, on a connection of its own.
    void outside(const QString &sql, const QVariantList &values = {})
    {
        sqlite::Connection db = sqlite::Connection::open(path);
        ASSERT_TRUE(db.exec(sql, values)) << db.error().toStdString();
    }
    static QPair<QString, QVariantList> textUpdate(qint64 id, const QString &value)
    {
        return {QStringLiteral("UPDATE sivut SET sivu0_teksti=? WHERE ID=?"), {value, id}};
    }
    QString text(qint64 id, const char *column)
    {
        sqlite::Connection db = sqlite::Connection::open(path);
        return db.query(QStringLiteral("SELECT * FROM sivut WHERE ID=?"), {id})
            .value(0)
            .text(QLatin1String(column));
    }
    qint64 number(qint64 id) { return text(id, "sivunumero").toLongLong(); }
    void setText(qint64 id, const QString &value)
    {
        exec(QStringLiteral("UPDATE sivut SET sivu0_teksti=? WHERE ID=?"), {value, id});
    }

    bool record(const QString &name, const QList<qint64> &keys)
    {
        return journal.record(name, QStringLiteral("sivut"), QStringLiteral("sivunumero"), keys);
    }

    testsupport::TempDir dir;
    QString path;
    FileUndoDocument document{[this] { return path; }};
    UndoJournal journal{document};
};

} // namespace

TEST_F(UndoJournalTest, RecordingNeedsKeysAndAcceptedNames)
{
    EXPECT_FALSE(record(QStringLiteral("Move"), {}));
    EXPECT_FALSE(journal.record(QStringLiteral("x"), QStringLiteral("sivut; DROP TABLE sivut"),
                                QStringLiteral("ID"), QList<qint64>{1}));
    EXPECT_FALSE(journal.record(QStringLiteral("x"), QStringLiteral("julkaisu"), QStringLiteral("ID"), 1));
    EXPECT_FALSE(
        journal.record(QStringLiteral("x"), QStringLiteral("sivut"), QStringLiteral("sivu0_teksti"), 1));
    EXPECT_FALSE(journal.hasSteps());
    EXPECT_EQ(journal.lastUndoId(), 0);

    EXPECT_TRUE(journal.record(QStringLiteral("Typing"), QStringLiteral("SIVUT"), QStringLiteral("id"), 2));
    ASSERT_EQ(journal.steps().size(), 1);
    EXPECT_EQ(journal.savedRows().value(0).ID, 2);
    EXPECT_EQ(journal.newestName(), QStringLiteral("Typing"));
}

TEST_F(UndoJournalTest, UndoIdsRunOnAcrossStepsAndUndos)
{
    ASSERT_TRUE(record(QStringLiteral("Colors"), {0, 1, 2}));
    ASSERT_TRUE(journal.undo());
    ASSERT_TRUE(record(QStringLiteral("Colors"), {3}));
    EXPECT_EQ(journal.steps().last().UndoTunnisteNumerot, (QList<qint64>{4}));
    EXPECT_EQ(journal.savedRows().size(), 4); // undone rows stay saved
}

TEST_F(UndoJournalTest, MoveStepWritesItsRowsBackInOrder)
{
    ASSERT_TRUE(record(QStringLiteral("Move"), {2, 3, 4, 5}));
    ASSERT_EQ(journal.steps().last().UndoTunnisteNumerot, (QList<qint64>{1, 2, 3, 4}));
    // A move renumbers the pages: ID 3..6 get 5, 2, 3, 4.
    exec(QStringLiteral("UPDATE sivut SET sivunumero=CASE ID WHEN 3 THEN 5 WHEN 4 THEN 2 WHEN 5 THEN 3 "
                        "WHEN 6 THEN 4 ELSE sivunumero END"));
    ASSERT_TRUE(journal.undo());
    for (qint64 id = 1; id <= 6; ++id)
        EXPECT_EQ(number(id), id - 1) << id;
    EXPECT_FALSE(journal.hasSteps());
    EXPECT_EQ(testsupport::dialogs().total(), 0);
}

TEST_F(UndoJournalTest, TwoUndosTakeTheNewestFirst)
{
    ASSERT_TRUE(journal.record(QStringLiteral("Typing"), QStringLiteral("sivut"), QStringLiteral("ID"), 1));
    setText(1, QStringLiteral("one"));
    ASSERT_TRUE(journal.record(QStringLiteral("Colors"), QStringLiteral("sivut"), QStringLiteral("ID"), 1));
    setText(1, QStringLiteral("two"));
    EXPECT_EQ(journal.newestName(), QStringLiteral("Colors"));
    ASSERT_TRUE(journal.undo());
    EXPECT_EQ(text(1, "sivu0_teksti"), QStringLiteral("one"));
    EXPECT_EQ(journal.newestName(), QStringLiteral("Typing"));
    ASSERT_TRUE(journal.undo());
    EXPECT_EQ(text(1, "sivu0_teksti"), QStringLiteral(""));
    EXPECT_FALSE(journal.undo()); // empty journal: nothing happens
}

TEST_F(UndoJournalTest, StepWhoseRowWasDeletedRestoresTheOthersSilently)
{
    ASSERT_TRUE(record(QStringLiteral("Colors"), {4, 5}));
    write({textUpdate(5, QStringLiteral("a")), textUpdate(6, QStringLiteral("b"))});
    outside(QStringLiteral("DELETE FROM sivut WHERE ID=6")); // the last page: the numbering stays whole
    ASSERT_TRUE(journal.undo());
    EXPECT_TRUE(text(5, "sivu0_teksti").isEmpty());
    sqlite::Connection db = sqlite::Connection::open(path);
    EXPECT_TRUE(db.query(QStringLiteral("SELECT * FROM sivut WHERE ID=6")).isEmpty()); // not recreated
    EXPECT_EQ(testsupport::dialogs().total(), 0);
}

// Undo never leaves the numbering broken: a restore that would is not written and the step stays.
// Here the step's own write took page ID 2 out of the numbering (to 6), and another program then
// changed the rest, so giving ID 2 back its index would break the numbering.
TEST_F(UndoJournalTest, UndoThatWouldDamageTheNumberingWritesNothing)
{
    struct Case
    {
        const char *name;
        const char *damage; // written after the step's write, outside the journal
    };
    const QList<Case> cases{
        {"another page took the saved index", "UPDATE sivut SET sivunumero=1 WHERE ID=3"},
        {"a page in front was deleted", "DELETE FROM sivut WHERE ID=1"},
        {"a page in the middle was deleted", "DELETE FROM sivut WHERE ID=4"},
        {"an index was written as text", "UPDATE sivut SET sivunumero='x' WHERE ID=4"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        recreate(6);
        UndoJournal fresh{document};
        ASSERT_TRUE(fresh.record(QStringLiteral("Colors"), QStringLiteral("sivut"),
                                 QStringLiteral("sivunumero"), QList<qint64>{1}));
        exec(QStringLiteral("UPDATE sivut SET sivunumero=6, sivu0_teksti='typed' WHERE ID=2"));
        outside(QString::fromLatin1(c.damage));
        EXPECT_FALSE(fresh.undo());
        EXPECT_EQ(text(2, "sivu0_teksti"), QStringLiteral("typed")); // rolled back
        EXPECT_EQ(fresh.steps().size(), 1);
        EXPECT_EQ(testsupport::dialogs().cautions.value(0), UndoJournal::numberingDamagedText());
    }
}

// Undo gives no page part back a colour the document no longer has: the step coloured page 1's part
// Editorial over Spot and typed on page 2, whose lower half is Classified; another program then changed
// the colours. A removed Spot writes nothing of the step, is told and keeps the step, which undoes once
// Spot is back under its ID. A colour a part names now and keeps (Classified) is left as it is.
TEST_F(UndoJournalTest, UndoGivesNoPartAColourTheDocumentNoLongerHas)
{
    struct Case
    {
        const char *name;
        const char *column; // of page 1
        const char *elsewhere;
        bool undone;
    };
    const QList<Case> cases{
        {"Spot removed", "sivu0_vari", "DELETE FROM varit WHERE ID=2", false},
        {"Spot removed, the lower half", "sivu1_vari", "DELETE FROM varit WHERE ID=2", false},
        {"Spot renamed", "sivu0_vari", "UPDATE varit SET varinselitys='Spot ad' WHERE ID=2", true},
        {"Spot recoloured", "sivu1_vari", "UPDATE varit SET varikoodi='&c00FF00' WHERE ID=2", true},
        {"Spot removed and put back under its ID", "sivu0_vari",
         "DELETE FROM varit WHERE ID=2; INSERT INTO varit(ID,varikoodi,varinselitys) "
         "VALUES(2,'&cFF0000','Spot')",
         true},
        {"Classified removed, still named by page 2", "sivu0_vari", "DELETE FROM varit WHERE ID=3", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        recreate(6);
        outside(
            QStringLiteral("INSERT INTO varit(ID,varikoodi,varinselitys) VALUES(1,'&c0000FF','Editorial'),"
                           "(2,'&cFF0000','Spot'),(3,'&c00FF00','Classified')"));
        const QString column = QString::fromLatin1(c.column);
        exec(QStringLiteral("UPDATE sivut SET sivun_jakaminen=1, %1='2' WHERE ID=1").arg(column));
        exec(QStringLiteral("UPDATE sivut SET sivun_jakaminen=1, sivu1_vari='3' WHERE ID=2"));
        UndoJournal fresh{document};
        ASSERT_TRUE(fresh.record(QStringLiteral("Colors"), QStringLiteral("sivut"), QStringLiteral("ID"),
                                 QList<qint64>{1, 2}));
        write({{QStringLiteral("UPDATE sivut SET %1='1' WHERE ID=1").arg(column), {}},
               textUpdate(2, QStringLiteral("typed"))});
        for (const QString &sql : QString::fromLatin1(c.elsewhere).split(QLatin1Char(';')))
            outside(sql.trimmed());

        EXPECT_EQ(fresh.undo(), c.undone);
        if (c.undone) {
            EXPECT_EQ(text(1, c.column), QStringLiteral("2"));
            EXPECT_EQ(text(2, "sivu0_teksti"), QString());
            EXPECT_EQ(text(2, "sivu1_vari"), QStringLiteral("3"));
            EXPECT_EQ(testsupport::dialogs().total(), 0);
            EXPECT_FALSE(fresh.hasSteps());
            continue;
        }
        EXPECT_EQ(text(1, c.column), QStringLiteral("1"));
        EXPECT_EQ(text(2, "sivu0_teksti"), QStringLiteral("typed")); // nothing of the step is written
        EXPECT_EQ(testsupport::dialogs().cautions, QStringList{UndoJournal::colourRemovedText()});
        EXPECT_EQ(testsupport::sound().beeps, 1);
        ASSERT_EQ(fresh.steps().size(), 1);
        outside(QStringLiteral("INSERT INTO varit(ID,varikoodi,varinselitys) VALUES(2,'&cFF0000','Spot')"));
        EXPECT_TRUE(fresh.undo());
        EXPECT_EQ(text(1, c.column), QStringLiteral("2"));
        EXPECT_EQ(text(2, "sivu0_teksti"), QString());
    }
}

// A restore that gives the step's rows back only the indexes they hold among themselves leaves the
// numbering exactly as whole as it found it: damage another program did to other rows neither stops
// it nor is it Undo's to mend.
TEST_F(UndoJournalTest, UndoThatOnlyPermutesItsRowsLeavesOtherRowsAlone)
{
    ASSERT_TRUE(record(QStringLiteral("Move"), {1, 2}));
    exec(QStringLiteral("UPDATE sivut SET sivunumero=CASE ID WHEN 2 THEN 2 ELSE 1 END WHERE ID IN (2, 3)"));
    outside(QStringLiteral("UPDATE sivut SET sivunumero=4 WHERE ID=6")); // pages 4 and 5 share an index
    EXPECT_TRUE(journal.undo());
    EXPECT_EQ(number(2), 1);
    EXPECT_EQ(number(3), 2);
    EXPECT_EQ(number(6), 4);
    EXPECT_EQ(testsupport::dialogs().total(), 0);
}

TEST_F(UndoJournalTest, FailedUndoRollsBackReportsAndKeepsTheStep)
{
    ASSERT_TRUE(record(QStringLiteral("Colors"), {0, 1, 2}));
    write({textUpdate(1, QStringLiteral("new")), textUpdate(2, QStringLiteral("new")),
           textUpdate(3, QStringLiteral("new"))});
    // The third row's write fails; the first two must not stay written.
    int updates = 0;
    sqlite::testing::setStatementFault(
        [&updates](const QString &sql) { return sql.startsWith(QLatin1String("UPDATE")) && ++updates == 3; });
    EXPECT_FALSE(journal.undo());
    sqlite::testing::setStatementFault(nullptr);
    for (qint64 id = 1; id <= 3; ++id)
        EXPECT_EQ(text(id, "sivu0_teksti"), QStringLiteral("new")) << id;
    EXPECT_EQ(journal.steps().size(), 1);
    EXPECT_EQ(testsupport::dialogs().messages.size(), 1);

    EXPECT_TRUE(journal.undo());
    EXPECT_EQ(text(3, "sivu0_teksti"), QStringLiteral(""));
}

TEST_F(UndoJournalTest, VanishedFileRecordsNoStepAndIsNeverRecreated)
{
    ASSERT_TRUE(QFile::remove(path));
    // The edit could not be undone, so no step: the caller writes nothing, and the user is told.
    EXPECT_FALSE(journal.record(QStringLiteral("Typing"), QStringLiteral("sivut"), QStringLiteral("ID"), 4));
    EXPECT_FALSE(journal.hasSteps());
    EXPECT_EQ(journal.lastUndoId(), 0);
    EXPECT_EQ(testsupport::sound().beeps, 1);
    EXPECT_EQ(testsupport::dialogs().cautions.value(0), UndoJournal::notRecordedText());
    EXPECT_FALSE(QFile::exists(path));

    // A step with saved rows whose file is gone: the write fails, is reported, and the step stays.
    ASSERT_TRUE(testsupport::createPlainDocument(path, 2));
    ASSERT_TRUE(record(QStringLiteral("Colors"), {0}));
    ASSERT_TRUE(QFile::remove(path));
    testsupport::resetPlatform();
    EXPECT_FALSE(journal.undo());
    EXPECT_EQ(journal.steps().size(), 1);
    EXPECT_EQ(testsupport::dialogs().messages.value(0), FileUndoDocument::cannotOpenText());
    EXPECT_FALSE(QFile::exists(path));
}

TEST_F(UndoJournalTest, DiscardDropsOnlyTheStepJustRecorded)
{
    ASSERT_TRUE(record(QStringLiteral("Colors"), {0}));
    ASSERT_TRUE(record(QStringLiteral("Move"), {1}));
    journal.discardLastRecorded();
    ASSERT_EQ(journal.steps().size(), 1);
    EXPECT_EQ(journal.newestName(), QStringLiteral("Colors"));
    journal.discardLastRecorded(); // nothing recorded since: keeps the older step
    EXPECT_EQ(journal.steps().size(), 1);
}

TEST_F(UndoJournalTest, PruningScenarios)
{
    journal.prune(); // empty journal
    EXPECT_FALSE(journal.hasSteps());

    // The same text saved again within the same second changes nothing.
    exec(QStringLiteral("UPDATE sivut SET sivu0_teksti='Title', muutospv='2031-01-01 10:00:00' WHERE ID=1"));
    ASSERT_TRUE(journal.record(QStringLiteral("Typing"), QStringLiteral("sivut"), QStringLiteral("ID"), 1));
    exec(QStringLiteral("UPDATE sivut SET sivu0_teksti='Title', muutospv='2031-01-01 10:00:00' WHERE ID=1"));
    journal.prune();
    EXPECT_FALSE(journal.hasSteps());

    // Saved again later, it stamped a new change time, which Undo gives back: the step stays.
    ASSERT_TRUE(journal.record(QStringLiteral("Typing"), QStringLiteral("sivut"), QStringLiteral("ID"), 1));
    exec(QStringLiteral("UPDATE sivut SET sivu0_teksti='Title', muutospv='2031-01-01 10:00:05' WHERE ID=1"));
    journal.prune();
    EXPECT_EQ(journal.steps().size(), 1);
    ASSERT_TRUE(journal.undo());
    EXPECT_EQ(text(1, "muutospv"), QStringLiteral("2031-01-01 10:00:00"));

    // A change of letter case is a change Undo would revert, so the step stays.
    ASSERT_TRUE(journal.record(QStringLiteral("Typing"), QStringLiteral("sivut"), QStringLiteral("ID"), 1));
    setText(1, QStringLiteral("TITLE"));
    journal.prune();
    EXPECT_EQ(journal.steps().size(), 1);
}

// An older step is never dropped over a newer one: the newer step's saved rows hold the state the
// older step's write left, and undoing them out of order would bring back what was undone.
TEST_F(UndoJournalTest, RedToBlueToRedKeepsBothSteps)
{
    auto setColour = [&](const char *c) {
        exec(QStringLiteral("UPDATE sivut SET sivu0_vari=? WHERE ID=1"), {c});
    };
    outside(QStringLiteral(
        "INSERT INTO varit(varikoodi,varinselitys) VALUES('&cFF0000','Red'),('&c0000FF','Blue')"));
    setColour("1"); // red
    ASSERT_TRUE(record(QStringLiteral("Colors"), {0}));
    setColour("2"); // blue
    journal.prune();
    ASSERT_TRUE(record(QStringLiteral("Colors"), {0}));
    setColour("1"); // red again
    journal.prune();
    ASSERT_EQ(journal.steps().size(), 2);
    ASSERT_TRUE(journal.undo());
    EXPECT_EQ(text(1, "sivu0_vari"), QStringLiteral("2"));
    journal.prune(); // the first step would still change the colour: it stays
    ASSERT_TRUE(journal.undo());
    EXPECT_EQ(text(1, "sivu0_vari"), QStringLiteral("1"));
    EXPECT_FALSE(journal.hasSteps());
}

// Pruning stops at the first step that would still change something, newest first.
TEST_F(UndoJournalTest, PruningTakesOnlyFromTheNewestEnd)
{
    ASSERT_TRUE(journal.record(QStringLiteral("Typing"), QStringLiteral("sivut"), QStringLiteral("ID"), 1));
    setText(1, QStringLiteral("changed"));
    ASSERT_TRUE(record(QStringLiteral("Colors"), {2})); // changes nothing
    ASSERT_TRUE(record(QStringLiteral("Move"), {3}));
    exec(QStringLiteral("UPDATE sivut SET sivu0_vari='5' WHERE ID=4"));
    ASSERT_TRUE(record(QStringLiteral("Colors"), {4})); // changes nothing
    journal.prune();
    // The newest went; the move stops the pruning, so the unchanged step behind it stays.
    ASSERT_EQ(journal.steps().size(), 3);
    EXPECT_EQ(journal.newestName(), QStringLiteral("Move"));
    ASSERT_TRUE(journal.undo());
    journal.prune();
    ASSERT_EQ(journal.steps().size(), 1);
    EXPECT_EQ(journal.newestName(), QStringLiteral("Typing"));
}

TEST_F(UndoJournalTest, PictureAfterColourStaysSoUndoNeverDropsThePictureUnasked)
{
    ASSERT_TRUE(record(QStringLiteral("Colors"), {0}));
    exec(QStringLiteral("UPDATE sivut SET sivu0_vari='2' WHERE ID=1"));
    journal.prune();
    ASSERT_TRUE(record(QStringLiteral("Add picture"), {0}));
    exec(QStringLiteral("UPDATE sivut SET sivun_kuva='iVBORw0KGgo=' WHERE ID=1"));
    journal.prune();
    ASSERT_EQ(journal.steps().size(), 2);
    EXPECT_EQ(journal.newestName(), QStringLiteral("Add picture"));

    // Undo takes back the picture alone; the colour step is still there for the next Undo.
    ASSERT_TRUE(journal.undo());
    EXPECT_EQ(text(1, "sivun_kuva"), QStringLiteral(""));
    EXPECT_EQ(text(1, "sivu0_vari"), QStringLiteral("2"));
    EXPECT_EQ(journal.newestName(), QStringLiteral("Colors"));
}

TEST_F(UndoJournalTest, PruningKeepsStepsWithAnyChangedRow)
{
    ASSERT_TRUE(record(QStringLiteral("Colors"), {0, 1, 2}));
    setText(2, QStringLiteral("changed"));
    ASSERT_TRUE(record(QStringLiteral("Move"), {3, 4}));
    exec(QStringLiteral("UPDATE sivut SET sivunumero=sivunumero WHERE ID IN (4, 5)")); // same indexes again
    journal.prune();
    ASSERT_EQ(journal.steps().size(), 1);
    EXPECT_EQ(journal.newestName(), QStringLiteral("Colors"));
    EXPECT_EQ(journal.steps().first().UndoTunnisteNumerot.size(), 3);

    // A row that cannot be read counts as changed.
    sqlite::testing::setStatementFault(
        [](const QString &sql) { return sql.startsWith(QLatin1String("SELECT")); });
    exec(QStringLiteral("UPDATE sivut SET sivu0_teksti=NULL WHERE ID=2"));
    journal.prune();
    EXPECT_EQ(journal.steps().size(), 1);
    sqlite::testing::setStatementFault(nullptr);
    journal.prune();
    EXPECT_FALSE(journal.hasSteps());
}

TEST_F(UndoJournalTest, UndoGivesNullFieldsBackAsNull)
{
    // The plain pages hold NULL colours, texts and picture; the edit writes values over them.
    exec(QStringLiteral("UPDATE sivut SET sivun_jakaminen=NULL, muuttaja=NULL WHERE ID=2"));
    ASSERT_TRUE(record(QStringLiteral("Page Arrangement"), {1}));
    exec(QStringLiteral("UPDATE sivut SET sivun_jakaminen=1, sivu0_vari='3', sivun_kuva='iVBORw0KGgo=', "
                        "muuttaja='me' WHERE ID=2"));
    ASSERT_TRUE(journal.undo());
    sqlite::Connection db = sqlite::Connection::open(path);
    const sqlite::Row row = db.query(QStringLiteral("SELECT * FROM sivut WHERE ID=2")).value(0);
    for (const char *column : {"sivun_jakaminen", "sivu0_vari", "sivu0_teksti", "sivun_kuva", "muuttaja"})
        EXPECT_TRUE(row.isNull(QLatin1String(column))) << column;
    EXPECT_EQ(row.integer(QStringLiteral("sivunumero")), 1);

    // Pruning compares as stored: an empty text written over NULL is a change Undo takes back.
    ASSERT_TRUE(record(QStringLiteral("Horizontal Text"), {1}));
    exec(QStringLiteral("UPDATE sivut SET sivu0_teksti='' WHERE ID=2"));
    journal.prune();
    ASSERT_TRUE(journal.hasSteps());
    ASSERT_TRUE(journal.undo());
    EXPECT_TRUE(sqlite::Connection::open(path)
                    .query(QStringLiteral("SELECT * FROM sivut WHERE ID=2"))
                    .value(0)
                    .isNull(QStringLiteral("sivu0_teksti")));
}

// More keys than one select binds: each key still gets its own rows, in the order of the keys.
TEST_F(UndoJournalTest, ManyKeysKeepTheirOrderAcrossSelects)
{
    constexpr int kPages = 1200;
    ASSERT_TRUE(QFile::remove(path));
    ASSERT_TRUE(testsupport::createPlainDocument(path, kPages));
    // Descending, with a key that matches no page in the middle and one key given twice.
    QList<qint64> keys;
    for (qint64 k = kPages - 1; k >= 0; --k) {
        keys << k;
        if (k == 600)
            keys << 5000 << 1100;
    }
    ASSERT_TRUE(record(QStringLiteral("Move"), keys));
    const QList<TietokantaTiedotLuokka> &saved = journal.savedRows();
    ASSERT_EQ(saved.size(), keys.size());
    for (qsizetype i = 0; i < keys.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(saved.at(i).UndoTunnistenumero, i + 1);
        const qint64 key = keys.at(i);
        EXPECT_EQ(saved.at(i).ID, key == 5000 ? 0 : key + 1);
        EXPECT_EQ(saved.at(i).sivunumero, key == 5000 ? 0 : key);
    }

    // Nothing changed: the step goes. A change on a page only the second select reads keeps it.
    journal.prune();
    EXPECT_FALSE(journal.hasSteps());
    ASSERT_TRUE(record(QStringLiteral("Move"), keys));
    setText(50, QStringLiteral("changed"));
    journal.prune();
    ASSERT_EQ(journal.steps().size(), 1);
    // Undone after the whole order was reversed, every page is back.
    ASSERT_TRUE(record(QStringLiteral("Move"), keys));
    exec(QStringLiteral("UPDATE sivut SET sivunumero=?1 - 1 - sivunumero"), {kPages});
    ASSERT_TRUE(journal.undo());
    ASSERT_TRUE(journal.undo());
    sqlite::Connection db = sqlite::Connection::open(path);
    EXPECT_EQ(db.query(QStringLiteral("SELECT ID FROM sivut WHERE sivunumero <> ID - 1")).size(), 0);
    EXPECT_EQ(text(50, "sivu0_teksti"), QStringLiteral(""));
    EXPECT_EQ(testsupport::dialogs().total(), 0);
}

// A key column holding other than integers (a foreign file's own column type) is matched as SQL
// compares it: a real 4.0 equals the key 4, and the saved row is the last matching row.
TEST_F(UndoJournalTest, KeysStoredAsRealsMatchAsSqlCompares)
{
    ASSERT_TRUE(QFile::remove(path));
    {
        sqlite::Connection db = sqlite::Connection::create(path);
        ASSERT_TRUE(db.exec(QStringLiteral("CREATE TABLE sivut(ID integer PRIMARY KEY, sivunumero, "
                                           "sivu0_teksti varchar)")));
        ASSERT_TRUE(
            db.exec(QStringLiteral("INSERT INTO sivut VALUES(1, 4, 'a'), (2, 4.0, 'b'), (3, '4', 'c'), "
                                   "(4, 5, 'd')")));
    }
    ASSERT_TRUE(record(QStringLiteral("Move"), {4, 5}));
    ASSERT_EQ(journal.savedRows().size(), 2);
    EXPECT_EQ(journal.savedRows().at(0).sivu0_teksti, QStringLiteral("b"));
    EXPECT_EQ(journal.savedRows().at(1).sivu0_teksti, QStringLiteral("d"));
}

// Undo writes back only over what the step's own write left. Another program's or another window's
// later write to a row of the step makes Undo write nothing at all, say so, and drop that step; the
// older steps stay and still undo.
TEST_F(UndoJournalTest, UndoAfterAWriteElsewhereWritesNothingOfOurs)
{
    struct Case
    {
        const char *name;
        const char *elsewhere; // run after the step's own write; empty for none
        bool undone;
    };
    const QList<Case> cases{
        {"nothing else written", "", true},
        {"the other half's text", "UPDATE sivut SET sivu1_teksti='theirs' WHERE ID=3", false},
        {"the typed text itself", "UPDATE sivut SET sivu0_teksti='theirs' WHERE ID=3", false},
        {"only the change time", "UPDATE sivut SET muutospv='2031-05-05 05:05:05' WHERE ID=3", false},
        {"the same text as a blob", "UPDATE sivut SET sivu0_teksti=x'37' WHERE ID=3", false},
        {"another page only", "UPDATE sivut SET sivu1_teksti='theirs' WHERE ID=4", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        recreate(6);
        UndoJournal fresh{document};
        ASSERT_TRUE(fresh.record(QStringLiteral("Colors"), QStringLiteral("sivut"), QStringLiteral("ID"), 1));
        exec(QStringLiteral("UPDATE sivut SET sivu0_vari='2' WHERE ID=1"));
        ASSERT_TRUE(fresh.record(QStringLiteral("Typing"), QStringLiteral("sivut"), QStringLiteral("ID"), 3));
        exec(QStringLiteral("UPDATE sivut SET sivu0_teksti='7', muutospv='2031-01-01 10:00:00' WHERE ID=3"));
        if (*c.elsewhere)
            outside(QString::fromLatin1(c.elsewhere));
        sqlite::Connection db = sqlite::Connection::open(path);
        const QString before = db.query(QStringLiteral("SELECT quote(sivu0_teksti) || quote(sivu1_teksti) || "
                                                       "quote(muutospv) AS r FROM sivut WHERE ID=3"))
                                   .value(0)
                                   .text(QStringLiteral("r"));

        EXPECT_EQ(fresh.undo(), c.undone);
        const QString after = db.query(QStringLiteral("SELECT quote(sivu0_teksti) || quote(sivu1_teksti) || "
                                                      "quote(muutospv) AS r FROM sivut WHERE ID=3"))
                                  .value(0)
                                  .text(QStringLiteral("r"));
        if (c.undone) {
            EXPECT_EQ(text(3, "sivu0_teksti"), QString());
            EXPECT_EQ(testsupport::dialogs().total(), 0);
        } else {
            EXPECT_EQ(after, before) << "nothing of ours is written over theirs";
            EXPECT_EQ(testsupport::dialogs().cautions.value(0), UndoJournal::changedElsewhereText());
            EXPECT_EQ(testsupport::sound().beeps, 1);
        }
        // The refused step is gone; the older one is still there and undoes.
        ASSERT_EQ(fresh.steps().size(), 1);
        EXPECT_EQ(fresh.newestName(), QStringLiteral("Colors"));
        EXPECT_TRUE(fresh.undo());
        EXPECT_EQ(text(1, "sivu0_vari"), QString());
    }
}

// A write of this program that is not the step's own (another window's command, or a write after the
// step's) counts as a change elsewhere too.
TEST_F(UndoJournalTest, OnlyTheStepsOwnWriteCountsAsOurs)
{
    ASSERT_TRUE(journal.record(QStringLiteral("Typing"), QStringLiteral("sivut"), QStringLiteral("ID"), 2));
    setText(2, QStringLiteral("ours"));
    journal.prune(); // a click: the step stays
    setText(2, QStringLiteral("another window's")); // no step of this journal
    EXPECT_FALSE(journal.undo());
    EXPECT_EQ(text(2, "sivu0_teksti"), QStringLiteral("another window's"));
    EXPECT_FALSE(journal.hasSteps());

    // The step's write failing in its own commit witness keeps nothing of the write.
    ASSERT_TRUE(journal.record(QStringLiteral("Typing"), QStringLiteral("sivut"), QStringLiteral("ID"), 2));
    sqlite::testing::setStatementFault(
        [](const QString &sql) { return sql.startsWith(QLatin1String("SELECT * FROM sivut WHERE ID IN")); });
    EXPECT_FALSE(document::writeDocument(path, [](sqlite::Connection &db) {
        return db.exec(QStringLiteral("UPDATE sivut SET sivu0_teksti='lost' WHERE ID=2"));
    }));
    sqlite::testing::setStatementFault(nullptr);
    EXPECT_EQ(text(2, "sivu0_teksti"), QStringLiteral("another window's"));
}

// Another document renamed over the open file: the journal's steps were read from the old file and
// are never written into the new one.
TEST_F(UndoJournalTest, AReplacedFileClearsTheJournalAndGetsNothingWritten)
{
    ASSERT_TRUE(journal.record(QStringLiteral("Typing"), QStringLiteral("sivut"), QStringLiteral("ID"), 2));
    setText(2, QStringLiteral("typed"));
    const QString other = dir.path(QStringLiteral("other.pstrdb"));
    ASSERT_TRUE(testsupport::createPlainDocument(other, 6));
    {
        sqlite::Connection db = sqlite::Connection::open(other);
        ASSERT_TRUE(db.exec(QStringLiteral("UPDATE sivut SET sivu0_teksti='theirs' WHERE ID=2")));
    }
    ASSERT_EQ(::rename(QFile::encodeName(other).constData(), QFile::encodeName(path).constData()), 0);

    EXPECT_FALSE(journal.undo());
    EXPECT_EQ(text(2, "sivu0_teksti"), QStringLiteral("theirs"));
    EXPECT_FALSE(journal.hasSteps());
    EXPECT_EQ(testsupport::dialogs().cautions.value(0), UndoJournal::replacedText());

    // The same file moved away and back keeps its steps; another file in its place clears them.
    ASSERT_TRUE(journal.record(QStringLiteral("Typing"), QStringLiteral("sivut"), QStringLiteral("ID"), 2));
    setText(2, QStringLiteral("typed again"));
    const QString aside = dir.path(QStringLiteral("aside.pstrdb"));
    ASSERT_TRUE(QFile::rename(path, aside));
    EXPECT_FALSE(journal.forgetIfReplaced()); // missing: nothing to compare with
    ASSERT_TRUE(QFile::rename(aside, path));
    EXPECT_FALSE(journal.forgetIfReplaced());
    EXPECT_TRUE(journal.hasSteps());
    ASSERT_TRUE(QFile::copy(path, aside));
    ASSERT_EQ(::rename(QFile::encodeName(aside).constData(), QFile::encodeName(path).constData()), 0);
    EXPECT_TRUE(journal.forgetIfReplaced());
    EXPECT_FALSE(journal.hasSteps());
}

// What the journal reads. A record of n keys takes at most one select per 999 keys. After the step's
// own write the journal knows the rows without reading them, so pruning (every click) reads nothing
// until the document changes again; another program's write makes the next pruning read, once.
TEST_F(UndoJournalTest, ReadsOneSelectPer999KeysAndNothingWhileTheDocumentStaysAsItWas)
{
    for (const int n : {1, 999, 1000, 2048}) {
        SCOPED_TRACE(n);
        recreate(n);
        UndoJournal fresh{document};
        for (const char *column : {"ID", "sivunumero"}) {
            QList<qint64> keys;
            for (qint64 i = 0; i < n; ++i)
                keys << (QLatin1String(column) == QLatin1String("ID") ? i + 1 : i);
            const int before = fresh.reads();
            ASSERT_TRUE(fresh.record(QStringLiteral("Move"), QStringLiteral("sivut"), QLatin1String(column), keys));
            EXPECT_LE(fresh.reads() - before, (n + 998) / 999) << column;
            fresh.discardLastRecorded();
        }

        QList<qint64> ids;
        for (qint64 i = 1; i <= n; ++i)
            ids << i;
        ASSERT_TRUE(fresh.record(QStringLiteral("Move"), QStringLiteral("sivut"), QStringLiteral("ID"), ids));
        exec(QStringLiteral("UPDATE sivut SET muutospv='2031-02-02 02:02:02'"));
        const int afterWrite = fresh.reads();
        fresh.prune();
        fresh.prune();
        EXPECT_EQ(fresh.reads(), afterWrite) << "pruning with the document unchanged";
        ASSERT_EQ(fresh.steps().size(), 1);

        outside(QStringLiteral("UPDATE sivut SET sivu1_teksti='theirs' WHERE ID=1"));
        fresh.prune();
        EXPECT_GT(fresh.reads(), afterWrite);
        EXPECT_LE(fresh.reads() - afterWrite, (n + 998) / 999);
        const int afterOutside = fresh.reads();
        fresh.prune();
        EXPECT_EQ(fresh.reads(), afterOutside);
        EXPECT_EQ(fresh.steps().size(), 1);
    }
}

namespace {

// The document file as the journal writes it, with another file renamed over it in the moment after
// Undo's own check of the file and before its restoring transaction begins.
class RenamedBeforeRestoring : public UndoDocument
{
public:
    RenamedBeforeRestoring(UndoDocument &file, std::function<void()> rename)
        : m_file(file), m_rename(std::move(rename))
    {
    }
    std::optional<QList<sqlite::Row>> select(const BoundSql &query) override { return m_file.select(query); }
    bool writeAll(const QList<BoundSql> &statements, const WriteCheck &before,
                  const WriteCheck &after) override
    {
        if (m_rename)
            std::exchange(m_rename, {})();
        return m_file.writeAll(statements, before, after);
    }
    QString undoDocumentPath() const override { return m_file.undoDocumentPath(); }

private:
    UndoDocument &m_file;
    std::function<void()> m_rename;
};

} // namespace

// A copy of the document, its rows exactly as the step's write left them, renamed over the file once
// Undo has looked at the file: the restoring transaction finds the other file and writes nothing.
TEST_F(UndoJournalTest, AFileRenamedOverTheDocumentDuringUndoGetsNothingWritten)
{
    const QString copy = dir.path(QStringLiteral("copy.pstrdb"));
    RenamedBeforeRestoring renamed(document, [&] {
        ASSERT_TRUE(QFile::copy(path, copy));
        ASSERT_EQ(::rename(QFile::encodeName(copy).constData(), QFile::encodeName(path).constData()), 0);
    });
    UndoJournal racing{renamed};
    ASSERT_TRUE(racing.record(QStringLiteral("Typing"), QStringLiteral("sivut"), QStringLiteral("ID"), 2));
    setText(2, QStringLiteral("typed"));

    EXPECT_FALSE(racing.undo());
    EXPECT_EQ(text(2, "sivu0_teksti"), QStringLiteral("typed"));
    EXPECT_FALSE(racing.hasSteps());
    EXPECT_EQ(testsupport::dialogs().cautions, QStringList{UndoJournal::replacedText()});
}

// Page rows written without a step (the page count changed: the last rows went, blank rows came): the
// steps whose rows are all still there stay and undo; a step that lost a row goes. When the rows
// cannot be read, nothing is kept and the user is told why.
TEST_F(UndoJournalTest, RowsWrittenWithoutAStepDropOnlyTheStepsThatLostARow)
{
    ASSERT_TRUE(journal.record(QStringLiteral("Typing"), QStringLiteral("sivut"), QStringLiteral("ID"), 2));
    setText(2, QStringLiteral("T1"));
    ASSERT_TRUE(record(QStringLiteral("Colors"), {3, 5}));
    write({textUpdate(4, QStringLiteral("four")), textUpdate(6, QStringLiteral("six"))});
    ASSERT_TRUE(journal.record(QStringLiteral("Typing"), QStringLiteral("sivut"), QStringLiteral("ID"), 3));
    setText(3, QStringLiteral("three"));
    // Two pages fewer, then three more: IDs 5 and 6 go, 5, 6 and 7 come back blank.
    write({{QStringLiteral("DELETE FROM sivut WHERE sivunumero >= 4"), {}}});
    write({{QStringLiteral("INSERT INTO sivut(sivunumero) VALUES (4), (5), (6)"), {}}});
    journal.keepRestorableSteps(); // IDs 5 and 6 stand again, but as other rows: Undo compares them
    ASSERT_EQ(journal.steps().size(), 3);
    write({{QStringLiteral("DELETE FROM sivut WHERE sivunumero >= 4"), {}}});
    journal.keepRestorableSteps();

    ASSERT_EQ(journal.steps().size(), 2);
    EXPECT_EQ(journal.steps().at(0).ToimenpiteenNimi, QStringLiteral("Typing"));
    EXPECT_EQ(journal.steps().at(1).ToimenpiteenNimi, QStringLiteral("Typing"));
    EXPECT_TRUE(journal.undo());
    EXPECT_EQ(text(3, "sivu0_teksti"), QString());
    EXPECT_TRUE(journal.undo());
    EXPECT_EQ(text(2, "sivu0_teksti"), QString());
    EXPECT_EQ(text(4, "sivu0_teksti"), QStringLiteral("four")) << "the dropped step wrote nothing";
    EXPECT_EQ(testsupport::dialogs().total(), 0);

    ASSERT_TRUE(journal.record(QStringLiteral("Typing"), QStringLiteral("sivut"), QStringLiteral("ID"), 2));
    setText(2, QStringLiteral("T2"));
    sqlite::testing::setStatementFault(
        [](const QString &sql) { return sql.startsWith(QLatin1String("SELECT ID, sivunumero FROM sivut")); });
    journal.keepRestorableSteps();
    sqlite::testing::setStatementFault(nullptr);
    EXPECT_FALSE(journal.hasSteps());
    EXPECT_EQ(testsupport::dialogs().cautions, QStringList{UndoJournal::clearedUnreadText()});
}
