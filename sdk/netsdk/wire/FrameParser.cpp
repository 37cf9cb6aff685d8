/*
 * Puts a header in front of outgoing payloads and cuts a received stream back into messages.
 * feed() appends what arrived and moves m_readyEnd over each complete message; next() copies out
 * the one at m_start and moves m_start towards m_readyEnd. Headers before m_readyEnd have already
 * passed the checks.
 */
#include "FrameParser.h"

#include "ByteReader.h"
#include "ByteWriter.h"

namespace kelmwire {

std::vector<uint8_t> encodeMessage(uint16_t type, uint32_t seq, const std::vector<uint8_t>& payload)
{
    ByteWriter w;
    w.data().reserve(kHeaderSize + payload.size());
    w.u16(kMagic);
    w.u16(type);
    w.u32(seq);
    w.u32(static_cast<uint32_t>(payload.size()));
    w.bytes(payload.data(), payload.size());
    // data() returns a reference, so without the move the whole message would be copied.
    return std::move(w.data());
}

FrameParser::Header FrameParser::headerAt(size_t offset) const
{
    ByteReader reader(m_buffer.data() + offset, kHeaderSize);
    Header h;
    h.magic = reader.u16();
    h.type = reader.u16();
    h.seq = reader.u32();
    h.length = reader.u32();
    return h;
}

bool FrameParser::feed(const uint8_t* data, size_t size)
{
    if (m_failed)
        return false;
    // Taken messages are erased when nothing is left behind them or they exceed 64 KiB, so the
    // remaining bytes are not shifted at every call.
    if (m_start > 0 && (m_start == m_buffer.size() || m_start > 65536)) {
        m_buffer.erase(m_buffer.begin(), m_buffer.begin() + static_cast<std::ptrdiff_t>(m_start));
        m_readyEnd -= m_start;
        m_start = 0;
    }
    m_buffer.insert(m_buffer.end(), data, data + size);
    for (;;) {
        const size_t available = m_buffer.size() - m_readyEnd;
        if (available < kHeaderSize)
            break;
        const Header h = headerAt(m_readyEnd);
        if (h.magic != kMagic || h.length > m_maxPayload) {
            m_failed = true; // the messages before it stay ready
            m_buffer.resize(m_readyEnd);
            return false;
        }
        if (available - kHeaderSize < h.length)
            break;
        // With 30 bytes buffered and a 5-byte payload, 17 become ready and 13 stay, enough to read
        // the next header.
        m_readyEnd += kHeaderSize + h.length;
    }
    return true;
}

bool FrameParser::next(Message& out)
{
    if (m_start == m_readyEnd)
        return false;
    const Header h = headerAt(m_start);
    out.type = h.type;
    out.seq = h.seq;
    const uint8_t* body = m_buffer.data() + m_start + kHeaderSize;
    out.payload.assign(body, body + h.length); // into the room the caller's message already has
    m_start += kHeaderSize + h.length;
    return true;
}

} // namespace kelmwire
