#pragma once

#include <cstdint>

// Shrinks an 8-bit picture plane by a whole factor (2 or 4) with a box average, rounded to nearest.
// Source rows and columns beyond the plane's edge repeat the last one (odd sizes).
namespace PlaneReducer {

bool supports(int factor);
void reduce(const uint8_t* src, int srcStride, int srcWidth, int srcHeight, uint8_t* dst, int dstStride,
            int dstWidth, int dstHeight, int factor);

} // namespace PlaneReducer
