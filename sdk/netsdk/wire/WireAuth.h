#pragma once

#include "WireProtocol.h"

#include <cstdint>
#include <string>

namespace kelmwire {

// The login proof: HMAC-SHA256 keyed with the password over the connection's nonce and the user name,
// so the password itself never crosses the wire.
void loginMac(const std::string& password, const uint8_t nonce[kNonceSize], const std::string& user,
              uint8_t mac[kMacSize]);
bool macEqual(const uint8_t a[kMacSize], const uint8_t b[kMacSize]);
void randomBytes(uint8_t* out, size_t size);

} // namespace kelmwire
