// The one-pass conversion: every instruction set gives the same bytes (on noise, where any slip shows),
// and on sharp edges they are libswscale's area conversion to within the tolerance, for any sizes it
// takes, odd planes and padded rows included. (On noise libswscale's own rounding, with coarser vertical
// weights, moves it further.)
#include "FusedConverter.h"

#include <QRandomGenerator>
#include <QTest>

extern "C" {
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <vector>

namespace {

// Checks a one-pass conversion from 4:2:0 planes to four-byte pixels against two references. Each
// data row makes a source picture; the plain kernels' output is the byte-exact yardstick for the
// other kernel sets, and libswscale's area scaling is the approximate one. A second test feeds the
// same picture band by band and expects the bytes of a single whole call. Output buffers share one
// stride rule and one filler value, so comparing whole buffers also compares the gaps between
// rows.
constexpr int kTolerance = 8; // per channel, as the player's tests hold every conversion to
constexpr int kLastRowsTolerance = 10;
constexpr int kRowRoom = 20;  // bytes past each row, which must stay as they were
constexpr uint8_t kUntouched = 0x5a;

// A 4:2:0 picture in rows with room: noise, or sharp edges in every plane (a checkerboard of blocks).
struct Planes
{
    int width, height;
    std::vector<uint8_t> data[3];
    // Each stride is the plane's width plus 13, so rows are not packed and a converter that
    // assumed stride equals width would drift further with each row.
    int strides[3];

    Planes(int w, int h, bool noise) : width(w), height(h)
    {
        // Seeding from the size makes the noise repeatable: the same width and height give the
        // same picture on every run.
        QRandomGenerator rng(uint(w * 7919 + h));
        for (int p = 0; p < 3; ++p) {
            // Chroma rounds up, so a 353x289 picture has 177x145 chroma planes and its last column
            // and row keep their samples.
            const int pw = p ? (w + 1) / 2 : w, ph = p ? (h + 1) / 2 : h;
            strides[p] = pw + 13;
            data[p].assign(size_t(strides[p]) * size_t(ph), 0);
            for (int y = 0; y < ph; ++y)
                for (int x = 0; x < pw; ++x) {
                    // Blocks are 16 luma or 8 chroma samples wide and high, so edges fall at the
                    // same place in all three planes. Luma (16, 0) gives 1 + 0, odd, hence on;
                    // (16, 16) gives 1 + 1, hence off.
                    const bool on = ((x >> (p ? 3 : 4)) + (y >> (p ? 3 : 4))) % 2;
                    data[p][size_t(y * strides[p] + x)] =
                        uint8_t(noise ? rng.bounded(256) : p == 0 ? (on ? 235 : 16) : p == 1 ? (on ? 60 : 200) : (on ? 200 : 90));
                }
        }
    }
    // The pointers are set on each call, not in the constructor, because a copied Planes would
    // otherwise still point into the rows of the one it was copied from. The result lives only as
    // long as this object.
    const uint8_t* const* planes() const
    {
        ptrs[0] = data[0].data(), ptrs[1] = data[1].data(), ptrs[2] = data[2].data();
        return ptrs;
    }
    mutable const uint8_t* ptrs[3];
};

// Converts the whole picture with a new converter, so nothing carries over from one kernel set to
// the next.
std::vector<uint8_t> fused(const Planes& in, const QSize& out, bool fullRange, const RowKernels& kernels)
{
    const int stride = out.width() * 4 + kRowRoom;
    std::vector<uint8_t> pixels(size_t(stride) * size_t(out.height()), kUntouched);
    FusedConverter converter(in.width, in.height, fullRange, out.width(), out.height(), kernels);
    converter.convert(in.planes(), in.strides, pixels.data(), stride);
    return pixels;
}

std::vector<uint8_t> libswscale(const Planes& in, const QSize& out, bool fullRange)
{
    const int stride = out.width() * 4 + kRowRoom;
    std::vector<uint8_t> pixels(size_t(stride) * size_t(out.height()), kUntouched);
    // The J format selects full-range YUV; the plain one is treated as limited range.
    SwsContext* sws = sws_getContext(in.width, in.height, fullRange ? AV_PIX_FMT_YUVJ420P : AV_PIX_FMT_YUV420P,
                                     out.width(), out.height(), AV_PIX_FMT_BGR0, SWS_AREA, nullptr, nullptr, nullptr);
    uint8_t* dst[4] = {pixels.data(), nullptr, nullptr, nullptr};
    int dstStride[4] = {stride, 0, 0, 0};
    sws_scale(sws, in.planes(), in.strides, 0, in.height, dst, dstStride);
    sws_freeContext(sws);
    return pixels;
}

std::vector<const RowKernels*> kernelSets()
{
    std::vector<const RowKernels*> sets{&RowKernels::plain()};
    // A null entry means that set is not offered and is left out; the plain kernels are in the
    // list regardless.
    for (const RowKernels* k : {RowKernels::sse2(), RowKernels::avx2()})
        if (k)
            sets.push_back(k);
    return sets;
}

} // namespace

class tst_FusedConverter : public QObject
{
    Q_OBJECT

private slots:
    void convertsAsLibswscale_data();
    void convertsAsLibswscale();
    // Qt Test looks for a data function named after the test, so this forwards to the shared table
    // and both tests run the same sizes.
    void convertsBandByBand_data() { convertsAsLibswscale_data(); }
    void convertsBandByBand();
    void takesWhatItsKernelsCan();
};

void tst_FusedConverter::convertsAsLibswscale_data()
{
    QTest::addColumn<QSize>("source");
    QTest::addColumn<QSize>("target");
    QTest::addColumn<bool>("fullRange");
    QTest::newRow("D1 into a 16-pane wall's pane") << QSize(704, 576) << QSize(424, 213) << false;
    QTest::newRow("D1 grown to the single maximised pane") << QSize(704, 576) << QSize(1708, 914) << false;
    QTest::newRow("D1 by 3.5: eight taps") << QSize(704, 576) << QSize(200, 131) << false;
    QTest::newRow("720p, full range") << QSize(1280, 720) << QSize(568, 291) << true;
    QTest::newRow("odd source") << QSize(353, 289) << QSize(200, 150) << false;
    QTest::newRow("odd source grown") << QSize(177, 145) << QSize(402, 331) << false;
    QTest::newRow("exactly half") << QSize(704, 576) << QSize(352, 288) << false;
    QTest::newRow("wider, lower") << QSize(352, 288) << QSize(480, 270) << false;
    QTest::newRow("narrower, higher") << QSize(352, 288) << QSize(200, 400) << false;
    QTest::newRow("tiny pane") << QSize(176, 144) << QSize(14, 10) << false;
    // Reduces by 16 in both directions, the steepest ratio in this table.
    QTest::newRow("two pixels") << QSize(32, 16) << QSize(2, 1) << false;
    QTest::newRow("by 15 across") << QSize(1920, 1080) << QSize(128, 72) << false;
    QTest::newRow("one partial group") << QSize(64, 48) << QSize(18, 20) << false;
}

void tst_FusedConverter::convertsAsLibswscale()
{
    QFETCH(QSize, source);
    QFETCH(QSize, target);
    QFETCH(bool, fullRange);
    QVERIFY(FusedConverter::covers(source.width(), source.height(), target.width(), target.height()));
    // Must match the stride used in fused() and libswscale(), since the rows are found by it
    // below.
    const int rowBytes = target.width() * 4, stride = rowBytes + kRowRoom;
    for (const bool noise : {false, true}) {
        const Planes in(source.width(), source.height(), noise);
        const std::vector<uint8_t> plain = fused(in, target, fullRange, RowKernels::plain());
        for (const RowKernels* kernels : kernelSets())
            QVERIFY2(fused(in, target, fullRange, *kernels) == plain, kernels->name);
        // Checking the plain output is enough, as the other sets have just been shown equal to it,
        // gaps included.
        for (int y = 0; y < target.height(); ++y) // nothing written past a row
            QVERIFY(std::all_of(plain.begin() + y * stride + rowBytes, plain.begin() + (y + 1) * stride,
                                [](uint8_t b) { return b == kUntouched; }));
        if (noise)
            continue;
        // libswscale's last rows of a picture it grows differ from its other rows by a level or two more
        // at edges like these (measured: 9 against 7 above them).
        const std::vector<uint8_t> expected = libswscale(in, target, fullRange);
        for (int y = 0; y < target.height(); ++y) {
            // Growing 576 rows to 914, for example, gives rows 912 and 913 the wider tolerance.
            const bool lastRows = target.height() > source.height() && y >= target.height() - 2;
            int worst = 0;
            for (int i = y * stride; i < y * stride + rowBytes; ++i)
                worst = std::max(worst, std::abs(int(plain[size_t(i)]) - int(expected[size_t(i)])));
            QVERIFY2(worst <= (lastRows ? kLastRowsTolerance : kTolerance),
                     qPrintable(QStringLiteral("row %1: difference %2").arg(y).arg(worst)));
        }
    }
}

// Rows converted as a decoder finishes the source's rows (bands of 16 that lag 4 behind, as deblocking
// keeps them) are the bytes of the whole conversion, though the rows not yet final hold other values.
void tst_FusedConverter::convertsBandByBand()
{
    QFETCH(QSize, source);
    QFETCH(QSize, target);
    QFETCH(bool, fullRange);
    // Noise makes nearly any row taken from the wrong place, or too early, change the result.
    const Planes in(source.width(), source.height(), true);
    const std::vector<uint8_t> whole = fused(in, target, fullRange, RowKernels::best());
    const int stride = target.width() * 4 + kRowRoom;
    std::vector<uint8_t> pixels(whole.size(), kUntouched);
    FusedConverter converter(in.width, in.height, fullRange, target.width(), target.height());
    int done = 0;
    // Luma ends run 12, 28, 44 and so on. The loop stops on output rows, and the check at its end
    // fails the test if a complete source still leaves some unconverted.
    for (int end = 12; done < target.height(); end += 16) {
        const int lumaEnd = std::min(end, source.height());
        // Halving rounds down while the picture is unfinished, as a chroma row needs both its luma
        // rows, but up at the end: 289 luma rows have 145 chroma rows, not 144.
        const int chromaEnd = lumaEnd == source.height() ? (source.height() + 1) / 2 : lumaEnd / 2;
        // A fresh copy each round restores the true values of rows that have since become final.
        Planes partial = in;
        for (int p = 0; p < 3; ++p) {
            const size_t finalBytes = size_t(partial.strides[p]) * size_t(p ? chromaEnd : lumaEnd);
            // Unfinished rows become 255 in luma and 0 in chroma, so an output row that reads them
            // too early differs from the whole conversion.
            std::fill(partial.data[p].begin() + long(finalBytes), partial.data[p].end(), uint8_t(p ? 0 : 255));
        }
        // The row count may stay the same when a band completes no output row, and convertRows
        // then gets an empty range, but it must never fall.
        const int ready = converter.rowsWithin(lumaEnd, chromaEnd);
        QVERIFY(ready >= done);
        converter.convertRows(partial.planes(), partial.strides, pixels.data(), stride, done, ready);
        done = ready;
        QVERIFY2(lumaEnd < source.height() || done == target.height(), "rows left once the source is whole");
    }
    QVERIFY(pixels == whole);
}

void tst_FusedConverter::takesWhatItsKernelsCan()
{
    struct Case
    {
        QSize source, target;
        bool covered;
    };
    // The refused reductions include 1920 to 100 across (19.2 times) and 1080 to 60 down (18
    // times), while 15 times both ways is accepted. An 8x8 source and a target of zero width are
    // refused too.
    const Case cases[] = {
        {{704, 576}, {1708, 914}, true}, {{1920, 1080}, {128, 72}, true},  {{1920, 1080}, {100, 72}, false},
        {{1920, 1080}, {128, 60}, false}, {{704, 576}, {1, 213}, false},   {{704, 576}, {424, 1}, false},
        {{8, 8}, {16, 16}, false},       {{704, 576}, {0, 213}, false},
    };
    for (const Case& c : cases)
        QVERIFY2(FusedConverter::covers(c.source.width(), c.source.height(), c.target.width(), c.target.height()) ==
                     c.covered,
                 qPrintable(QStringLiteral("%1x%2 to %3x%4")
                                .arg(c.source.width())
                                .arg(c.source.height())
                                .arg(c.target.width())
                                .arg(c.target.height())));
}

// No application object is created, as these tests need no event loop or window.
QTEST_APPLESS_MAIN(tst_FusedConverter)

#include "tst_FusedConverter.moc"
