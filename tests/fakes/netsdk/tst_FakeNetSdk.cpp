// The fake SDK keeps the real one's threading contract, which the logic's tests rely on.
#include "FakeNetSdk.h"
#include "JoiningThread.h"

#include <QTest>
#include <QThread>

#include <atomic>
#include <thread>

namespace {
std::atomic<int> g_inside{0};
std::atomic<int> g_blocks{0};

void slowLive(int32_t, uint32_t, uint8_t*, uint32_t, uintptr_t)
{
    ++g_inside;
    QThread::msleep(200);
    ++g_blocks;
    --g_inside;
}

int32_t refuseEven(int32_t, uint32_t, uint8_t* data, uint32_t, uintptr_t)
{
    return data[0] % 2;
}
} // namespace

class tst_FakeNetSdk : public QObject
{
    Q_OBJECT

private slots:
    void init() { FakeNetSdk::reset(); }
    void recordsCallsAndScriptedResults();
    void stopWaitsForDeliveryInProgress();
    void logoutStopsTheLoginsStreams();
    void playDataAnswerIsPassedBack();
    void cleanupForgetsCallbacks();
};

void tst_FakeNetSdk::recordsCallsAndScriptedResults()
{
    NET_LOGIN_REPLY reply{};
    reply.channelCount = 4;
    FakeNetSdk::setLoginReply(reply, KELM_LOGIN_ERROR_PASSWORD);
    FakeNetSdk::queueResults("CLIENT_LoginEx", {0});
    int32_t error = -1;
    NET_LOGIN_REPLY got{};
    QCOMPARE(CLIENT_LoginEx("10.0.0.1", 37777, "admin", "pw", 0, nullptr, &got, &error), 0);
    QCOMPARE(error, int(KELM_LOGIN_ERROR_PASSWORD));
    const int32_t login = CLIENT_LoginEx("10.0.0.1", 37777, "admin", "pw", 0, nullptr, &got, &error);
    QVERIFY(login);
    QCOMPARE(error, 0);
    QCOMPARE(int(got.channelCount), 4);
    NET_ALARMOUT_CTRL body{12, 3, 1};
    FakeNetSdk::setResult("CLIENT_ControlDevice", 0);
    QCOMPARE(CLIENT_ControlDevice(login, KELM_CTRL_ALARMOUT, &body, 5000), 0);
    const auto calls = FakeNetSdk::calls("CLIENT_ControlDevice");
    QCOMPARE(calls.size(), size_t(1));
    QCOMPARE(calls[0].args, (std::vector<int64_t>{login, KELM_CTRL_ALARMOUT, 5000}));
    QCOMPARE(calls[0].data.size(), size_t(12));
    QCOMPARE(int(calls[0].data[4]), 3);
    QCOMPARE(FakeNetSdk::functions(),
             (std::vector<std::string>{"CLIENT_LoginEx", "CLIENT_LoginEx", "CLIENT_ControlDevice"}));
    QCOMPARE(FakeNetSdk::calls("CLIENT_LoginEx")[1].texts[0], std::string("10.0.0.1"));
}

void tst_FakeNetSdk::stopWaitsForDeliveryInProgress()
{
    const int32_t login = CLIENT_LoginEx("a", 1, "u", "p", 0, nullptr, nullptr, nullptr);
    const int32_t stream = CLIENT_RealPlayEx(login, 0, 0, 0);
    QVERIFY(stream);
    CLIENT_SetRealDataCallBack(stream, slowLive, 0);
    g_blocks = 0;
    JoiningThread sdk([stream] { FakeNetSdk::deliverLiveData(stream, {0, 0, 0, 1}); });
    QTRY_COMPARE(g_inside.load(), 1);
    QCOMPARE(CLIENT_StopRealPlay(stream), 1);
    QCOMPARE(g_inside.load(), 0);
    QCOMPARE(g_blocks.load(), 1);
    sdk.join();
    QVERIFY(!FakeNetSdk::deliverLiveData(stream, {0, 0, 0, 1}));
    QCOMPARE(g_blocks.load(), 1);
}

void tst_FakeNetSdk::logoutStopsTheLoginsStreams()
{
    const int32_t login = CLIENT_LoginEx("a", 1, "u", "p", 0, nullptr, nullptr, nullptr);
    const int32_t other = CLIENT_LoginEx("b", 1, "u", "p", 0, nullptr, nullptr, nullptr);
    const int32_t stream = CLIENT_RealPlayEx(login, 0, 0, 0);
    const int32_t kept = CLIENT_RealPlayEx(other, 0, 0, 0);
    QCOMPARE(CLIENT_Logout(login), 1);
    QVERIFY(!FakeNetSdk::isOpen(login));
    QVERIFY(!FakeNetSdk::isOpen(stream));
    QVERIFY(FakeNetSdk::isOpen(kept));
}

void tst_FakeNetSdk::playDataAnswerIsPassedBack()
{
    const int32_t login = CLIENT_LoginEx("a", 1, "u", "p", 0, nullptr, nullptr, nullptr);
    NET_RECORDFILE_INFO record{};
    const int32_t play = CLIENT_PlayBackByRecordFileEx(login, &record, 0, nullptr, 0, refuseEven, 0);
    int32_t taken = -1;
    FakeNetSdk::runOnSdkThread([&] { FakeNetSdk::deliverPlayData(play, {2}, &taken); });
    QCOMPARE(taken, 0);
    FakeNetSdk::runOnSdkThread([&] { FakeNetSdk::deliverPlayData(play, {3}, &taken); });
    QCOMPARE(taken, 1);
    QVERIFY(!FakeNetSdk::deliverPosition(play, 100, 1)); // no position callback given
}

void tst_FakeNetSdk::cleanupForgetsCallbacks()
{
    CLIENT_Init([](int32_t, char*, int32_t, uintptr_t) {}, 42);
    CLIENT_SetDVRMessCallBack([](int32_t, int32_t, char*, uint32_t, char*, int32_t, uintptr_t) { return 1; }, 0);
    const int32_t login = CLIENT_LoginEx("a", 1, "u", "p", 0, nullptr, nullptr, nullptr);
    QCOMPARE(FakeNetSdk::initUser(), uintptr_t(42));
    QVERIFY(FakeNetSdk::deliverMessage(KELM_MSG_MOTION, login, {0, 1}));
    CLIENT_Cleanup();
    QVERIFY(!FakeNetSdk::messageCallback());
    QVERIFY(!FakeNetSdk::deliverMessage(KELM_MSG_MOTION, login, {0, 1}));
    QVERIFY(!FakeNetSdk::isOpen(login));
}

QTEST_GUILESS_MAIN(tst_FakeNetSdk)
#include "tst_FakeNetSdk.moc"
