// File > Print to a PDF file from a real document window, on generated issues of 2,048 and 10,000
// pages (coloured, quartered and picture pages): the time of one print and the resident memory of the
// process before it and after it (the print's own memory should be given back).
#include "BenchDocument.h"
#include "canvas/FPkangas.h"
#include "canvas/PrinterSetup.h"
#include "document/Sqlite.h"
#include "document_window/Window1.h"
#include "render/PictureCodec.h"
#include "support/WindowSupport.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QPageLayout>
#include <QPainter>
#include <QPrinter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <memory>

namespace {

// The resident memory of this process in MB, as the system counts it.
double residentMegabytes()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields.at(1).toDouble() * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0) : -1;
}

QString printDocument(const QTemporaryDir &dir, int pages)
{
    const QString path = createBenchDocument(dir, QStringLiteral("print-%1.pstrdb").arg(pages));
    QImage image(400, 300, QImage::Format_RGB32);
    {
        QPainter p(&image);
        for (int x = 0; x < 400; x += 10)
            p.fillRect(x, 0, 10, 300, QColor((x * 7) % 255, 90, 255 - (x * 3) % 255));
    }
    const QString picture = render::PictureCodec::encode(image);
    sqlite::Connection db = sqlite::Connection::open(path);
    sqlite::Transaction t(db);
    db.exec("update julkaisu set julkaisun_nimi = 'Print Weekly', arkin_sivumaara = 16, "
            "arkkien_kokonaismaara = ?1, kansisivut_erikseen = 0",
            {pages / 16});
    db.exec("insert into varit(varikoodi, varinselitys) values('&cFF9090','Ads'),('&c90C0FF','News'),"
            "('&cA0F0A0','Sport')");
    for (int i = 0; i < pages; ++i) {
        // Every page a picture of its own (a distinct change time), as pasted-in layouts are.
        const bool withPicture = i % 3 == 2;
        db.exec("insert into sivut(sivunumero, sivun_jakaminen, sivu0_vari, sivu0_teksti, sivu1_vari, "
                "sivu2_vari, sivu3_teksti, sivun_kuva, muutospv) values(?1, ?2, ?3, ?4, '2', '3', 'Notes', ?5, ?6)",
                {i, i % 3 == 1 ? 2 : 0, QString::number(1 + i % 3), QStringLiteral("Story %1").arg(i),
                 withPicture ? QVariant(picture) : QVariant(),
                 QStringLiteral("2026-12-18 12:%1:%2").arg(i / 60 % 60, 2, 10, QLatin1Char('0')).arg(i % 60, 2, 10, QLatin1Char('0'))});
    }
    t.commit();
    return path;
}

void BM_Window_PrintToPdf(benchmark::State &state)
{
    const int pages = int(state.range(0));
    QTemporaryDir dir;
    const QString path = printDocument(dir, pages);
    auto w = testsupport::openDocumentWindow(path);
    w->show();
    QApplication::processEvents();
    w->Canvas1()->repaint();
    QApplication::processEvents();
    const double before = residentMegabytes();
    for (auto _ : state) {
        canvas::PrinterSetup setup;
        setup.printer().setOutputFormat(QPrinter::PdfFormat);
        setup.printer().setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                                  QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter));
        setup.printer().setResolution(300);
        setup.printer().setOutputFileName(dir.filePath(QStringLiteral("out.pdf")));
        if (!w->Canvas1()->tulostaTulostimelle(setup.printer(), setup))
            state.SkipWithError("the print failed");
        state.PauseTiming();
        QFile::remove(dir.filePath(QStringLiteral("out.pdf")));
        state.ResumeTiming();
    }
    QApplication::processEvents();
    state.counters["pages"] = pages;
    state.counters["rss_before_MB"] = before;
    state.counters["rss_after_MB"] = residentMegabytes();
}

} // namespace

BENCHMARK(BM_Window_PrintToPdf)->Arg(2048)->Arg(10000)->Iterations(1)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    return runBenchmarks(argc, argv);
}
