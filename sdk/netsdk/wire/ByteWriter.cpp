/*
 * Builds wire bytes by appending to one vector: fixed-width numbers go out low byte first,
 * whatever the host's byte order, and texts and blobs put their length in front through the same
 * number writers.
 */
#include "ByteWriter.h"

namespace kelmwire {

void ByteWriter::u16(uint16_t v)
{
    m_bytes.push_back(static_cast<uint8_t>(v));
    m_bytes.push_back(static_cast<uint8_t>(v >> 8));
}

void ByteWriter::u32(uint32_t v)
{
    for (int shift = 0; shift < 32; shift += 8)
        m_bytes.push_back(static_cast<uint8_t>(v >> shift));
}

void ByteWriter::u64(uint64_t v)
{
    for (int shift = 0; shift < 64; shift += 8)
        m_bytes.push_back(static_cast<uint8_t>(v >> shift));
}

void ByteWriter::bytes(const void* data, size_t size)
{
    const auto* p = static_cast<const uint8_t*>(data);
    m_bytes.insert(m_bytes.end(), p, p + size);
}

// The limit counts bytes, not characters: a 300-byte text goes out as length 255 and its first 255
// bytes.
void ByteWriter::str8(const std::string& text)
{
    const size_t n = text.size() > 0xFF ? 0xFF : text.size();
    u8(static_cast<uint8_t>(n));
    bytes(text.data(), n);
}

void ByteWriter::str16(const std::string& text)
{
    const size_t n = text.size() > 0xFFFF ? 0xFFFF : text.size();
    u16(static_cast<uint16_t>(n));
    bytes(text.data(), n);
}

void ByteWriter::blob(const void* data, size_t size)
{
    u32(static_cast<uint32_t>(size));
    bytes(data, size);
}

} // namespace kelmwire
