#pragma once

#include "wire/WireSocket.h"

#include <cstdint>
#include <memory>
#include <string>

namespace kelmsdk {

// The sequence number of the first request on a new connection (login or stream opening).
constexpr uint32_t kOpeningSeq = 1;

enum class Expected { Ok, Timeout, Wrong };

// Reads the one message that must come next on a connection being opened, until deadlineMs (of
// kelmwire::monotonicMs()): Ok when it has that type and sequence number, Timeout when nothing came in
// time, Wrong for anything else.
Expected readExpected(kelmwire::WireSocket& socket, uint16_t type, uint32_t seq, int64_t deadlineMs,
                      kelmwire::Message& message);

// Opens a stream connection of a login: connects, takes the device's hello and sends the opening
// request, all within the wait time; the reply is left for the caller. Null (with the last error set) on failure.
std::unique_ptr<kelmwire::WireSocket> openStreamConnection(const std::string& address, int port, uint16_t type,
                                                           const std::vector<uint8_t>& request,
                                                           kelmwire::Message& reply);

} // namespace kelmsdk
