#pragma once

#include <QByteArray>
#include <QSize>

#include <atomic>
#include <cstdint>
#include <vector>

struct AVCodecContext;
struct AVFrame;
struct AVPacket;
struct SwsContext;

// A plain libavcodec H.264 decode loop set up as the player's decoder (one thread, low delay): the floor
// the player's CPU is compared with. Given a size, it also converts every picture to 32-bit RGB at that
// size with libswscale (fast bilinear, one kept context), as the player does for its window.
class PlainDecoder
{
public:
    explicit PlainDecoder(const QSize& convertTo = QSize());
    ~PlainDecoder();
    PlainDecoder(const PlainDecoder&) = delete;
    PlainDecoder& operator=(const PlainDecoder&) = delete;

    void decode(const QByteArray& unit);

    // CPU seconds per second of video for decoding the units: each when it is due at the stream's rate,
    // as a live stream arrives (caches and clocks as the player sees them), or back to back (best of three).
    static double pacedCpuPerSecond(const std::vector<QByteArray>& units, int fps, const QSize& convertTo = QSize());
    static double hotCpuPerSecond(const std::vector<QByteArray>& units, int fps);
    // Paced and looped over the units until stop is set, e.g. while the player plays the same stream:
    // CPU seconds per second of video decoded.
    static double pacedUntil(const std::vector<QByteArray>& units, int fps, const QSize& convertTo,
                             const std::atomic<bool>& stop);
    // Paced, every stream on a thread of its own at the same time.
    static std::vector<double> pacedCpuPerSecond(const std::vector<std::vector<QByteArray>>& streams, int fps,
                                                 const QSize& convertTo = QSize());

    // The Annex B bytes of a unit as the SDK delivers it (a PLAY_FRAME_HEADER is taken off).
    static QByteArray annexB(const uint8_t* data, uint32_t size);

private:
    AVCodecContext* m_context = nullptr;
    AVPacket* m_packet = nullptr;
    AVFrame* m_frame = nullptr;
    QSize m_convertTo;
    SwsContext* m_scaler = nullptr;
    std::vector<uint8_t> m_pixels;
};
