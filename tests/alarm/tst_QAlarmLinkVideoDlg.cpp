/*
 * Checks how the alarm link window shares its panes among links: which pane a link gets, when it
 * gives it up and which links wait. Tests hand links to OpenAlarmLink, then read pane states and
 * the pending queue from the logic and the stream and PTZ calls from a fake SDK. Time moves when a
 * test steps one of two replaced clocks and calls tick, so expiry needs no waiting. The clocks are
 * installed before the dialog is built and restored after it is gone.
 */
#include "WindowLogicFixture.h"

#include "QAlarmLinkVideoDlg.h"
#include "QAutoRun.h"
#include "QDeviceLoginService.h"
#include "QLogicClock.h"
#include "QPaneWall.h"
#include "QUnDealAlarmLink.h"
#include "QVideoWnd.h"
#include "QWndOpenInfo.h"
#include "XMLAlarmEnable.h"
#include "XMLAlarmGlobal.h"
#include "XMLAlarmLink.h"
#include "XMLAlarmNotice.h"
#include "XMLAlarmOption.h"

#include <atomic>

namespace {

constexpr int32_t kAlarmDev = 1001;  // the device whose alarms trigger the links
constexpr int32_t kCameraDev = 1002; // the device whose cameras are shown

// A link of the camera channel for an alarm of that type on input or channel `source`.
AlarmLinkInfo Link(int cameraChannel, int source, int type = 3, int preset = 255, int stay = 10,
                   int cameraDev = kCameraDev)
{
    // The defaults give a motion link without a preset and with a stay of 10 seconds, so a test
    // names just the values it is about.
    AlarmLinkInfo link;
    link.nCameraDevId = cameraDev;
    link.nCameraChannel = cameraChannel;
    link.nPrePoint = preset;
    link.nStay = stay;
    link.nAlarmDevId = kAlarmDev;
    link.nAlarmChannel = source;
    link.nAlarmType = type;
    return link;
}

// Records the logins the queue asks for, and refuses them.
class RecordingLoginService : public QDeviceLoginService
{
public:
    // Answers from the active logic, so the queue sees the devices the test added. Without an
    // active logic dev is left as it came.
    void GetDevice(uint32_t deviceId, QDevInfo& dev) override
    {
        if (QZorvLogic* logic = QZorvLogic::Active())
            logic->GetDevice(deviceId, dev);
    }
    int BeginLoginTested(uint32_t, const char*, fLoginResultCallBack, uintptr_t, int32_t&) override
    {
        // Counts the request and refuses it at once with -1; the callback is not called.
        ++logins;
        return -1;
    }
    bool CancelLogin(int32_t) override { return false; }
    int CompleteLoginTested(uint32_t, const QSdkLoginAnswer&, const QLoginCancel&) override { return -1; }
    QString GetDevLastErrorInfo(uint32_t) override { return QString(); }
    // Atomic so that the test can poll the count while the login queue works on its own thread.
    std::atomic<int> logins{0};
};

} // namespace

class tst_QAlarmLinkVideoDlg : public QObject
{
    Q_OBJECT

private:
    WindowLogicFixture f;
    std::unique_ptr<QAlarmLinkVideoDlg> dlg;
    // Qt Test uses one object for all tests, so both clock values carry over from test to test.
    // Tests therefore step them from where they stand and do not rely on the start values.
    quint32 now = 1700000000; // the wall clock
    quint32 steady = 5000;    // the steady clock stays are measured on
    QLogicClock::NowFunction oldClock;
    QLogicClock::NowFunction oldSteady;

    // Returns a snapshot, so it has to be called again after each action.
    QWndOpenInfo pane(int index)
    {
        QWndOpenInfo info;
        f.logic->GetAlarmLinkWndOpenInfo(index, info);
        return info;
    }
    // The pane surfaces the window shows.
    int shownPanes() const
    {
        int shown = 0;
        // A widget counts as visible only if its parents are shown too, so a hidden dialog gives
        // 0.
        for (const QVideoWnd* surface : dlg->findChildren<QVideoWnd*>())
            shown += surface->isVisible() ? 1 : 0;
        return shown;
    }
    bool shows(int index, const AlarmLinkInfo& link)
    {
        const QWndOpenInfo info = pane(index);
        // A pane shows a link when it has a live stream handle, is marked as a link pane and holds
        // the same link. IsSameLink does not look at preset or stay: a link opened with preset 7
        // matches one built with 255.
        return info.channels[0].lHandle != 0 && info.nAlarmLinkState == 1 && info.alarmLink.IsSameLink(link);
    }
    int presetCommands()
    {
        int n = 0;
        // Command 10 is the one sent to move a camera to a preset; other PTZ calls are not
        // counted.
        for (const FakeNetSdk::PtzCall& call : FakeNetSdk::ptzCalls())
            n += call.command == 10 ? 1 : 0;
        return n;
    }
    QVector<QUnDealAlarmLink> takePending(quint32 device)
    {
        QVector<QUnDealAlarmLink> entries;
        f.logic->GetUnDealAlarmLink(entries, device, -1);
        return entries;
    }
    void setPriority(unsigned char type)
    {
        XMLAlarmGlobal global;
        XMLAlarmEnable enable;
        XMLAlarmLink link;
        f.logic->CopyAlarmGlobal(global);
        // Changes one option in a copy of the current settings and saves it back. The link
        // document saved with it is empty, since these tests pass their links to the dialog
        // directly.
        global.getNotice()->getAlarmOption(type)->linkPriority = 1;
        QCOMPARE(f.logic->SaveAlarmConfig(global, enable, link), 0);
    }
    void fillFourPanes()
    {
        // All four links come from the same trigger, type 3 on source 0, and differ in the camera.
        // The priority tests depend on this.
        for (int c = 0; c < 4; ++c)
            dlg->OpenAlarmLink(Link(c, 0));
        for (int c = 0; c < 4; ++c)
            QVERIFY(shows(c, Link(c, 0)));
    }
    // Runs the dialog's periodic update by name. The dialog lives in the calling thread, so the
    // slot has finished when this returns.
    void tick() { QMetaObject::invokeMethod(dlg.get(), "on_update_alarmstate"); }

private slots:
    void init()
    {
        f.setUp();
        oldClock = QLogicClock::SetNowFunction([this] { return now; });
        oldSteady = QLogicClock::SetSteadyFunction([this] { return steady; });
        f.addLoggedInDevice(kAlarmDev, "Gate", 4, 11);
        f.addLoggedInDevice(kCameraDev, "Hall", 8, 12);
        dlg = std::make_unique<QAlarmLinkVideoDlg>(nullptr);
        // Starts hidden, so that a test can see a link bring the window up.
        dlg->hide();
        QCOMPARE(f.logic->m_nAlarmWndCount, 4);
    }
    void cleanup()
    {
        // The dialog goes first, then the fixture, and the clock functions last, as they read
        // members of this object that both may still ask for.
        dlg.reset();
        f.tearDown();
        QLogicClock::SetNowFunction(oldClock);
        QLogicClock::SetSteadyFunction(oldSteady);
    }

    void linkOpensInAFreePaneWithItsPreset()
    {
        dlg->OpenAlarmLink(Link(2, 0, 3, 7));
        QVERIFY(dlg->isVisible());
        QVERIFY(shows(0, Link(2, 0)));
        const std::vector<FakeNetSdk::PtzCall> ptz = FakeNetSdk::ptzCalls();
        QCOMPARE(int(ptz.size()), 1);
        QCOMPARE(ptz[0].command, 10u);
        // The preset number travels in param2, and the camera's channel index is passed on
        // unchanged.
        QCOMPARE(ptz[0].param2, 7);
        QCOMPARE(ptz[0].channel, 2);
        dlg->OpenAlarmLink(Link(3, 0)); // preset 255: no command
        QVERIFY(shows(1, Link(3, 0)));
        QCOMPARE(presetCommands(), 1);
    }

    void sameLinkRestartsItsStayAndSendsThePresetAgain()
    {
        dlg->OpenAlarmLink(Link(2, 0, 3, 7, 10));
        now += 8;
        dlg->OpenAlarmLink(Link(2, 0, 3, 7, 30));
        // One stream start for two calls: the running stream is kept and just its stay and open
        // time are renewed.
        QCOMPARE(FakeNetSdk::count("CLIENT_RealPlayEx"), 1);
        QCOMPARE(presetCommands(), 2);
        QCOMPARE(pane(0).alarmLink.nStay, 30);
        // The open time is kept on the wall clock, so it follows now, while expiry is measured on
        // steady.
        QCOMPARE(quint32(pane(0).alarmLink.nOpenTime), now);
        QCOMPARE(pane(1).channels[0].lHandle, 0);
    }

    void priorityTakesOverAPaneOfAnotherAlarm()
    {
        setPriority(2);
        fillFourPanes();
        dlg->OpenAlarmLink(Link(7, 1, 3)); // no priority for motion: waits
        dlg->OpenAlarmLink(Link(6, 0, 2)); // priority, another trigger: takes pane 0
        QVERIFY(shows(0, Link(6, 0, 2)));
        // The link pane 0 showed waits behind the one queued before it.
        const QVector<QUnDealAlarmLink> pending = takePending(kCameraDev);
        // Link 7 was queued when the panes were full. Link 6 then pushed link 0 out of pane 0, so
        // link 0 stands second.
        QCOMPARE(pending.size(), 2);
        QVERIFY(pending[0].alarmLink.IsSameLink(Link(7, 1, 3)));
        QVERIFY(pending[1].alarmLink.IsSameLink(Link(0, 0, 3)));
    }

    void priorityLinkOfTheSameAlarmWaits()
    {
        // The type has priority here, but a link may displace only a pane of another trigger. All
        // panes show type 3 on source 0, the trigger of the new link, so it has to wait.
        setPriority(3);
        fillFourPanes();
        dlg->OpenAlarmLink(Link(5, 0, 3)); // every pane shows this trigger
        for (int c = 0; c < 4; ++c)
            QVERIFY(shows(c, Link(c, 0)));
        const QVector<QUnDealAlarmLink> pending = takePending(kCameraDev);
        QCOMPARE(pending.size(), 1);
        QVERIFY(pending[0].alarmLink.IsSameLink(Link(5, 0, 3)));
    }

    void stayEndsAtTheNextTick_data()
    {
        QTest::addColumn<int>("stay");
        QTest::addColumn<int>("elapsed");
        QTest::addColumn<bool>("released");
        // A stay of 0 is over at the first tick, even with no time passed. The other rows mark the
        // limit: 9 of 10 seconds keeps the pane, 10 of 10 frees it.
        QTest::newRow("stay 0") << 0 << 0 << true;
        QTest::newRow("not yet") << 10 << 9 << false;
        QTest::newRow("reached") << 10 << 10 << true;
    }
    void stayEndsAtTheNextTick()
    {
        QFETCH(int, stay);
        QFETCH(int, elapsed);
        QFETCH(bool, released);
        dlg->OpenAlarmLink(Link(1, 0, 3, 255, stay));
        steady += quint32(elapsed);
        tick();
        QCOMPARE(pane(0).channels[0].lHandle == 0, released);
    }

    void settingTheSystemClockKeepsTheStay()
    {
        dlg->OpenAlarmLink(Link(1, 0, 3, 255, 10));
        now -= 3600; // set back an hour
        // Half the stay has passed on the steady clock. The wall clock jumps must neither prolong
        // nor end it; the second step of 5 completes the 10 seconds.
        steady += 5;
        tick();
        QVERIFY(pane(0).channels[0].lHandle != 0);
        now += 7200; // and forward two
        tick();
        QVERIFY(pane(0).channels[0].lHandle != 0);
        steady += 5;
        tick();
        QCOMPARE(pane(0).channels[0].lHandle, 0);
    }

    void expiredPaneTakesTheOldestPendingLink()
    {
        fillFourPanes();
        dlg->OpenAlarmLink(Link(5, 2));
        dlg->OpenAlarmLink(Link(6, 3));
        steady += 10;
        tick(); // all four expire: two take the pending links in order, two are freed
        // The links that move in start their own stay, so the same tick does not end them again.
        QVERIFY(shows(0, Link(5, 2)));
        QVERIFY(shows(1, Link(6, 3)));
        QCOMPARE(pane(2).channels[0].lHandle, 0);
        QCOMPARE(pane(3).channels[0].lHandle, 0);
        QVERIFY(takePending(kCameraDev).isEmpty());
    }

    void closingAPanePullsTheNextPendingLink()
    {
        fillFourPanes();
        dlg->OpenAlarmLink(Link(5, 2));
        // Sends the signal of a pane being closed. The pending link moves in at once, without a
        // tick.
        emit dlg->GetPaneWall()->sgnCloseVideo(2);
        QVERIFY(shows(2, Link(5, 2)));
        emit dlg->GetPaneWall()->sgnCloseVideo(3); // nothing pending: stays free
        QCOMPARE(pane(3).channels[0].lHandle, 0);
    }

    void deviceNotLoggedInQueuesOneLinkAndOneLogin()
    {
        f.addDevice(1003, "Yard", 4, 0);
        // Declared before the queue that uses it, so it is destroyed after it.
        RecordingLoginService service;
        QAutoRun queue(&service);
        // Long enough that a retry after the refusal does not raise the count during the test.
        queue.SetRetryInterval(60000);
        dlg->SetLoginQueue(&queue);
        for (int k = 0; k < 3; ++k)
            dlg->OpenAlarmLink(Link(1, 0, 3, 255, 10, 1003));
        QCOMPARE(FakeNetSdk::count("CLIENT_RealPlayEx"), 0);
        // Started after the three links were handed over, so requests made separately for them
        // would all be waiting. The repeats of a pending link are merged into one entry.
        queue.StartDevLoginThread();
        QTRY_COMPARE(service.logins.load(), 1);
        QCOMPARE(takePending(1003).size(), 1);
    }

    void linkOfADeletedDeviceIsDropped()
    {
        // No device has id 4242, so there is nothing to log in to and the link is not kept for
        // later.
        dlg->OpenAlarmLink(Link(1, 0, 3, 255, 10, 4242));
        QCOMPARE(FakeNetSdk::count("CLIENT_RealPlayEx"), 0);
        QVERIFY(takePending(4242).isEmpty());
    }

    void failedOpenIsQueuedAgain()
    {
        // The next stream start returns handle 0, which means failure. The link must then wait in
        // the queue and not hold the pane.
        FakeNetSdk::queueResults("CLIENT_RealPlayEx", {0});
        dlg->OpenAlarmLink(Link(1, 0));
        QCOMPARE(pane(0).channels[0].lHandle, 0);
        const QVector<QUnDealAlarmLink> pending = takePending(kCameraDev);
        QCOMPARE(pending.size(), 1);
        QVERIFY(pending[0].alarmLink.IsSameLink(Link(1, 0)));
    }

    void paneCountFollowsTheSetting_data()
    {
        QTest::addColumn<int>("setting");
        QTest::addColumn<int>("panes");
        // A supported count is kept, 5 goes up to the next layout of 6, and 0 and 20 fall back to
        // 4.
        QTest::newRow("9") << 9 << 9;
        QTest::newRow("0") << 0 << 4;
        QTest::newRow("20") << 20 << 4;
        QTest::newRow("5") << 5 << 6;
    }
    void paneCountFollowsTheSetting()
    {
        QFETCH(int, setting);
        QFETCH(int, panes);
        // The dialog is rebuilt because the new count has to be set before it is created. The
        // camera device is replaced as well, since its 8 channels are too few for 9 panes.
        dlg.reset();
        f.logic->m_nAlarmWndCount = QZorvLogic::AlarmPaneCountFor(setting);
        QCOMPARE(f.logic->m_nAlarmWndCount, panes);
        QCOMPARE(f.logic->m_devManager.DelDevice(kCameraDev), 0);
        f.addLoggedInDevice(kCameraDev, "Hall", 16, 12);
        dlg = std::make_unique<QAlarmLinkVideoDlg>(nullptr);
        dlg->resize(640, 480);
        for (int c = 0; c < panes; ++c)
            dlg->OpenAlarmLink(Link(c, 0));
        QVERIFY(shows(panes - 1, Link(panes - 1, 0)));
        QCOMPARE(dlg->GetPaneWall()->GetShowWindowNum(), panes);
        QVERIFY(dlg->isVisible());
        QCOMPARE(shownPanes(), panes);
    }
};

QTEST_MAIN(tst_QAlarmLinkVideoDlg)
#include "tst_QAlarmLinkVideoDlg.moc"
