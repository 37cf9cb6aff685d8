#include "PictureScaler.h"

#include "PlaneReducer.h"

#include <initializer_list>

extern "C" {
#include <libavutil/frame.h>
#include <libswscale/swscale.h>
}

bool PictureScaler::Key::operator==(const Key& o) const
{
    return srcWidth == o.srcWidth && srcHeight == o.srcHeight && srcFormat == o.srcFormat &&
           dstFormat == o.dstFormat && dstWidth == o.dstWidth && dstHeight == o.dstHeight && smooth == o.smooth;
}

PictureScaler::~PictureScaler()
{
    reset();
}

void PictureScaler::reset()
{
    sws_freeContext(m_context);
    m_context = nullptr;
    m_key = Key();
    m_reduction = 1;
    av_frame_free(&m_reduced);
}

int PictureScaler::exactReduction(int srcWidth, int srcHeight, int srcFormat, int dstWidth, int dstHeight,
                                  bool smooth)
{
    // The chroma planes must shrink exactly too (an even target).
    if (smooth || (srcFormat != AV_PIX_FMT_YUV420P && srcFormat != AV_PIX_FMT_YUVJ420P) || dstWidth <= 0 ||
        dstHeight <= 0 || dstWidth % 2 || dstHeight % 2)
        return 1;
    for (const int factor : {2, 4})
        if (srcWidth == factor * dstWidth && srcHeight == factor * dstHeight)
            return factor;
    return 1;
}

void PictureScaler::reducePlanes(const AVFrame* picture)
{
    for (int plane = 0; plane < 3; ++plane) {
        const int shift = plane == 0 ? 0 : 1;
        const int srcWidth = (picture->width + shift) >> shift;
        const int srcHeight = (picture->height + shift) >> shift;
        const int dstWidth = (m_reduced->width + shift) >> shift;
        const int dstHeight = (m_reduced->height + shift) >> shift;
        PlaneReducer::reduce(picture->data[plane], picture->linesize[plane], srcWidth, srcHeight,
                             m_reduced->data[plane], m_reduced->linesize[plane], dstWidth, dstHeight, m_reduction);
    }
}

bool PictureScaler::scale(const AVFrame* picture, AVPixelFormat format, int width, int height, bool smooth,
                          uint8_t* pixels, int stride)
{
    if (!picture || picture->width <= 0 || picture->height <= 0 || width <= 0 || height <= 0 || !pixels)
        return false;
    const Key key{picture->width, picture->height, picture->format, format, width, height, smooth};
    if (!m_context || !(key == m_key)) {
        reset();
        if (!sws_isSupportedInput(AVPixelFormat(key.srcFormat)) || !sws_isSupportedOutput(format))
            return false;
        const int reduction = exactReduction(key.srcWidth, key.srcHeight, key.srcFormat, width, height, smooth);
        if (reduction > 1) {
            m_reduced = av_frame_alloc();
            if (!m_reduced)
                return false;
            m_reduced->format = key.srcFormat;
            m_reduced->width = width;
            m_reduced->height = height;
            if (av_frame_get_buffer(m_reduced, 0) < 0) {
                reset();
                return false;
            }
        }
        const int srcWidth = reduction > 1 ? width : key.srcWidth;
        const int srcHeight = reduction > 1 ? height : key.srcHeight;
        m_context = sws_getContext(srcWidth, srcHeight, AVPixelFormat(key.srcFormat), width, height, format,
                                   smooth ? SWS_BICUBIC : SWS_FAST_BILINEAR, nullptr, nullptr, nullptr);
        if (!m_context) {
            reset();
            return false;
        }
        m_key = key;
        m_reduction = reduction;
        ++m_made;
    }
    uint8_t* dst[4] = {pixels, nullptr, nullptr, nullptr};
    int dstStride[4] = {stride, 0, 0, 0};
    if (m_reduction > 1) {
        reducePlanes(picture);
        return sws_scale(m_context, m_reduced->data, m_reduced->linesize, 0, m_reduced->height, dst, dstStride) > 0;
    }
    return sws_scale(m_context, picture->data, picture->linesize, 0, picture->height, dst, dstStride) > 0;
}
