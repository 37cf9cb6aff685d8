// The network SDK's live streams, playback, downloads and clean-up against devsim.
#include "DevsimProcess.h"
#include "H264Probe.h"
#include "SdkEvents.h"
#include "TestSupport.h"
#include "kelmnetsdk.h"
#include "kelmplay.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QTest>
#include <QThread>

#include <algorithm>
#include <cstring>
#include <thread>

namespace {

// Runs the network SDK against one simulated device, "cam", whose settings here fix the numbers
// the tests expect. One devsim process serves the whole run, while each test starts with emptied
// events and a login of its own and ends in CLIENT_Cleanup. The SDK's callbacks put what they
// receive into the SdkEvents singleton; the tests wait there for a count or a condition, then
// inspect the events by kind and handle. Some tests also set how a playback callback answers or
// how long a live one takes, so that a stop, seek or cleanup meets a callback at work.
const char* kConfig = R"([cam]
port=0
users=admin:admin
channels=2
streams=main, extra1
size=cif
extraSize=qcif
fps=25
loopSeconds=2
recordDays=1
maxConnections=16
)";

// Copies the local date and time fields as they stand and drops the milliseconds. Two times made
// from one start therefore differ by whole seconds: start and start plus 4 s give a range of
// exactly 4.
NET_TIME netTime(const QDateTime& t)
{
    NET_TIME n;
    n.year = uint32_t(t.date().year());
    n.month = uint32_t(t.date().month());
    n.day = uint32_t(t.date().day());
    n.hour = uint32_t(t.time().hour());
    n.minute = uint32_t(t.time().minute());
    n.second = uint32_t(t.time().second());
    return n;
}

// Joins the payloads in list order, so that a probe reads them as one stream wherever the blocks
// were cut.
QByteArray joined(const QList<SdkEvent>& events)
{
    QByteArray all;
    for (const SdkEvent& e : events)
        all.append(e.bytes);
    return all;
}

} // namespace

// The simulator outlives the single tests but the login does not, so a test must not keep a handle
// for the next one.
class tst_NetSdkStreams : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void liveStreamDeliversDecodableFrames_data();
    void liveStreamDeliversDecodableFrames();
    void refusedLiveStreams();
    void stopWhileDataFlows();
    void droppedLiveConnectionReportsSubDisconnect();
    void recordQueries();
    void playbackByFileSeeksAndEnds();
    void refusedBlockIsOfferedAgain();
    void playbackByTimeCountsSeconds();
    void stopPlaybackDuringCallback();
    void seekWaitsForABlockBeingHandedOver();
    void droppedPlaybackReportsSubDisconnect();
    void downloadByTimeWritesTheStream();
    void cleanupWithStreamsOpen();

private:
    // Lists the channel's recordings from two days back to a minute ahead. A failed query gives an
    // empty list, which is why callers check for that before taking the first file.
    QVector<NET_RECORDFILE_INFO> records(int channel, int type = KELM_RECORD_QUERY_ALL);

    DevsimProcess m_sim;
    // Set anew by init() before each test; after a CLIENT_Cleanup the value is stale.
    int32_t m_login = 0;
};

void tst_NetSdkStreams::initTestCase()
{
    QVERIFY2(m_sim.start(QString::fromLatin1(kConfig)), qPrintable(m_sim.error()));
}

void tst_NetSdkStreams::cleanupTestCase()
{
    m_sim.stop();
}

void tst_NetSdkStreams::init()
{
    // The singleton still holds the previous test's events, and counts waited for below would be
    // met by those if they stayed.
    SdkEvents::instance().clear();
    SdkEvents::registerGlobalCallbacks();
    NET_TIMINGS timings;
    // Zeroed first, so no field reaches the SDK with an indeterminate value.
    std::memset(&timings, 0, sizeof timings);
    timings.nWaitTime = 2000;
    CLIENT_SetNetworkParam(&timings);
    int32_t error = -1;
    m_login = CLIENT_LoginEx("127.0.0.1", m_sim.port(QStringLiteral("cam")), "admin", "admin", 0, nullptr, nullptr, &error);
    // A failure here makes Qt Test skip the test function, so the tests can rely on a login handle
    // that is not zero.
    QVERIFY(m_login);
}

void tst_NetSdkStreams::cleanup()
{
    // Runs after a failed test too, so streams left open by an early return do not reach into the
    // next test.
    CLIENT_Cleanup();
}

QVector<NET_RECORDFILE_INFO> tst_NetSdkStreams::records(int channel, int type)
{
    const QDateTime now = QDateTime::currentDateTime();
    const NET_TIME from = netTime(now.addDays(-2)), to = netTime(now.addSecs(60));
    // Room for 200 entries. The query is told the size in bytes and reports the entries it filled
    // in count, to which the list is then cut; recordings beyond 200 would be missing without an
    // error.
    QVector<NET_RECORDFILE_INFO> list(200);
    int32_t count = -1;
    if (!CLIENT_QueryRecordFile(m_login, channel, type, &from, &to, "", list.data(),
                                int32_t(list.size() * sizeof(NET_RECORDFILE_INFO)), &count, 3000, 0))
        return {};
    list.resize(count);
    return list;
}

void tst_NetSdkStreams::liveStreamDeliversDecodableFrames_data()
{
    QTest::addColumn<int>("playType");
    QTest::addColumn<QSize>("size");
    // The sizes follow from the configuration: cif is 352x288 for the main stream, qcif 176x144
    // for the extra one. The multi-picture preview is expected at the main stream's size.
    QTest::newRow("main") << int(KELM_PLAY_MAIN) << QSize(352, 288);
    QTest::newRow("extra 1") << int(KELM_PLAY_EXTRA1) << QSize(176, 144);
    QTest::newRow("multi-picture preview") << int(KELM_PLAY_MULTI4) << QSize(352, 288);
}

void tst_NetSdkStreams::liveStreamDeliversDecodableFrames()
{
    QFETCH(int, playType);
    QFETCH(QSize, size);
    // Channels count from 0, so this is the second of the two configured.
    const int32_t stream = CLIENT_RealPlayEx(m_login, 1, 0, playType);
    QVERIFY(stream);
    // Units arrive before the callback is set: a second read counted, so the first one was held.
    QTRY_VERIFY(CLIENT_GetStatiscFlux(m_login, stream) > 0);
    const int32_t firstRead = CLIENT_GetStatiscFlux(m_login, stream);
    QTRY_VERIFY(CLIENT_GetStatiscFlux(m_login, stream) != firstRead);
    QCOMPARE(CLIENT_SetRealDataCallBack(stream, SdkEvents::CALLBACK_live, 0), 1);
    QVERIFY(SdkEvents::instance().waitForCount(SdkEvent::LiveData, stream, 30));
    H264Probe probe;
    const auto blocks = SdkEvents::instance().of(SdkEvent::LiveData, stream);
    for (const SdkEvent& e : blocks) {
        // Blocks must come on a thread other than the test's own.
        QVERIFY(e.thread != std::this_thread::get_id());
        probe.feed(e.bytes);
    }
    // Each live block holds exactly one picture, so the counts of both agree.
    QCOMPARE(probe.pictures(), blocks.size());
    // Nothing is lost before the callback is set: the stream begins with its first unit.
    PLAY_FRAME_HEADER first;
    // Each block starts with the frame header. It is copied out because the byte array does not
    // promise the alignment the struct needs.
    std::memcpy(&first, blocks.first().bytes.constData(), sizeof first);
    QCOMPARE(first.timestampUs, int64_t(0));
    QCOMPARE(int(first.flags), int(PLAY_FRAME_KEY));
    QCOMPARE(probe.size(), size);
    QTRY_VERIFY(CLIENT_GetStatiscFlux(m_login, stream) > 0);
    // The stream is live, but a login handle that does not exist must still read as no traffic.
    QCOMPARE(CLIENT_GetStatiscFlux(m_login + 1000, stream), 0);
    QCOMPARE(CLIENT_StopRealPlay(stream), 1);
    // The first stop used up the handle, so a second one reports failure.
    QCOMPARE(CLIENT_StopRealPlay(stream), 0);
}

void tst_NetSdkStreams::refusedLiveStreams()
{
    // The configuration offers only main and extra1.
    QCOMPARE(CLIENT_RealPlayEx(m_login, 0, 0, KELM_PLAY_EXTRA2), 0); // not offered
    QCOMPARE(CLIENT_GetLastError(), KELM_NET_ERROR_OPEN_CHANNEL);
    QCOMPARE(CLIENT_RealPlayEx(m_login, 2, 0, KELM_PLAY_MAIN), 0);   // no such channel
    QCOMPARE(CLIENT_RealPlayEx(m_login, 0, 0, 5), 0);                // no such play type
    // No login was given this number, so the error concerns the handle and not the channel.
    QCOMPARE(CLIENT_RealPlayEx(m_login + 1000, 0, 0, KELM_PLAY_MAIN), 0);
    QCOMPARE(CLIENT_GetLastError(), KELM_NET_ERROR_HANDLE);
}

void tst_NetSdkStreams::stopWhileDataFlows()
{
    // Two streams of one channel; one is stopped while its callback is running.
    SdkEvents::instance().liveDelayMs = 30;
    const int32_t a = CLIENT_RealPlayEx(m_login, 0, 0, KELM_PLAY_MAIN);
    const int32_t b = CLIENT_RealPlayEx(m_login, 0, 0, KELM_PLAY_MAIN);
    QVERIFY(a && b && a != b);
    CLIENT_SetRealDataCallBack(a, SdkEvents::CALLBACK_live, 0);
    CLIENT_SetRealDataCallBack(b, SdkEvents::CALLBACK_live, 0);
    QVERIFY(SdkEvents::instance().waitForCount(SdkEvent::LiveData, a, 5));
    QCOMPARE(CLIENT_StopRealPlay(a), 1);
    // Counted right after the stop has returned. If the stop did not wait for the running
    // callback, a late block would raise this number by the comparison below.
    const int delivered = SdkEvents::instance().of(SdkEvent::LiveData, a).size();
    const int other = SdkEvents::instance().of(SdkEvent::LiveData, b).size();
    // Ten more blocks of the other stream show that it was not disturbed, and give a stray block
    // of the stopped one time to arrive.
    QVERIFY(SdkEvents::instance().waitForCount(SdkEvent::LiveData, b, other + 10));
    QCOMPARE(SdkEvents::instance().of(SdkEvent::LiveData, a).size(), delivered);
    // A stop asked for by the client is not reported as a lost connection.
    QVERIFY(SdkEvents::instance().of(SdkEvent::SubDisconnect).isEmpty());
}

void tst_NetSdkStreams::droppedLiveConnectionReportsSubDisconnect()
{
    const int32_t stream = CLIENT_RealPlayEx(m_login, 0, 0, KELM_PLAY_MAIN);
    QVERIFY(stream);
    CLIENT_SetRealDataCallBack(stream, SdkEvents::CALLBACK_live, 0);
    QVERIFY(SdkEvents::instance().waitForCount(SdkEvent::LiveData, stream, 2));
    QCOMPARE(m_sim.command(QStringLiteral("drop cam live")), QStringLiteral("ok"));
    QVERIFY(SdkEvents::instance().waitForCount(SdkEvent::SubDisconnect, stream, 1));
    // For this kind of event, total carries the kind of the lost connection and other the login it
    // belonged to.
    const SdkEvent e = SdkEvents::instance().of(SdkEvent::SubDisconnect, stream).first();
    QCOMPARE(e.total, uint32_t(KELM_SUBCONN_REALPLAY));
    QCOMPARE(e.other, m_login);
    QVERIFY(SdkEvents::instance().of(SdkEvent::Disconnect).isEmpty()); // the login is still there
    // The drop does not release the handle; the client still has to stop the stream, and that
    // succeeds.
    QCOMPARE(CLIENT_StopRealPlay(stream), 1);
}

void tst_NetSdkStreams::recordQueries()
{
    const auto all = records(0);
    // One recorded day in files of an hour gives at least 24.
    QVERIFY(all.size() >= 24);
    for (const NET_RECORDFILE_INFO& r : all) {
        QCOMPARE(r.channel, 0u);
        QVERIFY(r.sizeKB > 0);
        QVERIFY(std::strlen(r.fileName) > 0);
    }
    const auto alarms = records(0, KELM_RECORD_QUERY_ALARM);
    QVERIFY(!alarms.isEmpty());
    for (const NET_RECORDFILE_INFO& r : alarms)
        QCOMPARE(int(r.type), int(KELM_RECORD_ALARM));
    // Fewer alarm files than files in all shows that the type really filters.
    QVERIFY(alarms.size() < all.size());

    // The count is bounded by the buffer.
    const QDateTime now = QDateTime::currentDateTime();
    const NET_TIME from = netTime(now.addDays(-2)), to = netTime(now);
    NET_RECORDFILE_INFO three[3];
    int32_t count = -1;
    // The stated size is three entries and 100 bytes. The odd bytes make no fourth entry, so count
    // is 3, and a list cut short still counts as success.
    QCOMPARE(CLIENT_QueryRecordFile(m_login, 0, 0, &from, &to, nullptr, three, sizeof three + 100, &count, 3000, 0), 1);
    QCOMPARE(count, 3);
    // The cut takes entries off the end: the short list begins with the same file as the full one.
    QCOMPARE(QByteArray(three[0].fileName), QByteArray(all[0].fileName));

    int32_t found = -1;
    QCOMPARE(CLIENT_QueryRecordTime(m_login, 0, 0, &from, &to, nullptr, &found, 3000), 1);
    QCOMPARE(found, 1);
    // Twenty to nineteen days ago lies outside the one recorded day. The query itself still
    // succeeds, and only found says that there is nothing.
    const NET_TIME past1 = netTime(now.addDays(-20)), past2 = netTime(now.addDays(-19));
    QCOMPARE(CLIENT_QueryRecordTime(m_login, 0, 0, &past1, &past2, nullptr, &found, 3000), 1);
    QCOMPARE(found, 0);
}

void tst_NetSdkStreams::playbackByFileSeeksAndEnds()
{
    const auto files = records(1);
    QVERIFY(!files.isEmpty());
    const NET_RECORDFILE_INFO file = files.first(); // a whole hour
    const int32_t play = CLIENT_PlayBackByRecordFileEx(m_login, &file, 0, SdkEvents::CALLBACK_position, 0,
                                                       SdkEvents::CALLBACK_play, 0);
    QVERIFY(play);
    QVERIFY(SdkEvents::instance().waitForCount(SdkEvent::Position, play, 20));
    auto positions = SdkEvents::instance().of(SdkEvent::Position, play);
    QCOMPARE(positions.last().total, file.sizeKB);
    // After some twenty positions the play is still in the first tenth, so it began at the start
    // and did not rush through the file.
    QVERIFY(positions.last().done < file.sizeKB / 10);

    H264Probe probe;
    probe.feed(joined(SdkEvents::instance().of(SdkEvent::PlayData, play)));
    QVERIFY(probe.pictures() > 10);
    QCOMPARE(probe.size(), QSize(352, 288));

    // Seek by size to 99 %: the positions jump there and the play runs to its end.
    QCOMPARE(CLIENT_SeekPlayBack(play, 0xFFFFFFFFu, file.sizeKB / 100 * 99), 1);
    QVERIFY(SdkEvents::instance().waitFor([&](const QList<SdkEvent>& events) {
        for (const SdkEvent& e : events)
            if (e.kind == SdkEvent::Position && e.handle == play && e.done == 0xFFFFFFFFu)
                return true;
        return false;
    }, 30000));
    positions = SdkEvents::instance().of(SdkEvent::Position, play);
    int jump = -1;
    for (int i = 1; i < positions.size(); ++i) {
        // Finds the first position at 98 % or more, one percent of slack below the target. The end
        // mark must be left out, as it is larger than any real position and would pass for the
        // jump.
        if (positions[i].done >= file.sizeKB / 100 * 98 && positions[i].done != 0xFFFFFFFFu && jump < 0)
            jump = i;
    }
    // An index above 0 means that positions from before the seek came first.
    QVERIFY(jump > 0);
    QCOMPARE(positions.last().done, 0xFFFFFFFFu);
    // After the end a seek by time starts it again from there.
    const int before = SdkEvents::instance().of(SdkEvent::PlayData, play).size();
    QCOMPARE(CLIENT_SeekPlayBack(play, 1800, 0xFFFFFFFFu), 1);
    QVERIFY(SdkEvents::instance().waitForCount(SdkEvent::PlayData, play, before + 5));
    positions = SdkEvents::instance().of(SdkEvent::Position, play);
    QVERIFY(positions.last().done != 0xFFFFFFFFu);
    // 1800 s is the middle of the hour, so the position should be near half the size, with 2 %
    // allowed below it. For 10000 KB that means at least 5000 - 200 = 4800.
    QVERIFY(positions.last().done >= file.sizeKB / 2 - file.sizeKB / 50);
    QCOMPARE(CLIENT_StopPlayBack(play), 1);
    QCOMPARE(CLIENT_StopDownload(play), 0);
}

void tst_NetSdkStreams::refusedBlockIsOfferedAgain()
{
    const auto files = records(0);
    QVERIFY(!files.isEmpty());
    std::atomic<int> calls{0};
    // Refuses the first four calls and takes everything from the fifth on, so blocks 0 to 3 are
    // refusals and block 4 is the first one taken. The answer given is recorded in the event's
    // other field.
    SdkEvents::instance().setPlayAnswer([&](int32_t) { return ++calls <= 4 ? 0 : 1; });
    const int32_t play = CLIENT_PlayBackByRecordFileEx(m_login, &files.first(), 0, SdkEvents::CALLBACK_position, 0,
                                                       SdkEvents::CALLBACK_play, 0);
    QVERIFY(play);
    QVERIFY(SdkEvents::instance().waitForCount(SdkEvent::PlayData, play, 8));
    const auto blocks = SdkEvents::instance().of(SdkEvent::PlayData, play);
    for (int i = 0; i < 4; ++i) {
        QCOMPARE(blocks[i].other, 0);
        QCOMPARE(blocks[i].bytes, blocks[4].bytes); // the same block, until taken
    }
    QCOMPARE(blocks[4].other, 1);
    QVERIFY(blocks[5].bytes != blocks[4].bytes);
    // No position is reported for a refused block: the first comes after the first block taken.
    const auto events = SdkEvents::instance().all();
    // Both are indexes into the one list of all events, so comparing them compares the order of
    // arrival.
    int firstTaken = -1, firstPosition = -1;
    for (int i = 0; i < events.size(); ++i) {
        if (firstTaken < 0 && events[i].kind == SdkEvent::PlayData && events[i].other == 1)
            firstTaken = i;
        if (firstPosition < 0 && events[i].kind == SdkEvent::Position)
            firstPosition = i;
    }
    QVERIFY(firstTaken >= 0 && firstPosition > firstTaken);
    QCOMPARE(CLIENT_StopPlayBack(play), 1);
}

void tst_NetSdkStreams::playbackByTimeCountsSeconds()
{
    // Three hours back lies well inside the recorded day.
    const QDateTime start = QDateTime::currentDateTime().addSecs(-3 * 3600);
    const NET_TIME from = netTime(start), to = netTime(start.addSecs(4));
    const int32_t play = CLIENT_PlayBackByTimeEx(m_login, 0, &from, &to, 0, SdkEvents::CALLBACK_position, 0,
                                                 SdkEvents::CALLBACK_play, 0);
    QVERIFY(play);
    QVERIFY(SdkEvents::instance().waitFor([&](const QList<SdkEvent>& events) {
        return !events.isEmpty() && events.last().kind == SdkEvent::Position && events.last().done == 0xFFFFFFFFu;
    }));
    const auto positions = SdkEvents::instance().of(SdkEvent::Position, play);
    // A play by time measures total and done in seconds, not in KB as a play by file does.
    QCOMPARE(positions.first().total, 4u);
    // The last position is the end mark, so the one before it must have reached the full 4
    // seconds.
    QCOMPARE(positions[positions.size() - 2].done, 4u);
    H264Probe probe;
    probe.feed(joined(SdkEvents::instance().of(SdkEvent::PlayData, play)));
    // 4 seconds at 25 pictures a second.
    QCOMPARE(probe.pictures(), 100);
    QCOMPARE(CLIENT_StopPlayBack(play), 1);

    // Nothing was recorded ten days earlier, so the play is refused when it is opened and gives no
    // handle.
    const NET_TIME old1 = netTime(start.addDays(-10)), old2 = netTime(start.addDays(-10).addSecs(60));
    QCOMPARE(CLIENT_PlayBackByTimeEx(m_login, 0, &old1, &old2, 0, nullptr, 0, SdkEvents::CALLBACK_play, 0), 0);
    QCOMPARE(CLIENT_GetLastError(), KELM_NET_ERROR_OPEN_CHANNEL);
}

// Shows that CLIENT_StopPlayBack returns only after a running callback has finished. The callback
// stays inside until it sees that the stop has begun, lingers, and clears its flag; the test then
// checks the flag as soon as the stop is back.
void tst_NetSdkStreams::stopPlaybackDuringCallback()
{
    const auto files = records(0);
    QVERIFY(!files.isEmpty());
    std::atomic<int32_t> first{0};
    std::atomic<bool> inside{false};
    std::atomic<bool> sawStop{false};
    std::atomic<int> afterStop{0};
    std::atomic<bool> stopped{false};
    SdkEvents::instance().setPlayAnswer([&](int32_t play) {
        int32_t none = 0;
        // The callback can run before the starting call has returned its handle, so the first play
        // is learned from the argument. Only the first exchange finds 0, and later plays leave the
        // value alone and pass straight through.
        first.compare_exchange_strong(none, play);
        if (play != first)
            return 1;
        // Counts calls for the stopped play that begin after its stop has returned; there must be
        // none.
        if (stopped)
            ++afterStop;
        inside = true;
        // A play being stopped is no longer known to the SDK (a known one answers a seek to
        // nowhere with a parameter error): stay until then, and a while longer, so the stop
        // finds this callback running.
        const QDeadlineTimer deadline(20000);
        while (!sawStop && !deadline.hasExpired()) {
            CLIENT_SeekPlayBack(play, 0xFFFFFFFFu, 0xFFFFFFFFu);
            if (CLIENT_GetLastError() == KELM_NET_ERROR_HANDLE)
                sawStop = true;
            else
                QThread::msleep(2);
        }
        // A stop that did not wait would return within this pause and find inside still true.
        QThread::msleep(50);
        inside = false;
        return 1;
    });
    const int32_t play = CLIENT_PlayBackByRecordFileEx(m_login, &files.first(), 0, nullptr, 0, SdkEvents::CALLBACK_play, 0);
    QVERIFY(play);
    // The stop must not be called before the callback is in its loop, or it would have nothing to
    // wait for.
    QTRY_VERIFY(inside.load());
    QCOMPARE(first.load(), play);
    QCOMPARE(CLIENT_StopPlayBack(play), 1);
    stopped = true;
    QVERIFY(sawStop.load());
    QVERIFY(!inside.load());
    // A play started after the stop delivers its blocks; the stopped one delivers none meanwhile.
    const int before = SdkEvents::instance().of(SdkEvent::PlayData, play).size();
    const int32_t later = CLIENT_PlayBackByRecordFileEx(m_login, &files.first(), 0, nullptr, 0, SdkEvents::CALLBACK_play, 0);
    QVERIFY(later);
    QVERIFY(SdkEvents::instance().waitForCount(SdkEvent::PlayData, later, 5));
    QCOMPARE(afterStop.load(), 0);
    QCOMPARE(SdkEvents::instance().of(SdkEvent::PlayData, play).size(), before);
    QCOMPARE(CLIENT_StopPlayBack(later), 1);
}

// Shows that a seek does not return while a block of the old position is still in the callback.
// The callback holds one block, a second thread seeks, and just before letting go the callback
// notes whether the seek has already returned.
void tst_NetSdkStreams::seekWaitsForABlockBeingHandedOver()
{
    const auto files = records(0);
    QVERIFY(!files.isEmpty());
    std::atomic<int32_t> first{0};
    std::atomic<bool> holding{false};
    std::atomic<bool> release{false};
    std::atomic<bool> seekCalled{false};
    std::atomic<bool> seekReturned{false};
    // -1 until measured, then 1 if the seek had returned while the block was held and 0 if not.
    // Any value from 0 up also tells the callback to hold no further block.
    std::atomic<int> seekBackWhileHeld{-1};
    SdkEvents::instance().setPlayAnswer([&](int32_t play) {
        int32_t none = 0;
        first.compare_exchange_strong(none, play);
        if (play != first || seekBackWhileHeld >= 0)
            return 1;
        holding = true;
        const QDeadlineTimer deadline(20000);
        while (!release && !deadline.hasExpired())
            QThread::msleep(1);
        seekBackWhileHeld = seekReturned ? 1 : 0;
        return 1; // a block of the old position, taken
    });
    const int32_t play = CLIENT_PlayBackByRecordFileEx(m_login, &files.first(), 0, SdkEvents::CALLBACK_position, 0,
                                                       SdkEvents::CALLBACK_play, 0);
    QVERIFY(play);
    QTRY_VERIFY(holding.load());
    // The seek is expected to block until the release, which this test gives below, so it needs a
    // thread of its own.
    std::thread seeker([&] {
        seekCalled = true;
        CLIENT_SeekPlayBack(play, 0xFFFFFFFFu, files.first().sizeKB / 2);
        seekReturned = true;
    });
    QTRY_VERIFY(seekCalled.load());
    // Give a seek that does not wait for the block in hand the time to come back; one that waits
    // cannot come back before the release, whatever the machine's speed.
    const QDeadlineTimer window(300);
    while (!seekReturned && !window.hasExpired())
        QThread::msleep(1);
    release = true;
    // After the join the held callback has been released, and the seek's result can be judged.
    seeker.join();
    QCOMPARE(seekBackWhileHeld.load(), 0);
    // The play goes on from the middle.
    const uint32_t half = files.first().sizeKB / 2;
    QVERIFY(SdkEvents::instance().waitFor([&](const QList<SdkEvent>& events) {
        return std::any_of(events.begin(), events.end(), [&](const SdkEvent& e) {
            // The end mark is also above half, so it is excluded; only a real position shows that
            // the play continued.
            return e.kind == SdkEvent::Position && e.handle == play && e.done >= half && e.done != 0xFFFFFFFFu;
        });
    }));
    QCOMPARE(CLIENT_StopPlayBack(play), 1);
}

void tst_NetSdkStreams::droppedPlaybackReportsSubDisconnect()
{
    const auto files = records(0);
    QVERIFY(!files.isEmpty());
    const int32_t play = CLIENT_PlayBackByRecordFileEx(m_login, &files.first(), 0, nullptr, 0, SdkEvents::CALLBACK_play, 0);
    QVERIFY(play);
    QVERIFY(SdkEvents::instance().waitForCount(SdkEvent::PlayData, play, 3));
    QCOMPARE(m_sim.command(QStringLiteral("drop cam playback")), QStringLiteral("ok"));
    QVERIFY(SdkEvents::instance().waitForCount(SdkEvent::SubDisconnect, play, 1));
    // The same kind of event as for a live stream, told apart by the connection kind in total.
    QCOMPARE(SdkEvents::instance().of(SdkEvent::SubDisconnect, play).first().total, uint32_t(KELM_SUBCONN_PLAYBACK));
    QCOMPARE(CLIENT_StopPlayBack(play), 1);
}

// Atomic because the test polls it while the callback may write it from another thread.
static std::atomic<uint32_t> g_downloadDone{0};
// Keeps only the latest done value, which is enough to see the end mark.
static void onTimeDownload(int32_t, uint32_t, uint32_t done, int32_t, NET_RECORDFILE_INFO, uintptr_t)
{
    g_downloadDone = done;
}

void tst_NetSdkStreams::downloadByTimeWritesTheStream()
{
    const QString path = QDir(TestSupport::freshScratchDir(QStringLiteral("download"))).filePath(QStringLiteral("clip.h264"));
    const QDateTime start = QDateTime::currentDateTime().addSecs(-3 * 3600);
    const NET_TIME from = netTime(start), to = netTime(start.addSecs(2));
    // Reset before the start, so an end mark from an earlier download cannot end the wait.
    g_downloadDone = 0;
    const int32_t h = CLIENT_DownloadByTime(m_login, 1, 0, &from, &to, QFile::encodeName(path).constData(),
                                            onTimeDownload, 0);
    QVERIFY(h);
    QTRY_COMPARE_WITH_TIMEOUT(g_downloadDone.load(), 0xFFFFFFFFu, 10000);
    // A download is not stopped as a playback: the wrong call fails and leaves the handle valid
    // for the right one.
    QCOMPARE(CLIENT_StopPlayBack(h), 0);
    QCOMPARE(CLIENT_StopDownload(h), 1);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    H264Probe probe;
    probe.feed(file.readAll());
    // 2 seconds at 25 pictures a second.
    QCOMPARE(probe.pictures(), 50);

    // The directory does not exist, so the file cannot be created and the call fails at once,
    // without a handle.
    QCOMPARE(CLIENT_DownloadByTime(m_login, 1, 0, &from, &to, "/nonexistent/dir/clip", onTimeDownload, 0), 0);
    QCOMPARE(CLIENT_GetLastError(), KELM_NET_ERROR_FILE);
}

// Checks that CLIENT_Cleanup ends live streams, a playback and alarm listening together, and that
// none of their callbacks comes afterwards.
void tst_NetSdkStreams::cleanupWithStreamsOpen()
{
    SdkEvents::instance().liveDelayMs = 20;
    const auto files = records(0);
    QVERIFY(!files.isEmpty());
    QList<int32_t> streams;
    for (int i = 0; i < 3; ++i) {
        // Channels 0, 1 and 0, so two of the streams share a channel.
        streams.append(CLIENT_RealPlayEx(m_login, i % 2, 0, KELM_PLAY_MAIN));
        QVERIFY(streams.last());
        CLIENT_SetRealDataCallBack(streams.last(), SdkEvents::CALLBACK_live, 0);
    }
    const int32_t play = CLIENT_PlayBackByRecordFileEx(m_login, &files.first(), 0, SdkEvents::CALLBACK_position, 0,
                                                       SdkEvents::CALLBACK_play, 0);
    QVERIFY(play);
    // With the old login listening, an alarm would reach it if it had survived the cleanup.
    QCOMPARE(CLIENT_StartListenEx(m_login), 1);
    QVERIFY(SdkEvents::instance().waitForCount(SdkEvent::LiveData, 0, 10));
    QVERIFY(SdkEvents::instance().waitForCount(SdkEvent::PlayData, play, 3));
    CLIENT_Cleanup();
    // Taken right after the cleanup has returned; events from this index on are late ones or
    // belong to the new login.
    const int count = SdkEvents::instance().all().size();
    // A login made afresh, with the same callbacks, gets the alarm: by then the old login would have
    // had it too and the old streams would have delivered more. Nothing comes for any of them.
    SdkEvents::registerGlobalCallbacks();
    int32_t error = -1;
    const int32_t fresh = CLIENT_LoginEx("127.0.0.1", m_sim.port(QStringLiteral("cam")), "admin", "admin", 0, nullptr,
                                         nullptr, &error);
    QVERIFY(fresh);
    QCOMPARE(CLIENT_StartListenEx(fresh), 1);
    QCOMPARE(m_sim.command(QStringLiteral("alarm cam motion 0 1")), QStringLiteral("ok"));
    QVERIFY(SdkEvents::instance().waitForCount(SdkEvent::Message, fresh, 1));
    const auto events = SdkEvents::instance().all();
    // From the cleanup on, only messages for the new login are allowed; a block, a position or a
    // disconnect from the old handles fails here.
    for (int i = count; i < events.size(); ++i) {
        QCOMPARE(int(events[i].kind), int(SdkEvent::Message));
        QCOMPARE(events[i].handle, fresh);
    }
    // The cleanup has released the old stream and login, so both calls report an unknown handle by
    // returning 0.
    QCOMPARE(CLIENT_StopRealPlay(streams.first()), 0);
    QCOMPARE(CLIENT_Logout(m_login), 0);
}

QTEST_GUILESS_MAIN(tst_NetSdkStreams)
#include "tst_NetSdkStreams.moc"
