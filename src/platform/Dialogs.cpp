#include "platform/Dialogs.h"
#include "platform/InputHold.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>

namespace platform {

namespace {
Dialogs *g_current = nullptr;

QWidget *defaultParent(QWidget *parent)
{
    return parent ? parent : QApplication::activeWindow();
}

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
    // Input given before the box appeared (while a write waited for a locked file) is not its answer:
    // it is given back, or dropped with a beep, once the box has closed.
    InputHold::aroundBox([&] { box.exec(); });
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

Dialogs &dialogs()
{
    static Dialogs real;
    return g_current ? *g_current : real;
}

void setDialogs(Dialogs *dialogs)
{
    g_current = dialogs;
}

} // namespace platform
