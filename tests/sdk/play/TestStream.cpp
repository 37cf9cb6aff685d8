#include "TestStream.h"

#include "H264Encoder.h"
#include "TestPicture.h"

#include <QtEndian>

namespace TestStream {

QList<Unit> encode(const QSize& size, int fps, int frames, const QString& label)
{
    H264Encoder encoder(size, fps);
    QList<Unit> units;
    for (int i = 0; i < frames && encoder.isOpen(); ++i) {
        Unit u;
        u.data = encoder.encode(TestPicture::draw(size, label, QStringLiteral("frame %1").arg(i)), &u.key);
        units << u;
    }
    return units;
}

QByteArray raw(const QList<Unit>& units)
{
    QByteArray out;
    for (const Unit& u : units)
        out += u.data;
    return out;
}

QByteArray framed(const Unit& unit, int64_t timestampUs, uint32_t frameRate, int64_t sendTimeUs)
{
    PLAY_FRAME_HEADER h{};
    h.magic = qToLittleEndian(PLAY_FRAME_MAGIC);
    h.headerSize = qToLittleEndian(quint16(sizeof h));
    h.flags = qToLittleEndian(quint16(unit.key ? PLAY_FRAME_KEY : 0));
    h.payloadSize = qToLittleEndian(quint32(unit.data.size()));
    h.frameRate = qToLittleEndian(frameRate);
    h.timestampUs = qToLittleEndian(timestampUs);
    h.sendTimeUs = qToLittleEndian(sendTimeUs);
    return QByteArray(reinterpret_cast<const char*>(&h), sizeof h) + unit.data;
}

QByteArray framedStream(const QList<Unit>& units, int fps)
{
    QByteArray out;
    for (int i = 0; i < units.size(); ++i)
        out += framed(units[i], int64_t(i) * 1000000 / fps, uint32_t(fps));
    return out;
}

} // namespace TestStream
