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

// Decodes short H.264 test streams, runs each picture through a PictureScaler and compares the
// bytes with what ReferenceConversion gives for the same picture. Decoded pictures are kept per
// size for the whole run, so tests share them and only borrow pointers. A table names, for each
// source, target, format and quality, the columns the picture should occupy and the conversion it
// should match. Two further tests use the scaler's context count to check when a context is made,
// and that refused input makes none.
struct FrameFree
{
    void operator()(AVFrame* f) const { av_frame_free(&f); }
};
using Frame = std::unique_ptr<AVFrame, FrameFree>;

// One thread keeps the decoder from holding pictures back for frame threading. No flush packet is
// sent at the end, so a picture still held by the decoder would be missing from the result, which
// is why matchesAOneOffConversion checks the count.
std::vector<Frame> decode(const QList<TestStream::Unit>& units)
{
    std::vector<Frame> frames;
    const AVCodec* codec = avcodec_find_decoder(AV_CODEC_ID_H264);
    AVCodecContext* ctx = avcodec_alloc_context3(codec);
    ctx->thread_count = 1;
    avcodec_open2(ctx, codec, nullptr);
    AVPacket* packet = av_packet_alloc();
    for (const TestStream::Unit& u : units) {
        // av_new_packet adds the zeroed padding that the decoder needs after the data, which the
        // unit's own bytes need not have.
        av_new_packet(packet, int(u.data.size()));
        memcpy(packet->data, u.data.constData(), size_t(u.data.size()));
        avcodec_send_packet(ctx, packet);
        av_packet_unref(packet);
        // A unit may give no picture or several. Each picture is moved into the list, so the next
        // receive needs a newly allocated frame; the one left over when receiving fails is freed
        // with f.
        for (Frame f(av_frame_alloc()); avcodec_receive_frame(ctx, f.get()) == 0; f.reset(av_frame_alloc()))
            frames.push_back(std::move(f));
    }
    av_packet_free(&packet);
    avcodec_free_context(&ctx);
    return frames;
}

// The reference stays valid while other sizes are added, since a std::map does not move its
// elements. makesAContextOnlyWhenSomethingChanges relies on this, holding two sizes at once.
const std::vector<Frame>& frames(const QSize& size)
{
    static std::map<std::pair<int, int>, std::vector<Frame>> cache;
    auto& f = cache[{size.width(), size.height()}];
    // Empty means not decoded yet; a decode that gave nothing is tried again on the next call.
    if (f.empty())
        f = decode(TestStream::encode(size, 25, 3));
    return f;
}

int bytesPerPixel(AVPixelFormat format)
{
    return format == AV_PIX_FMT_BGR0 ? 4 : 2;
}

// Scales into tightly packed rows, 480 x 4 = 1920 bytes for 480 columns of BGR0. An empty result
// means that the scaler refused.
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

// Lets QTest carry the type in a table column and QFETCH read it back.
Q_DECLARE_METATYPE(ReferenceConversion::Drawn)

class tst_PictureScaler : public QObject
{
    Q_OBJECT

private slots:
    // QTest pairs the two by the _data suffix: the first fills the table, the second runs once for
    // each of its rows.
    void matchesAOneOffConversion_data();
    void matchesAOneOffConversion();
    void makesAContextOnlyWhenSomethingChanges();
    void refusesWhatCannotBeScaled();
};

// The first two numbers of each D are the left column and width that placement() must report. The
// flags and the step tell ReferenceConversion how to make the expected picture, and with that how
// much difference is tolerated.
void tst_PictureScaler::matchesAOneOffConversion_data()
{
    QTest::addColumn<QSize>("source");
    QTest::addColumn<QSize>("target");
    QTest::addColumn<int>("format");
    QTest::addColumn<bool>("smooth");
    QTest::addColumn<ReferenceConversion::Drawn>("drawn");
    using D = ReferenceConversion::Drawn;
    const int bgr = AV_PIX_FMT_BGR0, rgb565 = AV_PIX_FMT_RGB565LE;
    // Fast quality into 32 bits, scaled: the player's own conversion, at the pane's width rounded down to
    // even (the last column of an odd width black).
    QTest::newRow("CIF enlarged") << QSize(352, 288) << QSize(480, 320) << bgr << false << D{0, 480, SWS_AREA, D::Fused};
    QTest::newRow("CIF wider and lower") << QSize(352, 288) << QSize(480, 270) << bgr << false
                                         << D{0, 480, SWS_AREA, D::Fused};
    QTest::newRow("own size: libswscale's unscaled converter") << QSize(352, 288) << QSize(352, 288) << bgr << false
                                                               << D{0, 352, SWS_AREA, D::None};
    QTest::newRow("720p down, odd size") << QSize(1280, 720) << QSize(333, 187) << bgr << false
                                         << D{0, 332, SWS_AREA, D::Fused};
    QTest::newRow("D1 halved") << QSize(704, 576) << QSize(352, 288) << bgr << false << D{0, 352, SWS_AREA, D::Fused};
    QTest::newRow("a quarter") << QSize(1280, 720) << QSize(320, 180) << bgr << false << D{0, 320, SWS_AREA, D::Fused};
    QTest::newRow("odd chroma, odd target") << QSize(706, 578) << QSize(353, 289) << bgr << false
                                            << D{0, 352, SWS_AREA, D::Fused};
    QTest::newRow("small pane") << QSize(704, 576) << QSize(97, 41) << bgr << false << D{0, 96, SWS_AREA, D::Fused};
    // The panes of the main window's layouts, maximised and at its normal size.
    const QSize panes[] = {{1709, 914}, {853, 447}, {568, 291}, {425, 213},
                           {813, 587},  {405, 283}, {269, 182}, {201, 131}};
    // Sixteen rows, each with the pane's width rounded down to even: 1709 gives 1708, and 568
    // stays.
    for (const QSize& picture : {QSize(704, 576), QSize(1280, 720)})
        for (const QSize& pane : panes)
            QTest::addRow("%dx%d into %dx%d", picture.width(), picture.height(), pane.width(), pane.height())
                << picture << pane << bgr << false << D{0, pane.width() / 2 * 2, SWS_AREA, D::Fused};
    // Shrunk by more than the one-pass conversion takes: libswscale, on the width rounded down to a
    // multiple of 8 (centred), after the rows are averaged down to the pane's height.
    QTest::newRow("narrow target") << QSize(176, 144) << QSize(6, 4) << bgr << false << D{0, 6, SWS_AREA, D::RowsFirst};
    // A width below 8 is kept as it is, since rounding down to a multiple of 8 would leave no
    // columns.
    QTest::newRow("one pixel") << QSize(704, 576) << QSize(1, 1) << bgr << false << D{0, 1, SWS_AREA, D::RowsFirst};
    QTest::newRow("one column") << QSize(704, 576) << QSize(1, 213) << bgr << false << D{0, 1, SWS_AREA, D::RowsFirst};
    QTest::newRow("one row") << QSize(704, 576) << QSize(425, 1) << bgr << false << D{0, 424, SWS_AREA, D::RowsFirst};
    // The height alone decides here: 576 rows into 30 is 19.2 to 1, while 576 into 41 in the small
    // pane, about 14 to 1, is still Fused. The width 319 rounds down to 312, and half of the 7
    // spare columns, rounded down, puts the picture at 3.
    QTest::newRow("D1 into 30 rows, odd width") << QSize(704, 576) << QSize(319, 30) << bgr << false
                                                << D{3, 312, SWS_AREA, D::RowsFirst};
    // Smooth quality: one bicubic pass.
    QTest::newRow("CIF enlarged, smooth") << QSize(352, 288) << QSize(480, 270) << bgr << true
                                          << D{0, 480, SWS_BICUBIC, D::None};
    // The same pane gets 332 columns from 0 at fast quality; here 333 rounds down to 328 and the 5
    // spare columns put it at 2.
    QTest::newRow("720p down, odd width, smooth") << QSize(1280, 720) << QSize(333, 187) << bgr << true
                                                  << D{2, 328, SWS_BICUBIC, D::None};
    QTest::newRow("D1 halved, smooth") << QSize(704, 576) << QSize(352, 288) << bgr << true
                                       << D{0, 352, SWS_BICUBIC, D::None};
    // 16 bits: libswscale's paths.
    QTest::newRow("own size, 16 bit") << QSize(352, 288) << QSize(352, 288) << rgb565 << false
                                      << D{0, 352, SWS_AREA, D::None};
    QTest::newRow("D1 halved, 16 bit") << QSize(704, 576) << QSize(352, 288) << rgb565 << false
                                       << D{0, 352, SWS_AREA, D::Halved};
    // 353 rounds down to 352, exactly half of 704, so the halving step still applies.
    QTest::newRow("D1 halved, one column over, 16 bit") << QSize(704, 576) << QSize(353, 288) << rgb565 << false
                                                        << D{0, 352, SWS_AREA, D::Halved};
    QTest::newRow("CIF enlarged, 16 bit") << QSize(352, 288) << QSize(480, 320) << rgb565 << false
                                          << D{0, 480, SWS_AREA, D::None};
}

void tst_PictureScaler::matchesAOneOffConversion()
{
    QFETCH(QSize, source);
    QFETCH(QSize, target);
    QFETCH(int, format);
    QFETCH(bool, smooth);
    QFETCH(ReferenceConversion::Drawn, drawn);
    const std::vector<Frame>& pictures = frames(source);
    // Without this, a stream that decoded to nothing would pass, as the loop below would compare
    // nothing.
    QVERIFY(pictures.size() >= 3);
    PictureScaler scaler;
    // Rows with room to spare, as an X image has: the player's own conversion writes nothing past a row's
    // pixels (libswscale may).
    const int rowBytes = target.width() * bytesPerPixel(AVPixelFormat(format)), stride = rowBytes + 12;
    const int tolerance = ReferenceConversion::tolerance(drawn);
    // Every picture through the same context, as the player draws a stream; the borders are cleared
    // also where the pixels held something else.
    for (const Frame& f : pictures) {
        // The filler serves two checks: a border column left uncleared differs by 90 from a black
        // one, and a changed byte after the row's pixels shows a write past its end.
        QByteArray out(stride * target.height(), '\x5a');
        QVERIFY(scaler.scale(f.get(), AVPixelFormat(format), target.width(), target.height(), smooth,
                             reinterpret_cast<uint8_t*>(out.data()), stride));
        QCOMPARE(scaler.placement().x, drawn.x);
        QCOMPARE(scaler.placement().width, drawn.width);
        const QByteArray expected = ReferenceConversion::convert(f.get(), AVPixelFormat(format), target, drawn, stride);
        int worst = 0;
        for (int y = 0; y < target.height(); ++y) {
            // Border columns are compared too, but not the 12 spare bytes. The casts to uint8_t
            // matter where char is signed: 255 against 0 would otherwise count as a difference of
            // 1.
            for (int i = y * stride; i < y * stride + rowBytes; ++i)
                worst = qMax(worst, qAbs(int(uint8_t(out[i])) - int(uint8_t(expected[i]))));
            if (drawn.step == ReferenceConversion::Drawn::Fused)
                QVERIFY2(out.mid(y * stride + rowBytes, stride - rowBytes) == QByteArray(stride - rowBytes, '\x5a'),
                         qPrintable(QStringLiteral("row %1 written past its end").arg(y)));
        }
        QVERIFY2(worst <= tolerance, qPrintable(QStringLiteral("difference %1").arg(worst)));
    }
}

// One scaler goes through all the steps, so the counts add up and the order of the steps matters.
// Going to another picture of the same size must not raise the count.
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
    // Each step that raises the count changes one thing besides the picture: the target, the
    // quality, the source size, and in the last step the pixel format.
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

// Each refused call has one bad argument: no picture, no width, no output or no format. The count
// of 0 shows that they are turned down before a context is made, and the last call that the same
// scaler still works afterwards.
void tst_PictureScaler::refusesWhatCannotBeScaled()
{
    PictureScaler scaler;
    // Exactly 4 rows of 4 BGR0 pixels, at the stride of 16 used below.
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
    // The result is nonzero when a test fails and becomes the exit status.
    return QTest::qExec(&t, argc, argv);
}

#include "tst_PictureScaler.moc"
