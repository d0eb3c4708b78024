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

// Loads `path` into `w` as File > Open loads a document: its file, publication ID, title and the
// publication and colours in its canvas and panel. Does not show it.
inline void loadDocument(Window1 &w, const QString &path)
{
    w.latr_tietokantaTiedosto(path);
    w.haeJulkaisunID();
    w.nimeaIkkuna();
    w.HaeJulkaisunPerustiedot();
}

// A new document window on `path`, loaded as above. Not shown.
inline std::unique_ptr<Window1> openDocumentWindow(const QString &path)
{
    auto w = std::make_unique<Window1>();
    loadDocument(*w, path);
    return w;
}

} // namespace testsupport
