#pragma once

#include <QEvent>
#include <QObject>

namespace testsupport {

// Counts the paints a widget receives, as an event filter installed on it. Header-only, so the
// benchmarks can use it too.
class PaintCounter : public QObject
{
public:
    int paints = 0;
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

} // namespace testsupport
