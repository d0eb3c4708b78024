#include "platform/Dialogs.h"
#include "platform/EventScope.h"
#include "platform/InputHold.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QWindow>
#include <qpa/qplatformnativeinterface.h>

namespace platform {

namespace {
Dialogs *g_current = nullptr;

std::function<std::optional<quint64>()> g_clock;

QWidget *defaultParent(QWidget *parent)
{
    return parent ? parent : QApplication::activeWindow();
}

// The window system's time now, on the clock its input events carry; nothing where it tells none.
std::optional<quint64> windowSystemTime()
{
    if (g_clock)
        return g_clock();
    QPlatformNativeInterface *native = QGuiApplication::platformNativeInterface();
    QScreen *screen = QGuiApplication::primaryScreen();
    void *time = native && screen ? native->nativeResourceForScreen("gettimestamp", screen) : nullptr;
    if (!time)
        return std::nullopt;
    return quint64(quintptr(time));
}

// Keys pressed before the box appeared that reach it all the same (typed for the field the user was in,
// still on their way when it opened) are not its answer: they are dropped. The window system's times
// are milliseconds on a 32-bit clock that wraps.
class EarlyKeys : public QObject
{
public:
    EarlyKeys(QWidget &box, quint64 shownAt) : m_box(box), m_shownAt(shownAt)
    {
        QCoreApplication::instance()->installEventFilter(this);
    }
    ~EarlyKeys() override { QCoreApplication::instance()->removeEventFilter(this); }

protected:
    bool eventFilter(QObject *receiver, QEvent *e) override
    {
        if (e->type() != QEvent::KeyPress && e->type() != QEvent::KeyRelease &&
            e->type() != QEvent::ShortcutOverride)
            return false;
        const quint64 stamp = static_cast<QKeyEvent *>(e)->timestamp();
        if (stamp == 0 || qint32(quint32(stamp) - quint32(m_shownAt)) >= 0 || !inBox(receiver))
            return false;
        e->accept();
        return true;
    }

private:
    bool inBox(QObject *receiver) const
    {
        if (auto *w = qobject_cast<QWidget *>(receiver))
            return w->window() == &m_box;
        return receiver == m_box.windowHandle();
    }

    QWidget &m_box;
    quint64 m_shownAt;
};

// Escape and the window's close button dismiss the box without choosing any of its buttons. Qt would
// otherwise make a lone reject-role button the escape button, and that may be the destructive one.
class DismissableBox : public QMessageBox
{
public:
    using QMessageBox::QMessageBox;

protected:
    void keyPressEvent(QKeyEvent *e) override
    {
        if (e->matches(QKeySequence::Cancel)) {
            reject();
            return;
        }
        QMessageBox::keyPressEvent(e);
    }
    // QDialog's close rejects; QMessageBox's would click its escape button.
    void closeEvent(QCloseEvent *e) override { QDialog::closeEvent(e); }
};

int run(QMessageBox::Icon icon, const QString &text, const QStringList &buttons, const QString &detail,
        QWidget *parent)
{
    DismissableBox box(icon, QApplication::applicationDisplayName(), text, QMessageBox::NoButton,
                       defaultParent(parent));
    box.setTextFormat(Qt::PlainText);
    if (!detail.isEmpty())
        box.setInformativeText(detail);
    QList<QAbstractButton *> created;
    for (int i = 0; i < buttons.size(); ++i) {
        QAbstractButton *b =
            box.addButton(buttons.at(i), i == 0 ? QMessageBox::AcceptRole : QMessageBox::RejectRole);
        created.append(b);
        if (i == 0)
            box.setDefaultButton(qobject_cast<QPushButton *>(b));
    }
    // What the box's loop, and the taking of pending input before it, deliver meanwhile (a resize, a
    // timer) opens no second box inside it.
    const EventScope boxOpen;
    // Input given before the box appeared (while a write waited for a locked file) is not its answer:
    // it is given back, or dropped with a beep, once the box has closed. A key the window system
    // stamped before the box showed but delivers to it is not its answer either.
    InputHold::aroundBox([&] {
        std::optional<EarlyKeys> early;
        if (const std::optional<quint64> now = windowSystemTime())
            early.emplace(box, *now);
        box.exec();
    });
    return int(created.indexOf(box.clickedButton()));
}
} // namespace

void Dialogs::caution(const QString &message, const QString &detail, QWidget *parent)
{
    run(QMessageBox::Warning, message, {QStringLiteral("Ok")}, detail, parent);
}

void Dialogs::message(const QString &message, const QString &detail, QWidget *parent)
{
    run(QMessageBox::Information, message, {QStringLiteral("Ok")}, detail, parent);
}

int Dialogs::question(const QString &message, const QStringList &buttons, const QString &detail,
                      QWidget *parent)
{
    return run(QMessageBox::Question, message, buttons, detail, parent);
}

// What dialogs() hands out: the current implementation, reached only where a box may open.
class AfterEvents : public Dialogs
{
public:
    void caution(const QString &message, const QString &detail, QWidget *parent) override
    {
        later(parent, [=](QWidget *p) { current().caution(message, detail, p); });
    }
    void message(const QString &message, const QString &detail, QWidget *parent) override
    {
        later(parent, [=](QWidget *p) { current().message(message, detail, p); });
    }
    int question(const QString &message, const QStringList &buttons, const QString &detail,
                 QWidget *parent) override
    {
        if (EventScope::active()) {
            qWarning("A question was asked inside an event that is still being delivered: %s",
                     qUtf8Printable(message));
            return -1;
        }
        return current().question(message, buttons, detail, parent);
    }

private:
    static Dialogs &current()
    {
        static Dialogs real;
        return g_current ? *g_current : real;
    }
    template <typename Show> static void later(QWidget *parent, Show show)
    {
        const QPointer<QWidget> guard(parent);
        afterEvents(parent, [guard, show] { show(guard.data()); });
    }
};

Dialogs &dialogs()
{
    static AfterEvents front;
    return front;
}

void setDialogs(Dialogs *dialogs)
{
    g_current = dialogs;
}

void testing::setWindowSystemClock(std::function<std::optional<quint64>()> clock)
{
    g_clock = std::move(clock);
}

} // namespace platform
