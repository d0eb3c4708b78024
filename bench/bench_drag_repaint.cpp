// The repaint during a page move on a generated 512-page document, in a real document window: the
// pointer is pressed on a selected page and dragged; every drag event looks for the drop gap and the
// window paints the screenful it shows with the gap mark.
#include "BenchDocument.h"
#include "canvas/FPkangas.h"
#include "document/Sqlite.h"
#include "document_window/CanvasGesture.h"
#include "document_window/Window1.h"
#include "render/PaintSurface.h"
#include "support/WindowSupport.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

namespace {

constexpr int kPagesPerSection = 16;
constexpr int kSections = 32; // 512 pages

QString makeDocument(const QTemporaryDir &dir)
{
    const QString path = createBenchDocument(dir, "drag.pstrdb");
    sqlite::Connection db = sqlite::Connection::open(path);
    sqlite::Transaction t(db);
    db.exec("insert into varit(varikoodi, varinselitys) values('&cFF8080', 'Ads')");
    db.exec("insert into varit(varikoodi, varinselitys) values('&c80C0FF', 'Editorial')");
    for (int i = 0; i < kPagesPerSection * kSections; ++i) {
        const int division = i % 3; // whole, halves, quarters
        db.exec("insert into sivut(sivunumero, sivun_jakaminen, sivu0_vari, sivu0_teksti, sivu1_vari, "
                "sivu1_teksti, "
                "sivu2_teksti, sivu3_teksti) values(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)",
                {i, division, QString::number(1 + i % 2), QString("Story %1").arg(i),
                 QString::number(2 - i % 2), "Advert", "Column", "Notes"});
    }
    db.exec("update julkaisu set arkin_sivumaara = ?1, arkkien_kokonaismaara = ?2",
            {kPagesPerSection, kSections});
    t.commit();
    return path;
}

// A document window on the document, scrolled to the middle of the flatplan.
struct DragWindow
{
    explicit DragWindow(const QString &path)
    {
        window.setAttribute(Qt::WA_DeleteOnClose, false);
        testsupport::loadDocument(window, path);
        window.show();
        QApplication::processEvents();
        window.PaivitaScrollbar();
        window.ScrollBarPysty()->setValue(window.ScrollBarPysty()->maximum() / 2);
        const QRect view = screenful();
        for (int i = 0; i < int(canvas().SivuGridiJoukko.size()); ++i) {
            const QPoint c = centre(i);
            if (c.y() > view.top() + 60 && c.y() < view.bottom() - 60)
                targets << i;
        }
    }
    FPkangas &canvas() { return *window.Canvas1(); }
    QRect screenful() { return QRect(0, window.ScrollBarPysty()->value(), canvas().width(), 640); }
    QPoint centre(int page)
    {
        const SivuGridiLuokka &cell = canvas().SivuGridiJoukko.at(page);
        return QPoint(int(cell.Xkohta) + 40 + (page % 2 ? 20 : 0), int(cell.Ykohta) + 50);
    }
    void mouse(QEvent::Type type, const QPoint &at, Qt::MouseButtons buttons)
    {
        QMouseEvent e(type, QPointF(at), canvas().mapToGlobal(QPointF(at)), Qt::LeftButton, buttons,
                      Qt::NoModifier);
        QApplication::sendEvent(&canvas(), &e);
    }
    // The first target alone selected, the button pressed on it.
    void press()
    {
        canvas().selectOnly(canvas().SivuGridiJoukko.at(targets.first()));
        mouse(QEvent::MouseButtonPress, centre(targets.first()), Qt::LeftButton);
    }
    void dragTo(int page) { mouse(QEvent::MouseMove, centre(page), Qt::LeftButton); }

    Window1 window;
    QList<int> targets; // pages whose cells lie in the screenful
};

// Every drag event of a move after the first: the gap follows the pointer and the window repaints.
void BM_DragRepaint(benchmark::State &state)
{
    QTemporaryDir dir;
    DragWindow w(makeDocument(dir));
    w.press();
    w.dragTo(w.targets.last());
    w.canvas().repaint(w.screenful()); // the drag's first paint
    int step = 0;
    for (auto _ : state) {
        step = (step + 1) % int(w.targets.size());
        w.dragTo(w.targets.at(step));
        w.canvas().repaint(w.screenful());
    }
    if (w.window.canvasGesture().state().pudotusSivunID < 0)
        state.SkipWithError("no drop gap found");
    state.counters["pages"] = double(w.canvas().SivuGridiJoukko.size());
}
BENCHMARK(BM_DragRepaint)->Unit(benchmark::kMillisecond);

// The first paint of a drag, which draws the screenful's pages once for the paints that follow.
void BM_DragFirstRepaint(benchmark::State &state)
{
    QTemporaryDir dir;
    DragWindow w(makeDocument(dir));
    for (auto _ : state) {
        w.press();
        w.dragTo(w.targets.last());
        w.canvas().repaint(w.screenful());
        state.PauseTiming();
        w.window.canvasGesture().state().pudotusSivunID = -1;
        // No gap: the release moves nothing.
        w.mouse(QEvent::MouseButtonRelease, w.centre(w.targets.first()), Qt::NoButton);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_DragFirstRepaint)->Unit(benchmark::kMillisecond);

// The three parts of a repaint after an edit, to see where its time goes: reading the rows, the
// layout pass and the drawing of the screenful.
void BM_PaintPartReadRows(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString path = makeDocument(dir);
    for (auto _ : state)
        benchmark::DoNotOptimize(canvas::readFlatplanData(path).rows.pages.size());
}
BENCHMARK(BM_PaintPartReadRows)->Unit(benchmark::kMillisecond);

void BM_PaintPartLayout(benchmark::State &state)
{
    QTemporaryDir dir;
    DragWindow w(makeDocument(dir));
    for (auto _ : state)
        benchmark::DoNotOptimize(
            w.canvas().asetteleNaytolle(w.canvas().heldData(), kPagesPerSection, kSections, false).height);
}
BENCHMARK(BM_PaintPartLayout)->Unit(benchmark::kMillisecond);

void BM_PaintPartDrawScreenful(benchmark::State &state)
{
    QTemporaryDir dir;
    DragWindow w(makeDocument(dir));
    const QRect view = w.screenful();
    QImage image(view.size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.translate(0, -view.top());
        painter.setClipRect(view);
        w.canvas().piirraPidetyt(painter);
    }
}
BENCHMARK(BM_PaintPartDrawScreenful)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return runBenchmarks(argc, argv);
}
