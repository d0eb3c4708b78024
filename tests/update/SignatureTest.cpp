/*
 * Checks how an update packet is taken apart and when its signature is accepted. A packet is split
 * at its first line break into a signature line and the JSON; the hexadecimal text after the
 * marker "UPDT " is decoded to bytes and verified against the JSON with an RSA public key, itself
 * given in hexadecimal. The earlier tests take these steps one at a time, with test keys. The last
 * two run the whole chain, on a stored packet and on the output of the signing script.
 */
#include "UpdateTestSupport.h"

#include "update/Signature.h"
#include "update/UpdateChecker.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Updater;
using updatetest::testKey;

namespace {
// A file that cannot be opened fails the test but does not stop it: the fatal ASSERT macros need a
// function that returns void, so the caller goes on with empty bytes.
QByteArray readData(const char *name)
{
    QFile file(QStringLiteral(PALSTORA_SAMPLES_DIR "/update/") + QLatin1String(name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    return file.readAll();
}
} // namespace

TEST(UpdatePacket, SplitsAtTheFirstLineBreak)
{
    struct Case
    {
        QByteArray packet, line, json;
    } cases[] = {
        {"UPDT AB\n[1]\n", "UPDT AB", "[1]\n"},
        {"UPDT AB\r\n[1]", "UPDT AB", "[1]"}, // CR LF is one break
        {"UPDT AB\r[1]", "UPDT AB", "[1]"},
        {"UPDT AB\n\n[1]", "UPDT AB", "\n[1]"}, // only the first break is the separator
        {"UPDT AB", "UPDT AB", ""},             // no break: all signature line
        {"\n[1]", "", "[1]"},
    };
    for (const Case &c : cases) {
        QByteArray line, json;
        UpdateChecker::SeparatePacket(c.packet, line, json);
        EXPECT_EQ(line, c.line) << c.packet.constData();
        EXPECT_EQ(json, c.json) << c.packet.constData();
    }
}

TEST(UpdatePacket, StrictHexadecimal)
{
    EXPECT_EQ(decodeHex(QStringLiteral("00aBFf")), QByteArray::fromHex("00abff"));
    // Empty text decodes to zero bytes, which differs from the empty optional that bad text gives.
    EXPECT_EQ(decodeHex(QString()), QByteArray());
    // QByteArray::fromHex skips characters that are no digits and would read "AB CD" as two bytes;
    // here one such character refuses the whole text. "ABC" has only digits and fails for its odd
    // length.
    for (const char *bad : {"ABC", "AB CD", "0x12", "GG", "AB\n", "\u00e4\u00e4"})
        EXPECT_FALSE(decodeHex(QString::fromUtf8(bad)).has_value()) << bad;
}

TEST(UpdatePacket, SignatureVerifiesOnlyTheExactBytesWithTheRightKey)
{
    const QByteArray json = "[{\"Version\":\"9.0\"}]\n";
    const QByteArray signature = testKey().sign(json);
    EXPECT_TRUE(verifySignature(json, signature, testKey().publicHex));
    EXPECT_TRUE(verifySignature(json, signature, testKey().publicHex.toLower())); // hex of either case

    QByteArray changed = json;
    // Index 3 is the V of "Version", so the changed text is still well-formed JSON.
    changed[3] = 'v';
    EXPECT_FALSE(verifySignature(changed, signature, testKey().publicHex));
    EXPECT_FALSE(verifySignature(json.chopped(1), signature, testKey().publicHex)); // trailing LF is signed
    QByteArray damaged = signature;
    // Flipping the lowest bit gives a different byte whatever it held before; a fixed value might
    // happen to be the same.
    damaged[10] = char(damaged[10] ^ 1);
    EXPECT_FALSE(verifySignature(json, damaged, testKey().publicHex));
    EXPECT_FALSE(verifySignature(json, signature, updatetest::otherKey().publicHex));
    EXPECT_FALSE(verifySignature(json, QByteArray(), testKey().publicHex));
    EXPECT_FALSE(verifySignature(json, signature.left(100), testKey().publicHex));
}

TEST(UpdatePacket, KeysThatAreNoUsableRsaKeyVerifyNothing)
{
    const QByteArray json = "[]";
    const QByteArray signature = testKey().sign(json);
    const updatetest::KeyPair small = updatetest::makeKey(1024);
    // The key cut to 200 digits and the one with 00 added are still hexadecimal of even length, so
    // they get past decoding and have to be refused as keys.
    const QString cases[] = {
        QString(),
        QStringLiteral("not hex"),
        testKey().publicHex.left(testKey().publicHex.size() - 1), // odd length
        testKey().publicHex.left(200),                            // cut short
        testKey().publicHex + QStringLiteral("00"),               // something trails the key
        small.publicHex,                                          // under 2048 bits
    };
    for (const QString &key : cases) {
        EXPECT_FALSE(isUsablePublicKey(key)) << qPrintable(key.left(20));
        EXPECT_FALSE(verifySignature(json, signature, key));
    }
    // This signature does match its key, so the refusal can only come from the key's size; in the
    // loop the signature was made with another key.
    EXPECT_FALSE(verifySignature(json, small.sign(json), small.publicHex));
    EXPECT_TRUE(isUsablePublicKey(testKey().publicHex));
    // Key lengths are not fixed: a 3072-bit key works as well.
    const updatetest::KeyPair large = updatetest::makeKey(3072);
    EXPECT_TRUE(verifySignature(json, large.sign(json), large.publicHex));
}

TEST(UpdatePacket, CommittedPacketSignedByTheToolVerifies)
{
    const QByteArray packet = readData("feed-test-packet.txt");
    const QString key = QString::fromLatin1(readData("feed-test-public-key.txt")).trimmed();
    ASSERT_EQ(key.size(), 588); // a 2048-bit key
    QByteArray line, json;
    UpdateChecker::SeparatePacket(packet, line, json);
    ASSERT_TRUE(line.startsWith("UPDT "));
    EXPECT_EQ(json, readData("feed-test-releases.json"));
    // The marker and its space take five characters, so the digits start at index 5.
    const auto signature = decodeHex(QString::fromLatin1(line.mid(5)));
    ASSERT_TRUE(signature.has_value());
    EXPECT_TRUE(verifySignature(json, *signature, key));
    // An added space leaves the meaning of the JSON as it was, but the signature covers bytes, not
    // meaning.
    EXPECT_FALSE(verifySignature(json + " ", *signature, key));
}

TEST(UpdatePacket, TheSigningToolSignsWhatTheCheckAccepts)
{
    QTemporaryDir dir;
    QFile releases(dir.filePath("releases.json"));
    ASSERT_TRUE(releases.open(QIODevice::WriteOnly));
    // The CR LF at the end has to come through the tool unchanged, as it is part of what is
    // signed.
    releases.write("[{\"Version\":\"10.1\"}]\r\n");
    // Closing writes out what QFile still buffers, before another process reads the file.
    releases.close();
    QFile keyFile(dir.filePath("key.pem"));
    ASSERT_TRUE(keyFile.open(QIODevice::WriteOnly));
    keyFile.write(updatetest::otherKey().private_);
    keyFile.close();
    const QString tool = QStringLiteral(PALSTORA_SOURCE_DIR "/scripts/sign-update-feed");
    QProcess sign;
    sign.start(QStringLiteral("bash"), {tool, keyFile.fileName(), releases.fileName()});
    ASSERT_TRUE(sign.waitForFinished(30000));
    ASSERT_EQ(sign.exitCode(), 0) << sign.readAllStandardError().constData();
    QByteArray line, json;
    UpdateChecker::SeparatePacket(sign.readAllStandardOutput(), line, json);
    EXPECT_EQ(json, QByteArray("[{\"Version\":\"10.1\"}]\r\n"));
    EXPECT_TRUE(verifySignature(json, *decodeHex(QString::fromLatin1(line.mid(5))),
                                updatetest::otherKey().publicHex));

    QProcess publicKey;
    publicKey.start(QStringLiteral("bash"), {tool, QStringLiteral("--public-key"), keyFile.fileName()});
    ASSERT_TRUE(publicKey.waitForFinished(30000));
    EXPECT_EQ(QString::fromLatin1(publicKey.readAllStandardOutput()).trimmed(),
              updatetest::otherKey().publicHex);
}
