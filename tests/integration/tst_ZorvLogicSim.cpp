// The main window and the logic end to end with the real network SDK and player against devsim: a
// device lost and reopened in its panes, an alarm opening its linked camera at a preset, a device
// deleted while it streams, and a shutdown with everything open.

#include "LogicSimRig.h"
#include "SdkEvents.h"

#include <QDate>
#include <QDateTime>
#include <QTest>

#include <vector>

using namespace LogicSim;

namespace {

// Copies the date and clock fields as they stand: no time zone conversion, and milliseconds are
// dropped.
NET_TIME netTime(const QDateTime& t)
{
    return NET_TIME{uint32_t(t.date().year()), uint32_t(t.date().month()), uint32_t(t.date().day()),
                    uint32_t(t.time().hour()), uint32_t(t.time().minute()), uint32_t(t.time().second())};
}

// A recording of yesterday on the channel of the logged-in device; channel -1 when none was found.
NET_RECORDFILE_INFO yesterdaysRecording(QZorvLogic& logic, int32_t login, int channel)
{
    const QDate yesterday = QDate::currentDate().addDays(-1);
    NET_TIME start = netTime(QDateTime(yesterday, QTime(0, 0)));
    NET_TIME end = netTime(QDateTime(yesterday, QTime(23, 59, 59)));
    // Room for eight records; the search is told the buffer's size in bytes, not in records, and
    // reports the number found through count.
    std::vector<NET_RECORDFILE_INFO> records(8);
    int count = 0;
    NET_RECORDFILE_INFO none{};
    // The field is unsigned, so -1 is stored as 4294967295. Callers compare the channel with the
    // one they asked for, which makes a failed search fail their test there.
    none.channel = uint32_t(-1);
    if (logic.m_replay.SearchDeviceRecord(0, login, channel, &start, &end, QString(), records.data(),
                                          int(records.size() * sizeof(NET_RECORDFILE_INFO)), count) != 0
        || count < 1)
        return none;
    return records[0];
}

// Tells whether any alarm type of the source links a camera of the device. An unknown source
// counts as having none.
bool hasCameraOf(const XMLAlarmLink& link, const std::string& sourceId, quint32 devId)
{
    const XMLAlarmSource* source = link.getSource(sourceId.c_str());
    if (!source)
        return false;
    // Tries each value an unsigned char type can have. A type the source lacks gives a null kind,
    // which ends the inner loop before it starts.
    for (int type = 0; type < 256; ++type) {
        const XMLAlarmType* kind = source->getAlarmType(static_cast<unsigned char>(type));
        for (int k = 0; kind && k < kind->policyCount(); ++k) {
            // cameraId is the decimal text of a channel id, as linkMotion writes it, so it is
            // turned back into a number before the device id is taken out.
            if (QDevInfo::DevIdOf(QByteArray(kind->policyAt(k)->cameraId).toUInt()) == devId)
                return true;
        }
    }
    return false;
}

} // namespace

class tst_ZorvLogicSim : public QObject
{
    Q_OBJECT

private slots:
    // Three panes show the hall and one the yard. The yard's pane is the control: losing the hall
    // must not disturb it, neither during the outage nor after the recovery.
    void lostDeviceComesBackWithItsPanes()
    {
        Rig rig;
        QVERIFY(rig.start());
        QVERIFY(rig.loginBoth());
        QZorvLogic& logic = *rig.logic;
        const quint32 hall = rig.hall;
        const quint32 yard = rig.yard;

        QCOMPARE(rig.openLive(0, hall, 0), 0);
        QCOMPARE(rig.openLive(1, hall, 1), 0);
        QCOMPARE(rig.openLive(2, yard, 0), 0);
        QCOMPARE(rig.openLive(3, hall, 3), 0);
        QTRY_VERIFY_WITH_TIMEOUT(rig.livePlays(0, hall, 0) && rig.livePlays(1, hall, 1) && rig.livePlays(2, yard, 0)
                                     && rig.livePlays(3, hall, 3),
                                 kWait);

        // The hall drops every connection and refuses logins for a while.
        QVERIFY(rig.ok(QStringLiteral("refuse hall 7")));
        // The refusal has to be in force before the drop. The rig retries logins every 200 ms, so
        // in the other order the hall could be back before its lost state is checked.
        QVERIFY(rig.ok(QStringLiteral("drop hall all")));
        QTRY_VERIFY_WITH_TIMEOUT(rig.count(MsgAddReloginDev, hall, 0) >= 1, kWait);
        // Exactly one loss message is expected, while the relogin request above may arrive more
        // than once.
        QTRY_VERIFY_WITH_TIMEOUT(rig.count(MsgDevConnectInfoChange, hall, 0) == 1, kWait);
        QVERIFY(!rig.loggedIn(hall));
        for (int pane : {0, 1, 3})
            QCOMPARE(rig.liveSlot(pane).nState, int32_t(QDecoderChannelInfo::Idle));
        {
            // The logic must remember which channel each closed pane showed, listed here in pane
            // order: 0, 1 and 3, without the yard's pane 2.
            const QList<QRealRestoreInfo> restore = logic.GetRealRestoreList();
            QCOMPARE(restore.size(), 3);
            const int channels[][2] = {{0, 0}, {1, 1}, {3, 3}};
            for (int i = 0; i < 3; ++i) {
                QCOMPARE(restore[i].nWnd, channels[i][0]);
                QCOMPARE(restore[i].nDevId, hall);
                QCOMPARE(restore[i].nChannel, channels[i][1]);
            }
        }
        // The yard keeps playing.
        const uint32_t yardFrames = framesShown(rig.liveSlot(2).nDecoderPort);
        // Frames are counted from a value read after the loss, so pictures shown before the drop
        // cannot satisfy the check.
        QTRY_VERIFY_WITH_TIMEOUT(framesShown(rig.liveSlot(2).nDecoderPort) > yardFrames + 5, kWait);

        // Accepted again: the queue logs the hall in and its panes play again.
        QVERIFY(rig.ok(QStringLiteral("refuse hall off")));
        // The count is 2 because loginBoth already caused the first login message; the second one
        // is the recovery.
        QTRY_VERIFY_WITH_TIMEOUT(rig.count(MsgDevConnectInfoChange, hall, 1) == 2, kWait);
        QTRY_VERIFY_WITH_TIMEOUT(rig.livePlays(0, hall, 0) && rig.livePlays(1, hall, 1) && rig.livePlays(3, hall, 3),
                                 kWait);
        // Restored panes must leave the list, or a later login would open them again.
        QVERIFY(logic.GetRealRestoreList().isEmpty());
        QVERIFY(rig.livePlays(2, yard, 0));
    }

    // The link uses linkMotion's default stay of 600 seconds, so the pane is not released while
    // the test still looks at it.
    void alarmOpensItsLinkedCameraAtThePreset()
    {
        Rig rig;
        QVERIFY(rig.start());
        QVERIFY(rig.loginBoth());
        QZorvLogic& logic = *rig.logic;
        const quint32 hall = rig.hall;
        rig.linkMotion(hall, 0, hall, 2, 5);

        QVERIFY(rig.ok(QStringLiteral("alarm hall motion 0 1")));
        QTRY_VERIFY_WITH_TIMEOUT(rig.alarmSlot(0).nState == QDecoderChannelInfo::Live, kWait);
        QCOMPARE(rig.alarmSlot(0).nDevId, hall);
        QCOMPARE(rig.alarmSlot(0).nChannel, 2);
        QTRY_VERIFY_WITH_TIMEOUT(framesShown(rig.alarmSlot(0).nDecoderPort) >= 5, kWait);
        // Asks devsim what it received, which proves the preset command reached the device:
        // channel 2 with p2 equal to the preset 5 given to linkMotion.
        QTRY_VERIFY_WITH_TIMEOUT(rig.sim.command(QStringLiteral("ptz hall")).contains(QLatin1String("ch=2 cmd=10 p1=0 p2=5")),
                                 kWait);
        QCOMPARE(rig.alarmSlot(1).nState, int32_t(QDecoderChannelInfo::Idle));
        QVERIFY(rig.ok(QStringLiteral("alarm hall motion 0 0")));
        Q_UNUSED(logic);
    }

    // The alarm comes from the yard and the camera belongs to the hall, so the alarm can still
    // arrive while its camera is unreachable.
    void alarmLinkWaitsForItsCameraToLogInAgain()
    {
        Rig rig;
        QVERIFY(rig.start());
        QVERIFY(rig.loginBoth());
        QZorvLogic& logic = *rig.logic;
        const quint32 hall = rig.hall;
        rig.linkMotion(rig.yard, 0, hall, 2, 5);

        // The hall is lost and refuses logins: the yard's alarm cannot show the hall's camera yet.
        QVERIFY(rig.ok(QStringLiteral("refuse hall 7")));
        QVERIFY(rig.ok(QStringLiteral("drop hall all")));
        // The loss must have reached the window before the alarm is raised; otherwise the logic
        // could still take the hall for logged in and try to open the camera at once.
        QTRY_VERIFY_WITH_TIMEOUT(rig.count(MsgDevConnectInfoChange, hall, 0) == 1, kWait);
        QVERIFY(rig.ok(QStringLiteral("alarm yard motion 0 1")));
        // A link that cannot be served is kept in this list. Its entry proves that the alarm was
        // handled and is waiting, so the idle pane below is not just a message that has yet to
        // arrive.
        QTRY_VERIFY_WITH_TIMEOUT(!logic.m_unDealAlarmLinks.Entries().isEmpty(), kWait);
        QCOMPARE(rig.alarmSlot(0).nState, int32_t(QDecoderChannelInfo::Idle));

        // Logged in again by the queue, the hall's camera opens in an alarm pane at the preset.
        QVERIFY(rig.ok(QStringLiteral("refuse hall off")));
        QTRY_VERIFY_WITH_TIMEOUT(rig.alarmSlot(0).nState == QDecoderChannelInfo::Live, kWait);
        QCOMPARE(rig.alarmSlot(0).nDevId, hall);
        QCOMPARE(rig.alarmSlot(0).nChannel, 2);
        QTRY_VERIFY_WITH_TIMEOUT(rig.sim.command(QStringLiteral("ptz hall")).contains(QLatin1String("ch=2 cmd=10 p1=0 p2=5")),
                                 kWait);
        // The opened link must be taken off the waiting list, or the next login would serve it a
        // second time.
        QVERIFY(logic.m_unDealAlarmLinks.Entries().isEmpty());
        QVERIFY(rig.ok(QStringLiteral("alarm yard motion 0 0")));
    }

    // Spreads the hall over live, alarm and playback panes, alarm links and a task, deletes it,
    // then checks each place for remains and the yard's share for damage.
    void deletedDeviceLeavesNothingBehind()
    {
        Rig rig;
        QVERIFY(rig.start());
        QVERIFY(rig.loginBoth());
        QZorvLogic& logic = *rig.logic;
        const quint32 hall = rig.hall;
        const quint32 yard = rig.yard;

        // The hall in two live panes, an alarm pane and a playback pane; the yard in one live pane.
        rig.linkMotion(hall, 0, hall, 1, 255);
        rig.linkMotion(yard, 0, hall, 3, 255); // another device's alarm links a camera of the hall
        // Goes to the same yard source as the link above, since linkMotion reuses an existing
        // source. Deletion must remove one policy and keep the other.
        rig.linkMotion(yard, 0, yard, 1, 255);
        QCOMPARE(rig.openLive(0, hall, 0), 0);
        QCOMPARE(rig.openLive(1, hall, 2), 0);
        QCOMPARE(rig.openLive(2, yard, 0), 0);
        QVERIFY(rig.ok(QStringLiteral("alarm hall motion 0 1")));
        QTRY_VERIFY_WITH_TIMEOUT(rig.alarmSlot(0).nState == QDecoderChannelInfo::Live, kWait);
        const NET_RECORDFILE_INFO file = yesterdaysRecording(logic, rig.device(hall).lLoginHandle, 1);
        QCOMPARE(file.channel, 1u);
        QCOMPARE(logic.PlayBackDeviceRecord(0, 0, hall, file), 0);
        QTRY_VERIFY_WITH_TIMEOUT(rig.livePlays(0, hall, 0) && rig.livePlays(1, hall, 2) && rig.livePlays(2, yard, 0),
                                 kWait);

        QTaskInfo task;
        task.name = QStringLiteral("Tour");
        task.windowCount = 4;
        QCOMPARE(logic.m_schemeTask.AddTask(task.name, task), 0);
        for (quint32 devId : {hall, yard}) {
            QTaskChannelInfo camera;
            camera.deviceId = devId;
            camera.stay = 10;
            QCOMPARE(logic.m_schemeTask.AddToTask(task.name, 0, camera), 0);
        }

        // Handles and ports are noted while the panes still play, because the slots no longer hold
        // them once the device is gone.
        const std::vector<int32_t> streams{rig.liveSlot(0).lHandle, rig.liveSlot(1).lHandle, rig.alarmSlot(0).lHandle};
        QWndOpenInfo playback;
        logic.GetPlayBackWndOpenInfo(0, playback);
        const std::vector<int> ports{rig.liveSlot(0).nDecoderPort, rig.liveSlot(1).nDecoderPort,
                                     rig.alarmSlot(0).nDecoderPort, playback.channels[0].nDecoderPort};
        for (int port : ports)
            QVERIFY(portOpen(port));

        // The device manager's deletion: logoff, the configuration, the registry.
        const QDevInfo deleted = rig.device(hall);
        // The order matters: the streams are closed while the device is still registered, and the
        // configuration is cleaned from a copy of its data taken before the registry entry goes.
        QCOMPARE(logic.DeviceLogoff(hall, true), 0);
        logic.DeleteDeviceSyncConfig(deleted);
        QCOMPARE(logic.m_devManager.DelDevice(hall), 0);

        // A count of 0 means no pane holds the stream any longer.
        for (int32_t handle : streams)
            QCOMPARE(logic.m_real.RefCount(handle), 0);
        for (int port : ports)
            QVERIFY2(!portOpen(port), qPrintable(QStringLiteral("port %1").arg(port)));
        logic.GetPlayBackWndOpenInfo(0, playback);
        QCOMPARE(playback.channels[0].lHandle, 0);
        for (int pane = 0; pane < QZorvLogic::m_nVideoWndMaxCount; ++pane)
            QVERIFY(rig.liveSlot(pane).nDevId != hall);
        QCOMPARE(rig.alarmSlot(0).nDevId, 0u);

        XMLAlarmLink link;
        logic.CopyAlarmLink(link);
        // The hall's own alarm source must be gone, whereas the yard's source stays and loses only
        // its link to the hall's camera.
        QVERIFY(!link.getSource(XMLAlarmSource::makeId(hall, 0, 0).c_str()));
        QVERIFY(!hasCameraOf(link, XMLAlarmSource::makeId(yard, 0, 0), hall));
        QVERIFY(hasCameraOf(link, XMLAlarmSource::makeId(yard, 0, 0), yard));
        QTaskInfo after;
        QCOMPARE(logic.m_schemeTask.GetATaskInfo(task.name, after), 0);
        // Window 0 of the task held one camera of each device, so one remains and it has to be the
        // yard's.
        QCOMPARE(after.channels.value(0).size(), 1);
        QCOMPARE(after.channels.value(0).at(0).deviceId, yard);
        QVERIFY(logic.GetRealRestoreList().isEmpty());
        QVERIFY(logic.m_unDealAlarmLinks.Entries().isEmpty());

        // A device added now gets the id back and inherits nothing.
        QDevInfo newcomer;
        newcomer.strTitle = QStringLiteral("Newcomer");
        QCOMPARE(logic.m_devManager.AddDevice(newcomer), 0);
        // Ids are reused, so any link left under the old id would silently become the newcomer's.
        QCOMPARE(newcomer.nDevId, hall);
        logic.CopyAlarmLink(link);
        QVERIFY(!link.getSource(XMLAlarmSource::makeId(hall, 0, 0).c_str()));
        QVERIFY(rig.livePlays(2, yard, 0));
    }

    void shutdownWithEverythingOpen()
    {
        Rig rig;
        QVERIFY(rig.start());
        QVERIFY(rig.loginBoth());
        QZorvLogic& logic = *rig.logic;
        const quint32 hall = rig.hall;
        const quint32 yard = rig.yard;

        rig.linkMotion(hall, 0, yard, 1, 4);
        // Alternates the devices: panes 0 and 2 get the hall's channels 0 and 1, panes 1 and 3 the
        // yard's channels 0 and 1.
        for (int pane = 0; pane < 4; ++pane)
            QCOMPARE(rig.openLive(pane, pane % 2 ? yard : hall, pane / 2), 0);
        const NET_RECORDFILE_INFO file = yesterdaysRecording(logic, rig.device(hall).lLoginHandle, 0);
        QCOMPARE(file.channel, 0u);
        QCOMPARE(logic.PlayBackDeviceRecord(0, 0, hall, file), 0);
        QVERIFY(rig.ok(QStringLiteral("alarm hall motion 0 1")));
        QTRY_VERIFY_WITH_TIMEOUT(rig.alarmSlot(0).nState == QDecoderChannelInfo::Live, kWait);
        QTRY_VERIFY_WITH_TIMEOUT(rig.livePlays(3, yard, 1) && framesShown(rig.alarmSlot(0).nDecoderPort) >= 5, kWait);

        // Alarms keep coming, and the yard is lost and retried by the queue while everything closes.
        QVERIFY(rig.ok(QStringLiteral("refuse yard 7")));
        QVERIFY(rig.ok(QStringLiteral("drop yard control")));
        // Even rounds send 1 to channels 0 and 2, odd rounds send 0 to channels 1 and 3.
        for (int i = 0; i < 20; ++i)
            QVERIFY(rig.ok(QStringLiteral("alarm hall motion %1 %2").arg(i % 4).arg(i % 2 ? 0 : 1)));
        // Waits until the yard is queued for another login, so that the shutdown really meets a
        // pending retry.
        QTRY_VERIFY_WITH_TIMEOUT(rig.count(MsgAddReloginDev, yard, 0) >= 1, kWait);

        // Destroys the logic singleton, so the logic reference above must not be used from here
        // on.
        rig.shutDown();
        QVERIFY(!QZorvLogic::Active());
        // The logic's logins are gone with the SDK's clean-up: whatever the devices send now reaches
        // none of its callbacks. A login of the test's own, listening with recording callbacks, gets
        // every message and its disconnect; any of the old logins would have had them by then.
        SdkEvents::instance().clear();
        SdkEvents::registerGlobalCallbacks();
        int32_t error = -1;
        const int32_t own = CLIENT_LoginEx("127.0.0.1", rig.sim.port(QStringLiteral("hall")), "admin", "admin", 0,
                                           nullptr, nullptr, &error);
        // A login handle of 0 means failure; the SDK's reason is then in error.
        QVERIFY2(own, qPrintable(QStringLiteral("login error %1").arg(error)));
        QCOMPARE(CLIENT_StartListenEx(own), 1);
        const int before = SdkEvents::instance().of(SdkEvent::Message, own).size();
        for (int i = 0; i < 10; ++i)
            QVERIFY(rig.ok(QStringLiteral("alarm hall motion 1 %1").arg(i % 2 ? 0 : 1)));
        // Counts from the number seen before the loop, because listening may already have brought
        // messages of its own.
        QVERIFY(SdkEvents::instance().waitForCount(SdkEvent::Message, own, before + 10, kWait));
        QVERIFY(rig.ok(QStringLiteral("drop hall all")));
        QVERIFY(SdkEvents::instance().waitForCount(SdkEvent::Disconnect, own, 1, kWait));
        // An event with another handle would come from a login that outlived the logic.
        for (const SdkEvent& e : SdkEvents::instance().all())
            QCOMPARE(e.handle, own);
        // The rig empties its record of posts during shutDown, so whatever it holds now was posted
        // after the logic had gone.
        QCOMPARE(rig.lateMessages(), 0);
        // Ends the SDK use begun by the test's own login. The rig's destructor will not do it,
        // since its shutDown returns at once when the logic is already gone.
        CLIENT_Cleanup();
    }
};

QTEST_MAIN(tst_ZorvLogicSim)
#include "tst_ZorvLogicSim.moc"
