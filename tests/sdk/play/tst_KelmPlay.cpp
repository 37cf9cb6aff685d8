// The player library through its C interface, without drawing (window 0).
#include "TestStream.h"
#include "JoiningThread.h"

#include <kelmplay.h>

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QRandomGenerator>
#include <QTest>
#include <QThread>

#include <atomic>
#include <thread>

using TestStream::Unit;

namespace {

constexpr uint32_t kLiveBuffer = 921600;
constexpr uint32_t kFileBuffer = 102400;

PLAY_PICTURE_INFO info(int32_t port)
{
    PLAY_PICTURE_INFO i{};
    int32_t length = 0;
    if (!PLAY_QueryInfo(port, PLAY_QUERY_PICTURE, reinterpret_cast<char*>(&i), int32_t(sizeof i), &length))
        return PLAY_PICTURE_INFO{-1, -1, -1, -1, 0, 0};
    return i;
}

bool empty(int32_t port)
{
    return PLAY_GetSourceBufferRemain(port) == 0 && PLAY_GetBufferValue(port, PLAY_BUF_VIDEO_RENDER) == 0;
}

bool open(int32_t port, uint32_t mode, uint32_t buffer)
{
    return PLAY_SetStreamOpenMode(port, mode) && PLAY_OpenStream(port, nullptr, 0, buffer) && PLAY_Play(port, 0);
}

void close(int32_t port)
{
    PLAY_Stop(port);
    PLAY_CloseStream(port);
}

bool feed(int32_t port, const QByteArray& data)
{
    return PLAY_InputData(port, reinterpret_cast<const uint8_t*>(data.constData()), uint32_t(data.size())) != 0;
}

H264Encoder::Options bFrames(int fpsNum = 25, int fpsDen = 1)
{
    H264Encoder::Options o;
    o.profile = QStringLiteral("high");
    o.bFrames = 2;
    o.bPyramid = true;
    o.fpsNum = fpsNum;
    o.fpsDen = fpsDen;
    return o;
}

// Feeds data in blocks, offering a refused block again as the SDK does.
bool feedInBlocks(int32_t port, const QByteArray& data, int block)
{
    for (int pos = 0; pos < data.size(); pos += block) {
        QElapsedTimer waited;
        waited.start();
        while (!feed(port, data.mid(pos, block))) {
            if (waited.elapsed() > 20000)
                return false;
            QThread::msleep(10);
        }
    }
    return true;
}

const QList<Unit>& cif()
{
    static const QList<Unit> units = TestStream::encode(QSize(352, 288), 25, 50);
    return units;
}

} // namespace

class tst_KelmPlay : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();
    void portsOutsideTheRangeAreRefused_data();
    void portsOutsideTheRangeAreRefused();
    void portLifecycle();
    void inputNeverBlocksAndRefusesWhenFull();
    void decodesAndCountsWithoutWindow_data();
    void decodesAndCountsWithoutWindow();
    void frameRateQuery_data();
    void frameRateQuery();
    void buffersEmptyOnceEverythingIsShown();
    void pauseHoldsThePicture();
    void speedStepsPaceFileMode_data();
    void speedStepsPaceFileMode();
    void liveModeDropsOldestWhenBehind();
    void resetEmptiesBuffersAndPlaysOn();
    void damagedStreamsNeverCrash_data();
    void damagedStreamsNeverCrash();
    void portsRunConcurrently();
    void fileModePlaysBFrameStreamsWhole_data();
    void fileModePlaysBFrameStreamsWhole();
    void bFramesPlayAtTheStreamsRate();
    void unitLargerThanTheBufferPlays_data();
    void unitLargerThanTheBufferPlays();
    void liveHeaderWithAFalseLengthResynchronises();
    void liveNeverRefusesAndSkipsToAKeyFrame();
    void dataAfterTheEndWaitForAKeyFrame();
};

void tst_KelmPlay::cleanup()
{
    for (int32_t port = 0; port < PLAY_MAX_PORTS; ++port)
        close(port);
}

void tst_KelmPlay::portsOutsideTheRangeAreRefused_data()
{
    QTest::addColumn<int>("port");
    QTest::newRow("-1") << -1;
    QTest::newRow("500") << 500;
    QTest::newRow("int min") << int(INT32_MIN);
}

void tst_KelmPlay::portsOutsideTheRangeAreRefused()
{
    QFETCH(int, port);
    const uint8_t byte = 0;
    PLAY_RECT rect{1, 1, 1, 1};
    char buffer[24];
    int32_t length = 0;
    QCOMPARE(PLAY_SetStreamOpenMode(port, 0), 0);
    QCOMPARE(PLAY_OpenStream(port, nullptr, 0, kLiveBuffer), 0);
    QCOMPARE(PLAY_Play(port, 0), 0);
    QCOMPARE(PLAY_InputData(port, &byte, 1), 0);
    QCOMPARE(PLAY_Pause(port, 1), 0);
    QCOMPARE(PLAY_Fast(port), 0);
    QCOMPARE(PLAY_Slow(port), 0);
    QCOMPARE(PLAY_SetDisplayRegion(port, 0, &rect, 0, 0), 0);
    QCOMPARE(PLAY_ResetSourceBuffer(port), 0);
    QCOMPARE(PLAY_ResetBuffer(port, 3), 0);
    QCOMPARE(PLAY_GetSourceBufferRemain(port), 0u);
    QCOMPARE(PLAY_GetBufferValue(port, 3), 0u);
    QCOMPARE(PLAY_AdjustFluency(port, 3), 0);
    QCOMPARE(PLAY_SetPicQuality(port, 1), 0);
    QCOMPARE(PLAY_QueryInfo(port, 3, buffer, 24, &length), 0);
    QCOMPARE(PLAY_RefreshPlay(port), 0);
    QCOMPARE(PLAY_Stop(port), 0);
    QCOMPARE(PLAY_CloseStream(port), 0);
}

void tst_KelmPlay::portLifecycle()
{
    const uint8_t byte = 0;
    // Nothing works on a port that is not open.
    QCOMPARE(PLAY_Play(0, 0), 0);
    QCOMPARE(PLAY_InputData(0, &byte, 1), 0);
    QCOMPARE(PLAY_CloseStream(0), 0);
    QCOMPARE(info(0).width, -1);

    QCOMPARE(PLAY_SetStreamOpenMode(0, 2), 0);
    QCOMPARE(PLAY_SetStreamOpenMode(0, PLAY_STREAM_FILE), 1);
    QCOMPARE(PLAY_OpenStream(0, nullptr, 0, 100), 0);                 // buffer too small
    QCOMPARE(PLAY_OpenStream(0, nullptr, 0, kFileBuffer), 1);
    QCOMPARE(PLAY_OpenStream(0, nullptr, 0, kFileBuffer), 0);         // already open
    QCOMPARE(PLAY_SetStreamOpenMode(0, PLAY_STREAM_REALTIME), 0);     // only while closed
    QCOMPARE(PLAY_Play(0, 0), 1);
    QCOMPARE(PLAY_Play(0, 0), 1);
    QCOMPARE(PLAY_InputData(0, nullptr, 10), 0);
    QCOMPARE(PLAY_InputData(0, &byte, 0), 0);
    PLAY_RECT rect{1, 1, 1, 1};
    QCOMPARE(PLAY_SetDisplayRegion(0, 0, &rect, 0, 0), 1);
    QCOMPARE(PLAY_RefreshPlay(0), 1);
    QCOMPARE(PLAY_AdjustFluency(0, 7), 0);
    QCOMPARE(PLAY_AdjustFluency(0, 6), 1);
    QCOMPARE(PLAY_Stop(0), 1);
    QCOMPARE(PLAY_Stop(0), 0);
    QCOMPARE(PLAY_CloseStream(0), 1);
    QCOMPARE(PLAY_CloseStream(0), 0);

    // Reopened, the port starts afresh (live mode again, counters at 0).
    QVERIFY(open(0, PLAY_STREAM_REALTIME, kLiveBuffer));
    QCOMPARE(info(0).framesShown, 0u);
    QCOMPARE(info(0).width, 0);
    // A closed port number does not leak into its neighbours.
    QCOMPARE(PLAY_InputData(1, &byte, 1), 0);
}

void tst_KelmPlay::inputNeverBlocksAndRefusesWhenFull()
{
    // Opened but not playing: nothing drains the buffer.
    QVERIFY(PLAY_SetStreamOpenMode(1, PLAY_STREAM_FILE));
    QVERIFY(PLAY_OpenStream(1, nullptr, 0, 16 * 1024));
    const QByteArray block(3000, '\0');
    uint32_t accepted = 0;
    QElapsedTimer timer;
    timer.start();
    while (feed(1, block))
        accepted += uint32_t(block.size());
    QCOMPARE(accepted, 15000u);
    QCOMPARE(PLAY_GetSourceBufferRemain(1), 15000u);
    // The block that does not fit is refused as a whole; one that fits still goes in.
    QVERIFY(!feed(1, block));
    QVERIFY(feed(1, QByteArray(1384, '\0')));
    QVERIFY(!feed(1, QByteArray(1, '\0')));
    QVERIFY2(timer.elapsed() < 5000, "refusing must not wait for room");
    QCOMPARE(PLAY_ResetSourceBuffer(1), 1);
    QCOMPARE(PLAY_GetSourceBufferRemain(1), 0u);
    QVERIFY(feed(1, block));
}

void tst_KelmPlay::decodesAndCountsWithoutWindow_data()
{
    QTest::addColumn<bool>("framed");
    QTest::addColumn<int>("block");
    QTest::newRow("raw, one unit per call") << false << 0;
    QTest::newRow("raw, 1000-byte blocks") << false << 1000;
    QTest::newRow("framed, one unit per call") << true << 0;
    QTest::newRow("framed, 777-byte blocks") << true << 777;
}

void tst_KelmPlay::decodesAndCountsWithoutWindow()
{
    QFETCH(bool, framed);
    QFETCH(int, block);
    const QList<Unit> units = cif().mid(0, 20);
    QVERIFY(open(2, PLAY_STREAM_REALTIME, kLiveBuffer));
    PLAY_AdjustFluency(2, 6);
    QByteArray all;
    for (int i = 0; i < units.size(); ++i) {
        const QByteArray data = framed ? TestStream::framed(units[i], i * 40000, 25) : units[i].data;
        if (block == 0)
            QVERIFY(feed(2, data));
        else
            all += data;
        if (block == 0)
            QThread::msleep(5);
    }
    for (int pos = 0; pos < all.size(); pos += block)
        QVERIFY(feed(2, all.mid(pos, block)));
    QTRY_COMPARE_WITH_TIMEOUT(info(2).framesShown + info(2).framesDropped, uint32_t(units.size()), 20000);
    QTRY_VERIFY(empty(2));
    QCOMPARE(info(2).width, 352);
    QCOMPARE(info(2).height, 288);
}

void tst_KelmPlay::frameRateQuery_data()
{
    QTest::addColumn<bool>("framed");
    QTest::addColumn<int>("headerRate");
    QTest::addColumn<int>("expected");
    QTest::newRow("from the stream's timing") << false << 0 << 15;
    QTest::newRow("from the frame headers") << true << 10 << 10;
    QTest::newRow("header without a rate") << true << 0 << 15;
}

void tst_KelmPlay::frameRateQuery()
{
    QFETCH(bool, framed);
    QFETCH(int, headerRate);
    QFETCH(int, expected);
    const QList<Unit> units = TestStream::encode(QSize(176, 144), 15, 3);
    QVERIFY(open(3, PLAY_STREAM_REALTIME, kLiveBuffer));
    QCOMPARE(info(3).frameRate, 0); // nothing seen yet
    for (int i = 0; i < units.size(); ++i)
        QVERIFY(feed(3, framed ? TestStream::framed(units[i], i * 66666, uint32_t(headerRate)) : units[i].data));
    QTRY_VERIFY(info(3).framesShown >= 2);
    // Within the first second the query answers the stream's rate, in the third word.
    char buffer[24] = {};
    int32_t length = 0;
    QCOMPARE(PLAY_QueryInfo(3, PLAY_QUERY_PICTURE, buffer, 24, &length), 1);
    QCOMPARE(length, 24);
    int32_t words[6];
    memcpy(words, buffer, sizeof words);
    QCOMPARE(words[2], expected);
    QCOMPARE(words[0], 176);
    QCOMPARE(PLAY_QueryInfo(3, PLAY_QUERY_PICTURE, buffer, 20, &length), 0); // too small
    QCOMPARE(PLAY_QueryInfo(3, 77, buffer, 24, &length), 0);                // unknown kind
}

void tst_KelmPlay::buffersEmptyOnceEverythingIsShown()
{
    // File mode with a raw stream: the last unit has no successor and must still be shown.
    const QList<Unit> units = cif().mid(0, 10);
    QVERIFY(open(484, PLAY_STREAM_FILE, kFileBuffer));
    QVERIFY(empty(484));
    QVERIFY(feed(484, TestStream::raw(units)));
    QVERIFY(!empty(484));
    QTRY_VERIFY_WITH_TIMEOUT(empty(484), 10000);
    QCOMPARE(info(484).framesShown, uint32_t(units.size()));
    QCOMPARE(info(484).framesDropped, 0u);
}

void tst_KelmPlay::pauseHoldsThePicture()
{
    const QList<Unit> units = cif().mid(0, 25);
    const QByteArray stream = TestStream::framedStream(units, 25);
    QVERIFY(open(484, PLAY_STREAM_FILE, kLiveBuffer));
    QVERIFY(feed(484, stream));
    QTRY_VERIFY(info(484).framesShown >= 2);
    QCOMPARE(PLAY_Pause(484, 1), 1);
    // The same stream playing on another port is the clock: a picture being drawn when the pause came
    // has finished after a few of its pictures, and ten more would have moved the paused port on.
    QVERIFY(open(485, PLAY_STREAM_FILE, kLiveBuffer));
    QVERIFY(feed(485, stream));
    QTRY_VERIFY(info(485).framesShown >= 3);
    const uint32_t held = info(484).framesShown;
    QTRY_VERIFY_WITH_TIMEOUT(info(485).framesShown >= 13, 10000);
    QCOMPARE(info(484).framesShown, held);
    QVERIFY(!empty(484));
    QCOMPARE(PLAY_Pause(484, 0), 1);
    QTRY_VERIFY_WITH_TIMEOUT(empty(484), 10000);
    QCOMPARE(info(484).framesShown, uint32_t(units.size()));
}

void tst_KelmPlay::speedStepsPaceFileMode_data()
{
    // steps: speed steps from normal (positive: fast, negative: slow) of the first port; the second
    // port plays at normal speed. The slower one must lag well behind when the quicker one is done.
    QTest::addColumn<int>("steps");
    QTest::newRow("8x") << 3;
    QTest::newRow("2x") << 1;
    QTest::newRow("1/2x") << -1;
}

void tst_KelmPlay::speedStepsPaceFileMode()
{
    QFETCH(int, steps);
    const QList<Unit> units = cif().mid(0, 25); // one second at normal speed
    const QByteArray stream = TestStream::framedStream(units, 25);
    QVERIFY(open(4, PLAY_STREAM_FILE, kLiveBuffer));
    QVERIFY(open(5, PLAY_STREAM_FILE, kLiveBuffer));
    for (int i = 0; i < qAbs(steps); ++i)
        QCOMPARE(steps > 0 ? PLAY_Fast(4) : PLAY_Slow(4), 1);
    QVERIFY(feed(4, stream));
    QVERIFY(feed(5, stream));
    const int32_t quick = steps > 0 ? 4 : 5;
    const int32_t slow = steps > 0 ? 5 : 4;
    QTRY_VERIFY_WITH_TIMEOUT(empty(quick), 20000);
    const uint32_t lagging = info(slow).framesShown;
    // At 2x the normal port is about half way; allow for a slow machine.
    QVERIFY2(lagging < uint32_t(units.size()) * 3 / 4, qPrintable(QString::number(lagging)));
    QTRY_VERIFY_WITH_TIMEOUT(empty(slow), 20000);
    QCOMPARE(info(slow).framesShown, uint32_t(units.size()));
    QCOMPARE(info(quick).framesShown, uint32_t(units.size()));

    // Steps stop at the ends.
    for (int i = 0; i < 6; ++i)
        PLAY_Fast(4);
    QCOMPARE(PLAY_Fast(4), 0);
    for (int i = 0; i < 6; ++i)
        PLAY_Slow(4);
    QCOMPARE(PLAY_Slow(4), 0);
}

void tst_KelmPlay::liveModeDropsOldestWhenBehind()
{
    // A burst of a whole second at once: with fluency 0 only the newest pictures survive.
    const QList<Unit> units = cif().mid(0, 25);
    QVERIFY(PLAY_SetStreamOpenMode(17, PLAY_STREAM_REALTIME));
    QVERIFY(PLAY_OpenStream(17, nullptr, 0, kLiveBuffer));
    QVERIFY(PLAY_AdjustFluency(17, 0));
    QVERIFY(feed(17, TestStream::framedStream(units, 25)));
    QVERIFY(PLAY_Play(17, 0));
    QTRY_VERIFY_WITH_TIMEOUT(empty(17), 10000);
    const PLAY_PICTURE_INFO i = info(17);
    QCOMPARE(i.framesShown + i.framesDropped, uint32_t(units.size()));
    QVERIFY2(i.framesDropped > 0, "a backlog is not shown at the stream's pace");
    QVERIFY(PLAY_GetBufferValue(17, PLAY_BUF_VIDEO_RENDER) <= 1);
}

void tst_KelmPlay::resetEmptiesBuffersAndPlaysOn()
{
    const QList<Unit> units = cif().mid(0, 25);
    QVERIFY(open(18, PLAY_STREAM_FILE, kLiveBuffer));
    QVERIFY(PLAY_Pause(18, 1));
    QVERIFY(feed(18, TestStream::framedStream(units, 25)));
    QTRY_VERIFY(PLAY_GetBufferValue(18, PLAY_BUF_VIDEO_RENDER) > 0);
    QVERIFY(PLAY_GetSourceBufferRemain(18) > 0);
    // The reset sequence the logic uses when a pane switches stream or seeks.
    PLAY_ResetSourceBuffer(18);
    PLAY_ResetBuffer(18, PLAY_BUF_VIDEO_RENDER);
    PLAY_ResetBuffer(18, PLAY_BUF_VIDEO_SRC);
    QVERIFY(empty(18));
    QCOMPARE(PLAY_ResetBuffer(18, 9), 0);
    QCOMPARE(info(18).framesShown, 0u);
    // New data after the reset play from their own key frame.
    QVERIFY(PLAY_Pause(18, 0));
    QVERIFY(feed(18, TestStream::framedStream(units.mid(0, 5), 25)));
    QTRY_VERIFY_WITH_TIMEOUT(empty(18), 10000);
    QCOMPARE(info(18).framesShown, 5u);
}

void tst_KelmPlay::damagedStreamsNeverCrash_data()
{
    QTest::addColumn<QByteArray>("damaged");
    const QByteArray raw = TestStream::raw(cif().mid(0, 5));
    QByteArray noise(200000, '\0');
    QRandomGenerator rng(6);
    for (char& c : noise)
        c = char(rng.bounded(256));
    QTest::newRow("noise") << noise;
    QByteArray flipped = raw;
    for (int i = 40; i < flipped.size(); i += 97)
        flipped[i] = char(flipped[i] ^ 0x5a);
    QTest::newRow("bit errors") << flipped;
    QTest::newRow("truncated units") << (raw.left(raw.size() / 3) + raw.mid(raw.size() / 2, 500));
    QTest::newRow("start codes only") << QByteArray(30000, '\0').replace(QByteArray(4, '\0'), QByteArray("\0\0\1\x65", 4));
    QByteArray header = TestStream::framed(cif()[0], 0, 25);
    header[12] = '\xff'; header[13] = '\xff'; header[14] = '\xff'; header[15] = '\xff'; // absurd frame rate
    QTest::newRow("header with absurd rate") << header;
    QByteArray sps = cif()[0].data.left(40);
    QTest::newRow("parameter sets without slices") << sps + sps + sps;
}

void tst_KelmPlay::damagedStreamsNeverCrash()
{
    QFETCH(QByteArray, damaged);
    for (uint32_t mode : {uint32_t(PLAY_STREAM_REALTIME), uint32_t(PLAY_STREAM_FILE)}) {
        QVERIFY(open(99, mode, kLiveBuffer));
        for (int pos = 0; pos < damaged.size(); pos += 4096)
            QTRY_VERIFY(feed(99, damaged.mid(pos, 4096)));
        QTRY_VERIFY_WITH_TIMEOUT(empty(99), 20000);
        // A sound stream after the damage is decoded again from its key frame.
        const uint32_t before = info(99).framesShown;
        PLAY_AdjustFluency(99, 6);
        for (int i = 0; i < 5; ++i)
            QVERIFY(feed(99, TestStream::framed(cif()[i], 10000000 + i * 40000, 25)));
        QTRY_VERIFY_WITH_TIMEOUT(info(99).framesShown + info(99).framesDropped >= before + 5, 20000);
        close(99);
    }
}

void tst_KelmPlay::portsRunConcurrently()
{
    // Sixteen ports fed from threads of their own while the GUI thread queries and tunes them.
    const QList<Unit> units = cif().mid(0, 20);
    std::atomic<bool> done{false};
    for (int32_t port = 101; port < 117; ++port)
        QVERIFY(open(port, PLAY_STREAM_REALTIME, kLiveBuffer));
    std::vector<std::thread> feeders;
    for (int32_t port = 101; port < 117; ++port)
        feeders.emplace_back([port, &units] {
            for (int i = 0; i < units.size(); ++i) {
                const QByteArray data = TestStream::framed(units[i], i * 40000, 25);
                while (!PLAY_InputData(port, reinterpret_cast<const uint8_t*>(data.constData()), uint32_t(data.size())))
                    std::this_thread::sleep_for(std::chrono::milliseconds(2));
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        });
    JoiningThread tuner([&done] {
        while (!done)
            for (int32_t port = 101; port < 117; ++port) {
                PLAY_AdjustFluency(port, 6);
                PLAY_RefreshPlay(port);
                PLAY_GetBufferValue(port, PLAY_BUF_VIDEO_RENDER);
            }
    }, [&done] { done = true; });
    for (std::thread& t : feeders)
        t.join();
    for (int32_t port = 101; port < 117; ++port)
        QTRY_VERIFY_WITH_TIMEOUT(empty(port), 30000);
    done = true;
    tuner.join();
    for (int32_t port = 101; port < 117; ++port) {
        const PLAY_PICTURE_INFO i = info(port);
        QCOMPARE(i.framesShown + i.framesDropped, uint32_t(units.size()));
        close(port);
    }
}

void tst_KelmPlay::fileModePlaysBFrameStreamsWhole_data()
{
    QTest::addColumn<bool>("framed");
    QTest::addColumn<int>("fpsDen");
    QTest::newRow("framed") << true << 1;
    QTest::newRow("raw") << false << 1;
    QTest::newRow("raw, 12.5 fps") << false << 2;
}

void tst_KelmPlay::fileModePlaysBFrameStreamsWhole()
{
    // Every picture is shown, the last ones the decoder holds back for reordering too.
    QFETCH(bool, framed);
    QFETCH(int, fpsDen);
    const QList<Unit> units = TestStream::encode(QSize(352, 288), bFrames(25, fpsDen), 20);
    QVERIFY(open(20, PLAY_STREAM_FILE, kLiveBuffer));
    PLAY_Fast(20);
    PLAY_Fast(20);
    QVERIFY(feed(20, framed ? TestStream::framedStream(units, 25) : TestStream::raw(units)));
    QTRY_VERIFY_WITH_TIMEOUT(empty(20) && info(20).framesShown == uint32_t(units.size()), 20000);
    QCOMPARE(info(20).framesDropped, 0u);
    QCOMPARE(info(20).nominalRate, fpsDen == 1 ? 25 : 13);
}

void tst_KelmPlay::bFramesPlayAtTheStreamsRate()
{
    // Two seconds of the same pictures, with and without B-frames, side by side: paced by each
    // picture's own timestamp, both play at the same rate.
    const QList<Unit> plain = TestStream::encode(QSize(352, 288), 25, 50);
    const QList<Unit> reordered = TestStream::encode(QSize(352, 288), bFrames(), 50);
    QVERIFY(open(21, PLAY_STREAM_FILE, kLiveBuffer));
    QVERIFY(open(22, PLAY_STREAM_FILE, kLiveBuffer));
    QVERIFY(feed(21, TestStream::framedStream(plain, 25)));
    QVERIFY(feed(22, TestStream::framedStream(reordered, 25)));
    QTRY_VERIFY_WITH_TIMEOUT(empty(21), 20000);
    const uint32_t shown = info(22).framesShown;
    QVERIFY2(shown >= 40, qPrintable(QString::number(shown)));
    QTRY_VERIFY_WITH_TIMEOUT(info(22).framesShown == 50, 20000);
}

void tst_KelmPlay::unitLargerThanTheBufferPlays_data()
{
    QTest::addColumn<bool>("framed");
    QTest::newRow("framed") << true;
    QTest::newRow("raw") << false;
}

void tst_KelmPlay::unitLargerThanTheBufferPlays()
{
    // Key frames of several hundred KB fed in 32 KB blocks into the playback buffer of 100 KB.
    QFETCH(bool, framed);
    H264Encoder::Options o;
    o.profile = QStringLiteral("high");
    o.crf = 4;
    o.keyInterval = 3;
    static const QList<Unit> units = TestStream::encodeNoise(QSize(704, 576), o, 6);
    QVERIFY(units.size() == 6 && units[0].data.size() > int(kFileBuffer));
    QVERIFY(open(23, PLAY_STREAM_FILE, kFileBuffer));
    QVERIFY(feedInBlocks(23, framed ? TestStream::framedStream(units, 25) : TestStream::raw(units), 32768));
    QTRY_VERIFY_WITH_TIMEOUT(empty(23) && info(23).framesShown == uint32_t(units.size()), 20000);
}

void tst_KelmPlay::liveHeaderWithAFalseLengthResynchronises()
{
    // One bit flipped in a frame header's length: the units after it play on at once.
    const QList<Unit> units = cif().mid(0, 25);
    QVERIFY(open(24, PLAY_STREAM_REALTIME, kLiveBuffer));
    PLAY_AdjustFluency(24, 6);
    for (int i = 0; i < 5; ++i)
        QVERIFY(feed(24, TestStream::framed(units[i], i * 40000, 25)));
    QTRY_COMPARE(info(24).framesShown + info(24).framesDropped, 5u);
    QByteArray damaged = TestStream::framed(units[5], 5 * 40000, 25);
    damaged[10] = char(damaged[10] ^ 0x04); // payload length + 256 KB
    QVERIFY(feed(24, damaged));
    for (int i = 6; i < units.size(); ++i) {
        QVERIFY(feed(24, TestStream::framed(units[i], i * 40000, 25)));
        QThread::msleep(5);
    }
    // The damaged unit is lost; the decoder conceals the gap in the P-frames after it.
    QTRY_VERIFY_WITH_TIMEOUT(info(24).framesShown + info(24).framesDropped >= uint32_t(units.size()) - 1, 5000);
    QTRY_VERIFY(empty(24));
}

void tst_KelmPlay::liveNeverRefusesAndSkipsToAKeyFrame()
{
    // A live port that does not keep up (not playing yet) takes every block, dropping what waits when
    // its buffer is full; playing starts at a key frame.
    const QList<Unit> units = TestStream::encode(QSize(352, 288), 25, 40); // key frames at 0 and 25
    // Each GOP (about 21 and 16 KB) fits the buffer, the two together do not: the buffer overflows once,
    // at the second key frame. A buffer just the second GOP's size overflowed again inside it and, with
    // no key frame after, dropped everything.
    const uint32_t buffer = 24 * 1024;
    QVERIFY(PLAY_SetStreamOpenMode(25, PLAY_STREAM_REALTIME));
    QVERIFY(PLAY_OpenStream(25, nullptr, 0, buffer));
    for (int i = 0; i < units.size(); ++i)
        QVERIFY2(feed(25, TestStream::framed(units[i], i * 40000, 25)), qPrintable(QString::number(i)));
    QVERIFY(PLAY_GetSourceBufferRemain(25) <= buffer);
    QVERIFY(info(25).framesDropped > 0);
    QVERIFY(PLAY_Play(25, 0));
    // Both buffers empty while the decoder still holds a unit: wait until every unit is counted.
    QTRY_VERIFY_WITH_TIMEOUT(empty(25) && info(25).framesShown + info(25).framesDropped == uint32_t(units.size()),
                             10000);
    QVERIFY(info(25).framesShown > 0);
}

void tst_KelmPlay::dataAfterTheEndWaitForAKeyFrame()
{
    // Once the decoder has given up its held pictures at the end of the data, units that continue the
    // old stream cannot be decoded right: they are dropped up to the next key frame.
    H264Encoder::Options o = bFrames();
    o.keyInterval = 10;
    const QList<Unit> units = TestStream::encode(QSize(352, 288), o, 20);
    QVERIFY(units[10].key && !units[11].key);
    QVERIFY(open(26, PLAY_STREAM_FILE, kLiveBuffer));
    PLAY_Fast(26);
    PLAY_Fast(26);
    QVERIFY(feed(26, TestStream::framedStream(units.mid(0, 7), 25)));
    QTRY_VERIFY_WITH_TIMEOUT(info(26).framesShown == 7, 10000); // the last ones only after the end
    QVERIFY(feed(26, TestStream::framedStream(units.mid(7, 3), 25)));
    QTRY_COMPARE(info(26).framesDropped, 3u);
    QCOMPARE(info(26).framesShown, 7u);
    QVERIFY(feed(26, TestStream::framedStream(units.mid(10), 25)));
    QTRY_VERIFY_WITH_TIMEOUT(info(26).framesShown == 17, 10000);
    QTRY_VERIFY(empty(26));
}

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    tst_KelmPlay t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_KelmPlay.moc"
