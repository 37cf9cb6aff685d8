/*
 * Tests the live panes: opening, sharing, replacing and closing streams, feeding their data to
 * decoder ports, and the queries and settings of a pane. Panes that show the same camera share one
 * SDK stream but have a decoder port each, so the tests count streams and ports separately. The
 * fake SDK and the fake player record calls, and the fixture collects the posted messages, which
 * takePosted() also removes. Tests therefore often discard the setup's records before the step
 * they check. RealPlay answers 0 when the pane gets the requested stream type, 201 when it gets
 * another, and a negative code on failure.
 */
#include "LiveLogicFixture.h"

#include "JoiningThread.h"


#include <atomic>
#include <chrono>
#include <thread>
#include <map>
#include <set>

namespace Sdk = FakeNetSdk;

namespace {

// Counts the attempts to open a port since the recorded calls were last cleared, a refused attempt
// included.
int portsOpened()
{
    return FakePlay::count("PLAY_OpenStream");
}

// The ports that were fed, in call order. A port fed twice appears twice, so a comparison also
// finds blocks delivered more than once.
std::vector<int32_t> inputPorts()
{
    std::vector<int32_t> ports;
    for (const FakePlay::Call& call : FakePlay::calls("PLAY_InputData"))
        ports.push_back(call.port);
    return ports;
}

} // namespace

// Lets QVariant hold a message list, which a test data column of that type needs.
Q_DECLARE_METATYPE(Messages)

class tst_QZorvLogicLive : public QObject
{
    Q_OBJECT

private:
    LiveLogicFixture f;
    static constexpr quint32 kDev = LiveLogicFixture::kDev;
    static constexpr quint32 kOtherDev = LiveLogicFixture::kOtherDev;
    static constexpr WId kWindow = LiveLogicFixture::kWindow;

private slots:
    void init() { f.setUp(); }
    void cleanup() { f.tearDown(); }

    // The checker the fixture arms sees a watched lock held across an SDK call, on any thread, and
    // only while it is held.
    void heldLockCheckerSeesALockHeldAcrossACall()
    {
        QZorvLogicForTest& logic = *f.logic;
        {
            // The inner scope releases the lock before the next step, so the second report names
            // only the locks taken there.
            const auto paneLock = ReadLocked(logic.m_lockAlarmWnd);
            CLIENT_GetLastError();
        }
        Sdk::runOnSdkThread([&] {
            QMutexLocker playLock(&logic.m_mutexPlayBack);
            const auto liveLock = WriteLocked(logic.m_lockRealWnd);
            CLIENT_StopRealPlay(4711);
        });
        // No lock is held any more, so this call must not add a third report.
        CLIENT_GetLastError();
        QCOMPARE(f.heldLocks.violations(),
                 (QStringList{"CLIENT_GetLastError under alarm panes",
                              "CLIENT_StopRealPlay under playback panes, live panes"}));
        // The two violations were provoked on purpose and must not remain recorded when the test
        // ends.
        f.heldLocks.clear();
    }

    void panesShareOneStreamUntilTheLastCloses()
    {
        QZorvLogicForTest& logic = *f.logic;
        QCOMPARE(logic.RealPlay(kDev, 0, 2, kWindow, 1), 0);
        // Pane 5 asks for stream type 0 but joins the stream that pane 2 opened with type 1. It
        // gets the same handle, and its record names the type really shown.
        QCOMPARE(logic.RealPlay(kDev, 0, 5, kWindow, 0), 201); // shared with the type it was opened with
        QCOMPARE(Sdk::realPlays().size(), size_t(1));
        const int32_t handle = f.slot(2).lHandle;
        QCOMPARE(f.slot(5).lHandle, handle);
        QCOMPARE(f.slot(5).nStreamType, 1);
        QCOMPARE(logic.m_real.RefCount(handle), 2);
        QVERIFY(f.slot(2).nDecoderPort != f.slot(5).nDecoderPort);
        // The opened message is posted once per pane, although the SDK opened a single stream.
        QCOMPARE(f.takePosted(), (Messages{cameraOpened(kDev, 0), cameraOpened(kDev, 0)}));

        // Pane 2 gives up its port and its share of the stream. The count drops from 2 to 1, so
        // the stream stays open and no closed message is posted until pane 5 stops too.
        QCOMPARE(logic.StopRealWndPlay(2, -1, false), 0);
        QVERIFY(Sdk::isOpen(handle));
        QVERIFY(f.takePosted().isEmpty());
        QCOMPARE(f.slot(2).nDecoderPort, -1);

        QCOMPARE(logic.StopRealWndPlay(5, -1, false), 0);
        QVERIFY(!Sdk::isOpen(handle));
        QCOMPARE(f.takePosted(), (Messages{cameraClosed(kDev, 0)}));
        QCOMPARE(FakePlay::count("PLAY_CloseStream"), 2);
    }

    void extraStreamFallsBackToTheMainStream()
    {
        QZorvLogicForTest& logic = *f.logic;
        QCOMPARE(logic.RealPlay(kDev, 2, 0, kWindow, 1), 201); // channel 2 offers no extra stream
        QCOMPARE(Sdk::realPlays().back().playType, int32_t(KELM_PLAY_MAIN));
        const int port = f.slot(0).nDecoderPort;
        QCOMPARE(f.slot(0).nStreamType, 0);

        // The pane shows type 0 while type 1 is asked for, so the request does not count as
        // already fulfilled. A second stream is opened, but the port is reset and used again.
        QCOMPARE(logic.RealPlay(kDev, 2, 0, kWindow, 1), 201); // the pane is emptied and reopened
        QCOMPARE(Sdk::realPlays().size(), size_t(2));
        QCOMPARE(f.slot(0).nDecoderPort, port);
        QCOMPARE(portsOpened(), 1);
        QCOMPARE(FakePlay::count("PLAY_ResetSourceBuffer"), 1);

        // Type 2 is missing on channel 1, hence 201. Channel 0 in the next call offers it and
        // answers 0.
        QCOMPARE(logic.RealPlay(kDev, 1, 1, kWindow, 2), 201); // extra stream 1 only
        QCOMPARE(logic.RealPlay(kDev, 0, 3, kWindow, 2), 0);
        QCOMPARE(Sdk::realPlays().back().playType, int32_t(KELM_PLAY_EXTRA2));
    }

    void paneShowingTheChannelAlreadyChangesNothing()
    {
        QZorvLogicForTest& logic = *f.logic;
        QCOMPARE(logic.RealPlay(kDev, 1, 4, kWindow, 1), 0);
        f.takePosted();
        FakePlay::clearCalls();
        // Device, channel and stream type match what the pane shows, so the call returns before it
        // reaches the SDK or the player.
        QCOMPARE(logic.RealPlay(kDev, 1, 4, kWindow, 1), 0);
        QCOMPARE(Sdk::realPlays().size(), size_t(1));
        QVERIFY(FakePlay::calls().empty());
        QVERIFY(f.posted().isEmpty());
    }

    void replacingAPaneStreamKeepsItsPort()
    {
        QZorvLogicForTest& logic = *f.logic;
        QCOMPARE(logic.RealPlay(kDev, 0, 6, kWindow, 0), 0);
        const int32_t oldHandle = f.slot(6).lHandle;
        const int port = f.slot(6).nDecoderPort;
        f.takePosted();

        QCOMPARE(logic.RealPlay(kOtherDev, 3, 6, kWindow, 0), 0);
        // The order matters to a receiver: the old camera closes, the pane is emptied, and only
        // then is the new camera reported open.
        QCOMPARE(f.takePosted(), (Messages{cameraClosed(kDev, 0), paneEmptied(6), cameraOpened(kOtherDev, 3)}));
        QVERIFY(!Sdk::isOpen(oldHandle));
        QCOMPARE(f.slot(6).nDecoderPort, port);
        QCOMPARE(f.slot(6).nDevId, kOtherDev);
        QCOMPARE(f.slot(6).nChannel, 3);
        QCOMPARE(portsOpened(), 1);
        QCOMPARE(FakePlay::count("PLAY_CloseStream"), 0);
    }

    // Pane 10 is empty; pane 9 shows another device's camera, so its port is kept for the new one.
    void failedOpens_data()
    {
        QTest::addColumn<QString>("failure");
        QTest::addColumn<int>("emptyPaneResult");
        QTest::addColumn<int>("busyPaneResult");
        QTest::addColumn<Messages>("messages");
        QTest::addColumn<int>("portsClosed");

        // Nothing is tried for the empty pane, so it posts no message. The busy pane loses its old
        // camera even though the new one cannot be opened, and its port stays open.
        QTest::newRow("logged off") << "logoff" << -205 << -205
                                    << Messages{cameraClosed(kOtherDev, 0), paneEmptied(9)} << 0;
        // The single failure is used up by pane 10. Pane 9 already has a port and needs no new
        // one, so the same request succeeds there.
        QTest::newRow("no decoder port")
            << "port" << -203 << 0
            << Messages{paneRepaint(10), cameraClosed(kOtherDev, 0), paneEmptied(9), cameraOpened(kDev, 1)} << 0;
        // Both panes are refused a stream and give their port back: the one just opened for pane
        // 10 and the one kept in pane 9, which makes two.
        QTest::newRow("stream refused")
            << "stream" << -204 << -204
            << Messages{paneRepaint(10), cameraClosed(kOtherDev, 0), paneEmptied(9), paneRepaint(9)} << 2;
    }

    void failedOpens()
    {
        QFETCH(QString, failure);
        QFETCH(int, emptyPaneResult);
        QFETCH(int, busyPaneResult);
        QFETCH(Messages, messages);
        QFETCH(int, portsClosed);
        QZorvLogicForTest& logic = *f.logic;
        QCOMPARE(logic.RealPlay(kOtherDev, 0, 9, kWindow, 0), 0);
        const int32_t oldHandle = f.slot(9).lHandle;
        f.takePosted();
        if (failure == "logoff")
            f.logOff(kDev);
        else if (failure == "port")
            FakePlay::queueResults("PLAY_OpenStream", {0});
        else
            Sdk::queueResults("CLIENT_RealPlayEx", {0, 0});

        // The empty pane has to go first, because the queued failures are used up in call order
        // and the expected messages follow the same order.
        QCOMPARE(logic.RealPlay(kDev, 1, 10, kWindow, 0), emptyPaneResult);
        QCOMPARE(logic.RealPlay(kDev, 1, 9, kWindow, 0), busyPaneResult);
        QCOMPARE(f.takePosted(), messages);
        QCOMPARE(f.slot(10).lHandle, 0);
        QCOMPARE(f.slot(10).nDecoderPort, -1);
        QVERIFY(!Sdk::isOpen(oldHandle));
        QCOMPARE(FakePlay::count("PLAY_CloseStream"), portsClosed);
        if (failure == "logoff") {
            QCOMPARE(f.slot(9).lHandle, 0);
            QVERIFY(f.slot(9).nDecoderPort != -1); // emptied, its port kept for the next stream
        } else if (failure == "stream") {
            QCOMPARE(f.slot(9).nDecoderPort, -1);
        }
    }

    void everyPaneShowingAStreamGetsItsData()
    {
        QZorvLogicForTest& logic = *f.logic;
        // Pane 7 is opened before pane 1 on the same stream, so that the order of delivery can be
        // told from the order of opening.
        QCOMPARE(logic.RealPlay(kDev, 0, 7, kWindow, 0), 0);
        QCOMPARE(logic.RealPlay(kDev, 0, 1, kWindow, 0), 0);
        QCOMPARE(logic.RealPlay(kDev, 2, 3, kWindow, 0), 0);
        const int32_t shared = f.slot(7).lHandle;
        {
            // An alarm-linked pane showing the same stream, and one beyond the panes in use.
            const auto locker = WriteLocked(logic.m_lockAlarmWnd);
            logic.m_alarmWndInfo[1].channels[0].lHandle = shared;
            logic.m_alarmWndInfo[1].channels[0].nDecoderPort = 300;
            logic.m_alarmWndInfo[5].channels[0].lHandle = shared;
            logic.m_alarmWndInfo[5].channels[0].nDecoderPort = 301;
        }
        FakePlay::clearCalls();
        const uint8_t block[] = {0, 0, 0, 1, 0x65};
        QVERIFY(Sdk::deliverLiveData(shared, block, sizeof block));
        // Live panes are fed in pane order and alarm panes after them. Pane 3 shows another
        // stream, and port 301 belongs to a pane not in use, so neither gets the block.
        QCOMPARE(inputPorts(), (std::vector<int32_t>{f.slot(1).nDecoderPort, f.slot(7).nDecoderPort, 300}));
        QCOMPARE(FakePlay::calls("PLAY_InputData").front().data, std::vector<uint8_t>(block, block + 5));

        FakePlay::clearCalls();
        logic.GetRealData(4444, block, sizeof block); // no pane holds it
        int32_t none = 0;
        logic.GetRealData(none, block, sizeof block); // nor is an idle slot fed
        QVERIFY(inputPorts().empty());
    }

    void cameraStaysOpenWhileAnAlarmPaneShowsIt()
    {
        QZorvLogicForTest& logic = *f.logic;
        QCOMPARE(logic.RealPlay(kDev, 3, 0, kWindow, 0), 0);
        {
            // The alarm record is filled in by hand without opening a stream. Stopping pane 0 must
            // still find the camera there and hold back the closed message.
            const auto locker = WriteLocked(logic.m_lockAlarmWnd);
            QDecoderChannelInfo& alarm = logic.m_alarmWndInfo[2].channels[0];
            alarm.nState = QDecoderChannelInfo::Live;
            alarm.nDevId = kDev;
            alarm.nChannel = 3;
            alarm.lHandle = f.slot(0).lHandle;
        }
        f.takePosted();
        QCOMPARE(logic.StopRealWndPlay(0, -1, false), 0);
        QVERIFY(f.takePosted().isEmpty());
    }

    void dataFlowsWhilePanesOpenAndClose()
    {
        QZorvLogicForTest& logic = *f.logic;
        std::atomic<bool> running{true};
        std::atomic<int> delivered{0};
        // Every stream ever handed out gets data from a thread of its own, as the SDK's would.
        JoiningThread sdkThread([&] {
            const uint8_t block[] = {0, 0, 0, 1, 0x41};
            while (running) {
                // The list also holds handles closed long ago. Delivery to those returns false and
                // is not counted, so the number grows only through open streams.
                for (const Sdk::RealPlayCall& play : Sdk::realPlays()) {
                    if (play.handle != 0 && Sdk::deliverLiveData(play.handle, block, sizeof block))
                        ++delivered;
                }
                std::this_thread::yield();
            }
        }, [&running] { running = false; });
        for (int round = 0; round < 40; ++round) {
            // Channel and stream type both move with the round, so the panes keep changing: pane 0
            // shows channel 0 with type 0 in round 0, and asks for channel 1 with type 1 in round
            // 1.
            for (int pane = 0; pane < 4; ++pane)
                logic.RealPlay(pane % 2 ? kDev : kOtherDev, (round + pane) % 3, pane, kWindow, round % 2);
            // Rounds 0, 3, 6 and 9 stop panes 0, 3, 2 and 1, so each pane is also closed while
            // data arrive. The three others still carry streams, so the wait below can be met.
            if (round % 3 == 0)
                logic.StopRealWndPlay(round % 4, -1, false);
            // Data reach the streams open in this round before the next changes them.
            const int before = delivered.load();
            QTRY_VERIFY_WITH_TIMEOUT(delivered.load() > before, 10000);
        }
        for (int pane = 0; pane < 4; ++pane)
            logic.StopRealWndPlay(pane, -1, false);
        // The thread has to end before the calls are examined, or it could go on adding to them.
        sdkThread.join();

        QVERIFY(delivered > 0);
        QCOMPARE(Sdk::openStreamCount(), 0);
        // No block reaches a port that is closed, and every port ends closed.
        std::set<int32_t> open;
        // Replays the calls in order with the set of ports open at that moment. A port number may
        // be closed and opened again, so looking at the final state alone would miss a block that
        // arrived in between.
        for (const FakePlay::Call& call : FakePlay::calls()) {
            if (call.function == "PLAY_OpenStream")
                open.insert(call.port);
            else if (call.function == "PLAY_CloseStream")
                open.erase(call.port);
            else if (call.function == "PLAY_InputData")
                QVERIFY2(open.count(call.port), qPrintable(QString::number(call.port)));
        }
        QVERIFY(open.empty());
    }

    void channelPlayInfoFiltersByDeviceAndChannel()
    {
        QZorvLogicForTest& logic = *f.logic;
        logic.RealPlay(kDev, 0, 0, kWindow, 0);
        logic.RealPlay(kDev, 2, 4, kWindow, 0);
        logic.RealPlay(kOtherDev, 2, 8, kWindow, 0);

        auto channelsOf = [&](quint32 devId, int channel) {
            // One default element is there beforehand and must still be in front afterwards, which
            // is why reading starts at index 1.
            QVector<QDecoderChannelInfo> found(1); // appended to, not replaced
            logic.GetRealChannelPlayInfo(found, devId, channel);
            QVector<QPair<quint32, int>> shown;
            for (int i = 1; i < found.size(); ++i)
                shown.append({found[i].nDevId, found[i].nChannel});
            return shown;
        };
        using Shown = QVector<QPair<quint32, int>>;
        // The device id -1 stands for all devices and makes the channel irrelevant: channel 0 is
        // passed, yet channel 2 is found. With a real device id, a channel of -1 matches all of
        // its channels.
        QCOMPARE(channelsOf(quint32(-1), 0), (Shown{{kDev, 0}, {kDev, 2}, {kOtherDev, 2}}));
        QCOMPARE(channelsOf(kDev, -1), (Shown{{kDev, 0}, {kDev, 2}}));
        QCOMPARE(channelsOf(kDev, 2), (Shown{{kDev, 2}}));
        QCOMPARE(channelsOf(kDev, 3), Shown{});
    }

    void restoreListGivesCopiesOfADevicesEntriesInOrder()
    {
        QZorvLogicForTest& logic = *f.logic;
        auto entry = [](int pane, quint32 devId, int channel) {
            QRealRestoreInfo info;
            info.nWnd = pane;
            info.nDevId = devId;
            info.nChannel = channel;
            return info;
        };
        // The two devices alternate, so the result must both filter and keep the order: panes 0
        // and 2.
        logic.m_realRestoreList = {entry(0, kDev, 1), entry(1, kOtherDev, 0), entry(2, kDev, 3),
                                   entry(3, kOtherDev, 2)};
        QVector<QRealRestoreInfo> entries;
        logic.GetRealRestoreInfo(kDev, entries);
        QCOMPARE(entries.size(), 2);
        QCOMPARE(entries[0].nWnd, 0);
        QCOMPARE(entries[1].nWnd, 2);
        QCOMPARE(logic.m_realRestoreList.size(), 4);
    }

    void fluxAsksEachStreamOnce()
    {
        QZorvLogicForTest& logic = *f.logic;
        QVector<int> flux;
        logic.GetAllWndFlux(flux);
        // One value for each of the 16 live panes, with -1 where nothing plays.
        QCOMPARE(flux, QVector<int>(16, -1));

        logic.RealPlay(kDev, 0, 1, kWindow, 0);
        logic.RealPlay(kDev, 0, 2, kWindow, 0);
        logic.RealPlay(kOtherDev, 1, 3, kWindow, 0);
        Sdk::setFlux(f.slot(1).lHandle, 1000);
        Sdk::setFlux(f.slot(3).lHandle, 250);
        // The 42 already in the list moves the panes up by one, so pane 1 is found at index 2 and
        // the list ends with 17 values.
        flux = {42};
        logic.GetAllWndFlux(flux);
        QVector<int> expected(17, -1);
        expected[0] = 42;
        expected[2] = 1000;
        expected[3] = 1000;
        expected[4] = 250;
        QCOMPARE(flux, expected);
        // Panes 1 and 2 show the same stream; its flux is asked for once and used for both.
        QCOMPARE(Sdk::fluxQueries(f.slot(1).lHandle), 1);

        f.logOff(kOtherDev); // a device without a login handle adds nothing
        flux.clear();
        logic.GetAllWndFlux(flux);
        QCOMPARE(flux[3], -1);
    }

    void frameRateAndDecoderSettings()
    {
        QZorvLogicForTest& logic = *f.logic;
        QCOMPARE(logic.RealGetFrameRate(0), -1);
        QCOMPARE(logic.RealGetFrameRate(16), -1);
        QCOMPARE(logic.WndAdjustFluency(16, 1), -1);

        // The call succeeds on an idle pane, but the value is dropped: the default of 3 stays and
        // the player is not called.
        QCOMPARE(logic.WndAdjustFluency(0, 5), 0); // nothing plays: the pane keeps its setting
        QCOMPARE(logic.m_realWndInfo[0].nFluency, 3);
        QVERIFY(FakePlay::calls("PLAY_AdjustFluency").empty());

        logic.RealPlay(kDev, 0, 0, kWindow, 0);
        const int port = f.slot(0).nDecoderPort;
        PLAY_PICTURE_INFO picture = {};
        picture.frameRate = 25;
        FakePlay::setPictureInfo(picture);
        QCOMPARE(logic.RealGetFrameRate(0), 25);
        QCOMPARE(logic.WndAdjustFluency(0, 5), 0);
        QCOMPARE(logic.SetPicQuality(0, 1), 0);
        QCOMPARE(FakePlay::calls("PLAY_AdjustFluency").back().port, port);
        QCOMPARE(FakePlay::calls("PLAY_AdjustFluency").back().args.front(), int64_t(5));
        QCOMPARE(FakePlay::calls("PLAY_SetPicQuality").back().port, port);
        QCOMPARE(logic.m_realWndInfo[0].nFluency, 5);
        QCOMPARE(logic.m_realWndInfo[0].nPicQuality, 1);

        logic.StopRealWndPlay(0, -1, false); // closing returns the pane to its defaults
        QCOMPARE(logic.m_realWndInfo[0].nFluency, 3);
        QCOMPARE(logic.m_realWndInfo[0].nPicQuality, 0);
    }

    void swappingPanes_data()
    {
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("second");
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("result");
        QTest::newRow("live") << 3 << 12 << 0 << 0;
        // The error code tells which pane is out of range: -1 the second, -2 the first. There are
        // 16 live panes and 4 playback panes, so 16 and 4 are the first invalid indexes.
        QTest::newRow("bad second live") << 3 << 16 << 0 << -1;
        QTest::newRow("bad first live") << 16 << 3 << 0 << -2;
        QTest::newRow("negative first") << -1 << 3 << 0 << -2;
        QTest::newRow("playback") << 0 << 3 << 1 << 0;
        QTest::newRow("bad second playback") << 0 << 4 << 1 << -1;
        QTest::newRow("bad first playback") << 4 << 0 << 1 << -2;
        // A kind other than 0 and 1 returns 0 without looking at the pane numbers, so even 99 is
        // accepted.
        QTest::newRow("other kind") << 99 << 99 << 2 << 0;
    }

    void swappingPanes()
    {
        QFETCH(int, first);
        QFETCH(int, second);
        QFETCH(int, kind);
        QFETCH(int, result);
        QZorvLogicForTest& logic = *f.logic;
        logic.m_realWndInfo[3].bSchemeLock = true;
        logic.RealPlay(kDev, 2, 3, kWindow, 0);
        // A marker handle shows where the playback record ends up; no play stands behind it.
        logic.m_playBackWndInfo[0].channels[0].lHandle = 77;
        const int32_t handle = f.slot(3).lHandle;

        QCOMPARE(logic.ChangeWndOrder(first, second, kind), result);
        // A result of 0 does not prove a swap, because kind 2 also returns it and leaves the panes
        // as they were.
        const bool swapped = result == 0 && kind != 2;
        if (kind == 0) {
            // Pane 12 starts empty, so after a swap pane 3 holds 0, and after a refused call the
            // stream is still in pane 3.
            QCOMPARE(f.slot(12).lHandle, swapped ? handle : 0);
            QCOMPARE(f.slot(3).lHandle, swapped ? 0 : handle);
            QVERIFY(logic.m_realWndInfo[3].bSchemeLock); // the mark stays with the position
            QVERIFY(!logic.m_realWndInfo[12].bSchemeLock);
        } else {
            QCOMPARE(logic.m_playBackWndInfo[3].channels[0].lHandle, swapped ? 77 : 0);
        }
    }
};

QTEST_GUILESS_MAIN(tst_QZorvLogicLive)
#include "tst_QZorvLogicLive.moc"
