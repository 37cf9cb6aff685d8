#pragma once

#include <QByteArray>

// Protects short secrets with XChaCha20-Poly1305 under a 32-byte key, bound to associated data
// (e.g. the owner's id). The protected form is text: a prefix and base64 of nonce, ciphertext
// and tag, so that a reader can tell it from a plain value.
class QPasswordCipher
{
public:
    static const char Prefix[]; // "{ZENC1}"

    enum Result {
        Ok = 0,
        BadKey = -1,
        NotProtected = -2, // no prefix or not valid base64
        Damaged = -3,      // does not decrypt under this key and associated data
        Unavailable = -4,  // the crypto library could not start
    };

    // True when the text has the protected form's prefix.
    static bool IsProtectedForm(const QByteArray& text);

    static int Protect(const QByteArray& key, const QByteArray& plain, const QByteArray& associated,
                       QByteArray& text);
    static int Unprotect(const QByteArray& key, const QByteArray& text, const QByteArray& associated,
                         QByteArray& plain);
};
