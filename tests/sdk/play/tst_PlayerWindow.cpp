// Drawing into real windows (run under Xvfb): the grabbed window must show the decoded picture.
#include "ReferenceConversion.h"
#include "TestStream.h"

#include <kelmplay.h>

#include <QApplication>
#include <QScreen>
#include <QTest>
#include <QWidget>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libswscale/swscale.h>
}

using TestStream::Unit;

namespace {

constexpr int32_t kPort = 7;

using Drawn = ReferenceConversion::Drawn;

// A picture converted as a pane of a size should show it. The rows have room to spare (libswscale may
// leave the last pixels of a row that has none unwritten).
QImage converted(const AVFrame* frame, const QSize& size, const Drawn& drawn)
{
    const int stride = ((size.width() + 15) & ~15) * 4;
    const QByteArray pixels = ReferenceConversion::convert(frame, AV_PIX_FMT_BGR0, size, drawn, stride);
    return QImage(reinterpret_cast<const uchar*>(pixels.constData()), size.width(), size.height(), stride,
                  QImage::Format_RGB32)
        .copy();
}

// The last picture of a stream, decoded and converted to a size.
QImage decodedPicture(const QList<Unit>& units, const QSize& size, const Drawn& drawn)
{
    const AVCodec* codec = avcodec_find_decoder(AV_CODEC_ID_H264);
    AVCodecContext* ctx = avcodec_alloc_context3(codec);
    ctx->thread_count = 1;
    ctx->flags |= AV_CODEC_FLAG_LOW_DELAY;
    avcodec_open2(ctx, codec, nullptr);
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    QImage image;
    for (const Unit& u : units) {
        av_new_packet(packet, int(u.data.size()));
        memcpy(packet->data, u.data.constData(), size_t(u.data.size()));
        avcodec_send_packet(ctx, packet);
        av_packet_unref(packet);
        while (avcodec_receive_frame(ctx, frame) == 0)
            image = converted(frame, size, drawn);
    }
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&ctx);
    return image;
}

QImage grab(const QWidget& w)
{
    return QGuiApplication::primaryScreen()->grabWindow(w.winId()).toImage().convertToFormat(QImage::Format_RGB32);
}

// Largest per-channel difference over all pixels.
int maxDifference(const QImage& a, const QImage& b)
{
    if (a.size() != b.size())
        return 256;
    int worst = 0;
    for (int y = 0; y < a.height(); ++y) {
        const QRgb* pa = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const QRgb* pb = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x) {
            worst = qMax(worst, qAbs(qRed(pa[x]) - qRed(pb[x])));
            worst = qMax(worst, qAbs(qGreen(pa[x]) - qGreen(pb[x])));
            worst = qMax(worst, qAbs(qBlue(pa[x]) - qBlue(pb[x])));
        }
    }
    return worst;
}

// The conversion's own tolerance, at least the couple of levels the grab may add.
bool shows(const QWidget& w, const QImage& expected, const Drawn& drawn = Drawn())
{
    return maxDifference(grab(w), expected) <= qMax(2, ReferenceConversion::tolerance(drawn));
}

uint32_t framesShown()
{
    PLAY_PICTURE_INFO info{};
    int32_t length = 0;
    PLAY_QueryInfo(kPort, PLAY_QUERY_PICTURE, reinterpret_cast<char*>(&info), int32_t(sizeof info), &length);
    return info.framesShown;
}

// A pane-like native window painted in a plain colour by Qt.
class Pane : public QWidget
{
public:
    Pane()
    {
        setAttribute(Qt::WA_NativeWindow);
        setAutoFillBackground(true);
        QPalette p = palette();
        p.setColor(QPalette::Window, QColor(255, 0, 255));
        setPalette(p);
    }
};

// How the 352x288 test stream is drawn in a pane of its own size and in one of 480x360.
const Drawn kOwnSize{0, 352, SWS_AREA, Drawn::None};
const Drawn kEnlarged480{0, 480, SWS_AREA, Drawn::Fused};

} // namespace

Q_DECLARE_METATYPE(ReferenceConversion::Drawn)

class tst_PlayerWindow : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void drawsTheDecodedPicture_data();
    void drawsTheDecodedPicture();
    void followsTheWindowsSize();
    void followsResizesWhilePlaying();
    void redrawsWhenUncovered();
    void bordersFollowTheWindow_data();
    void bordersFollowTheWindow();
    void stopRemovesThePicture();
    void survivesTheWindowGoingAway();

private:
    void startPlaying(QWidget& pane, const QList<Unit>& units);
    QList<Unit> m_units;
};

void tst_PlayerWindow::init()
{
    m_units = TestStream::encode(QSize(352, 288), 25, 5, QStringLiteral("Gate 1"));
    QVERIFY(!m_units.isEmpty());
}

void tst_PlayerWindow::cleanup()
{
    PLAY_Stop(kPort);
    PLAY_CloseStream(kPort);
}

void tst_PlayerWindow::startPlaying(QWidget& pane, const QList<Unit>& units)
{
    QVERIFY(PLAY_SetStreamOpenMode(kPort, PLAY_STREAM_REALTIME));
    QVERIFY(PLAY_OpenStream(kPort, nullptr, 0, 921600));
    QVERIFY(PLAY_AdjustFluency(kPort, 6));
    QVERIFY(PLAY_Play(kPort, PLAY_HWND(pane.winId())));
    for (int i = 0; i < units.size(); ++i) {
        const QByteArray data = TestStream::framed(units[i], i * 40000, 25);
        QVERIFY(PLAY_InputData(kPort, reinterpret_cast<const uint8_t*>(data.constData()), uint32_t(data.size())));
    }
    QTRY_COMPARE_WITH_TIMEOUT(framesShown(), uint32_t(units.size()), 10000);
}

void tst_PlayerWindow::drawsTheDecodedPicture_data()
{
    QTest::addColumn<QSize>("pictureSize");
    QTest::addColumn<QSize>("paneSize");
    QTest::addColumn<Drawn>("drawn");
    QTest::newRow("picture's own size") << QSize(352, 288) << QSize(352, 288) << Drawn{0, 352, SWS_AREA, Drawn::None};
    QTest::newRow("scaled down") << QSize(352, 288) << QSize(200, 150) << Drawn{0, 200, SWS_AREA, Drawn::Fused};
    QTest::newRow("scaled up") << QSize(352, 288) << QSize(704, 576) << Drawn{0, 704, SWS_AREA, Drawn::Fused};
    // At its own size libswscale converts: widths off the multiples of 8 are drawn a little narrower,
    // centred on black.
    QTest::newRow("own size, width 706") << QSize(706, 288) << QSize(706, 288) << Drawn{1, 704, SWS_AREA, Drawn::None};
    QTest::newRow("own size, width 642") << QSize(642, 240) << QSize(642, 240) << Drawn{1, 640, SWS_AREA, Drawn::None};
    // Scaled: the last column of an odd width is black.
    QTest::newRow("D1 in a 16-pane wall") << QSize(704, 576) << QSize(429, 213) << Drawn{0, 428, SWS_AREA, Drawn::Fused};
    QTest::newRow("exactly half") << QSize(704, 576) << QSize(352, 288) << Drawn{0, 352, SWS_AREA, Drawn::Fused};
    QTest::newRow("exactly a quarter") << QSize(1280, 720) << QSize(320, 180) << Drawn{0, 320, SWS_AREA, Drawn::Fused};
    QTest::newRow("half to an odd size") << QSize(706, 578) << QSize(353, 289) << Drawn{0, 352, SWS_AREA, Drawn::Fused};
    QTest::newRow("D1 into the single maximised pane") << QSize(704, 576) << QSize(1709, 914)
                                                       << Drawn{0, 1708, SWS_AREA, Drawn::Fused};
}

void tst_PlayerWindow::drawsTheDecodedPicture()
{
    QFETCH(QSize, pictureSize);
    QFETCH(QSize, paneSize);
    QFETCH(Drawn, drawn);
    const QList<Unit> units = pictureSize == QSize(352, 288)
                                  ? m_units
                                  : TestStream::encode(pictureSize, 25, 5, QStringLiteral("Gate 1"));
    Pane pane;
    pane.resize(paneSize);
    pane.show();
    QVERIFY(QTest::qWaitForWindowExposed(&pane));
    startPlaying(pane, units);
    const QImage expected = decodedPicture(units, paneSize, drawn);
    QTRY_VERIFY2(shows(pane, expected, drawn), qPrintable(QStringLiteral("difference %1").arg(maxDifference(grab(pane), expected))));
}

void tst_PlayerWindow::followsTheWindowsSize()
{
    Pane pane;
    pane.resize(352, 288);
    pane.show();
    QVERIFY(QTest::qWaitForWindowExposed(&pane));
    startPlaying(pane, m_units);
    // No new pictures come: the player redraws the last one at the new size.
    pane.resize(480, 360);
    const QImage expected = decodedPicture(m_units, QSize(480, 360), kEnlarged480);
    QTRY_VERIFY(shows(pane, expected, kEnlarged480));
    QCOMPARE(PLAY_RefreshPlay(kPort), 1);
    QTRY_VERIFY(shows(pane, expected, kEnlarged480));
}

void tst_PlayerWindow::followsResizesWhilePlaying()
{
    // Pictures keep coming while the window changes size, so images are replaced with drawings on the way.
    const QList<Unit> units = TestStream::encode(QSize(352, 288), 25, 40, QStringLiteral("Gate 2"));
    Pane pane;
    pane.resize(352, 288);
    pane.show();
    QVERIFY(QTest::qWaitForWindowExposed(&pane));
    QVERIFY(PLAY_SetStreamOpenMode(kPort, PLAY_STREAM_REALTIME));
    QVERIFY(PLAY_OpenStream(kPort, nullptr, 0, 921600));
    QVERIFY(PLAY_Play(kPort, PLAY_HWND(pane.winId())));
    const QSize sizes[] = {{400, 300}, {200, 150}, {704, 576}, {480, 360}}; // one every ten pictures
    for (int i = 0; i < units.size(); ++i) {
        const QByteArray data = TestStream::framed(units[i], i * 40000, 25);
        QVERIFY(PLAY_InputData(kPort, reinterpret_cast<const uint8_t*>(data.constData()), uint32_t(data.size())));
        if (i % 10 == 5)
            pane.resize(sizes[i / 10]);
        QTest::qWait(15);
    }
    QTRY_COMPARE_WITH_TIMEOUT(PLAY_GetBufferValue(kPort, PLAY_BUF_VIDEO_RENDER), 0u, 10000);
    const QImage expected = decodedPicture(units, QSize(480, 360), kEnlarged480);
    QTRY_VERIFY2(shows(pane, expected, kEnlarged480), qPrintable(QStringLiteral("difference %1").arg(maxDifference(grab(pane), expected))));
}

void tst_PlayerWindow::redrawsWhenUncovered()
{
    Pane pane;
    pane.resize(352, 288);
    pane.move(0, 0);
    pane.show();
    QVERIFY(QTest::qWaitForWindowExposed(&pane));
    startPlaying(pane, m_units);
    const QImage expected = decodedPicture(m_units, QSize(352, 288), kOwnSize);
    QTRY_VERIFY(shows(pane, expected));

    QWidget cover;
    cover.setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    cover.setGeometry(pane.geometry());
    cover.show();
    QVERIFY(QTest::qWaitForWindowExposed(&cover));
    QTRY_VERIFY(!shows(pane, expected));
    cover.hide();
    QTRY_VERIFY(shows(pane, expected));
}

struct BorderStep
{
    int width;
    ReferenceConversion::Drawn drawn;
};
Q_DECLARE_METATYPE(QList<BorderStep>)

void tst_PlayerWindow::bordersFollowTheWindow_data()
{
    // Widths that the conversion does not fill leave black columns beside the picture, which are not sent
    // with the pictures. Smooth quality (libswscale at multiples of 8) centres the picture, so it moves
    // left, right and to the edge; fast quality leaves the last column of an odd width.
    QTest::addColumn<int>("quality");
    QTest::addColumn<QList<BorderStep>>("steps");
    QTest::newRow("smooth") << 1
                            << QList<BorderStep>{{357, {2, 352, SWS_BICUBIC, Drawn::None}},
                                                 {353, {0, 352, SWS_BICUBIC, Drawn::None}},
                                                 {359, {3, 352, SWS_BICUBIC, Drawn::None}},
                                                 {342, {3, 336, SWS_BICUBIC, Drawn::None}}, // narrower
                                                 {367, {3, 360, SWS_BICUBIC, Drawn::None}}};
    QTest::newRow("fast") << 0
                          << QList<BorderStep>{{357, {0, 356, SWS_AREA, Drawn::Fused}},
                                               {342, {0, 342, SWS_AREA, Drawn::Fused}},
                                               {367, {0, 366, SWS_AREA, Drawn::Fused}}};
}

void tst_PlayerWindow::bordersFollowTheWindow()
{
    // After every change of size and after being uncovered, the columns beside the picture are black
    // and the picture is in its place.
    QFETCH(int, quality);
    QFETCH(QList<BorderStep>, steps);
    Pane pane;
    pane.move(0, 0);
    pane.resize(steps.first().width, 240);
    pane.show();
    QVERIFY(QTest::qWaitForWindowExposed(&pane));
    QVERIFY(PLAY_SetStreamOpenMode(kPort, PLAY_STREAM_REALTIME));
    QVERIFY(PLAY_OpenStream(kPort, nullptr, 0, 921600));
    QVERIFY(PLAY_SetPicQuality(kPort, quality));
    QVERIFY(PLAY_AdjustFluency(kPort, 6));
    QVERIFY(PLAY_Play(kPort, PLAY_HWND(pane.winId())));
    for (int i = 0; i < m_units.size(); ++i) {
        const QByteArray data = TestStream::framed(m_units[i], i * 40000, 25);
        QVERIFY(PLAY_InputData(kPort, reinterpret_cast<const uint8_t*>(data.constData()), uint32_t(data.size())));
    }
    QTRY_COMPARE_WITH_TIMEOUT(framesShown(), uint32_t(m_units.size()), 10000);
    for (const BorderStep& step : steps) {
        pane.resize(step.width, 240);
        const QImage expected = decodedPicture(m_units, QSize(step.width, 240), step.drawn);
        QTRY_VERIFY2(shows(pane, expected, step.drawn),
                     qPrintable(QStringLiteral("width %1: difference %2").arg(step.width).arg(maxDifference(grab(pane), expected))));
    }
    const BorderStep& last = steps.last();
    const QImage expected = decodedPicture(m_units, QSize(last.width, 240), last.drawn);
    QWidget cover;
    cover.setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    cover.setGeometry(pane.geometry());
    cover.show();
    QVERIFY(QTest::qWaitForWindowExposed(&cover));
    QTRY_VERIFY(!shows(pane, expected, last.drawn));
    cover.hide();
    QTRY_VERIFY2(shows(pane, expected, last.drawn), qPrintable(QStringLiteral("difference %1").arg(maxDifference(grab(pane), expected))));
}

void tst_PlayerWindow::stopRemovesThePicture()
{
    Pane pane;
    pane.resize(352, 288);
    pane.show();
    QVERIFY(QTest::qWaitForWindowExposed(&pane));
    startPlaying(pane, m_units);
    QTRY_VERIFY(shows(pane, decodedPicture(m_units, QSize(352, 288), kOwnSize)));
    QCOMPARE(PLAY_Stop(kPort), 1);
    // Qt's own painting of the pane is visible again.
    QTRY_COMPARE(grab(pane).pixel(176, 144), qRgb(255, 0, 255));
}

void tst_PlayerWindow::survivesTheWindowGoingAway()
{
    auto* pane = new Pane;
    pane->resize(352, 288);
    pane->show();
    QVERIFY(QTest::qWaitForWindowExposed(pane));
    startPlaying(*pane, m_units.mid(0, 2));
    delete pane;
    QTest::qWait(50);
    // Pictures go on being decoded (and not drawn) until the port stops.
    const QList<Unit> more = m_units.mid(2);
    for (int i = 0; i < more.size(); ++i) {
        const QByteArray data = TestStream::framed(more[i], (i + 2) * 40000, 25);
        QVERIFY(PLAY_InputData(kPort, reinterpret_cast<const uint8_t*>(data.constData()), uint32_t(data.size())));
    }
    QTRY_COMPARE(framesShown(), uint32_t(m_units.size()));
    QCOMPARE(PLAY_RefreshPlay(kPort), 1);
    QCOMPARE(PLAY_Stop(kPort), 1);
}

int main(int argc, char** argv)
{
    QApplication::setAttribute(Qt::AA_DontCreateNativeWidgetSiblings);
    QApplication app(argc, argv);
    tst_PlayerWindow t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_PlayerWindow.moc"
