// The scaler must give what a one-off libswscale conversion into the columns the picture is drawn in
// gives, and make a context only when the picture or the target changes.
#include "PictureScaler.h"
#include "ReferenceConversion.h"
#include "TestStream.h"

#include <QGuiApplication>
#include <QTest>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/frame.h>
#include <libswscale/swscale.h>
}

#include <map>
#include <memory>
#include <vector>

namespace {

struct FrameFree
{
    void operator()(AVFrame* f) const { av_frame_free(&f); }
};
using Frame = std::unique_ptr<AVFrame, FrameFree>;

std::vector<Frame> decode(const QList<TestStream::Unit>& units)
{
    std::vector<Frame> frames;
    const AVCodec* codec = avcodec_find_decoder(AV_CODEC_ID_H264);
    AVCodecContext* ctx = avcodec_alloc_context3(codec);
    ctx->thread_count = 1;
    avcodec_open2(ctx, codec, nullptr);
    AVPacket* packet = av_packet_alloc();
    for (const TestStream::Unit& u : units) {
        av_new_packet(packet, int(u.data.size()));
        memcpy(packet->data, u.data.constData(), size_t(u.data.size()));
        avcodec_send_packet(ctx, packet);
        av_packet_unref(packet);
        for (Frame f(av_frame_alloc()); avcodec_receive_frame(ctx, f.get()) == 0; f.reset(av_frame_alloc()))
            frames.push_back(std::move(f));
    }
    av_packet_free(&packet);
    avcodec_free_context(&ctx);
    return frames;
}

const std::vector<Frame>& frames(const QSize& size)
{
    static std::map<std::pair<int, int>, std::vector<Frame>> cache;
    auto& f = cache[{size.width(), size.height()}];
    if (f.empty())
        f = decode(TestStream::encode(size, 25, 3));
    return f;
}

int bytesPerPixel(AVPixelFormat format)
{
    return format == AV_PIX_FMT_BGR0 ? 4 : 2;
}

QByteArray scaled(PictureScaler& scaler, const AVFrame* picture, AVPixelFormat format, const QSize& size, bool smooth)
{
    const int stride = size.width() * bytesPerPixel(format);
    QByteArray out(stride * size.height(), '\0');
    if (!scaler.scale(picture, format, size.width(), size.height(), smooth, reinterpret_cast<uint8_t*>(out.data()),
                      stride))
        return {};
    return out;
}

} // namespace

Q_DECLARE_METATYPE(ReferenceConversion::Drawn)

class tst_PictureScaler : public QObject
{
    Q_OBJECT

private slots:
    void matchesAOneOffConversion_data();
    void matchesAOneOffConversion();
    void makesAContextOnlyWhenSomethingChanges();
    void refusesWhatCannotBeScaled();
};

void tst_PictureScaler::matchesAOneOffConversion_data()
{
    QTest::addColumn<QSize>("source");
    QTest::addColumn<QSize>("target");
    QTest::addColumn<int>("format");
    QTest::addColumn<bool>("smooth");
    QTest::addColumn<ReferenceConversion::Drawn>("drawn");
    using D = ReferenceConversion::Drawn;
    const int bgr = AV_PIX_FMT_BGR0;
    QTest::newRow("CIF enlarged, 32 bit") << QSize(352, 288) << QSize(480, 320) << bgr << false
                                          << D{0, 480, SWS_AREA, D::None};
    QTest::newRow("CIF wider and lower") << QSize(352, 288) << QSize(480, 270) << bgr << false
                                         << D{0, 480, SWS_AREA, D::RowsFirst};
    QTest::newRow("CIF enlarged, smooth") << QSize(352, 288) << QSize(480, 270) << bgr << true
                                          << D{0, 480, SWS_BICUBIC, D::None};
    QTest::newRow("own size, 16 bit") << QSize(352, 288) << QSize(352, 288) << int(AV_PIX_FMT_RGB565LE) << false
                                      << D{0, 352, SWS_AREA, D::None};
    // Widths off the multiples of 8: drawn narrower, centred.
    QTest::newRow("720p down, odd width") << QSize(1280, 720) << QSize(333, 187) << bgr << false
                                          << D{2, 328, SWS_AREA, D::RowsFirst};
    QTest::newRow("720p down, odd width, smooth") << QSize(1280, 720) << QSize(333, 187) << bgr << true
                                                  << D{2, 328, SWS_BICUBIC, D::None};
    QTest::newRow("D1 to a 16-pane wall's pane") << QSize(704, 576) << QSize(425, 213) << bgr << false
                                                 << D{0, 424, SWS_AREA, D::RowsFirst};
    QTest::newRow("D1 to 7 columns over") << QSize(704, 576) << QSize(319, 200) << bgr << false
                                          << D{3, 312, SWS_AREA, D::RowsFirst};
    QTest::newRow("narrow target") << QSize(176, 144) << QSize(6, 4) << bgr << false << D{0, 6, SWS_AREA, D::RowsFirst};
    // Lower than the picture: the rows are averaged first (fixed-point weights: within a level or two of
    // the exact mean, which moves a colour by a few levels more); exactly half: the 2x2 blocks, converted
    // at the same size.
    QTest::newRow("D1 halved") << QSize(704, 576) << QSize(352, 288) << bgr << false << D{0, 352, SWS_AREA, D::Halved};
    QTest::newRow("D1 halved, one column over") << QSize(704, 576) << QSize(353, 288) << bgr << false
                                                << D{0, 352, SWS_AREA, D::Halved};
    QTest::newRow("D1 halved, smooth") << QSize(704, 576) << QSize(352, 288) << bgr << true
                                       << D{0, 352, SWS_BICUBIC, D::None};
    QTest::newRow("a quarter: rows first") << QSize(1280, 720) << QSize(320, 180) << bgr << false
                                           << D{0, 320, SWS_AREA, D::RowsFirst};
    QTest::newRow("half to an odd height: rows first") << QSize(706, 578) << QSize(353, 289) << bgr << false
                                                       << D{0, 352, SWS_AREA, D::RowsFirst};
}

void tst_PictureScaler::matchesAOneOffConversion()
{
    QFETCH(QSize, source);
    QFETCH(QSize, target);
    QFETCH(int, format);
    QFETCH(bool, smooth);
    QFETCH(ReferenceConversion::Drawn, drawn);
    const std::vector<Frame>& pictures = frames(source);
    QVERIFY(pictures.size() >= 3);
    PictureScaler scaler;
    const int stride = target.width() * bytesPerPixel(AVPixelFormat(format));
    // Every picture through the same context, as the player draws a stream; the borders are cleared
    // also where the pixels held something else.
    for (const Frame& f : pictures) {
        QByteArray out(stride * target.height(), '\x5a');
        QVERIFY(scaler.scale(f.get(), AVPixelFormat(format), target.width(), target.height(), smooth,
                             reinterpret_cast<uint8_t*>(out.data()), stride));
        const QByteArray expected = ReferenceConversion::convert(f.get(), AVPixelFormat(format), target, drawn, stride);
        if (drawn.step != ReferenceConversion::Drawn::RowsFirst) {
            QCOMPARE(out, expected);
            continue;
        }
        int worst = 0;
        for (int i = 0; i < out.size(); ++i)
            worst = qMax(worst, qAbs(int(uint8_t(out[i])) - int(uint8_t(expected[i]))));
        QVERIFY2(worst <= 8, qPrintable(QStringLiteral("difference %1").arg(worst)));
    }
}

void tst_PictureScaler::makesAContextOnlyWhenSomethingChanges()
{
    const std::vector<Frame>& cif = frames(QSize(352, 288));
    const std::vector<Frame>& qcif = frames(QSize(176, 144));
    PictureScaler scaler;
    struct Step
    {
        const AVFrame* picture;
        AVPixelFormat format;
        QSize target;
        bool smooth;
        int contexts; // made so far
    };
    const Step steps[] = {
        {cif[0].get(), AV_PIX_FMT_BGR0, {480, 270}, false, 1},
        {cif[1].get(), AV_PIX_FMT_BGR0, {480, 270}, false, 1},
        {cif[2].get(), AV_PIX_FMT_BGR0, {480, 270}, false, 1},
        {cif[0].get(), AV_PIX_FMT_BGR0, {640, 360}, false, 2}, // window resized
        {cif[1].get(), AV_PIX_FMT_BGR0, {640, 360}, true, 3},  // quality changed
        {cif[2].get(), AV_PIX_FMT_BGR0, {640, 360}, true, 3},
        {qcif[0].get(), AV_PIX_FMT_BGR0, {640, 360}, true, 4}, // stream changed size
        {qcif[1].get(), AV_PIX_FMT_RGB565LE, {640, 360}, true, 5},
    };
    for (const Step& s : steps) {
        QVERIFY(!scaled(scaler, s.picture, s.format, s.target, s.smooth).isEmpty());
        QCOMPARE(scaler.contextsMade(), s.contexts);
    }
}

void tst_PictureScaler::refusesWhatCannotBeScaled()
{
    PictureScaler scaler;
    uint8_t pixels[64];
    const AVFrame* picture = frames(QSize(176, 144))[0].get();
    QVERIFY(!scaler.scale(nullptr, AV_PIX_FMT_BGR0, 4, 4, false, pixels, 16));
    QVERIFY(!scaler.scale(picture, AV_PIX_FMT_BGR0, 0, 4, false, pixels, 16));
    QVERIFY(!scaler.scale(picture, AV_PIX_FMT_BGR0, 4, 4, false, nullptr, 16));
    QVERIFY(!scaler.scale(picture, AV_PIX_FMT_NONE, 4, 4, false, pixels, 16));
    QCOMPARE(scaler.contextsMade(), 0);
    QVERIFY(scaler.scale(picture, AV_PIX_FMT_BGR0, 4, 4, false, pixels, 16));
}

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv); // the test pictures are drawn with fonts
    tst_PictureScaler t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_PictureScaler.moc"
