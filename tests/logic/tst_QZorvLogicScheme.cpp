/*
 * Drives the rotation of cameras through panes with a hand-set steady clock. A task is loaded with
 * InitSchChannelRunInfo, which claims and empties the panes that have cameras; each
 * CheckSechChannel call then answers which camera every window is to show, and
 * UnInitSchChannelRunInfo gives the panes back. The logic only names cameras, so the tests open
 * the streams themselves, and whether a pane has a stream decides if a camera keeps its turn.
 */
#include "LiveLogicFixture.h"

#include "QLogicClock.h"

namespace Sdk = FakeNetSdk;

namespace {

QTaskChannelInfo camera(quint32 devId, int channel, quint32 stay, int preset = -1)
{
    QTaskChannelInfo info;
    info.deviceId = devId;
    info.channel = channel;
    info.stay = stay;
    info.preset = preset;
    return info;
}

// Steady time as the logic sees it, in the unit of the stays. It is a global so that the hook set
// in init() can read it without a capture.
quint32 g_now = 0;

} // namespace

class tst_QZorvLogicScheme : public QObject
{
    Q_OBJECT

private:
    LiveLogicFixture f;
    static constexpr quint32 kDev = LiveLogicFixture::kDev;
    static constexpr quint32 kOtherDev = LiveLogicFixture::kOtherDev;
    static constexpr WId kWindow = LiveLogicFixture::kWindow;

    // One tick at the given time: the channel number each scheme pane is to show (-1 nothing).
    QVector<int> tick(quint32 now)
    {
        g_now = now;
        // CheckSechChannel appends to the vector, so each tick needs an empty one for its indexes
        // to match the window numbers.
        QVector<QTaskChannelInfo> channels;
        f.logic->CheckSechChannel(channels);
        QVector<int> shown;
        for (const QTaskChannelInfo& channel : channels)
            shown.append(channel.deviceId == 0 ? -1 : channel.channel);
        return shown;
    }

    // Plays what the runner would open: the head camera of pane 0.
    void showInPaneZero(int channel)
    {
        // Leaves a stream alone that already shows this channel, so repeated answers do not reopen
        // it.
        if (f.slot(0).nChannel != channel || f.slot(0).lHandle == 0)
            QVERIFY(f.logic->RealPlay(kDev, channel, 0, kWindow, 0) >= 0);
    }

private slots:
    void init()
    {
        f.setUp();
        g_now = 0;
        QLogicClock::SetSteadyFunction([] { return g_now; });
    }
    void cleanup()
    {
        // One test installs a wall-clock hook that refers to its own local variable, so the hook
        // must be gone before the time is asked for again.
        QLogicClock::SetSteadyFunction({});
        QLogicClock::SetNowFunction({});
        f.tearDown();
    }

    void taskClaimsAndEmptiesThePanesWithCameras()
    {
        QZorvLogicForTest& logic = *f.logic;
        // Pane n plays channel n, so the close messages expected below for channels 0 and 2 also
        // identify the panes.
        for (int pane = 0; pane < 4; ++pane)
            QCOMPARE(logic.RealPlay(kDev, pane, pane, kWindow, 0), 0);
        f.takePosted();

        QTaskInfo task;
        task.windowCount = 4;
        task.channels[0] = {camera(kDev, 1, 10)};
        task.channels[1] = {};
        // An empty list claims nothing, just like pane 3, which gets no list at all. Both keep
        // their streams.
        task.channels[2] = {camera(kOtherDev, 3, 10), camera(kDev, 0, 5)};
        logic.InitSchChannelRunInfo(task);

        QCOMPARE(logic.m_schChannelRun.size(), 4);
        for (int pane = 0; pane < 4; ++pane) {
            const bool claimed = pane == 0 || pane == 2;
            QCOMPARE(logic.m_realWndInfo[pane].bSchemeLock, claimed);
            QCOMPARE(f.slot(pane).lHandle == 0, claimed);
        }
        QCOMPARE(f.takePosted(), (Messages{cameraClosed(kDev, 0), cameraClosed(kDev, 2)}));

        // An entry already in the vector must survive: 1 old entry plus 4 windows gives 5.
        const QVector<QTaskChannelInfo> before = {camera(kDev, 9, 9)};
        QVector<QTaskChannelInfo> channels = before;
        g_now = 1000;
        logic.CheckSechChannel(channels);
        QCOMPARE(channels.size(), 5);
        QCOMPARE(channels[0], before[0]);
        QCOMPARE(channels[1], camera(kDev, 1, 10));
        // A window without cameras still takes its place, as a default entry, which keeps the
        // later windows at their index.
        QCOMPARE(channels[2], QTaskChannelInfo());
        QCOMPARE(channels[3], camera(kOtherDev, 3, 10));
        QCOMPARE(channels[4], QTaskChannelInfo());
        // The first tick starts the stay, so the head camera carries that tick's time.
        QCOMPARE(logic.m_schChannelRun[2].head().nSwitchTime, 1000u);
    }

    // Pane 0 rotates A (stay 10), B (stay 0), C (stay 5); the runner opens each camera it is told.
    void camerasTakeTurnsByTheirStay_data()
    {
        QTest::addColumn<QVector<quint32>>("times");
        QTest::addColumn<QVector<int>>("shown");
        // Camera 1 starts at 100 and is due at 100 + 10 = 110. Camera 2 has stay 0 and gives way
        // at the next tick, 111. Camera 3 then lasts until 111 + 5 = 116, when camera 1 returns.
        QTest::newRow("each for its stay")
            << QVector<quint32>{100, 101, 109, 110, 111, 112, 116, 117}
            << QVector<int>{1, 1, 1, 2, 3, 3, 1, 1};
        // At 500 camera 1 is long overdue, but one tick moves the queue by one place only; missed
        // turns are not made up.
        QTest::newRow("a long pause moves on by one")
            << QVector<quint32>{100, 500, 501} << QVector<int>{1, 2, 3};
    }

    void camerasTakeTurnsByTheirStay()
    {
        QFETCH(QVector<quint32>, times);
        QFETCH(QVector<int>, shown);
        QTaskInfo task;
        task.windowCount = 1;
        task.channels[0] = {camera(kDev, 1, 10), camera(kDev, 2, 0), camera(kDev, 3, 5)};
        f.logic->InitSchChannelRunInfo(task);
        QVector<int> reported;
        for (quint32 now : times) {
            const QVector<int> answer = tick(now);
            QCOMPARE(answer.size(), 1);
            reported.append(answer[0]);
            // The stream must be open before the next tick, since a pane without one moves on
            // whatever the stay says.
            showInPaneZero(answer[0]);
        }
        QCOMPARE(reported, shown);
    }

    // Stays run on the steady clock: the wall clock set forward or back ends no stay.
    void wallClockChangesEndNoStay()
    {
        quint32 wall = 1000000;
        QLogicClock::SetNowFunction([&wall] { return wall; });
        QTaskInfo task;
        task.windowCount = 1;
        task.channels[0] = {camera(kDev, 1, 10), camera(kDev, 2, 10)};
        f.logic->InitSchChannelRunInfo(task);
        QCOMPARE(tick(100), QVector<int>{1});
        showInPaneZero(1);
        wall += 86400;
        QCOMPARE(tick(101), QVector<int>{1});
        // The wall clock ends up one day behind its start, after having been one day ahead.
        wall -= 2 * 86400;
        QCOMPARE(tick(102), QVector<int>{1});
        // Due by the steady clock alone: 100 + 10 = 110.
        QCOMPARE(tick(110), QVector<int>{2});
    }

    void paneWithoutAStreamMovesOnEveryTick()
    {
        QTaskInfo task;
        task.windowCount = 1;
        task.channels[0] = {camera(kDev, 1, 60), camera(kDev, 2, 60)};
        f.logic->InitSchChannelRunInfo(task);
        // Both stays are 60, yet without a stream the answer changes at 11 and again at 12.
        QCOMPARE(tick(10), QVector<int>{1});
        QCOMPARE(tick(11), QVector<int>{2});
        QCOMPARE(tick(12), QVector<int>{1});
        showInPaneZero(1);
        QCOMPARE(tick(13), QVector<int>{1}); // shown now: it keeps its turn
        f.logic->StopRealWndPlay(0, -1, false);
        QCOMPARE(tick(14), QVector<int>{2});
    }

    void singleCameraStartsItsStayAgain()
    {
        QTaskInfo task;
        task.windowCount = 1;
        task.channels[0] = {camera(kDev, 3, 5)};
        f.logic->InitSchChannelRunInfo(task);
        showInPaneZero(3);
        QCOMPARE(tick(50), QVector<int>{3});
        // The stay ends at 50 + 5 = 55 and the queue comes round to the same camera, so only the
        // new switch time shows that a turn ended.
        QCOMPARE(tick(55), QVector<int>{3});
        QCOMPARE(f.logic->m_schChannelRun[0].head().nSwitchTime, 55u);
    }

    void windowsPastTheLivePanesNeverTouchAPane()
    {
        QZorvLogicForTest& logic = *f.logic;
        QCOMPARE(logic.RealPlay(kDev, 0, 15, kWindow, 0), 0);
        QTaskInfo task;
        task.windowCount = 20;
        task.channels[15] = {camera(kDev, 2, 30)};
        // Window 18 has no live pane behind it, so it must be left out of claiming and releasing
        // while its queue still turns.
        task.channels[18] = {camera(kDev, 1, 30), camera(kOtherDev, 1, 30)};
        logic.InitSchChannelRunInfo(task);
        QCOMPARE(logic.m_schChannelRun.size(), 20);
        QVERIFY(logic.m_realWndInfo[15].bSchemeLock);

        QVector<int> first = tick(1);
        QCOMPARE(first.size(), 20);
        QCOMPARE(first[15], 2);
        QCOMPARE(first[18], 1);
        QCOMPARE(tick(2)[18], 1); // shows no stream: moves on
        // Both cameras of this window use channel 1, so only the device id reveals the move.
        QCOMPARE(logic.m_schChannelRun[18].head().taskChannel.deviceId, kOtherDev);

        // Drops the close message from claiming pane 15, leaving only what the release posts.
        f.takePosted();
        logic.UnInitSchChannelRunInfo();
        QCOMPARE(f.takePosted(), (Messages{paneRepaint(15, 0x10100)}));
        QVERIFY(logic.m_schChannelRun.isEmpty());
    }

    void stoppingReleasesOnlyTheClaimedPanes()
    {
        QZorvLogicForTest& logic = *f.logic;
        QTaskInfo task;
        task.windowCount = 3;
        task.channels[0] = {camera(kDev, 1, 10)};
        task.channels[2] = {camera(kDev, 2, 10)};
        logic.InitSchChannelRunInfo(task);
        // Pane 0 gets the task's camera, while pane 1 is unclaimed and plays an ordinary stream.
        QCOMPARE(logic.RealPlay(kDev, 1, 0, kWindow, 0), 0);
        QCOMPARE(logic.RealPlay(kDev, 3, 1, kWindow, 0), 0);
        f.takePosted();

        logic.UnInitSchChannelRunInfo();
        // The close comes before the repaints. Pane 2 never had a stream, so it is repainted
        // without a close message.
        QCOMPARE(f.takePosted(), (Messages{cameraClosed(kDev, 1), paneRepaint(0, 0x10100), paneRepaint(2, 0x10100)}));
        QVERIFY(!logic.m_realWndInfo[0].bSchemeLock);
        QVERIFY(!logic.m_realWndInfo[2].bSchemeLock);
        QCOMPARE(f.slot(0).lHandle, 0);
        QVERIFY(f.slot(1).lHandle != 0); // the operator's own video stays
        QVERIFY(logic.m_schChannelRun.isEmpty());
        // With no task loaded a tick adds no entries at all, not even -1.
        QCOMPARE(tick(5), QVector<int>{});

        logic.UnInitSchChannelRunInfo(); // nothing claimed any more
        QVERIFY(f.posted().isEmpty());
    }
};

QTEST_GUILESS_MAIN(tst_QZorvLogicScheme)
#include "tst_QZorvLogicScheme.moc"
