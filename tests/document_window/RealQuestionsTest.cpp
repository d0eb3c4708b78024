// Every question with a destructive choice, asked through the real QMessageBox and answered with
// Escape, the close button and Return: each keeps the document as it was; only a click on the
// destructive button does what it says.
#include "document_window/TextField.h"
#include "document_window/Window1.h"
#include "tools_panel/ContainerControlTyokalut.h"

#include "document/DocumentStore.h"
#include "document/RecordSet.h"
#include "document/Sqlite.h"
#include "support/DocumentFixture.h"
#include "support/FakeOpener.h"
#include "support/FakePlatform.h"
#include "support/RealMessageBox.h"
#include "support/TempDir.h"
#include "support/WindowSupport.h"

#include <QEventLoop>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <gtest/gtest.h>

#include <functional>

namespace {

using testsupport::RealMessageBox;
using Action = RealMessageBox::Action;

// Opens its own connection for each call, so the number comes from the document file and not from
// what the window holds in memory. It is the first column of the first row; text that is no number
// would read as 0.
qint64 count(const QString &path, const QString &sql)
{
    sqlite::Connection db = sqlite::Connection::open(path);
    return db.query(sql).value(0).textAt(0).toLongLong();
}

// The test runs several rounds in one body, so it calls open() and close() itself around each
// round instead of leaving that to SetUp and TearDown. pages() and name() read the file while the
// window is still open on it.
class RealQuestionsTest : public ::testing::Test
{
protected:
    // A window on 16 pages, page 13 with a text and page 15 with a colour; shown.
    void open()
    {
        testsupport::resetPlatform();
        // The counter goes up here and is only read for the source on the next line, so the two
        // files share a number: the third round uses doc3 and source3. Swapping the lines would
        // pair a document with the source of the round before.
        path = dir.path(QStringLiteral("doc%1.pstrdb").arg(++documents));
        source = dir.path(QStringLiteral("source%1.pstrdb").arg(documents));
        QList<testsupport::FixturePage> rows(16);
        // Indexes 12 and 14 are pages 13 and 15. Both lie beyond page 8, so a shrink from 16 pages
        // to 8 would take content with it and not just empty pages.
        rows[12].texts = QStringList{QStringLiteral("Ad")};
        rows[14].colours = QStringList{QStringLiteral("1")};
        ASSERT_TRUE(testsupport::createFixtureDocument(
            path, 16, 1, false, rows, {{QStringLiteral("&cFF0000"), QStringLiteral("Ads")}}));
        // The source has 8 pages, so importing its information into the 16-page document means the
        // same shrink as typing 8 into the page count field.
        ASSERT_TRUE(
            testsupport::createFixtureDocument(source, 8, 1, false, QList<testsupport::FixturePage>(8)));
        sqlite::Connection db = sqlite::Connection::open(source);
        // The imported name serves as a marker: finding it in the document later proves that the
        // import reached the publication's own row.
        ASSERT_TRUE(db.exec(QStringLiteral("UPDATE julkaisu SET julkaisun_nimi='Imported'")));
        window = testsupport::openDocumentWindow(path);
        window->AvattuKokonaan = true;
        window->show();
        testsupport::settle();
    }
    void close()
    {
        // The fault goes first, so that no statement run while the window is destroyed is refused,
        // and none is carried over into the next round's open().
        sqlite::testing::setStatementFault(nullptr);
        window.reset();
        testsupport::resetPlatform();
    }
    qint64 pages() const { return count(path, QStringLiteral("SELECT COUNT(*) FROM sivut")); }
    QString name() const
    {
        sqlite::Connection db = sqlite::Connection::open(path);
        return db.query(QStringLiteral("SELECT julkaisun_nimi FROM julkaisu")).value(0).textAt(0);
    }

    // Opens the in-place field over page 1 and types a text that cannot be written.
    void typeTextThatCannotBeWritten()
    {
        // The point lies 10 units inside the page drawing, which starts 20 further right on an odd
        // page: with Xkohta 100 an odd page gives x 130 and an even one 110.
        const SivuGridiLuokka &first = window->Canvas1()->SivuGridiJoukko.first();
        const QPoint p(int(first.Xkohta) + (first.Sivunumero % 2 ? 20 : 0) + 10, int(first.Ykohta) + 10);
        QTest::mouseDClick(window->Canvas1(), Qt::LeftButton, Qt::NoModifier, p);
        tekstinsyottokenttaluokka *field = window->tekstinsyottoKentta();
        ASSERT_TRUE(field->isVisibleTo(window->contentArea()));
        QTest::keyClicks(field, QStringLiteral("cannot be written"));
        // Set only after the typing, so that opening the field works normally. Statements that
        // start with UPDATE fail from here on, while SELECT still succeeds and the checks can read
        // the file. The caller has to lift the fault again.
        sqlite::testing::setStatementFault(
            [](const QString &sql) { return sql.startsWith(QLatin1String("UPDATE")); });
    }

    testsupport::TempDir dir;
    // Not reset between rounds, so no round meets a file left by an earlier one in the same
    // directory.
    int documents = 0;
    QString path, source;
    std::unique_ptr<Window1> window;
};

} // namespace

TEST_F(RealQuestionsTest, EscapeCloseAndReturnKeepTheDocumentOnlyTheDestructiveButtonActs)
{
    // Records the folder that "Show in File Manager" would open instead of opening a file manager.
    const testsupport::FakeOpenerOnPath files(0);
    // Written by the last caller's ask and read by its acted; the other callers do not touch it.
    bool quit = false;

    // One way to reach a question. acted runs after the box has been answered but before close(),
    // because some of the checks look at the live window.
    struct Caller
    {
        const char *name;
        QString destructive;         // the button that does harm
        std::function<void()> ask;   // runs the command that asks
        std::function<bool()> acted; // whether the destructive choice was carried out
    };
    // The list is built before the first open(). That works because the lambdas capture by
    // reference: window, source and path are looked up when a lambda runs, so they belong to the
    // current round.
    const QList<Caller> callers{
        {"shrink from the page count field", QStringLiteral("Remove Pages"),
         [&] {
             ContainerControlTyokalut *panel = window->ContainerControlTyokalut1();
             auto *field = panel->kentta(9);
             field->selectAll();
             QTest::keyClick(field, Qt::Key_Delete);
             QTest::keyClicks(field, QStringLiteral("8"));
             QTest::keyClick(field, Qt::Key_Return);
         },
         [&] {
             // Only the full count or the requested one is allowed. A number in between, such as
             // 12, would mean that the removal stopped halfway.
             const qint64 n = pages();
             EXPECT_TRUE(n == 16 || n == 8) << n;
             return n == 8;
         }},
        {"shrink from Import Publication Information", QStringLiteral("Remove Pages"),
         [&] { window->tuoJulkaisutiedotToisestaDokumentista(source); },
         [&] {
             // The name and the page count have to change together. A kept document with the name
             // "Imported" would mean that the import wrote its information before the answer was
             // known.
             const bool shrunk = pages() == 8;
             EXPECT_EQ(name() == QLatin1String("Imported"), shrunk) << "all of the import or none";
             return shrunk;
         }},
        {"closing with a text that cannot be written", QStringLiteral("Close"),
         [&] {
             typeTextThatCannotBeWritten();
             window->close();
             // Lifted only after close() has returned, so the write that closing attempts still
             // meets the fault.
             sqlite::testing::setStatementFault(nullptr);
         },
         [&] {
             // A window that is still visible has refused to close. It must then still hold the
             // typed text, since the file never received it.
             if (window->isVisible()) {
                 EXPECT_EQ(window->tekstinsyottoKentta()->toPlainText(), QStringLiteral("cannot be written"));
                 return false;
             }
             return true;
         }},
        {"closing with a refused page count", QStringLiteral("Close"),
         [&] {
             auto *field = window->ContainerControlTyokalut1()->kentta(9);
             field->selectAll();
             QTest::keyClicks(field, QStringLiteral("abc"));
             QTest::keyClick(field, Qt::Key_Return); // refused, told in a caution
             window->close();
         },
         [&] {
             // Staying open must also leave the refused entry in the field, so that it can be
             // corrected and is not replaced by the old count.
             if (window->isVisible()) {
                 EXPECT_EQ(window->ContainerControlTyokalut1()->kentta(9)->toPlainText(), QStringLiteral("abc"));
                 return false;
             }
             return true;
         }},
        {"the document's path", ContainerControlTyokalut::kCCTnaytaFinderissa(),
         [&] {
             // The opener's record lasts for the whole test, so a folder opened in the Click round
             // of an earlier run through this caller would otherwise count again.
             files.clear();
             window->ContainerControlTyokalut1()->PolkuOtsikk_MouseUp();
         },
         [&] { return !files.arguments().isEmpty(); }},
        {"quit when the server is out of reach", QStringLiteral("Quit"),
         [&] {
             // Quitting ends the running event loop at once; the loop otherwise ends with 7.
             QEventLoop loop;
             // The zero timer delays the report until loop.exec() is running, so that a quit has a
             // loop to end. The second timer is set only after the report has returned, that is,
             // after the box was answered.
             QTimer::singleShot(0, &loop, [&loop] {
                 document::reportQueryConnectionFailure(
                     QStringLiteral("Timeout while trying to connect to remote host."));
                 QTimer::singleShot(0, &loop, [&loop] { loop.exit(7); });
             });
             // An exit code of 0 can only come from the quit, because the other way out ends the
             // loop with 7.
             quit = loop.exec() == 0;
             if (quit) {
                 // Quitting leaves a mark that ends every later event loop (menus, boxes) at once;
                 // an application run ended at once clears it.
                 QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
                 QCoreApplication::exec();
             }
         },
         [&] { return quit; }},
    };
    // Six callers with four answers each make 24 rounds, each on a new document, so a removal that
    // was carried out cannot influence the next round.
    for (const Caller &caller : callers) {
        for (const Action action : {Action::Escape, Action::Close, Action::Return, Action::Click}) {
            SCOPED_TRACE(std::string(caller.name) + ", " + RealMessageBox::name(action));
            open();
            quit = false;
            {
                // The box object lives only in this block. It answers what ask() brings up and is
                // gone before acted() and close() run.
                RealMessageBox box(action, caller.destructive);
                caller.ask();
                // Exactly one question: none would mean that the command acted or gave up without
                // asking, two that the same choice was put twice.
                EXPECT_EQ(box.shown, 1) << box.others.join(QLatin1Char('|')).toStdString();
                EXPECT_FALSE(box.stayedOpen);
                EXPECT_TRUE(box.buttons.contains(caller.destructive)) << box.buttons.join('/').toStdString();
                // Return presses the default button, so the destructive one must not come first.
                // An empty button list would pass here, but the check above already fails for it.
                EXPECT_NE(box.buttons.value(0), caller.destructive) << "the first button is the default";
            }
            EXPECT_EQ(caller.acted(), action == Action::Click);
            close();
        }
    }
}
