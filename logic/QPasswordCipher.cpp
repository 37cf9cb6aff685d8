/*
 * Encrypts short secrets to prefixed base64 text and back with libsodium. Protect builds nonce,
 * ciphertext and tag in one buffer, and Unprotect takes the same layout apart. Decryption needs
 * the same key and associated data as encryption. Both clear their output first, so it stays empty
 * on failure.
 */
#include "QPasswordCipher.h"

#include <sodium.h>

#include <cstring>

const char QPasswordCipher::Prefix[] = "{ZENC1}";

namespace {

constexpr size_t kNonceSize = crypto_aead_xchacha20poly1305_ietf_NPUBBYTES;
constexpr size_t kTagSize = crypto_aead_xchacha20poly1305_ietf_ABYTES;
// Leaves out the terminating zero: 8 bytes of array, 7 of prefix.
constexpr size_t kPrefixSize = sizeof(QPasswordCipher::Prefix) - 1;

const unsigned char* bytes(const QByteArray& a)
{
    return reinterpret_cast<const unsigned char*>(a.constData());
}

} // namespace

bool QPasswordCipher::IsProtectedForm(const QByteArray& text)
{
    return text.startsWith(Prefix);
}

int QPasswordCipher::Protect(const QByteArray& key, const QByteArray& plain, const QByteArray& associated,
                             QByteArray& text)
{
    text.clear();
    // A repeated sodium_init returns 1, so only a negative result is a failure.
    if (sodium_init() < 0)
        return Unavailable;
    if (key.size() != crypto_aead_xchacha20poly1305_ietf_KEYBYTES)
        return BadKey;
    // An 8-byte secret takes 24 + 8 + 16 = 48 bytes, which become 64 base64 characters after the
    // prefix.
    QByteArray sealed(int(kNonceSize + size_t(plain.size()) + kTagSize), Qt::Uninitialized);
    unsigned char* out = reinterpret_cast<unsigned char*>(sealed.data());
    // Each call draws a new nonce, since one must not repeat under the same key. The same secret
    // therefore gives a different text each time.
    randombytes_buf(out, kNonceSize);
    unsigned long long sealedLength = 0;
    crypto_aead_xchacha20poly1305_ietf_encrypt(out + kNonceSize, &sealedLength, bytes(plain),
                                               size_t(plain.size()), bytes(associated),
                                               size_t(associated.size()), nullptr, out, bytes(key));
    sealed.truncate(int(kNonceSize + sealedLength));
    text = QByteArray(Prefix) + sealed.toBase64();
    return Ok;
}

int QPasswordCipher::Unprotect(const QByteArray& key, const QByteArray& text, const QByteArray& associated,
                               QByteArray& plain)
{
    plain.clear();
    if (!IsProtectedForm(text))
        return NotProtected;
    if (sodium_init() < 0)
        return Unavailable;
    if (key.size() != crypto_aead_xchacha20poly1305_ietf_KEYBYTES)
        return BadKey;
    const auto decoded = QByteArray::fromBase64Encoding(text.mid(int(kPrefixSize)),
                                                        QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return NotProtected;
    const QByteArray& sealed = *decoded;
    // Keeps the unsigned subtraction below from wrapping. Exactly 40 bytes is valid and holds an
    // empty secret.
    if (size_t(sealed.size()) < kNonceSize + kTagSize)
        return Damaged;
    QByteArray opened(int(size_t(sealed.size()) - kNonceSize - kTagSize), Qt::Uninitialized);
    unsigned long long openedLength = 0;
    const int rc = crypto_aead_xchacha20poly1305_ietf_decrypt(
        reinterpret_cast<unsigned char*>(opened.data()), &openedLength, nullptr, bytes(sealed) + kNonceSize,
        size_t(sealed.size()) - kNonceSize, bytes(associated), size_t(associated.size()), bytes(sealed),
        bytes(key));
    // The tag did not match: the key, the associated data or the text differs from what was
    // sealed. The opened buffer is dropped.
    if (rc != 0)
        return Damaged;
    opened.truncate(int(openedLength));
    plain = opened;
    return Ok;
}
