// A removed colour's ID held by an Undo step or the copied composition is never given to a new
// colour: writing it back leaves the page without a colour, never with one it never had.
#include "document_window/PageWriteLoop.h"
#include "document_window/Window1.h"

#include "ContextMenuFakes.h"
#include "document/ColourTable.h"
#include "document/Sivurakenneluokka.h"
#include "support/DocumentFixture.h"
#include "support/FakePlatform.h"
#include "support/TempDir.h"
#include "support/WindowSupport.h"

#include <gtest/gtest.h>

using menutest::pageText;

namespace {

constexpr qint64 kEditorial = 1;
constexpr qint64 kSpot = 2;

PageCommandState colourCommand(qint64 id)
{
    PageCommandState s;
    s.command = FlatplanMenuCommand::Colour;
    s.colourMark = true;
    s.colourId = QString::number(id);
    s.colourCode = id == kSpot ? QStringLiteral("&cFF0000") : QStringLiteral("&c0000FF");
    return s;
}

PageCommandState plainCommand(FlatplanMenuCommand c)
{
    PageCommandState s;
    s.command = c;
    return s;
}

class ColourIdTest : public ::testing::Test
{
protected:
    void SetUp() override { makeDocument(QStringLiteral("colours.pstrdb")); }
    void makeDocument(const QString &name)
    {
        testsupport::resetPlatform();
        document::unohdaSivurakenneKopio();
        path = dir.path(name);
        ASSERT_TRUE(testsupport::createFixtureDocument(path, 4, 1, false, QList<testsupport::FixturePage>(4),
                                                       {{"&c0000FF", "Editorial"}, {"&cFF0000", "Spot"}}));
    }
    void TearDown() override { document::unohdaSivurakenneKopio(); }

    // The colour IDs of the document's colour table.
    QList<qint64> colourIds()
    {
        QList<qint64> ids;
        const std::optional<QList<document::ColourEntry>> rows = document::ColourTable(path).rows();
        for (const document::ColourEntry &c : rows.value_or(QList<document::ColourEntry>{}))
            ids << c.id;
        return ids;
    }

    testsupport::TempDir dir;
    QString path;
};

// Page 2 is coloured Spot and then Editorial, Spot is removed and "Late ad" added; then what still
// holds Spot's ID writes it back.
TEST_F(ColourIdTest, ANewColourNeverTakesAnIdThatUndoOrPasteCanWriteBack)
{
    enum class Holder { WindowJournal, CopiedComposition };
    for (const Holder holder : {Holder::WindowJournal, Holder::CopiedComposition}) {
        SCOPED_TRACE(holder == Holder::WindowJournal ? "undo" : "paste");
        makeDocument(holder == Holder::WindowJournal ? QStringLiteral("undo.pstrdb") : QStringLiteral("paste.pstrdb"));
        std::unique_ptr<Window1> window = testsupport::openDocumentWindow(path);
        // The fake records steps of its own that hold no ID for the allocator: only the copy does.
        menutest::FakeUndoRecorder fake(path);
        UndoRecorder *recorder = holder == Holder::WindowJournal ? static_cast<UndoRecorder *>(window.get())
                                                                 : &fake;

        ASSERT_TRUE(PageWriteLoop::run(path, recorder, {2}, colourCommand(kSpot)));
        if (holder == Holder::CopiedComposition) {
            ASSERT_TRUE(PageWriteLoop::run(path, recorder, {2}, plainCommand(FlatplanMenuCommand::CopyComposition)));
        }
        ASSERT_TRUE(PageWriteLoop::run(path, recorder, {2}, colourCommand(kEditorial)));
        ASSERT_EQ(pageText(path, 2, "sivu0_vari"), "1");

        document::ColourTable table(path);
        ASSERT_TRUE(table.remove(kSpot));
        const std::optional<qint64> lateAd = table.insert("&c00FF00", "Late ad", {});
        ASSERT_TRUE(lateAd);
        EXPECT_NE(*lateAd, kSpot);

        qint64 written = 2;
        const qsizetype steps = window->undoJournal().steps().size();
        if (holder == Holder::WindowJournal) {
            ASSERT_TRUE(window->_EditUndo_Action());
        } else {
            written = 3;
            ASSERT_TRUE(PageWriteLoop::run(path, recorder, {3}, plainCommand(FlatplanMenuCommand::PasteComposition)));
        }
        EXPECT_EQ(colourIds(), (QList<qint64>{kEditorial, *lateAd}));
        if (holder == Holder::WindowJournal) {
            // Undo gives no page a colour the document no longer has, says so and keeps the step.
            EXPECT_EQ(pageText(path, written, "sivu0_vari"), "1");
            EXPECT_EQ(testsupport::dialogs().cautions, QStringList{UndoJournal::colourRemovedText()});
            EXPECT_EQ(window->undoJournal().steps().size(), steps);
        } else {
            // A paste takes no colour the document no longer has, and says so.
            EXPECT_EQ(pageText(path, written, "sivu0_vari"), "");
            EXPECT_EQ(testsupport::dialogs().cautions,
                      QStringList{PageWriteLoop::lostColoursText({{0, {"&cFF0000", "Spot"}}}, 0, true)});
        }
        window.reset();
    }
}

// Once the window that held the step is closed, nothing can write the ID back.
TEST_F(ColourIdTest, AClosedWindowHoldsNoId)
{
    auto window = testsupport::openDocumentWindow(path);
    ASSERT_TRUE(PageWriteLoop::run(path, window.get(), {2}, colourCommand(kSpot)));
    ASSERT_TRUE(PageWriteLoop::run(path, window.get(), {2}, colourCommand(kEditorial)));
    document::ColourTable table(path);
    ASSERT_TRUE(table.remove(kSpot));
    EXPECT_EQ(table.insert("&c00FF00", "Late ad", {}), 3);
    window.reset();
    EXPECT_EQ(table.insert("&c00FFFF", "Insert", {}), 4) << "3 is Late ad's";
    ASSERT_TRUE(table.remove(4));
    ASSERT_TRUE(table.remove(3));
    EXPECT_EQ(table.insert("&cFFFF00", "Cover", {}), 2);
}

// Colour IDs mean something only in their own document. A composition copied from a page coloured
// Advertorial, Spot and Editorial (and a part whose ID names no colour there) and pasted into another
// document gets that document's colours of the same code and meaning, whatever their IDs, and no colour
// where it has none such, never the colour that happens to have the ID or the code there; the parts left
// without their colour are named. Pasted into its own document, a part keeps its ID while that is still
// the colour it was at the copy; a colour removed or changed since is looked for as in another document.
TEST_F(ColourIdTest, APasteTakesTheColoursOfTheSameCodeAndMeaning)
{
    const QList<testsupport::FixtureColour> sourceColours{
        {"&c0000FF", "Editorial"}, {"&cFF0000", "Spot"}, {"&cFF8800", "Advertorial"}};
    const QList<testsupport::FixtureColour> targetColours{
        {"&cff0000", "spot"}, {"&c0000FF", "Editorial"}, {"&c00FF00", "Classified"}, {"&cFF8800", "Advert"}};
    const testsupport::FixturePage classified{2, {"3", "3", "3", "3"}, {}, {}, {}};
    const testsupport::FixturePage quarters{2, {"3", "2", "1", "9"}, {}, {}, {}};
    const document::CompositionColour spot{"&cFF0000", "Spot"};
    struct Case
    {
        const char *name;
        testsupport::FixturePage copied;
        bool sameDocument;
        const char *afterCopy; // what another program does to the source's colours after the copy
        QStringList pasted;    // sivu0_vari .. sivu3_vari of the page pasted onto
        QList<QPair<int, document::CompositionColour>> lost;
    };
    const QList<Case> cases{
        {"quarters into another document",
         quarters,
         false,
         "",
         {"", "1", "2", ""},
         {{0, {"&cFF8800", "Advertorial"}}}},
        {"halves, both lost",
         {1, {"3", "3"}, {}, {}, {}},
         false,
         "",
         {"", "", "3", "3"},
         {{0, {"&cFF8800", "Advertorial"}}, {1, {"&cFF8800", "Advertorial"}}}},
        {"a whole page, the hidden part's colour not told",
         {0, {"2", "3"}, {}, {}, {}},
         false,
         "",
         {"1", "", "3", "3"},
         {}},
        {"quarters into their own document", quarters, true, "", {"3", "2", "1", ""}, {}},
        {"own document, Spot removed",
         quarters,
         true,
         "delete from varit where ID=2",
         {"3", "", "1", ""},
         {{1, spot}}},
        {"own document, Spot removed and added again",
         quarters,
         true,
         "delete from varit where ID=2; insert into varit(varikoodi,varinselitys) values('&cff0000','Spot')",
         {"3", "4", "1", ""},
         {}},
        {"own document, Spot renamed",
         quarters,
         true,
         "update varit set varinselitys='Spot ad' where ID=2",
         {"3", "", "1", ""},
         {{1, spot}}},
        {"own document, Spot recoloured",
         quarters,
         true,
         "update varit set varikoodi='&c00FF00' where ID=2",
         {"3", "", "1", ""},
         {{1, spot}}},
        {"own document, Spot's code now has another meaning",
         quarters,
         true,
         "delete from varit where ID=2; insert into varit(varikoodi,varinselitys) values('&cFF0000','Ad')",
         {"3", "", "1", ""},
         {{1, spot}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::resetPlatform();
        document::unohdaSivurakenneKopio();
        testsupport::TempDir folder;
        const QString source = folder.path(QStringLiteral("source.pstrdb"));
        const QString other = folder.path(QStringLiteral("target.pstrdb"));
        ASSERT_TRUE(testsupport::createFixtureDocument(source, 4, 1, false, {c.copied, classified, {}, {}},
                                                       sourceColours));
        ASSERT_TRUE(
            testsupport::createFixtureDocument(other, 4, 1, false, {{}, classified, {}, {}}, targetColours));
        const QString target = c.sameDocument ? source : other;
        menutest::FakeUndoRecorder sourceSteps(source);
        ASSERT_TRUE(PageWriteLoop::run(source, &sourceSteps, {0},
                                       plainCommand(FlatplanMenuCommand::CopyComposition)));
        for (const QString &sql : QString::fromUtf8(c.afterCopy).split(';', Qt::SkipEmptyParts)) {
            sqlite::Connection db = sqlite::Connection::open(source);
            ASSERT_TRUE(db.exec(sql.trimmed())) << db.error().toStdString();
        }

        std::unique_ptr<Window1> window = testsupport::openDocumentWindow(target);
        ASSERT_TRUE(PageWriteLoop::run(target, window.get(), {1},
                                       plainCommand(FlatplanMenuCommand::PasteComposition)));
        QStringList pasted;
        for (int part = 0; part < 4; ++part)
            pasted << pageText(target, 1, QStringLiteral("sivu%1_vari").arg(part));
        EXPECT_EQ(pasted, c.pasted);
        const QStringList told =
            c.lost.isEmpty()
                ? QStringList{}
                : QStringList{PageWriteLoop::lostColoursText(c.lost, c.copied.division, c.sameDocument)};
        EXPECT_EQ(testsupport::dialogs().cautions, told);

        ASSERT_TRUE(window->_EditUndo_Action());
        for (int part = 0; part < 4; ++part)
            EXPECT_EQ(pageText(target, 1, QStringLiteral("sivu%1_vari").arg(part)), QStringLiteral("3"));
        window.reset();
    }
}

} // namespace
