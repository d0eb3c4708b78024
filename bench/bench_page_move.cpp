// A page move on a generated 512-page document: the last 8 pages go to the front.
#include "BenchDocument.h"
#include "canvas/UndoRecorder.h"
#include "document/DocumentFile.h"
#include "document/Sqlite.h"
#include "document_window/CanvasGesture.h"
#include "document_window/PageMove.h"
#include "document_window/UndoJournal.h"
#include "document_window/Window1.h"
#include "support/WindowSupport.h"

#include <QApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

constexpr int kPages = 512;

QString makeDocument(const QTemporaryDir &dir)
{
    const QString path = createBenchDocument(dir, "bench.pstrdb");
    sqlite::Connection db = sqlite::Connection::open(path);
    sqlite::Transaction t(db);
    for (int i = 0; i < kPages; ++i)
        db.exec("insert into sivut(sivunumero, sivun_jakaminen, sivu0_teksti) values(?1, 0, ?2)",
                {i, QString("Page %1").arg(i + 1)});
    t.commit();
    return path;
}

void resetOrder(const QString &path)
{
    sqlite::Connection db = sqlite::Connection::open(path);
    db.exec("update sivut set sivunumero = ID - (select min(ID) from sivut)");
}

QList<qint64> lastEight()
{
    QList<qint64> selection;
    for (int i = kPages - 8; i < kPages; ++i)
        selection << i;
    return selection;
}

// A document window on the document, its pages laid out as 32 print sections of 16.
FPkangas *openLaidOut(Window1 &window, const QString &path)
{
    {
        sqlite::Connection db = sqlite::Connection::open(path);
        db.exec("update julkaisu set arkin_sivumaara = 16, arkkien_kokonaismaara = 32");
    }
    testsupport::loadDocument(window, path);
    FPkangas *canvas = window.Canvas1();
    canvas->paivitaAsettelu();
    return canvas;
}

// The middle of a page's cell, odd pages shifted to their side of the spread.
QPoint cellCentre(const FPkangas &canvas, int page)
{
    const SivuGridiLuokka &cell = canvas.SivuGridiJoukko.at(page);
    return QPoint(int(cell.Xkohta) + 40 + (page % 2 ? 20 : 0), int(cell.Ykohta) + 50);
}

class JournalRecorder : public UndoRecorder
{
public:
    explicit JournalRecorder(const QString &path) : document([path] { return path; }), journal(document) {}
    bool TeeUndoTapahtumaKirjaus(const QString &operation, const QString &table, const QString &keyColumn,
                                 const QList<qint64> &keys) override
    {
        return journal.record(operation, table, keyColumn, keys);
    }
    void discardLastUndoStep() override { journal.discardLastRecorded(); }

    FileUndoDocument document;
    UndoJournal journal;
};

// The move alone: one lookup, one update per row of the range, the check and the commit.
void BM_PageMoveLastEightToFront(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString path = makeDocument(dir);
    pagemove::Result result;
    for (auto _ : state) {
        state.PauseTiming();
        resetOrder(path);
        state.ResumeTiming();
        const pagemove::Plan plan = pagemove::planMove(lastEight(), 0);
        pagemove::Writer writer;
        result = writer.write(path, plan, nullptr);
        benchmark::DoNotOptimize(result.rowsWritten);
    }
    if (result.outcome != pagemove::Outcome::Moved)
        state.SkipWithError("the move failed");
    state.counters["rows"] = result.rowsWritten;
    state.counters["statements"] = result.statements;
}
BENCHMARK(BM_PageMoveLastEightToFront)->Unit(benchmark::kMillisecond);

// What the user waits for on release: the undo journal saves the 512 rows first, then the move.
void BM_PageMoveWithUndoJournal(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString path = makeDocument(dir);
    pagemove::Result result;
    qint64 savedRows = 0;
    for (auto _ : state) {
        state.PauseTiming();
        resetOrder(path);
        JournalRecorder recorder(path);
        state.ResumeTiming();
        const pagemove::Plan plan = pagemove::planMove(lastEight(), 0);
        pagemove::Writer writer;
        result = writer.write(path, plan, &recorder);
        savedRows = recorder.journal.savedRows().size();
        benchmark::DoNotOptimize(savedRows);
    }
    if (result.outcome != pagemove::Outcome::Moved)
        state.SkipWithError("the move failed");
    state.counters["rows"] = result.rowsWritten;
    state.counters["statements"] = result.statements; // the move's own; the journal reads in few selects
    state.counters["savedRows"] = savedRows;
}
BENCHMARK(BM_PageMoveWithUndoJournal)->Unit(benchmark::kMillisecond);

// The whole release as the user meets it in a document window: the pruning of the journal, the
// journal saving the rows, the move, and the repaint request. Edit > Undo puts the pages back between
// the rounds (not timed).
void BM_MoveReleaseInWindow(benchmark::State &state)
{
    QTemporaryDir dir;
    Window1 window;
    FPkangas *canvas = openLaidOut(window, makeDocument(dir));
    if (canvas->SivuGridiJoukko.size() != kPages) {
        state.SkipWithError("the canvas did not lay out the pages");
        return;
    }
    auto centre = [canvas](int page) { return cellCentre(*canvas, page); };
    CanvasGesture &gesture = window.canvasGesture();
    for (auto _ : state) {
        state.PauseTiming();
        canvas->ValitutSivut.clear();
        for (int i = kPages - 8; i < kPages; ++i)
            canvas->ValitutSivut << canvas->SivuGridiJoukko.at(i).kopio();
        gesture.press(centre(kPages - 8), Qt::LeftButton);
        gesture.drag(centre(0));
        state.ResumeTiming();
        gesture.release(centre(0), Qt::LeftButton);
        state.PauseTiming();
        if (gesture.lastMove().outcome != pagemove::Outcome::Moved) {
            state.SkipWithError("the move failed");
            break;
        }
        window._EditUndo_Action();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_MoveReleaseInWindow)->Unit(benchmark::kMillisecond);

// A plain click after a 512-page move stays in the journal: every release first prunes the journal,
// which compares each saved row with the document.
void BM_ClickReleaseAfterMoveInWindow(benchmark::State &state)
{
    QTemporaryDir dir;
    Window1 window;
    FPkangas *canvas = openLaidOut(window, makeDocument(dir));
    auto centre = [canvas](int page) { return cellCentre(*canvas, page); };
    CanvasGesture &gesture = window.canvasGesture();
    canvas->ValitutSivut = {canvas->SivuGridiJoukko.at(kPages - 1).kopio()};
    gesture.press(centre(kPages - 1), Qt::LeftButton);
    gesture.drag(centre(0));
    gesture.release(centre(0), Qt::LeftButton);
    canvas->paivitaAsettelu();
    for (auto _ : state) {
        gesture.press(centre(3), Qt::LeftButton);
        gesture.release(centre(3), Qt::LeftButton);
    }
}
BENCHMARK(BM_ClickReleaseAfterMoveInWindow)->Unit(benchmark::kMillisecond);

// Why the journal reads a step's rows together: the same 512 row selects, each on a connection of its
// own and all on one connection.
void BM_RowSelectsOwnConnection(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString path = makeDocument(dir);
    for (auto _ : state) {
        for (int i = 0; i < kPages; ++i) {
            sqlite::Connection db = sqlite::Connection::open(path);
            benchmark::DoNotOptimize(db.query("select * from sivut where sivunumero = ?1", {i}).size());
        }
    }
}
BENCHMARK(BM_RowSelectsOwnConnection)->Unit(benchmark::kMillisecond);

void BM_RowSelectsOneConnection(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString path = makeDocument(dir);
    for (auto _ : state) {
        sqlite::Connection db = sqlite::Connection::open(path);
        for (int i = 0; i < kPages; ++i)
            benchmark::DoNotOptimize(db.query("select * from sivut where sivunumero = ?1", {i}).size());
    }
}
BENCHMARK(BM_RowSelectsOneConnection)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return runBenchmarks(argc, argv);
}
