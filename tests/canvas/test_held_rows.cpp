// The canvas holds its document's rows and their layout: it reads again only when the document
// changed (our notification, another connection's commit, another or a vanished file) and lays out
// again only when the rows or the layout's inputs changed.
#include "canvas/FPkangas.h"
#include "canvas/FlatplanModel.h"
#include "document/DocumentChanges.h"
#include "document/Sqlite.h"
#include "support/DocumentFixture.h"
#include "support/FakePlatform.h"
#include "support/TempDir.h"
#include "ui_text/AppSettings.h"

#include <QFile>
#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <QTest>
#include <cstdio>

#include <gtest/gtest.h>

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

} // namespace
