#pragma once

#include <QString>
#include <QTemporaryDir>

namespace testsupport {

// A private folder removed at the end of the test, with helpers for file paths in it.
class TempDir
{
public:
    TempDir();
    QString path(const QString &name) const;
    // Copies a file of the shared samples folder into this folder and returns the copy's path.
    QString copySample(const QString &name) const;
    bool isValid() const { return m_dir.isValid(); }

private:
    QTemporaryDir m_dir;
};

QString samplePath(const QString &name);

} // namespace testsupport
