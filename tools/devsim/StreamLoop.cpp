#include "StreamLoop.h"

#include "H264Encoder.h"
#include "TestPicture.h"
#include "kelmplay.h"

#include <cstring>

std::shared_ptr<const StreamLoop> StreamLoop::encode(const QSize& size, int fps, int loopSeconds,
                                                     const QString& label, const QPoint& offset)
{
    H264Encoder encoder(size, fps, fps);
    if (!encoder.isOpen())
        return nullptr;
    auto loop = std::make_shared<StreamLoop>();
    loop->m_fps = fps;
    const int count = fps * loopSeconds;
    for (int i = 0; i < count; ++i) {
        const QString clock = QStringLiteral("%1.%2 s").arg(i / fps, 2, 10, QLatin1Char('0'))
                                  .arg((i % fps) * 100 / fps, 2, 10, QLatin1Char('0'));
        Frame frame;
        if (i == 0)
            encoder.requestKeyFrame();
        frame.data = encoder.encode(TestPicture::draw(size, label, clock, offset), &frame.key);
        if (frame.data.isEmpty())
            return nullptr;
        loop->m_prefix.append(loop->m_loopBytes);
        loop->m_loopBytes += frame.data.size();
        loop->m_frames.append(std::move(frame));
    }
    loop->m_prefix.append(loop->m_loopBytes);
    return loop;
}

QByteArray StreamLoop::framed(const Frame& frame, int fps, int64_t timestampUs, int64_t sendTimeUs)
{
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
