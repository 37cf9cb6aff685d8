#include "PictureScaler.h"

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
        m_context = sws_getContext(key.srcWidth, key.srcHeight, AVPixelFormat(key.srcFormat), width, height, format,
                                   smooth ? SWS_BICUBIC : SWS_FAST_BILINEAR, nullptr, nullptr, nullptr);
        if (!m_context)
            return false;
        m_key = key;
        ++m_made;
    }
    uint8_t* dst[4] = {pixels, nullptr, nullptr, nullptr};
    int dstStride[4] = {stride, 0, 0, 0};
    return sws_scale(m_context, picture->data, picture->linesize, 0, picture->height, dst, dstStride) > 0;
}
