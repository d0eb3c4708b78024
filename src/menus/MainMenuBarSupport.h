#pragma once

// Helpers shared by the parts of the menu bar.

#include <QString>
#include <QWidget>

namespace menus {

// The entries that the focused text field handles when no handler is bound.
inline bool isEditEntry(const QString &name)
{
    return name == QLatin1String("EditCut") || name == QLatin1String("EditCopy") ||
           name == QLatin1String("EditPaste") || name == QLatin1String("EditClear") ||
           name == QLatin1String("EditSelectAll");
}

// The windows that the Window menu lists and that Quit must close.
inline bool isListedWindow(const QWidget *w)
{
    if (!w || !w->isWindow() || !w->isVisible())
        return false;
    switch (w->windowType()) {
    case Qt::Window:
    case Qt::Dialog:
    case Qt::Tool:
        return true;
    default:
        return false;
    }
}

} // namespace menus
