/*
 * Builds paths in a temporary folder and puts writable copies of sample files there.
 */
#include "support/TempDir.h"

#include <QFile>

namespace testsupport {

TempDir::TempDir() = default;

QString TempDir::path(const QString &name) const { return m_dir.filePath(name); }

QString TempDir::copySample(const QString &name) const
{
    const QString target = path(name);
    // QFile::copy does not overwrite, so an earlier copy has to go first.
    QFile::remove(target);
    QFile::copy(samplePath(name), target);
    // The copy takes over the sample's permissions, which may be read-only.
    QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
    return target;
}

QString samplePath(const QString &name)
{
#ifdef PALSTORA_SAMPLES_DIR
    return QStringLiteral(PALSTORA_SAMPLES_DIR "/") + name;
#else
    return name;
#endif
}

} // namespace testsupport
