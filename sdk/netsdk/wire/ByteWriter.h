#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace kelmwire {

// Appends little-endian values to a byte vector.
class ByteWriter
{
public:
    void u8(uint8_t v) { m_bytes.push_back(v); }
    void u16(uint16_t v);
    void u32(uint32_t v);
    void i32(int32_t v) { u32(static_cast<uint32_t>(v)); }
    void u64(uint64_t v);
    void bytes(const void* data, size_t size);
    // Text with an 8-bit (str8) or 16-bit (str16) length in front; longer texts are cut to the limit.
    void str8(const std::string& text);
    void str16(const std::string& text);
    // Bytes with a 32-bit length in front.
    void blob(const void* data, size_t size);

    const std::vector<uint8_t>& data() const { return m_bytes; }
    std::vector<uint8_t>& data() { return m_bytes; }
    size_t size() const { return m_bytes.size(); }

private:
    std::vector<uint8_t> m_bytes;
};

} // namespace kelmwire
