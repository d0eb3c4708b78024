// Laying out and painting the whole flatplan of a generated document (whole, quartered, custom and
// picture pages mixed) into an image: once with the document's rows read on every paint, as the
// canvas does, and once from rows already in memory. The difference is the database's share.
#include "canvas/FlatplanModel.h"
#include "BenchDocument.h"
#include "document/DocumentFile.h"
#include "document/Sqlite.h"
#include "render/PaintSurface.h"
#include "render/PictureCodec.h"
#include "ui_text/AppSettings.h"

#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>

namespace {

constexpr int kPagesPerSection = 16;
// Tall flatplans are painted into an image of at most this height; the pages below it are still
// drawn (and clipped), so every page's drawing is part of the figure.
constexpr int kMaxImageHeight = 20000;

QString samplePicture()
{
    QImage image(320, 240, QImage::Format_ARGB32);
    QPainter p(&image);
    for (int y = 0; y < 240; y += 8)
        p.fillRect(0, y, 320, 8, QColor(40 + y % 200, 120, 200 - y % 150));
    p.end();
    return render::PictureCodec::encode(image);
}

QString customAreas()
{
    const QString sep = QStringLiteral("<ZRkenttaErotin>");
    return QStringList{
        QStringList{"0", "0", "8", "3", "&cFFCC00", "&c000000", "Headline area", "0"}.join(sep),
        QStringList{"0", "3", "5", "5", "&c66AAFF", "&cFFFFFF", "Story", "0"}.join(sep),
        QStringList{"5", "3", "3", "5", "&c33AA55", "&c000000", "Side", "270"}.join(sep)}
        .join(QLatin1Char('\n'));
}

QString makeDocument(const QTemporaryDir &dir, int pages)
{
    const QString path = createBenchDocument(dir, QStringLiteral("paint-%1.pstrdb").arg(pages));
    sqlite::Connection db = sqlite::Connection::open(path);
    sqlite::Transaction t(db);
    db.exec(
        "update julkaisu set julkaisun_nimi = 'Benchmark Monthly', julkaisun_volume = '12', "
        "julkaisun_numero = '3', arkin_sivumaara = ?1, arkkien_kokonaismaara = ?2, kansisivut_erikseen = 0",
        {kPagesPerSection, pages / kPagesPerSection});
    const char *colours[][2] = {{"&cFF8080", "Advertisement"},
                                {"&c80C0FF", "Editorial"},
                                {"&c80FF80", "Feature"},
                                {"&cFFFF80", "Puzzles"},
                                {"&cC080FF", "Advertorial"}};
    for (auto &c : colours)
        db.exec("insert into varit(varikoodi, varinselitys) values(?1, ?2)", {c[0], c[1]});
    const QString picture = samplePicture();
    const QString custom = customAreas();
    for (int i = 0; i < pages; ++i) {
        switch (i % 4) {
        case 0: // whole
            db.exec("insert into sivut(sivunumero, sivun_jakaminen, sivu0_vari, sivu0_teksti) values(?1, 0, "
                    "?2, ?3)",
                    {i, QString::number(1 + i % 5), QStringLiteral("Story %1 with a longer title").arg(i)});
            break;
        case 1: // quarters
            db.exec(
                "insert into sivut(sivunumero, sivun_jakaminen, sivu0_vari, sivu0_teksti, sivu1_vari, "
                "sivu1_teksti, sivu2_vari, sivu2_teksti, sivu3_teksti) values(?1, 2, '1', 'Ad', '2', 'News', "
                "'3', 'Column', 'Notes')",
                {i});
            break;
        case 2: // custom
            db.exec("insert into sivut(sivunumero, sivun_jakaminen, tekstivara1) values(?1, 3, ?2)",
                    {i, custom});
            break;
        default: // picture
            db.exec("insert into sivut(sivunumero, sivun_jakaminen, sivun_kuva, muutospv) values(?1, 0, ?2, "
                    "'2026-12-18 12:00:00')",
                    {i, picture});
            break;
        }
    }
    t.commit();
    return path;
}

struct Fixture
{
    QTemporaryDir dir;
    std::map<int, QString> paths;

    const QString &path(int pages)
    {
        auto it = paths.find(pages);
        if (it == paths.end())
            it = paths.emplace(pages, makeDocument(dir, pages)).first;
        return it->second;
    }
};

Fixture &fixture()
{
    static Fixture f;
    return f;
}

std::unique_ptr<canvas::FlatplanModel> makeCanvas(const QString &path, int pages)
{
    auto m = std::make_unique<canvas::FlatplanModel>();
    m->tietokantatiedosto = path;
    m->Sivumaara = kPagesPerSection;
    m->Arkkimaara = pages / kPagesPerSection;
    m->kankaanLeveys = 714;
    return m;
}

QImage makeImage(const canvas::FlatplanModel &m)
{
    QImage image(714, std::min(std::max(m.kankaanKorkeus, 640), kMaxImageHeight),
                 QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    return image;
}

// The canvas's paint: the rows are read, laid out and drawn.
void BM_PaintWithReads(benchmark::State &state)
{
    const int pages = int(state.range(0));
    auto m = makeCanvas(fixture().path(pages), pages);
    {
        QImage warm(714, 640, QImage::Format_ARGB32_Premultiplied);
        QPainter p(&warm);
        m->PiirraSivutArkeittain(p, m->Sivumaara, m->Arkkimaara, false, false); // height and picture cache
    }
    QImage image = makeImage(*m);
    for (auto _ : state) {
        QPainter p(&image);
        m->PiirraSivutArkeittain(p, m->Sivumaara, m->Arkkimaara, false, false);
    }
    state.counters["pages"] = pages;
}

// The same paint from rows already in memory: layout and drawing only.
void BM_PaintFromRows(benchmark::State &state)
{
    const int pages = int(state.range(0));
    auto m = makeCanvas(fixture().path(pages), pages);
    const canvas::FlatplanData data = canvas::readFlatplanData(m->tietokantatiedosto);
    canvas::ScreenLayout layout = m->asetteleNaytolle(data, m->Sivumaara, m->Arkkimaara, false);
    QImage image = makeImage(*m);
    {
        QPainter p(&image);
        render::PainterSurface s(p);
        m->piirraNaytolle(s, data, layout); // picture cache
    }
    for (auto _ : state) {
        QPainter p(&image);
        render::PainterSurface s(p);
        layout = m->asetteleNaytolle(data, m->Sivumaara, m->Arkkimaara, false);
        m->piirraNaytolle(s, data, layout);
    }
    state.counters["pages"] = pages;
    // Pictures decoded per paint after the first: 0 while the renderer's picture cache holds them all.
    state.counters["decodes"] = benchmark::Counter(double(m->renderer().pictures().decodeCount() - pages / 4),
                                                   benchmark::Counter::kAvgIterations);
}

// What the window shows after an edit: the layout pass (reads included) and the paint of one
// screenful of the canvas (714 x 800 from the top), as the widget paints its exposed region.
void BM_EditRepaintScreenful(benchmark::State &state)
{
    const int pages = int(state.range(0));
    auto m = makeCanvas(fixture().path(pages), pages);
    QImage image(714, 800, QImage::Format_ARGB32_Premultiplied);
    const QRectF visible(0, 0, 714, 800);
    for (auto _ : state) {
        const canvas::FlatplanData data = canvas::readFlatplanData(m->tietokantatiedosto);
        const canvas::ScreenLayout layout = m->asetteleNaytolle(data, m->Sivumaara, m->Arkkimaara, false);
        QPainter p(&image);
        render::PainterSurface s(p);
        m->piirraNaytolle(s, data, layout, visible);
    }
}

// Scrolling: one screenful painted from the rows of the last layout pass.
void BM_ScrollRepaintScreenful(benchmark::State &state)
{
    const int pages = int(state.range(0));
    auto m = makeCanvas(fixture().path(pages), pages);
    const canvas::FlatplanData data = canvas::readFlatplanData(m->tietokantatiedosto);
    const canvas::ScreenLayout layout = m->asetteleNaytolle(data, m->Sivumaara, m->Arkkimaara, false);
    QImage image(714, 800, QImage::Format_ARGB32_Premultiplied);
    const QRectF visible(0, 0, 714, 800);
    for (auto _ : state) {
        QPainter p(&image);
        render::PainterSurface s(p);
        m->piirraNaytolle(s, data, layout, visible);
    }
}

BENCHMARK(BM_EditRepaintScreenful)->Arg(64)->Arg(512)->Arg(2048)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScrollRepaintScreenful)->Arg(64)->Arg(512)->Arg(2048)->Unit(benchmark::kMillisecond);

// The reads alone.
void BM_ReadRows(benchmark::State &state)
{
    const int pages = int(state.range(0));
    const QString &path = fixture().path(pages);
    for (auto _ : state)
        benchmark::DoNotOptimize(canvas::readFlatplanData(path));
}

BENCHMARK(BM_PaintWithReads)->Arg(64)->Arg(512)->Arg(2048)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaintFromRows)->Arg(64)->Arg(512)->Arg(2048)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadRows)->Arg(64)->Arg(512)->Arg(2048)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ui_text::appSettings().naytaLegendSivulla = true;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
