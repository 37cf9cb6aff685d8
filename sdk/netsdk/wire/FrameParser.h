#pragma once

#include "WireProtocol.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kelmwire {

// Splits a byte stream into messages. A bad magic or a payload length above the limit puts the parser
// into the failed state for good: the connection must then be dropped. The messages stay in the
// parser's buffer until next() copies one out, so a caller that reuses its Message allocates nothing
// per message.
class FrameParser
{
public:
    explicit FrameParser(uint32_t maxPayload = kMaxPayload) : m_maxPayload(maxPayload) {}

    // Returns false once the stream is malformed.
    bool feed(const uint8_t* data, size_t size);
    bool next(Message& out);
    bool failed() const { return m_failed; }

private:
    struct Header
    {
        uint16_t magic, type;
        uint32_t seq, length;
    };
    Header headerAt(size_t offset) const;

    uint32_t m_maxPayload;
    std::vector<uint8_t> m_buffer;
    size_t m_start = 0;    // the first message not taken yet
    size_t m_readyEnd = 0; // the end of the complete messages
    bool m_failed = false;
};

} // namespace kelmwire
