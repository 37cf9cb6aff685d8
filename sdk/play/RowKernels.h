#pragma once

#include <cstdint>

class ResampleTaps;

// BT.601 YUV -> RGB in 16-bit fixed point: 13 fractional bits on samples with 7 (value x 128).
struct YuvCoefficients
{
    int16_t yOffset; // black, x 128
    int16_t y, vr, ug, vg, ub;

    static YuvCoefficients bt601(bool fullRange);
    static constexpr int kSampleBits = 7;
};

// The row operations of the one-pass conversion, one set per instruction set; every set gives the same
// result to the bit. Rows are bytes between the passes and int16 samples with 7 fractional bits after the
// horizontal one.
struct RowKernels
{
    // out[x] = sum of rows[k][x] * weights[k] (weights summing to 256, at most kMaxTaps rows), rounded.
    void (*vertical)(const uint8_t* const* rows, const int16_t* weights, int count, int width, uint8_t* out);
    // out[i] = the taps' weighted sum of in (weights of 7 bits summing to 128, none above 127), for every
    // padded output.
    void (*horizontal)(const uint8_t* in, const ResampleTaps& taps, int16_t* out);
    // width BGR0 pixels from luma and half-width chroma.
    void (*toBgr0)(const int16_t* y, const int16_t* u, const int16_t* v, int width, const YuvCoefficients& c,
                   uint8_t* out);
    const char* name;

    // Window widths horizontal handles: the taps are padded to the next one.
    static int kernelTaps(int taps);
    static constexpr int kMaxTaps = 16;
    static constexpr int kGroup = 16; // outputs and pixels per step: rows are padded to a multiple

    static const RowKernels& plain();
    static const RowKernels* sse2(); // null where the CPU or the build has none
    static const RowKernels* avx2();
    static const RowKernels& best();
};
