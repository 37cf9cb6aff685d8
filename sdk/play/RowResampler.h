#pragma once

#include <cstdint>
#include <vector>

// Shrinks an 8-bit picture plane vertically by any factor, averaging the source rows each output row
// covers weighted by how much of them it covers (area averaging, 8-bit weights, rounded to nearest).
// Whole rows at a time: plain loops the compiler vectorises. Within a level or two of the exact mean for
// the factors of a pane wall (up to about 8); the error grows with the number of rows per output row.
class RowResampler
{
public:
    // dstRows at most srcRows; each output row covers scale source rows (by default srcRows / dstRows; a
    // chroma plane takes its luma plane's, so that both stay sited alike when the rows do not halve evenly).
    RowResampler(int srcRows, int dstRows, double scale = 0);
    void resample(const uint8_t* src, int srcStride, int width, uint8_t* dst, int dstStride);

    static constexpr int kWeightBits = 8; // 255 x 256 plus the rounding still fits 16 bits

private:
    struct Tap
    {
        int row;
        uint16_t weight;
    };
    int m_dstRows;
    std::vector<int> m_firstTap; // per output row, and one past the last
    std::vector<Tap> m_taps;
    std::vector<uint16_t> m_sum;
};
