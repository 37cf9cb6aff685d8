/*
 * Turns picture rows into pixels in three steps: byte rows are blended into one, a byte row is
 * filtered into int16 samples, and luma with half-width chroma goes through a colour matrix to
 * four bytes per pixel. The steps are written in plain C++, SSE2 and AVX2 and gathered in tables
 * of function pointers, from which best() picks the widest set that the build and the CPU have.
 * The vector code follows the plain arithmetic down to where each product is cut, so a change of
 * rounding in one has to be made in all. A wide version may hand its leftovers, or a window width
 * it lacks, to a narrower one.
 */
#include "RowKernels.h"

#include "ResampleTaps.h"

#include <algorithm>
#include <cstring>

#if defined(__x86_64__) || defined(__SSE2__)
#include <emmintrin.h>
#define ZORV_HAVE_SSE2 1
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define ZORV_HAVE_AVX2 1
#endif

namespace {

// Neutral chroma as a sample, 16384. Samples run from 0 to 255 x 128 = 32640, so their distance
// from it lies between -16384 and 16256 and fits int16.
constexpr int kChromaZero = 128 << YuvCoefficients::kSampleBits;
constexpr int kColourShift = 4; // what the products keep of the fractional bits (7 + 13 - 16)
constexpr uint8_t kPadByte = 0xff; // the fourth byte of a pixel, as libswscale writes it

// The high half of a signed 16 x 16 product, as the vector instruction gives it.
inline int mulHigh(int a, int b)
{
    // The shift rounds down for negative products too: -1 x 1 gives -1, not 0. The colour steps
    // need this to agree with the mulhi instructions.
    return (a * b) >> 16;
}

inline uint8_t clampToByte(int v)
{
    // Does for one value what the saturating packus instructions do for a whole vector.
    return uint8_t(std::clamp(v, 0, 255));
}

// ---- Plain C++ ----

void verticalPlain(const uint8_t* const* rows, const int16_t* weights, int count, int width, uint8_t* out)
{
    for (int x = 0; x < width; ++x) {
        // 128 is half of the 256 that the shift divides by. With weights summing to 256 the
        // largest sum is 255 x 256 + 128 = 65408, which shifts to 255 and also fits the unsigned
        // 16-bit lanes of the vector versions.
        unsigned sum = 128;
        for (int k = 0; k < count; ++k)
            sum += unsigned(rows[k][x]) * unsigned(weights[k]);
        out[x] = uint8_t(std::min(sum >> 8, 255u));
    }
}

void horizontalPlain(const uint8_t* in, const ResampleTaps& taps, int16_t* out)
{
    // Runs to the padded count, so out needs room for the padding outputs as well.
    const int n = taps.paddedOutputs(), t = taps.taps();
    for (int i = 0; i < n; ++i) {
        const uint8_t* src = in + taps.first(i);
        const int16_t* w = taps.weights(i);
        int sum = 0;
        for (int k = 0; k < t; ++k)
            sum += src[k] * w[k];
        // Nothing is shifted away: weights summing to 128 leave 7 fractional bits in the sum,
        // which is at most 255 x 128 = 32640 and so fits int16.
        out[i] = int16_t(sum);
    }
}

void pixelPlain(int y, int u, int v, const YuvCoefficients& c, uint8_t* out)
{
    // Limited-range white as an example: y = 235 x 128 = 30080, less the offset 2048, is 28032;
    // times 9539 and cut by 16 bits that is 4080, and (4080 + 8) >> 4 gives 255.
    const int luma = mulHigh(int16_t(y - c.yOffset), c.y);
    const int16_t du = int16_t(u - kChromaZero), dv = int16_t(v - kChromaZero);
    const int round = 1 << (kColourShift - 1);
    out[0] = clampToByte((luma + mulHigh(du, c.ub) + round) >> kColourShift);
    // The two chroma products are cut separately before they are subtracted. Cutting their sum
    // instead could come out one lower or higher than the vector versions.
    out[1] = clampToByte((luma - mulHigh(du, c.ug) - mulHigh(dv, c.vg) + round) >> kColourShift);
    out[2] = clampToByte((luma + mulHigh(dv, c.vr) + round) >> kColourShift);
    out[3] = kPadByte;
}

void toBgr0Plain(const int16_t* y, const int16_t* u, const int16_t* v, int width, const YuvCoefficients& c,
                 uint8_t* out)
{
    // Each chroma sample serves two neighbouring pixels: 0 and 1 take u[0], 2 and 3 take u[1]. An
    // odd width still needs the chroma sample of its last pixel.
    for (int x = 0; x < width; ++x)
        pixelPlain(y[x], u[x / 2], v[x / 2], c, out + 4 * x);
}

const RowKernels kPlain{verticalPlain, horizontalPlain, toBgr0Plain, "plain"};

// ---- SSE2 ----

#ifdef ZORV_HAVE_SSE2

void verticalSse2(const uint8_t* const* rows, const int16_t* weights, int count, int width, uint8_t* out)
{
    const __m128i zero = _mm_setzero_si128(), round = _mm_set1_epi16(128);
    int x = 0;
    // Bytes are widened to 16 bits by interleaving with zero. The low half of each product is
    // enough, because the whole sum stays within 65408.
    for (; x + 16 <= width; x += 16) {
        __m128i lo = round, hi = round;
        for (int k = 0; k < count; ++k) {
            const __m128i w = _mm_set1_epi16(weights[k]);
            const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(rows[k] + x));
            lo = _mm_add_epi16(lo, _mm_mullo_epi16(_mm_unpacklo_epi8(b, zero), w));
            hi = _mm_add_epi16(hi, _mm_mullo_epi16(_mm_unpackhi_epi8(b, zero), w));
        }
        // The shift has to be the logical one: sums above 32767 have the top bit set, and an
        // arithmetic shift would turn them negative and packus would make them 0.
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), _mm_packus_epi16(_mm_srli_epi16(lo, 8), _mm_srli_epi16(hi, 8)));
    }
    if (x < width) {
        // The tail reuses the plain loop, which counts from 0, so the row pointers are moved on to
        // column x. The array bounds how many rows it can take.
        const uint8_t* rest[RowKernels::kMaxTaps];
        const int n = std::min(count, RowKernels::kMaxTaps);
        for (int k = 0; k < n; ++k)
            rest[k] = rows[k] + x;
        verticalPlain(rest, weights, n, width - x, out + x);
    }
}

inline __m128i load32(const uint8_t* p)
{
    // memcpy reads from any address without alignment or aliasing trouble. The upper twelve bytes
    // of the vector become zero.
    int v;
    std::memcpy(&v, p, sizeof v);
    return _mm_cvtsi32_si128(v);
}

inline int load16(const uint8_t* p)
{
    uint16_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// The 32-bit sums of the int16 pairs in four vectors, one output's each, as one vector of four.
inline __m128i sumsOfFour(const __m128i m[4])
{
    // With a0..a3 in m[0] and b0..b3 in m[1], the interleaved halves add up to a0+a2, b0+b2,
    // a1+a3, b1+b3. The 64-bit interleave below then brings the two part sums of each output
    // together.
    const __m128i t01 = _mm_add_epi32(_mm_unpacklo_epi32(m[0], m[1]), _mm_unpackhi_epi32(m[0], m[1]));
    const __m128i t23 = _mm_add_epi32(_mm_unpacklo_epi32(m[2], m[3]), _mm_unpackhi_epi32(m[2], m[3]));
    return _mm_add_epi32(_mm_unpacklo_epi64(t01, t23), _mm_unpackhi_epi64(t01, t23));
}

// Eight outputs' weighted sums for a window of 2, 4, 8 or 16 taps: the bytes gathered, widened to int16
// and multiplied with the weights in pairs.
template <int T>
inline __m128i eightSumsSse2(const uint8_t* in, const int32_t* first, const int16_t* w)
{
    const __m128i zero = _mm_setzero_si128();
    // Block k of eight weights. They lie output after output, so a block serves 4 outputs at 2
    // taps and 2 outputs at 4 taps.
    auto weights = [&](int k) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(w + 8 * k)); };
    __m128i a, b;
    if constexpr (T == 2) {
        __m128i v = zero;
        // Two bytes are read per output and no more, so a window at the very end of the input does
        // not read past it.
        v = _mm_insert_epi16(v, load16(in + first[0]), 0);
        v = _mm_insert_epi16(v, load16(in + first[1]), 1);
        v = _mm_insert_epi16(v, load16(in + first[2]), 2);
        v = _mm_insert_epi16(v, load16(in + first[3]), 3);
        v = _mm_insert_epi16(v, load16(in + first[4]), 4);
        v = _mm_insert_epi16(v, load16(in + first[5]), 5);
        v = _mm_insert_epi16(v, load16(in + first[6]), 6);
        v = _mm_insert_epi16(v, load16(in + first[7]), 7);
        // madd multiplies neighbouring int16 values and adds each pair, which at 2 taps is already
        // the finished 32-bit sum of an output.
        a = _mm_madd_epi16(_mm_unpacklo_epi8(v, zero), weights(0));
        b = _mm_madd_epi16(_mm_unpackhi_epi8(v, zero), weights(1));
    } else if constexpr (T == 4) {
        // Gathers the 16 bytes of outputs i to i + 3. Two outputs share a block of weights, hence
        // i / 2: four(4) uses blocks 2 and 3, the weights of outputs 4 to 7.
        auto four = [&](int i) {
            const __m128i v = _mm_unpacklo_epi64(_mm_unpacklo_epi32(load32(in + first[i]), load32(in + first[i + 1])),
                                                 _mm_unpacklo_epi32(load32(in + first[i + 2]), load32(in + first[i + 3])));
            const __m128 lo = _mm_castsi128_ps(_mm_madd_epi16(_mm_unpacklo_epi8(v, zero), weights(i / 2)));
            const __m128 hi = _mm_castsi128_ps(_mm_madd_epi16(_mm_unpackhi_epi8(v, zero), weights(i / 2 + 1)));
            // Each output has two part sums side by side. One shuffle collects the even ones, the
            // other the odd ones, and the addition completes four outputs in order.
            return _mm_add_epi32(_mm_castps_si128(_mm_shuffle_ps(lo, hi, _MM_SHUFFLE(2, 0, 2, 0))),
                                 _mm_castps_si128(_mm_shuffle_ps(lo, hi, _MM_SHUFFLE(3, 1, 3, 1))));
        };
        a = four(0);
        b = four(4);
    } else {
        // With 8 or 16 taps each output fills a vector of its own, eight input bytes per round,
        // and sumsOfFour then folds four such vectors into one.
        __m128i m[8];
        for (int i = 0; i < 8; ++i) {
            m[i] = zero;
            for (int k = 0; k < T; k += 8) {
                const __m128i v = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(in + first[i] + k));
                m[i] = _mm_add_epi32(m[i], _mm_madd_epi16(_mm_unpacklo_epi8(v, zero),
                                                          _mm_loadu_si128(reinterpret_cast<const __m128i*>(w + T * i + k))));
            }
        }
        a = sumsOfFour(m);
        b = sumsOfFour(m + 4);
    }
    // The pack saturates at 32767, which sums of at most 32640 do not reach, so it narrows without
    // changing a value.
    return _mm_packs_epi32(a, b);
}

template <int T>
void horizontalSse2T(const uint8_t* in, const ResampleTaps& taps, int16_t* out)
{
    const int n = taps.paddedOutputs();
    // Eight outputs are stored per step, so the padded count must be a multiple of 8, or the last
    // store would run past it.
    for (int i = 0; i < n; i += 8)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i),
                         eightSumsSse2<T>(in, taps.firsts() + i, taps.allWeights() + T * i));
}

void horizontalSse2(const uint8_t* in, const ResampleTaps& taps, int16_t* out)
{
    // The window width becomes a template argument here, so that the inner loops have fixed
    // lengths.
    switch (taps.taps()) {
    case 2: return horizontalSse2T<2>(in, taps, out);
    case 4: return horizontalSse2T<4>(in, taps, out);
    case 8: return horizontalSse2T<8>(in, taps, out);
    case 16: return horizontalSse2T<16>(in, taps, out);
    default: return horizontalPlain(in, taps, out);
    }
}

// Eight pixels' blue, green and red (before the final shift) from luma and the chroma for them.
struct Channels
{
    // Already shifted down to whole values, but still signed and possibly outside 0 to 255. The
    // pack to bytes does the clamping.
    __m128i b, g, r;
};

inline Channels channels(__m128i y, __m128i u, __m128i v, const YuvCoefficients& c)
{
    const __m128i zero = _mm_set1_epi16(kChromaZero), round = _mm_set1_epi16(1 << (kColourShift - 1));
    // The rounding term goes into luma once and so reaches all three channels. The sums stay far
    // inside int16: with limited-range coefficients the largest is about 8600.
    const __m128i luma = _mm_add_epi16(_mm_mulhi_epi16(_mm_sub_epi16(y, _mm_set1_epi16(c.yOffset)), _mm_set1_epi16(c.y)),
                                       round);
    const __m128i du = _mm_sub_epi16(u, zero), dv = _mm_sub_epi16(v, zero);
    Channels ch;
    ch.b = _mm_srai_epi16(_mm_add_epi16(luma, _mm_mulhi_epi16(du, _mm_set1_epi16(c.ub))), kColourShift);
    ch.g = _mm_srai_epi16(_mm_sub_epi16(_mm_sub_epi16(luma, _mm_mulhi_epi16(du, _mm_set1_epi16(c.ug))),
                                        _mm_mulhi_epi16(dv, _mm_set1_epi16(c.vg))),
                          kColourShift);
    ch.r = _mm_srai_epi16(_mm_add_epi16(luma, _mm_mulhi_epi16(dv, _mm_set1_epi16(c.vr))), kColourShift);
    return ch;
}

// Sixteen pixels.
inline void sixteenSse2(const int16_t* y, const int16_t* u, const int16_t* v, const YuvCoefficients& c, uint8_t* out)
{
    const __m128i u8 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(u));
    const __m128i v8 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(v));
    // Interleaving the chroma with itself doubles each sample: u0 u0 u1 u1 u2 u2 u3 u3 for pixels
    // 0 to 7. The high half does the same with u4 to u7 for pixels 8 to 15.
    const Channels lo = channels(_mm_loadu_si128(reinterpret_cast<const __m128i*>(y)), _mm_unpacklo_epi16(u8, u8),
                                 _mm_unpacklo_epi16(v8, v8), c);
    const Channels hi = channels(_mm_loadu_si128(reinterpret_cast<const __m128i*>(y + 8)), _mm_unpackhi_epi16(u8, u8),
                                 _mm_unpackhi_epi16(v8, v8), c);
    const __m128i b = _mm_packus_epi16(lo.b, hi.b), g = _mm_packus_epi16(lo.g, hi.g), r = _mm_packus_epi16(lo.r, hi.r);
    const __m128i pad = _mm_set1_epi8(char(kPadByte));
    // Bytes are paired as b g and r pad, and interleaving those pairs as 16-bit units gives b g r
    // pad for each pixel.
    const __m128i bgLo = _mm_unpacklo_epi8(b, g), bgHi = _mm_unpackhi_epi8(b, g);
    const __m128i rpLo = _mm_unpacklo_epi8(r, pad), rpHi = _mm_unpackhi_epi8(r, pad);
    __m128i* dst = reinterpret_cast<__m128i*>(out);
    _mm_storeu_si128(dst, _mm_unpacklo_epi16(bgLo, rpLo));
    _mm_storeu_si128(dst + 1, _mm_unpackhi_epi16(bgLo, rpLo));
    _mm_storeu_si128(dst + 2, _mm_unpacklo_epi16(bgHi, rpHi));
    _mm_storeu_si128(dst + 3, _mm_unpackhi_epi16(bgHi, rpHi));
}

// The rows are padded to whole groups: the last, partial group goes through a buffer.
void toBgr0Sse2(const int16_t* y, const int16_t* u, const int16_t* v, int width, const YuvCoefficients& c,
                uint8_t* out)
{
    int x = 0;
    for (; x + 16 <= width; x += 16)
        sixteenSse2(y + x, u + x / 2, v + x / 2, c, out + 4 * x);
    // With width 20 the second group reads luma 16 to 31 and chroma 8 to 15, but just 4 pixels, 16
    // bytes, are copied. The inputs must be readable up to the whole group, while out receives
    // exactly width pixels.
    if (x < width) {
        uint8_t last[16 * 4];
        sixteenSse2(y + x, u + x / 2, v + x / 2, c, last);
        std::memcpy(out + 4 * x, last, size_t(width - x) * 4);
    }
}

const RowKernels kSse2{verticalSse2, horizontalSse2, toBgr0Sse2, "sse2"};

#endif

// ---- AVX2 (compiled for it here only, chosen at run time) ----

#ifdef ZORV_HAVE_AVX2
#pragma GCC push_options
#pragma GCC target("avx2")

inline __m256i load256(const void* p)
{
    return _mm256_loadu_si256(static_cast<const __m256i*>(p));
}

// Joins two separate 16-byte loads, because the AVX2 byte shuffle cannot move a byte from one
// 128-bit half to the other.
inline __m256i twoLanes(const uint8_t* lo, const uint8_t* hi)
{
    return _mm256_inserti128_si256(_mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(lo))),
                                   _mm_loadu_si128(reinterpret_cast<const __m128i*>(hi)), 1);
}

void verticalAvx2(const uint8_t* const* rows, const int16_t* weights, int count, int width, uint8_t* out)
{
    const __m256i round = _mm256_set1_epi16(128);
    int x = 0;
    for (; x + 32 <= width; x += 32) {
        __m256i lo = round, hi = round;
        for (int k = 0; k < count; ++k) {
            const __m256i w = _mm256_set1_epi16(weights[k]);
            const uint8_t* row = rows[k] + x;
            // This widening crosses lanes, so lo holds columns 0 to 15 and hi 16 to 31, both in
            // order.
            lo = _mm256_add_epi16(lo, _mm256_mullo_epi16(_mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(row))), w));
            hi = _mm256_add_epi16(hi, _mm256_mullo_epi16(_mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(row + 16))), w));
        }
        // The pack works per lane and yields columns 0-7, 16-23, 8-15, 24-31. The permute swaps
        // the middle two quarters back.
        const __m256i bytes = _mm256_packus_epi16(_mm256_srli_epi16(lo, 8), _mm256_srli_epi16(hi, 8));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + x), _mm256_permute4x64_epi64(bytes, _MM_SHUFFLE(3, 1, 2, 0)));
    }
    // A width of 53 is split into 32 columns here, 16 in the SSE2 version and 5 in its plain tail.
    if (x < width) {
        const uint8_t* rest[RowKernels::kMaxTaps];
        const int n = std::min(count, RowKernels::kMaxTaps);
        for (int k = 0; k < n; ++k)
            rest[k] = rows[k] + x;
        verticalSse2(rest, weights, n, width - x, out + x);
    }
}

// Sixteen outputs from lanes of 16 input bytes each, their taps shuffled out and multiplied with the
// weights (signed bytes) in pairs: 2 taps, 8 outputs a lane, done; 4 taps, 4 a lane, the pairs added;
// 8 taps, 2 a lane, added twice. Lane order within a vector is put back at the end.
template <int T>
inline __m256i sixteenSums(const uint8_t* in, const int32_t* base, const uint8_t* shuffle, const int8_t* w)
{
    // Sixteen outputs of T taps are 16 x T bytes, or T / 2 vectors of 32: one, two or four.
    constexpr int kVectors = T / 2; // of 16 lanes' worth of products
    __m256i m[kVectors];
    // maddubs takes its first operand as unsigned and its second as signed, so the pixels must
    // come first. It saturates at 32767, which a pair of non-negative weights summing to at most
    // 128 cannot reach, as 255 x 128 is 32640.
    for (int v = 0; v < kVectors; ++v)
        m[v] = _mm256_maddubs_epi16(_mm256_shuffle_epi8(twoLanes(in + base[2 * v], in + base[2 * v + 1]),
                                                        load256(shuffle + 32 * v)),
                                    load256(w + 32 * v));
    if constexpr (T == 2)
        return m[0];
    else if constexpr (T == 4) // lanes 0 1 | 2 3 of the outputs: 0-3, 8-11 | 4-7, 12-15
        return _mm256_permute4x64_epi64(_mm256_hadd_epi16(m[0], m[1]), _MM_SHUFFLE(3, 1, 2, 0));
    else { // 0-1, 4-5, 8-9, 12-13 | 2-3, 6-7, 10-11, 14-15
        // The two rounds of pairwise adding leave neighbouring outputs together as 32-bit units,
        // so one permute of such units restores the order.
        const __m256i sums = _mm256_hadd_epi16(_mm256_hadd_epi16(m[0], m[1]), _mm256_hadd_epi16(m[2], m[3]));
        return _mm256_permutevar8x32_epi32(sums, _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7));
    }
}

template <int T>
void horizontalAvx2T(const uint8_t* in, const ResampleTaps& taps, int16_t* out)
{
    // Outputs served by one lane, which turns an output index into a lane index. At 4 taps, output
    // 16 starts at lane 4, with its shuffle and its weights both at byte 64.
    constexpr int perLane = ResampleTaps::kLaneInputs / T;
    const int n = taps.paddedOutputs();
    int i = 0;
    for (; i + 16 <= n; i += 16)
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i),
                            sixteenSums<T>(in, taps.laneFirsts() + i / perLane, taps.laneShuffles() + 16 * (i / perLane),
                                           taps.byteWeights() + T * i));
    // A padded count that is a multiple of 8 but not of 16 leaves eight outputs. They use the
    // int16 weights and first inputs, which give the same sums without lanes.
    if (i < n) // the last eight
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i),
                         eightSumsSse2<T>(in, taps.firsts() + i, taps.allWeights() + T * i));
}

void horizontalAvx2(const uint8_t* in, const ResampleTaps& taps, int16_t* out)
{
    // Without lanes there is nothing to shuffle from, so such windows, 16 taps among them, take
    // the SSE2 route.
    if (!taps.laneFirsts())
        return horizontalSse2(in, taps, out);
    switch (taps.taps()) {
    case 2: return horizontalAvx2T<2>(in, taps, out);
    case 4: return horizontalAvx2T<4>(in, taps, out);
    case 8: return horizontalAvx2T<8>(in, taps, out);
    default: return horizontalSse2(in, taps, out);
    }
}

// The counterpart of Channels for sixteen pixels, likewise shifted but not yet clamped.
struct Channels256
{
    __m256i b, g, r;
};

// Repeats channels() step for step on twice the width; the two must be changed together to keep
// giving equal pixels.
inline Channels256 channels256(__m256i y, __m256i u, __m256i v, const YuvCoefficients& c)
{
    const __m256i zero = _mm256_set1_epi16(kChromaZero), round = _mm256_set1_epi16(1 << (kColourShift - 1));
    const __m256i luma = _mm256_add_epi16(
        _mm256_mulhi_epi16(_mm256_sub_epi16(y, _mm256_set1_epi16(c.yOffset)), _mm256_set1_epi16(c.y)), round);
    const __m256i du = _mm256_sub_epi16(u, zero), dv = _mm256_sub_epi16(v, zero);
    Channels256 ch;
    ch.b = _mm256_srai_epi16(_mm256_add_epi16(luma, _mm256_mulhi_epi16(du, _mm256_set1_epi16(c.ub))), kColourShift);
    ch.g = _mm256_srai_epi16(_mm256_sub_epi16(_mm256_sub_epi16(luma, _mm256_mulhi_epi16(du, _mm256_set1_epi16(c.ug))),
                                              _mm256_mulhi_epi16(dv, _mm256_set1_epi16(c.vg))),
                             kColourShift);
    ch.r = _mm256_srai_epi16(_mm256_add_epi16(luma, _mm256_mulhi_epi16(dv, _mm256_set1_epi16(c.vr))), kColourShift);
    return ch;
}

// Thirty-two pixels. The instructions work within 128-bit lanes: the chroma is doubled and the pixels
// interleaved lane by lane, then the lanes put back in order.
inline void thirtyTwoAvx2(const int16_t* y, const int16_t* u, const int16_t* v, const YuvCoefficients& c, uint8_t* out)
{
    const __m256i u16 = load256(u), v16 = load256(v);
    // Per lane, uLo has u0-u3 and u8-u11 doubled, uHi has u4-u7 and u12-u15. Selector 0x20 joins
    // the low lanes into the chroma of pixels 0 to 15, 0x31 the high lanes into that of 16 to 31.
    const __m256i uLo = _mm256_unpacklo_epi16(u16, u16), uHi = _mm256_unpackhi_epi16(u16, u16);
    const __m256i vLo = _mm256_unpacklo_epi16(v16, v16), vHi = _mm256_unpackhi_epi16(v16, v16);
    const Channels256 first = channels256(load256(y), _mm256_permute2x128_si256(uLo, uHi, 0x20),
                                          _mm256_permute2x128_si256(vLo, vHi, 0x20), c);
    const Channels256 second = channels256(load256(y + 16), _mm256_permute2x128_si256(uLo, uHi, 0x31),
                                           _mm256_permute2x128_si256(vLo, vHi, 0x31), c);
    // Per lane: pixels 0-7 and 16-23 in the low lane, 8-15 and 24-31 in the high one.
    const __m256i b = _mm256_packus_epi16(first.b, second.b), g = _mm256_packus_epi16(first.g, second.g),
                  r = _mm256_packus_epi16(first.r, second.r);
    const __m256i pad = _mm256_set1_epi8(char(kPadByte));
    const __m256i bgLo = _mm256_unpacklo_epi8(b, g), bgHi = _mm256_unpackhi_epi8(b, g);
    const __m256i rpLo = _mm256_unpacklo_epi8(r, pad), rpHi = _mm256_unpackhi_epi8(r, pad);
    const __m256i p0 = _mm256_unpacklo_epi16(bgLo, rpLo), p1 = _mm256_unpackhi_epi16(bgLo, rpLo); // 0-3|8-11, 4-7|12-15
    const __m256i p2 = _mm256_unpacklo_epi16(bgHi, rpHi), p3 = _mm256_unpackhi_epi16(bgHi, rpHi); // 16-19|24-27, 20-23|28-31
    __m256i* dst = reinterpret_cast<__m256i*>(out);
    // The low lanes of p0 and p1 are pixels 0-3 and 4-7, their high lanes 8-11 and 12-15, so each
    // store writes eight consecutive pixels.
    _mm256_storeu_si256(dst, _mm256_permute2x128_si256(p0, p1, 0x20));
    _mm256_storeu_si256(dst + 1, _mm256_permute2x128_si256(p0, p1, 0x31));
    _mm256_storeu_si256(dst + 2, _mm256_permute2x128_si256(p2, p3, 0x20));
    _mm256_storeu_si256(dst + 3, _mm256_permute2x128_si256(p2, p3, 0x31));
}

void toBgr0Avx2(const int16_t* y, const int16_t* u, const int16_t* v, int width, const YuvCoefficients& c,
                uint8_t* out)
{
    int x = 0;
    for (; x + 32 <= width; x += 32)
        thirtyTwoAvx2(y + x, u + x / 2, v + x / 2, c, out + 4 * x);
    // Up to 31 pixels are left; with none left the call does nothing.
    toBgr0Sse2(y + x, u + x / 2, v + x / 2, width - x, c, out + 4 * x);
}

#pragma GCC pop_options

// Holding the addresses needs no AVX2, so the table can exist on a CPU without it. avx2() decides
// whether it is handed out.
const RowKernels kAvx2{verticalAvx2, horizontalAvx2, toBgr0Avx2, "avx2"};

#endif

} // namespace

// The green coefficients are stored as positive numbers, since the kernels subtract their
// products.
YuvCoefficients YuvCoefficients::bt601(bool fullRange)
{
    // Kr 0.299, Kb 0.114; limited range stretches 219 levels of luma and 224 of chroma to 255.
    const double ys = fullRange ? 1.0 : 255.0 / 219, cs = fullRange ? 1.0 : 255.0 / 224;
    // Adding a half and truncating rounds to nearest for positive values, which these all are.
    // int16 with 13 fractional bits holds values just below 4, and the largest here is about 2.02.
    auto fixed = [](double v) { return int16_t(v * (1 << 13) + 0.5); };
    YuvCoefficients c;
    // Limited-range black is 16, which as a sample is 16 x 128 = 2048.
    c.yOffset = int16_t(fullRange ? 0 : 16 << kSampleBits);
    c.y = fixed(ys);
    c.vr = fixed(1.402 * cs);
    c.ug = fixed(0.344136 * cs);
    c.vg = fixed(0.714136 * cs);
    c.ub = fixed(1.772 * cs);
    return c;
}

// Rounds a window up to a width with a kernel, so 5 taps become 8. More than 16 gives 0, which the
// caller has to check for.
int RowKernels::kernelTaps(int taps)
{
    for (const int t : {2, 4, 8, 16})
        if (taps <= t)
            return t;
    return 0;
}

const RowKernels& RowKernels::plain()
{
    return kPlain;
}

const RowKernels* RowKernels::sse2()
{
#ifdef ZORV_HAVE_SSE2
    return &kSse2;
#else
    return nullptr;
#endif
}

const RowKernels* RowKernels::avx2()
{
#ifdef ZORV_HAVE_AVX2
    // The CPU is asked on the first call and the answer kept for later ones.
    static const bool has = __builtin_cpu_supports("avx2");
    return has ? &kAvx2 : nullptr;
#else
    return nullptr;
#endif
}

const RowKernels& RowKernels::best()
{
    // Goes from the widest set to the narrowest; plain() is there in any build, so a valid set is
    // returned.
    if (const RowKernels* k = avx2())
        return *k;
    if (const RowKernels* k = sse2())
        return *k;
    return plain();
}
