/*
 * Makes H.264 test streams from drawn or random pictures and packs their units into bytes. The
 * encode functions differ only in the picture they supply for each frame number; encodeImages()
 * runs the encoder for them and gathers its units in the order it gives them out. The resulting
 * list can then be joined as it is, or with a frame header before each unit.
 */
#include "TestStream.h"

#include "TestPicture.h"

#include <QRandomGenerator>
#include <QtEndian>

#include <functional>

namespace TestStream {

namespace {

QList<Unit> encodeImages(const QSize& size, const H264Encoder::Options& options, int frames,
                         const std::function<QImage(int)>& image)
{
    H264Encoder encoder(size, options);
    QList<Unit> units;
    auto add = [&units](const QList<H264Encoder::Unit>& encoded) {
        for (const H264Encoder::Unit& e : encoded)
            units << Unit{e.data, e.key, e.timestampUs};
    };
    // An encoder that did not open takes no pictures, so the caller gets a short or empty list and
    // no error.
    for (int i = 0; i < frames && encoder.isOpen(); ++i)
        add(encoder.encodeUnits(image(i)));
    // An encoder with B-frames holds pictures back; without this the stream would lack its last
    // units.
    add(encoder.finish());
    return units;
}

} // namespace

QList<Unit> encode(const QSize& size, int fps, int frames, const QString& label)
{
    H264Encoder::Options options;
    options.fpsNum = fps;
    return encode(size, options, frames, label);
}

QList<Unit> encode(const QSize& size, const H264Encoder::Options& options, int frames, const QString& label)
{
    return encodeImages(size, options, frames, [&](int i) {
        return TestPicture::draw(size, label, QStringLiteral("frame %1").arg(i));
    });
}

QList<Unit> encodeNoise(const QSize& size, const H264Encoder::Options& options, int frames)
{
    // The fixed seed gives the same stream on each call. The generator lives across frames, so the
    // noise differs from one frame to the next.
    QRandomGenerator rng(25);
    return encodeImages(size, options, frames, [&](int) {
        QImage image(size, QImage::Format_RGB32);
        for (int y = 0; y < size.height(); ++y) {
            QRgb* line = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < size.width(); ++x)
                line[x] = rng.generate() | 0xff000000u;
        }
        return image;
    });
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
    // Zeroed first, so a field not set below goes out as 0. The fields are stored little-endian,
    // then the struct's bytes are copied as they lie in memory.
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
    // The send time is left at its default of 0.
    for (int i = 0; i < units.size(); ++i)
        out += framed(units[i], units[i].timestampUs, uint32_t(fps));
    return out;
}

} // namespace TestStream
