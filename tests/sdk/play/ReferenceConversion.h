#pragma once

#include <QByteArray>
#include <QSize>

extern "C" {
#include <libavutil/pixfmt.h>
}

struct AVFrame;

// What a pane should show, worked out the plain way: the picture converted by a one-off libswscale
// context into the columns it is drawn in (after averaging each plane over 2x2 blocks when halved),
// every other pixel black.
namespace ReferenceConversion {

struct Drawn
{
    int x = 0;
    int width = 0;
    int filter = 0; // SWS_* flags
    bool halved = false;
};

// A pane of pane's size in rows of stride bytes.
QByteArray convert(const AVFrame* picture, AVPixelFormat format, const QSize& pane, const Drawn& drawn, int stride);

} // namespace ReferenceConversion
