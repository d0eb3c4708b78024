// The single-page editor never closes over typed text without a question, whichever way it closes,
// and after a commit the keyboard is on its page, not in the parked field.
#include "document_window/Window1.h"
#include "page_editor/YksittaissivunEditointi.h"

#include "document/Sqlite.h"
#include "support/FakePlatform.h"
#include "support/RealMessageBox.h"
#include "support/TempDir.h"
#include "support/WindowSupport.h"

#include <QCloseEvent>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <gtest/gtest.h>

#include <functional>

namespace {

using testsupport::RealMessageBox;
using testsupport::settle;
using Action = RealMessageBox::Action;

const QString kSep = QStringLiteral("<ZRkenttaErotin>");
const QString kTyped = QStringLiteral("Typed in the editor");
const QString kStored = QStringLiteral("Feature opener"); // the first area of custom page 13
const QPoint kOpener(10, 10);                             // in that area

// The sample issue in a shown window with an editor of page 13 in front.
class PageEditorClosingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        testsupport::resetPlatform();
        path = dir.copySample(QStringLiteral("sample-issue.pstrdb"));
        window = testsupport::openDocumentWindow(path).release();
        window->show();
        settle();
        editor = window->openPageEditor(13, 1.0, 1.0);
        QApplication::setActiveWindow(editor);
        ASSERT_TRUE(QTest::qWaitForWindowActive(editor.data()));
        settle();
    }
    void TearDown() override
    {
        sqlite::testing::setStatementFault(nullptr);
        delete editor.data();
        delete window.data();
        settle();
        testsupport::resetPlatform();
    }
    QString openerText()
    {
        sqlite::Connection db = sqlite::Connection::open(path);
        const QString areas = db.query(QStringLiteral("SELECT tekstivara1 FROM sivut WHERE ID=13"))
                                  .value(0)
                                  .text(QStringLiteral("tekstivara1"));
        return areas.split(QLatin1Char('\n')).value(0).split(kSep).value(6);
    }
    QWidget *keys() const { return QApplication::focusWidget(); }
    // Opens the field over the opener and types over its text, as a user does.
    void typeOver(const QString &text)
    {
        QTest::mouseDClick(editor->Canvas1(), Qt::LeftButton, Qt::NoModifier, kOpener);
        ASSERT_TRUE(editor->isFieldOpen());
        ASSERT_EQ(keys(), editor->syottokentta());
        QTest::keyClick(keys(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(keys(), text);
    }

    testsupport::TempDir dir;
    QString path;
    QPointer<Window1> window;
    QPointer<YksittaissivunEditointi> editor;
};

// Quitting for good ends every later event loop at once; a run of the application ended at once
// clears that mark, so the boxes of the next cases can run.
void clearQuitMark()
{
    QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
    QCoreApplication::exec();
}

} // namespace

// {File > Close by its key, the Close button, the close box, Quit by its key, the document window's
// close box} x {nothing to lose, typed text answered with each answer of the real box}: the question
// comes exactly when typed text would be lost, Escape, the box's close box and Return keep everything
// open with the text, Save stores it, Discard drops it.
TEST_F(PageEditorClosingTest, ClosingAsksExactlyWhenTypedTextWouldBeLost)
{
    struct Way
    {
        const char *name;
        std::function<void()> close;
        bool closesEditor; // what a closing that goes through closes
        bool closesWindow;
        bool quits;
    };
    const QList<Way> ways{
        {"Ctrl+W", [this] { QTest::keyClick(keys(), Qt::Key_W, Qt::ControlModifier); }, true, false, false},
        {"the Close button", [this] { QTest::mouseClick(editor->PushButtonSuljeIkkuna(), Qt::LeftButton); },
         true, false, false},
        {"the close box",
         [this] {
             QCloseEvent close;
             QApplication::sendEvent(editor->windowHandle(), &close);
         },
         true, false, false},
        {"Ctrl+Q", [this] { QTest::keyClick(keys(), Qt::Key_Q, Qt::ControlModifier); }, true, true, true},
        // The editor outlives its document window but can store nothing once it is gone.
        {"the document window's close box",
         [this] {
             QCloseEvent close;
             QApplication::sendEvent(window->windowHandle(), &close);
         },
         false, true, false},
    };
    enum class Before { Untouched, OpenedOnly, Stored, Typed };
    struct Case
    {
        const char *name;
        Before before;
        Action action;
        QString button; // clicked with Action::Click
        bool asks;
        bool proceeds;  // the closing goes through
        QString stored; // the opener's text afterwards
    };
    const QString save = QStringLiteral("Save");
    const QString discard = QStringLiteral("Discard");
    const QList<Case> cases{
        {"field never opened", Before::Untouched, Action::Escape, {}, false, true, kStored},
        {"field opened, nothing typed", Before::OpenedOnly, Action::Escape, {}, false, true, kStored},
        {"typed and stored with Return", Before::Stored, Action::Escape, {}, false, true, kTyped},
        {"typed, Escape", Before::Typed, Action::Escape, {}, true, false, kStored},
        {"typed, the box's close box", Before::Typed, Action::Close, {}, true, false, kStored},
        {"typed, Return", Before::Typed, Action::Return, {}, true, false, kStored},
        {"typed, Save", Before::Typed, Action::Click, save, true, true, kTyped},
        {"typed, Discard", Before::Typed, Action::Click, discard, true, true, kStored},
    };
    for (const Way &way : ways) {
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(way.name) + ", " + c.name);
            TearDown();
            SetUp();
            if (c.before == Before::OpenedOnly) {
                QTest::mouseDClick(editor->Canvas1(), Qt::LeftButton, Qt::NoModifier, kOpener);
                ASSERT_TRUE(editor->isFieldOpen());
            } else if (c.before != Before::Untouched) {
                typeOver(kTyped);
            }
            if (c.before == Before::Stored) {
                QTest::keyClick(keys(), Qt::Key_Return);
                ASSERT_FALSE(editor->isFieldOpen());
            }
            {
                RealMessageBox box(c.action, c.button);
                way.close();
                EXPECT_EQ(box.shown, c.asks ? 1 : 0);
                EXPECT_FALSE(box.stayedOpen);
                EXPECT_TRUE(box.others.isEmpty()) << box.others.join(QLatin1Char('|')).toStdString();
                if (c.asks) {
                    EXPECT_EQ(box.text, YksittaissivunEditointi::unsavedTextQuestion());
                    EXPECT_EQ(box.buttons, (QStringList{QStringLiteral("Cancel"), save, discard}))
                        << "Cancel first, the default";
                }
            }
            if (way.quits)
                clearQuitMark();
            settle();
            EXPECT_EQ(openerText(), c.stored);
            const bool editorOpen = !editor.isNull() && editor->isVisible();
            const bool windowOpen = !window.isNull() && window->isVisible();
            EXPECT_EQ(editorOpen, !(c.proceeds && way.closesEditor));
            EXPECT_EQ(windowOpen, !(c.proceeds && way.closesWindow));
            if (!c.proceeds) {
                ASSERT_TRUE(editorOpen);
                EXPECT_TRUE(editor->isFieldOpen());
                EXPECT_EQ(editor->syottokentta()->toPlainText(), kTyped);
            } else if (editorOpen) {
                EXPECT_FALSE(editor->holdsUnsavedText());
            }
        }
    }
}

// Save in the question stores through the same write as Return: when that is refused the editor stays
// open over its text, whichever way it was being closed.
TEST_F(PageEditorClosingTest, ASaveThatFailsKeepsTheEditorOpenWithTheText)
{
    for (const bool quit : {false, true}) {
        SCOPED_TRACE(quit ? "Ctrl+Q" : "Ctrl+W");
        TearDown();
        SetUp();
        typeOver(kTyped);
        sqlite::testing::setStatementFault(
            [](const QString &sql) { return sql.startsWith(QLatin1String("UPDATE")); });
        {
            RealMessageBox box(Action::Click, QStringLiteral("Save"));
            QTest::keyClick(keys(), quit ? Qt::Key_Q : Qt::Key_W, Qt::ControlModifier);
            EXPECT_EQ(box.shown, 1);
            EXPECT_EQ(box.others.size(), 1) << "the failure is told";
        }
        sqlite::testing::setStatementFault(nullptr);
        settle();
        ASSERT_FALSE(editor.isNull());
        EXPECT_TRUE(editor->isVisible());
        EXPECT_TRUE(window->isVisible());
        EXPECT_TRUE(editor->isFieldOpen());
        EXPECT_EQ(editor->syottokentta()->toPlainText(), kTyped);
        EXPECT_EQ(openerText(), kStored);
        EXPECT_FALSE(window->undoJournal().hasSteps());
    }
}

// After a commit the keyboard is on the editor's page: Ctrl+Z undoes the text just stored, and keys
// typed next go into no hidden field.
TEST_F(PageEditorClosingTest, AfterACommitTheKeysGoToThePage)
{
    struct Commit
    {
        const char *name;
        std::function<void()> commit;
    };
    const QList<Commit> commits{
        {"Return", [this] { QTest::keyClick(keys(), Qt::Key_Return); }},
        {"keypad Enter", [this] { QTest::keyClick(keys(), Qt::Key_Enter, Qt::KeypadModifier); }},
        {"the Save button", [this] { QTest::mouseClick(editor->PushButtonTallenna(), Qt::LeftButton); }},
    };
    for (const Commit &c : commits) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        typeOver(kTyped);
        c.commit();
        ASSERT_FALSE(editor->isFieldOpen());
        ASSERT_EQ(openerText(), kTyped);
        ASSERT_NE(keys(), nullptr);
        EXPECT_NE(keys(), editor->syottokentta());
        EXPECT_EQ(keys()->window(), editor.data());
        QTest::keyClicks(keys(), QStringLiteral("xyz"));
        EXPECT_EQ(editor->syottokentta()->toPlainText(), kTyped) << "no key reached the parked field";
        QTest::keyClick(keys(), Qt::Key_Z, Qt::ControlModifier);
        settle();
        EXPECT_EQ(openerText(), kStored);
        EXPECT_FALSE(window->undoJournal().hasSteps());
    }
}
