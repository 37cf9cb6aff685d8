/*
 * Passes libavutil's log on to stderr at a limited rate. Once install() has set onAvLog as the
 * callback, it runs on whichever thread logs, bumps that thread's own counter, and hands formatted
 * warnings and errors to the one process-wide instance. The mutex there guards the window's state
 * and is held while the sink writes, so lines from several decoders do not interleave.
 */
#include "DecoderLog.h"

extern "C" {
#include <libavutil/log.h>
}

#include <time.h>

#include <cstdarg>
#include <cstdio>

namespace {

int64_t monotonicUs()
{
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return int64_t(ts.tv_sec) * 1000000 + ts.tv_nsec / 1000;
}

DecoderLog& processLog()
{
    static DecoderLog log([](const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); }, monotonicUs);
    return log;
}

thread_local uint64_t t_messages = 0;

void onAvLog(void* avcl, int level, const char* format, va_list args)
{
    // libavutil's levels rise as severity falls, so informational lines are counted here although
    // the next test drops them.
    if (level <= AV_LOG_INFO)
        ++t_messages;
    if (level > AV_LOG_WARNING)
        return;
    char line[512];
    int prefix = 1;
    av_log_format_line2(avcl, level, format, args, line, int(sizeof line), &prefix);
    std::string text(line);
    // The sink adds its own line end; a message that was nothing but line ends is dropped.
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    if (!text.empty())
        processLog().write(text);
}

} // namespace

DecoderLog::DecoderLog(Sink sink, Clock clock) : m_sink(std::move(sink)), m_clock(std::move(clock)) {}

void DecoderLog::write(const std::string& message)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const int64_t now = m_clock();
    // No timer closes a window: the first message after its end does. Of 25 messages in one window
    // 10 are written, and "15 more" is reported only when a later message arrives.
    if (!m_started || now - m_windowStartUs >= kWindowUs) {
        if (m_held > 0)
            m_sink("kelmplay: " + std::to_string(m_held) + " more decoder messages suppressed");
        m_started = true;
        m_windowStartUs = now;
        m_written = 0;
        m_held = 0;
    }
    if (m_written < kBurst) {
        ++m_written;
        m_sink("kelmplay: " + message);
        return;
    }
    ++m_held;
    ++m_suppressed;
}

uint64_t DecoderLog::suppressed() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_suppressed;
}

uint64_t DecoderLog::messagesOnThisThread()
{
    return t_messages;
}

void DecoderLog::install()
{
    static const bool installed = [] {
        av_log_set_callback(onAvLog);
        return true;
    }();
    (void)installed;
}
