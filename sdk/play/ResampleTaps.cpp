/*
 * Builds the weight table for resizing one dimension: for each output, the first input it reads
 * and a fixed-point weight for each of a fixed number of consecutive inputs. The constructor gets
 * real-valued shares from sharesOf and rounds them so that each output's weights still add up to
 * one unit. padTo and makeLanes then adapt the table for block-wise processing. Padding has to
 * come first, because makeLanes derives its tables from the outputs present when it runs.
 */
#include "ResampleTaps.h"

#include <algorithm>
#include <cmath>

namespace {

struct Share
{
    int input;
    double weight;
};

// What each input gives output i, in input order, summing to one.
std::vector<Share> sharesOf(int i, int srcSize, double scale)
{
    std::vector<Share> shares;
    // Shrinking averages the inputs an output covers, in proportion to the overlap. From 5 to 2
    // the scale is 2.5, so output 0 takes inputs 0, 1 and 2 with weights 0.4, 0.4 and 0.2.
    if (scale > 1) {
        const double left = i * scale, right = std::min((i + 1) * scale, double(srcSize));
        for (int j = int(left); j < srcSize && j < right; ++j) {
            const double covered = std::min<double>(j + 1, right) - std::max<double>(j, left);
            if (covered > 0)
                shares.push_back({j, covered / (right - left)});
        }
        return shares;
    }
    // Otherwise pixel centres are aligned and the two nearest inputs blended. From 2 to 4, output
    // 1 has its centre at 0.25 and takes 0.75 of input 0 and 0.25 of input 1.
    const double centre = (i + 0.5) * scale - 0.5;
    const int left = int(std::floor(centre));
    const double toRight = centre - left;
    const int a = std::clamp(left, 0, srcSize - 1), b = std::clamp(left + 1, 0, srcSize - 1);
    // One input suffices at the edges, where both neighbours clamp to the same one, or when the
    // centre falls exactly on an input, as at equal sizes.
    if (a == b || toRight == 0)
        return {{toRight == 0 ? a : b, 1.0}};
    return {{a, 1 - toRight}, {b, toRight}};
}

} // namespace

ResampleTaps::ResampleTaps(int srcSize, int dstSize, int weightBits, int minTaps, int maxWeight)
{
    if (srcSize <= 0 || dstSize <= 0)
        return;
    const double scale = double(srcSize) / dstSize;
    std::vector<std::vector<Share>> all(static_cast<size_t>(dstSize));
    int widest = 1;
    for (int i = 0; i < dstSize; ++i) {
        all[size_t(i)] = sharesOf(i, srcSize, scale);
        widest = std::max(widest, all[size_t(i)].back().input - all[size_t(i)].front().input + 1);
    }
    m_outputs = dstSize;
    m_taps = std::min(std::max(widest, minTaps), srcSize);
    m_first.resize(size_t(dstSize));
    m_weights.assign(size_t(dstSize) * size_t(m_taps), 0);
    const int unit = 1 << weightBits;
    for (int i = 0; i < dstSize; ++i) {
        const std::vector<Share>& shares = all[size_t(i)];
        // Near the end the window moves left so that all its taps stay inside the source. With 5
        // inputs and 4 taps, an output starting at input 3 reads from input 1 and has its weight
        // in slot 2.
        const int first = std::min(shares.front().input, srcSize - m_taps);
        m_first[size_t(i)] = first;
        // Whole units as the running total rounds, so that they sum to exactly one.
        double total = 0;
        int given = 0;
        for (const Share& s : shares) {
            total += s.weight;
            // Three shares of a third with a unit of 64 bring the total to 21, 43 and 64, giving
            // weights 21, 22 and 21. Rounding each alone would give 63.
            const int upTo = std::min(unit, int(std::lround(total * unit)));
            m_weights[size_t(i) * size_t(m_taps) + size_t(s.input - first)] = int16_t(upTo - given);
            given = upTo;
        }
        int16_t* w = &m_weights[size_t(i) * size_t(m_taps)];
        w[shares.back().input - first] += int16_t(unit - given);
        // Excess over the limit moves to a neighbouring tap, which keeps the sum: with a unit of
        // 128 and a limit of 127, a lone 128 becomes 127 and 1. A maxWeight of 0 turns this off.
        for (int t = 0; maxWeight > 0 && m_taps > 1 && t < m_taps; ++t)
            if (w[t] > maxWeight) {
                const int other = t + 1 < m_taps ? t + 1 : t - 1;
                w[other] += int16_t(w[t] - maxWeight);
                w[t] = int16_t(maxWeight);
            }
    }
}

void ResampleTaps::padTo(int n)
{
    if (m_first.empty() || n <= 1)
        return;
    const size_t padded = (m_first.size() + size_t(n) - 1) / size_t(n) * size_t(n);
    // The extra outputs repeat the last start, so their reads stay within the source, and their
    // zero weights make them contribute nothing. Ten outputs padded to 8 become 16.
    m_first.resize(padded, m_first.back());
    m_weights.resize(padded * size_t(m_taps), 0);
}

void ResampleTaps::makeLanes()
{
    m_laneFirst.clear();
    m_laneShuffle.clear();
    m_byteWeights.clear();
    // Lanes need a tap count of 2, 4 or 8 and weights that fit a signed byte. Otherwise the lane
    // tables stay empty.
    if ((m_taps != 2 && m_taps != 4 && m_taps != 8) ||
        !std::all_of(m_weights.begin(), m_weights.end(), [](int16_t w) { return w >= -128 && w <= 127; }))
        return;
    m_byteWeights.assign(m_weights.begin(), m_weights.end());
    const int perLane = kLaneInputs / m_taps;
    const int lanes = (paddedOutputs() + perLane - 1) / perLane;
    for (int lane = 0; lane < lanes; ++lane) {
        const int base = m_first[size_t(lane * perLane)];
        m_laneFirst.push_back(base);
        for (int j = lane * perLane; j < (lane + 1) * perLane; ++j)
            for (int t = 0; t < m_taps; ++t) {
                // Positions are relative to the first input of the lane's first output. Slots
                // beyond the last output point at 0 as filler.
                const int at = j < paddedOutputs() ? m_first[size_t(j)] + t - base : 0;
                // If one output reaches outside its lane's inputs, all lane tables are dropped, so
                // they are never left half built.
                if (at < 0 || at >= kLaneInputs) {
                    m_laneFirst.clear();
                    m_laneShuffle.clear();
                    m_byteWeights.clear();
                    return;
                }
                m_laneShuffle.push_back(uint8_t(at));
            }
    }
}
