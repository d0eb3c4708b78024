// A document window whose file another program holds with an exclusive lock: each user write waits a
// short, bounded time while the window goes on painting, then is refused with one message, and what
// was typed stays where it was typed. Nothing is written and no undo step is kept.
#include "document_window/ContextMenu.h"
#include "document_window/TextField.h"
#include "document_window/Window1.h"

#include "document/Sqlite.h"
#include "support/DocumentFixture.h"
#include "support/FakePlatform.h"
#include "support/PaintCounter.h"
#include "support/RealMessageBox.h"
#include "support/TempDir.h"
#include "support/WindowSupport.h"

#include <QCloseEvent>
#include <QMenu>
#include <QPaintEvent>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

class LockedDocumentTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        testsupport::resetPlatform();
        path = dir.copySample("sample-issue.pstrdb");
        window = testsupport::openDocumentWindow(path);
        window->AvattuKokonaan = true;
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        canvas = window->Canvas1();
        canvas->paivitaAsettelu();
        testsupport::settle();
        previousWait = testsupport::shortenBusyWait(200);
    }
    void TearDown() override
    {
        testsupport::restoreBusyWait(previousWait);
        window.reset();
        testsupport::resetPlatform();
    }
    QPoint centre(int page) const { return testsupport::pageCentre(*canvas, page); }
    QByteArray rows() const
    {
        sqlite::Connection db = sqlite::Connection::open(path);
        QByteArray all;
        for (const char *table : {"sivut", "julkaisu", "varit"}) {
            for (const sqlite::Row &row :
                 db.query(QStringLiteral("SELECT * FROM %1").arg(QLatin1String(table)))) {
                for (int i = 0; i < row.fieldCount(); ++i)
                    all += row.textAt(i).toUtf8() + '|';
                all += '\n';
            }
        }
        return all;
    }
    void typeInto(QWidget *field, const QString &text)
    {
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(field, Qt::Key_Delete);
        QTest::keyClicks(field, text);
    }

    testsupport::TempDir dir;
    QString path;
    std::unique_ptr<Window1> window;
    FPkangas *canvas = nullptr;
    int previousWait = 0;
};

} // namespace

TEST_F(LockedDocumentTest, AWriteWaitsPaintingThenIsRefusedWithTheTypedTextKept)
{
    QMenu menu;
    QAction *colour = nullptr;
    struct Case
    {
        const char *name;
        std::function<void()> prepare;   // before the file is locked
        std::function<void()> write;     // the user's write, made while it is locked
        std::function<void()> afterward; // checks what the user still has
        std::function<void()> duringWait = [] {};
    };
    const QList<Case> cases{
        {"text typed in place",
         [&] {
             QTest::mouseDClick(canvas, Qt::LeftButton, Qt::NoModifier, centre(3));
             typeInto(window->tekstinsyottoKentta(), QStringLiteral("Typed in place"));
         },
         [&] { QTest::keyClick(window->tekstinsyottoKentta(), Qt::Key_Return); },
         [&] {
             EXPECT_TRUE(window->tekstinsyottoKentta()->isVisibleTo(window->contentArea()));
             EXPECT_EQ(window->tekstinsyottoKentta()->toPlainText(), QStringLiteral("Typed in place"));
             EXPECT_TRUE(window->isVisible()) << "a close from the window system during the wait is held";
             EXPECT_TRUE(testsupport::dialogs().questions.isEmpty()) << "and asks nothing in the write";
         },
         [&] {
             // The window system resizes the window and asks it to close while the write waits.
             window->resize(window->width() + 40, window->height());
             QCoreApplication::postEvent(window->windowHandle(), new QCloseEvent);
         }},
        {"a tools panel field",
         [&] {
             typeInto(window->ContainerControlTyokalut1()->kentta(0), QStringLiteral("Typed in the panel"));
         },
         [&] { QTest::keyClick(window->ContainerControlTyokalut1()->kentta(0), Qt::Key_Return); },
         [&] {
             EXPECT_EQ(window->ContainerControlTyokalut1()->kentta(0)->toPlainText(),
                       QStringLiteral("Typed in the panel"));
         }},
        {"a colour from the context menu",
         [&] {
             menu.clear();
             colour = nullptr;
             const QPoint p = centre(5);
             ASSERT_TRUE(window->contextMenu().Canvas1_ConstructContextualMenu(&menu, p.x(), p.y()));
             for (QAction *a : menu.findChildren<QAction *>()) {
                 if (!colour && a->data().canConvert<ContextMenuItem>() &&
                     a->data().value<ContextMenuItem>().command == FlatplanMenuCommand::Colour)
                     colour = a;
             }
             ASSERT_NE(colour, nullptr);
         },
         [&] { window->contextMenu().Canvas1_ContextualMenuAction(colour); }, [] {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        c.prepare();
        const QByteArray before = rows();
        testsupport::PaintCounter painted;
        window->contentArea()->installEventFilter(&painted);
        int waits = 0;
        int waitsBegun = 0;
        int paintedWhileWaiting = 0;
        sqlite::testing::setBusyWaitObserver([&](int attempt) {
            if (attempt == 0)
                ++waitsBegun;
            // A repaint asked for during the wait is drawn during it.
            paintedWhileWaiting = painted.paints;
            if (++waits == 1) {
                window->contentArea()->update();
                c.duringWait();
            }
        });

        sqlite::Connection other = sqlite::Connection::open(path);
        ASSERT_TRUE(other.exec(QStringLiteral("BEGIN EXCLUSIVE")));
        c.write();
        sqlite::testing::setBusyWaitObserver(nullptr);
        ASSERT_TRUE(other.exec(QStringLiteral("COMMIT")));

        EXPECT_GT(waits, 1) << "the write waited for the lock";
        EXPECT_EQ(waitsBegun, 1) << "once: its later statements are refused at once";
        EXPECT_GT(paintedWhileWaiting, 0) << "and the window painted meanwhile";
        EXPECT_EQ(testsupport::dialogs().cautions,
                  QStringList{
                      QStringLiteral("The document is in use by another program; the change was not made.")});
        EXPECT_EQ(rows(), before);
        EXPECT_FALSE(window->undoJournal().hasSteps());
        c.afterward();
        window->contentArea()->removeEventFilter(&painted);
        TearDown();
    }
}

// Keys typed while a write waits reach the program through Qt's own delivery: they are kept for the
// field they were typed into and reach it once the refusal box (the real one) has closed, which they
// do not answer. The Return among them then saves the text, the file being free again.
TEST_F(LockedDocumentTest, KeysTypedDuringTheWaitReachTheFieldAfterTheRefusal)
{
    QTest::mouseDClick(canvas, Qt::LeftButton, Qt::NoModifier, centre(3));
    tekstinsyottokenttaluokka *field = window->tekstinsyottoKentta();
    typeInto(field, QStringLiteral("Typed"));
    const qint64 page = field->TietueenNumero;
    ASSERT_GT(page, 0);

    int waits = 0;
    sqlite::testing::setBusyWaitObserver([&](int) {
        if (++waits != 2)
            return;
        // Typed into the document's window as the window system hands keys over.
        for (const char key : QByteArrayLiteral(" more"))
            QTest::keyClick(window->windowHandle(), key);
        QTest::keyClick(window->windowHandle(), Qt::Key_Return);
    });
    sqlite::Connection other = sqlite::Connection::open(path);
    ASSERT_TRUE(other.exec(QStringLiteral("BEGIN EXCLUSIVE")));
    {
        testsupport::RealMessageBox box(testsupport::RealMessageBox::Action::Return);
        QTest::keyClick(field, Qt::Key_Return);
        sqlite::testing::setBusyWaitObserver(nullptr);
        EXPECT_EQ(box.shown, 1) << "the box was still there for the user to answer";
        EXPECT_FALSE(box.stayedOpen);
        EXPECT_EQ(box.text,
                  QStringLiteral("The document is in use by another program; the change was not made."));
        EXPECT_EQ(field->toPlainText(), QStringLiteral("Typed"))
            << "nothing typed reached the field during the wait";
    }
    ASSERT_TRUE(other.exec(QStringLiteral("COMMIT")));
    testsupport::settle();

    sqlite::Connection db = sqlite::Connection::open(path);
    const sqlite::Row row = db.query(QStringLiteral("SELECT * FROM sivut WHERE ID=?"), {page}).value(0);
    QStringList texts;
    for (int i = 0; i < 4; ++i)
        texts << row.text(QStringLiteral("sivu%1_teksti").arg(i));
    EXPECT_TRUE(texts.contains(QStringLiteral("Typed more"))) << texts.join('|').toStdString();
    EXPECT_FALSE(field->isVisibleTo(window->contentArea()));
}
