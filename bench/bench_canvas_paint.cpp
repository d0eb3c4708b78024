// The flatplan as the user's document window paints it, on generated issues of 512 and 2,048 pages
// (whole, quartered, custom and picture pages mixed, a colour legend): a real Window1 opened the way
// the application opens a document, shown on the offscreen platform, its canvas painted through the
// window's own paint handler. Each figure stands next to its floor, measured in the same run: one
// `select * from sivut` on an open connection, every column of every row read.
#include "BenchDocument.h"
#include "canvas/FPkangas.h"
#include "document/DocumentChanges.h"
#include "document/DocumentFile.h"
#include "document/Sqlite.h"
#include "document_window/Window1.h"
#include "render/PictureCodec.h"
#include "support/PaintCounter.h"
#include "support/WindowSupport.h"
#include "ui_text/AppSettings.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QScrollBar>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <memory>

namespace {

constexpr int kPagesPerSection = 16;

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

QString makeDocument(const QTemporaryDir &folder, int pages)
{
    const QString path = createBenchDocument(folder, QStringLiteral("paint-%1.pstrdb").arg(pages));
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

// The floor: one `select * from sivut` on a connection already open, every value read.
qint64 selectAllPages(sqlite::Connection &db)
{
    sqlite::Statement s = db.prepare(QStringLiteral("select * from sivut"));
    qint64 characters = 0;
    int columns = -1;
    while (s.next()) {
        if (columns < 0)
            columns = s.row().fieldCount();
        for (int c = 0; c < columns; ++c)
            characters += s.textAt(c).size();
    }
    return characters;
}

// A document window opened as the application opens one (check, window, publication, show).
std::unique_ptr<Window1> openWindow(const QString &path, QObject *canvasFilter = nullptr)
{
    QString message;
    if (!document::checkDocumentFile(path, &message)) {
        std::fprintf(stderr, "not a document: %s\n", qPrintable(message));
        std::abort();
    }
    auto w = testsupport::openDocumentWindow(path);
    w->setAttribute(Qt::WA_DeleteOnClose, false);
    if (canvasFilter)
        w->Canvas1()->installEventFilter(canvasFilter);
    w->show();
    return w;
}

// The part of the canvas the window shows now, in the canvas's coordinates.
QRect screenful(Window1 &w)
{
    const int top = w.ScrollBarPysty()->value();
    return QRect(0, top, w.Canvas1()->width(), w.contentArea()->height());
}

void BM_Floor_SelectAllPages(benchmark::State &state)
{
    sqlite::Connection db = sqlite::Connection::open(fixture().path(int(state.range(0))));
    for (auto _ : state)
        benchmark::DoNotOptimize(selectAllPages(db));
    state.counters["pages"] = double(state.range(0));
}

// A wheel step: the scroll bar moves half a row, the canvas moves and the window paints the screenful
// that shows now.
void BM_Window_ScrollRepaintScreenful(benchmark::State &state)
{
    const int pages = int(state.range(0));
    auto w = openWindow(fixture().path(pages));
    QApplication::processEvents();
    QScrollBar *scroll = w->ScrollBarPysty();
    w->PaivitaScrollbar();
    const int middle = scroll->maximum() / 2;
    const int reads = w->Canvas1()->documentReads();
    int step = 0;
    for (auto _ : state) {
        scroll->setValue(middle + (step++ % 2 ? 60 : 0));
        w->Canvas1()->repaint(screenful(*w));
    }
    if (w->Canvas1()->documentReads() != reads)
        state.SkipWithError("a scroll paint read the document");
    state.counters["pages"] = pages;
}

// An edit of one page (made by another connection while the clock stands), then what the window does
// after our notification: the rows read again, the layout pass and the screenful painted.
void BM_Window_RepaintAfterEdit(benchmark::State &state)
{
    const int pages = int(state.range(0));
    const QString &path = fixture().path(pages);
    auto w = openWindow(path);
    QApplication::processEvents();
    w->PaivitaScrollbar();
    w->ScrollBarPysty()->setValue(w->ScrollBarPysty()->maximum() / 2);
    sqlite::Connection db = sqlite::Connection::open(path);
    const int before = w->Canvas1()->documentReads();
    // A new text at every edit of every run: writing the text a page holds already changes nothing.
    static int n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        db.exec("update sivut set sivu0_teksti = ?1 where sivunumero = 0",
                {QStringLiteral("Edit %1").arg(++n)});
        state.ResumeTiming();
        document::notifyDocumentChanged(path);
        w->Canvas1()->repaint(screenful(*w));
    }
    if (w->Canvas1()->documentReads() - before != int(state.iterations()))
        state.SkipWithError("not one read per edit");
    state.counters["pages"] = pages;
}

// From the open command to the window's first paint on screen.
void BM_Window_OpenToFirstPaint(benchmark::State &state)
{
    const int pages = int(state.range(0));
    const QString &path = fixture().path(pages);
    for (auto _ : state) {
        testsupport::PaintCounter counter;
        auto w = openWindow(path, &counter);
        QApplication::processEvents();
        state.PauseTiming();
        if (counter.paints == 0)
            state.SkipWithError("the canvas was not painted");
        w.reset();
        QApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["pages"] = pages;
}

// The document check the application makes before it opens a window (part of the open above).
void BM_Part_CheckDocumentFile(benchmark::State &state)
{
    const QString &path = fixture().path(int(state.range(0)));
    QString message;
    for (auto _ : state)
        benchmark::DoNotOptimize(document::checkDocumentFile(path, &message));
    state.counters["pages"] = double(state.range(0));
}

// Peak resident size of a fresh process of this program that did one thing, in MB.
double peakResidentMb(const char *what, const QString &path)
{
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(what), path});
    if (!child.waitForFinished(120000) || child.exitCode() != 0)
        return -1;
    return QString::fromLatin1(child.readAllStandardOutput()).trimmed().toDouble() / 1024.0;
}

// The figure of a fresh child process that did `what` (its floor: the select alone).
void BM_PeakResident(benchmark::State &state, const char *what)
{
    double mb = 0;
    for (auto _ : state)
        mb = peakResidentMb(what, fixture().path(int(state.range(0))));
    if (mb < 0)
        state.SkipWithError("the child process failed");
    state.counters["peak_MB"] = mb;
    state.counters["pages"] = double(state.range(0));
}

#define SIZES ->Arg(512)->Arg(2048)->Unit(benchmark::kMillisecond)
BENCHMARK(BM_Floor_SelectAllPages) SIZES;
BENCHMARK(BM_Window_ScrollRepaintScreenful) SIZES;
BENCHMARK(BM_Window_RepaintAfterEdit) SIZES;
BENCHMARK(BM_Window_OpenToFirstPaint) SIZES;
BENCHMARK(BM_Part_CheckDocumentFile) SIZES;
BENCHMARK_CAPTURE(BM_PeakResident, Floor_AfterSelect, "--peak-after-select") SIZES->Iterations(1);
BENCHMARK_CAPTURE(BM_PeakResident, Window_AfterOpen, "--peak-after-open") SIZES->Iterations(1);

// VmHWM of this process image: getrusage's figure would carry the parent's peak over the exec.
long peakResidentKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    }
    return -1;
}

// The child of the memory figures: does one thing in a fresh process and prints its peak.
int runChild(const char *what, const QString &path)
{
    if (std::strcmp(what, "--peak-after-select") == 0) {
        sqlite::Connection db = sqlite::Connection::open(path);
        const QList<sqlite::Row> rows = db.query(QStringLiteral("select * from sivut"));
        benchmark::DoNotOptimize(rows.size());
    } else {
        auto w = openWindow(path);
        QApplication::processEvents();
    }
    std::printf("%ld\n", peakResidentKb());
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The offscreen platform says at every window that it cannot propagate size hints.
    qputenv("QT_LOGGING_RULES", "qt.qpa.*=false");
    QApplication app(argc, argv);
    ui_text::appSettings().naytaLegendSivulla = true;
    if (argc == 3 && std::strncmp(argv[1], "--peak-", 7) == 0)
        return runChild(argv[1], QString::fromLocal8Bit(argv[2]));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
