#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>

struct AVCodecContext;
struct AVFrame;
struct AVPacket;
struct SwsContext;

// Encodes images of one size into an H.264 Annex B elementary stream at a fixed frame rate, with
// low-latency settings (no B frames, no look-ahead): every encode() returns the access unit of that
// image. Key frames carry SPS and PPS, so a stream can be joined or looped at any key frame.
class H264Encoder
{
public:
    // keyInterval: frames between key frames; 0 means one key frame per second.
    H264Encoder(const QSize& size, int fps, int keyInterval = 0);
    ~H264Encoder();
    H264Encoder(const H264Encoder&) = delete;
    H264Encoder& operator=(const H264Encoder&) = delete;

    bool isOpen() const { return m_context != nullptr; }
    QSize size() const { return m_size; }
    int fps() const { return m_fps; }

    // The next encoded image becomes a key frame.
    void requestKeyFrame() { m_forceKey = true; }

    // Encodes one image (scaled to the encoder's size if it differs). Empty on failure.
    QByteArray encode(const QImage& image, bool* keyFrame = nullptr);

private:
    QSize m_size;
    int m_fps;
    bool m_forceKey = false;
    long long m_frameIndex = 0;
    AVCodecContext* m_context = nullptr;
    AVFrame* m_frame = nullptr;
    AVPacket* m_packet = nullptr;
    SwsContext* m_sws = nullptr;
};
