#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace kelmwire {

// Reads little-endian values from a byte range. A read past the end fails, returns zeros and leaves
// the reader failed for good, so a decoder can read a whole record and check ok() once.
class ByteReader
{
public:
    ByteReader(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}

    uint8_t u8();
    uint16_t u16();
    uint32_t u32();
    int32_t i32() { return static_cast<int32_t>(u32()); }
    uint64_t u64();
    // Copies size bytes into out; on failure out is zeroed.
    bool bytes(void* out, size_t size);
    // A pointer to the next size bytes, or null when fewer remain.
    const uint8_t* view(size_t size);
    std::string str8();
    std::string str16();
    // A 32-bit length, then that many bytes (at most maxSize): pointer and size, or null on failure.
    const uint8_t* blob(uint32_t* size, uint32_t maxSize);

    bool ok() const { return !m_failed; }
    size_t remaining() const { return m_failed ? 0 : m_size - m_pos; }
    bool atEnd() const { return ok() && m_pos == m_size; }
    void fail() { m_failed = true; }

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_pos = 0;
    bool m_failed = false;
};

} // namespace kelmwire
