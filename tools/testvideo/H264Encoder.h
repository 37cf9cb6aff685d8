#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QSize>
#include <QString>

#include <cstdint>

struct AVCodecContext;
struct AVFrame;
struct AVPacket;
struct SwsContext;

// Encodes images of one size into an H.264 Annex B elementary stream at a fixed frame rate. By default
// with low-latency settings (Baseline, no B frames, no look-ahead): every encode() returns the access
// unit of that image. Options choose other streams (profiles, B-frames, fractional rates, quality);
// with B-frames units come out later than their images, in decode order, and finish() returns the
// rest. Key frames carry SPS and PPS, so a stream can be joined or looped at any key frame.
class H264Encoder
{
public:
    struct Options
    {
        QString profile = QStringLiteral("baseline"); // baseline, main or high
        int bFrames = 0;           // consecutive B-frames, 0 none
        bool bPyramid = false;     // B-frames used as references
        int keyInterval = 0;       // frames between key frames; 0 means one key frame per second
        int fpsNum = 25;           // frame rate fpsNum / fpsDen
        int fpsDen = 1;
        int crf = 23;              // quality: lower makes larger units (0 lossless)
    };

    // One encoded access unit with its presentation time (from the image's index at the frame rate).
    struct Unit
    {
        QByteArray data;
        bool key = false;
        int64_t timestampUs = 0;
    };

    // keyInterval: frames between key frames; 0 means one key frame per second.
    H264Encoder(const QSize& size, int fps, int keyInterval = 0);
    H264Encoder(const QSize& size, const Options& options);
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
    // The same as units, each with its presentation time; possibly none yet with B-frames.
    QList<Unit> encodeUnits(const QImage& image);
    // The units the encoder still holds (B-frames); the encoder takes no more images after this.
    QList<Unit> finish();

private:
    bool send(const QImage* image);
    QList<Unit> receive();

    QSize m_size;
    int m_fps;
    Options m_options;
    bool m_forceKey = false;
    long long m_frameIndex = 0;
    AVCodecContext* m_context = nullptr;
    AVFrame* m_frame = nullptr;
    AVPacket* m_packet = nullptr;
    SwsContext* m_sws = nullptr;
};
