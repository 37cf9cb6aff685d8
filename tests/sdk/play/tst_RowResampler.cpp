// Rows averaged down to a height: each output row the mean of the source rows it covers, weighted by how
// much of each it covers, to within the rounding of the fixed-point weights (a level or two for the factors
// of a pane wall).
#include "RowResampler.h"

#include <QRandomGenerator>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <vector>

class tst_RowResampler : public QObject
{
    Q_OBJECT

private slots:
    void averagesTheRowsEachCovers_data();
    void averagesTheRowsEachCovers();
    void keepsAFlatPlaneExact();
};

void tst_RowResampler::averagesTheRowsEachCovers_data()
{
    QTest::addColumn<int>("srcRows");
    QTest::addColumn<int>("dstRows");
    QTest::addColumn<double>("scale"); // 0: srcRows / dstRows
    QTest::newRow("D1 luma into a 16-pane wall") << 576 << 213 << 0.0;
    QTest::newRow("its chroma, sited as the luma") << 288 << 107 << 576.0 / 213;
    QTest::newRow("720p luma, by more than 3") << 720 << 213 << 0.0;
    QTest::newRow("one row less") << 289 << 288 << 0.0;
    QTest::newRow("exactly a third") << 300 << 100 << 0.0;
    QTest::newRow("odd chroma of an odd picture") << 289 << 73 << 578.0 / 145;
    QTest::newRow("same height") << 144 << 144 << 0.0;
    QTest::newRow("1080p into a 16-pane wall at the normal size") << 1080 << 131 << 0.0;
}

void tst_RowResampler::averagesTheRowsEachCovers()
{
    QFETCH(int, srcRows);
    QFETCH(int, dstRows);
    QFETCH(double, scale);
    const int width = 37, srcStride = 48, dstStride = 40;
    QRandomGenerator rng(7);
    std::vector<uint8_t> src(size_t(srcStride) * size_t(srcRows));
    for (int y = 0; y < srcRows; ++y)
        for (int x = 0; x < width; ++x) // stripes, noise and full-range steps
            src[size_t(y * srcStride + x)] = uint8_t(x < 12 ? (y % 2) * 255 : x < 24 ? rng.bounded(256) : (y / 3 % 2) * 255);
    std::vector<uint8_t> dst(size_t(dstStride) * size_t(dstRows), 0x5a);
    RowResampler rows(srcRows, dstRows, scale);
    rows.resample(src.data(), srcStride, width, dst.data(), dstStride);

    const double s = scale > 0 ? scale : double(srcRows) / dstRows;
    int worst = 0;
    double total = 0;
    for (int y = 0; y < dstRows; ++y) {
        const double top = std::min(y * s, srcRows - 1.0), bottom = std::min((y + 1) * s, double(srcRows));
        for (int x = 0; x < width; ++x) {
            double sum = 0;
            for (int r = int(top); r < bottom; ++r)
                sum += (std::min<double>(r + 1, bottom) - std::max<double>(r, top)) * src[size_t(r * srcStride + x)];
            const double error = std::abs(dst[size_t(y * dstStride + x)] - sum / (bottom - top));
            worst = std::max(worst, int(std::lround(error)));
            total += error;
        }
        QCOMPARE(dst[size_t(y * dstStride + width)], uint8_t(0x5a)); // nothing written past the width
    }
    QVERIFY2(worst <= 2, qPrintable(QStringLiteral("largest error %1").arg(worst)));
    QVERIFY2(total / (width * dstRows) < 0.5, qPrintable(QStringLiteral("mean error %1").arg(total / (width * dstRows))));
}

void tst_RowResampler::keepsAFlatPlaneExact()
{
    // The weights of every output row sum to one, also where many rows make one (where the error of a
    // plane with detail grows with the factor).
    const int sizes[][2] = {{2160, 131}, {37, 1}, {577, 576}, {1081, 7}};
    for (const auto& size : sizes) {
        for (const uint8_t value : {uint8_t(0), uint8_t(1), uint8_t(128), uint8_t(255)}) {
            std::vector<uint8_t> src(size_t(size[0]) * 16, value), dst(size_t(size[1]) * 16, 0x5a);
            RowResampler rows(size[0], size[1]);
            rows.resample(src.data(), 16, 16, dst.data(), 16);
            QVERIFY2(std::all_of(dst.begin(), dst.end(), [&](uint8_t v) { return v == value; }),
                     qPrintable(QStringLiteral("%1 to %2 rows of %3").arg(size[0]).arg(size[1]).arg(value)));
        }
    }
}

QTEST_APPLESS_MAIN(tst_RowResampler)

#include "tst_RowResampler.moc"
