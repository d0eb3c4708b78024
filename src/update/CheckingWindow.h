#pragma once

#include <QDialog>

namespace Updater {

// Says that a check started from the menu waits for the server, with a Cancel (also Escape, File >
// Close and the window's close button). It is not modal: the other windows go on taking input.
class CheckingWindow : public QDialog
{
    Q_OBJECT
public:
    CheckingWindow();
    ~CheckingWindow() override;
    // The window of the running check, if any.
    static CheckingWindow *current();

signals:
    void cancelled();

protected:
    void reject() override;
};

} // namespace Updater
