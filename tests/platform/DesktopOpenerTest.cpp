#include "platform/DesktopOpener.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// A stand-in for the desktop's opener, first on PATH: records its arguments and ends with `status`,
// as xdg-open ends with 3 when the system has no program for the address.
class FakeOpenerOnPath
{
public:
    explicit FakeOpenerOnPath(int status) : m_oldPath(qgetenv("PATH"))
    {
        QFile script(m_dir.filePath("xdg-open"));
        script.open(QIODevice::WriteOnly);
        script.write(QStringLiteral("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '%1'\nexit %2\n")
                         .arg(argsFile())
                         .arg(status)
                         .toUtf8());
        script.close();
        script.setPermissions(script.permissions() | QFileDevice::ExeOwner);
        qputenv("PATH", m_dir.path().toUtf8() + ':' + m_oldPath);
    }
    ~FakeOpenerOnPath() { qputenv("PATH", m_oldPath); }
    QString argsFile() const { return m_dir.filePath("args"); }
    QByteArray args() const
    {
        QFile f(argsFile());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

private:
    QTemporaryDir m_dir;
    QByteArray m_oldPath;
};

} // namespace

// The opener's exit status decides, not whether it could be started; the address is one argument.
TEST(DesktopOpener, AFailingOpenerIsReportedAfterItEnds)
{
    struct Case
    {
        int status;
        QUrl url;
        QByteArray argument;
        bool failed;
    };
    const Case cases[] = {
        {3, QUrl("https://palstora.org/en/ohje19.html"), "https://palstora.org/en/ohje19.html\n", true},
        {0, QUrl("https://palstora.org/en/ohje19.html"), "https://palstora.org/en/ohje19.html\n", false},
        {4, QUrl::fromLocalFile("/tmp/My Help; rm -rf x.pdf"), "/tmp/My Help; rm -rf x.pdf\n", true},
        {0, QUrl("mailto:feedback@palstora.org"), "mailto:feedback@palstora.org\n", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.status);
        FakeOpenerOnPath opener(c.status);
        int failures = 0;
        platform::openExternally(c.url, [&] { ++failures; });
        // The opener ends by itself and its process object goes; the deadline only guards against a hang.
        QDeadlineTimer deadline(30000);
        do
            QTest::qWait(10);
        while (!QCoreApplication::instance()->findChildren<QProcess *>().isEmpty() && !deadline.hasExpired());
        EXPECT_EQ(opener.args(), c.argument);
        EXPECT_EQ(failures, c.failed ? 1 : 0);
    }
}
