#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>

// Where libavcodec's complaints go: lines of warning level or worse are written with a "kelmplay:" prefix,
// at most kBurst of them per kWindowUs; the rest are counted and reported as one line when the next
// window opens. install() routes libavutil's log through the process-wide instance (once).
class DecoderLog
{
public:
    static constexpr int kBurst = 10;
    static constexpr int64_t kWindowUs = 10 * 1000 * 1000;

    using Sink = std::function<void(const std::string& line)>;
    using Clock = std::function<int64_t()>; // microseconds, monotonic

    DecoderLog(Sink sink, Clock clock);
    void write(const std::string& message); // one message, without the prefix
    uint64_t suppressed() const;

    static void install();
    // Messages of any level up to information that libavutil logged on the calling thread so far (those of
    // a decoder running on it: a decoder that complains or conceals may change rows it reported final).
    static uint64_t messagesOnThisThread();

private:
    mutable std::mutex m_mutex;
    Sink m_sink;
    Clock m_clock;
    int64_t m_windowStartUs = 0;
    bool m_started = false;
    int m_written = 0;
    uint64_t m_held = 0;       // suppressed in the current window
    uint64_t m_suppressed = 0; // in all
};
