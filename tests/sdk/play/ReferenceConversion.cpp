/*
 * Builds the expected bytes of a pane from a decoded picture. convert() first reduces the picture
 * if the step asks for it, then scales it with libswscale into a scratch buffer and copies the
 * drawn columns into a black pane. The reducing helpers read three planes of 8-bit samples, the
 * second and third at half size both ways, and return a new frame that convert() frees. The
 * caller's picture is only read.
 */
#include "ReferenceConversion.h"

#include <algorithm>
#include <cmath>
#include <cstring>

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

namespace ReferenceConversion {

namespace {

AVFrame* halvedPlanes(const AVFrame* frame)
{
    AVFrame* reduced = av_frame_alloc();
    reduced->format = frame->format;
    reduced->width = frame->width / 2;
    reduced->height = frame->height / 2;
    av_frame_get_buffer(reduced, 0);
    for (int plane = 0; plane < 3; ++plane) {
        const int shift = plane == 0 ? 0 : 1;
        for (int y = 0; y < (reduced->height >> shift); ++y)
            for (int x = 0; x < (reduced->width >> shift); ++x) {
                int sum = 0;
                for (int dy = 0; dy < 2; ++dy)
                    for (int dx = 0; dx < 2; ++dx)
                        sum += frame->data[plane][(y * 2 + dy) * frame->linesize[plane] + x * 2 + dx];
                // Adding 2 before the division rounds to nearest: samples 10, 11, 11, 11 sum to
                // 43, and 45 / 4 gives 11.
                reduced->data[plane][y * reduced->linesize[plane] + x] = uint8_t((sum + 2) / 4);
            }
    }
    return reduced;
}

// Each output row the mean of the source rows it covers, weighted by the part of each it covers; a
// chroma row covers what its two luma rows do.
AVFrame* averagedRows(const AVFrame* frame, int height)
{
    AVFrame* rows = av_frame_alloc();
    rows->format = frame->format;
    rows->width = frame->width;
    rows->height = height;
    av_frame_get_buffer(rows, 0);
    for (int plane = 0; plane < 3; ++plane) {
        const int shift = plane == 0 ? 0 : 1;
        // Chroma sizes round up, so an odd luma size keeps its last chroma column or row: 187 rows
        // have 94 chroma rows. For luma the shift is 0 and nothing changes.
        const int width = (frame->width + shift) >> shift;
        const int srcRows = (frame->height + shift) >> shift, dstRows = (height + shift) >> shift;
        const double scale = double(frame->height) / height; // chroma rows sited as the luma rows
        for (int y = 0; y < dstRows; ++y) {
            // The span of source rows under output row y. From 720 rows to 182 the scale is about
            // 3.956, so row 0 takes rows 0 to 2 whole and 0.956 of row 3. The limits matter for
            // rounded-up chroma: from 714 to 187 the last row would end at 358.9, past the 357
            // rows there are. Holding top to the last source row keeps the span above zero for the
            // division below.
            const double top = std::min(y * scale, srcRows - 1.0), bottom = std::min((y + 1) * scale, double(srcRows));
            for (int x = 0; x < width; ++x) {
                double sum = 0;
                for (int r = int(top); r < bottom; ++r)
                    sum += (std::min<double>(r + 1, bottom) - std::max<double>(r, top)) *
                           frame->data[plane][r * frame->linesize[plane] + x];
                rows->data[plane][y * rows->linesize[plane] + x] = uint8_t(std::lround(sum / (bottom - top)));
            }
        }
    }
    return rows;
}

} // namespace

QByteArray convert(const AVFrame* picture, AVPixelFormat format, const QSize& pane, const Drawn& drawn, int stride)
{
    QByteArray out(stride * pane.height(), '\0');
    // None and Fused need no reduced frame and go straight to libswscale.
    AVFrame* reduced = drawn.step == Drawn::Halved      ? halvedPlanes(picture)
                       : drawn.step == Drawn::RowsFirst ? averagedRows(picture, pane.height())
                                                        : nullptr;
    const AVFrame* source = reduced ? reduced : picture;
    // The padded size counts the unused byte of formats such as BGR0, giving 4 bytes and not 3.
    const int bytesPerPixel = av_get_padded_bits_per_pixel(av_pix_fmt_desc_get(format)) / 8;
    SwsContext* sws = sws_getContext(source->width, source->height, AVPixelFormat(source->format), drawn.width,
                                     pane.height(), format, drawn.filter, nullptr, nullptr, nullptr);
    // libswscale may write a little past a row's last pixel: into rows with room, then the drawn columns.
    const int rowBytes = drawn.width * bytesPerPixel, roomy = (rowBytes + 64 + 63) & ~63;
    // Each row has at least 64 spare bytes and a length that is a multiple of 64: 269 pixels of 4
    // bytes are 1076 bytes, in rows of 1152.
    QByteArray rows(roomy * pane.height(), '\0');
    uint8_t* dst[4] = {reinterpret_cast<uint8_t*>(rows.data()), nullptr, nullptr, nullptr};
    int dstStride[4] = {roomy, 0, 0, 0};
    sws_scale(sws, source->data, source->linesize, 0, source->height, dst, dstStride);
    for (int y = 0; y < pane.height(); ++y)
        std::memcpy(out.data() + y * stride + drawn.x * bytesPerPixel, rows.constData() + y * roomy, size_t(rowBytes));
    sws_freeContext(sws);
    // Does nothing when no reduced frame was made; picture stays the caller's.
    av_frame_free(&reduced);
    return out;
}

int tolerance(const Drawn& drawn)
{
    return drawn.step == Drawn::RowsFirst || drawn.step == Drawn::Fused ? 8 : 0;
}

} // namespace ReferenceConversion
