/*
 * Shrinks a plane in height: the constructor works out which source rows feed each output row and
 * with what weight, and resample() applies that list to a plane. The sums are built in a member
 * buffer, so one object cannot serve two threads at once.
 */
#include "RowResampler.h"

#include <algorithm>
#include <cmath>

RowResampler::RowResampler(int srcRows, int dstRows, double scale)
    : m_dstRows(std::max(0, std::min(dstRows, srcRows)))
{
    const int unit = 1 << kWeightBits;
    if (scale <= 0)
        scale = m_dstRows > 0 ? double(srcRows) / m_dstRows : 1;
    for (int y = 0; y < m_dstRows; ++y) {
        m_firstTap.push_back(int(m_taps.size()));
        // The span the row covers, within the plane (the last one of a chroma plane may be cut short).
        const double top = std::min(y * scale, double(srcRows) - 1), bottom = std::min((y + 1) * scale, double(srcRows));
        const double span = bottom - top;
        // Weights in whole units that sum to exactly one: each row's share of the span, as the running
        // total rounds.
        int given = 0;
        // With a scale of 2.5, row 0 covers source rows 0, 1 and half of 2. The running totals
        // 102, 205 and 256 give the weights 102, 103 and 51.
        for (int row = int(top); row < srcRows && row < bottom; ++row) {
            const double covered = std::min<double>(row + 1, bottom) - std::max<double>(row, top);
            const double upTo = std::min<double>(row + 1, bottom) - top;
            const int total = int(std::lround(upTo / span * unit));
            if (total > given && covered > 0)
                m_taps.push_back(Tap{row, uint16_t(total - given)});
            given = std::max(given, total);
        }
        if (given < unit) { // rounding left a little over: to the last row
            // Leaves each output row with at least one tap, which resample() relies on.
            if (m_taps.size() > size_t(m_firstTap.back()))
                m_taps.back().weight = uint16_t(m_taps.back().weight + (unit - given));
            else
                m_taps.push_back(Tap{std::min(int(top), srcRows - 1), uint16_t(unit)});
        }
    }
    // Lets the last output row find its end like the others.
    m_firstTap.push_back(int(m_taps.size()));
}

void RowResampler::resample(const uint8_t* src, int srcStride, int width, uint8_t* dst, int dstStride)
{
    if (width <= 0)
        return;
    m_sum.resize(size_t(width));
    uint16_t* __restrict sum = m_sum.data();
    constexpr unsigned kHalf = 1u << (kWeightBits - 1);
    for (int y = 0; y < m_dstRows; ++y) {
        const int first = m_firstTap[size_t(y)], end = m_firstTap[size_t(y) + 1];
        // The restrict pointers promise that source and output do not overlap.
        const uint8_t* __restrict row = src + long(m_taps[size_t(first)].row) * srcStride;
        const uint16_t w0 = m_taps[size_t(first)].weight;
        // The first tap overwrites the old sums and brings in the rounding half, so the buffer
        // needs no clearing.
        for (int x = 0; x < width; ++x)
            sum[x] = uint16_t(row[x] * w0 + kHalf);
        for (int k = first + 1; k < end; ++k) {
            const uint8_t* __restrict more = src + long(m_taps[size_t(k)].row) * srcStride;
            const uint16_t w = m_taps[size_t(k)].weight;
            for (int x = 0; x < width; ++x)
                sum[x] = uint16_t(sum[x] + more[x] * w);
        }
        uint8_t* __restrict out = dst + long(y) * dstStride;
        for (int x = 0; x < width; ++x)
            out[x] = uint8_t(sum[x] >> kWeightBits);
    }
}
