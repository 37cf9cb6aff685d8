#pragma once

#include <cstdint>

extern "C" {
#include <libavutil/pixfmt.h>
}

struct AVFrame;
struct SwsContext;

// Scales a decoded picture and converts it to a packed RGB format, straight into the caller's pixels:
// in one libswscale pass, or, for an exact 2:1 or 4:1 reduction of a 4:2:0 picture at fast quality, by
// averaging its planes down first (to an even size) and converting at the same size (libswscale's cheap unscaled path).
// The context is kept while the picture's size and format, the target and the quality stay the same
// (sws_getCachedContext would not keep it for formats it normalises, e.g. BGR0).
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
    int reduction() const { return m_reduction; } // factor of the planes' own reduction, 1 none

    // The whole factor by which a picture of this size and format shrinks to the target, 1 if none.
    static int exactReduction(int srcWidth, int srcHeight, int srcFormat, int dstWidth, int dstHeight, bool smooth);

private:
    struct Key
    {
        int srcWidth = 0, srcHeight = 0, srcFormat = -1, dstFormat = -1, dstWidth = 0, dstHeight = 0;
        bool smooth = false;
        bool operator==(const Key& o) const;
    };

    void reducePlanes(const AVFrame* picture);

    SwsContext* m_context = nullptr;
    Key m_key;
    int m_made = 0;
    int m_reduction = 1;
    AVFrame* m_reduced = nullptr; // the picture's planes at the target size
};
