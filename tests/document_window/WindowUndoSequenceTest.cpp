// Sequences of edits and Undos in a real document window on the sample issue, driven by Qt events
// on the canvas and the text field: the document must come out of them whole.
#include "document_window/PageWriteLoop.h"
#include "document_window/TextField.h"
#include "document_window/UndoJournal.h"
#include "document_window/Window1.h"

#include "document/DocumentChanges.h"
#include "document/PageKeys.h"
#include "document/Sqlite.h"
#include "menus/MainMenuBar.h"
#include "support/FakePlatform.h"
#include "support/TempDir.h"
#include "support/WindowSupport.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMouseEvent>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

namespace {

class WindowUndoSequenceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        testsupport::resetPlatform();
        path = dir.copySample("sample-issue.pstrdb");
        original = quotedRows();
        window = testsupport::openDocumentWindow(path);
        window->show();
        QApplication::processEvents();
        canvas = window->Canvas1();
        canvas->paivitaAsettelu();
        ASSERT_GT(canvas->SivuGridiJoukko.size(), 12);
    }
    void TearDown() override
    {
        sqlite::testing::setStatementFault(nullptr);
        testsupport::resetPlatform();
    }

    // Every column of every page row as SQL quotes it (value and storage class), in ID order.
    QStringList quotedRows() const
    {
        sqlite::Connection db = sqlite::Connection::open(path);
        QStringList columns;
        for (const sqlite::Row &c : db.query(QStringLiteral("PRAGMA table_info(sivut)")))
            columns << QStringLiteral("quote(\"%1\")").arg(c.text(QStringLiteral("name")));
        QStringList out;
        for (const sqlite::Row &row : db.query(
                 QStringLiteral("SELECT %1 FROM sivut ORDER BY ID").arg(columns.join(QLatin1Char(','))))) {
            QStringList fields;
            for (int i = 0; i < row.fieldCount(); ++i)
                fields << row.textAt(i);
            out << fields.join(QLatin1Char('|'));
        }
        return out;
    }

    // True when the running indexes are 0 .. n-1, each once.
    bool numberingWhole() const
    {
        sqlite::Connection db = sqlite::Connection::open(path);
        const QList<sqlite::Row> rows =
            db.query(QStringLiteral("SELECT sivunumero FROM sivut ORDER BY sivunumero"));
        for (qsizetype i = 0; i < rows.size(); ++i) {
            if (rows.at(i).isNull(QStringLiteral("sivunumero")) ||
                rows.at(i).integer(QStringLiteral("sivunumero")) != i)
                return false;
        }
        return true;
    }

    qint64 indexOfText(const QString &text) const
    {
        sqlite::Connection db = sqlite::Connection::open(path);
        return db.query(QStringLiteral("SELECT sivunumero FROM sivut WHERE sivu0_teksti=?"), {text})
            .value(0)
            .integer(QStringLiteral("sivunumero"));
    }

    QPoint centre(qint64 page) const
    {
        const SivuGridiLuokka &cell = canvas->SivuGridiJoukko.at(page);
        return QPoint(int(cell.Xkohta) + 30 + (page % 2 ? 20 : 0), int(cell.Ykohta) + 50);
    }

    // A point of the canvas on no page.
    QPoint emptySpace() const
    {
        for (int y = canvas->height() - 2; y > 0; y -= 7) {
            for (int x = canvas->width() - 2; x > 0; x -= 7) {
                if (canvas->MikaGridiruutu(x, y) <= 0)
                    return QPoint(x, y);
            }
        }
        ADD_FAILURE() << "no empty space on the canvas";
        return {};
    }

    void send(QEvent::Type type, const QPoint &p, Qt::MouseButton button, Qt::MouseButtons held)
    {
        QMouseEvent e(type, QPointF(p), QPointF(canvas->mapToGlobal(p)), button, held, Qt::NoModifier);
        QApplication::sendEvent(canvas, &e);
    }
    void click(const QPoint &p)
    {
        send(QEvent::MouseButtonPress, p, Qt::LeftButton, Qt::LeftButton);
        send(QEvent::MouseButtonRelease, p, Qt::LeftButton, Qt::NoButton);
    }
    void doubleClick(const QPoint &p)
    {
        click(p);
        send(QEvent::MouseButtonDblClick, p, Qt::LeftButton, Qt::LeftButton);
        send(QEvent::MouseButtonRelease, p, Qt::LeftButton, Qt::NoButton);
    }
    // Click the page, then drag it in front of the page at `gap`.
    void drag(qint64 page, qint64 gap)
    {
        click(centre(page));
        send(QEvent::MouseButtonPress, centre(page), Qt::LeftButton, Qt::LeftButton);
        send(QEvent::MouseMove, centre(page) + QPoint(5, 5), Qt::NoButton, Qt::LeftButton);
        send(QEvent::MouseMove, centre(gap), Qt::NoButton, Qt::LeftButton);
        send(QEvent::MouseButtonRelease, centre(gap), Qt::LeftButton, Qt::NoButton);
    }
    void typeInto(qint64 page, const QString &text)
    {
        doubleClick(centre(page));
        tekstinsyottokenttaluokka *field = window->tekstinsyottoKentta();
        ASSERT_TRUE(field->isVisible());
        QTest::keyClicks(field, text);
    }

    // Ctrl+Z until Edit > Undo is disabled; the number of undos.
    int undoAll()
    {
        int undos = 0;
        while (undos < 50 && menus::MainMenuBar::instance().trigger(QStringLiteral("EditUndo")))
            ++undos;
        return undos;
    }

    testsupport::TempDir dir;
    QString path;
    QStringList original;
    std::unique_ptr<Window1> window;
    FPkangas *canvas = nullptr;
};

} // namespace

// Type into a page, drag it to the front and back again, click empty space, undo everything.
TEST_F(WindowUndoSequenceTest, TypingThenMovingThereAndBackUndoesToTheOriginal)
{
    const QString title = QStringLiteral("Travel: the coast road");
    const qint64 travel = indexOfText(title);
    const qint64 third = travel - 3; // the page labelled 3 when this one is labelled 6
    const qint64 seventh = travel + 1;
    typeInto(travel, QStringLiteral("Changed"));
    QTest::keyClick(window->tekstinsyottoKentta(), Qt::Key_Return);
    ASSERT_EQ(indexOfText(QStringLiteral("Changed")), travel);

    drag(travel, third);
    ASSERT_EQ(indexOfText(QStringLiteral("Changed")), third);
    drag(third, seventh);
    ASSERT_EQ(indexOfText(QStringLiteral("Changed")), travel);
    click(emptySpace());

    EXPECT_EQ(undoAll(), 3);
    EXPECT_TRUE(numberingWhole());
    EXPECT_EQ(indexOfText(title), travel);
    const QStringList after = quotedRows();
    ASSERT_EQ(after.size(), original.size());
    for (qsizetype i = 0; i < after.size(); ++i)
        EXPECT_EQ(after.at(i).toStdString(), original.at(i).toStdString()) << "row " << i;
    EXPECT_EQ(testsupport::dialogs().total(), 0);

    // Later moves are still taken.
    drag(travel, third);
    EXPECT_EQ(indexOfText(title), third);
    EXPECT_EQ(testsupport::dialogs().total(), 0);
}

// Page rows written without an undo step (an import changing the page count): a step whose rows are
// all still there stays; one whose row went is dropped, in this document's journal only.
TEST_F(WindowUndoSequenceTest, PagesWrittenWithoutAStepDropTheStepsWhoseRowsWent)
{
    drag(5, 2);
    ASSERT_TRUE(window->undoJournal().hasSteps());
    document::notifyPagesWrittenWithoutUndo(path);
    EXPECT_TRUE(window->undoJournal().hasSteps());
    {
        sqlite::Connection db = sqlite::Connection::open(path);
        ASSERT_TRUE(db.exec(QStringLiteral("DELETE FROM sivut WHERE sivunumero = 4")));
    }
    const QString other = dir.path(QStringLiteral("other.pstrdb"));
    ASSERT_TRUE(QFile::copy(path, other));
    document::notifyPagesWrittenWithoutUndo(other); // another document: this journal stays
    EXPECT_TRUE(window->undoJournal().hasSteps());
    document::notifyPagesWrittenWithoutUndo(path);
    EXPECT_FALSE(window->undoJournal().hasSteps());
    EXPECT_FALSE(menus::MainMenuBar::instance().trigger(QStringLiteral("EditUndo")));
    EXPECT_EQ(testsupport::dialogs().total(), 0);
}

// Text still in the field when the window closes is saved as Return saves it, as one step.
TEST_F(WindowUndoSequenceTest, ClosingSavesTypedText)
{
    const qint64 travel = indexOfText(QStringLiteral("Travel: the coast road"));
    typeInto(travel, QStringLiteral("Typed before closing"));
    EXPECT_TRUE(window->close());
    EXPECT_EQ(indexOfText(QStringLiteral("Typed before closing")), travel);
    EXPECT_EQ(testsupport::dialogs().total(), 0);
}

// A field opened and left unchanged writes nothing on close.
TEST_F(WindowUndoSequenceTest, ClosingWithAnUnchangedFieldWritesNothing)
{
    typeInto(indexOfText(QStringLiteral("Travel: the coast road")), QString());
    EXPECT_TRUE(window->close());
    EXPECT_EQ(quotedRows(), original);
}

// A double-click that opens no field gives the view back at once; the next click selects.
TEST_F(WindowUndoSequenceTest, DoubleClickOnEmptySpaceRestoresTheViewAtOnce)
{
    doubleClick(emptySpace());
    EXPECT_FALSE(window->tekstinsyottoKentta()->isVisible());
    EXPECT_TRUE(window->Pohjakuva.isNull());
    EXPECT_TRUE(canvas->isVisible());
    click(centre(4));
    ASSERT_EQ(canvas->ValitutSivut.size(), 1);
    EXPECT_EQ(canvas->ValitutSivut.first().Sivunumero, 4);
}

// When the journal cannot read the rows an edit would change, the edit is not made: no step, no
// write, and the user is told why.
TEST_F(WindowUndoSequenceTest, AnEditWhoseRowsCannotBeSavedIsNotMade)
{
    const qint64 travel = indexOfText(QStringLiteral("Travel: the coast road"));
    QImage red(8, 8, QImage::Format_RGB32);
    red.fill(Qt::red);
    const QString picture = dir.path(QStringLiteral("red.png"));
    ASSERT_TRUE(red.save(picture));
    // Only the journal's own selects of page rows by key fail; the commands' reads of the same rows
    // (by ID or number, for the write itself) go on, so a write that still happens shows in the rows.
    const auto failJournalReads = [] {
        sqlite::testing::setStatementFault([](const QString &sql) {
            for (const char *column : {"ID", "sivunumero"}) {
                const QString journalSelect = document::selectPagesByKeysSql(QLatin1String(column), {0}).sql;
                if (sql.startsWith(journalSelect.left(journalSelect.indexOf(QLatin1Char('?')))))
                    return true;
            }
            return false;
        });
    };
    struct Case
    {
        const char *name;
        std::function<void()> edit;
    };
    const QList<Case> cases{
        {"move",
         [&] {
             failJournalReads();
             drag(5, 2);
         }},
        {"colour",
         [&] {
             failJournalReads();
             PageCommandState state;
             state.command = FlatplanMenuCommand::Colour;
             state.colourMark = true;
             state.colourId = QStringLiteral("1");
             EXPECT_FALSE(PageWriteLoop::run(path, window.get(), {5, 6}, state));
         }},
        {"picture",
         [&] {
             click(centre(4));
             failJournalReads();
             EXPECT_NE(canvas->TallennaSivunKuva(picture), canvas::PictureStore::Stored);
         }},
        // Last: the field keeps its text open after the refused save.
        {"typing",
         [&] {
             typeInto(travel, QStringLiteral("Not without its step"));
             failJournalReads();
             QTest::keyClick(window->tekstinsyottoKentta(), Qt::Key_Return);
             EXPECT_TRUE(window->tekstinsyottoKentta()->isVisible());
             EXPECT_EQ(window->tekstinsyottoKentta()->toPlainText(), QStringLiteral("Not without its step"));
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::resetPlatform();
        c.edit();
        sqlite::testing::setStatementFault(nullptr);
        EXPECT_TRUE(quotedRows() == original);
        EXPECT_FALSE(window->undoJournal().hasSteps());
        EXPECT_TRUE(testsupport::dialogs().cautions.contains(UndoJournal::notRecordedText()));
    }
}

// Another program writes the other half of the page just typed into, and the window shows it: Undo
// then writes nothing of ours over it, and says why.
TEST_F(WindowUndoSequenceTest, UndoAfterAnotherProgramsWriteKeepsTheirText)
{
    const qint64 halved = indexOfText(QStringLiteral("Photo essay"));
    typeInto(halved, QStringLiteral("Ours above"));
    QTest::keyClick(window->tekstinsyottoKentta(), Qt::Key_Return);
    ASSERT_EQ(indexOfText(QStringLiteral("Ours above")), halved);
    {
        sqlite::Connection other = sqlite::Connection::open(path);
        ASSERT_TRUE(other.exec(QStringLiteral("UPDATE sivut SET sivu1_teksti='Theirs below' WHERE sivunumero=?"),
                               {halved}));
    }
    window->TimeriPaivitys_Action();
    testsupport::resetPlatform();
    const QStringList before = quotedRows();

    EXPECT_TRUE(menus::MainMenuBar::instance().trigger(QStringLiteral("EditUndo")));
    EXPECT_EQ(quotedRows(), before);
    EXPECT_EQ(testsupport::dialogs().cautions, QStringList{UndoJournal::changedElsewhereText()});
    EXPECT_FALSE(window->undoJournal().hasSteps());
    EXPECT_FALSE(menus::MainMenuBar::instance().trigger(QStringLiteral("EditUndo")));
}

// Another document renamed over the open file: the canvas shows that one, and no step of the first
// is ever written into it, whether the window's timer, a click's pruning or Undo notices the new file
// first; the user is told once that Undo starts afresh.
TEST_F(WindowUndoSequenceTest, AFileRenamedOverTheDocumentGetsNothingOfTheJournal)
{
    const qint64 halved = indexOfText(QStringLiteral("Photo essay"));
    enum class First { Timer, Click, Undo };
    for (const First first : {First::Timer, First::Click, First::Undo}) {
        SCOPED_TRACE(int(first));
        typeInto(halved, QStringLiteral("Ours above"));
        QTest::keyClick(window->tekstinsyottoKentta(), Qt::Key_Return);
        ASSERT_TRUE(window->undoJournal().hasSteps());
        const QString other = dir.path(QStringLiteral("other.pstrdb"));
        ASSERT_TRUE(QFile::copy(path, other));
        {
            sqlite::Connection db = sqlite::Connection::open(other);
            ASSERT_TRUE(db.exec(QStringLiteral("UPDATE sivut SET sivu0_teksti='Theirs', muutospv=NULL")));
        }
        ASSERT_EQ(::rename(QFile::encodeName(other).constData(), QFile::encodeName(path).constData()), 0);
        const QStringList theirs = quotedRows();
        testsupport::resetPlatform();

        QString told = UndoJournal::replacedNoticeText().arg(QFileInfo(path).fileName());
        switch (first) {
        case First::Timer:
            window->TimeriPaivitys_Action();
            break;
        case First::Click:
            click(emptySpace());
            EXPECT_EQ(testsupport::dialogs().total(), 0) << "a click is not interrupted by a box";
            break;
        case First::Undo:
            EXPECT_TRUE(menus::MainMenuBar::instance().trigger(QStringLiteral("EditUndo")));
            told = UndoJournal::replacedText();
            break;
        }
        EXPECT_FALSE(window->undoJournal().hasSteps());
        EXPECT_FALSE(menus::MainMenuBar::instance().trigger(QStringLiteral("EditUndo")));
        EXPECT_EQ(quotedRows(), theirs);
        window->TimeriPaivitys_Action();
        window->TimeriPaivitys_Action();
        canvas->paivitaAsettelu();
        EXPECT_EQ(testsupport::dialogs().cautions, QStringList{told});
        EXPECT_EQ(testsupport::dialogs().total(), 1);
        EXPECT_EQ(testsupport::sound().beeps, 1);
    }
}
