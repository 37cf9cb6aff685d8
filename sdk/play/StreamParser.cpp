/*
 * Cuts a byte stream that arrives in arbitrary pieces into access units, either by frame headers
 * with a length or, without them, by H.264 start codes. append() collects bytes, next() is called
 * until it returns false, and flush() gives out the final unframed unit. m_pos marks the first
 * unused byte, m_scan is how far past it the start code search has come, and the block ends help
 * to catch headers with a wrong length.
 */
#include "StreamParser.h"

#include <kelmplay.h>

#include <cstring>

namespace {

// Put together byte by byte, so neither alignment nor the host's byte order matters.
uint32_t le32(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

uint16_t le16(const uint8_t* p)
{
    return uint16_t(p[0] | p[1] << 8);
}

int64_t le64(const uint8_t* p)
{
    return int64_t(uint64_t(le32(p)) | uint64_t(le32(p + 4)) << 32);
}

constexpr size_t kHeaderSize = sizeof(PLAY_FRAME_HEADER);
constexpr size_t kMaxHeaderSize = 4096;
const uint8_t kMagic[4] = {0x4B, 0x4C, 0x4D, 0x46};

bool isMagicPrefix(const uint8_t* p, size_t n)
{
    // Fewer than four bytes are compared as far as they go, so a header cut off by the end of the
    // data still counts as possible.
    return std::memcmp(p, kMagic, n < 4 ? n : 4) == 0;
}

// Offset of the first frame header or start code (from its leading zero byte if it has four bytes);
// without one, of the last bytes that may still begin one.
size_t findSync(const uint8_t* p, size_t n)
{
    for (size_t i = 0; i + 3 < n; ++i) {
        if (p[i] == kMagic[0] && std::memcmp(p + i, kMagic, 4) == 0)
            return i;
        if (p[i] == 0 && p[i + 1] == 0 && p[i + 2] == 1)
            return (i > 0 && p[i - 1] == 0) ? i - 1 : i;
    }
    // Four bytes are kept because an unfinished start code with its leading zero may begin there:
    // of 10 bytes without a match, 6 can go.
    return n > 4 ? n - 4 : 0;
}

} // namespace

void StreamParser::append(const uint8_t* data, size_t size, bool whole)
{
    if (!data || size == 0)
        return;
    // Runs before the insert, so that the block end recorded below is an offset into the shifted
    // buffer.
    compact();
    m_buffer.insert(m_buffer.end(), data, data + size);
    if (whole)
        m_blockEnds.push_back(m_buffer.size());
}

bool StreamParser::beginsKeyFrame(const uint8_t* data, size_t size)
{
    if (!data)
        return false;
    // A framed block is judged by its flag alone. Otherwise an IDR slice (type 5) or a sequence
    // parameter set (type 7) marks a key frame.
    if (size >= kHeaderSize && std::memcmp(data, kMagic, 4) == 0)
        return (le16(data + 6) & PLAY_FRAME_KEY) != 0;
    for (size_t i = 0; i + 3 < size; ++i) {
        if (data[i] == 0 && data[i + 1] == 0 && data[i + 2] == 1) {
            const int type = data[i + 3] & 0x1f;
            if (type == 5 || type == 7)
                return true;
        }
    }
    return false;
}

size_t StreamParser::nextBlockStart()
{
    // Ends at or before the read position are used up. What remains in front is the next boundary
    // ahead.
    while (!m_blockEnds.empty() && m_blockEnds.front() <= m_pos)
        m_blockEnds.pop_front();
    return m_blockEnds.empty() ? SIZE_MAX : m_blockEnds.front();
}

size_t StreamParser::lieEnd(size_t claimedEnd)
{
    for (const size_t start : m_blockEnds) {
        if (start >= claimedEnd)
            break;
        // A boundary counts only if a frame header starts there. If a header claims bytes up to
        // 5000 but a block ends at 3000 and the next begins with the magic, the result is 3000.
        if (start > m_pos && start + 4 <= m_buffer.size() && std::memcmp(m_buffer.data() + start, kMagic, 4) == 0)
            return start;
    }
    return SIZE_MAX;
}

void StreamParser::reset()
{
    // Counted before the buffer is emptied, while the pending size is still known.
    m_consumed += pendingBytes();
    m_discarded += pendingBytes();
    m_buffer.clear();
    m_blockEnds.clear();
    m_pos = 0;
    m_scan = 0;
    m_sawVcl = false;
    m_haveStart = false;
}

void StreamParser::compact()
{
    // Waits until half the buffer or more than 1 MiB is used up, so that small units do not each
    // cause a move of the rest.
    if (m_pos > 0 && (m_pos >= m_buffer.size() / 2 || m_pos > (1u << 20))) {
        m_buffer.erase(m_buffer.begin(), m_buffer.begin() + long(m_pos));
        // Ends that are not beyond m_pos must go first, or the subtraction would wrap around.
        while (!m_blockEnds.empty() && m_blockEnds.front() <= m_pos)
            m_blockEnds.pop_front();
        for (size_t& end : m_blockEnds)
            end -= m_pos;
        m_pos = 0;
    }
}

// Unframed units keep these defaults, key included, since nextFramed() alone fills them in.
void AccessUnit::clear()
{
    data.clear();
    framed = key = false;
    timestampUs = sendTimeUs = 0;
    frameRate = 0;
}

// Moves m_pos but not m_scan, which counts from it; the caller has to set m_scan to match.
void StreamParser::take(size_t size, AccessUnit& unit)
{
    unit.data.assign(m_buffer.begin() + long(m_pos), m_buffer.begin() + long(m_pos + size));
    m_pos += size;
    m_consumed += size;
}

void StreamParser::discard(size_t size)
{
    m_pos += size;
    m_consumed += size;
    m_discarded += size;
}

bool StreamParser::next(AccessUnit& unit)
{
    for (;;) {
        const size_t left = pendingBytes();
        if (left == 0)
            return false;
        const uint8_t* p = m_buffer.data() + m_pos;
        Scan scan;
        if (!m_haveStart && m_scan == 0) {
            // Between units: skip to the next frame header or start code.
            const size_t sync = findSync(p, left);
            if (sync > 0) {
                discard(sync);
                continue;
            }
        }
        if (!m_haveStart && m_scan == 0 && isMagicPrefix(p, left))
            scan = left < 4 ? Scan::NeedMore : nextFramed(unit);
        else
            scan = nextUnframed(unit);
        // A skipped result has dropped at least one byte, so the loop comes to an end.
        if (scan == Scan::Unit)
            return true;
        if (scan == Scan::NeedMore)
            return false;
    }
}

StreamParser::Scan StreamParser::nextFramed(AccessUnit& unit)
{
    const size_t left = pendingBytes();
    if (left < kHeaderSize)
        return Scan::NeedMore;
    const uint8_t* p = m_buffer.data() + m_pos;
    const size_t headerSize = le16(p + 4);
    const uint32_t payload = le32(p + 8);
    // The claimed size is checked before waiting for the payload, or a damaged header could hold
    // up the stream for gigabytes.
    if (headerSize < kHeaderSize || headerSize > kMaxHeaderSize || payload > PLAY_FRAME_MAX_PAYLOAD) {
        discard(1); // not a frame header after all: resynchronise on the next byte
        return Scan::Skipped;
    }
    // Has to come before the wait below: a length that is too large would otherwise swallow the
    // following frames.
    const size_t lie = lieEnd(m_pos + headerSize + payload);
    if (lie != SIZE_MAX) {
        discard(lie - m_pos); // the unit would run into the next whole block's frame header
        return Scan::Skipped;
    }
    if (left < headerSize + payload)
        return Scan::NeedMore;
    unit.clear();
    unit.framed = true;
    unit.key = (le16(p + 6) & PLAY_FRAME_KEY) != 0;
    unit.frameRate = le32(p + 12);
    unit.timestampUs = le64(p + 16);
    unit.sendTimeUs = le64(p + 24);
    // Skips the size the header states, so a longer header with additional fields is accepted.
    m_pos += headerSize;
    m_consumed += headerSize;
    take(payload, unit);
    const size_t blockStart = nextBlockStart();
    if (blockStart != SIZE_MAX && blockStart > m_pos && !isMagicPrefix(m_buffer.data() + m_pos, blockStart - m_pos))
        discard(blockStart - m_pos); // the rest of a whole block whose header claimed too little
    return Scan::Unit;
}

StreamParser::Scan StreamParser::nextUnframed(AccessUnit& unit)
{
    const uint8_t* base = m_buffer.data() + m_pos;
    const size_t left = pendingBytes();
    size_t i = m_scan;
    while (i + 3 < left) {
        // Look for 00 00 01 followed by a NAL header byte.
        if (base[i + 2] > 1) {
            // A byte above 1 cannot be part of a start code, so none begins at i, i + 1 or i + 2.
            i += 3;
            continue;
        }
        if (base[i] != 0 || base[i + 1] != 0 || base[i + 2] != 1) {
            ++i;
            continue;
        }
        const size_t start = (i > 0 && base[i - 1] == 0) ? i - 1 : i; // four-byte start code
        const uint8_t nal = base[i + 3];
        const int type = nal & 0x1f;
        const bool vcl = type >= 1 && type <= 5;
        bool beginsUnit = false;
        if (vcl) {
            if (i + 4 >= left) {
                m_scan = i; // need the slice header's first byte
                return Scan::NeedMore;
            }
            // The field is Exp-Golomb coded, where zero is a single 1 bit. Further slices of the
            // same picture have the bit clear and stay in the unit.
            const bool firstSlice = (base[i + 4] & 0x80) != 0; // first_mb_in_slice == 0
            beginsUnit = m_sawVcl && firstSlice;
        } else if (type == 9 || type == 7 || type == 8 || type == 6 || (type >= 14 && type <= 18)) {
            // Parameter sets, SEI and delimiters open a unit only after a slice, so a run of them
            // stays with the picture that follows.
            beginsUnit = m_sawVcl;
        }
        if (!m_haveStart) {
            // Bytes before the first start code belong to nothing.
            if (start > 0) {
                discard(start);
                // The same start code is met again on the next round, now at the front.
                m_scan = i - start;
                return Scan::Skipped;
            }
            m_haveStart = true;
        } else if (beginsUnit) {
            unit.clear();
            take(start, unit);
            // Becomes 4 after a three-byte start code and 5 after a four-byte one.
            m_scan = i - start + 4; // this NAL header now belongs to the new pending unit
            m_sawVcl = vcl;
            m_haveStart = true;
            return Scan::Unit;
        }
        if (vcl)
            m_sawVcl = true;
        i += 4;
    }
    m_scan = m_haveStart ? i : 0; // before the first start code, look for a frame header again next time
    if (!m_haveStart && left > 4) {
        // No start code yet: everything but a possible split start code is garbage.
        discard(left - 4);
        m_scan = 0;
        return Scan::Skipped;
    }
    // Limits the buffer when no new unit ever begins; the search then starts afresh.
    if (left > PLAY_FRAME_MAX_PAYLOAD) {
        discard(left);
        m_scan = 0;
        m_sawVcl = false;
        m_haveStart = false;
        return Scan::Skipped;
    }
    return Scan::NeedMore;
}

bool StreamParser::flush(AccessUnit& unit)
{
    // Complete units come out first, so flush() is to be repeated until it returns false.
    if (next(unit))
        return true;
    const size_t left = pendingBytes();
    if (left == 0)
        return false;
    if (!m_haveStart || !m_sawVcl)
        return false; // a frame still arriving, or no slice yet
    unit.clear();
    // An unframed unit normally ends where the next begins, so the last one has to be taken as it
    // stands.
    take(left, unit);
    m_scan = 0;
    m_sawVcl = false;
    m_haveStart = false;
    return true;
}
