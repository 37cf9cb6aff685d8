/*
 * Turns a 4:2:0 picture into BGR0, each output row on its own: the source rows of each plane are
 * blended into one row at source width, that row is resampled to the output's columns, and luma
 * and chroma are then mixed into pixels. The weight tables are built once by the constructor, for
 * sizes that covers() accepts. The row buffers are members that each output row overwrites, so one
 * instance cannot convert on two threads at once. For a partly decoded picture, rowsWithin() gives
 * the end that convertRows() may go to.
 */
#include "FusedConverter.h"

#include <algorithm>

namespace {

constexpr int kRowWeightBits = 8;
constexpr int kColumnWeightBits = 7;
constexpr int kMaxColumnWeight = 127; // signed bytes

int half(int size)
{
    return (size + 1) / 2;
}

int padded(int size)
{
    return (size + RowKernels::kGroup - 1) / RowKernels::kGroup * RowKernels::kGroup;
}

// The columns' taps at a width the kernels take, their outputs padded to whole groups of n.
ResampleTaps columnTaps(int srcSize, int dstSize, int n)
{
    // This first table serves only to learn how many taps the scale needs; the one returned is
    // built with a count the kernels have and with weights capped to fit a signed byte.
    const int needed = ResampleTaps(srcSize, dstSize, kColumnWeightBits).taps();
    ResampleTaps taps(srcSize, dstSize, kColumnWeightBits, RowKernels::kernelTaps(needed), kMaxColumnWeight);
    taps.padTo(n);
    taps.makeLanes();
    return taps;
}

// Per output: one past the last input its window weighs (non-decreasing).
std::vector<int> windowEnds(const ResampleTaps& taps)
{
    std::vector<int> ends(size_t(taps.outputs()));
    int end = 0;
    for (int i = 0; i < taps.outputs(); ++i) {
        const int16_t* w = taps.weights(i);
        for (int k = taps.taps() - 1; k >= 0; --k)
            if (w[k]) {
                // Trailing taps of weight zero do not count as read. The running maximum keeps the
                // ends from falling, which lets rowsWithin() stop at the first row that does not
                // fit.
                end = std::max(end, taps.first(i) + k + 1);
                break;
            }
        ends[size_t(i)] = end;
    }
    return ends;
}

bool fits(int srcSize, int dstSize)
{
    return ResampleTaps(srcSize, dstSize, kColumnWeightBits).taps() <= RowKernels::kMaxTaps;
}

} // namespace

bool FusedConverter::covers(int srcWidth, int srcHeight, int dstWidth, int dstHeight)
{
    if (srcWidth < RowKernels::kMaxTaps || srcHeight < 2 || dstWidth <= 0 || dstHeight <= 0)
        return false;
    // Chroma is tested separately because odd sizes round up and change its ratio: 101 columns to
    // 50 is 2.02 for luma, but 51 to 25 is 2.04 for chroma. Its rows go straight from half height
    // to the full output height.
    return fits(srcWidth, dstWidth) && fits(half(srcWidth), half(dstWidth)) && fits(srcHeight, dstHeight) &&
           fits(half(srcHeight), dstHeight);
}

// Members are initialised in the order the class declares them: m_chromaWidth has to come before
// the buffers sized by it, and the row tables before the window ends computed from them.
FusedConverter::FusedConverter(int srcWidth, int srcHeight, bool fullRange, int dstWidth, int dstHeight,
                               const RowKernels& kernels)
    : m_kernels(kernels)
    , m_colour(YuvCoefficients::bt601(fullRange))
    , m_srcWidth(srcWidth)
    , m_chromaWidth(half(srcWidth))
    , m_dstWidth(dstWidth)
    , m_dstHeight(dstHeight)
    , m_lumaRows(srcHeight, dstHeight, kRowWeightBits)
    , m_chromaRows(half(srcHeight), dstHeight, kRowWeightBits)
    , m_lumaColumns(columnTaps(srcWidth, dstWidth, RowKernels::kGroup))
    , m_chromaColumns(columnTaps(half(srcWidth), half(dstWidth), RowKernels::kGroup / 2))
    , m_lumaIn(size_t(srcWidth + ResampleTaps::kLaneInputs))
    , m_uIn(size_t(m_chromaWidth + ResampleTaps::kLaneInputs))
    , m_vIn(size_t(m_chromaWidth + ResampleTaps::kLaneInputs))
    , m_lumaOut(size_t(padded(dstWidth)))
    , m_uOut(size_t(padded(dstWidth) / 2))
    , m_vOut(size_t(padded(dstWidth) / 2))
    , m_lumaEnd(windowEnds(m_lumaRows))
    , m_chromaEnd(windowEnds(m_chromaRows))
{
}

// With luma ends of 2, 4 and 6, five final luma rows give 2, provided the chroma rows suffice as
// well.
int FusedConverter::rowsWithin(int lumaRows, int chromaRows) const
{
    int rows = 0;
    while (rows < m_dstHeight && m_lumaEnd[size_t(rows)] <= lumaRows && m_chromaEnd[size_t(rows)] <= chromaRows)
        ++rows;
    return rows;
}

// Row y of a plane brought to the output's height, the taps that weigh nothing left out.
void FusedConverter::verticalPass(const uint8_t* plane, int stride, const ResampleTaps& taps, int y, int width,
                                  uint8_t* out)
{
    const uint8_t* rows[RowKernels::kMaxTaps];
    int16_t weights[RowKernels::kMaxTaps];
    int count = 0;
    const int16_t* w = taps.weights(y);
    for (int k = 0; k < taps.taps() && count < RowKernels::kMaxTaps; ++k)
        if (w[k]) {
            // Skipping zero weights is more than a saving: windowEnds() ignores those rows, so in
            // a picture still being decoded they may not be final yet.
            rows[count] = plane + long(taps.first(y) + k) * stride;
            weights[count++] = w[k];
        }
    m_kernels.vertical(rows, weights, count, width, out);
}

void FusedConverter::convert(const uint8_t* const planes[3], const int strides[3], uint8_t* pixels, int stride)
{
    convertRows(planes, strides, pixels, stride, 0, m_dstHeight);
}

void FusedConverter::convertRows(const uint8_t* const planes[3], const int strides[3], uint8_t* pixels, int stride,
                                 int begin, int end)
{
    // The range is clamped to the output, and an empty one writes nothing.
    for (int y = std::max(begin, 0); y < std::min(end, m_dstHeight); ++y) {
        verticalPass(planes[0], strides[0], m_lumaRows, y, m_srcWidth, m_lumaIn.data());
        verticalPass(planes[1], strides[1], m_chromaRows, y, m_chromaWidth, m_uIn.data());
        verticalPass(planes[2], strides[2], m_chromaRows, y, m_chromaWidth, m_vIn.data());
        m_kernels.horizontal(m_lumaIn.data(), m_lumaColumns, m_lumaOut.data());
        m_kernels.horizontal(m_uIn.data(), m_chromaColumns, m_uOut.data());
        m_kernels.horizontal(m_vIn.data(), m_chromaColumns, m_vOut.data());
        // pixels is the address of output row 0 whatever begin is, so callers converting in parts
        // pass the same pointer each time.
        m_kernels.toBgr0(m_lumaOut.data(), m_uOut.data(), m_vOut.data(), m_dstWidth, m_colour,
                         pixels + long(y) * stride);
    }
}
