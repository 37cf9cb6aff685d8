#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

// One H.264 access unit cut out of the input stream, with what its frame header said (if any).
struct AccessUnit
{
    std::vector<uint8_t> data; // Annex B bytes
    bool framed = false;       // came with a frame header
    bool key = false;
    int64_t timestampUs = 0;   // framed only
    int64_t sendTimeUs = 0;    // framed only, 0 unknown
    uint32_t frameRate = 0;    // framed only, 0 unknown

    void clear(); // as a new unit, keeping the buffer's room for the next one
};

// Splits a byte stream, fed in blocks of any size, into access units. Framed units (a frame header
// and its payload) are complete when their payload is; unframed Annex B units end where the next unit
// begins, or when the caller flushes them (end of data). Bytes that belong to no unit are discarded
// and counted. Bounded: an unframed unit larger than the payload limit is discarded.
//
// Blocks appended as whole come from a source that sends one unit per block (live): a frame header
// whose unit would run into a later block that begins with a frame header lies about its length, and
// the parser goes on at that header; what follows a framed unit in its block, if not the start of
// another frame header, is dropped.
class StreamParser
{
public:
    void append(const uint8_t* data, size_t size, bool whole = false);
    // The block begins a key frame: a frame header marked so, or Annex B data holding an SPS or IDR slice.
    static bool beginsKeyFrame(const uint8_t* data, size_t size);
    bool next(AccessUnit& unit);
    // The pending unframed unit, if it holds a slice, as complete (no more data is coming for now).
    bool flush(AccessUnit& unit);
    void reset();

    size_t pendingBytes() const { return m_buffer.size() - m_pos; }
    uint64_t consumedBytes() const { return m_consumed; } // emitted or discarded since construction
    uint64_t discardedBytes() const { return m_discarded; }

private:
    enum class Scan { Unit, NeedMore, Skipped };
    Scan nextFramed(AccessUnit& unit);
    Scan nextUnframed(AccessUnit& unit);
    void take(size_t size, AccessUnit& unit);
    void discard(size_t size);
    void compact();
    size_t nextBlockStart();             // the first whole block's start after the pending data; SIZE_MAX if none
    size_t lieEnd(size_t claimedEnd);    // a whole block's frame header before claimedEnd; SIZE_MAX if none

    std::vector<uint8_t> m_buffer;
    size_t m_pos = 0;        // start of the pending data
    size_t m_scan = 0;       // unframed: resume scanning here (offset from m_pos)
    bool m_sawVcl = false;   // unframed: the pending unit holds a slice already
    bool m_haveStart = false; // unframed: the pending data begins with a start code
    std::deque<size_t> m_blockEnds; // ends of whole blocks in m_buffer, ascending
    uint64_t m_consumed = 0;
    uint64_t m_discarded = 0;
};
