#pragma once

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
};

QList<Unit> encode(const QSize& size, int fps, int frames, const QString& label = QStringLiteral("CH1"));

// The units concatenated, as a raw elementary stream.
QByteArray raw(const QList<Unit>& units);
// One unit with a frame header.
QByteArray framed(const Unit& unit, int64_t timestampUs, uint32_t frameRate, int64_t sendTimeUs = 0);
// The units framed with timestamps at fps, concatenated.
QByteArray framedStream(const QList<Unit>& units, int fps);

} // namespace TestStream
