#pragma once

#include "wire/WireSocket.h"

#include <cstdint>
#include <memory>
#include <string>

namespace kelmsdk {

// Opens a stream connection of a login: connects, takes the device's hello and sends the opening
// request; the reply is left for the caller. Null (with the last error set) on failure.
std::unique_ptr<kelmwire::WireSocket> openStreamConnection(const std::string& address, int port, uint16_t type,
                                                           const std::vector<uint8_t>& request,
                                                           kelmwire::Message& reply);

} // namespace kelmsdk
