// The fake SDK keeps the real one's threading contract, which the logic's tests rely on.
#include "FakeNetSdk.h"
#include "JoiningThread.h"

#include <QTest>
#include <QThread>

#include <atomic>
#include <thread>

namespace {
// How many slowLive calls are running at this moment. It is atomic because the callback runs on
// the delivering thread while the test reads it from its own.
std::atomic<int> g_inside{0};
// Blocks slowLive has finished. init() does not touch it, so a test that reads it sets it to 0
// first.
std::atomic<int> g_blocks{0};

// Holds a delivery open for 200 ms, long enough for a test to call stop while it is still in
// progress. The block is counted before g_inside drops, so whoever sees g_inside back at 0 also
// sees the block in g_blocks.
void slowLive(int32_t, uint32_t, uint8_t*, uint32_t, uintptr_t)
{
    ++g_inside;
    QThread::msleep(200);
    ++g_blocks;
    --g_inside;
}

// Gives an answer that depends on the first byte: 2 gives 0 (refused), 3 gives 1 (taken). The byte
// is read unchecked, so a delivery needs at least one.
int32_t refuseEven(int32_t, uint32_t, uint8_t* data, uint32_t, uintptr_t)
{
    return data[0] % 2;
}
} // namespace

class tst_FakeNetSdk : public QObject
{
    Q_OBJECT

private slots:
    // The fake's state is shared by the whole process, so each test starts by dropping what the
    // previous one scripted, opened or registered.
    void init() { FakeNetSdk::reset(); }
    void recordsCallsAndScriptedResults();
    void stopWaitsForDeliveryInProgress();
    void logoutStopsTheLoginsStreams();
    void playDataAnswerIsPassedBack();
    void cleanupForgetsCallbacks();
    void callsOnAHandleAnswerWhetherItIsOpen();
    void queuedAnswersComeFirst();
    void entryCheckAndHooksRunOnTheCallersThread();
};

void tst_FakeNetSdk::recordsCallsAndScriptedResults()
{
    NET_LOGIN_REPLY reply{};
    reply.channelCount = 4;
    FakeNetSdk::setLoginReply(reply, KELM_LOGIN_ERROR_PASSWORD);
    // One queued 0 refuses only the first login, which then reports the error set above. The
    // second finds the queue empty and gets a fresh handle, the same reply and error 0.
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
    // The control body is not among the integer arguments; its bytes are in data. Byte 4 there is
    // the low byte of the second field, hence 3.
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
    // deliverLiveData runs the callback on the calling thread, so it needs a second thread;
    // otherwise the test itself would sit in slowLive and could not call stop meanwhile.
    JoiningThread sdk([stream] { FakeNetSdk::deliverLiveData(stream, {0, 0, 0, 1}); });
    // Stop must not come before the callback has been entered: the delivery would then be refused
    // and nothing would be left to wait for.
    QTRY_COMPARE(g_inside.load(), 1);
    QCOMPARE(CLIENT_StopRealPlay(stream), 1);
    // These two values are read straight after the stop and before the join. A stop that returned
    // early would show 1 running and 0 finished.
    QCOMPARE(g_inside.load(), 0);
    QCOMPARE(g_blocks.load(), 1);
    sdk.join();
    QVERIFY(!FakeNetSdk::deliverLiveData(stream, {0, 0, 0, 1}));
    QCOMPARE(g_blocks.load(), 1);
}

// Two logins with one stream each show both sides: logging out the first closes its own stream and
// leaves the other login's stream open.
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
    // -1 is neither of refuseEven's answers, so a 0 below can only have been written by the
    // delivery. runOnSdkThread waits for its function, which makes capturing locals by reference
    // valid.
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
    // The same delivery succeeds before the cleanup, so its refusal afterwards comes from the
    // cleanup and not from a missing callback.
    QVERIFY(FakeNetSdk::deliverMessage(KELM_MSG_MOTION, login, {0, 1}));
    CLIENT_Cleanup();
    QVERIFY(!FakeNetSdk::messageCallback());
    QVERIFY(!FakeNetSdk::deliverMessage(KELM_MSG_MOTION, login, {0, 1}));
    QVERIFY(!FakeNetSdk::isOpen(login));
}

void tst_FakeNetSdk::callsOnAHandleAnswerWhetherItIsOpen()
{
    const int32_t login = CLIENT_LoginEx("a", 1, "u", "p", 0, nullptr, nullptr, nullptr);
    NET_RECORDFILE_INFO record{};
    const int32_t play = CLIENT_PlayBackByRecordFileEx(login, &record, 0, nullptr, 0, refuseEven, 0);
    QCOMPARE(CLIENT_SeekPlayBack(play, 0xFFFFFFFFu, 10), 1);
    QCOMPARE(CLIENT_StopPlayBack(play), 1);
    QCOMPARE(CLIENT_SeekPlayBack(play, 0xFFFFFFFFu, 10), 0);
    QCOMPARE(CLIENT_StopPlayBack(play), 0);
    // 4711 was never given out, so it counts as not open, just like a stopped handle.
    QCOMPARE(CLIENT_SetRealDataCallBack(4711, slowLive, 0), 0);
    // refuseEven would take the byte 3 and answer 1; -1 shows that the callback was not reached at
    // all.
    QCOMPARE(FakeNetSdk::offerPlayData(play, reinterpret_cast<const uint8_t*>("\3"), 1), -1);
    // A call answered with 0 is still recorded, so the second stop of the same play and the seek
    // after it both appear.
    QCOMPARE(FakeNetSdk::stoppedPlays(), (std::vector<int32_t>{play, play}));
    QCOMPARE(FakeNetSdk::seekCalls().size(), size_t(2));
    QCOMPARE(FakeNetSdk::seekCalls()[0].sizeOffsetKB, 10u);
}

void tst_FakeNetSdk::queuedAnswersComeFirst()
{
    FakeNetSdk::queueLogin(FakeNetSdk::loggedIn(77, 20, 3));
    // The handle stays at its default 0, which is what turns this answer into a refusal carrying
    // the error.
    FakeNetSdk::LoginAnswer refused;
    refused.error = KELM_LOGIN_ERROR_PASSWORD;
    FakeNetSdk::queueLogin(refused);
    NET_LOGIN_REPLY reply{};
    int32_t error = -1;
    QCOMPARE(CLIENT_LoginEx("a", 1, "u", "p", 0, nullptr, &reply, &error), 77);
    QCOMPARE(int(reply.channelCount), 3);
    QVERIFY(FakeNetSdk::isOpen(77));
    QCOMPARE(CLIENT_LoginEx("a", 1, "u", "p", 0, nullptr, &reply, &error), 0);
    QCOMPARE(error, int(KELM_LOGIN_ERROR_PASSWORD));

    // Starts by time and by file draw from one queue in call order: the by-time start takes 0 and
    // is refused, the by-file start takes 555. Only the second counts as open, yet both are
    // recorded.
    FakeNetSdk::queuePlayResults({0, 555});
    NET_TIME t{};
    QCOMPARE(CLIENT_PlayBackByTimeEx(77, 1, &t, &t, 0, nullptr, 0, nullptr, 0), 0);
    QCOMPARE(CLIENT_PlayBackByRecordFileEx(77, nullptr, 0, nullptr, 0, nullptr, 0), 555);
    QCOMPARE(FakeNetSdk::openPlayCount(), 1);
    const auto plays = FakeNetSdk::playCalls();
    QCOMPARE(plays.size(), size_t(2));
    QVERIFY(plays[0].byTime);
    QCOMPARE(plays[0].channel, 1);
    QCOMPARE(plays[1].handle, 555);

    // This form scripts the result as well, here a failure, and the query is made without a place
    // for the returned length.
    FakeNetSdk::setDevState(17, 0, {}, 0);
    char buffer[4] = {};
    QCOMPARE(CLIENT_QueryDevState(77, 17, buffer, 4, nullptr, 1000), 0);
    // This form leaves the result at the default 1 and reports the answer's size: 5 becomes four
    // bytes, the lowest first, so returned is 4 and buffer[0] is 5.
    FakeNetSdk::setDevState(8, FakeNetSdk::int32Bytes(5));
    int32_t returned = 0;
    QCOMPARE(CLIENT_QueryDevState(77, 8, buffer, 4, &returned, 1000), 1);
    QCOMPARE(returned, 4);
    QCOMPARE(int(buffer[0]), 5);
}

void tst_FakeNetSdk::entryCheckAndHooksRunOnTheCallersThread()
{
    std::vector<std::string> checked;
    std::thread::id checkThread;
    FakeNetSdk::setEntryCheck([&](const std::string& function) {
        checked.push_back(function);
        checkThread = std::this_thread::get_id();
    });
    bool openWhenHooked = false;
    int32_t stream = 0;
    // The hook calls back into the fake while the stop is under way and looks the stream up
    // through the captured variable, which the previous line of the SDK thread has already filled.
    FakeNetSdk::onCall("CLIENT_StopRealPlay", [&] { openWhenHooked = FakeNetSdk::isOpen(stream); });
    FakeNetSdk::runOnSdkThread([&] {
        stream = CLIENT_RealPlayEx(9, 2, 0, 3);
        CLIENT_StopRealPlay(stream);
    });
    QCOMPARE(checked, (std::vector<std::string>{"CLIENT_RealPlayEx", "CLIENT_StopRealPlay"}));
    QVERIFY(checkThread != std::this_thread::get_id());
    QVERIFY(openWhenHooked); // the hook runs before the stop acts
    QVERIFY(!FakeNetSdk::isOpen(stream));
    QCOMPARE(FakeNetSdk::realPlays().front().playType, 3);
    // After disarming, one more SDK call must leave the list at its two names.
    FakeNetSdk::setEntryCheck({});
    CLIENT_GetLastError();
    QCOMPARE(checked.size(), size_t(2));
}

QTEST_GUILESS_MAIN(tst_FakeNetSdk)
#include "tst_FakeNetSdk.moc"
