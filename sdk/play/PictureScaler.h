#pragma once

#include "FusedConverter.h"
#include "PictureBand.h"
#include "PicturePlacement.h"
#include "RowResampler.h"

#include <cstdint>
#include <memory>

extern "C" {
#include <libavutil/pixfmt.h>
}

struct AVFrame;
struct SwsContext;

// Scales a decoded picture and converts it to a packed RGB format, straight into the caller's pixels
// (the whole target: the picture at its placement, the rest background unless the caller shows only the
// picture), by FusedConverter or libswscale as the placement says. The converter or context is kept while
// the picture's size and format, the target and the quality stay the same (sws_getCachedContext would not
// keep it for formats it normalises, e.g. BGR0).
class PictureScaler
{
public:
    PictureScaler() = default;
    ~PictureScaler();
    PictureScaler(const PictureScaler&) = delete;
    PictureScaler& operator=(const PictureScaler&) = delete;

    // smooth: the better filter at any cost, otherwise the cheapest within the tolerance.
    bool scale(const AVFrame* picture, AVPixelFormat format, int width, int height, bool smooth, uint8_t* pixels,
               int stride);
    // Part of what scale() at fast quality writes, for a picture still being decoded: the output rows from
    // `converted` on that read only the band's final rows. Only on the one-pass path; returns how many output
    // rows, from the first, are converted then, or -1 (nothing written) when the picture takes another path.
    int scaleRows(const PictureBand& band, AVPixelFormat format, int width, int height, uint8_t* pixels, int stride,
                  int converted);
    void reset();
    // Whether the target's columns beside the picture are shown, and so made black with every picture (by
    // default); a caller that shows only the placement's columns turns it off.
    void setBordersShown(bool shown) { m_bordersShown = shown; }
    int contextsMade() const { return m_made; }
    const PicturePlacement& placement() const { return m_placement; }

private:
    struct Key
    {
        int srcWidth = 0, srcHeight = 0, srcFormat = -1, dstFormat = -1, dstWidth = 0, dstHeight = 0;
        bool smooth = false;
        bool operator==(const Key& o) const;
    };

    bool prepare(const Key& key);
    bool prepareFirstStep(const PicturePlacement& placement, int& width, int& height);
    void firstStep(const AVFrame* picture);
    void clearBorders(uint8_t* pixels, int stride) const;

    bool m_prepared = false;
    SwsContext* m_context = nullptr;
    std::unique_ptr<FusedConverter> m_fused;
    Key m_key;
    PicturePlacement m_placement;
    int m_bytesPerPixel = 0;
    int m_made = 0;
    bool m_bordersShown = true;
    AVFrame* m_reduced = nullptr; // the picture's planes after the first step, if any
    std::unique_ptr<RowResampler> m_lumaRows, m_chromaRows;
};
