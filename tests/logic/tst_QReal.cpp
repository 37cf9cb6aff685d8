/*
 * Checks the table of live streams, which opens one SDK stream per login and channel and counts
 * its users. RealPlay either joins an entry or opens a stream, StopRealPlay gives up one use and
 * closes the stream with the last, and the other calls look entries up by handle. The fake SDK
 * keeps what was opened and stopped in global state, as do the callback counters, so init resets
 * both before each test.
 */
#include "QReal.h"
#include "FakeNetSdk.h"

#include <QTest>

#include <atomic>

namespace Sdk = FakeNetSdk;

namespace {

constexpr int32_t kLogin = 77;
constexpr int32_t kOtherLogin = 78;

std::atomic<int> g_blocks{0};
std::atomic<uintptr_t> g_user{0};

// Keeps the user value as well as the count, so a test can tell that the value given to the
// table's constructor reaches the callback.
void countBlock(int32_t, uint32_t, uint8_t*, uint32_t, uintptr_t user)
{
    g_user = user;
    ++g_blocks;
}

} // namespace

class tst_QReal : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        Sdk::reset();
        g_blocks = 0;
        g_user = 0;
    }

    void sharesOneStreamPerLoginAndChannel()
    {
        QReal real(&countBlock, 5);
        int firstType = 1;
        const int32_t handle = real.RealPlay(kLogin, 3, firstType);
        QVERIFY(handle != 0);
        QCOMPARE(firstType, 1);

        // The type goes in and out: 0 is asked for, but the running stream has type 1, and that is
        // what comes back.
        int secondType = 0;
        QCOMPARE(real.RealPlay(kLogin, 3, secondType), handle);
        QCOMPARE(secondType, 1); // the sharer gets the type the stream was opened with
        QCOMPARE(real.RefCount(handle), 2);
        QCOMPARE(Sdk::realPlays().size(), size_t(1));

        // The same channel on another login is another stream, so the key is the pair and not the
        // channel alone.
        int otherType = 0;
        const int32_t other = real.RealPlay(kOtherLogin, 3, otherType);
        QVERIFY(other != 0 && other != handle);
        QCOMPARE(Sdk::realPlays().size(), size_t(2));

        // The return value is the number of users left: from 2 to 1 the stream stays open, from 1
        // to 0 it is closed and its entry removed.
        QCOMPARE(real.StopRealPlay(handle), 1);
        QVERIFY(Sdk::isOpen(handle));
        QCOMPARE(real.StopRealPlay(handle), 0);
        QVERIFY(!Sdk::isOpen(handle));
        QCOMPARE(real.RefCount(handle), 0);
        int channel = -1;
        QCOMPARE(real.GetRealHandleInfo(handle, channel), -1);
        QCOMPARE(real.GetRealHandleInfo(other, channel), 0);
        QCOMPARE(channel, 3);
    }

    // Covers how a requested channel and stream type become the SDK's channel and play type.
    // Stream types 0, 1 and 2 give play types 0, 3 and 4, and an unknown one falls back to 0.
    void opensTheSdkStreamOfTheChannel_data()
    {
        QTest::addColumn<int>("channel");
        QTest::addColumn<int>("streamType");
        QTest::addColumn<bool>("opened");
        QTest::addColumn<int>("sdkChannel");
        QTest::addColumn<int>("playType");

        QTest::newRow("main") << 5 << 0 << true << 5 << 0;
        QTest::newRow("extra 1") << 5 << 1 << true << 5 << 3;
        QTest::newRow("extra 2") << 0 << 2 << true << 0 << 4;
        QTest::newRow("unknown type is main") << 7 << 9 << true << 7 << 0;
        QTest::newRow("999 is a camera") << 999 << 0 << true << 999 << 0;
        // From 1000 on, the thousands give the number of pictures and the rest the SDK channel:
        // 4002 is 4 pictures on channel 2, 16004 is 16 pictures on channel 4.
        QTest::newRow("4 pictures") << 4002 << 0 << true << 2 << 7;
        QTest::newRow("6 pictures") << 6000 << 0 << true << 0 << 11;
        QTest::newRow("8 pictures") << 8001 << 0 << true << 1 << 8;
        QTest::newRow("9 pictures") << 9003 << 0 << true << 3 << 9;
        QTest::newRow("12 pictures") << 12000 << 0 << true << 0 << 12;
        QTest::newRow("16 pictures") << 16004 << 0 << true << 4 << 10;
        QTest::newRow("1000 has no stream") << 1000 << 0 << false << 0 << 0;
        // 5001 would mean 5 pictures, for which there is no play type, so no stream is opened.
        QTest::newRow("5000 has no stream") << 5001 << 0 << false << 0 << 0;
        QTest::newRow("negative channel") << -1 << 0 << false << 0 << 0;
    }

    void opensTheSdkStreamOfTheChannel()
    {
        QFETCH(int, channel);
        QFETCH(int, streamType);
        QFETCH(bool, opened);
        QFETCH(int, sdkChannel);
        QFETCH(int, playType);

        QReal real;
        int type = streamType;
        const int32_t handle = real.RealPlay(kLogin, channel, type);
        QCOMPARE(handle != 0, opened);
        // The caller's type stays as it was, also when the unknown type 9 is played as main.
        QCOMPARE(type, streamType);
        if (!opened) {
            // The channel is turned down before any SDK call, not by the SDK.
            QVERIFY(Sdk::realPlays().empty());
            return;
        }
        QCOMPARE(Sdk::realPlays().size(), size_t(1));
        const Sdk::RealPlayCall call = Sdk::realPlays().front();
        QCOMPARE(call.loginHandle, kLogin);
        QCOMPARE(call.channel, sdkChannel);
        QCOMPARE(call.playType, playType);
        int stored = -1;
        QCOMPARE(real.GetRealHandleInfo(handle, stored), 0);
        QCOMPARE(stored, channel); // the channel as requested, not the SDK's
    }

    void allowsOneMultiPictureStreamPerLogin()
    {
        QReal real;
        int type = 0;
        const int32_t camera = real.RealPlay(kLogin, 2, type);
        const int32_t four = real.RealPlay(kLogin, 4001, type);
        QVERIFY(camera != 0 && four != 0 && four != camera); // cameras do not count

        // The same multi-picture channel is shared like a camera. 9001 on this login is refused
        // while 4001 runs, but the other login may open it.
        QCOMPARE(real.RealPlay(kLogin, 4001, type), four);
        QCOMPARE(real.RefCount(four), 2);
        QCOMPARE(real.RealPlay(kLogin, 9001, type), 0);
        QVERIFY(real.RealPlay(kOtherLogin, 9001, type) != 0);
        QCOMPARE(Sdk::realPlays().size(), size_t(3));
    }

    void refusedStreamIsNotEntered()
    {
        QReal real;
        // Makes only the next open call fail; the one after it succeeds again.
        Sdk::queueResults("CLIENT_RealPlayEx", {0});
        int type = 0;
        QCOMPARE(real.RealPlay(kLogin, 1, type), 0);
        const int32_t handle = real.RealPlay(kLogin, 1, type);
        QVERIFY(handle != 0);
        QCOMPARE(real.RefCount(handle), 1);
        // Both attempts reached the SDK, so the refused one left no entry that the second could
        // have joined.
        QCOMPARE(Sdk::realPlays().size(), size_t(2));
    }

    void stoppingAnUnknownHandleStillStopsIt()
    {
        QReal real;
        // -1 says the handle is not in the table, yet the stop is still passed on to the SDK.
        QCOMPARE(real.StopRealPlay(4242), -1);
        QCOMPARE(Sdk::stoppedStreams(), std::vector<int32_t>{4242});
    }

    void registersTheDataCallbackOfTheTable()
    {
        QReal real(&countBlock, 5);
        int type = 0;
        const int32_t handle = real.RealPlay(kLogin, 1, type);
        const uint8_t block[4] = {0, 0, 0, 1};
        QVERIFY(Sdk::deliverLiveData(handle, block, sizeof block));
        QCOMPARE(g_blocks.load(), 1);
        QCOMPARE(g_user.load(), uintptr_t(5));
        real.StopRealPlay(handle);
        // Once the last user has stopped, the fake finds no open stream to deliver to.
        QVERIFY(!Sdk::deliverLiveData(handle, block, sizeof block));
    }

    void fluxIsTheSdkStatistic()
    {
        QReal real;
        int type = 0;
        const int32_t handle = real.RealPlay(kLogin, 1, type);
        Sdk::setFlux(handle, 64000);
        QCOMPARE(real.GetFlux(kLogin, handle), 64000);
    }
};

QTEST_GUILESS_MAIN(tst_QReal)
#include "tst_QReal.moc"
