#pragma once

#include <QApplication>
#include <QWidget>

// Tool windows are single-instance: a command brings an open one forward instead of making another.
namespace toolwindows {

inline void bringToFront(QWidget *w)
{
    if (w->isMinimized())
        w->showNormal();
    w->show();
    w->raise();
    w->activateWindow();
}

// The first open window of class W brought to the front, else a new one from `make`, shown.
template <typename W, typename Make> W *showSingle(Make make)
{
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (auto *found = qobject_cast<W *>(w)) {
            bringToFront(found);
            return found;
        }
    }
    W *created = make();
    created->show();
    created->raise();
    created->activateWindow();
    return created;
}

} // namespace toolwindows
