/*
 * Checks RSA signatures over a block of bytes with OpenSSL. Both public key checks go through
 * rsaKey(), so verifySignature accepts no key that isUsablePublicKey would refuse. Failures of any
 * step, from bad hex to a library error, come back as false.
 */
#include "update/Signature.h"

#include <openssl/evp.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>

#include <memory>

namespace Updater {

namespace {
struct KeyFree
{
    void operator()(EVP_PKEY *k) const { EVP_PKEY_free(k); }
};
struct ContextFree
{
    void operator()(EVP_MD_CTX *c) const { EVP_MD_CTX_free(c); }
};
using Key = std::unique_ptr<EVP_PKEY, KeyFree>;

// Reads a public key from hexadecimal DER text; null when the text is malformed, or the key isn't
// RSA or is shorter than kMinimumKeyBits.
Key rsaKey(const QString &publicKeyHex)
{
    const std::optional<QByteArray> der = decodeHex(publicKeyHex.trimmed());
    if (!der || der->isEmpty())
        return nullptr;
    const auto *p = reinterpret_cast<const unsigned char *>(der->constData());
    // d2i_PUBKEY moves p past the bytes it has read, which lets the next check detect leftovers.
    Key key(d2i_PUBKEY(nullptr, &p, long(der->size())));
    // The whole text must be the key: nothing may trail it.
    if (!key || p != reinterpret_cast<const unsigned char *>(der->constData()) + der->size())
        return nullptr;
    if (EVP_PKEY_base_id(key.get()) != EVP_PKEY_RSA || EVP_PKEY_bits(key.get()) < kMinimumKeyBits)
        return nullptr;
    return key;
}
} // namespace

std::optional<QByteArray> decodeHex(const QString &text)
{
    if (text.size() % 2 != 0)
        return std::nullopt;
    // QByteArray::fromHex silently skips characters that aren't hexadecimal, so they must be
    // refused here first. Empty text passes as an empty array.
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (!((u >= '0' && u <= '9') || (u >= 'a' && u <= 'f') || (u >= 'A' && u <= 'F')))
            return std::nullopt;
    }
    return QByteArray::fromHex(text.toLatin1());
}

bool isUsablePublicKey(const QString &publicKeyHex)
{
    return rsaKey(publicKeyHex) != nullptr;
}

bool verifySignature(const QByteArray &data, const QByteArray &signature, const QString &publicKeyHex)
{
    if (signature.isEmpty())
        return false;
    Key key = rsaKey(publicKeyHex);
    if (!key)
        return false;
    std::unique_ptr<EVP_MD_CTX, ContextFree> context(EVP_MD_CTX_new());
    if (!context)
        return false;
    // This context belongs to the digest context and must not be freed separately.
    EVP_PKEY_CTX *keyContext = nullptr;
    const EVP_MD *digest = EVP_get_digestbyname(kSignatureDigest);
    if (!digest || EVP_DigestVerifyInit(context.get(), &keyContext, digest, nullptr, key.get()) != 1)
        return false;
    if (EVP_PKEY_CTX_set_rsa_padding(keyContext, RSA_PKCS1_PADDING) != 1)
        return false;
    const int verdict =
        EVP_DigestVerify(context.get(), reinterpret_cast<const unsigned char *>(signature.constData()),
                         size_t(signature.size()), reinterpret_cast<const unsigned char *>(data.constData()),
                         size_t(data.size()));
    // The call returns 0 for a mismatch and may return a negative value for other errors, so only
    // exactly 1 counts as valid.
    return verdict == 1;
}

} // namespace Updater
