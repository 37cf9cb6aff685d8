#include "PlaneReducer.h"

#include <algorithm>

namespace {

// The average of K x K source pixels per output pixel over whole blocks: plain loops the compiler
// vectorises.
template <int K>
void reduceRow(const uint8_t* const* rows, uint8_t* dst, int count)
{
    for (int x = 0; x < count; ++x) {
        unsigned sum = 0;
        for (int r = 0; r < K; ++r)
            for (int c = 0; c < K; ++c)
                sum += rows[r][K * x + c];
        dst[x] = uint8_t((sum + K * K / 2) / (K * K));
    }
}

// The same for output pixels whose block reaches past the right edge.
void reduceEdge(const uint8_t* const* rows, int factor, int srcWidth, uint8_t* dst, int from, int to)
{
    for (int x = from; x < to; ++x) {
        unsigned sum = 0;
        for (int r = 0; r < factor; ++r)
            for (int c = 0; c < factor; ++c)
                sum += rows[r][std::min(factor * x + c, srcWidth - 1)];
        dst[x] = uint8_t((sum + unsigned(factor * factor / 2)) / unsigned(factor * factor));
    }
}

} // namespace

namespace PlaneReducer {

bool supports(int factor)
{
    return factor == 2 || factor == 4;
}

void reduce(const uint8_t* src, int srcStride, int srcWidth, int srcHeight, uint8_t* dst, int dstStride,
            int dstWidth, int dstHeight, int factor)
{
    if (!supports(factor) || srcWidth <= 0 || srcHeight <= 0)
        return;
    const int whole = std::min(dstWidth, srcWidth / factor);
    const uint8_t* rows[4];
    for (int y = 0; y < dstHeight; ++y) {
        for (int r = 0; r < factor; ++r)
            rows[r] = src + long(std::min(factor * y + r, srcHeight - 1)) * srcStride;
        uint8_t* out = dst + long(y) * dstStride;
        if (factor == 2)
            reduceRow<2>(rows, out, whole);
        else
            reduceRow<4>(rows, out, whole);
        reduceEdge(rows, factor, srcWidth, out, whole, dstWidth);
    }
}

} // namespace PlaneReducer
