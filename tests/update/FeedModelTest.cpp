/*
 * Takes update information from feed JSON to what the updater uses: release fields, the download
 * entry for the running platform, validity, the picture and the release notes. UpdateInformation
 * reads the release object and keeps its BinaryInformation entries by key; validity goes through
 * those entries and reports the first reason found. Pictures and notes are fetched from a server
 * inside the test, so status codes, redirects and bodies are under its control. Those tests turn
 * the proxy off before the first request, so that it goes straight to the local server.
 */
#include "LoopbackServer.h"
#include "UpdateTestSupport.h"

#include "update/FeedModel.h"
#include "update/HTTPSSocket.h"
#include "update/ReleaseNotes.h"
#include "update/UpdaterLocale.h"

#include <QBuffer>
#include <QImage>
#include <QJsonDocument>
#include <QStringDecoder>
#include <gtest/gtest.h>

using namespace Updater;
using updatetest::LoopbackServer;

namespace {
// Malformed JSON gives an empty object without an error, so a slip in a test's text shows up as
// default values.
QJsonObject object(const QByteArray &json)
{
    return QJsonDocument::fromJson(json).object();
}
} // namespace

TEST(FeedModel, ReleaseDefaultsAndKeys)
{
    // Keys are matched with their case: "version" does not replace the "1.2" read from "Version",
    // and an unknown key is passed over.
    UpdateInformation plain(object(R"j({"AppName":"Palstora","Version":"1.2","Unknown":5,"version":"9"})j"));
    EXPECT_EQ(plain.AppName, QStringLiteral("Palstora"));
    EXPECT_EQ(plain.Version, QStringLiteral("1.2"));
    EXPECT_FALSE(plain.RequiresPayment);
    EXPECT_TRUE(plain.UseTransparency);
    EXPECT_TRUE(plain.MinimumRequiredVersion.isEmpty());
    EXPECT_TRUE(plain.Binaries().isEmpty());
    EXPECT_EQ(plain.PlatformBinarySameBitness(), nullptr);

    UpdateInformation flags(
        object(R"j({"UseTransparency":false,"RequiresPayment":true,"ReleaseNotes":{"a":1}})j"));
    EXPECT_FALSE(flags.UseTransparency);
    EXPECT_TRUE(flags.RequiresPayment);
    EXPECT_TRUE(flags.ReleaseNotes.isEmpty()); // objects never fill a plain property
}

TEST(FeedModel, PlatformEntries)
{
    // The entry is kept although it is for another platform; it is the platform lookup below that
    // ignores it. A Windows entry also demands an executable name, unlike the Mac one further
    // down.
    UpdateInformation windows(object(R"j({"WindowsBinary":{"URL":"u","Hash":"h"}})j"));
    ASSERT_EQ(windows.Binaries().size(), 1);
    EXPECT_TRUE(windows.Binaries().value("WindowsBinary")->IsExecutableNameRequired);
    EXPECT_EQ(windows.PlatformBinarySameBitness(), nullptr);

    // The key is built at run time so that the entry matches the machine the test runs on.
    UpdateInformation mine(
        object("{\"" + updatetest::platformKey().toUtf8() + "\":{\"URL\":\"u\",\"Hash\":\"h\"}}"));
    const auto binary = mine.PlatformBinarySameBitness();
    ASSERT_NE(binary, nullptr);
    // Pointers are compared, so the four lookups must return the very same entry, not equal
    // copies.
    EXPECT_EQ(mine.PlatformBinary32bit(), binary);
    EXPECT_EQ(mine.PlatformBinary64bit(), binary);
    EXPECT_EQ(mine.PlatformBinaryAny(), binary);
    EXPECT_EQ(binary->Hash, QStringLiteral("h"));

    // The Mac entry is read but never installed here.
    UpdateInformation mac(object(R"j({"MacBinary":{"URL":"u","Hash":"h"}})j"));
    EXPECT_FALSE(mac.Binaries().value("MacBinary")->IsExecutableNameRequired);
    EXPECT_EQ(mac.PlatformBinarySameBitness(), nullptr);

    // A platform key must hold an object. Plain text there raises an exception instead of being
    // skipped.
    EXPECT_THROW(UpdateInformation(object(R"j({"MacBinary":"text"})j")), UpdaterException);
    // Asking for an absent entry creates it, and asking again returns that same one. This is why
    // the count below is 2: the platform's entry and "Other".
    EXPECT_EQ(mine.FetchBinary("Other"), mine.FetchBinary("Other"));
    // Removing an unknown name neither throws nor adds an entry.
    mine.RemoveBinary("Absent");
    EXPECT_EQ(mine.Binaries().size(), 2);
}

TEST(FeedModel, BinaryEntryFromJson)
{
    // The first argument is the starting value for IsExecutableNameRequired, which the JSON may
    // override, as the next case shows. An object in place of the Hash text leaves Hash empty.
    BinaryInformation binary(
        false, object(R"j({"URL":"u","Hash":{"x":1},"url":"lower","FileName":"f","IsValid":false})j"));
    EXPECT_EQ(binary.URL, QStringLiteral("u"));
    EXPECT_TRUE(binary.Hash.isEmpty());
    EXPECT_TRUE(binary.ExecutableName.isEmpty());
    BinaryInformation overridden(false, object(R"j({"IsExecutableNameRequired":true})j"));
    EXPECT_TRUE(overridden.IsExecutableNameRequired);
    // ToJSON leaves out the empty ExecutableName, while ConvertToJSON below includes it.
    // QJsonObject keeps its keys sorted, so comparing the text is reliable.
    EXPECT_EQ(QJsonDocument(BinaryInformation(false, object(R"j({"URL":"u","Hash":"h"})j")).ToJSON())
                  .toJson(QJsonDocument::Compact),
              QByteArray(R"j({"Hash":"h","URL":"u"})j"));
    EXPECT_EQ(BinaryInformation(false, object(R"j({"URL":"u","Hash":"h"})j")).ConvertToJSON().keys(),
              QStringList({"ExecutableName", "Hash", "URL"}));
}

TEST(FeedModel, FileNameOfTheUrl)
{
    struct Case
    {
        const char *url, *name;
    } cases[] = {
        {"http://h/downloads/My%20App.zip", "My App.zip"},
        {"http://h/App%202.zip?dl=1", "App 2.zip?dl=1"},
        {"http://h/downloads/", ""},
        {"", ""},
        {"App%20x.zip", "App x.zip"},
    };
    // The name is what follows the last slash, with percent codes decoded. A query stays attached
    // ("App 2.zip?dl=1"), an address ending in a slash gives an empty name, and one without a
    // slash is used whole.
    for (const Case &c : cases) {
        BinaryInformation b;
        b.URL = QString::fromUtf8(c.url);
        EXPECT_EQ(b.FileName(), QString::fromUtf8(c.name)) << c.url;
    }
}

TEST(FeedModel, StagesAndVersionNumbers)
{
    struct Case
    {
        const char *version;
        int stage;
    } cases[] = {{"1.2d4", 0}, {"1.2a4", 1},       {"1.2b4", 2}, {"1.2B4", 2},
                 {"1.2.3", 3}, {"1.3.4 (232)", 3}, {"", 3}};
    // The letter in the version decides, in either case: d is 0, a is 1, b is 2. Without a letter
    // the stage is 3, also for an empty version.
    for (const Case &c : cases) {
        UpdateInformation r;
        r.Version = QString::fromLatin1(c.version);
        EXPECT_EQ(r.StageCode(), c.stage) << c.version;
    }
    UpdateInformation r;
    // An empty version counts as 0, whereas text that is not a number, as below, throws.
    EXPECT_EQ(r.VersionAsDouble(), 0);
    r.Version = QStringLiteral("1.2b");
    EXPECT_THROW(r.VersionAsDouble(), UpdaterException);
}

TEST(FeedModel, Validation)
{
    struct Case
    {
        QByteArray json;
        QString reason; // empty: valid
    } cases[] = {
        {R"j({"AppName":"A","Version":"1"})j", ""},
        {R"j({"AppName":"A","Version":"1.2.4b4"})j", ""},
        {R"j({"AppName":"A","Version":"1.3.4 (232)"})j", ""},
        {R"j({"AppName":"A","Version":"1.2D4"})j", ""},
        {R"j({"AppName":"A","Version":"1.2.3.4"})j", "Version must be in one of these forms: 1, 1.2, 1.2.3, "
                                                     "1.2d4, 1.2a4, 1.2b4, 1.2.4b4, 1.3.4 (232), etc."},
        {R"j({"AppName":"A","Version":" 1.2"})j", "Version must be in one of these forms: 1, 1.2, 1.2.3, "
                                                  "1.2d4, 1.2a4, 1.2b4, 1.2.4b4, 1.3.4 (232), etc."},
        {R"j({"AppName":"A","Version":"1.2  (3)"})j", "Version must be in one of these forms: 1, 1.2, 1.2.3, "
                                                      "1.2d4, 1.2a4, 1.2b4, 1.2.4b4, 1.3.4 (232), etc."},
        {R"j({"AppName":"  ","Version":"1.2"})j", "Missing app name"},
        {R"j({"AppName":"A","Version":"1.2","WindowsBinary":{"URL":"u","Hash":"h"}})j",
         "Windows Binary information is not valid: Missing Executable Name"},
        {R"j({"AppName":"A","Version":"1.2","MacBinary":{"URL":"","Hash":"  "}})j",
         "Mac Binary information is not valid: Missing Hash"},
        {R"j({"AppName":"A","Version":"1.2","LinuxBinary64bit":{"Hash":"h","ExecutableName":"p"}})j",
         "Linux Binary information is not valid: Missing URL"},
    };
    for (const Case &c : cases) {
        UpdateInformation r(object(c.json));
        // Has to run before the reason is read, because the reason is filled in by this call.
        EXPECT_EQ(r.IsValid(), c.reason.isEmpty()) << c.json.constData();
        EXPECT_EQ(r.InvalidReason(), c.reason) << c.json.constData();
    }
    UpdateInformation r(object(R"j({"AppName":"A","Version":"x"})j"));
    // Still empty although the version is bad, as nothing has been checked yet.
    EXPECT_TRUE(r.InvalidReason().isEmpty());
    EXPECT_FALSE(r.IsValid());
    r.Version = QStringLiteral("1");
    // Checks again from the start and clears the earlier reason, so a corrected object can be used
    // further.
    EXPECT_TRUE(r.IsValid());
    EXPECT_TRUE(r.InvalidReason().isEmpty());
}

TEST(FeedModel, ByNameAccessAndJsonOutAndCopies)
{
    UpdateInformation r(object(R"j({"AppName":"A","Version":"1.2","MacBinary":{"URL":"u","Hash":"h"}})j"));
    // The text "YES" is converted to the property's own type, here true.
    r.SetByName("RequiresPayment", QStringLiteral("YES"));
    EXPECT_TRUE(r.RequiresPayment);
    EXPECT_EQ(r.GetByName("AppName").toString(), QStringLiteral("A"));
    EXPECT_THROW(r.GetByName("Nothing"), UpdaterException);
    const QJsonObject json = r.ToJSON();
    EXPECT_EQ(json.value("MacBinary").toObject().value("Hash").toString(), QStringLiteral("h"));
    EXPECT_EQ(json.value("UseTransparency").toBool(), true);
    // The stored reason is internal state and must not reach the written JSON.
    EXPECT_FALSE(json.contains("mInvalidReason"));
    const auto copy = r.clone();
    // A copy has entries of its own, so changing one release does not alter the other, while the
    // contents below are equal.
    EXPECT_NE(copy->Binaries().value("MacBinary"), r.Binaries().value("MacBinary"));
    EXPECT_EQ(copy->Binaries().value("MacBinary")->URL, QStringLiteral("u"));
}

TEST(FeedModel, ReleasePictureIsDownloadedUntilOneDecodes)
{
    HTTPSSocket::setNoProxy(true);
    LoopbackServer server;
    QImage picture(4, 3, QImage::Format_RGB32);
    picture.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    // The route reads this flag by reference at each request, so changing it later changes what
    // the same address answers.
    bool good = false;
    server.route("/picture.png", [&](const LoopbackServer::Request &) {
        return LoopbackServer::Response{200, {}, good ? png : QByteArray("no picture")};
    });
    server.route("/moved.png", LoopbackServer::redirect(302, "/picture.png"));

    UpdateInformation blank;
    blank.ImageURL = QStringLiteral("   ");
    EXPECT_TRUE(blank.Image().isNull());
    // A blank address counts as no picture, and no request is sent.
    EXPECT_TRUE(server.requests().isEmpty());

    UpdateInformation r;
    r.ImageURL = server.url("/moved.png");
    // The redirect is followed, but the body is not a picture. Such a failure is not remembered,
    // which is why the second try below can succeed.
    EXPECT_TRUE(r.Image().isNull());
    good = true;
    const QImage shown = r.Image();
    ASSERT_FALSE(shown.isNull());
    EXPECT_EQ(shown.size(), QSize(4, 3));
    // Taken after the successful fetch; an equal count afterwards proves that the next call did
    // not use the network.
    const int fetches = server.count("/picture.png");
    EXPECT_EQ(r.Image().size(), QSize(4, 3));
    EXPECT_EQ(server.count("/picture.png"), fetches); // remembered once decoded
}

TEST(ReleaseNotes, UrlFormsAndFallbacks)
{
    HTTPSSocket::setNoProxy(true);
    LoopbackServer server;
    server.route("/notes.html", LoopbackServer::Response{200, {}, "<p>From the page</p>"});
    // The error page has a readable body on purpose: it must not be shown, so the status has to be
    // looked at.
    server.route("/missing.html", LoopbackServer::Response{404, {}, "<p>error page</p>"});
    server.route("/blank.html", LoopbackServer::Response{200, {}, "  \n "});
    server.route("/moved.html", LoopbackServer::redirect(301, "/notes.html"));
    // The byte E9 is an accented e in ISO-8859-1 but not valid UTF-8 by itself. The text comes out
    // right only if the charset in the meta tag is found, despite the blanks around the equals
    // sign and the single quotes.
    const QByteArray latin1 = QByteArray("<meta charset = 'ISO-8859-1'><p>caf") + char(0xE9) + "</p>";
    server.route("/latin1.html", LoopbackServer::Response{200, {}, latin1});
    const QString noInfo = QStringLiteral("<b>NO UPDATE INFORMATION</b>");
    const QString u = server.url("");

    // An address is fetched if it comes first, after blanks at most, and a line break follows, or
    // if it stands in a leading HTML comment. A failed or blank page gives way to the text after
    // the address, and if that is empty too, to the fixed message. Notes in another form are shown
    // unchanged.
    struct Case
    {
        QString notes, shown;
    } cases[] = {
        {"", noInfo},
        {"  \n\t", noInfo},
        {"<p>Inline</p>", "<p>Inline</p>"},
        {u + "/notes.html\n<p>fallback</p>", "<p>From the page</p>"},
        {"  " + u + "/moved.html  \r\n", "<p>From the page</p>"},
        {u + "/missing.html\n<p>fallback</p>", "<p>fallback</p>"},
        {u + "/blank.html\n<p>fallback</p>", "<p>fallback</p>"},
        {u + "/missing.html\n", noInfo},
        {"<!-- " + u + "/missing.html --><p>after comment</p>", "<p>after comment</p>"},
        {"<!--" + u + "/notes.html-->", "<p>From the page</p>"},
        {"\t" + u + "/notes.html\nx", "\t" + u + "/notes.html\nx"}, // a tab before: not a URL form
        {"intro\n" + u + "/notes.html\n", "intro\n" + u + "/notes.html\n"},
        {u + "/notes.html", u + "/notes.html"}, // no line break after the URL
        {u + "/latin1.html\n", QString::fromLatin1(latin1)},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ProcessReleaseNotes(c.notes), c.shown) << qPrintable(c.notes);
}
