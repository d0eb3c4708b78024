// A custom page whose design holds a hostile number of areas (50,000, as a damaged or crafted file may
// carry), as the user meets it: a real Window1 opened on a 16-page document that holds the page, to its
// first paint, and a repaint of the screenful; the page in the single-page editor's drawing; the design
// in the library window's canvas. Each figure stands beside its floor in the same run: the same page
// with three areas.
#include "BenchDocument.h"
#include "canvas/FPkangas.h"
#include "custom_pages/CustomPageDesign.h"
#include "document/Sqlite.h"
#include "document_window/Window1.h"
#include "render/PageRenderer.h"
#include "render/PaintSurface.h"
#include "support/WindowSupport.h"
#include "ui_text/AppSettings.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>

namespace {

// `count` areas, each a cell of the grid with its own text, as a design's lines.
QStringList areaLines(int count)
{
    const QString sep = QStringLiteral("<ZRkenttaErotin>");
    QStringList lines;
    for (int i = 0; i < count; ++i)
        lines << QStringList{QString::number(i % 8), QString::number(i / 8 % 8), "1", "1", "&c66AAFF", "&c000000",
                             QStringLiteral("Area %1").arg(i), "0"}
                     .join(sep);
    return lines;
}

QString makeDocument(const QTemporaryDir &folder, int areas)
{
    const QString path = createBenchDocument(folder, QStringLiteral("areas-%1.pstrdb").arg(areas));
    sqlite::Connection db = sqlite::Connection::open(path);
    sqlite::Transaction t(db);
    db.exec("update julkaisu set arkin_sivumaara = 16, arkkien_kokonaismaara = 1, kansisivut_erikseen = 0");
    const QString design = areaLines(areas).join(QLatin1Char('\n'));
    for (int i = 0; i < 16; ++i) {
        if (i == 5)
            db.exec("insert into sivut(sivunumero, sivun_jakaminen, tekstivara1) values(?1, 3, ?2)", {i, design});
        else
            db.exec("insert into sivut(sivunumero, sivun_jakaminen, sivu0_teksti) values(?1, 0, 'Story')", {i});
    }
    t.commit();
    return path;
}

const QString &documentWith(int areas)
{
    static QTemporaryDir dir;
    static std::map<int, QString> paths;
    auto it = paths.find(areas);
    if (it == paths.end())
        it = paths.emplace(areas, makeDocument(dir, areas)).first;
    return it->second;
}

std::unique_ptr<Window1> openWindow(const QString &path)
{
    auto w = testsupport::openDocumentWindow(path);
    w->setAttribute(Qt::WA_DeleteOnClose, false);
    w->show();
    return w;
}

// From the open command to the window's first paint, which parses the design.
void BM_Window_OpenToFirstPaint(benchmark::State &state)
{
    const QString &path = documentWith(int(state.range(0)));
    for (auto _ : state) {
        auto w = openWindow(path);
        QApplication::processEvents();
        w->Canvas1()->repaint();
        state.PauseTiming();
        w.reset();
        QApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["areas"] = double(state.range(0));
}

// A repaint of the window's canvas once the design has been read.
void BM_Window_Repaint(benchmark::State &state)
{
    auto w = openWindow(documentWith(int(state.range(0))));
    QApplication::processEvents();
    w->Canvas1()->repaint();
    for (auto _ : state)
        w->Canvas1()->repaint();
    state.counters["areas"] = double(state.range(0));
}

// The page at double size, as the single-page editor paints it, with a renderer that keeps its parse.
void BM_Editor_PagePaint(benchmark::State &state)
{
    document::PageRow row;
    row.ID = 1;
    row.sivun_jakaminen = 3;
    row.tekstivara1 = areaLines(int(state.range(0))).join(QLatin1Char('\n'));
    document::PaintData data;
    data.ok = true;
    render::PageRenderer renderer;
    QImage image(320, 352, QImage::Format_RGB32);
    for (auto _ : state) {
        QPainter p(&image);
        renderer.piirraYksittainenSivu(p, 2, 2, &row, data, render::PageStyle{});
    }
    state.counters["areas"] = double(state.range(0));
}

// The design in the library window's canvas.
void BM_Library_DesignPaint(benchmark::State &state)
{
    custompages::CustomPageDesign design;
    design.SaadaKankaanMitat(2);
    design.FontinKoko = 20;
    design.suorakaiteet = areaLines(int(state.range(0)));
    QImage image(160, 176, QImage::Format_RGB32);
    for (auto _ : state) {
        QPainter p(&image);
        render::PainterSurface g(p);
        design.paint(g, QStringLiteral("DejaVu Sans"));
    }
    state.counters["areas"] = double(state.range(0));
}

#define SIZES ->Arg(3)->Arg(50000)->Unit(benchmark::kMillisecond)
BENCHMARK(BM_Window_OpenToFirstPaint) SIZES;
BENCHMARK(BM_Window_Repaint) SIZES;
BENCHMARK(BM_Editor_PagePaint) SIZES;
BENCHMARK(BM_Library_DesignPaint) SIZES;

} // namespace

int main(int argc, char **argv)
{
    return runBenchmarks(argc, argv);
}
