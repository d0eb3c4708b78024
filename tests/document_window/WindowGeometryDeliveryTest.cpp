// A document window resized, maximized or left by the focus as the window system does it, while the
// text being typed cannot be written: the refusal is told by the real box once the event has returned,
// never from inside it, the program goes on with the field open and its text in it, and moving on
// again without a new edit brings no second box.
#include "document_window/TextField.h"
#include "document_window/Window1.h"

#include "document/PublicationSave.h"
#include "document/Sqlite.h"
#include "support/DocumentFixture.h"
#include "support/FakePlatform.h"
#include "support/RealMessageBox.h"
#include "support/TempDir.h"
#include "support/WindowSupport.h"

#include <QApplication>
#include <QScreen>
#include <QTest>
#include <QWindow>
#include <qpa/qwindowsysteminterface.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// The box's text is compared with this word for word in every case where another connection holds
// the file with BEGIN EXCLUSIVE.
const QString kInUse = QStringLiteral("The document is in use by another program; the change was not made.");

// The members are public because the case tables hold lambdas that take the fixture by reference.
// Such a lambda is written inside a class derived from this one, where protected members could not
// be reached through a reference to the base.
class WindowGeometryDeliveryTest : public ::testing::Test, public testsupport::ActiveSampleWindow
{
public:
    void SetUp() override
    {
        // Returns from SetUp when the sample could not be opened, so the next line does not reach
        // into a window that is not there.
        ASSERT_NO_FATAL_FAILURE(openSample(true));
        field = window->tekstinsyottoKentta();
        // In the lock cases a write meets another connection's exclusive lock and waits for it
        // before it is refused. The wait is cut down so that the refusal comes quickly.
        previousWait = testsupport::shortenBusyWait(200);
    }
    void TearDown() override
    {
        testsupport::restoreBusyWait(previousWait);
        closeSample();
    }
    // A point of page `number` at `dy` below its top.
    QPoint pagePoint(qint64 number, int dy) const
    {
        for (const SivuGridiLuokka &cell : canvas->SivuGridiJoukko) {
            // The point lies 30 right of the cell's left edge, and 20 more for an odd number. Page
            // 3 with dy 50 gives Xkohta + 50, Ykohta + 50, and page 8 would give Xkohta + 30.
            if (cell.Sivunumero == number)
                return QPoint(int(cell.Xkohta) + 30 + (number % 2 ? 20 : 0), int(cell.Ykohta) + dy);
        }
        // A fatal assertion cannot be used in a function that returns a value. The failure is
        // recorded and the caller goes on with a null point, so callers check afterwards that the
        // field opened.
        ADD_FAILURE() << "no page " << number;
        return {};
    }
    QString pageText(qint64 id, const char *column) const
    {
        // Reads over a connection of its own, so it sees what is committed in the file and not
        // what the window holds. The column name is put into the SQL text because a name cannot be
        // bound as a parameter; the ID is bound.
        sqlite::Connection db = sqlite::Connection::open(path);
        return db.query(QStringLiteral("SELECT %1 FROM sivut WHERE ID=?").arg(QLatin1String(column)), {id})
            .value(0)
            .textAt(0);
    }
    // Asks whether the field is hidden within the content area, whatever the state of the window
    // around it.
    bool fieldOpen() const { return field->isVisibleTo(window->contentArea()); }
    // Until the box the test answers has come and gone (a guard against a hang, not a time bound).
    static bool boxCameAndWent(const testsupport::RealMessageBox &box)
    {
        // Both halves are needed. The count alone is already true while the box is still up, and
        // the absence of a modal widget alone is true before the box has appeared.
        return QTest::qWaitFor([&] { return box.shown > 0 && !QApplication::activeModalWidget(); }, 20000);
    }

    // Taken from the window and fetched again by each SetUp, so a pointer kept from an earlier
    // round must not be used.
    tekstinsyottokenttaluokka *field = nullptr;
    int previousWait = 0;
};

} // namespace

// Two causes times two changes give four rounds. The write is tried again only for the lock, which
// can be given up; the changed division stays in the file and would go on refusing the text.
TEST_F(WindowGeometryDeliveryTest, AResizeOrMaximizeOverATextThatCannotBeWrittenTellsItAfterwards)
{
    struct Cause
    {
        const char *name;
        qint64 page; // the page typed on (number) and its row ID
        qint64 id;
        int dy; // where on it the double-click goes
        const char *column;
        const char *typed;
        const char *sql; // what the other program does before the window changes
        QString told;
    };
    // The page number and the row ID differ by one here: page 3 is row 4 and page 7 is row 8. The
    // height picks the text, 50 below the top for sivu0_teksti and 90 for sivu1_teksti. The UPDATE
    // commits by itself and leaves no lock, so that refusal comes from the changed row alone.
    const Cause causes[] = {
        {"another program's lock", 3, 4, 50, "sivu0_teksti", "Precious text", "BEGIN EXCLUSIVE", kInUse},
        {"the division changed", 7, 8, 90, "sivu1_teksti", "Bottom",
         "UPDATE sivut SET sivun_jakaminen=0 WHERE ID=8",
         QStringLiteral("The page was changed while you were typing, so the text was not saved. The text is "
                        "still in its field; empty the field to put it away.")},
    };
    struct Change
    {
        const char *name;
        std::function<void(QWindow *)> deliver; // as the window system delivers it, at once
    };
    // Synchronous delivery has the event handled before the call returns. With a queued event,
    // finding no box right after the call would prove nothing.
    const Change changes[] = {
        {"resize",
         [](QWindow *w) {
             QWindowSystemInterface::handleGeometryChange<QWindowSystemInterface::SynchronousDelivery>(
                 w, QRect(w->geometry().topLeft(), w->geometry().size() + QSize(120, 80)));
         }},
        {"maximize",
         [](QWindow *w) {
             // The state change carries no size, so the new geometry follows as a second event,
             // and the size check after delivery depends on it.
             QWindowSystemInterface::handleWindowStateChanged<QWindowSystemInterface::SynchronousDelivery>(
                 w, Qt::WindowMaximized);
             QWindowSystemInterface::handleGeometryChange<QWindowSystemInterface::SynchronousDelivery>(
                 w, w->screen()->availableGeometry());
         }},
    };
    for (const Cause &cause : causes) {
        for (const Change &change : changes) {
            SCOPED_TRACE(std::string(cause.name) + ", " + change.name);
            // The framework calls SetUp once for a test, not once for a round. Each round opens
            // the sample again so that it does not start from the text or division an earlier one
            // left.
            SetUp();
            QTest::mouseDClick(canvas, Qt::LeftButton, Qt::NoModifier, pagePoint(cause.page, cause.dy));
            ASSERT_TRUE(fieldOpen());
            // Makes sure the double-click met the intended page; otherwise the comparisons below
            // would read a row nobody typed on.
            ASSERT_EQ(field->TietueenNumero, cause.id);
            QTest::keyClicks(field, QString::fromLatin1(cause.typed));
            // Read before the other connection takes its lock, while the typed text is still only
            // in the field.
            const QString before = pageText(cause.id, cause.column);

            // Must live until the COMMIT below, since closing a connection ends its transaction
            // and with it the lock. It comes after the typing so that the field can open normally.
            sqlite::Connection other = sqlite::Connection::open(path);
            ASSERT_TRUE(other.exec(QString::fromLatin1(cause.sql)));
            const QSize sizeBefore = window->size();
            {
                // Has to exist before the change is delivered, so that it is there to count the
                // box and answer it with Escape.
                testsupport::RealMessageBox box(testsupport::RealMessageBox::Action::Escape);
                change.deliver(window->windowHandle());
                EXPECT_NE(window->size(), sizeBefore) << "the window system's change reached the window";
                EXPECT_EQ(box.shown, 0) << "no box inside the geometry change";
                ASSERT_TRUE(boxCameAndWent(box));
                // Lets further pending events run, so that a second box would be counted before
                // the count is checked.
                testsupport::settle();
                EXPECT_EQ(box.text, cause.told);
                EXPECT_EQ(box.shown, 1);
                EXPECT_TRUE(box.others.isEmpty()) << box.others.join('|').toStdString();
            }
            EXPECT_TRUE(window->isVisible());
            EXPECT_TRUE(fieldOpen());
            EXPECT_FALSE(canvas->isVisible()) << "the field stays over the still picture it was opened on";
            EXPECT_EQ(field->toPlainText(), QString::fromLatin1(cause.typed));
            // A refused write must leave no step, or Undo would offer to take back a change that
            // never reached the file.
            EXPECT_FALSE(window->undoJournal().hasSteps());
            const bool locked = QByteArray(cause.sql).startsWith("BEGIN");
            // Only the BEGIN cause has an open transaction; a COMMIT after the UPDATE would fail.
            // The lock also has to go before the file is read again.
            if (locked) {
                ASSERT_TRUE(other.exec(QStringLiteral("COMMIT")));
            }
            EXPECT_EQ(pageText(cause.id, cause.column), before);

            if (locked) {
                // The text kept in the field can still be stored without retyping. The single step
                // shows that the refused attempt added none.
                QTest::keyClick(field, Qt::Key_Return);
                EXPECT_EQ(pageText(cause.id, cause.column), QString::fromLatin1(cause.typed));
                EXPECT_FALSE(fieldOpen());
                EXPECT_EQ(window->undoJournal().steps().size(), 1);
            }
            TearDown();
        }
    }
}

TEST_F(WindowGeometryDeliveryTest, AFocusChangeTellsARefusalAfterItAndMovingOnWithoutAnEditTellsNoMore)
{
    struct Case
    {
        const char *name;
        std::function<QWidget *(WindowGeometryDeliveryTest &)>
            typeIn;                                                  // types "Precious text", gives the field
        std::function<QString(WindowGeometryDeliveryTest &)> stored; // what the file holds of it
        // On another program's connection: makes the write refused (returns what the user is told),
        // then lets it through again.
        std::function<QString(sqlite::Connection &)> refuse;
        std::function<void(sqlite::Connection &)> allow;
    };
    // Uses EXPECT because the lambda returns a value, which ASSERT does not allow; the lambda that
    // lets the write through returns nothing and can use ASSERT.
    const auto lock = [](sqlite::Connection &other) {
        EXPECT_TRUE(other.exec(QStringLiteral("BEGIN EXCLUSIVE")));
        return kInUse;
    };
    const auto unlock = [](sqlite::Connection &other) { ASSERT_TRUE(other.exec(QStringLiteral("COMMIT"))); };
    const auto storedName = [](WindowGeometryDeliveryTest &t) {
        sqlite::Connection db = sqlite::Connection::open(t.path);
        return db.query(QStringLiteral("SELECT julkaisun_nimi FROM julkaisu")).value(0).textAt(0);
    };
    const auto typeName = [](WindowGeometryDeliveryTest &t) -> QWidget * {
        QPlainTextEdit *name = t.window->ContainerControlTyokalut1()->kentta(0);
        name->setFocus(Qt::MouseFocusReason);
        // Selecting first makes the typing replace the old name, so the field holds exactly the
        // text that is compared later.
        name->selectAll();
        QTest::keyClicks(name, QStringLiteral("Precious text"));
        return name;
    };
    const Case cases[] = {
        {"text typed in place",
         [](WindowGeometryDeliveryTest &t) -> QWidget * {
             QTest::mouseDClick(t.canvas, Qt::LeftButton, Qt::NoModifier, t.pagePoint(3, 50));
             QTest::keyClicks(t.field, QStringLiteral("Precious text"));
             return t.field;
         },
         [](WindowGeometryDeliveryTest &t) { return t.pageText(4, "sivu0_teksti"); }, lock, unlock},
        {"a tools panel field", typeName, storedName, lock, unlock},
        {"a tools panel field whose publication row another program deleted", typeName, storedName,
         [](sqlite::Connection &other) {
             // The row is kept in a temporary table, which only the connection that made it can
             // see. The same connection must therefore stay open and put the row back.
             EXPECT_TRUE(other.exec(QStringLiteral("CREATE TEMP TABLE kept AS SELECT * FROM julkaisu")));
             EXPECT_TRUE(other.exec(QStringLiteral("DELETE FROM julkaisu")));
             return document::PublicationSaveResult::kNoPublicationRow();
         },
         [](sqlite::Connection &other) {
             ASSERT_TRUE(other.exec(QStringLiteral("INSERT INTO julkaisu SELECT * FROM temp.kept")));
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        QWidget *typedIn = c.typeIn(*this);
        auto *typed = qobject_cast<QPlainTextEdit *>(typedIn);
        ASSERT_NE(typed, nullptr);
        // Without the focus in this field, the move below would send it no focus-out and nothing
        // would be tested.
        ASSERT_EQ(QApplication::focusWidget(), typedIn);
        const QString before = c.stored(*this);
        ContainerControlTyokalut *panel = window->ContainerControlTyokalut1();

        sqlite::Connection other = sqlite::Connection::open(path);
        const QString refusal = c.refuse(other);
        {
            testsupport::RealMessageBox box(testsupport::RealMessageBox::Action::Escape);
            // setFocus delivers the focus events before it returns, so the next line sees whether
            // a box was opened inside them.
            panel->kentta(6)->setFocus(Qt::MouseFocusReason);
            EXPECT_EQ(box.shown, 0) << "no box inside the focus change";
            ASSERT_TRUE(boxCameAndWent(box));
            EXPECT_EQ(box.text, refusal);
            EXPECT_EQ(typed->toPlainText(), QStringLiteral("Precious text"));

            // Back into the refused field and out again, and from field to field: nothing new was typed.
            // (The offscreen platform leaves no window active after a box; a window system gives the
            // activation back.)
            window->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
            // Leaves the refused field a second time with the same text, then moves between two
            // fields nobody typed in. Neither may bring the box back, so the count stays at 1.
            typedIn->setFocus(Qt::MouseFocusReason);
            ASSERT_EQ(QApplication::focusWidget(), typedIn);
            panel->kentta(1)->setFocus(Qt::MouseFocusReason);
            panel->kentta(2)->setFocus(Qt::TabFocusReason);
            testsupport::settle();
            QTest::qWait(0);
            EXPECT_EQ(box.shown, 1) << "the same refusal is not told again";
            EXPECT_TRUE(box.others.isEmpty());
        }
        EXPECT_EQ(typed->toPlainText(), QStringLiteral("Precious text"));
        c.allow(other);
        // Letting the write through stores nothing by itself; the text reaches the file only with
        // the Return below.
        EXPECT_EQ(c.stored(*this), before);

        typedIn->setFocus(Qt::MouseFocusReason);
        QTest::keyClick(typedIn, Qt::Key_Return);
        EXPECT_EQ(c.stored(*this), QStringLiteral("Precious text"))
            << "Return stores it once the write is let through";
        TearDown();
    }
}
