#pragma once

#include "document/DocumentFile.h"

#include <QString>
#include <QTemporaryDir>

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
