#pragma once

#include <QMessageBox>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>

// Answers the next real QMessageBox as a user would: Escape, the window's close button, Return, or a
// click on one of its buttons. While one lives, platform::dialogs() is the real implementation.
namespace testsupport {

class RealMessageBox
{
public:
    enum class Action { Escape, Close, Return, Click };

    // `button` is the text of the button that Action::Click clicks. When given, only boxes with that
    // button are acted on; any other box (a caution shown first) is closed with Return.
    explicit RealMessageBox(Action action, const QString &button = {});
    ~RealMessageBox();
    RealMessageBox(const RealMessageBox &) = delete;
    RealMessageBox &operator=(const RealMessageBox &) = delete;

    static const char *name(Action action);

    int shown = 0;           // boxes seen
    QString text;            // the first box's message
    QStringList buttons;     // and its buttons, in the order added
    bool stayedOpen = false; // the action left the box open (it was then dismissed)
    QStringList others;      // the messages of the other boxes

private:
    void poll();

    Action m_action;
    QString m_button;
    QTimer m_timer;
    QPointer<QMessageBox> m_actedOn;
};

} // namespace testsupport
