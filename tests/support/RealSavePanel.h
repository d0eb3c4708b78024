#pragma once

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <functional>

class QFileDialog;
class QWidget;
class QMessageBox;

// Answers the next real save panel (QFileDialog, Qt's own widgets) as a user would: types `name` into
// its name row and presses Return. A box that then asks, the panel's own or this program's, is
// answered with Escape, and a panel still open after it is closed with Escape. While one lives,
// platform::dialogs() is the real implementation.
namespace testsupport {

class RealSavePanel
{
public:
    explicit RealSavePanel(const QString &name);
    ~RealSavePanel();
    RealSavePanel(const RealSavePanel &) = delete;
    RealSavePanel &operator=(const RealSavePanel &) = delete;

    int panels = 0;          // panels answered
    QStringList questions;   // the text of each box that asked
    QStringList buttons;     // the first box's buttons, in order
    QString defaultButton;   // and its default one
    bool panelStuck = false; // Return neither closed the panel nor brought a box (it was then closed)

private:
    void poll();
    static void pressLater(QWidget *target, Qt::Key key);

    QString m_name;
    QTimer m_timer;
    QPointer<QFileDialog> m_panel;
    QPointer<QMessageBox> m_box;
    int m_waited = 0;
    bool m_asked = false;
};

// Runs `command` (File > New or Save As New) once for each of kReplaceCases, in a fresh folder under
// `root` that `useFolder` makes the panel's start, the case's name typed into the real panel and every
// question answered with Escape. Checks that the question came exactly when the file the name becomes
// stood there (Cancel or No its default), that a file standing there kept its bytes, and that otherwise
// the command made that file a document and opened it (`opened`: whether it opened that file).
void checkReplaceQuestions(const QString &root, const std::function<void(const QString &folder)> &useFolder,
                           const std::function<void()> &command,
                           const std::function<bool(const QString &file)> &opened);

} // namespace testsupport
