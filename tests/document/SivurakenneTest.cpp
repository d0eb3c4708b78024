/*
 * Tests a page composition that is taken from one row of sivut and written onto another.
 * fillFromRow loads the record from a row, SivurakenteenSijoituslause turns it into an update for
 * a given ID, and sql() and values() give that update's text and bound values. The three integers
 * are in each update tested here, while a text takes part when it isn't empty. A paste can
 * therefore reset the division, yet it leaves the target's text alone where the source has none.
 * The last test covers the one copy that the application holds.
 */
#include "document/Sivurakenneluokka.h"
#include "support/DocumentFixture.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

using document::PageCompositionUpdate;
using document::Sivurakenneluokka;

namespace {

// Keeps the order of the assignments, so comparing the result checks the order of the columns as
// well as which ones are there.
QStringList columnsOf(const PageCompositionUpdate &u)
{
    QStringList out;
    for (const auto &a : u.assignments)
        out << a.first;
    return out;
}

// Opens its own connection for each read, so it sees what is stored in the file. QList::value(0)
// gives a default-constructed row when no row has the ID, where an index would be out of range.
sqlite::Row pageRow(const QString &path, qint64 id)
{
    sqlite::Connection db = sqlite::Connection::open(path);
    return db.query("select * from sivut where ID=?1", {id}).value(0);
}

// True means that the statement ran, not that a row changed: an ID without a row gives true as
// well.
bool paste(const QString &path, const Sivurakenneluokka &record, qint64 id)
{
    sqlite::Connection db = sqlite::Connection::open(path);
    return record.SivurakenteenSijoituslause(id).exec(db);
}

} // namespace

TEST(Sivurakenneluokka, AssignmentLists)
{
    Sivurakenneluokka empty;
    const PageCompositionUpdate minimal = empty.SivurakenteenSijoituslause(7);
    EXPECT_EQ(columnsOf(minimal), (QStringList{"sivun_jakaminen", "integervara1", "integervara2"}));
    EXPECT_EQ(minimal.key, 7);
    EXPECT_EQ(minimal.sql(),
              "UPDATE sivut SET sivun_jakaminen=?1,integervara1=?2,integervara2=?3 WHERE ID=?4");
    // The key comes after the assigned values because it fills the last placeholder: three columns
    // take ?1 to ?3, the ID takes ?4.
    EXPECT_EQ(minimal.values(), (QVariantList{qint64(0), qint64(0), qint64(0), qint64(7)}));

    // Every field set: all 21 columns in the column order of the table.
    Sivurakenneluokka full;
    full.sivun_jakaminen = 2;
    int n = 0;
    // A different number in each text exposes a column paired with the wrong field. The fields are
    // listed in another order than the columns: sivu1_vari is tenth here and gets "10", yet it is
    // assignment 4, counted from 0.
    for (QString *t :
         {&full.sivu0_vari, &full.sivu0_teksti, &full.sivu0_info, &full.sivu1_info, &full.sivu2_info,
          &full.sivu3_info, &full.sivu1_teksti, &full.sivu2_teksti, &full.sivu3_teksti, &full.sivu1_vari,
          &full.sivu2_vari, &full.sivu3_vari, &full.info, &full.sivun_kuva, &full.tekstivara1,
          &full.tekstivara2, &full.tekstivara3, &full.tekstivara4})
        *t = QString::number(++n);
    full.integervara1 = 5;
    full.integervara2 = -6;
    const PageCompositionUpdate all = full.SivurakenteenSijoituslause(3);
    QStringList expected{"sivun_jakaminen"};
    expected << Sivurakenneluokka::textColumns() << "integervara1"
             << "integervara2";
    EXPECT_EQ(columnsOf(all), expected);
    EXPECT_EQ(all.assignments.size(), 21);
    EXPECT_EQ(all.assignments.at(4).second, QVariant(QString("10"))) << "sivu1_vari carries its own field";
    EXPECT_EQ(all.assignments.at(4).first, "sivu1_vari");
    EXPECT_EQ(full.sivu1_vari, "10");
    EXPECT_EQ(all.assignments.last().second, QVariant(qint64(-6)));

    // A design copied in the custom-page designer.
    Sivurakenneluokka design;
    design.sivun_jakaminen = 3;
    design.tekstivara1 = "line1\nline2";
    EXPECT_EQ(columnsOf(design.SivurakenteenSijoituslause(1)),
              (QStringList{"sivun_jakaminen", "tekstivara1", "integervara1", "integervara2"}));

    // One text left over would add a column here, and one integer left over would show as a value
    // other than 0.
    full.Tyhjenna();
    EXPECT_EQ(columnsOf(full.SivurakenteenSijoituslause(1)), columnsOf(minimal));
    EXPECT_EQ(full.SivurakenteenSijoituslause(1).values(),
              (QVariantList{qint64(0), qint64(0), qint64(0), qint64(1)}));

    // Column names become part of the SQL text while values are bound, so sql() returns an empty
    // string for a name like this one.
    PageCompositionUpdate forged;
    forged.assignments.append({"ID=1; drop table sivut; --", 1});
    EXPECT_EQ(forged.sql(), QString());
}

TEST(Sivurakenneluokka, CopyAndPasteOnPageRows)
{
    testsupport::TempDir dir;
    const QString path = dir.path("doc.pstrdb");
    // The rows are addressed by ID in the order of the list: quartered is 1, custom is 2, and the
    // empty page read below is 3.
    testsupport::FixturePage quartered{
        2, {"1", "2", "3", "4"}, {"a, \"quoted\"", "line\nbreak", "", "d"}, {}, {}};
    testsupport::FixturePage custom{3, {"5"}, {"keep"}, "area lines", "cGljdHVyZQ=="};
    ASSERT_TRUE(testsupport::createFixtureDocument(path, 4, 1, false, {quartered, custom, {}, {}}));
    {
        sqlite::Connection db = sqlite::Connection::open(path);
        ASSERT_TRUE(db.exec("update sivut set muutospv='2027-01-01 10:00:00', sivu2_info='note' where ID=2"));
    }

    // Copy of a page row whose content columns are all NULL: it only resets the division.
    Sivurakenneluokka blank;
    // Set before the fill to show that a NULL column replaces what the record held; if it
    // survived, there would be a fourth assignment.
    blank.sivu0_teksti = "stale";
    blank.fillFromRow(pageRow(path, 3));
    EXPECT_EQ(blank.SivurakenteenSijoituslause(2).assignments.size(), 3);

    // Quarters onto the custom page: division 2, target keeps its areas, picture and dates.
    Sivurakenneluokka copy;
    copy.fillFromRow(pageRow(path, 1));
    EXPECT_EQ(copy.sivun_jakaminen, 2);
    EXPECT_EQ(copy.sivu1_teksti, "line\nbreak");
    ASSERT_TRUE(paste(path, copy, 2));
    const sqlite::Row pasted = pageRow(path, 2);
    EXPECT_EQ(pasted.integer("sivun_jakaminen"), 2);
    EXPECT_EQ(pasted.text("sivu0_teksti"), "a, \"quoted\"");
    EXPECT_EQ(pasted.text("sivu1_teksti"), "line\nbreak");
    EXPECT_EQ(pasted.text("sivu3_vari"), "4");
    EXPECT_EQ(pasted.text("sivu2_info"), "note") << "an empty held text never empties the target";
    EXPECT_EQ(pasted.text("tekstivara1"), "area lines");
    EXPECT_EQ(pasted.text("sivun_kuva"), "cGljdHVyZQ==");
    EXPECT_EQ(pasted.text("muutospv"), "2027-01-01 10:00:00");
    EXPECT_EQ(pasted.integer("sivunumero"), 1);
    EXPECT_TRUE(pasted.value("sivun_kuva").typeId() == QMetaType::QString) << "the picture stays text";

    // The blank composition turns a page whole and leaves the rest.
    ASSERT_TRUE(paste(path, blank, 2));
    // The 0 is written although empty texts are skipped; without that, a paste could not make a
    // divided page whole again.
    EXPECT_EQ(pageRow(path, 2).integer("sivun_jakaminen"), 0);
    EXPECT_EQ(pageRow(path, 2).text("sivu0_teksti"), "a, \"quoted\"");

    // No row with that ID: nothing changes and nothing fails.
    EXPECT_TRUE(paste(path, copy, 99));
}

TEST(Sivurakenneluokka, OneHeldRecordApplicationWide)
{
    // The held record outlives a single test, so it is dropped at the start and again at the end.
    document::unohdaSivurakenneKopio();
    EXPECT_EQ(document::sivurakenneKopio(), nullptr);
    Sivurakenneluokka &first = document::aloitaSivurakenneKopio();
    first.sivu0_teksti = "x";
    first.sivun_jakaminen = 1;
    EXPECT_EQ(document::sivurakenneKopio(), &first);
    Sivurakenneluokka &second = document::aloitaSivurakenneKopio();
    EXPECT_EQ(&second, &first) << "a later copy clears and refills the same record";
    EXPECT_EQ(second.sivu0_teksti, "");
    EXPECT_EQ(second.sivun_jakaminen, 0);
    document::unohdaSivurakenneKopio();
    EXPECT_EQ(document::sivurakenneKopio(), nullptr);
}
