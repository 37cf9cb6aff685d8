/*
 * Computes and compares the login proof and draws random bytes with libsodium, which is
 * initialised once, before the first MAC or random bytes are made.
 */
#include "WireAuth.h"

#include <sodium.h>

namespace kelmwire {

static void ensureSodium()
{
    static const int ready = sodium_init();
    (void)ready;
}

void loginMac(const std::string& password, const uint8_t nonce[kNonceSize], const std::string& user,
              uint8_t mac[kMacSize])
{
    ensureSodium();
    crypto_auth_hmacsha256_state state;
    crypto_auth_hmacsha256_init(&state, reinterpret_cast<const unsigned char*>(password.data()), password.size());
    // The nonce has a fixed length, so no separator is needed before the name.
    crypto_auth_hmacsha256_update(&state, nonce, kNonceSize);
    crypto_auth_hmacsha256_update(&state, reinterpret_cast<const unsigned char*>(user.data()), user.size());
    crypto_auth_hmacsha256_final(&state, mac);
    sodium_memzero(&state, sizeof state);
}

bool macEqual(const uint8_t a[kMacSize], const uint8_t b[kMacSize])
{
    // Takes the same time wherever the bytes differ, unlike memcmp.
    return sodium_memcmp(a, b, kMacSize) == 0;
}

void randomBytes(uint8_t* out, size_t size)
{
    ensureSodium();
    randombytes_buf(out, size);
}

} // namespace kelmwire
