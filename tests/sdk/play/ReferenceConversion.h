#pragma once

#include <QByteArray>
#include <QSize>

extern "C" {
#include <libavutil/pixfmt.h>
}

struct AVFrame;

// What a pane should show, worked out the plain way: the picture converted by a one-off libswscale
// context into the columns it is drawn in, every other pixel black; first, when halved, each plane
// averaged over 2x2 blocks, or, rows first, each plane's rows averaged down to the pane's height by how
// much of each source row an output row covers. The player's own one-pass conversion (Fused) is held to
// libswscale's one pass with the same filter.
namespace ReferenceConversion {

struct Drawn
{
    int x = 0;
    int width = 0;
    enum Step { None, Halved, RowsFirst, Fused };
    int filter = 0; // SWS_* flags
    Step step = None;
};

// A pane of pane's size in rows of stride bytes.
QByteArray convert(const AVFrame* picture, AVPixelFormat format, const QSize& pane, const Drawn& drawn, int stride);

// The largest difference per byte a conversion may have from the reference: none where the player runs
// libswscale as the reference does; a few levels where it rounds differently (the rows averaged first
// round once more, the one-pass conversion rounds in its own fixed point).
int tolerance(const Drawn& drawn);

} // namespace ReferenceConversion
