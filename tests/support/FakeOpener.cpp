/*
 * Puts a shell script named xdg-open first on the process's PATH and reads back the arguments it
 * recorded. Waiting in arguments() is also what lets clear() and the destructor remove the record
 * without an opener still writing it.
 */
#include "support/FakeOpener.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QTest>

namespace testsupport {

FakeOpenerOnPath::FakeOpenerOnPath(int status) : m_oldPath(qgetenv("PATH"))
{
    const QString args = m_dir.filePath("args");
    QFile script(m_dir.filePath("xdg-open"));
    script.open(QIODevice::WriteOnly);
    // Written under another name and then renamed, so a reader finds a complete record or none.
    script.write(QStringLiteral("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '%1.part'\n"
                                "mv '%1.part' '%1'\nexit %2\n")
                     .arg(args)
                     .arg(status)
                     .toUtf8());
    script.close();
    script.setPermissions(script.permissions() | QFileDevice::ExeOwner);
    qputenv("PATH", m_dir.path().toUtf8() + ':' + m_oldPath);
}

FakeOpenerOnPath::~FakeOpenerOnPath()
{
    arguments();
    qputenv("PATH", m_oldPath);
}

QByteArray FakeOpenerOnPath::arguments() const
{
    // The opener's process object goes once its end was reported.
    QDeadlineTimer deadline(30000);
    // qWait keeps the event loop running, which QProcess needs to report its end.
    while (!QCoreApplication::instance()->findChildren<QProcess *>().isEmpty() && !deadline.hasExpired())
        QTest::qWait(10);
    QFile f(m_dir.filePath("args"));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void FakeOpenerOnPath::clear() const
{
    arguments();
    QFile::remove(m_dir.filePath("args"));
}

} // namespace testsupport
