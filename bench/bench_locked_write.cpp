// How long the GUI thread is held by a user's write while another program holds the document with an
// exclusive lock, beside the floor (the same write uncontended) and the idle poll under the lock. A
// real document window is shown and asks for a repaint at every slice of the wait, so the longest
// stall between two slices is what the user feels as a frozen window.
#include "BenchDocument.h"
#include "canvas/FPkangas.h"
#include "document/PageTexts.h"
#include "document/Sqlite.h"
#include "document_window/Window1.h"
#include "support/PaintCounter.h"
#include "support/WindowSupport.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPaintEvent>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>

namespace {

QString makeDocument(const QTemporaryDir &dir)
{
    const QString path = createBenchDocument(dir, "locked.pstrdb");
    sqlite::Connection db = sqlite::Connection::open(path);
    sqlite::Transaction t(db);
    for (int i = 0; i < 64; ++i)
        db.exec("insert into sivut(sivunumero, sivun_jakaminen, sivu0_teksti) values(?1, 0, ?2)",
                {i, QString("Story %1").arg(i)});
    db.exec("update julkaisu set arkin_sivumaara = 16, arkkien_kokonaismaara = 4");
    t.commit();
    return path;
}

struct LockedWindow
{
    explicit LockedWindow(const QString &file) : path(file)
    {
        window.setAttribute(Qt::WA_DeleteOnClose, false);
        testsupport::loadDocument(window, path);
        window.show();
        QApplication::processEvents();
        window.Canvas1()->installEventFilter(&painted);
        sqlite::Connection db = sqlite::Connection::open(path);
        const sqlite::Row page =
            db.query("select ID, sivun_jakaminen from sivut where sivunumero = 3").value(0);
        target.pageId = page.integer("ID");
        target.division = page.integer("sivun_jakaminen");
    }
    bool write(int n) { return document::writePageText(path, target, QString("Text %1").arg(n)).ok(); }
    // Another program's BEGIN EXCLUSIVE, held until `other` is closed.
    bool lockElsewhere()
    {
        other = sqlite::Connection::open(path);
        return other.exec("BEGIN EXCLUSIVE");
    }

    QString path;
    Window1 window;
    testsupport::PaintCounter painted;
    document::TextTarget target;
    sqlite::Connection other;
};

// The floor: the same write with nobody else on the file.
void BM_WriteUncontended(benchmark::State &state)
{
    QTemporaryDir dir;
    LockedWindow w(makeDocument(dir));
    int n = 0;
    for (auto _ : state) {
        if (!w.write(++n))
            state.SkipWithError("the uncontended write failed");
    }
}
BENCHMARK(BM_WriteUncontended)->Unit(benchmark::kMillisecond);

// A write while another connection holds BEGIN EXCLUSIVE: it waits its bound and is refused. The time
// per iteration is the whole wait; the counters give the longest single stall of the GUI thread
// within it and the paints the window made meanwhile.
void BM_WriteUnderExclusiveLock(benchmark::State &state)
{
    QTemporaryDir dir;
    LockedWindow w(makeDocument(dir));
    if (!w.lockElsewhere()) {
        state.SkipWithError("no lock");
        return;
    }
    QElapsedTimer clock;
    qint64 last = 0;
    qint64 longest = 0;
    sqlite::testing::setBusyWaitObserver([&](int) {
        const qint64 now = clock.nsecsElapsed();
        longest = std::max(longest, now - last);
        last = now;
        w.window.Canvas1()->update();
    });
    int n = 0;
    int refused = 0;
    const int paintsBefore = w.painted.paints;
    for (auto _ : state) {
        // Each write is a command of its own, not the next statement of a refused one.
        sqlite::testing::forgetRefusal();
        clock.start();
        last = 0;
        if (!w.write(++n))
            ++refused;
        longest = std::max(longest, clock.nsecsElapsed() - last);
    }
    sqlite::testing::setBusyWaitObserver(nullptr);
    if (refused != n)
        state.SkipWithError("a write went through the lock");
    state.counters["longest_stall_ms"] = double(longest) / 1e6;
    state.counters["paints_per_write"] = double(w.painted.paints - paintsBefore) / std::max(1, n);
}
BENCHMARK(BM_WriteUnderExclusiveLock)->Unit(benchmark::kMillisecond)->Iterations(3);

// The window's one-second poll while the lock is held: it skips its tick without waiting.
void BM_PollUnderExclusiveLock(benchmark::State &state)
{
    QTemporaryDir dir;
    LockedWindow w(makeDocument(dir));
    if (!w.lockElsewhere()) {
        state.SkipWithError("no lock");
        return;
    }
    for (auto _ : state) {
        w.window.Canvas1()->documentChanged(); // as if a change were waiting to be read
        w.window.Canvas1()->checkForOutsideChanges();
    }
}
BENCHMARK(BM_PollUnderExclusiveLock)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    return runBenchmarks(argc, argv);
}
