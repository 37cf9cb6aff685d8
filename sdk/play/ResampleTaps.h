#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// The weights that resample one axis of a plane, with sample centres at the middle of each pixel: a
// shrinking axis averages what each output covers, weighted by how much of each input it covers; a growing
// one interpolates linearly between the two nearest inputs (the edges repeat). Each output has a window of
// taps() inputs from first(i), inside the input; its weights sum to exactly 1 << weightBits.
class ResampleTaps
{
public:
    ResampleTaps() = default;
    // minTaps: windows at least this wide (a kernel's fixed width), when the input has that many.
    ResampleTaps(int srcSize, int dstSize, int weightBits, int minTaps = 1);

    int outputs() const { return m_outputs; }
    int paddedOutputs() const { return int(m_first.size()); }
    int taps() const { return m_taps; }
    int first(int i) const { return m_first[size_t(i)]; }
    const int16_t* weights(int i) const { return m_weights.data() + size_t(i) * size_t(m_taps); }
    const int32_t* firsts() const { return m_first.data(); }
    const int16_t* allWeights() const { return m_weights.data(); }
    // The outputs padded to a multiple of n with windows that weigh nothing (for kernels that work on
    // groups of outputs).
    void padTo(int n);

private:
    int m_outputs = 0;
    int m_taps = 0;
    std::vector<int32_t> m_first;
    std::vector<int16_t> m_weights;
};
