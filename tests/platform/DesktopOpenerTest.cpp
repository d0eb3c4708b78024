#include "platform/DesktopOpener.h"

#include "support/FakeOpener.h"

#include <gtest/gtest.h>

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
    // A local file arrives as a plain path, with its spaces and semicolon untouched and still on
    // one line.
    const Case cases[] = {
        {3, QUrl("https://palstora.org/en/ohje19.html"), "https://palstora.org/en/ohje19.html\n", true},
        {0, QUrl("https://palstora.org/en/ohje19.html"), "https://palstora.org/en/ohje19.html\n", false},
        {4, QUrl::fromLocalFile("/tmp/My Help; rm -rf x.pdf"), "/tmp/My Help; rm -rf x.pdf\n", true},
        {0, QUrl("mailto:feedback@palstora.org"), "mailto:feedback@palstora.org\n", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.status);
        testsupport::FakeOpenerOnPath opener(c.status);
        // A count, not a flag, so a failure reported twice is caught.
        int failures = 0;
        platform::openExternally(c.url, [&] { ++failures; });
        EXPECT_EQ(opener.arguments(), c.argument);
        EXPECT_EQ(failures, c.failed ? 1 : 0);
    }
}
