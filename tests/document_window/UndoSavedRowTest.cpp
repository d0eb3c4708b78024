/*
 * Tests how a database row is saved for undo and turned back into an UPDATE. Rows reach
 * TallennaRSarvot either built by hand with rowOf or read from a real document, and the tests look
 * at the filled fields, at the NULL flags and at the statement that PalautaTallennetutArvot
 * builds. The first tests need no database. The last one runs the whole path against SQLite:
 * store, save, change, write back, read again. Filling has to come before asking for the
 * statement, as the table name, the ID and the NULL flags all come from the fill.
 */
#include "document_window/UndoSavedRow.h"

#include "support/DocumentFixture.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace {

// Opens a connection of its own for each call, so a test sees what is in the file and not the
// state of an earlier connection. A failed query is reported with EXPECT, since a function that
// returns a value cannot use ASSERT; the rows are still returned and the caller goes on.
QList<sqlite::Row> selectRows(const QString &path, const QString &sql, const QVariantList &values = {})
{
    sqlite::Connection db = sqlite::Connection::open(path);
    bool ok = false;
    QList<sqlite::Row> rows = db.query(sql, values, &ok);
    EXPECT_TRUE(ok) << db.error().toStdString();
    return rows;
}

// ASSERT_TRUE leaves only this helper when the statement fails. The calling test is marked as
// failed but carries on with its next line.
void execSql(const QString &path, const QString &sql, const QVariantList &values = {})
{
    sqlite::Connection db = sqlite::Connection::open(path);
    ASSERT_TRUE(db.exec(sql, values)) << db.error().toStdString() << " in " << sql.toStdString();
}

// Fields keep the order and the letter case they are given in, and a default QVariant stands for
// NULL.
sqlite::Row rowOf(std::initializer_list<std::pair<const char *, QVariant>> fields)
{
    sqlite::Row row;
    for (const auto &[name, value] : fields)
        row.append(QString::fromLatin1(name), value);
    return row;
}

} // namespace

TEST(UndoSavedRow, FillsFromFieldsWhateverTheirLetterCase)
{
    const QList<sqlite::Row> rows{rowOf({{"SIVUNUMERO", 7},
                                         {"Sivu0_Teksti", QStringLiteral("Cover story")},
                                         {"id", 42},
                                         {"unknown_column", QStringLiteral("x")},
                                         {"table", QStringLiteral("julkaisu")},
                                         {"UndoTunnistenumero", 99}})};
    TietokantaTiedotLuokka saved;
    // The row claims table "julkaisu" and number 99, but the arguments win: the checks below
    // expect "sivut" and 5. A column without a matching property, such as unknown_column, is
    // passed over.
    saved.TallennaRSarvot(5, QStringLiteral("sivut"), &rows);
    EXPECT_EQ(saved.sivunumero, 7);
    EXPECT_EQ(saved.sivu0_teksti, QStringLiteral("Cover story"));
    EXPECT_EQ(saved.ID, 42);
    // Bookkeeping properties never come from a field.
    EXPECT_EQ(saved.table, QStringLiteral("sivut"));
    EXPECT_EQ(saved.UndoTunnistenumero, 5);
}

TEST(UndoSavedRow, NullsReadAsZeroEmptyOrNoDate)
{
    const QList<sqlite::Row> rows{rowOf({{"ID", 3},
                                         {"sivun_jakaminen", QVariant()},
                                         {"sivu1_vari", QVariant()},
                                         {"kirjauspv", QVariant()},
                                         {"muutospv", QStringLiteral("2026-05-04 13:14:15")},
                                         {"deadline", QStringLiteral("2027-03-01")}})};
    TietokantaTiedotLuokka saved;
    // These three start with leftover values so that the checks show the fill clearing them. On a
    // fresh object, 0, empty and no date could just as well be the defaults.
    saved.sivun_jakaminen = 9;
    saved.sivu1_vari = QStringLiteral("stale");
    saved.kirjauspv = QDateTime::currentDateTime();
    saved.TallennaRSarvot(1, QStringLiteral("sivut"), &rows);
    EXPECT_EQ(saved.sivun_jakaminen, 0);
    EXPECT_TRUE(saved.sivu1_vari.isEmpty());
    EXPECT_TRUE(saved.isNullColumn(QStringLiteral("sivun_jakaminen")));
    EXPECT_TRUE(saved.isNullColumn(QStringLiteral("SIVU1_VARI")));
    EXPECT_FALSE(saved.isNullColumn(QStringLiteral("ID")));
    EXPECT_FALSE(saved.isNullColumn(QStringLiteral("sivu2_vari"))); // no field: not NULL either
    EXPECT_FALSE(saved.kirjauspv.has_value());
    ASSERT_TRUE(saved.muutospv.has_value());
    // Text with a time is read to the second; the deadline below has a date alone and is accepted
    // too.
    EXPECT_EQ(*saved.muutospv, QDateTime(QDate(2026, 5, 4), QTime(13, 14, 15)));
    ASSERT_TRUE(saved.deadline.has_value());
    EXPECT_EQ(saved.deadline->date(), QDate(2027, 3, 1));
}

TEST(UndoSavedRow, SeveralRowsLeaveTheLastNoRowsOnlyTheKeysNoResultNothing)
{
    const QList<sqlite::Row> two{rowOf({{"ID", 1}, {"sivu0_teksti", QStringLiteral("first")}}),
                                 rowOf({{"ID", 2}, {"sivu0_teksti", QStringLiteral("second")}})};
    TietokantaTiedotLuokka fromTwo;
    // Rows are applied one over the other, so with IDs 1 and 2 the object ends up holding 2 and
    // "second".
    fromTwo.TallennaRSarvot(4, QStringLiteral("sivut"), &two);
    EXPECT_EQ(fromTwo.ID, 2);
    EXPECT_EQ(fromTwo.sivu0_teksti, QStringLiteral("second"));

    // The last row decides NULL too, either way.
    const QList<sqlite::Row> nullThenText{rowOf({{"sivu0_vari", QVariant()}, {"info", QStringLiteral("x")}}),
                                          rowOf({{"sivu0_vari", QStringLiteral("2")}, {"info", QVariant()}})};
    TietokantaTiedotLuokka mixed;
    mixed.TallennaRSarvot(5, QStringLiteral("sivut"), &nullThenText);
    EXPECT_FALSE(mixed.isNullColumn(QStringLiteral("sivu0_vari")));
    EXPECT_TRUE(mixed.isNullColumn(QStringLiteral("info")));

    const QList<sqlite::Row> none;
    TietokantaTiedotLuokka fromNone;
    // An empty result still sets the number and the table, which is enough for a statement to be
    // built. This differs from the null pointer further down.
    fromNone.TallennaRSarvot(6, QStringLiteral("sivut"), &none);
    EXPECT_EQ(fromNone.UndoTunnistenumero, 6);
    EXPECT_EQ(fromNone.table, QStringLiteral("sivut"));
    EXPECT_EQ(fromNone.ID, 0);
    const BoundSql restore = fromNone.PalautaTallennetutArvot();
    ASSERT_FALSE(restore.isEmpty());
    EXPECT_EQ(restore.values.last().toLongLong(), 0); // keyed on ID 0: matches no page row

    TietokantaTiedotLuokka fromNothing;
    // With a null pointer even the number 8 passed here is not taken over: it stays 0, the table
    // stays empty and there is no statement to run.
    fromNothing.TallennaRSarvot(8, QStringLiteral("sivut"), nullptr);
    EXPECT_EQ(fromNothing.UndoTunnistenumero, 0);
    EXPECT_TRUE(fromNothing.table.isEmpty());
    EXPECT_TRUE(fromNothing.PalautaTallennetutArvot().isEmpty());
}

TEST(UndoSavedRow, RestoringStatementListsColumnsAndDatesInTableOrder)
{
    TietokantaTiedotLuokka saved;
    // Given in capitals on purpose: the table is recognised whatever its case, and the statement
    // expected below spells it "sivut".
    saved.table = QStringLiteral("SIVUT");
    saved.ID = 12;
    saved.sivunumero = 3;
    saved.muutospv = QDateTime(QDate(2026, 1, 2), QTime(10, 11, 12));
    const BoundSql restore = saved.PalautaTallennetutArvot();
    // Builds the expected SET list with numbered placeholders, from sivunumero=?1 to muuttaja=?25,
    // which leaves ?26 for the ID. The dates kirjauspv and deadline are missing because they hold
    // no value here and were not loaded as NULL.
    QStringList sets;
    const QStringList columns{
        "sivunumero",   "sivun_jakaminen", "sivu0_vari",   "sivu0_teksti", "sivu0_info",
        "sivu1_vari",   "sivu1_teksti",    "sivu1_info",   "sivu2_vari",   "sivu2_teksti",
        "sivu2_info",   "sivu3_vari",      "sivu3_teksti", "sivu3_info",   "info",
        "sivun_kuva",   "tekstivara1",     "tekstivara2",  "tekstivara3",  "tekstivara4",
        "integervara1", "integervara2",    "kirjaaja",     "muutospv",     "muuttaja"};
    for (const QString &column : columns)
        sets << QStringLiteral("%1=?%2").arg(column).arg(sets.size() + 1);
    EXPECT_EQ(restore.sql,
              QStringLiteral("UPDATE sivut SET %1 WHERE ID=?26").arg(sets.join(QLatin1Char(','))));
    // Has to stop the test on a mismatch, as the at() calls below need all 26 values. Placeholder
    // ?n is bound from index n-1: muutospv is the 24th column, so index 23, and the ID is at 25.
    ASSERT_EQ(restore.values.size(), 26);
    EXPECT_EQ(restore.values.at(0).toLongLong(), 3);
    EXPECT_EQ(restore.values.at(23).toString(), QStringLiteral("2026-01-02 10:11:12")); // with its time
    EXPECT_EQ(restore.values.at(25).toLongLong(), 12);

    // A date without a value gives no SQL part at all, while one with a value gives a part that
    // starts with its own comma.
    EXPECT_FALSE(saved.PalautaPaivamaaraOsa(QStringLiteral("kirjauspv")).has_value());
    EXPECT_FALSE(saved.PalautaPaivamaaraOsa(QStringLiteral("deadline")).has_value());
    const auto item = saved.PalautaPaivamaaraOsa(QStringLiteral("muutospv"));
    ASSERT_TRUE(item.has_value());
    EXPECT_EQ(item->sql, QStringLiteral(", muutospv=?"));
}

TEST(UndoSavedRow, OtherTablesCannotBeWrittenBack)
{
    for (const char *table : {"julkaisu", "varit", "kayttajat"}) {
        TietokantaTiedotLuokka saved;
        saved.table = QString::fromLatin1(table);
        // A valid ID is set so that the empty statement can only be due to the table.
        saved.ID = 1;
        EXPECT_TRUE(saved.PalautaTallennetutArvot().isEmpty()) << table;
    }
}

// Saves a page row, lets the page change, writes the saved row back and reads the page again.
TEST(UndoSavedRow, RoundTripThroughTheDocument)
{
    struct Case
    {
        const char *name;
        QString column;
        QVariant stored;   // value in the row when it is saved
        QVariant expected; // value after the write-back; a null QVariant for NULL
    };
    // Each case expects back just what was stored. The pairs that are easily mixed up are both
    // listed: NULL and empty text, NULL and 0, a date with and without its time. The last case has
    // a date that is not in ISO form and must come back letter for letter.
    const QList<Case> cases{
        {"quotes and commas", QStringLiteral("sivu0_teksti"), QStringLiteral("It's \"big\", really; ok"),
         QStringLiteral("It's \"big\", really; ok")},
        {"text reading like SQL", QStringLiteral("sivu1_teksti"), QStringLiteral("x', sivunumero=99 --"),
         QStringLiteral("x', sivunumero=99 --")},
        {"NULL text goes back as NULL", QStringLiteral("sivu2_info"), QVariant(), QVariant()},
        {"NULL integer goes back as NULL", QStringLiteral("integervara1"), QVariant(), QVariant()},
        {"NULL page division", QStringLiteral("sivun_jakaminen"), QVariant(), QVariant()},
        {"NULL colour", QStringLiteral("sivu0_vari"), QVariant(), QVariant()},
        {"NULL picture", QStringLiteral("sivun_kuva"), QVariant(), QVariant()},
        {"NULL changer", QStringLiteral("muuttaja"), QVariant(), QVariant()},
        {"empty text stays empty text", QStringLiteral("sivu3_teksti"), QStringLiteral(""),
         QStringLiteral("")},
        {"0 stays 0", QStringLiteral("integervara1"), 0, 0},
        {"picture text", QStringLiteral("sivun_kuva"), QStringLiteral("iVBORw0KGgo="),
         QStringLiteral("iVBORw0KGgo=")},
        {"change date keeps its time", QStringLiteral("muutospv"), QStringLiteral("2026-03-04 05:06:07"),
         QStringLiteral("2026-03-04 05:06:07")},
        {"date alone stays a date alone", QStringLiteral("muutospv"), QStringLiteral("2026-03-04"),
         QStringLiteral("2026-03-04")},
        {"NULL entry date goes back as NULL", QStringLiteral("kirjauspv"), QVariant(), QVariant()},
        {"NULL change date goes back as NULL", QStringLiteral("muutospv"), QVariant(), QVariant()},
        {"a date in another form stays as written", QStringLiteral("muutospv"),
         QStringLiteral("4.3.2026 klo 5.06"), QStringLiteral("4.3.2026 klo 5.06")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Every case gets a new document, so a page changed by one case cannot affect the next.
        testsupport::TempDir dir;
        const QString path = dir.path(QStringLiteral("doc.pstrdb"));
        ASSERT_TRUE(testsupport::createPlainDocument(path, 3));
        // Column names come from the fixed list of this test.
        execSql(path, QStringLiteral("UPDATE sivut SET %1=? WHERE ID=2").arg(c.column), {c.stored});
        // Reads all columns, because the write-back sets the whole page row and not just the
        // column under test.
        const QList<sqlite::Row> before = selectRows(path, QStringLiteral("SELECT * FROM sivut WHERE ID=2"));
        TietokantaTiedotLuokka saved;
        saved.TallennaRSarvot(1, QStringLiteral("sivut"), &before);

        // The replacement differs from the stored value in every case, so a write-back that did
        // nothing would be noticed.
        const QVariant changed = c.column == QLatin1String("integervara1") ? QVariant(5)
                                 : c.column.endsWith(QLatin1String("pv"))
                                     ? QVariant(QStringLiteral("2030-01-01 00:00:00"))
                                     : QVariant(QStringLiteral("changed"));
        // The page number is changed along with the column, from 1 to 77, to show that columns
        // other than the tested one are restored as well.
        execSql(path, QStringLiteral("UPDATE sivut SET %1=?, sivunumero=77 WHERE ID=2").arg(c.column),
                {changed});

        const BoundSql restore = saved.PalautaTallennetutArvot();
        execSql(path, restore.sql, restore.values);
        const sqlite::Row after = selectRows(path, QStringLiteral("SELECT * FROM sivut WHERE ID=2")).value(0);
        // Needed beside the text comparison, since NULL and empty text both read as an empty
        // string there.
        EXPECT_EQ(after.isNull(c.column), c.expected.isNull());
        EXPECT_EQ(after.text(c.column), c.expected.toString());
        // Text alone would not tell the integer 0 from the string "0"; the type does.
        EXPECT_EQ(after.value(c.column).typeId(), before.value(0).value(c.column).typeId()); // storage class
        // Page numbers start at 0 in this document, so the row with ID 2 has number 1 and the one
        // after it has 2.
        EXPECT_EQ(after.integer(QStringLiteral("sivunumero")), 1);
        // Neighbours are untouched.
        EXPECT_EQ(selectRows(path, QStringLiteral("SELECT sivunumero FROM sivut ORDER BY ID"))
                      .value(2)
                      .integer(QStringLiteral("sivunumero")),
                  2);
    }
}
