#pragma once

#include <cstdint>

extern "C" {
#include <libavutil/pixfmt.h>
}

struct AVFrame;
struct SwsContext;

// Scales a decoded picture and converts it to a packed RGB format in one libswscale pass, straight into
// the caller's pixels. The context is kept while the picture's size and format, the target and the
// quality stay the same (sws_getCachedContext would not keep it for formats it normalises, e.g. BGR0).
class PictureScaler
{
public:
    PictureScaler() = default;
    ~PictureScaler();
    PictureScaler(const PictureScaler&) = delete;
    PictureScaler& operator=(const PictureScaler&) = delete;

    // smooth: bicubic, otherwise fast bilinear.
    bool scale(const AVFrame* picture, AVPixelFormat format, int width, int height, bool smooth, uint8_t* pixels,
               int stride);
    void reset();
    int contextsMade() const { return m_made; }

private:
    struct Key
    {
        int srcWidth = 0, srcHeight = 0, srcFormat = -1, dstFormat = -1, dstWidth = 0, dstHeight = 0;
        bool smooth = false;
        bool operator==(const Key& o) const;
    };

    SwsContext* m_context = nullptr;
    Key m_key;
    int m_made = 0;
};
