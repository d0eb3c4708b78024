#pragma once

#include "document/DocumentFile.h"

#include <QApplication>
#include <QString>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

// A new empty document for a benchmark; a benchmark without its document has nothing to measure.
inline QString createBenchDocument(const QTemporaryDir &dir, const QString &name)
{
    const QString path = dir.filePath(name);
    QString error;
    if (!document::createDocumentFile(path, &error)) {
        std::fprintf(stderr, "cannot create the document: %s\n", qPrintable(error));
        std::abort();
    }
    return path;
}

// The main of a benchmark that drives widgets: on the offscreen platform unless another is asked for.
inline int runBenchmarks(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The offscreen platform says at every window that it cannot propagate size hints.
    qputenv("QT_LOGGING_RULES", "qt.qpa.*=false");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
