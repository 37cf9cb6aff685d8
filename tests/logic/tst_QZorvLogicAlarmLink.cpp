/*
 * Drives the alarm-linked video panes through opening, switching, takeover and stopping, against
 * fake SDK and player libraries. open() puts a link into a pane and pane() reads it back, to be
 * compared with the recorded calls, posted messages and titles. A pane owns a stream handle and a
 * decoder port; a stop releases both, while a successful switch to another camera keeps the port.
 * Links that cannot be shown yet wait in a separate queue governed by login state and age. Both
 * clocks read test members, so time moves when a test changes them.
 */
#include "AlarmLogicFixture.h"
#include "FakeNetSdk.h"

#include "FakePlay.h"
#include "QLogicClock.h"
#include "QMainWindowServices.h"
#include "XMLAlarmOption.h"

#include <thread>

namespace {

constexpr quint32 kDev = 1001;      // four cameras, logged in
constexpr quint32 kOther = 1002;    // four cameras, logged in
constexpr quint32 kOffline = 1003;  // registered, logged off
constexpr int32_t kLogin = 77;
constexpr int32_t kOtherLogin = 78;
constexpr WId kWindow = 0x5200001;
constexpr quint32 kNow = 1700000000;

// The alarm device, alarm channel and type form the source that a takeover compares; the camera is
// a separate part of the link.
AlarmLinkInfo Link(quint32 cameraDev, int cameraChannel, int alarmChannel = 0)
{
    AlarmLinkInfo l;
    l.nCameraDevId = qint32(cameraDev);
    l.nCameraChannel = cameraChannel;
    l.nPrePoint = AlarmLinkInfo::NoPreset;
    l.nStay = 10;
    l.nAlarmDevId = qint32(kDev);
    l.nAlarmChannel = alarmChannel;
    l.nAlarmType = 3;
    return l;
}

// The channel id ties the message to a camera, not to a pane, and the last parameter is its new
// state: 1 for open, 0 for closed.
PostedMessage CameraOpened(quint32 dev, int channel)
{
    return toTree(MsgCameraStateChange, QDevInfo::ChannelId(dev, channel), 1);
}

PostedMessage CameraClosed(quint32 dev, int channel)
{
    return toTree(MsgCameraStateChange, QDevInfo::ChannelId(dev, channel), 0);
}

// Records the titles the logic sets on the alarm-linked video window.
class TitleRecorder final : public QMainWindowServices
{
public:
    // The recorder is installed for its lifetime, and its destructor installs null whatever is
    // there, so two recorders must not overlap.
    TitleRecorder() { Install(this); }
    ~TitleRecorder() { Install(nullptr); }
    void ShowNotice(const QString&, const QString&, int, uint32_t, uint32_t, uint32_t) override {}
    void SetAlarmLinkVideoWndTitle(int pane, const QString& title) override
    {
        HeldLockChecker::Check("SetAlarmLinkVideoWndTitle");
        titles.append({pane, title});
    }
    QList<QPair<int, QString>> titles;
};

// Whether another thread could take the lock for writing right now.
bool IsFreeForWriting(QWatchedSharedMutex& lock)
{
    bool free = false;
    // The probe needs a thread of its own, because trying a standard mutex that the calling thread
    // already holds is undefined. Writing needs the lock exclusively, so a reader makes the try
    // fail too.
    std::thread([&] {
        free = lock.try_lock();
        if (free)
            lock.unlock();
    }).join();
    return free;
}

} // namespace

class tst_QZorvLogicAlarmLink : public QObject
{
    Q_OBJECT

private:
    AlarmLogicFixture f;
    std::unique_ptr<TitleRecorder> m_titles;
    quint32 m_now = kNow;     // the steady clock
    quint32 m_wallShift = 0;  // the wall clock is the steady one moved by this

    QWndOpenInfo pane(int index)
    {
        QWndOpenInfo info;
        const int result = f.logic->GetAlarmLinkWndOpenInfo(index, info);
        // A failing QCOMPARE executes a plain return, which does not compile in a function with a
        // result. The void lambda takes that return, so after a failure the test goes on with the
        // info as it is.
        [&] { QCOMPARE(result, 0); }();
        return info;
    }

    int open(int index, const AlarmLinkInfo& link) { return f.logic->PlayAlarmWndLinkVideo(index, kWindow, link); }

private slots:
    void init()
    {
        f.setUp();
        FakeNetSdk::reset();
        CheckHeldLocksInFakes();
        FakePlay::reset();
        m_titles = std::make_unique<TitleRecorder>();
        m_now = kNow;
        m_wallShift = 0;
        // The lambdas read the members at each call, so a later change of m_now moves both clocks
        // together.
        QLogicClock::SetSteadyFunction([this] { return m_now; });
        QLogicClock::SetNowFunction([this] { return m_now + m_wallShift; });
        f.addDevice(kDev, kLogin);
        f.addDevice(kOther, kOtherLogin);
        f.addDevice(kOffline, 0);
        // Makes 0 to 3 the valid pane indexes.
        f.logic->m_nAlarmWndCount = 4;
        f.clearPosts();
    }
    void cleanup()
    {
        QLogicClock::SetNowFunction({});
        QLogicClock::SetSteadyFunction({});
        // Has to happen before the next init(): the assignment there builds the new recorder
        // first, and an old one destroyed after that would uninstall it.
        m_titles.reset();
        f.tearDown();
    }

    void panesPastTheCountAreRefused();
    void openFillsThePane();
    void multiPictureChannelIsNotAnnounced();
    void openingOverAnotherCamera_data();
    void openingOverAnotherCamera();
    void failedOpenLeavesPaneFreeWithoutPort_data();
    void failedOpenLeavesPaneFreeWithoutPort();
    void stopReleasesStreamAfterThePaneLock();
    void stopFreePaneOnlyClearsTitle();
    void sameLinkIsRefreshedInPlace();
    void takeoverLooksForAnotherSource();
    void ptzGoesToThePaneCamera();
    void linkPriorityFromNoticeOptions();
    void pendingLinksFollowLoginsAndClock();
};

void tst_QZorvLogicAlarmLink::panesPastTheCountAreRefused()
{
    QWndOpenInfo info;
    // With four panes, 4 is the first index past the end and -1 the nearest one below the start.
    for (int bad : {4, -1, 16}) {
        QCOMPARE(open(bad, Link(kOther, 0)), -1);
        QCOMPARE(f.logic->StopAlarmWndPlay(bad, false), -1);
        QCOMPARE(f.logic->RunWndAlarmPTZ(bad, 10, 0, 1, 0, 0), -1);
        QCOMPARE(f.logic->GetAlarmLinkWndOpenInfo(bad, info), -1);
        QCOMPARE(f.logic->GetAlarmWndOpenedInfo(bad, info), -1);
    }
    QVERIFY(FakeNetSdk::realPlays().empty());

    for (int i = 0; i < 4; ++i)
        QCOMPARE(open(i, Link(kOther, i, i)), 0);
    QCOMPARE(f.logic->GetUnUsedAlarmWndNum(), -1); // pane 4 is free but not in use
    // Alarm channel 9 matches none of the panes' sources 0 to 3, so the first pane is offered.
    QCOMPARE(f.logic->GetAlarmWndCanCloseWndNum(Link(kOther, 0, 9)), 0);
}

void tst_QZorvLogicAlarmLink::openFillsThePane()
{
    AlarmLinkInfo link = Link(kOther, 3);
    // Must not survive: the pane takes its opening time from the clock.
    link.nOpenTime = 5;
    QCOMPARE(open(1, link), 0);

    const QWndOpenInfo info = pane(1);
    const QDecoderChannelInfo& slot = info.channels[0];
    QCOMPARE(slot.nState, int(QDecoderChannelInfo::Live));
    QCOMPARE(slot.nDevId, kOther);
    QCOMPARE(slot.nChannel, 3);
    QVERIFY(slot.lHandle != 0);
    QVERIFY(slot.nDecoderPort >= 0);
    QCOMPARE(info.nAlarmLinkState, 1);
    QCOMPARE(info.alarmLink.nOpenTime, qint32(kNow));
    QCOMPARE(info.alarmLink.nCameraChannel, 3);
    QCOMPARE(info.alarmLink.nStay, 10);
    QCOMPARE(f.posted(), Messages{CameraOpened(kOther, 3)});

    const std::vector<FakeNetSdk::RealPlayCall> plays = FakeNetSdk::realPlays();
    QCOMPARE(int(plays.size()), 1);
    // The stream is requested through the login of the camera's device, 78, not that of the
    // alarm's device, 77.
    QCOMPARE(plays.front().loginHandle, kOtherLogin);
    QCOMPARE(plays.front().channel, 3);
    QCOMPARE(FakePlay::calls("PLAY_Play").size(), size_t(1));
    QCOMPARE(f.logic->GetUnUsedAlarmWndNum(), 0);
    QWndOpenInfo opened;
    QCOMPARE(f.logic->GetAlarmWndOpenedInfo(1, opened), 0);
    QCOMPARE(opened.channels[0].lHandle, slot.lHandle);
}

void tst_QZorvLogicAlarmLink::multiPictureChannelIsNotAnnounced()
{
    // Channel 4001 lies past the device's four cameras and still opens, whereas channel 4 is
    // refused. The pane gets a stream handle but its state stays Idle.
    QCOMPARE(open(0, Link(kOther, 4001)), 0);
    const QWndOpenInfo info = pane(0);
    QVERIFY(info.channels[0].lHandle != 0);
    QCOMPARE(info.channels[0].nState, int(QDecoderChannelInfo::Idle));
    // The stop has to go by the handle and not by the state, or this stream would stay open.
    QCOMPARE(f.logic->StopAlarmWndPlay(0, false), 0);
    QVERIFY(f.posted().isEmpty());
    QCOMPARE(int(FakeNetSdk::stoppedStreams().size()), 1);
}

void tst_QZorvLogicAlarmLink::openingOverAnotherCamera_data()
{
    QTest::addColumn<QString>("alsoShownIn"); // "", "alarm pane", "live pane"
    QTest::newRow("shown nowhere else") << QString();
    QTest::newRow("also in another alarm pane") << QStringLiteral("alarm pane");
    QTest::newRow("also in a live pane") << QStringLiteral("live pane");
}

void tst_QZorvLogicAlarmLink::openingOverAnotherCamera()
{
    QFETCH(QString, alsoShownIn);
    QCOMPARE(open(0, Link(kOther, 1)), 0);
    if (alsoShownIn == "alarm pane")
        QCOMPARE(open(2, Link(kOther, 1, 5)), 0);
    if (alsoShownIn == "live pane") {
        // The live pane is written straight into the table with a made-up handle, so it adds
        // nothing to the stream counts below.
        QDecoderChannelInfo& live = f.logic->m_realWndInfo[6].channels[0];
        live.nState = QDecoderChannelInfo::Live;
        live.nDevId = kOther;
        live.nChannel = 1;
        live.lHandle = 4242;
    }
    const int port = pane(0).channels[0].nDecoderPort;
    f.clearPosts();

    QCOMPARE(open(0, Link(kOther, 2)), 0);
    Messages expected;
    // Closed describes the camera, not the pane: while another pane still shows camera 1, no such
    // message may be sent.
    if (alsoShownIn.isEmpty())
        expected << CameraClosed(kOther, 1);
    expected << toMain(MsgVideoWndRefresh, 0, PaneWallAlarmLink) << CameraOpened(kOther, 2);
    QCOMPARE(f.posted(), expected);
    // The new camera takes over the pane's decoder port. The player's buffer is reset, and its
    // stream is neither closed nor opened again.
    QCOMPARE(pane(0).channels[0].nDecoderPort, port);
    QCOMPARE(pane(0).channels[0].nChannel, 2);
    QCOMPARE(FakePlay::count("PLAY_OpenStream"), alsoShownIn == "alarm pane" ? 2 : 1);
    QCOMPARE(FakePlay::count("PLAY_CloseStream"), 0);
    QCOMPARE(FakePlay::count("PLAY_ResetBuffer") > 0, true);
}

// A logged-off device or a bad channel adds no message of its own, while a refused stream adds a
// second refresh with the repaint flag.
void tst_QZorvLogicAlarmLink::failedOpenLeavesPaneFreeWithoutPort_data()
{
    QTest::addColumn<QString>("failure");
    QTest::addColumn<Messages>("messages"); // after the stop of the camera shown before
    QTest::newRow("device logged off") << QStringLiteral("offline") << Messages{};
    QTest::newRow("channel past the device's table") << QStringLiteral("channel") << Messages{};
    QTest::newRow("stream refused") << QStringLiteral("stream")
                                    << Messages{toMain(MsgVideoWndRefresh, 1, PaneWallAlarmLink | PaneRefreshRepaint)};
}

void tst_QZorvLogicAlarmLink::failedOpenLeavesPaneFreeWithoutPort()
{
    QFETCH(QString, failure);
    QFETCH(Messages, messages);
    QCOMPARE(open(1, Link(kOther, 0)), 0);
    f.clearPosts();

    AlarmLinkInfo link = Link(kOther, 2);
    // Channels run from 0 to 3, so 4 is the first one past the table. The refused stream is queued
    // after the first open, so its 0, meaning no handle, answers the second request.
    if (failure == "offline")
        link = Link(kOffline, 0);
    else if (failure == "channel")
        link = Link(kOther, 4);
    else
        FakeNetSdk::queueResults("CLIENT_RealPlayEx", {0});

    QCOMPARE(open(1, link), -1);
    const QWndOpenInfo info = pane(1);
    QCOMPARE(info.channels[0].lHandle, 0);
    QCOMPARE(info.channels[0].nDecoderPort, -1);
    QCOMPARE(info.nAlarmLinkState, 0);
    // Unlike a successful switch, a failed one gives the port back, because the pane is left free.
    QCOMPARE(FakePlay::count("PLAY_CloseStream"), 1);
    // The old camera is closed in all three cases, so a failed open does not bring it back.
    Messages expected{CameraClosed(kOther, 0), toMain(MsgVideoWndRefresh, 1, PaneWallAlarmLink)};
    expected << messages;
    QCOMPARE(f.posted(), expected);
    QCOMPARE(FakeNetSdk::openStreamCount(), 0);
}

void tst_QZorvLogicAlarmLink::stopReleasesStreamAfterThePaneLock()
{
    QCOMPARE(open(3, Link(kOther, 1)), 0);
    const int32_t handle = pane(3).channels[0].lHandle;
    f.clearPosts();
    m_titles->titles.clear();
    bool paneLockFree = false;
    // Runs inside the SDK's stop call and tests whether the pane lock has been let go by then. The
    // flag starts as false, so the check also fails if the call does not come.
    FakeNetSdk::onCall("CLIENT_StopRealPlay", [&] { paneLockFree = IsFreeForWriting(f.logic->m_lockAlarmWnd); });

    QCOMPARE(f.logic->StopAlarmWndPlay(3, false), 0);
    QVERIFY(paneLockFree);
    QCOMPARE(FakeNetSdk::stoppedStreams(), std::vector<int32_t>{handle});
    QCOMPARE(f.posted(), Messages{CameraClosed(kOther, 1)});
    QCOMPARE(m_titles->titles, (QList<QPair<int, QString>>{{3, QString()}}));

    const QWndOpenInfo info = pane(3);
    QCOMPARE(info.channels[0].nDecoderPort, -1);
    QCOMPARE(info.channels[0].nDevId, 0u);
    // The zeroed device ids mark the link as gone; the channel left behind does not mean that a
    // camera is shown.
    QCOMPARE(info.alarmLink.nCameraDevId, 0);
    QCOMPARE(info.alarmLink.nAlarmDevId, 0);
    QCOMPARE(info.alarmLink.nCameraChannel, 1); // the other link fields stay
    QCOMPARE(info.nFluency, 3);
    QCOMPARE(FakePlay::count("PLAY_CloseStream"), 1);
}

void tst_QZorvLogicAlarmLink::stopFreePaneOnlyClearsTitle()
{
    // Stopping a pane without a stream counts as success, although it leads to no SDK or player
    // call.
    QCOMPARE(f.logic->StopAlarmWndPlay(2, true), 0);
    QCOMPARE(m_titles->titles, (QList<QPair<int, QString>>{{2, QString()}}));
    QVERIFY(f.posted().isEmpty());
    QVERIFY(FakeNetSdk::stoppedStreams().empty());
    QVERIFY(FakePlay::calls().empty());
}

void tst_QZorvLogicAlarmLink::sameLinkIsRefreshedInPlace()
{
    QCOMPARE(open(0, Link(kOther, 1)), 0);
    const int32_t handle = pane(0).channels[0].lHandle;
    m_now = kNow + 7;

    AlarmLinkInfo again = Link(kOther, 1);
    again.nStay = 30;
    // Returns the pane that already shows the link. Its opening time and stay are renewed while
    // the running stream is kept.
    QCOMPARE(f.logic->AlarmWndSameAlarmLinkOpenDeal(again), 0);
    QCOMPARE(pane(0).alarmLink.nOpenTime, qint32(kNow + 7));
    QCOMPARE(pane(0).alarmLink.nStay, 30);
    QCOMPARE(pane(0).channels[0].lHandle, handle);
    QCOMPARE(int(FakeNetSdk::realPlays().size()), 1);

    // Another camera of the same alarm source is another link.
    QCOMPARE(f.logic->AlarmWndSameAlarmLinkOpenDeal(Link(kOther, 2)), -1);
    QCOMPARE(f.logic->GetUnUsedAlarmWndNum(), 1);
    QCOMPARE(open(1, Link(kOther, 2)), 0);
    QCOMPARE(f.logic->AlarmWndSameAlarmLinkOpenDeal(Link(kOther, 2)), 1);
}

void tst_QZorvLogicAlarmLink::takeoverLooksForAnotherSource()
{
    QCOMPARE(f.logic->GetAlarmWndCanCloseWndNum(Link(kOther, 0)), 0); // stopped panes differ
    for (int i = 0; i < 4; ++i)
        QCOMPARE(open(i, Link(kOther, i, 7)), 0); // all from alarm channel 7
    // All four panes come from device 1001, channel 7, type 3, so an alarm from that same source
    // finds none to take over, even for a different camera.
    QCOMPARE(f.logic->GetAlarmWndCanCloseWndNum(Link(kDev, 0, 7)), -1);
    QCOMPARE(f.logic->GetAlarmWndCanCloseWndNum(Link(kDev, 0, 8)), 0);
    AlarmLinkInfo otherType = Link(kDev, 0, 7);
    otherType.nAlarmType = 1;
    // A different type alone is enough to make it another source.
    QCOMPARE(f.logic->GetAlarmWndCanCloseWndNum(otherType), 0);
    QCOMPARE(f.logic->StopAlarmWndPlay(0, false), 0);
    QCOMPARE(open(0, Link(kOther, 0, 8)), 0);
    // Pane 0 now comes from channel 8. An alarm from channel 7 is therefore offered pane 0, while
    // one from channel 8 passes over it and is offered pane 1.
    QCOMPARE(f.logic->GetAlarmWndCanCloseWndNum(Link(kDev, 0, 7)), 0);
    QCOMPARE(f.logic->GetAlarmWndCanCloseWndNum(Link(kDev, 0, 8)), 1);
}

void tst_QZorvLogicAlarmLink::ptzGoesToThePaneCamera()
{
    QCOMPARE(f.logic->RunWndAlarmPTZ(0, 10, 0, 5, 0, 0), 0); // free pane: nothing
    QCOMPARE(open(0, Link(kOther, 2)), 0);
    QCOMPARE(f.logic->RunWndAlarmPTZ(0, 10, 0, 5, 0, 0), 0);
    const std::vector<FakeNetSdk::PtzCall> calls = FakeNetSdk::ptzCalls();
    QCOMPARE(int(calls.size()), 1);
    // The pane index is resolved to the login and channel of its camera, while command 10 and the
    // value 5 pass through unchanged.
    QCOMPARE(calls.front().loginHandle, kOtherLogin);
    QCOMPARE(calls.front().channel, 2);
    QCOMPARE(calls.front().command, 10u);
    QCOMPARE(calls.front().param2, 5);

    // The camera's device logged off meanwhile: nothing is sent.
    QDevInfo dev;
    f.logic->m_devManager.GetDevice(kOther, dev);
    // The pane stays open, so the command has to look up the current login state in the registry
    // and not rely on the open stream.
    dev.nLoginState = 0;
    f.logic->m_devManager.UpdateDevice(kOther, dev);
    QCOMPARE(f.logic->RunWndAlarmPTZ(0, 10, 0, 6, 0, 0), 0);
    QCOMPARE(int(FakeNetSdk::ptzCalls().size()), 1);
}

void tst_QZorvLogicAlarmLink::linkPriorityFromNoticeOptions()
{
    // Set for type 3 alone, so types 1 and 0 must report no priority.
    f.logic->m_alarmGlobal.getNotice()->getAlarmOption(3)->linkPriority = 1;
    QVERIFY(f.logic->IsAlarmLinkPriority(3));
    QVERIFY(!f.logic->IsAlarmLinkPriority(1));
    QVERIFY(!f.logic->IsAlarmLinkPriority(0));
}

void tst_QZorvLogicAlarmLink::pendingLinksFollowLoginsAndClock()
{
    constexpr int kind = QUnDealAlarmLink::KindMonitor;
    f.logic->AddUnDealAlarmLink(kind, Link(kOffline, 0), false); // W
    m_now = kNow + 1;
    f.logic->AddUnDealAlarmLink(kind, Link(kOther, 1), false);   // X
    f.logic->AddUnDealAlarmLink(kind, Link(kOffline, 2), false); // Y

    QUnDealAlarmLink entry;
    // W is older, but its device is logged off, so the search passes over it and hands out X.
    QCOMPARE(f.logic->GetUnDealAlarmLink(entry, -1), 0);
    QCOMPARE(entry.alarmLink.nCameraChannel, 1);
    QCOMPARE(entry.nQueueTime, kNow + 1);
    // X has been taken out, and W and Y still wait for their device.
    QCOMPARE(f.logic->GetUnDealAlarmLink(entry, -1), -1);

    // The offline device logs in 61 seconds after W and 60 after Y, with the wall clock set back an
    // hour meanwhile: the age counts on the steady clock.
    m_now = kNow + 61;
    // Unsigned addition wraps, so 1700000061 plus quint32(-3600) gives 1699996461, an hour
    // earlier.
    m_wallShift = quint32(-3600);
    QVector<QUnDealAlarmLink> entries;
    // The device id in the call stands for the login; the registry is not changed here. An age of
    // 60 seconds is still accepted and 61 is too old, so Y comes back and W does not.
    QCOMPARE(f.logic->GetUnDealAlarmLink(entries, kOffline, -1), 0);
    QCOMPARE(entries.size(), 1);
    QCOMPARE(entries.first().alarmLink.nCameraChannel, 2);
    QCOMPARE(f.logic->GetUnDealAlarmLink(entry, -1), -1);

    f.logic->AddUnDealAlarmLink(kind, Link(kOther, 3), false);
    // The first call finds the entry and removes it, so the second has nothing left to remove.
    QVERIFY(f.logic->RemoveSameUnDealAlarmLink(kind, Link(kOther, 3)));
    QVERIFY(!f.logic->RemoveSameUnDealAlarmLink(kind, Link(kOther, 3)));
}

QTEST_GUILESS_MAIN(tst_QZorvLogicAlarmLink)
#include "tst_QZorvLogicAlarmLink.moc"
