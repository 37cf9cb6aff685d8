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
    return std::move(w.data());
}

bool FrameParser::feed(const uint8_t* data, size_t size)
{
    if (m_failed)
        return false;
    m_buffer.insert(m_buffer.end(), data, data + size);
    for (;;) {
        const size_t available = m_buffer.size() - m_start;
        if (available < kHeaderSize)
            break;
        ByteReader header(m_buffer.data() + m_start, kHeaderSize);
        const uint16_t magic = header.u16();
        const uint16_t type = header.u16();
        const uint32_t seq = header.u32();
        const uint32_t length = header.u32();
        if (magic != kMagic || length > m_maxPayload) {
            m_failed = true; // the messages before it stay ready
            m_buffer.clear();
            m_start = 0;
            return false;
        }
        if (available - kHeaderSize < length)
            break;
        Message message;
        message.type = type;
        message.seq = seq;
        const uint8_t* body = m_buffer.data() + m_start + kHeaderSize;
        message.payload.assign(body, body + length);
        m_ready.push_back(std::move(message));
        m_start += kHeaderSize + length;
    }
    if (m_start > 0 && (m_start == m_buffer.size() || m_start > 65536)) {
        m_buffer.erase(m_buffer.begin(), m_buffer.begin() + static_cast<std::ptrdiff_t>(m_start));
        m_start = 0;
    }
    return true;
}

bool FrameParser::next(Message& out)
{
    if (m_ready.empty())
        return false;
    out = std::move(m_ready.front());
    m_ready.pop_front();
    return true;
}

} // namespace kelmwire
