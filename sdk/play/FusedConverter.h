#pragma once

#include "ResampleTaps.h"
#include "RowKernels.h"

#include <cstdint>
#include <vector>

// Scales a 4:2:0 picture and converts it to BGR0 in one pass per output row, with the geometry and the
// colour of libswscale's area filter (area averaging shrinking, linear interpolation growing; chroma
// sited at the middle of its 2x2 block, scaled to half the output's width and used for two pixels;
// BT.601). The rows are resampled vertically, then horizontally, then converted, in the kernels of the
// CPU.
class FusedConverter
{
public:
    // Whether the converter takes these sizes: a window of at most RowKernels::kMaxTaps rows or columns
    // per output (a picture shrunk by up to about 15).
    static bool covers(int srcWidth, int srcHeight, int dstWidth, int dstHeight);

    FusedConverter(int srcWidth, int srcHeight, bool fullRange, int dstWidth, int dstHeight,
                   const RowKernels& kernels = RowKernels::best());

    // planes: Y, U, V with their strides; pixels: the first output row, stride bytes apart.
    void convert(const uint8_t* const planes[3], const int strides[3], uint8_t* pixels, int stride);
    // Output rows [begin, end) only, the same bytes as convert() gives them.
    void convertRows(const uint8_t* const planes[3], const int strides[3], uint8_t* pixels, int stride, int begin,
                     int end);
    // How many output rows, from the first, read only the first lumaRows rows of luma and chromaRows of chroma.
    int rowsWithin(int lumaRows, int chromaRows) const;
    int outputRows() const { return m_dstHeight; }

private:
    void verticalPass(const uint8_t* plane, int stride, const ResampleTaps& taps, int y, int width, uint8_t* out);

    const RowKernels& m_kernels;
    YuvCoefficients m_colour;
    int m_srcWidth, m_chromaWidth, m_dstWidth, m_dstHeight;
    ResampleTaps m_lumaRows, m_chromaRows, m_lumaColumns, m_chromaColumns;
    std::vector<uint8_t> m_lumaIn, m_uIn, m_vIn; // rows at the output's height
    std::vector<int16_t> m_lumaOut, m_uOut, m_vOut;
    std::vector<int> m_lumaEnd, m_chromaEnd; // per output row: one past the last source row it weighs
};
