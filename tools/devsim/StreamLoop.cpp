/*
 * Encodes a run of test pictures into H.264 units held in memory, and wraps single units in the
 * player's frame header for sending. Both encode overloads end in the one taking options, which
 * collects units as the encoder releases them and keeps a running byte total beside them. Null
 * stands for failure.
 */
#include "StreamLoop.h"

#include "H264Encoder.h"
#include "TestPicture.h"
#include "kelmplay.h"

#include <cstring>

std::shared_ptr<const StreamLoop> StreamLoop::encode(const QSize& size, int fps, int loopSeconds,
                                                     const QString& label, const QPoint& offset)
{
    H264Encoder::Options options;
    options.fpsNum = fps;
    options.keyInterval = fps;
    return encode(size, options, loopSeconds, label, offset);
}

std::shared_ptr<const StreamLoop> StreamLoop::encode(const QSize& size, const H264Encoder::Options& options,
                                                     int loopSeconds, const QString& label, const QPoint& offset)
{
    H264Encoder encoder(size, options);
    if (!encoder.isOpen())
        return nullptr;
    const int fps = encoder.fps();
    auto loop = std::make_shared<StreamLoop>();
    loop->m_fps = fps;
    const int count = fps * loopSeconds;
    auto add = [&loop, fps](const QList<H264Encoder::Unit>& units) {
        for (const H264Encoder::Unit& unit : units) {
            Frame frame;
            frame.data = unit.data;
            frame.key = unit.key;
            // Rounds to the nearest frame: at 30 fps a stamp of 33333 gives (999990 + 500000) /
            // 1000000 = 1, where truncation would give 0.
            frame.displayIndex = int((unit.timestampUs * fps + 500000) / 1000000);
            loop->m_prefix.append(loop->m_loopBytes);
            loop->m_loopBytes += frame.data.size();
            loop->m_frames.append(std::move(frame));
        }
    };
    for (int i = 0; i < count; ++i) {
        const QString clock = QStringLiteral("%1.%2 s").arg(i / fps, 2, 10, QLatin1Char('0'))
                                  .arg((i % fps) * 100 / fps, 2, 10, QLatin1Char('0'));
        if (i == 0)
            encoder.requestKeyFrame();
        add(encoder.encodeUnits(TestPicture::draw(size, label, clock, offset)));
    }
    // Collects units the encoder still holds, so that the count below is one per picture.
    add(encoder.finish());
    if (loop->m_frames.size() != count || loop->m_frames.isEmpty() || loop->m_frames.front().data.isEmpty())
        return nullptr;
    // One closing total, so bytesBefore(frameCount()) equals loopBytes().
    loop->m_prefix.append(loop->m_loopBytes);
    return loop;
}

int StreamLoop::keyFrameAtOrBefore(int i) const
{
    // Frame 0 ends the walk without a look at its flag, as the loop starts with a key frame.
    for (i = qBound(0, i, int(m_frames.size()) - 1); i > 0 && !m_frames[i].key; --i) {
    }
    return i;
}

QByteArray StreamLoop::framed(const Frame& frame, int fps, int64_t timestampUs, int64_t sendTimeUs)
{
    // Zeroed because the struct goes out byte for byte.
    PLAY_FRAME_HEADER header;
    std::memset(&header, 0, sizeof header);
    header.magic = PLAY_FRAME_MAGIC;
    header.headerSize = sizeof header;
    header.flags = frame.key ? PLAY_FRAME_KEY : 0;
    header.payloadSize = static_cast<uint32_t>(frame.data.size());
    header.frameRate = static_cast<uint32_t>(fps);
    header.timestampUs = timestampUs;
    header.sendTimeUs = sendTimeUs;
    QByteArray out(reinterpret_cast<const char*>(&header), sizeof header);
    out.append(frame.data);
    return out;
}
