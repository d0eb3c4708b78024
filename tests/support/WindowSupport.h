#pragma once

#include "document_window/Window1.h"

#include "support/FakePlatform.h"
#include "support/TempDir.h"

#include <QApplication>
#include <QList>
#include <QPoint>
#include <QString>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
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

// Shows `w` and makes it the active window, as a window system does with a window just opened.
// False when it never became active.
inline bool showActive(QWidget &w)
{
    w.show();
    w.activateWindow();
    return QTest::qWaitForWindowActive(&w);
}

// A point well inside the left half of the page with running index `page`.
inline QPoint pageCentre(const FPkangas &canvas, int page)
{
    const SivuGridiLuokka &cell = canvas.SivuGridiJoukko.at(page);
    return QPoint(int(cell.Xkohta) + 30 + (page % 2 ? 20 : 0), int(cell.Ykohta) + 50);
}

// The page numbers of the canvas's selection, in order.
inline QList<qint64> selectedPages(const FPkangas &canvas)
{
    QList<qint64> pages;
    for (const SivuGridiLuokka &cell : canvas.ValitutSivut)
        pages << cell.Sivunumero;
    std::sort(pages.begin(), pages.end());
    return pages;
}

// A window on a copy of the sample issue, shown and active with its pages laid out, for fixtures that
// drive it as a user does; the test class derives from this and from its gtest base.
class ActiveSampleWindow
{
public:
    // Opens the window on `file` in place of the one open now; `whole` marks it as opened whole.
    void openActive(const QString &file, bool whole = false)
    {
        window.reset();
        path = file;
        window = openDocumentWindow(path);
        if (whole)
            window->AvattuKokonaan = true;
        ASSERT_TRUE(showActive(*window));
        canvas = window->Canvas1();
        canvas->paivitaAsettelu();
        settle();
    }
    void openSample(bool whole = false)
    {
        resetPlatform();
        openActive(dir.copySample("sample-issue.pstrdb"), whole);
    }
    // Closes the window and runs what its events left to do after them (work held back until an event
    // returned), so that none of it lands in the next test.
    void closeSample()
    {
        window.reset();
        settle();
        resetPlatform();
    }

    // As the window system hands keys over: to the window, through the shortcut map first.
    void key(Qt::Key k, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(window->windowHandle(), k, modifiers);
    }
    void type(const QString &text)
    {
        for (const QChar c : text)
            QTest::keyClick(window->windowHandle(), c.toLatin1());
    }
    QPoint centre(int page) const { return pageCentre(*canvas, page); }
    QList<qint64> selection() const { return selectedPages(*canvas); }

    TempDir dir;
    QString path;
    std::unique_ptr<Window1> window;
    FPkangas *canvas = nullptr;
};

} // namespace testsupport
