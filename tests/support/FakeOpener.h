#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

namespace testsupport {

// A stand-in for the desktop's opener (xdg-open), first on PATH while it lives: records the
// arguments it was given, one a line, and ends with `status`, as xdg-open ends with 3 when the
// system has no program for the address.
class FakeOpenerOnPath
{
public:
    explicit FakeOpenerOnPath(int status);
    ~FakeOpenerOnPath();
    FakeOpenerOnPath(const FakeOpenerOnPath &) = delete;
    FakeOpenerOnPath &operator=(const FakeOpenerOnPath &) = delete;

    // Waits until every opener started so far has ended and been reported (the deadline guards only
    // against a hang); then what the last one was given, empty when none ran.
    QByteArray arguments() const;
    // Forgets what was recorded.
    void clear() const;

private:
    QTemporaryDir m_dir;
    QByteArray m_oldPath;
};

} // namespace testsupport
