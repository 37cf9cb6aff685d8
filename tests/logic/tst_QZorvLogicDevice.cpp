/*
 * Drives device operations of the logic against a fake SDK that records calls and a fixture that
 * records posted messages. The logoff tests fill live, alarm and playback panes through
 * openPanes(), clear both records and then check what DeviceLogoff stopped, posted and remembered.
 * The deletion tests start from the two XML texts below, call DeleteDeviceSyncConfig and compare
 * what is left in memory, in several cases also after reading the saved files again. A second
 * device takes part in most scenarios, so that a change reaching too far shows up.
 */
#include "DeviceLogicFixture.h"

#include "CXMLAlarmAction.h"
#include "XMLAlarmDevice.h"
#include "XMLAlarmPolicy.h"
#include "XMLAlarmSource.h"
#include "XMLAlarmType.h"

#include <QTest>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>

namespace Sdk = FakeNetSdk;

namespace {

constexpr quint32 kDev = 1001;
constexpr quint32 kOther = 1002;
// The login handles differ, so the first argument of a recorded SDK call tells which device it was
// meant for.
constexpr int32_t kLogin = 501;
constexpr int32_t kOtherLogin = 502;

// Device 1001 (channels 0 and 1, alarm input 0) and device 1002 in every linkage role: as an
// alarm source, as a camera of policies (twice in one type) and actions under another source.
const QByteArray kAlarmLink = R"(<?xml version="1.0" encoding="UTF-8"?>
<AlarmLink>
    <AlarmDevice id="10010000">
        <MotionDetect resumeTask="0" notice="1" view="1" popVideo="0">
            <Policy cameraId="10020000" window="255" prePoint="255" action="0" stay="20"/>
        </MotionDetect>
    </AlarmDevice>
    <AlarmDevice id="10010001">
        <VideoLost resumeTask="0" notice="1" view="1" popVideo="0">
            <Policy cameraId="10010001" window="255" prePoint="255" action="0" stay="20"/>
        </VideoLost>
    </AlarmDevice>
    <AlarmDevice id="10011000">
        <ExternalAlarm resumeTask="0" notice="1" view="1" popVideo="0">
            <Policy cameraId="10020001" window="255" prePoint="255" action="0" stay="30"/>
        </ExternalAlarm>
    </AlarmDevice>
    <AlarmDevice id="10021000">
        <ExternalAlarm resumeTask="0" notice="1" view="1" popVideo="0">
            <Policy cameraId="10010000" window="255" prePoint="3" action="0" stay="30"/>
            <Policy cameraId="10020000" window="255" prePoint="255" action="0" stay="30"/>
            <Policy cameraId="10010000" window="2" prePoint="255" action="1" stay="30"/>
            <Action cameraId="10010001" action="0" auto="0" stay="10"/>
            <Action cameraId="10020001" action="0" auto="0" stay="10"/>
            <Action cameraId="10010001" action="1" auto="0" stay="10"/>
        </ExternalAlarm>
        <MotionDetect resumeTask="0" notice="1" view="1" popVideo="0">
            <Policy cameraId="10010001" window="255" prePoint="255" action="0" stay="20"/>
        </MotionDetect>
    </AlarmDevice>
</AlarmLink>
)";

// Both devices have a record here, so deleting 1001 must leave exactly one. The settings by type
// belong to no device and have to survive.
const QByteArray kAlarmEnable = R"(<?xml version="1.0" encoding="UTF-8"?>
<AlarmEnable>
    <ByType>
        <MotionDetect enable="1"/>
        <ExternalAlarm enable="1"/>
    </ByType>
    <ByDevice>
        <Device id="1001" harddisk="1" outside="1">
            <Channel num="1" motion="1" lost="1" cover="0" ivs="0"/>
        </Device>
        <Device id="1002" harddisk="1" outside="1">
            <Channel num="1" motion="1" lost="1" cover="0" ivs="0"/>
        </Device>
    </ByDevice>
</AlarmEnable>
)";

// What an alarm linkage still refers to, gathered by entriesOf(). The cameras are multisets
// because one camera may appear in several policies or actions: if deletion removed just the first
// of two entries for 10010000, the remaining one would still be seen.
struct LinkEntries
{
    std::set<std::string> sources;
    std::multiset<std::string> policyCameras;
    std::multiset<std::string> actionCameras;
};

// Looks the sources up by id, so a source outside the candidates goes unnoticed. The cameras are
// collected across the sources found and lose the link to their source, which is enough to compare
// what remains.
LinkEntries entriesOf(const XMLAlarmLink& link, const std::set<std::string>& candidates)
{
    LinkEntries entries;
    for (const std::string& id : candidates) {
        const XMLAlarmSource* source = link.getSource(id.c_str());
        if (!source)
            continue;
        entries.sources.insert(id);
        // The counter is an int although the type is an unsigned char: a counter of that type
        // would wrap from 255 to 0 and the loop would not end.
        for (int type = 0; type < 256; ++type) {
            const XMLAlarmType* kind = source->getAlarmType(static_cast<unsigned char>(type));
            if (!kind)
                continue;
            for (int k = 0; k < kind->policyCount(); ++k)
                entries.policyCameras.insert(kind->policyAt(k)->cameraId);
            for (int k = 0; k < kind->actionCount(); ++k)
                entries.actionCameras.insert(kind->actionAt(k)->cameraId);
        }
    }
    return entries;
}

// The ids of the four AlarmDevice elements above. The device id comes first: 10010001 is channel 1
// of device 1001, and 10011000 is its alarm input 0.
const std::set<std::string> kAllSources{"10010000", "10010001", "10011000", "10021000"};

// Builds a link that names one device as the camera and one as the origin of the alarm. The two
// may differ, which the deletion test uses to check both sides separately. The alarm channel keeps
// its default.
AlarmLinkInfo linkOf(quint32 cameraDev, int cameraChannel, quint32 alarmDev)
{
    AlarmLinkInfo link;
    link.nCameraDevId = qint32(cameraDev);
    link.nCameraChannel = cameraChannel;
    link.nAlarmDevId = qint32(alarmDev);
    link.nAlarmType = 0x2101;
    return link;
}

constexpr WId kWindow = 0x4200001;

// Describes a recording by channel alone; the zero fill gives the fields not set here a defined
// value. Channel 3 yields the name /mnt/dvr/ch03/100000.dav.
NET_RECORDFILE_INFO recordOf(uint32_t channel)
{
    NET_RECORDFILE_INFO file;
    std::memset(&file, 0, sizeof file);
    file.channel = channel;
    std::snprintf(file.fileName, sizeof file.fileName, "/mnt/dvr/ch%02u/100000.dav", channel);
    file.sizeKB = 1000;
    return file;
}

// Index of the first call of function with that first argument; -1 when none.
int callIndex(const std::string& function, int64_t firstArg)
{
    const auto calls = FakeNetSdk::calls();
    for (size_t i = 0; i < calls.size(); ++i) {
        // The check for empty arguments has to come before args[0], as a call recorded without
        // arguments has no first element.
        if (calls[i].function == function && !calls[i].args.empty() && calls[i].args[0] == firstArg)
            return int(i);
    }
    return -1;
}

} // namespace

// The logic's device operations over the fake SDK: logoff across the three pane grids, alarm
// outputs and the configuration kept in step with a deleted device.
class tst_QZorvLogicDevice : public QObject
{
    Q_OBJECT

private:
    DeviceLogicFixture m_fixture;
    QZorvLogicForTest& logic() { return *m_fixture.logic; }

    // Device 1001 in live panes 0 (channel 0) and 3 (channel 2, extra stream), alarm pane 1 and
    // playback pane 0; device 1002 in live pane 1, alarm pane 0 and playback pane 1. Returns the
    // SDK handles of the streams and plays of 1001.
    void openPanes(std::vector<int32_t>& handles)
    {
        m_fixture.addDevice(kDev, kLogin);
        m_fixture.addDevice(kOther, kOtherLogin);
        // The fixture hands out a copy of the device, so the change takes effect through
        // UpdateDevice. Channel 2 needs the extra stream, or opening pane 3 with stream type 1
        // would fall back to the main stream and answer 201 instead of 0.
        QDevInfo dev = m_fixture.device(kDev);
        dev.channelInfo[2].nStreamCaps = KELM_STREAM_EXTRA1;
        logic().m_devManager.UpdateDevice(kDev, dev);

        QCOMPARE(logic().RealPlay(kDev, 0, 0, kWindow, 0), 0);
        QCOMPARE(logic().RealPlay(kOther, 0, 1, kWindow, 0), 0);
        QCOMPARE(logic().RealPlay(kDev, 2, 3, kWindow, 1), 0);
        QCOMPARE(logic().PlayAlarmWndLinkVideo(0, kWindow, linkOf(kOther, 1, kOther)), 0);
        QCOMPARE(logic().PlayAlarmWndLinkVideo(1, kWindow, linkOf(kDev, 1, kDev)), 0);
        QCOMPARE(logic().PlayBackDeviceRecord(0, kWindow, kDev, recordOf(3)), 0);
        QCOMPARE(logic().PlayBackDeviceRecord(1, kWindow, kOther, recordOf(3)), 0);
        // The order is live pane 0, live pane 3, alarm pane 1, playback pane 0. The handles are
        // saved now because closing a pane clears its record.
        handles = {logic().m_realWndInfo[0].channels[0].lHandle, logic().m_realWndInfo[3].channels[0].lHandle,
                   logic().m_alarmWndInfo[1].channels[0].lHandle, logic().m_playBackWndInfo[0].channels[0].lHandle};
        for (int32_t handle : handles)
            QVERIFY(Sdk::isOpen(handle));
        // Dropping what the opening recorded lets the tests compare the complete list of posts and
        // look for SDK calls made by the operation under test alone.
        Sdk::clearCalls();
        m_fixture.clearPosts();
    }

    // Checks device 1002 in the three grids, both in the pane records and at the SDK. A stream
    // closed by mistake would be noticed even if its record still looked right.
    void otherDevicePanesStayOpen()
    {
        QCOMPARE(logic().m_realWndInfo[1].channels[0].nDevId, kOther);
        QCOMPARE(logic().m_realWndInfo[1].channels[0].nState, int32_t(QDecoderChannelInfo::Live));
        QCOMPARE(logic().m_alarmWndInfo[0].channels[0].nDevId, kOther);
        QCOMPARE(logic().m_playBackWndInfo[1].channels[0].nState, int32_t(QDecoderChannelInfo::PlayBack));
        QVERIFY(Sdk::isOpen(logic().m_realWndInfo[1].channels[0].lHandle));
        QVERIFY(Sdk::isOpen(logic().m_alarmWndInfo[0].channels[0].lHandle));
        QVERIFY(Sdk::isOpen(logic().m_playBackWndInfo[1].channels[0].lHandle));
    }

private slots:
    void init()
    {
        // The configuration texts go in under their file names as part of setUp, before a test
        // adds its devices.
        m_fixture.setUp({{QStringLiteral("AlarmLink.xml"), kAlarmLink},
                         {QStringLiteral("AlarmEnable.xml"), kAlarmEnable}});
    }

    void cleanup() { m_fixture.tearDown(); }

    void logoffClosesEveryPaneOfTheDevice_data()
    {
        QTest::addColumn<bool>("noRestore");
        QTest::newRow("lost connection: live panes remembered") << false;
        QTest::newRow("operator logoff: nothing remembered") << true;
    }

    void logoffClosesEveryPaneOfTheDevice()
    {
        QFETCH(bool, noRestore);
        std::vector<int32_t> handles;
        openPanes(handles);
        // A failed check inside openPanes() returns from that helper only. Without this test the
        // body would go on with panes that are not open.
        if (QTest::currentTestFailed())
            return;
        // An entry of the other device is already waiting: pane 5, slot 0, channel 3, stream type
        // 0. It must stay first in both rows, which shows that logoff appends to the list and does
        // not rebuild or clear it.
        const QRealRestoreInfo earlier{5, 0, kOther, 3, 0};
        logic().m_realRestoreList = {earlier};

        QCOMPARE(logic().DeviceLogoff(kDev, noRestore), 0);

        // The first number of a repaint is the pane, the second the grid: 0x100 live, 0x101
        // playback, 0x102 alarm. The list is compared in order, so the repaints have to precede
        // the message about the changed connection.
        const QList<Posted> expected{{MsgVideoWndRefresh, 0, 0x100}, {MsgVideoWndRefresh, 3, 0x100},
                                     {MsgVideoWndRefresh, 0, 0x101}, {MsgVideoWndRefresh, 1, 0x102},
                                     {MsgDevConnectInfoChange, kDev, 0}};
        QCOMPARE(m_fixture.posted(), expected);

        // Every stream and play of the device was stopped before its login ended.
        const int logout = callIndex("CLIENT_Logout", kLogin);
        QVERIFY(logout >= 0);
        for (int32_t handle : handles) {
            // A handle is stopped by one of the two functions and callIndex() gives -1 for the
            // other, so the larger index is the real one. With -1 and 2 the stop is call 2, which
            // must lie before the logout.
            const int stop = std::max(callIndex("CLIENT_StopRealPlay", handle), callIndex("CLIENT_StopPlayBack", handle));
            QVERIFY2(stop >= 0 && stop < logout, qPrintable(QStringLiteral("handle %1").arg(handle)));
        }
        for (int pane : {0, 3})
            QCOMPARE(logic().m_realWndInfo[pane].channels[0].nState, int32_t(QDecoderChannelInfo::Idle));
        QCOMPARE(logic().m_alarmWndInfo[1].channels[0].nDevId, 0u);
        QCOMPARE(logic().m_playBackWndInfo[0].channels[0].lHandle, 0);
        QCOMPARE(m_fixture.device(kDev).nLoginState, 0);
        otherDevicePanesStayOpen();

        // A lost connection adds panes 0 and 3 as they were shown: channel 0 with stream type 0,
        // and channel 2 with stream type 1. Alarm and playback panes leave no entry.
        QList<QRealRestoreInfo> restore{earlier};
        if (!noRestore)
            restore += QList<QRealRestoreInfo>{{0, 0, kDev, 0, 0}, {3, 0, kDev, 2, 1}};
        // The sizes are compared first, since at(i) below must not go past the end of the list.
        QCOMPARE(logic().m_realRestoreList.size(), restore.size());
        for (int i = 0; i < restore.size(); ++i) {
            const QRealRestoreInfo& got = logic().m_realRestoreList.at(i);
            QCOMPARE(got.nWnd, restore[i].nWnd);
            QCOMPARE(got.nSlot, restore[i].nSlot);
            QCOMPARE(got.nDevId, restore[i].nDevId);
            QCOMPARE(got.nChannel, restore[i].nChannel);
            QCOMPARE(got.nStreamType, restore[i].nStreamType);
        }
    }

    // The return value and the cleanup are separate matters: DeviceLogoff answers -1 because there
    // is no login to end, yet the panes are emptied and repainted.
    void logoffOfADeviceNotLoggedInStillClosesItsPanes()
    {
        std::vector<int32_t> handles;
        openPanes(handles);
        if (QTest::currentTestFailed())
            return;
        // The panes could be opened only while the device was logged in, so the login is taken
        // away afterwards by changing the device record.
        QDevInfo dev = m_fixture.device(kDev);
        dev.nLoginState = 0;
        dev.lLoginHandle = 0;
        logic().m_devManager.UpdateDevice(kDev, dev);

        QCOMPARE(logic().DeviceLogoff(kDev, true), -1);
        QCOMPARE(m_fixture.posted().size(), 4); // the four repaints, no 107
        QCOMPARE(Sdk::count("CLIENT_Logout"), 0);
        QCOMPARE(logic().m_realWndInfo[0].channels[0].lHandle, 0);
        otherDevicePanesStayOpen();
    }

    void logoffLeavesWhatIsNotAPaneOfTheDevice()
    {
        std::vector<int32_t> handles;
        openPanes(handles);
        if (QTest::currentTestFailed())
            return;
        // A playback pane that names the device without playing one of its files, and an alarm
        // pane record beyond the panes in use.
        QWndOpenInfo& playback = logic().m_playBackWndInfo[2];
        // The state is Live, not PlayBack, so a match on the device id alone would wrongly empty
        // this pane.
        playback.channels[0].nDevId = kDev;
        playback.channels[0].nState = QDecoderChannelInfo::Live;
        // Pane indexes start at 0, so the count itself is the index of the first alarm record not
        // in use.
        logic().m_alarmWndInfo[logic().m_nAlarmWndCount].channels[0].nDevId = kDev;

        QCOMPARE(logic().DeviceLogoff(kDev, false), 0);
        // The reference still points into the logic's own array and therefore shows the record as
        // it is after the logoff.
        QCOMPARE(playback.channels[0].nDevId, kDev);
        QCOMPARE(logic().m_alarmWndInfo[logic().m_nAlarmWndCount].channels[0].nDevId, kDev);
        for (const Posted& p : m_fixture.posted())
            QVERIFY(!(p.message == MsgVideoWndRefresh && p.wParam == 2 && p.lParam == 0x101));
        playback = QWndOpenInfo();
        logic().m_alarmWndInfo[logic().m_nAlarmWndCount] = QWndOpenInfo();
    }

    // A closed pane has device id 0 in its record, as the alarm pane after a logoff shows. A
    // search for id 0 would match such panes, so the id has to be refused before the panes are
    // looked at.
    void logoffOfIdZeroTouchesNothing()
    {
        std::vector<int32_t> handles;
        openPanes(handles);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(logic().DeviceLogoff(0, false), -1);
        QVERIFY(m_fixture.posted().isEmpty());
        QVERIFY(logic().m_realRestoreList.isEmpty());
        QVERIFY(Sdk::calls().empty());
    }

    void alarmOutputControl_data()
    {
        QTest::addColumn<quint32>("devId");
        QTest::addColumn<int32_t>("login");
        QTest::addColumn<int>("output");
        QTest::addColumn<int>("action");
        QTest::addColumn<int64_t>("deviceAnswer");
        QTest::addColumn<int>("result");
        QTest::addColumn<int>("stored"); // state of output 1 afterwards (it starts on)
        QTest::addColumn<bool>("sent");

        // A value must have exactly the type of its column, hence the int64_t(1) for the device's
        // answer.
        QTest::newRow("switch off") << kDev << kLogin << 1 << 0 << int64_t(1) << 0 << 0 << true;
        QTest::newRow("switch on") << kDev << kLogin << 1 << 1 << int64_t(1) << 0 << 1 << true;
        QTest::newRow("action 2: stored off, sent as given") << kDev << kLogin << 1 << 2 << int64_t(1) << 0 << 0 << true;
        // The new state is stored before the device has answered and is not taken back: the call
        // returns -1, yet output 1 reads 0.
        QTest::newRow("refused: the request stays stored") << kDev << kLogin << 1 << 0 << int64_t(0) << -1 << 0 << true;
        QTest::newRow("not logged in: stored, not sent") << kDev << 0 << 1 << 0 << int64_t(1) << -1 << 0 << false;
        // Device 1008 is not registered. In this row and the two below, the stored state stays at
        // 1 and nothing is sent, unlike a request that fails later.
        QTest::newRow("unknown device") << kDev + 7 << kLogin << 1 << 0 << int64_t(1) << -1 << 1 << false;
        QTest::newRow("output 64") << kDev << kLogin << 64 << 0 << int64_t(1) << -1 << 1 << false;
        QTest::newRow("negative output") << kDev << kLogin << -1 << 0 << int64_t(1) << -1 << 1 << false;
    }

    void alarmOutputControl()
    {
        QFETCH(quint32, devId);
        QFETCH(int32_t, login);
        QFETCH(int, output);
        QFETCH(int, action);
        QFETCH(int64_t, deviceAnswer);
        QFETCH(int, result);
        QFETCH(int, stored);
        QFETCH(bool, sent);
        m_fixture.addDevice(kDev, login);
        QDevInfo dev = m_fixture.device(kDev);
        // Output 1 starts on, so a stored 0 can come only from the call. Output 0 stays off
        // throughout and shows that its neighbour is not touched.
        dev.alarmOutInfo[1].byState = 1;
        logic().m_devManager.UpdateDevice(kDev, dev);
        // Sets what the fake device answers: 1 accepts the command and 0 refuses it.
        Sdk::setResult("CLIENT_ControlDevice", deviceAnswer);

        QCOMPARE(logic().DevAlarmOutputCtrl(devId, output, action), result);
        // Reads device 1001 even in the row that addresses 1008, to see that the request did not
        // land on the wrong device.
        QCOMPARE(int(m_fixture.device(kDev).alarmOutInfo[1].byState), stored);
        QCOMPARE(int(m_fixture.device(kDev).alarmOutInfo[0].byState), 0);

        const auto calls = Sdk::calls("CLIENT_ControlDevice");
        QCOMPARE(calls.size(), size_t(sent ? 1 : 0));
        if (!sent)
            return;
        // Login handle, command 101 and the logic's wait time (5000 ms at the default network rate).
        QCOMPARE(calls[0].args, (std::vector<int64_t>{login, 101, 5000}));
        QCOMPARE(calls[0].data.size(), size_t(12));
        // The block sent is three 32-bit integers: its own size of 3 * 4 = 12 bytes, the output
        // and the action. The action goes out unchanged, so 2 is sent as 2 although 0 is stored.
        int32_t body[3];
        std::memcpy(body, calls[0].data.data(), sizeof body);
        QCOMPARE(body[0], 12);
        QCOMPARE(body[1], output);
        QCOMPARE(body[2], action);
    }

    void deletionRemovesTheDeviceFromTheAlarmConfiguration()
    {
        // The arguments after the login give two channels and one alarm input. From them follow
        // the ids to remove: 10010000, 10010001 and 10011000.
        m_fixture.addDevice(kDev, 0, 2, 1);
        m_fixture.addDevice(kOther, 0, 2, 1);

        logic().DeleteDeviceSyncConfig(m_fixture.device(kDev));

        // Its sources, its arming record and every policy and action of its two cameras are gone,
        // those of the other device stay.
        const LinkEntries expected{{"10021000"}, {"10020000"}, {"10020001"}};
        // Loading the files into fresh objects shows that the deletion was saved as well as
        // applied in memory.
        XMLAlarmLink linkFile;
        XMLAlarmEnable enableFile;
        const _systemconfig_tag& config = DeviceLogicFixture::config();
        QCOMPARE(linkFile.loadFile(config.strAlarmLinkXmlPath.toUtf8().constData()), 0);
        QCOMPARE(enableFile.loadFile(config.strAlarmEnableXmlPath.toUtf8().constData()), 0);
        // Of the source 10021000, the policies for 10010000 (twice) and 10010001 go and 10020000
        // stays; of its three actions, 10020001 stays. The policies for device 1002 under the
        // sources of 1001 disappear together with those sources.
        for (const XMLAlarmLink* link : {&logic().m_alarmLink, &linkFile}) {
            const LinkEntries found = entriesOf(*link, kAllSources);
            QCOMPARE(found.sources, expected.sources);
            QCOMPARE(found.policyCameras, expected.policyCameras);
            QCOMPARE(found.actionCameras, expected.actionCameras);
        }
        for (const XMLAlarmEnable* enable : {&logic().m_alarmEnable, &enableFile}) {
            QCOMPARE(enable->deviceCount(), 1);
            QVERIFY(enable->getDevice("1002"));
            QCOMPARE(int(enable->getTypeEnable(3)), 1); // MotionDetect
        }
    }

    // The channel and input counts bound the ids that deletion looks for. With zero counts even
    // the sources of 1001 stay, while the arming record goes because it is found by the device id.
    void deletionWithNoCountsLeavesTheLinkageAlone()
    {
        // A device that never reported channels or inputs keys nothing but its arming record.
        m_fixture.addDevice(kDev, 0, 0, 0);
        logic().DeleteDeviceSyncConfig(m_fixture.device(kDev));
        QCOMPARE(entriesOf(logic().m_alarmLink, kAllSources).sources, kAllSources);
        QVERIFY(!logic().m_alarmEnable.getDevice("1001"));
    }

    void deletionRemovesTheDeviceFromTheSchemes()
    {
        m_fixture.addDevice(kDev, 0, 2, 1);
        QTaskInfo task;
        task.name = QStringLiteral("Tour");
        task.windowCount = 4;
        QCOMPARE(logic().m_schemeTask.AddTask(QStringLiteral("Tour"), task), 0);
        QTaskChannelInfo camera;
        camera.deviceId = kDev;
        camera.stay = 10;
        QCOMPARE(logic().m_schemeTask.AddToTask(QStringLiteral("Tour"), 0, camera), 0);
        // The object is reused for the second window and from here on describes device 1002,
        // channel 1. The comparison at the end relies on it keeping these values.
        camera.deviceId = kOther;
        camera.channel = 1;
        QCOMPARE(logic().m_schemeTask.AddToTask(QStringLiteral("Tour"), 1, camera), 0);

        logic().DeleteDeviceSyncConfig(m_fixture.device(kDev));

        QSchemeTask reread;
        reread.ReadSchemeTaskInfo(DeviceLogicFixture::config().strSchemeTaskXmlPath);
        for (QSchemeTask* store : {&logic().m_schemeTask, &reread}) {
            QTaskInfo after;
            QCOMPARE(store->GetATaskInfo(QStringLiteral("Tour"), after), 0);
            // value() gives an empty list for a missing key too, so the check holds whether the
            // window's entry was removed or just emptied.
            QVERIFY(after.channels.value(0).isEmpty());
            QCOMPARE(after.channels.value(1), QVector<QTaskChannelInfo>{camera});
        }
    }

    void deletionForgetsWhatStillNamesTheDevice()
    {
        m_fixture.addDevice(kDev, 0, 2, 1);
        // The entries of 1001 surround the one of 1002, so a removal that skips the element after
        // a deleted one, or stops at the first match, would be noticed.
        logic().m_realRestoreList = {{0, 0, kDev, 1, 0}, {1, 0, kOther, 0, 0}, {2, 0, kDev, 0, 1}};
        // The three links name device 1001 as camera, as origin of the alarm and not at all.
        // Either role is enough for removal, so just the third stays.
        logic().AddUnDealAlarmLink(3, linkOf(kDev, 0, kOther), false);
        logic().AddUnDealAlarmLink(3, linkOf(kOther, 0, kDev), false);
        logic().AddUnDealAlarmLink(3, linkOf(kOther, 1, kOther), false);
        // The same rule for the queue, with a first entry that names the device in both roles. The
        // survivor sits in the middle.
        logic().m_alarmLinkQueue = {linkOf(kDev, 1, kDev), linkOf(kOther, 0, kOther), linkOf(kOther, 1, kDev)};

        logic().DeleteDeviceSyncConfig(m_fixture.device(kDev));

        QCOMPARE(logic().m_realRestoreList.size(), 1);
        QCOMPARE(logic().m_realRestoreList.at(0).nDevId, kOther);
        const QList<QUnDealAlarmLink> pending = logic().m_unDealAlarmLinks.Entries();
        QCOMPARE(pending.size(), 1);
        QVERIFY(pending.at(0).alarmLink.IsSameLink(linkOf(kOther, 1, kOther)));
        QCOMPARE(logic().m_alarmLinkQueue.size(), 1);
        QVERIFY(logic().m_alarmLinkQueue.at(0).IsSameLink(linkOf(kOther, 0, kOther)));
    }

    void forwardersReachTheRegistry()
    {
        m_fixture.addDevice(kOther, kOtherLogin);
        m_fixture.addDevice(kDev, 0);
        QVector<QDevInfo> all;
        QCOMPARE(logic().GetAllDevice(all), 0);
        QCOMPARE(all.size(), 2);
        QCOMPARE(logic().UpdateDevAlarmOutputChnlNa(kOther, 0, QStringLiteral("Bell")), 0);
        QCOMPARE(m_fixture.device(kOther).alarmOutInfo[0].strName, QStringLiteral("Bell"));
        QCOMPARE(logic().UpdateDevChnlNa(kOther, 2, QStringLiteral("Yard")), 0);
        // Renaming a channel goes on to the device, and the login handle in the recorded call
        // shows that the right one was reached.
        QCOMPARE(Sdk::calls("CLIENT_SetupChannelName").at(0).args.at(0), int64_t(kOtherLogin));
        QVector<QString> trades, abnormals;
        // Device 1001 was added with login 0, so its state cannot be asked for and the result is
        // -1.
        QCOMPARE(logic().GetATMDevState(kDev, trades, abnormals), -1);
    }
};

QTEST_GUILESS_MAIN(tst_QZorvLogicDevice)
#include "tst_QZorvLogicDevice.moc"
