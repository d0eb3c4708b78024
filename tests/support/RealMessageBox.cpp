/*
 * Works a real modal QMessageBox from a 5 ms timer, because the code that opened the box is
 * blocked in the box's own event loop. Construction takes the dialog fake out and starts the
 * timer; a tick that finds a visible box records its text and buttons and sends the chosen key,
 * click or close event. Destruction puts the fake back, so the object has to live across the call
 * that opens the box.
 */
#include "support/RealMessageBox.h"

#include "platform/Dialogs.h"
#include "support/FakePlatform.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

namespace testsupport {

RealMessageBox::RealMessageBox(Action action, const QString &button) : m_action(action), m_button(button)
{
    platform::setDialogs(nullptr);
    m_timer.setInterval(5);
    QObject::connect(&m_timer, &QTimer::timeout, [this] { poll(); });
    m_timer.start();
}

RealMessageBox::~RealMessageBox()
{
    platform::setDialogs(&testsupport::dialogs());
}

const char *RealMessageBox::name(Action action)
{
    switch (action) {
    case Action::Escape:
        return "Escape";
    case Action::Close:
        return "close button";
    case Action::Return:
        return "Return";
    case Action::Click:
        return "click";
    }
    return "?";
}

void RealMessageBox::poll()
{
    auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
    if (!box || !box->isVisible())
        return;
    // Seeing the same box on a later tick means it survived the action. The QPointer clears when a
    // box is destroyed, so a new box at the same address is not mistaken for the old one.
    if (box == m_actedOn) {
        // The action did not end the box: end it so the test goes on, and say so.
        stayedOpen = true;
        box->reject();
        return;
    }
    QStringList texts;
    for (QAbstractButton *b : box->buttons())
        texts << b->text();
    if (!m_button.isEmpty() && !texts.contains(m_button)) {
        // Not the question under test (a caution before it): taken as read.
        others << box->text();
        m_actedOn = box;
        QTest::keyClick(box, Qt::Key_Return);
        return;
    }
    if (++shown == 1) {
        text = box->text();
        buttons = texts;
    }
    m_actedOn = box;
    // Keys go to the widget that has the focus in the box, as typed keys do; the box itself stands
    // in when none has it.
    QWidget *keys = box->focusWidget() ? box->focusWidget() : box;
    switch (m_action) {
    case Action::Escape:
        QTest::keyClick(keys, Qt::Key_Escape);
        break;
    case Action::Close: {
        // As the window manager's close button arrives: a close event on the box's window.
        QCloseEvent close;
        QApplication::sendEvent(box->windowHandle(), &close);
        break;
    }
    case Action::Return:
        QTest::keyClick(keys, Qt::Key_Return);
        break;
    case Action::Click:
        for (QAbstractButton *b : box->buttons()) {
            if (b->text() == m_button) {
                QTest::mouseClick(b, Qt::LeftButton);
                return;
            }
        }
        ADD_FAILURE() << "no button " << m_button.toStdString();
        box->reject();
        break;
    }
}

} // namespace testsupport
