/*
 * Encodes drawn test pictures to H.264 and checks the result by decoding it again with libavcodec.
 * Each picture goes through H264Encoder::encode, whose bytes are fed to a small decoder that
 * counts pictures and keeps the last one's brightness for comparison with the source. The decoder
 * has to be flushed after the last access unit, or pictures still held back would be missing from
 * the count. Further tests cover sizes the encoder refuses and the frames at which it produces key
 * frames.
 */
#include "H264Encoder.h"
#include "TestPicture.h"

#include <QGuiApplication>
#include <QTest>

extern "C" {
#include <libavcodec/avcodec.h>
}

// Decodes an Annex B stream access unit by access unit and keeps the last picture's luma plane.
class Decoder
{
public:
    Decoder()
    {
        m_ctx = avcodec_alloc_context3(avcodec_find_decoder(AV_CODEC_ID_H264));
        m_ctx->thread_count = 1; // pictures in order, each complete when returned
        m_parser = av_parser_init(AV_CODEC_ID_H264);
        avcodec_open2(m_ctx, nullptr, nullptr);
        m_frame = av_frame_alloc();
        m_packet = av_packet_alloc();
    }
    ~Decoder()
    {
        av_parser_close(m_parser);
        av_frame_free(&m_frame);
        av_packet_free(&m_packet);
        avcodec_free_context(&m_ctx);
    }
    // Returns how many pictures came out of this piece of data. The parser recognises the end of
    // an access unit by the start of the next, so the count can lag behind the input; flush()
    // fetches the rest.
    int feed(const QByteArray& data)
    {
        int decoded = 0;
        const uint8_t* p = reinterpret_cast<const uint8_t*>(data.constData());
        int left = int(data.size());
        while (left > 0) {
            uint8_t* out = nullptr;
            int outSize = 0;
            // The parser may consume just part of the input, so the pointer moves on by what it
            // used, and outSize stays 0 until a unit is complete.
            const int used = av_parser_parse2(m_parser, m_ctx, &out, &outSize, p, left, AV_NOPTS_VALUE, AV_NOPTS_VALUE, 0);
            p += used;
            left -= used;
            if (outSize > 0)
                decoded += decode(out, outSize);
        }
        return decoded;
    }
    int flush()
    {
        uint8_t* out = nullptr;
        int outSize = 0;
        // Empty input tells the parser that the stream has ended, so it releases the unit it still
        // holds.
        av_parser_parse2(m_parser, m_ctx, &out, &outSize, nullptr, 0, AV_NOPTS_VALUE, AV_NOPTS_VALUE, 0);
        int decoded = outSize > 0 ? decode(out, outSize) : 0;
        // A null packet switches the decoder to draining; after that it accepts no more data, so
        // flush() comes last.
        avcodec_send_packet(m_ctx, nullptr);
        while (avcodec_receive_frame(m_ctx, m_frame) == 0)
            ++decoded, keep();
        return decoded;
    }
    QSize size() const { return m_size; }
    int lumaAt(int x, int y) const { return uchar(m_luma.at(y * m_size.width() + x)); }

private:
    int decode(uint8_t* data, int size)
    {
        // The packet merely points at the bytes of the caller or the parser and does not own them.
        m_packet->data = data;
        m_packet->size = size;
        int decoded = 0;
        if (avcodec_send_packet(m_ctx, m_packet) == 0)
            while (avcodec_receive_frame(m_ctx, m_frame) == 0)
                ++decoded, keep();
        return decoded;
    }
    void keep()
    {
        // Rows in the frame are linesize apart, which can be more than the width. Copying them one
        // by one packs the plane, so that lumaAt can index it with y * width + x.
        m_size = QSize(m_frame->width, m_frame->height);
        m_luma.resize(m_frame->width * m_frame->height);
        for (int y = 0; y < m_frame->height; ++y)
            memcpy(m_luma.data() + y * m_frame->width, m_frame->data[0] + y * m_frame->linesize[0], m_frame->width);
    }
    AVCodecContext* m_ctx = nullptr;
    AVCodecParserContext* m_parser = nullptr;
    AVFrame* m_frame = nullptr;
    AVPacket* m_packet = nullptr;
    QSize m_size;
    QByteArray m_luma;
};

static bool startsWithStartCode(const QByteArray& au)
{
    // Annex B allows start codes of four or three bytes. The lengths are explicit because the
    // literals contain zeros, at which a plain C string would end.
    return au.startsWith(QByteArray("\x00\x00\x00\x01", 4)) || au.startsWith(QByteArray("\x00\x00\x01", 3));
}

static bool hasNalType(const QByteArray& au, int type)
{
    // The type is in the low five bits of the byte after the start code: 0x67 & 0x1f is 7. Looking
    // for the three-byte form finds the four-byte one too, one position later.
    for (int i = 0; i + 3 < au.size(); ++i)
        if (au[i] == 0 && au[i + 1] == 0 && au[i + 2] == 1 && (au[i + 3] & 0x1f) == type)
            return true;
    return false;
}

class tst_H264Encoder : public QObject
{
    Q_OBJECT

private slots:
    void rejectsUnusableSizes_data();
    void rejectsUnusableSizes();
    void encodesDecodableAnnexB_data();
    void encodesDecodableAnnexB();
    void keyFramesAtIntervalAndOnRequest();
};

void tst_H264Encoder::rejectsUnusableSizes_data()
{
    QTest::addColumn<QSize>("size");
    // A default QSize is -1 by -1, so this row covers an invalid size rather than 0 by 0.
    QTest::newRow("empty") << QSize();
    QTest::newRow("tiny") << QSize(8, 8);
    QTest::newRow("negative") << QSize(-352, 288);
}

void tst_H264Encoder::rejectsUnusableSizes()
{
    QFETCH(QSize, size);
    H264Encoder encoder(size, 25);
    QVERIFY(!encoder.isOpen());
    // Starts as true, so the last check proves that a failed encode clears the flag and does not
    // just leave it alone.
    bool key = true;
    QVERIFY(encoder.encode(QImage(64, 64, QImage::Format_RGB32), &key).isEmpty());
    QVERIFY(!key);
}

void tst_H264Encoder::encodesDecodableAnnexB_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QSize>("imageSize");
    QTest::newRow("CIF") << QSize(352, 288) << QSize(352, 288);
    QTest::newRow("odd size rounded down") << QSize(355, 289) << QSize(355, 289);
    QTest::newRow("image scaled to encoder") << QSize(320, 240) << QSize(640, 480);
}

void tst_H264Encoder::encodesDecodableAnnexB()
{
    QFETCH(QSize, size);
    QFETCH(QSize, imageSize);
    H264Encoder encoder(size, 25);
    QVERIFY(encoder.isOpen());
    // Clearing the lowest bit rounds down to even: 355 by 289 becomes 354 by 288.
    const QSize even(size.width() & ~1, size.height() & ~1);
    QCOMPARE(encoder.size(), even);

    Decoder decoder;
    int decoded = 0;
    QImage last;
    for (int i = 0; i < 10; ++i) {
        last = TestPicture::draw(imageSize, QStringLiteral("CH1"), QStringLiteral("00:00:%1").arg(i, 2, 10, QChar('0')));
        bool key = false;
        const QByteArray au = encoder.encode(last, &key);
        QVERIFY2(!au.isEmpty(), "low-latency encoder returns every frame at once");
        QVERIFY(startsWithStartCode(au));
        // Only the first of the ten frames may be a key frame, so the default interval has to be
        // longer than this run.
        QCOMPARE(key, i == 0);
        decoded += decoder.feed(au);
    }
    decoded += decoder.flush();
    QCOMPARE(decoded, 10);
    QCOMPARE(decoder.size(), even);

    // The decoded background matches the picture's within coding error.
    const QImage scaled = last.scaled(even);
    // A point close to the left edge and just below the middle, where the picture shows its
    // background.
    const int x = 2, y = even.height() / 2 + 3;
    const int expected = qGray(scaled.pixel(x, y));
    // Maps full-range grey to the video range of 16 to 235: 0 becomes 16 and 255 becomes 16 + 219
    // = 235. A difference below 20 is accepted as coding loss.
    QVERIFY2(qAbs(decoder.lumaAt(x, y) - (16 + expected * 219 / 255)) < 20,
             qPrintable(QStringLiteral("luma %1, grey %2").arg(decoder.lumaAt(x, y)).arg(expected)));
}

void tst_H264Encoder::keyFramesAtIntervalAndOnRequest()
{
    H264Encoder encoder(QSize(176, 144), 10, 5);
    QVERIFY(encoder.isOpen());
    QList<int> keys;
    for (int i = 0; i < 12; ++i) {
        // Asked for before frame 7 is encoded, so that very frame has to be the key frame.
        if (i == 7)
            encoder.requestKeyFrame();
        bool key = false;
        const QByteArray au = encoder.encode(TestPicture::draw(QSize(176, 144), QStringLiteral("K"), QString::number(i)), &key);
        if (key) {
            keys << i;
            // NAL types 7 and 8 are the SPS and the PPS, without which a decoder cannot start at
            // this frame; type 5, checked next, is the IDR picture itself.
            QVERIFY2(hasNalType(au, 7) && hasNalType(au, 8), "key frames carry SPS and PPS");
            QVERIFY(hasNalType(au, 5));
        }
    }
    // Interval 5 from frame 0, and the requested one at 7 (which restarts the interval).
    QCOMPARE(keys.mid(0, 3), QList<int>({0, 5, 7}));
}

// Written out instead of using a QTest macro, so that a QGuiApplication exists before any picture
// is drawn.
int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    tst_H264Encoder t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_H264Encoder.moc"
