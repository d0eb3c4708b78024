/*
 * Supplies what the update tests need in place of the outside world: signed release packets, a
 * sandboxed application, a recorder for HTTPS requests and stub programs that write down how they
 * were started. release builds the JSON, and signedPacket puts a signature made with a KeyPair in
 * front of it. FakeApplication and WatchedRequests register themselves globally on construction
 * and unregister on destruction, so each must live as long as the test relies on it.
 */
#include "UpdateTestSupport.h"

#include "update/HTTPSSocket.h"

#include <QDir>
#include <QFile>

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>

namespace updatetest {

KeyPair makeKey(int bits)
{
    EVP_PKEY *key = EVP_RSA_gen(unsigned(bits));
    KeyPair pair;
    // Null makes OpenSSL allocate the buffer, hence OPENSSL_free below.
    unsigned char *der = nullptr;
    const int length = i2d_PUBKEY(key, &der);
    pair.publicHex = QString::fromLatin1(QByteArray(reinterpret_cast<char *>(der), length).toHex().toUpper());
    OPENSSL_free(der);
    BIO *bio = BIO_new(BIO_s_mem());
    PEM_write_bio_PrivateKey(bio, key, nullptr, nullptr, 0, nullptr, nullptr);
    char *data = nullptr;
    const long size = BIO_get_mem_data(bio, &data);
    // data points into the BIO's memory, so it is copied before the BIO is freed.
    pair.private_ = QByteArray(data, int(size));
    BIO_free(bio);
    EVP_PKEY_free(key);
    return pair;
}

QByteArray KeyPair::sign(const QByteArray &data) const
{
    BIO *bio = BIO_new_mem_buf(private_.constData(), int(private_.size()));
    EVP_PKEY *key = PEM_read_bio_PrivateKey(bio, nullptr, nullptr, nullptr);
    BIO_free(bio);
    EVP_MD_CTX *context = EVP_MD_CTX_new();
    EVP_DigestSignInit(context, nullptr, EVP_sha256(), nullptr, key);
    size_t length = 0;
    // The first call only asks for the largest signature size, 256 bytes for a 2048-bit key; the
    // second signs and sets the real length.
    EVP_DigestSign(context, nullptr, &length, reinterpret_cast<const unsigned char *>(data.constData()),
                   size_t(data.size()));
    QByteArray signature(qsizetype(length), '\0');
    EVP_DigestSign(context, reinterpret_cast<unsigned char *>(signature.data()), &length,
                   reinterpret_cast<const unsigned char *>(data.constData()), size_t(data.size()));
    signature.resize(qsizetype(length));
    EVP_MD_CTX_free(context);
    EVP_PKEY_free(key);
    return signature;
}

const KeyPair &testKey()
{
    static const KeyPair key = makeKey(2048);
    return key;
}

const KeyPair &otherKey()
{
    static const KeyPair key = makeKey(2048);
    return key;
}

// Only the JSON is signed, not the header. With a 2048-bit key it starts after 5 + 512 + 1 = 518
// bytes.
QByteArray signedPacket(const QByteArray &json, const KeyPair &key)
{
    return "UPDT " + key.sign(json).toHex().toUpper() + "\n" + json;
}

QString platformKey()
{
    return QStringLiteral("LinuxBinary64bit");
}

// extra holds further JSON members without a leading comma; like the other values it goes in
// unescaped.
QByteArray release(const QString &version, const QString &extra, const QString &hash)
{
    QString text =
        QStringLiteral("{\"AppName\":\"Palstora\",\"Version\":\"%1\",\"%2\":{\"URL\":\"http://127.0.0.1:9/"
                       "Palstora.zip\",\"Hash\":\"%3\",\"ExecutableName\":\"palstora\"}%4}")
            .arg(version, platformKey(), hash, extra.isEmpty() ? QString() : QLatin1Char(',') + extra);
    return text.toUtf8();
}

FakeApplication::FakeApplication()
{
    bundle = sandbox.filePath(QStringLiteral("install/Palstora"));
    executable = bundle + QStringLiteral("/Contents/bin/palstora");
    QDir().mkpath(bundle + QStringLiteral("/Contents/bin"));
    QFile program(executable);
    program.open(QIODevice::WriteOnly);
    program.write("#!/bin/sh\nexit 0\n");
    program.close();
    program.setPermissions(program.permissions() | QFileDevice::ExeOwner);
    Updater::setApplication(this);
    Updater::HTTPSSocket::setNoProxy(true);
}

FakeApplication::~FakeApplication()
{
    // Cancelled first, because another holder may keep the initiater alive past the reset.
    if (pending)
        pending->Cancel();
    pending.reset();
    Updater::setApplication(nullptr);
}

WatchedRequests::WatchedRequests()
{
    Updater::HTTPSSocket::watchRequestsForTests([this](const Updater::HTTPSSocket &socket, bool ended) {
        if (!ended) {
            requests.append({socket.deadline(), nowNs()});
            return;
        }
        // An end is booked on the latest start, so requests must not overlap.
        Request &request = requests.last();
        request.ended = true;
        request.error = socket.LastErrorCode();
        request.deadlinePassed = !socket.deadline().isForever() && socket.deadline().hasExpired();
        request.endedNs = nowNs();
        if (onEnded)
            onEnded(request);
    });
}

WatchedRequests::~WatchedRequests()
{
    Updater::HTTPSSocket::watchRequestsForTests(nullptr);
}

qint64 WatchedRequests::nowNs()
{
    return QDeadlineTimer::current(Qt::PreciseTimer).deadlineNSecs();
}

bool WatchedRequests::hasLimit(const Request &request, qint64 ms, qint64 fromNs)
{
    if (request.deadline.isForever())
        return false;
    // Works back from the deadline to the moment it was set: with ms = 5000 and a deadline at 15 s
    // that is 10 s, which must lie between fromNs and the start of waiting.
    const qint64 madeNs = request.deadline.deadlineNSecs() - ms * 1000000;
    return madeNs >= fromNs && madeNs <= request.waitingNs;
}

// The working folder is written before the arguments, so once the argument file exists the other
// is complete. The marker also stands in a comment, which tells the installed version without
// running it. argsFile goes between single quotes and must not contain one.
void writeStubProgram(const QString &path, const QString &argsFile, const QString &marker)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile program(path);
    program.open(QIODevice::WriteOnly | QIODevice::Truncate);
    // The working folder goes beside the arguments, in "<argsFile>.cwd".
    program.write(QStringLiteral("#!/bin/bash\n# %1\npwd -P > '%3.cwd'\nprintf '%s\\n' \"%2\" \"$@\" > '%3'\n")
                      .arg(marker, marker, argsFile)
                      .toUtf8());
    program.close();
    program.setPermissions(program.permissions() | QFileDevice::ExeOwner | QFileDevice::ExeGroup |
                           QFileDevice::ExeOther);
}

} // namespace updatetest
