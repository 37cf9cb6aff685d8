#pragma once

#include "H264Encoder.h"

#include <kelmplay.h>

#include <QByteArray>
#include <QList>
#include <QSize>
#include <QString>

// Encoded test streams for the player tests: one access unit per picture.
namespace TestStream {

struct Unit
{
    QByteArray data; // Annex B
    bool key = false;
    int64_t timestampUs = 0; // presentation time
};

QList<Unit> encode(const QSize& size, int fps, int frames, const QString& label = QStringLiteral("CH1"));
// Any encoder settings; units in decode order, the encoder's held-back units included.
QList<Unit> encode(const QSize& size, const H264Encoder::Options& options, int frames,
                   const QString& label = QStringLiteral("CH1"));
// A picture of noise, whose key frame is large at a low crf.
QList<Unit> encodeNoise(const QSize& size, const H264Encoder::Options& options, int frames);

// The units concatenated, as a raw elementary stream.
QByteArray raw(const QList<Unit>& units);
// One unit with a frame header.
QByteArray framed(const Unit& unit, int64_t timestampUs, uint32_t frameRate, int64_t sendTimeUs = 0);
// The units framed with their timestamps, concatenated.
QByteArray framedStream(const QList<Unit>& units, int fps);

} // namespace TestStream
