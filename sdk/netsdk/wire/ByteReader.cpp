/*
 * Reads little-endian integers, strings and raw bytes in sequence from a bounded buffer. The reads
 * go through view(), which checks the remaining length and advances the position. The first read
 * that does not fit sets m_failed, and later ones then yield zero, empty or null, so a caller can
 * read several fields and check once.
 */
#include "ByteReader.h"

#include <cstring>

namespace kelmwire {

const uint8_t* ByteReader::view(size_t size)
{
    // Compared with what is left, because m_pos + size could overflow for a huge size.
    if (m_failed || size > m_size - m_pos) {
        m_failed = true;
        return nullptr;
    }
    const uint8_t* p = m_data + m_pos;
    m_pos += size;
    return p;
}

uint8_t ByteReader::u8()
{
    const uint8_t* p = view(1);
    return p ? p[0] : 0;
}

uint16_t ByteReader::u16()
{
    const uint8_t* p = view(2);
    return p ? static_cast<uint16_t>(p[0] | (p[1] << 8)) : 0;
}

uint32_t ByteReader::u32()
{
    const uint8_t* p = view(4);
    if (!p)
        return 0;
    // Bytes 78 56 34 12 give 0x12345678.
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16)
           | (static_cast<uint32_t>(p[3]) << 24);
}

uint64_t ByteReader::u64()
{
    // Separate statements fix the order, low half first.
    const uint64_t low = u32();
    const uint64_t high = u32();
    return low | (high << 32);
}

bool ByteReader::bytes(void* out, size_t size)
{
    const uint8_t* p = view(size);
    if (!p) {
        std::memset(out, 0, size);
        return false;
    }
    std::memcpy(out, p, size);
    return true;
}

std::string ByteReader::str8()
{
    const size_t n = u8();
    const uint8_t* p = view(n);
    return p ? std::string(reinterpret_cast<const char*>(p), n) : std::string();
}

std::string ByteReader::str16()
{
    const size_t n = u16();
    const uint8_t* p = view(n);
    return p ? std::string(reinterpret_cast<const char*>(p), n) : std::string();
}

const uint8_t* ByteReader::blob(uint32_t* size, uint32_t maxSize)
{
    const uint32_t n = u32();
    // A length above maxSize fails the whole reader, even if that many bytes are present.
    if (!ok() || n > maxSize) {
        m_failed = true;
        *size = 0;
        return nullptr;
    }
    const uint8_t* p = view(n);
    *size = p ? n : 0;
    return p;
}

} // namespace kelmwire
