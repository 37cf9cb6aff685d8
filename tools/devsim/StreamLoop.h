#pragma once

#include <QByteArray>
#include <QPoint>
#include <QSize>
#include <QString>
#include <QVector>

#include "H264Encoder.h"

#include <cstdint>
#include <memory>

// A channel's stream: a few seconds of the test picture encoded once and played in a loop. The loop
// starts with a key frame; frames are kept in decode order, each with its place in display order.
class StreamLoop
{
public:
    struct Frame
    {
        QByteArray data;
        bool key = false;
        int displayIndex = 0; // the frame's place in display order within the loop
    };

    // Encodes loopSeconds of the picture at the options' (whole) frame rate; null when the encoder cannot
    // be opened.
    static std::shared_ptr<const StreamLoop> encode(const QSize& size, const H264Encoder::Options& options,
                                                    int loopSeconds, const QString& label, const QPoint& offset);
    // Low-latency Baseline at fps with one key frame per second.
    static std::shared_ptr<const StreamLoop> encode(const QSize& size, int fps, int loopSeconds, const QString& label,
                                                    const QPoint& offset);

    // A frame as the device sends it: the player's frame header (timestamp, send time) and the unit.
    static QByteArray framed(const Frame& frame, int fps, int64_t timestampUs, int64_t sendTimeUs);

    int fps() const { return m_fps; }
    int frameCount() const { return m_frames.size(); }
    const Frame& frame(int i) const { return m_frames[i]; }
    int64_t loopBytes() const { return m_loopBytes; }
    // Bytes of the frames before frame i of the loop.
    int64_t bytesBefore(int i) const { return m_prefix[i]; }
    // The last key frame at or before frame i of the loop.
    int keyFrameAtOrBefore(int i) const;

private:
    int m_fps = 25;
    QVector<Frame> m_frames;
    QVector<int64_t> m_prefix;
    int64_t m_loopBytes = 0;
};
