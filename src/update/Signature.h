#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace Updater {

// Feeds are signed with RSASSA-PKCS#1 v1.5 over SHA-256 (`openssl dgst -sha256 -sign`).
inline constexpr const char *kSignatureDigest = "SHA256";
// Keys shorter than this are not trusted.
inline constexpr int kMinimumKeyBits = 2048;

// Strict hexadecimal: an even number of digits and nothing else; nullopt otherwise.
std::optional<QByteArray> decodeHex(const QString &text);
// Whether the text is the hexadecimal DER of an RSA SubjectPublicKeyInfo of at least 2048 bits.
bool isUsablePublicKey(const QString &publicKeyHex);
// True only when the signature of exactly these bytes verifies with the key.
bool verifySignature(const QByteArray &data, const QByteArray &signature, const QString &publicKeyHex);

} // namespace Updater
