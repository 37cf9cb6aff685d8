// The decoder against a plain libavcodec decode of streams from encoder settings the devices' own
// streams do not use: pictures in display order with their own times, none lost at the end.
#include "TestStream.h"
#include "VideoDecoder.h"

#include <QGuiApplication>
#include <QTest>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/frame.h>
#include <libavutil/log.h>
}

#include <cstdarg>
#include <cstdio>
#include <vector>

using TestStream::Unit;

namespace {

// The luma and chroma bytes of a picture.
QByteArray planes(const AVFrame* f)
{
    // Assumes 8-bit planar 4:2:0 pictures: one byte per sample and two chroma planes of half the
    // width and height.
    QByteArray out;
    for (int plane = 0; plane < 3; ++plane) {
        const int shift = plane == 0 ? 0 : 1;
        // Chroma sizes are rounded up: a width of 706 gives 353, and an odd width of 5 would give
        // (5 + 1) >> 1 = 3. For luma the shift is 0 and the size stays as it is.
        const int w = (f->width + shift) >> shift, h = (f->height + shift) >> shift;
        // Rows are copied one at a time because linesize may be larger than the width. With the
        // padding included, two equal pictures could compare as different.
        for (int y = 0; y < h; ++y)
            out.append(reinterpret_cast<const char*>(f->data[plane] + y * f->linesize[plane]), w);
    }
    return out;
}

// A decoder with libavcodec's defaults (reordering as the stream says), drained at the end.
QList<QByteArray> referenceDecode(const QList<Unit>& units)
{
    QList<QByteArray> pictures;
    const AVCodec* codec = avcodec_find_decoder(AV_CODEC_ID_H264);
    AVCodecContext* ctx = avcodec_alloc_context3(codec);
    // Has to be set before avcodec_open2. With a single thread no frames are held back by frame
    // threading, only by reordering.
    ctx->thread_count = 1;
    avcodec_open2(ctx, codec, nullptr);
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    // Takes pictures until the decoder reports something other than success, which means that it
    // wants more input or, after draining, that it has reached the end.
    auto receive = [&] {
        while (avcodec_receive_frame(ctx, frame) == 0)
            pictures << planes(frame);
    };
    for (const Unit& u : units) {
        // The unit is copied into a packet of libavcodec's own because the decoder may read a
        // little past the end of the data; av_new_packet allocates the padding for that.
        av_new_packet(packet, int(u.data.size()));
        memcpy(packet->data, u.data.constData(), size_t(u.data.size()));
        avcodec_send_packet(ctx, packet);
        av_packet_unref(packet);
        receive();
    }
    // A null packet starts draining. Without it the pictures still held for reordering would be
    // missing at the end of the list.
    avcodec_send_packet(ctx, nullptr);
    receive();
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&ctx);
    return pictures;
}

// libavutil's log while a test looks at it: every message of warning level or worse.
QStringList g_complaints;

void recordComplaint(void*, int level, const char* format, va_list args)
{
    // libavutil's levels grow as messages get less serious: an error is 16, a warning 24 and an
    // info message 32, so the larger numbers are dropped.
    if (level > AV_LOG_WARNING)
        return;
    char line[1024];
    // Longer messages are cut to the buffer, which still leaves 1023 characters.
    vsnprintf(line, sizeof line, format, args);
    g_complaints << QString::fromUtf8(line).trimmed();
}

H264Encoder::Options options(const QString& profile, int bFrames, bool pyramid, int fpsNum = 25, int fpsDen = 1)
{
    H264Encoder::Options o;
    o.profile = profile;
    o.bFrames = bFrames;
    o.bPyramid = pyramid;
    o.fpsNum = fpsNum;
    o.fpsDen = fpsDen;
    return o;
}

} // namespace

// Lets QTest store the encoder options in a data column and QFETCH read them back. The macro has
// to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(H264Encoder::Options)

class tst_VideoDecoder : public QObject
{
    Q_OBJECT

private slots:
    void picturesKeepTheirOwnTimes_data();
    void picturesKeepTheirOwnTimes();
    void frameIntervalFromTheStream_data();
    void frameIntervalFromTheStream();
    void flushForgetsHeldPictures();
    void joinedBetweenKeyFramesStartsAtTheNext_data();
    void joinedBetweenKeyFramesStartsAtTheNext();
};

void tst_VideoDecoder::picturesKeepTheirOwnTimes_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<H264Encoder::Options>("settings");
    QTest::newRow("baseline") << QSize(352, 288) << options(QStringLiteral("baseline"), 0, false);
    QTest::newRow("main, 2 B-frames") << QSize(704, 576) << options(QStringLiteral("main"), 2, false);
    // With B-frames the units arrive in decoding order, which differs from display order, so the
    // decoder must reorder both the pictures and their times.
    QTest::newRow("high, B-pyramid") << QSize(352, 288) << options(QStringLiteral("high"), 3, true);
    // Neither 706 nor 290 is a multiple of the 16-pixel macroblock, so the decoded picture has to
    // be cropped. 25 over 2 is 12.5 pictures a second.
    QTest::newRow("high, odd width, 12.5 fps") << QSize(706, 290) << options(QStringLiteral("high"), 2, true, 25, 2);
}

void tst_VideoDecoder::picturesKeepTheirOwnTimes()
{
    QFETCH(QSize, size);
    QFETCH(H264Encoder::Options, settings);
    const int frames = 30;
    const QList<Unit> units = TestStream::encode(size, settings, frames);
    QCOMPARE(units.size(), frames);
    const QList<QByteArray> reference = referenceDecode(units);
    // The reference has to be complete itself before it can serve as the measure for the decoder.
    QCOMPARE(reference.size(), frames);

    VideoDecoder decoder;
    QVERIFY(decoder.isOpen());
    std::vector<DecodedPicture> pictures;
    // The send time is the timestamp plus 7, so the checks below can tell whether both values of a
    // picture come from the same unit.
    for (const Unit& u : units)
        decoder.decode(reinterpret_cast<const uint8_t*>(u.data.constData()), size_t(u.data.size()), u.timestampUs,
                       u.timestampUs + 7, pictures);
    // The last pictures are still held for reordering when the units run out; drain appends them
    // to the same vector.
    decoder.drain(pictures);
    QCOMPARE(int(pictures.size()), frames);
    // 1000000 * 1 / 25 gives 40000, and at 12.5 pictures a second 1000000 * 2 / 25 gives 80000.
    const int64_t interval = int64_t(1000000) * settings.fpsDen / settings.fpsNum;
    for (int i = 0; i < frames; ++i) {
        const DecodedPicture& p = pictures[size_t(i)];
        QVERIFY(p.timed);
        QCOMPARE(p.timestampUs, i * interval);     // display order
        QCOMPARE(p.sendTimeUs, p.timestampUs + 7); // the picture's own unit's send time
        QVERIFY2(planes(p.frame) == reference[i], qPrintable(QStringLiteral("picture %1").arg(i)));
    }
    // The receiver of the pictures owns their frames; clearing the vector without this loop would
    // leak them.
    for (DecodedPicture& p : pictures)
        av_frame_free(&p.frame);

    // Untimed units give untimed pictures; the decoder takes a stream again after draining.
    pictures.clear();
    for (const Unit& u : units)
        decoder.decode(reinterpret_cast<const uint8_t*>(u.data.constData()), size_t(u.data.size()),
                       VideoDecoder::kNoTime, 0, pictures);
    decoder.drain(pictures);
    QCOMPARE(int(pictures.size()), frames);
    for (DecodedPicture& p : pictures) {
        QVERIFY(!p.timed);
        QCOMPARE(p.sendTimeUs, 0);
        av_frame_free(&p.frame);
    }
}

void tst_VideoDecoder::frameIntervalFromTheStream_data()
{
    QTest::addColumn<int>("fpsNum");
    QTest::addColumn<int>("fpsDen");
    QTest::addColumn<qint64>("interval");
    QTest::newRow("25") << 25 << 1 << qint64(40000);
    // 1000000 * 2 / 25 = 80000 microseconds.
    QTest::newRow("12.5") << 25 << 2 << qint64(80000);
    QTest::newRow("50") << 50 << 1 << qint64(20000);
}

void tst_VideoDecoder::frameIntervalFromTheStream()
{
    QFETCH(int, fpsNum);
    QFETCH(int, fpsDen);
    QFETCH(qint64, interval);
    const QList<Unit> units = TestStream::encode(QSize(176, 144), options(QStringLiteral("main"), 0, false, fpsNum, fpsDen), 2);
    VideoDecoder decoder;
    // Before any unit has been decoded the interval is 0, which stands for not known.
    QCOMPARE(decoder.frameIntervalUs(), 0);
    std::vector<DecodedPicture> pictures;
    // Only the first unit goes in, and it carries no time. The interval therefore cannot come from
    // the distance between two timestamps, only from what the stream says about itself.
    decoder.decode(reinterpret_cast<const uint8_t*>(units[0].data.constData()), size_t(units[0].data.size()),
                   VideoDecoder::kNoTime, 0, pictures);
    QCOMPARE(decoder.frameIntervalUs(), interval);
    for (DecodedPicture& p : pictures)
        av_frame_free(&p.frame);
}

void tst_VideoDecoder::flushForgetsHeldPictures()
{
    // After a jump nothing of the old stream comes out, not even a picture held for reordering.
    const QList<Unit> units = TestStream::encode(QSize(176, 144), options(QStringLiteral("main"), 2, false), 12);
    VideoDecoder decoder;
    std::vector<DecodedPicture> pictures;
    for (const Unit& u : units.mid(0, 6))
        decoder.decode(reinterpret_cast<const uint8_t*>(u.data.constData()), size_t(u.data.size()), u.timestampUs,
                       0, pictures);
    const size_t before = pictures.size();
    // Fewer pictures than units shows that the decoder is holding at least one back. If it held
    // none, the check after the flush would prove nothing.
    QVERIFY(before < 6);
    decoder.flush();
    decoder.drain(pictures);
    // The drain must add nothing, since the flush has dropped the held pictures.
    QCOMPARE(pictures.size(), before);
    for (DecodedPicture& p : pictures)
        av_frame_free(&p.frame);
}

void tst_VideoDecoder::joinedBetweenKeyFramesStartsAtTheNext_data()
{
    QTest::addColumn<H264Encoder::Options>("settings");
    QTest::addColumn<bool>("afterFlush"); // joined at open, or going on after a jump
    QTest::newRow("baseline, at open") << options(QStringLiteral("baseline"), 0, false) << false;
    QTest::newRow("main, 2 B-frames, at open") << options(QStringLiteral("main"), 2, false) << false;
    QTest::newRow("baseline, after a flush") << options(QStringLiteral("baseline"), 0, false) << true;
}

void tst_VideoDecoder::joinedBetweenKeyFramesStartsAtTheNext()
{
    QFETCH(H264Encoder::Options, settings);
    QFETCH(bool, afterFlush);
    settings.keyInterval = 10;
    const QList<Unit> units = TestStream::encode(QSize(176, 144), settings, 25);
    const int key = 10;
    // Fails at once if the encoder did not place the key frames as the rest of the test assumes:
    // unit 10 starts a new group and unit 4 lies inside the first.
    QVERIFY(units[key].key && !units[4].key);

    VideoDecoder decoder;
    std::vector<DecodedPicture> pictures;
    // Counts the units that decode accepted by returning true; the pictures go to the shared
    // vector.
    auto feed = [&](const QList<Unit>& part) {
        int taken = 0;
        for (const Unit& u : part)
            taken += decoder.decode(reinterpret_cast<const uint8_t*>(u.data.constData()), size_t(u.data.size()),
                                    u.timestampUs, 0, pictures) ? 1 : 0;
        return taken;
    };
    // The decoder sees the key frame and two more units, then the drain ends that stream. Going on
    // at unit 4 skips unit 3, so the decoder must wait for a key frame again although it has
    // already had one.
    if (afterFlush) {
        feed(units.mid(0, 3));
        decoder.drain(pictures);
        for (DecodedPicture& p : pictures)
            av_frame_free(&p.frame);
        pictures.clear();
    }
    g_complaints.clear();
    // The log callback is global to the process, so only this stretch of decoding is recorded.
    av_log_set_callback(recordComplaint);
    const int taken = feed(units.mid(4));
    decoder.drain(pictures);
    // Put back before the checks, because a failed check returns from the test, and before
    // referenceDecode, whose messages are not meant to count.
    av_log_set_callback(av_log_default_callback);

    QVERIFY2(g_complaints.isEmpty(), qPrintable(g_complaints.join(QLatin1Char('\n'))));
    // Units 4 to 24 were fed, 21 in all. The 6 units before the key frame are refused, which
    // leaves 25 - 10 = 15.
    QCOMPARE(taken, units.size() - key);
    const QList<QByteArray> reference = referenceDecode(units.mid(key));
    QCOMPARE(int(pictures.size()), reference.size());
    // The first picture out is the key frame's own, so nothing from the refused units was shown.
    QCOMPARE(pictures.front().timestampUs, units[key].timestampUs);
    QVERIFY(planes(pictures.front().frame) == reference.front());
    for (DecodedPicture& p : pictures)
        av_frame_free(&p.frame);
}

int main(int argc, char** argv)
{
    // Has to exist before the first test encodes its pictures.
    QGuiApplication app(argc, argv); // the test pictures are drawn with fonts
    tst_VideoDecoder t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_VideoDecoder.moc"
