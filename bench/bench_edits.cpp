// The edits a user makes in a document window, at 68, 512, 2,048 and 10,000 pages: each one driven as
// the user drives it (mouse and key events into the shown window, the posted repaints run), beside its
// floor, the least SQLite work the edit needs (its rows found by ID), measured in the same run. An edit
// whose cost grows with the document while its floor does not reads or lays out more than it changed.
#include "BenchDocument.h"
#include "canvas/FPkangas.h"
#include "document/Sqlite.h"
#include "document_window/CanvasGesture.h"
#include "document_window/TextField.h"
#include "document_window/Window1.h"
#include "support/WindowSupport.h"
#include "tools_panel/ContainerControlTyokalut.h"

#include <QApplication>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <functional>

namespace {

// Print sections of 16 pages; the 68-page issue has 17 sections of 4.
qint64 pagesPerSection(int pages)
{
    return pages % 16 == 0 ? 16 : 4;
}

QString makeDocument(const QTemporaryDir &dir, int pages)
{
    const QString path = createBenchDocument(dir, QStringLiteral("edits%1.pstrdb").arg(pages));
    sqlite::Connection db = sqlite::Connection::open(path);
    sqlite::Transaction t(db);
    db.exec("insert into varit(varikoodi, varinselitys) values('&cFF8080', 'Ads')");
    db.exec("insert into varit(varikoodi, varinselitys) values('&c80C0FF', 'Editorial')");
    // The last 16 pages are empty, so 16 pages fewer asks nothing.
    for (int i = 0; i < pages - 16; ++i) {
        // Pages 0 to 9 whole, so the field opens over their whole cell; then whole, halves, quarters.
        const int division = i < 10 ? 0 : i % 3;
        db.exec("insert into sivut(sivunumero, sivun_jakaminen, sivu0_vari, sivu0_teksti, sivu1_vari, "
                "sivu1_teksti, sivu2_teksti, sivu3_teksti) values(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)",
                {i, division, QString::number(1 + i % 2), QString("Story %1").arg(i),
                 QString::number(2 - i % 2), "Advert", "Column", "Notes"});
    }
    for (int i = pages - 16; i < pages; ++i)
        db.exec("insert into sivut(sivunumero, sivun_jakaminen) values(?1, 0)", {i});
    const qint64 perSection = pagesPerSection(pages);
    db.exec("update julkaisu set arkin_sivumaara = ?1, arkkien_kokonaismaara = ?2, kansisivut_erikseen = 0",
            {perSection, pages / perSection});
    t.commit();
    return path;
}

// A document window on a generated document, shown, loaded as File > Open loads one.
struct EditWindow
{
    EditWindow(const QTemporaryDir &dir, int pages) : pages(pages), path(makeDocument(dir, pages))
    {
        window.setAttribute(Qt::WA_DeleteOnClose, false);
        testsupport::loadDocument(window, path);
        window.show();
        window.AvattuKokonaan = true; // as after its first activation: the panel saves typed counts
        settle();
    }
    static void settle()
    {
        for (int i = 0; i < 3; ++i)
            QApplication::processEvents();
    }
    FPkangas &canvas() { return *window.Canvas1(); }
    bool laidOut() { return canvas().SivuGridiJoukko.size() == pages; }
    const SivuGridiLuokka &cellAt(int running) { return canvas().SivuGridiJoukko.at(running); }
    // The middle of the page at running index `running`, odd pages shifted to their side of the spread.
    QPoint centre(int running)
    {
        const SivuGridiLuokka &cell = cellAt(running);
        return QPoint(int(cell.Xkohta) + 40 + (running % 2 ? 20 : 0), int(cell.Ykohta) + 50);
    }
    void mouse(QEvent::Type type, const QPoint &at, Qt::MouseButton button, Qt::MouseButtons buttons)
    {
        QMouseEvent e(type, QPointF(at), canvas().mapToGlobal(QPointF(at)), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(&canvas(), &e);
    }
    // Press on page `from`, drag in steps to the drop gap at `to`, release there.
    void dragAndRelease(int from, int to)
    {
        mouse(QEvent::MouseButtonPress, centre(from), Qt::LeftButton, Qt::LeftButton);
        const int step = to > from ? 1 : -1;
        for (int i = from + step; i != to + step; i += step)
            mouse(QEvent::MouseMove, centre(i), Qt::NoButton, Qt::LeftButton);
        mouse(QEvent::MouseButtonRelease, centre(to), Qt::LeftButton, Qt::NoButton);
    }
    void click(int running)
    {
        mouse(QEvent::MouseButtonPress, centre(running), Qt::LeftButton, Qt::LeftButton);
        mouse(QEvent::MouseButtonRelease, centre(running), Qt::LeftButton, Qt::NoButton);
    }
    qint64 idAt(int running) { return cellAt(running).IDnumero; }
    // The page of ID `id`'s running index, -1 when it has none.
    int runningOf(qint64 id)
    {
        for (int i = 0; i < int(canvas().SivuGridiJoukko.size()); ++i) {
            if (cellAt(i).IDnumero == id)
                return i;
        }
        return -1;
    }
    tekstinsyottokenttaluokka &field() { return *window.tekstinsyottoKentta(); }
    void openField(int running) { QTest::mouseDClick(&canvas(), Qt::LeftButton, Qt::NoModifier, centre(running)); }
    void typeAndReturn(const QString &text)
    {
        QTest::keyClicks(&field(), text);
        QTest::keyClick(&field(), Qt::Key_Return);
    }
    QString text(qint64 id)
    {
        sqlite::Connection db = sqlite::Connection::open(path);
        return db.query("select sivu0_teksti from sivut where ID = ?1", {id}).value(0).text("sivu0_teksti");
    }
    ContainerControlTyokalut::Julkaisu_kentta *sectionsField() { return window.ContainerControlTyokalut1()->kentta(10); }
    // Types a new number of print sections over the panel's field and presses Return.
    void typeSections(qint64 sections)
    {
        ContainerControlTyokalut::Julkaisu_kentta *f = sectionsField();
        f->selectAll();
        QTest::keyClick(f, Qt::Key_Delete);
        QTest::keyClicks(f, QString::number(sections));
        QTest::keyClick(f, Qt::Key_Return);
    }

    Window1 window;
    int pages;
    QString path;
};

constexpr int kMovedFrom = 2;
constexpr int kMovedTo = kMovedFrom + 5;
// The drop gap goes before the page under the pointer.
constexpr int kDropAt = kMovedTo + 1;

// Rounds of one timed step between untimed ones: `prepare` brings the window to where the step
// starts, `step` is what the user waits for (with the repaints it posts), `check` says whether it did
// its work and puts the document back for the next round.
void timedRounds(benchmark::State &state, const std::function<void()> &prepare, const std::function<void()> &step,
                 const std::function<bool()> &check, const char *failure)
{
    for (auto _ : state) {
        state.PauseTiming();
        prepare();
        EditWindow::settle();
        state.ResumeTiming();
        step();
        EditWindow::settle();
        state.PauseTiming();
        const bool done = check();
        EditWindow::settle();
        state.ResumeTiming();
        if (!done) {
            state.SkipWithError(failure);
            break;
        }
    }
}

// One page dragged five places to the right and released: the gap follows the pointer, the journal
// records the step, the rows move and the window repaints. Edit > Undo puts it back between rounds.
void BM_DragFivePlacesRightAndRelease(benchmark::State &state)
{
    QTemporaryDir dir;
    EditWindow w(dir, int(state.range(0)));
    const qint64 moved = w.idAt(kMovedFrom);
    timedRounds(
        state, [&] { w.canvas().selectOnly(w.cellAt(kMovedFrom)); },
        [&] { w.dragAndRelease(kMovedFrom, kDropAt); },
        [&] {
            const bool done = w.runningOf(moved) == kMovedTo;
            w.window._EditUndo_Action();
            return done;
        },
        "the page did not move five places");
    state.counters["rows"] = w.window.canvasGesture().lastMove().rowsWritten;
}

// Edit > Undo of that move.
void BM_UndoOfTheMove(benchmark::State &state)
{
    QTemporaryDir dir;
    EditWindow w(dir, int(state.range(0)));
    const qint64 moved = w.idAt(kMovedFrom);
    timedRounds(
        state,
        [&] {
            w.canvas().selectOnly(w.cellAt(kMovedFrom));
            w.dragAndRelease(kMovedFrom, kDropAt);
        },
        [&] { w.window._EditUndo_Action(); }, [&] { return w.runningOf(moved) == kMovedFrom; },
        "the undo did not put the page back");
}

// A plain click on a page while the newest undo step is a move of the last page to the front, which
// saved nearly every row.
void BM_ClickAfterAMoveOfEveryRow(benchmark::State &state)
{
    QTemporaryDir dir;
    EditWindow w(dir, int(state.range(0)));
    const int last = w.pages - 1;
    const qint64 moved = w.idAt(last);
    w.canvas().selectOnly(w.cellAt(last));
    w.mouse(QEvent::MouseButtonPress, w.centre(last), Qt::LeftButton, Qt::LeftButton);
    w.mouse(QEvent::MouseMove, w.centre(1), Qt::NoButton, Qt::LeftButton);
    w.mouse(QEvent::MouseMove, w.centre(0), Qt::NoButton, Qt::LeftButton);
    w.mouse(QEvent::MouseButtonRelease, w.centre(0), Qt::LeftButton, Qt::NoButton);
    EditWindow::settle();
    if (w.runningOf(moved) == last) {
        state.SkipWithError("the last page did not move");
        return;
    }
    state.counters["savedRows"] = w.window.undoJournal().savedRows().size();
    for (auto _ : state) {
        w.click(3);
        EditWindow::settle();
    }
}

// Ten characters typed into the in-place field over a page and Return, which writes them with the undo
// step "Typing". The double-click that opens the field is not timed; Undo restores the text between
// rounds.
void BM_TypeTenCharactersAndReturn(benchmark::State &state)
{
    QTemporaryDir dir;
    EditWindow w(dir, int(state.range(0)));
    const qint64 id = w.idAt(4);
    timedRounds(
        state, [&] { w.openField(4); }, [&] { w.typeAndReturn(QStringLiteral("abcdefghij")); },
        [&] {
            const bool done = w.text(id) == QLatin1String("abcdefghij");
            w.window._EditUndo_Action();
            return done;
        },
        "the text was not written");
}

// Edit > Undo of that typing.
void BM_UndoOfTheTyping(benchmark::State &state)
{
    QTemporaryDir dir;
    EditWindow w(dir, int(state.range(0)));
    const qint64 id = w.idAt(4);
    const QString before = w.text(id);
    timedRounds(
        state,
        [&] {
            w.openField(4);
            EditWindow::settle();
            w.typeAndReturn(QStringLiteral("abcdefghij"));
        },
        [&] { w.window._EditUndo_Action(); }, [&] { return w.text(id) == before; }, "the typing was not undone");
}

// The number of print sections typed in the tools panel and Return: 16 pages fewer, then 16 more,
// alternately (each round is one change).
void BM_PageCountChange(benchmark::State &state)
{
    QTemporaryDir dir;
    EditWindow w(dir, int(state.range(0)));
    const qint64 perSection = pagesPerSection(w.pages);
    const qint64 sections = w.pages / perSection;
    const qint64 fewer = sections - 16 / perSection;
    bool shrink = true;
    for (auto _ : state) {
        w.typeSections(shrink ? fewer : sections);
        EditWindow::settle();
        state.PauseTiming();
        const qsizetype expected = shrink ? w.pages - 16 : w.pages;
        if (w.canvas().SivuGridiJoukko.size() != expected) {
            state.SkipWithError("the page count did not change");
            break;
        }
        shrink = !shrink;
        state.ResumeTiming();
    }
}

// The layout pass over the held rows, which a change of the page counts needs (for where the time of
// that change goes).
void BM_LayoutPass(benchmark::State &state)
{
    QTemporaryDir dir;
    EditWindow w(dir, int(state.range(0)));
    FPkangas &canvas = w.canvas();
    for (auto _ : state)
        benchmark::DoNotOptimize(
            canvas.asetteleNaytolle(canvas.heldData(), canvas.Sivumaara, canvas.Arkkimaara, false).height);
}

// ---- the floors: the rows each edit changes, found by ID, on a connection of their own, and read back
// by ID on a held read connection as a view of the document would.

struct Floor
{
    Floor(const QTemporaryDir &dir, int pages) : path(makeDocument(dir, pages))
    {
        reader = sqlite::Connection::openReadOnly(path);
    }
    QList<sqlite::Row> readBack(const QList<qint64> &ids)
    {
        QStringList marks;
        QVariantList values;
        for (qint64 id : ids) {
            values << id;
            marks << QStringLiteral("?%1").arg(values.size());
        }
        return reader.query(QStringLiteral("select * from sivut where ID in (%1)").arg(marks.join(',')), values);
    }
    QString path;
    sqlite::Connection reader;
};

QString idList(const QList<qint64> &ids)
{
    QStringList out;
    for (qint64 id : ids)
        out << QString::number(id);
    return out.join(',');
}

// A move of five places (six rows renumbered), or its Undo: the rows saved (the move) or compared (the
// Undo) by ID, renumbered by ID, committed, read back.
void BM_FloorMoveOrUndoOfTheMove(benchmark::State &state)
{
    QTemporaryDir dir;
    Floor f(dir, int(state.range(0)));
    const QList<qint64> ids{3, 4, 5, 6, 7, 8}; // running 2 to 7
    bool forward = true;
    for (auto _ : state) {
        sqlite::Connection db = sqlite::Connection::open(f.path);
        sqlite::Transaction t(db);
        benchmark::DoNotOptimize(db.query(QStringLiteral("select * from sivut where ID in (%1)").arg(idList(ids))).size());
        for (int i = 0; i < ids.size(); ++i) {
            const int to = forward ? (i == 0 ? 7 : 1 + i) : 2 + i;
            db.exec("update sivut set sivunumero = ?1, muutospv = ?2 where ID = ?3", {to, "2026-01-01 00:00:00", ids.at(i)});
        }
        t.commit();
        benchmark::DoNotOptimize(f.readBack(ids).size());
        forward = !forward;
    }
}

// Typing into one page, or its Undo: the row saved by ID, its text written by ID, read back.
void BM_FloorTypingOrUndoOfTheTyping(benchmark::State &state)
{
    QTemporaryDir dir;
    Floor f(dir, int(state.range(0)));
    bool typed = true;
    for (auto _ : state) {
        sqlite::Connection db = sqlite::Connection::open(f.path);
        sqlite::Transaction t(db);
        benchmark::DoNotOptimize(db.query("select * from sivut where ID = 5").size());
        db.exec("update sivut set sivu0_teksti = ?1, muutospv = ?2 where ID = 5",
                {typed ? "abcdefghij" : "Story 4", "2026-01-01 00:00:00"});
        t.commit();
        benchmark::DoNotOptimize(f.readBack({5}).size());
        typed = !typed;
    }
}

// 16 pages fewer or more: the publication row's count and 16 rows deleted by ID or inserted, read back.
void BM_FloorPageCountChange(benchmark::State &state)
{
    QTemporaryDir dir;
    const int pages = int(state.range(0));
    Floor f(dir, pages);
    QList<qint64> top;
    {
        sqlite::Connection db = sqlite::Connection::open(f.path);
        for (const sqlite::Row &r : db.query("select ID from sivut where sivunumero >= ?1", {pages - 16}))
            top << r.integer("ID");
    }
    bool shrink = true;
    for (auto _ : state) {
        sqlite::Connection db = sqlite::Connection::open(f.path);
        sqlite::Transaction t(db);
        db.exec("update julkaisu set arkkien_kokonaismaara = arkkien_kokonaismaara + ?1", {shrink ? -1 : 1});
        if (shrink) {
            db.exec(QStringLiteral("delete from sivut where ID in (%1)").arg(idList(top)));
        } else {
            top.clear();
            for (int i = pages - 16; i < pages; ++i) {
                db.exec("insert into sivut(sivunumero, sivun_jakaminen) values(?1, 0)", {i});
                top << db.lastInsertId();
            }
        }
        t.commit();
        benchmark::DoNotOptimize(f.readBack(top).size());
        shrink = !shrink;
    }
}

void sizes(benchmark::internal::Benchmark *b)
{
    for (int pages : {68, 512, 2048, 10000})
        b->Arg(pages);
    b->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_DragFivePlacesRightAndRelease)->Apply(sizes);
BENCHMARK(BM_UndoOfTheMove)->Apply(sizes);
BENCHMARK(BM_FloorMoveOrUndoOfTheMove)->Apply(sizes);
BENCHMARK(BM_ClickAfterAMoveOfEveryRow)->Apply(sizes);
BENCHMARK(BM_TypeTenCharactersAndReturn)->Apply(sizes);
BENCHMARK(BM_UndoOfTheTyping)->Apply(sizes);
BENCHMARK(BM_FloorTypingOrUndoOfTheTyping)->Apply(sizes);
BENCHMARK(BM_PageCountChange)->Apply(sizes);
BENCHMARK(BM_FloorPageCountChange)->Apply(sizes);
BENCHMARK(BM_LayoutPass)->Apply(sizes);

} // namespace

int main(int argc, char **argv)
{
    return runBenchmarks(argc, argv);
}
