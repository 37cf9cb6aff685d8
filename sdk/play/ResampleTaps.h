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
    // maxWeight: no weight above it (e.g. for signed bytes, below a whole 128): the excess goes to the
    // window's nearest other input.
    ResampleTaps(int srcSize, int dstSize, int weightBits, int minTaps = 1, int maxWeight = 0);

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

    // For kernels that load a lane of 16 byte inputs and shuffle each output's taps out of it (2 taps: 8
    // outputs a lane; 4 taps: 4; 8 taps: 2): per lane its first input and the 16 bytes that pick the taps.
    // Empty where a window leaves its lane's inputs, a weight is no signed byte or there are other taps.
    void makeLanes();
    const int32_t* laneFirsts() const { return m_laneFirst.empty() ? nullptr : m_laneFirst.data(); }
    const uint8_t* laneShuffles() const { return m_laneShuffle.data(); }
    const int8_t* byteWeights() const { return m_byteWeights.data(); } // the weights as signed bytes
    static constexpr int kLaneInputs = 16;

private:
    int m_outputs = 0;
    int m_taps = 0;
    std::vector<int32_t> m_first;
    std::vector<int16_t> m_weights;
    std::vector<int32_t> m_laneFirst;
    std::vector<uint8_t> m_laneShuffle;
    std::vector<int8_t> m_byteWeights;
};
