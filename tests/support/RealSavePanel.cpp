/*
 * Works Qt's own file dialog while the code that opened it is blocked in the dialog's event loop.
 * On each 5 ms tick the driver looks at the active modal widget: a new file panel gets the name
 * and Return, a message box is recorded and gets Escape, and a panel that stays open is closed.
 * Keys that may bring up another modal box are posted, so that the timer can go on ticking under
 * that box. checkReplaceQuestions runs this driver over a table of names and compares the
 * questions, the bytes on disk and the file opened.
 */
#include "support/RealSavePanel.h"

#include "document/DocumentFile.h"
#include "platform/Dialogs.h"
#include "support/ChosenNames.h"
#include "support/FakePlatform.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace testsupport {

RealSavePanel::RealSavePanel(const QString &name) : m_name(name)
{
    platform::setDialogs(nullptr);
    m_timer.setInterval(5);
    QObject::connect(&m_timer, &QTimer::timeout, [this] { poll(); });
    m_timer.start();
}

RealSavePanel::~RealSavePanel()
{
    platform::setDialogs(&testsupport::dialogs());
}

void RealSavePanel::poll()
{
    QWidget *modal = QApplication::activeModalWidget();
    if (!modal || !modal->isVisible())
        return;
    if (auto *box = qobject_cast<QMessageBox *>(modal)) {
        if (box == m_box) {
            box->reject(); // Escape did not end it
            return;
        }
        m_box = box;
        // Later ticks on the panel read this: once a question has come, a panel still open is
        // closed at once and is not counted as stuck.
        m_asked = true;
        if (questions.isEmpty()) {
            for (QAbstractButton *b : box->buttons())
                buttons << b->text();
            defaultButton = box->defaultButton() ? box->defaultButton()->text() : QString();
        }
        questions << box->text();
        pressLater(box->focusWidget() ? box->focusWidget() : box, Qt::Key_Escape);
        return;
    }
    auto *panel = qobject_cast<QFileDialog *>(modal);
    if (!panel)
        return;
    if (panel != m_panel) {
        m_panel = panel;
        m_waited = 0;
        m_asked = false;
        ++panels;
        auto *edit = panel->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        if (!edit) {
            panelStuck = true;
            panel->reject();
            return;
        }
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, m_name);
        pressLater(edit, Qt::Key_Return);
        return;
    }
    // Still open: after a question, the user leaves it with Escape; without one it did not take the name.
    if (!m_asked && ++m_waited < 20)
        return;
    // Without a question this is reached on the twentieth tick that finds the panel still open, so
    // it had about 100 ms at 5 ms a tick to act on Return.
    panelStuck = panelStuck || !m_asked;
    QTest::keyClick(panel, Qt::Key_Escape);
    if (panel->isVisible())
        panel->reject();
}

void RealSavePanel::pressLater(QWidget *target, Qt::Key key)
{
    // Not from inside the timer: a box the key opens runs its own loop, in which the timer must go on.
    QTimer::singleShot(0, target, [target = QPointer<QWidget>(target), key] {
        if (target)
            QTest::keyClick(target, key);
    });
}

void checkReplaceQuestions(const QString &root, const std::function<void(const QString &folder)> &useFolder,
                           const std::function<void()> &command,
                           const std::function<bool(const QString &file)> &opened)
{
    const QByteArray theirs("someone's file");
    int i = 0;
    for (const ReplaceCase &c : kReplaceCases) {
        SCOPED_TRACE(std::string(c.typed) + " over " + (c.existing ? c.existing : "nothing"));
        // A numbered folder for each case keeps one case's files from causing the question in the
        // next.
        const QDir folder(QDir(root).filePath(QString::number(i++)));
        ASSERT_TRUE(folder.mkpath(QStringLiteral(".")));
        QFile existing(c.existing ? folder.filePath(QString::fromUtf8(c.existing)) : QString());
        if (c.existing) {
            ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
            existing.write(theirs);
            existing.close();
        }
        useFolder(folder.path());
        {
            RealSavePanel panel(QString::fromUtf8(c.typed));
            command();
            EXPECT_EQ(panel.panels, 1);
            EXPECT_FALSE(panel.panelStuck);
            // Stops here on a wrong count, because first() below must not be called on an empty
            // list.
            ASSERT_EQ(panel.questions.size(), c.asked ? 1 : 0) << panel.questions.join(' ').toStdString();
            if (c.asked) {
                EXPECT_TRUE(panel.questions.first().contains(QString::fromUtf8(c.file)));
                EXPECT_TRUE(panel.defaultButton == QLatin1String("Cancel") ||
                            panel.defaultButton == QLatin1String("&No"))
                    << panel.defaultButton.toStdString();
            }
        }
        if (c.existing) {
            ASSERT_TRUE(existing.open(QIODevice::ReadOnly));
            // Escape refused the replacement, so the bytes written before the command must still
            // be there.
            EXPECT_EQ(existing.readAll(), theirs);
        }
        const QString file = folder.filePath(QString::fromUtf8(c.file));
        EXPECT_EQ(opened(file), !c.asked);
        if (!c.asked)
            EXPECT_TRUE(document::checkDocumentFile(file));
    }
}

} // namespace testsupport
