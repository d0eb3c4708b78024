// The canvas holds its document's rows and their layout: it reads again only when the document
// changed (our notification, another connection's commit, another or a vanished file) and lays out
// again only when the rows or the layout's inputs changed.
#include "canvas/FPkangas.h"
#include "canvas/FlatplanModel.h"
#include "document/DocumentChanges.h"
#include "document/PublicationTable.h"
#include "document/TableSql.h"
#include "document/Sqlite.h"
#include "support/DocumentFixture.h"
#include "support/FakePlatform.h"
#include "support/TempDir.h"
#include "ui_text/AppSettings.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QTest>
#include <cstdio>
#include <functional>

#include <gtest/gtest.h>

#include <sqlite3.h>

using canvas::FlatplanModel;

namespace {

class HeldRows : public ::testing::Test
{
protected:
    void SetUp() override
    {
        testsupport::resetPlatform();
        saved = ui_text::appSettings();
        path = dir.path("doc.pstrdb");
        ASSERT_TRUE(testsupport::createPlainDocument(path, 16));
    }
    void TearDown() override
    {
        ui_text::appSettings() = saved;
        testsupport::resetPlatform();
    }
    // A write as another program makes it: its own connection, no notification.
    void writeElsewhere(const QString &sql)
    {
        sqlite::Connection db = sqlite::Connection::open(path);
        ASSERT_TRUE(db.exec(sql)) << db.error().toStdString();
    }
    // A write of our own (statements parted by ';'): its own connection and transaction, announced with
    // the rows it changed.
    static void writeOurs(const QString &file, const QString &sql)
    {
        document::DocumentWrite write(file);
        ASSERT_TRUE(write.begin());
        for (const QString &statement : sql.split(QLatin1Char(';')))
            ASSERT_TRUE(write.connection().exec(statement)) << write.error().toStdString();
        ASSERT_TRUE(write.commit());
    }
    // The canvas holds what a canvas that reads the whole document now holds: rows, cells, legend
    // and title.
    static void expectAsAFullRead(FlatplanModel &m, const QString &file)
    {
        FlatplanModel fresh;
        prepare(fresh, file);
        fresh.kankaanLeveys = m.kankaanLeveys;
        fresh.refresh();
        const document::PaintData &held = m.heldData().rows;
        const document::PaintData &read = fresh.heldData().rows;
        ASSERT_EQ(held.pages.size(), read.pages.size());
        for (qsizetype i = 0; i < read.pages.size(); ++i) {
            EXPECT_EQ(held.pages.at(i).ID, read.pages.at(i).ID) << i;
            EXPECT_EQ(held.pages.at(i).sivunumero, read.pages.at(i).sivunumero) << i;
            EXPECT_EQ(held.pages.at(i).sivu_teksti[0], read.pages.at(i).sivu_teksti[0]) << i;
            ASSERT_NE(held.page(read.pages.at(i).ID), nullptr) << i;
        }
        ASSERT_EQ(held.colours.size(), read.colours.size());
        for (const document::ColourRow &c : read.colours) {
            ASSERT_NE(held.colour(c.ID), nullptr);
            EXPECT_EQ(held.colour(c.ID)->varinselitys, c.varinselitys);
        }
        EXPECT_EQ(m.heldData().title.name, fresh.heldData().title.name);
        ASSERT_EQ(m.SivuGridiJoukko.size(), fresh.SivuGridiJoukko.size());
        for (qsizetype i = 0; i < fresh.SivuGridiJoukko.size(); ++i) {
            const SivuGridiLuokka &a = m.SivuGridiJoukko.at(i);
            const SivuGridiLuokka &b = fresh.SivuGridiJoukko.at(i);
            EXPECT_EQ(a.IDnumero, b.IDnumero) << "cell " << i;
            EXPECT_EQ(a.Sivunumero, b.Sivunumero) << "cell " << i;
            EXPECT_EQ(a.Xkohta, b.Xkohta) << "cell " << i;
            EXPECT_EQ(a.Ykohta, b.Ykohta) << "cell " << i;
        }
        EXPECT_EQ(m.lastLayout().legend.items.size(), fresh.lastLayout().legend.items.size());
        EXPECT_EQ(m.kankaanKorkeus, fresh.kankaanKorkeus);
    }
    static void prepare(FlatplanModel &m, const QString &file)
    {
        m.tietokantatiedosto = file;
        m.Sivumaara = 8;
        m.Arkkimaara = 2;
    }

    ui_text::AppSettings saved;
    testsupport::TempDir dir;
    QString path;
};

TEST_F(HeldRows, RefreshReadsOnlyWhenTheDocumentOrTheLayoutInputsChanged)
{
    FlatplanModel m;
    prepare(m, path);
    EXPECT_TRUE(m.refresh());
    EXPECT_EQ(m.documentReads(), 1);
    EXPECT_EQ(m.SivuGridiJoukko.size(), 16);

    EXPECT_FALSE(m.refresh()); // nothing changed: nothing read, nothing laid out
    EXPECT_EQ(m.documentReads(), 1);

    struct Case
    {
        const char *what;
        std::function<void(FlatplanModel &)> change;
        bool reads; // the refresh reads the document again
    };
    const Case cases[] = {
        {"wider canvas", [](FlatplanModel &m) { m.kankaanLeveys = 1000; }, false},
        {"page counts", [](FlatplanModel &m) { m.Sivumaara = 4; }, false},
        {"covers", [](FlatplanModel &m) { m.KansisivutErikseen = true; }, false},
        {"legend setting", [](FlatplanModel &) { ui_text::appSettings().naytaLegendSivulla ^= true; }, false},
        {"our own write", [](FlatplanModel &m) { m.documentChanged(); }, true},
    };
    int reads = 1;
    for (const Case &c : cases) {
        c.change(m);
        EXPECT_TRUE(m.refresh()) << c.what;
        if (c.reads)
            ++reads;
        EXPECT_EQ(m.documentReads(), reads) << c.what;
        EXPECT_FALSE(m.refresh()) << c.what;
    }
}

TEST_F(HeldRows, ACommitOfAnotherConnectionIsSeenAtTheNextRefresh)
{
    FlatplanModel m;
    prepare(m, path);
    m.refresh();
    ASSERT_EQ(m.heldData().rows.pages.size(), 16);
    writeElsewhere("insert into sivut(sivunumero, sivun_jakaminen) values(16, 0)");
    EXPECT_TRUE(m.refresh());
    EXPECT_EQ(m.documentReads(), 2);
    EXPECT_EQ(m.heldData().rows.pages.size(), 17);
    EXPECT_EQ(m.SivuGridiJoukko.size(), 17);
    EXPECT_FALSE(m.refresh());
}

TEST_F(HeldRows, AFileRenamedOverTheDocumentIsRead)
{
    FlatplanModel m;
    prepare(m, path);
    m.refresh();
    ASSERT_EQ(m.SivuGridiJoukko.size(), 16);
    // Another program builds a new file beside it and renames it into place.
    const QString replacement = dir.path("new.pstrdb");
    ASSERT_TRUE(testsupport::createPlainDocument(replacement, 5));
    ASSERT_TRUE(
        std::rename(QFile::encodeName(replacement).constData(), QFile::encodeName(path).constData()) == 0);
    EXPECT_TRUE(m.refresh());
    EXPECT_EQ(m.SivuGridiJoukko.size(), 5);
    EXPECT_FALSE(m.refresh());
}

TEST_F(HeldRows, AnotherFileOrAVanishedFileIsNoticed)
{
    const QString other = dir.path("other.pstrdb");
    ASSERT_TRUE(testsupport::createPlainDocument(other, 4));
    FlatplanModel m;
    prepare(m, path);
    m.refresh();
    m.tietokantatiedosto = other;
    EXPECT_TRUE(m.refresh());
    EXPECT_EQ(m.SivuGridiJoukko.size(), 4);

    ASSERT_TRUE(QFile::remove(other));
    EXPECT_TRUE(m.refresh());
    EXPECT_TRUE(m.SivuGridiJoukko.isEmpty());
    EXPECT_FALSE(m.heldData().opened);
    EXPECT_EQ(testsupport::sound().beeps, 1);
    // Told once, not at every paint that follows; the file is never created.
    EXPECT_FALSE(m.refresh());
    EXPECT_EQ(testsupport::sound().beeps, 1);
    EXPECT_FALSE(QFile::exists(other));
}

TEST_F(HeldRows, TheCanvasRefreshesOnOurNotificationAndAPaintReadsNothingElse)
{
    FPkangas canvas;
    canvas.resize(714, 640);
    prepare(canvas, path);
    canvas.Invalidate();
    const int reads = canvas.documentReads();
    ASSERT_EQ(canvas.SivuGridiJoukko.size(), 16);

    QImage image(714, 640, QImage::Format_ARGB32_Premultiplied);
    canvas.render(&image);
    canvas.render(&image);
    EXPECT_EQ(canvas.documentReads(), reads); // paints draw what is held

    // Our own write: the notification refreshes the cells before any paint.
    {
        sqlite::Connection db = sqlite::Connection::open(path);
        ASSERT_TRUE(db.exec("insert into sivut(sivunumero, sivun_jakaminen) values(16, 0)"));
    }
    document::notifyDocumentChanged(dir.path("./doc.pstrdb")); // another spelling of the same file
    EXPECT_EQ(canvas.SivuGridiJoukko.size(), 17);
    EXPECT_EQ(canvas.documentReads(), reads + 1);
    document::notifyDocumentChanged(path); // the same commit told twice is read once
    EXPECT_EQ(canvas.documentReads(), reads + 1);
    canvas.render(&image);
    EXPECT_EQ(canvas.documentReads(), reads + 1); // the notification's read already took that commit

    // Another document's notification is not ours.
    const QString other = dir.path("other.pstrdb");
    ASSERT_TRUE(testsupport::createPlainDocument(other, 4));
    document::notifyDocumentChanged(other);
    EXPECT_EQ(canvas.documentReads(), reads + 1);

    // Another program's write is found by the paint.
    writeElsewhere("delete from sivut where sivunumero = 16");
    canvas.render(&image);
    EXPECT_EQ(canvas.documentReads(), reads + 2);
    EXPECT_EQ(canvas.SivuGridiJoukko.size(), 16);
}

// Records the rectangle of every paint a widget receives.
class PaintRects : public QObject
{
public:
    QList<QRect> rects;
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::Paint)
            rects << static_cast<QPaintEvent *>(e)->rect();
        return false;
    }
};

TEST_F(HeldRows, AnotherProgramsWriteFoundByAPartialPaintRepaintsTheWholeCanvas)
{
    FPkangas canvas;
    prepare(canvas, path);
    canvas.resize(714, 640);
    canvas.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&canvas));
    canvas.Invalidate();
    QCoreApplication::processEvents();
    PaintRects paints;
    canvas.installEventFilter(&paints);

    canvas.repaint(QRect(0, 0, 20, 20)); // nothing changed: that strip alone
    QCoreApplication::processEvents();
    EXPECT_EQ(paints.rects, QList<QRect>{QRect(0, 0, 20, 20)});

    writeElsewhere("update sivut set sivu0_teksti = 'elsewhere' where sivunumero = 3");
    paints.rects.clear();
    canvas.repaint(QRect(0, 0, 20, 20));
    // The whole canvas is asked for after that paint (a queued call, then Qt's update request).
    for (int round = 0; round < 5 && paints.rects.size() < 2; ++round)
        QCoreApplication::processEvents();
    ASSERT_EQ(paints.rects.size(), 2);
    EXPECT_EQ(paints.rects.last(), canvas.rect());
}

// Our own write is told with the rows it changed: the canvas reads those rows alone and lays out
// again only when cells came, went or left their own numbers, or the legend or title changed; what it
// then holds is what a read of the whole document gives.
TEST_F(HeldRows, OurWriteIsReadRowByRowAndHoldsWhatAFullReadWould)
{
    struct Case
    {
        const char *what;
        const char *sql;
        qint64 rowsRead; // page rows read for the write (a removed row reads none)
        bool laysOut;    // the layout pass runs again
        bool readsAll;   // the write cannot say what it changed: the whole document is read
        const char *before = nullptr; // written before the canvas reads the document
    };
    // The rows in the opposite order of their numbers, as moves leave them.
    const char *const reversed = "update sivut set sivunumero = 15 - sivunumero";
    const Case cases[] = {
        {"one page's text", "update sivut set sivu0_teksti = 'new' where ID = 5", 1, false, false},
        // Running 2 to after running 7, as a move writes it: rows 3 to 8 take each other's numbers.
        {"a move among its own numbers",
         "update sivut set sivunumero = case ID when 3 then 7 else sivunumero - 1 end where ID between 3 and "
         "8",
         6, false, false},
        // The same move where the cells are not the numbers 0 .. n-1: the grid is laid out again.
        {"a move among its own numbers after a gap in the numbering",
         "update sivut set sivunumero = case ID when 3 then 7 else sivunumero - 1 end where ID between 3 and "
         "8",
         6, true, false, "update sivut set sivunumero = 40 where ID = 2"},
        {"a move among its own numbers after a number held twice",
         "update sivut set sivunumero = case ID when 3 then 7 else sivunumero - 1 end where ID between 3 and "
         "8",
         6, true, false, "insert into sivut(sivunumero) values(1)"},
        {"two pages on one number", "update sivut set sivunumero = 4 where ID = 4", 1, true, false},
        {"a number past the last page", "update sivut set sivunumero = 40 where ID = 2", 1, true, false},
        {"a page added", "insert into sivut(sivunumero, sivun_jakaminen) values(16, 0)", 1, true, false},
        {"the last page removed", "delete from sivut where ID = 16", 0, true, false},
        {"the last numbers removed, rows of the first IDs", "delete from sivut where sivunumero >= 13", 0,
         true, false, reversed},
        {"pages added after rows in reverse order",
         "insert into sivut(sivunumero) values(16);insert into sivut(sivunumero) values(17)", 2, true, false,
         reversed},
        {"a page added on a number in use", "insert into sivut(sivunumero) values(3)", 1, true, false},
        {"a page in the middle removed", "delete from sivut where ID = 5", 0, true, false},
        {"a colour", "insert into varit(varikoodi, varinselitys) values('&c00FF00', 'Green')", 0, true,
         false},
        {"the title", "update julkaisu set julkaisun_nimi = 'Renamed'", 0, true, false},
        {"another table", "update versionumero set bugversion = 7", 0, false, false},
        // SQLite empties the table without telling the hook: only the page added would be told.
        {"every page, by a DELETE without WHERE, and one new",
         "delete from sivut;insert into sivut(sivunumero, sivun_jakaminen) values(0, 0)", 1, true, true},
    };
    int file = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QString doc = dir.path(QStringLiteral("ours%1.pstrdb").arg(++file));
        ASSERT_TRUE(testsupport::createPlainDocument(doc, 16));
        {
            sqlite::Connection db = sqlite::Connection::open(doc);
            ASSERT_TRUE(db.exec("insert into varit(varikoodi, varinselitys) values('&cFF0000', 'Red')"));
            if (c.before)
                ASSERT_TRUE(db.exec(QString::fromLatin1(c.before)));
        }
        ui_text::appSettings().naytaLegendSivulla = true;
        FPkangas canvas;
        canvas.resize(714, 640);
        prepare(canvas, doc);
        canvas.Invalidate();
        const int reads = canvas.documentReads();
        const qint64 rows = canvas.pageRowsRead();
        const int layouts = canvas.layoutPasses();

        writeOurs(doc, QString::fromLatin1(c.sql));
        // A write of the publication row lays out once the events now running end.
        QCoreApplication::processEvents();
        EXPECT_EQ(canvas.documentReads(), reads + (c.readsAll ? 1 : 0));
        EXPECT_EQ(canvas.pageRowsRead(), rows + c.rowsRead);
        EXPECT_EQ(canvas.layoutPasses() > layouts, c.laysOut);
        expectAsAFullRead(canvas, doc);
        // Nothing is left for the next paint to read.
        QImage image(714, 640, QImage::Format_ARGB32_Premultiplied);
        canvas.render(&image);
        EXPECT_EQ(canvas.documentReads(), reads + (c.readsAll ? 1 : 0));
    }
}

// The page counts are in the publication row, and the window gives the canvas the new ones right after
// writing it: the canvas lays out once, for those counts. An event reaching the canvas before then
// finds its cells laid out.
TEST_F(HeldRows, APublicationWriteLaysOutOnceForTheCountsItsWriterGives)
{
    const char *const grow =
        "update julkaisu set arkin_sivumaara = 8, arkkien_kokonaismaara = 3;"
        "insert into sivut(sivunumero) values(16);insert into sivut(sivunumero) values(17);"
        "insert into sivut(sivunumero) values(18);insert into sivut(sivunumero) values(19);"
        "insert into sivut(sivunumero) values(20);insert into sivut(sivunumero) values(21);"
        "insert into sivut(sivunumero) values(22);insert into sivut(sivunumero) values(23)";
    for (const bool eventFirst : {false, true}) {
        SCOPED_TRACE(eventFirst ? "an event before the writer's counts" : "the writer's counts");
        const QString doc = dir.path(QLatin1String(eventFirst ? "event.pstrdb" : "counts.pstrdb"));
        ASSERT_TRUE(testsupport::createPlainDocument(doc, 16));
        FPkangas canvas;
        canvas.resize(714, 640);
        prepare(canvas, doc);
        canvas.Invalidate();
        const int layouts = canvas.layoutPasses();

        writeOurs(doc, QString::fromLatin1(grow));
        EXPECT_EQ(canvas.layoutPasses(), layouts);
        if (eventFirst) {
            QMouseEvent move(QEvent::MouseMove, QPointF(5, 5), QPointF(5, 5), Qt::NoButton, Qt::NoButton,
                             Qt::NoModifier);
            QApplication::sendEvent(&canvas, &move);
            EXPECT_EQ(canvas.layoutPasses(), layouts + 1);
            EXPECT_EQ(canvas.SivuGridiJoukko.size(), 24);
        } else {
            canvas.Arkkimaara = 3;
            canvas.Invalidate();
        }
        QCoreApplication::processEvents();
        EXPECT_EQ(canvas.layoutPasses(), layouts + 1);
        EXPECT_EQ(canvas.SivuGridiJoukko.size(), 24);
    }
}

// The rows' IDs by running index that a change of the page count may trust instead of reading every
// row: those of the file while the held rows are its current state and numbered 0 .. n-1 each once.
TEST_F(HeldRows, HeldPageNumbersAreTheFilesOrNone)
{
    const auto fileNumbers = [](const QString &file) {
        sqlite::Connection db = sqlite::Connection::open(file);
        QList<qint64> ids;
        for (const sqlite::Row &row : db.query("select ID from sivut order by sivunumero"))
            ids << row.integer("ID");
        return ids;
    };
    struct Case
    {
        const char *what;
        const char *sql; // our write after the canvas read the file
        bool known;
    };
    const Case cases[] = {
        {"as read", nullptr, true},
        {"pages added by our write",
         "insert into sivut(sivunumero) values(16);insert into sivut(sivunumero) values(17)", true},
        {"the last pages removed by our write", "delete from sivut where sivunumero >= 14", true},
        {"two pages on one number", "update sivut set sivunumero = 4 where ID = 4", false},
        {"a gap in the numbers", "delete from sivut where sivunumero = 3", false},
    };
    int file = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QString doc = dir.path(QStringLiteral("numbers%1.pstrdb").arg(++file));
        ASSERT_TRUE(testsupport::createPlainDocument(doc, 16));
        FPkangas canvas;
        prepare(canvas, doc);
        canvas.Invalidate();
        if (c.sql)
            writeOurs(doc, QString::fromLatin1(c.sql));
        const std::optional<document::HeldPageNumbers> held = canvas.heldPageNumbers();
        ASSERT_EQ(held.has_value(), c.known);
        if (held)
            EXPECT_EQ(held->idByNumber, fileNumbers(doc));
    }

    // Told that the document changed, the canvas no longer knows what the file holds.
    FPkangas canvas;
    prepare(canvas, path);
    canvas.Invalidate();
    ASSERT_TRUE(canvas.heldPageNumbers());
    canvas.documentChanged();
    EXPECT_FALSE(canvas.heldPageNumbers());
}

// Rows of another program's commit are never missed behind our own write: its commit before our write
// began, or between our commit and the canvas hearing of it, makes the canvas read everything.
TEST_F(HeldRows, AnotherProgramsCommitNextToOurWriteMakesTheCanvasReadEverything)
{
    struct Case
    {
        const char *what;
        bool elsewhereFirst; // before our write; else right after our commit, before the canvas hears
    };
    for (const Case c : {Case{"before our write", true}, Case{"after our commit", false}}) {
        SCOPED_TRACE(c.what);
        const QString doc = dir.path(QStringLiteral("race%1.pstrdb").arg(c.elsewhereFirst));
        ASSERT_TRUE(testsupport::createPlainDocument(doc, 16));
        auto elsewhere = [doc]() {
            sqlite::Connection db = sqlite::Connection::open(doc);
            ASSERT_TRUE(db.exec("update sivut set sivu0_teksti = 'elsewhere' where ID = 9"));
        };
        // Connected before the canvas exists, so it runs before the canvas's own slot.
        QMetaObject::Connection between;
        if (!c.elsewhereFirst)
            between = QObject::connect(&document::DocumentChanges::instance(), &document::DocumentChanges::changed,
                                       [&elsewhere](const QString &, const document::RowChanges &) { elsewhere(); });
        FPkangas canvas;
        canvas.resize(714, 640);
        prepare(canvas, doc);
        canvas.Invalidate();
        const int reads = canvas.documentReads();
        if (c.elsewhereFirst)
            elsewhere(); // the canvas does not look before our write
        writeOurs(doc, "update sivut set sivu0_teksti = 'ours' where ID = 2");
        QObject::disconnect(between);
        EXPECT_EQ(canvas.documentReads(), reads + 1);
        ASSERT_NE(canvas.heldData().rows.page(9), nullptr);
        EXPECT_EQ(canvas.heldData().rows.page(9)->sivu_teksti[0], QStringLiteral("elsewhere"));
        EXPECT_EQ(canvas.heldData().rows.page(2)->sivu_teksti[0], QStringLiteral("ours"));
    }
}

TEST_F(HeldRows, EveryCanvasOfTheDocumentTakesOurWriteByItsRows)
{
    FPkangas first;
    FPkangas second;
    for (FPkangas *canvas : {&first, &second}) {
        canvas->resize(714, 640);
        prepare(*canvas, path);
        canvas->Invalidate();
    }
    const int reads = first.documentReads();
    const qint64 rows = first.pageRowsRead();
    ASSERT_EQ(second.documentReads(), reads);
    writeOurs(path, "update sivut set sivunumero = case ID when 1 then 1 else 0 end where ID in (1, 2)");
    for (FPkangas *canvas : {&first, &second}) {
        EXPECT_EQ(canvas->documentReads(), reads);
        EXPECT_EQ(canvas->pageRowsRead(), rows + 2);
        EXPECT_EQ(canvas->SivuGridiJoukko.at(0).IDnumero, 2);
        EXPECT_EQ(canvas->SivuGridiJoukko.at(1).IDnumero, 1);
        expectAsAFullRead(*canvas, path);
    }
}

// Another program holds the file with an exclusive lock: the one-second poll and a paint return at
// once without waiting, and the rows held stay on screen; the change made under the lock shows at the
// first tick after it.
TEST_F(HeldRows, UnderAnotherProgramsExclusiveLockThePollSkipsItsTickAtOnce)
{
    FPkangas canvas;
    prepare(canvas, path);
    canvas.resize(714, 640);
    canvas.paivitaAsettelu();
    ASSERT_EQ(canvas.SivuGridiJoukko.size(), 16);
    ASSERT_EQ(canvas.documentReads(), 1);
    int waits = 0;
    sqlite::testing::setBusyWaitObserver([&](int) { ++waits; });

    sqlite::Connection other = sqlite::Connection::open(path);
    ASSERT_TRUE(other.exec("BEGIN EXCLUSIVE"));
    ASSERT_TRUE(other.exec("insert into sivut(sivunumero, sivun_jakaminen) values(16, 0)"));
    canvas.documentChanged(); // as our own notification would mark it, too
    for (int tick = 0; tick < 3; ++tick)
        canvas.checkForOutsideChanges();
    canvas.repaint();
    EXPECT_EQ(waits, 0) << "nothing waited on the lock";
    EXPECT_EQ(canvas.SivuGridiJoukko.size(), 16);
    EXPECT_EQ(canvas.heldData().rows.pages.size(), 16);
    EXPECT_EQ(canvas.documentReads(), 1);
    EXPECT_EQ(testsupport::sound().beeps, 0);
    EXPECT_EQ(testsupport::dialogs().total(), 0);

    ASSERT_TRUE(other.exec("COMMIT"));
    canvas.checkForOutsideChanges();
    EXPECT_EQ(canvas.SivuGridiJoukko.size(), 17);
    EXPECT_EQ(canvas.documentReads(), 2);
    EXPECT_EQ(waits, 0);
    sqlite::testing::setBusyWaitObserver(nullptr);
}

// Another program's lock met while the canvas reads our write's rows: nothing of them is taken (not
// even a title the lock kept from being read), and the whole document is read once the file is free.
TEST_F(HeldRows, ALockMetWhileReadingOurWritesRowsTakesNothingUntilTheFileIsFree)
{
    const QString titleSql = document::PublicationTable::selectCanvasTitleSql().sql;
    // Connected before the canvas exists, so the lock comes between our commit and the canvas's read.
    const QMetaObject::Connection lock = QObject::connect(
        &document::DocumentChanges::instance(), &document::DocumentChanges::changed, [titleSql] {
            sqlite::testing::setStatementFault([titleSql](const QString &sql) { return sql == titleSql; },
                                               SQLITE_BUSY);
        });
    FPkangas canvas;
    canvas.resize(714, 640);
    prepare(canvas, path);
    canvas.Invalidate();
    ASSERT_EQ(canvas.heldData().title.name, QStringLiteral("Fixture"));
    const int reads = canvas.documentReads();

    writeOurs(path, "update julkaisu set julkaisun_nimi = 'Renamed';update sivut set sivu0_teksti = 'ours' where ID = 2");
    QObject::disconnect(lock);
    EXPECT_EQ(canvas.heldData().title.name, QStringLiteral("Fixture"));
    EXPECT_TRUE(canvas.heldData().rows.page(2)->sivu_teksti[0].isEmpty());
    EXPECT_EQ(canvas.documentReads(), reads);

    sqlite::testing::setStatementFault(nullptr);
    canvas.checkForOutsideChanges();
    EXPECT_EQ(canvas.documentReads(), reads + 1);
    EXPECT_EQ(canvas.heldData().title.name, QStringLiteral("Renamed"));
    EXPECT_EQ(canvas.heldData().rows.page(2)->sivu_teksti[0], QStringLiteral("ours"));
}

} // namespace
