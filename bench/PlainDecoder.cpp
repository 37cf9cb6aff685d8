/*
 * Measures the CPU time that H.264 decoding takes, with or without conversion to RGB, per second
 * of video. Each measurement feeds a fresh decoder through decode() and divides the thread's CPU
 * time by the playing time of the units. That works because the codec is held to one thread: work
 * done on others would not be counted. The paced forms sleep until each unit is due, and sleeping
 * adds no CPU time of its own.
 */
#include "PlainDecoder.h"

#include <kelmplay.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libswscale/swscale.h>
}

#include <time.h>

#include <algorithm>
#include <cstring>
#include <thread>

namespace {

int64_t threadCpuNs()
{
    // This clock belongs to the calling thread, so both readings of a difference must be taken on
    // the same thread.
    timespec ts;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return int64_t(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

} // namespace

PlainDecoder::PlainDecoder(const QSize& convertTo) : m_convertTo(convertTo)
{
    const AVCodec* codec = avcodec_find_decoder(AV_CODEC_ID_H264);
    m_context = avcodec_alloc_context3(codec);
    m_context->thread_count = 1;
    m_context->flags |= AV_CODEC_FLAG_LOW_DELAY;
    avcodec_open2(m_context, codec, nullptr);
    m_packet = av_packet_alloc();
    m_frame = av_frame_alloc();
}

PlainDecoder::~PlainDecoder()
{
    sws_freeContext(m_scaler);
    av_frame_free(&m_frame);
    av_packet_free(&m_packet);
    avcodec_free_context(&m_context);
}

void PlainDecoder::decode(const QByteArray& unit)
{
    // The unit is copied because libavcodec may read past the end of its input: av_new_packet
    // allocates the padding for that.
    if (av_new_packet(m_packet, int(unit.size())) < 0)
        return;
    std::memcpy(m_packet->data, unit.constData(), size_t(unit.size()));
    avcodec_send_packet(m_context, m_packet);
    av_packet_unref(m_packet);
    // A unit may give no picture or several; draining them all leaves the codec ready for the next
    // packet.
    while (avcodec_receive_frame(m_context, m_frame) == 0) {
        if (m_convertTo.isEmpty())
            continue;
        const int w = m_convertTo.width(), h = m_convertTo.height();
        if (!m_scaler) {
            m_scaler = sws_getContext(m_frame->width, m_frame->height, AVPixelFormat(m_frame->format), w, h,
                                      AV_PIX_FMT_BGR0, SWS_FAST_BILINEAR, nullptr, nullptr, nullptr);
            m_pixels.resize(size_t(w) * size_t(h) * 4);
        }
        uint8_t* dst[4] = {m_pixels.data(), nullptr, nullptr, nullptr};
        // BGR0 is one plane of 4 bytes per pixel: at 480x270 a row takes 1920 bytes and the
        // picture 518400.
        int stride[4] = {w * 4, 0, 0, 0};
        if (m_scaler)
            sws_scale(m_scaler, m_frame->data, m_frame->linesize, 0, m_frame->height, dst, stride);
    }
}

namespace {

void waitForNext(timespec& due, int fps)
{
    // At 25 fps the step is 40000000 ns: from 980000000 the sum is 1020000000, which carries to
    // 20000000 in the next second.
    due.tv_nsec += 1000000000 / fps;
    if (due.tv_nsec >= 1000000000) {
        due.tv_nsec -= 1000000000;
        ++due.tv_sec;
    }
    // The deadline is absolute, so decoding time does not add up to drift, and a late call returns
    // at once to catch up.
    clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &due, nullptr);
}

} // namespace

double PlainDecoder::pacedCpuPerSecond(const std::vector<QByteArray>& units, int fps, const QSize& convertTo)
{
    if (units.empty() || fps <= 0)
        return 0;
    PlainDecoder decoder(convertTo);
    timespec due;
    clock_gettime(CLOCK_MONOTONIC, &due);
    const int64_t start = threadCpuNs();
    for (const QByteArray& u : units) {
        decoder.decode(u);
        waitForNext(due, fps);
    }
    // For example, 250 units at 25 fps are 10 s of video; 0.5 s of CPU then gives 0.05.
    return double(threadCpuNs() - start) / 1e9 / (double(units.size()) / fps);
}

double PlainDecoder::pacedUntil(const std::vector<QByteArray>& units, int fps, const QSize& convertTo,
                                const std::atomic<bool>& stop)
{
    if (units.empty() || fps <= 0)
        return 0;
    PlainDecoder decoder(convertTo);
    timespec due;
    clock_gettime(CLOCK_MONOTONIC, &due);
    const int64_t start = threadCpuNs();
    int64_t decoded = 0;
    while (!stop) {
        decoder.decode(units[size_t(decoded % int64_t(units.size()))]); // the recording starts at a key frame
        ++decoded;
        waitForNext(due, fps);
    }
    return decoded > 0 ? double(threadCpuNs() - start) / 1e9 / (double(decoded) / fps) : 0;
}

std::vector<double> PlainDecoder::pacedCpuPerSecond(const std::vector<std::vector<QByteArray>>& streams, int fps,
                                                    const QSize& convertTo)
{
    std::vector<double> floors(streams.size());
    std::vector<std::thread> threads;
    // floors has its full size before the threads start and each writes only its own element, so
    // no lock is needed; i is captured by value because the loop changes it.
    for (size_t i = 0; i < streams.size(); ++i)
        threads.emplace_back([&, i] { floors[i] = pacedCpuPerSecond(streams[i], fps, convertTo); });
    for (std::thread& t : threads)
        t.join();
    return floors;
}

double PlainDecoder::hotCpuPerSecond(const std::vector<QByteArray>& units, int fps)
{
    if (units.empty() || fps <= 0)
        return 0;
    double best = 0;
    for (int pass = 0; pass < 3; ++pass) {
        PlainDecoder decoder;
        const int64_t start = threadCpuNs();
        for (const QByteArray& u : units)
            decoder.decode(u);
        const double cpu = double(threadCpuNs() - start) / 1e9;
        // The lowest pass counts, since interference from other work only adds time.
        best = pass == 0 ? cpu : std::min(best, cpu);
    }
    return best / (double(units.size()) / fps);
}

QByteArray PlainDecoder::annexB(const uint8_t* data, uint32_t size)
{
    PLAY_FRAME_HEADER header{};
    uint32_t skip = 0;
    if (size >= sizeof header) {
        std::memcpy(&header, data, sizeof header);
        // A headerSize above the known struct is accepted and skipped whole; the bound by size
        // keeps size - skip from wrapping.
        if (header.magic == PLAY_FRAME_MAGIC && header.headerSize >= sizeof header && header.headerSize <= size)
            skip = header.headerSize;
    }
    return QByteArray(reinterpret_cast<const char*>(data + skip), int(size - skip));
}
