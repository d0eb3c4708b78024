#pragma once

#include "document_window/Window1.h"

#include <QApplication>
#include <QString>

#include <memory>

namespace testsupport {

// Lets the posted events run (layout of a new size, deferred deletes, queued menu refreshes).
inline void settle()
{
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
}

// A document window on `path`, loaded as File > Open loads one: its file, publication ID, title and
// the publication and colours in its canvas and panel. Not shown.
inline std::unique_ptr<Window1> openDocumentWindow(const QString &path)
{
    auto w = std::make_unique<Window1>();
    w->latr_tietokantaTiedosto(path);
    w->haeJulkaisunID();
    w->nimeaIkkuna();
    w->HaeJulkaisunPerustiedot();
    return w;
}

} // namespace testsupport
