#pragma once

#include "WireProtocol.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

namespace kelmwire {

// Splits a byte stream into messages. A bad magic or a payload length above the limit puts the parser
// into the failed state for good: the connection must then be dropped.
class FrameParser
{
public:
    explicit FrameParser(uint32_t maxPayload = kMaxPayload) : m_maxPayload(maxPayload) {}

    // Returns false once the stream is malformed.
    bool feed(const uint8_t* data, size_t size);
    bool next(Message& out);
    bool failed() const { return m_failed; }

private:
    uint32_t m_maxPayload;
    std::vector<uint8_t> m_buffer;
    size_t m_start = 0;
    std::deque<Message> m_ready;
    bool m_failed = false;
};

} // namespace kelmwire
