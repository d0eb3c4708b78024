// The repaint during a page move on a generated 512-page document: every drag event looks for the
// drop gap and the canvas paints the whole flatplan with the gap mark.
#include "canvas/CanvasHost.h"
#include "canvas/FPkangas.h"
#include "BenchDocument.h"
#include "document/DocumentFile.h"
#include "document/Sqlite.h"
#include "document_window/CanvasGesture.h"
#include "document_window/CanvasGestureFlatplan.h"
#include "render/PaintSurface.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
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
    t.commit();
    return path;
}

class BenchWindow : public CanvasHost, public FlatplanGestureHost
{
public:
    explicit BenchWindow(const QString &path) : FlatplanGestureHost(canvasWidget), m_path(path)
    {
        canvasWidget.Isantaikkuna = this;
        canvasWidget.tietokantatiedosto = path;
        canvasWidget.Sivumaara = kPagesPerSection;
        canvasWidget.Arkkimaara = kSections;
        canvasWidget.resize(714, 800);
        canvasWidget.paivitaAsettelu();
    }
    UndoRecorder *canvasUndoRecorder() override { return nullptr; }
    QString canvasDocumentPath() const override { return m_path; }
    void pruneUnchangedUndoSteps() override {}
    void hideTextField() override {}
    void beginTextEntry(const QPoint &) override {}
    void showContextMenu(const QPoint &) override {}
    int scrollValue() const override { return 0; }
    void setScrollValue(int) override {}

    QPoint centre(int page) const
    {
        const SivuGridiLuokka &cell = canvasWidget.SivuGridiJoukko.at(page);
        return QPoint(int(cell.Xkohta) + 40, int(cell.Ykohta) + 50);
    }

    FPkangas canvasWidget;

private:
    QString m_path;
};

// The canvas's visible part while the pages are dragged: the window does not scroll during a drag.
constexpr int kViewTop = 4000;
constexpr int kViewHeight = 800;

struct DragSetup
{
    explicit DragSetup(const QString &path) : window(path), gesture(window) {}
    BenchWindow window;
    CanvasGesture gesture;
    QList<int> targets; // pages whose cells lie in the visible part
};

std::unique_ptr<DragSetup> startDrag(const QString &path)
{
    auto s = std::make_unique<DragSetup>(path);
    FPkangas &canvas = s->window.canvasWidget;
    const int pages = int(canvas.SivuGridiJoukko.size());
    for (int i = 0; i < pages; ++i) {
        const QPoint c = s->window.centre(i);
        if (c.y() > kViewTop + 60 && c.y() < kViewTop + kViewHeight - 60)
            s->targets << i;
    }
    canvas.ValitutSivut = {canvas.SivuGridiJoukko.at(s->targets.first()).kopio()};
    s->gesture.press(s->window.centre(s->targets.first()), Qt::LeftButton);
    return s;
}

void paintView(CanvasGesture &gesture, QImage &image)
{
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.translate(0, -kViewTop);
    painter.setClipRect(QRect(0, kViewTop, 714, kViewHeight));
    gesture.paint(painter);
}

// Every drag event of a move after the first: the gap follows the pointer and the canvas repaints.
void BM_DragRepaint(benchmark::State &state)
{
    QTemporaryDir dir;
    auto s = startDrag(makeDocument(dir));
    QImage image(714, kViewHeight, QImage::Format_ARGB32_Premultiplied);
    s->gesture.drag(s->window.centre(s->targets.last()));
    paintView(s->gesture, image); // the drag's first paint
    int step = 0;
    for (auto _ : state) {
        step = (step + 1) % int(s->targets.size());
        s->gesture.drag(s->window.centre(s->targets.at(step)));
        paintView(s->gesture, image);
        benchmark::DoNotOptimize(s->gesture.state().pudotusSivunID);
    }
    if (s->gesture.state().pudotusSivunID < 0)
        state.SkipWithError("no drop gap found");
    state.counters["pages"] = double(s->window.canvasWidget.SivuGridiJoukko.size());
}
BENCHMARK(BM_DragRepaint)->Unit(benchmark::kMillisecond);

// The first paint of a drag, which reads and draws every page (as every paint did before).
void BM_DragFirstRepaint(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString path = makeDocument(dir);
    auto s = startDrag(path);
    QImage image(714, kViewHeight, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        s->gesture.press(s->window.centre(s->targets.first()), Qt::LeftButton);
        s->gesture.drag(s->window.centre(s->targets.last()));
        paintView(s->gesture, image);
        state.PauseTiming();
        s->gesture.state().pudotusSivunID = -1;
        s->gesture.release(s->window.centre(s->targets.first()), Qt::LeftButton); // no gap: nothing moves
        s->window.canvasWidget.ValitutSivut = {
            s->window.canvasWidget.SivuGridiJoukko.at(s->targets.first()).kopio()};
        state.ResumeTiming();
    }
}
BENCHMARK(BM_DragFirstRepaint)->Unit(benchmark::kMillisecond);

// The three parts of one paint, to see where a repaint's time goes: reading the rows, the layout pass
// and the drawing of the laid-out flatplan.
void BM_PaintPartReadRows(benchmark::State &state)
{
    QTemporaryDir dir;
    BenchWindow window(makeDocument(dir));
    for (auto _ : state)
        benchmark::DoNotOptimize(canvas::readFlatplanData(window.canvasDocumentPath()).rows.pages.size());
}
BENCHMARK(BM_PaintPartReadRows)->Unit(benchmark::kMillisecond);

void BM_PaintPartLayout(benchmark::State &state)
{
    QTemporaryDir dir;
    BenchWindow window(makeDocument(dir));
    const canvas::FlatplanData data = canvas::readFlatplanData(window.canvasDocumentPath());
    for (auto _ : state)
        benchmark::DoNotOptimize(
            window.canvasWidget.asetteleNaytolle(data, kPagesPerSection, kSections, false).height);
}
BENCHMARK(BM_PaintPartLayout)->Unit(benchmark::kMillisecond);

void BM_PaintPartDrawVisible(benchmark::State &state)
{
    QTemporaryDir dir;
    BenchWindow window(makeDocument(dir));
    const canvas::FlatplanData data = canvas::readFlatplanData(window.canvasDocumentPath());
    const canvas::ScreenLayout layout =
        window.canvasWidget.asetteleNaytolle(data, kPagesPerSection, kSections, false);
    QImage image(714, 800, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.translate(0, -4000);
        painter.setClipRect(QRect(0, 4000, 714, 800));
        render::PainterSurface surface(painter);
        window.canvasWidget.piirraNaytolle(surface, data, layout);
    }
}
BENCHMARK(BM_PaintPartDrawVisible)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
