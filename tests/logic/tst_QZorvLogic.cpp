/*
 * Runs the logic object against a fake network SDK that records calls, hands out the registered
 * callbacks and returns prepared login results. Messages the logic posts are caught by a sink and
 * collected in g_posted, which the tests read through posted(). Settings come from an ini file in
 * a scratch folder, so useSettings has to run before the logic is constructed. The tests follow
 * the object's life: construction, Init, SDK callbacks, pane and alarm queries, logins through the
 * queue, and destruction while a login is still under way.
 */
#include "QZorvLogicForTest.h"
#include "FakeNetSdk.h"
#include "Utf8Field.h"

#include "QAutoRun.h"
#include "QLogicUse.h"
#include "LogicMessages.h"
#include "QCommon.h"
#include "QSystemInfo.h"
#include "RecordingMainWindow.h"
#include "Singleton.h"
#include "TestSupport.h"
#include "XMLAlarmNotice.h"
#include "XMLAlarmOption.h"

#include <QDir>
#include <QFile>
#include <QMutex>
#include <QSemaphore>
#include <QTest>
#include <QThread>

#include <atomic>
#include <cstring>
#include <memory>
#include <thread>

namespace Sdk = FakeNetSdk;

namespace {

struct Posted
{
    quint32 message;
    quint32 wParam;
    quint32 lParam;
};

// Guards g_posted, because messages are posted from SDK and queue threads while the test thread
// reads the list.
QMutex g_postedMutex;
QList<Posted> g_posted;

// Returns a copy, so callers can compare and iterate without holding the mutex.
QList<Posted> posted()
{
    QMutexLocker locker(&g_postedMutex);
    return g_posted;
}

void clearPosted()
{
    QMutexLocker locker(&g_postedMutex);
    g_posted.clear();
}

// Runs f on a thread of its own, as the SDK runs its callbacks.
template <class F>
void onSdkThread(F f)
{
    // Waiting here keeps the caller's locals alive for lambdas that capture by reference, and
    // means that whatever f posted directly is in the list when this returns.
    std::unique_ptr<QThread> thread(QThread::create(f));
    thread->start();
    thread->wait();
}

// Also the id the device list gives the first device added to it, which initLoadsTheDeviceList
// relies on: it sets no id and looks the device up as 1001.
constexpr quint32 kDev = 1001;

} // namespace

class tst_QZorvLogic : public QObject
{
    Q_OBJECT

private:
    QString m_appDir;
    int m_appDirs = 0;

    // Points the settings singleton at a fresh application folder holding this configuration,
    // and makes it the current folder, as the start-up does (the device list is addressed
    // relative to it). A folder of its own each time: QSettings keeps what it read of a file and
    // reads it again only when the file's size or time differ, which two writes of one size within
    // the file system's clock tick do not.
    void useSettings(const QByteArray& versionInfo)
    {
        // Drops the settings object of the previous folder, so that nothing it has read carries
        // over into this one.
        Singleton<QSystemInfo>::unInstance();
        m_appDir = TestSupport::freshScratchDir(QStringLiteral("app-%1").arg(++m_appDirs));
        QDir::setCurrent(m_appDir);
        // An empty configuration writes no file at all, which is how the default rows are tested.
        if (!versionInfo.isEmpty()) {
            QFile ini(QDir(m_appDir).filePath(QStringLiteral("Zorv_Config.ini")));
            QVERIFY(ini.open(QIODevice::WriteOnly));
            ini.write("[Version_Info]\n" + versionInfo);
        }
        QSystemInfo::SetApplicationDir(m_appDir);
    }

    // Puts device 1001 in the list as logged in with the given handle. The record is read back
    // after adding and then changed through UpdateDevice, so the login fields are set on the entry
    // as the list holds it.
    void addLoggedInDevice(QZorvLogicForTest& logic, int32_t handle)
    {
        QDevInfo dev;
        dev.nDevId = kDev;
        dev.strTitle = QStringLiteral("Hall");
        QCOMPARE(logic.m_devManager.AddDevice(dev), 0);
        logic.m_devManager.GetDevice(kDev, dev);
        dev.nLoginState = 1;
        dev.lLoginHandle = handle;
        logic.m_devManager.UpdateDevice(kDev, dev);
    }

private slots:
    // Qt Test runs this before each test function and each data row, so every row starts with a
    // reset SDK, no messages and default settings.
    void init()
    {
        Sdk::reset();
        clearPosted();
        // The sink runs on whichever thread posts, hence the lock around the append.
        QCommon::SetPostMessageSink([](QObject*, quint32 message, quint32 wParam, quint32 lParam) {
            QMutexLocker locker(&g_postedMutex);
            g_posted.append(Posted{message, wParam, lParam});
        });
        useSettings({});
    }

    // Runs after failed tests as well, so the sink and the scratch folder's settings do not reach
    // the next one.
    void cleanup()
    {
        QCommon::SetPostMessageSink({});
        Singleton<QSystemInfo>::unInstance();
        QSystemInfo::SetApplicationDir(QString());
    }

    void constructorBringsUpTheSdk_data()
    {
        QTest::addColumn<QByteArray>("config");
        QTest::addColumn<int>("sdkWait");
        QTest::addColumn<int>("timing2");
        QTest::addColumn<int>("waitTime");
        QTest::newRow("default") << QByteArray() << 5000 << 2000 << 5000;
        QTest::newRow("rate 3") << QByteArray("NetworkRateType=3\n") << 13000 << 5000 << 13000;
        // Here the SDK is given zeros while the logic itself works with 3000, so the two wait
        // times need separate columns.
        QTest::newRow("rate 5") << QByteArray("NetworkRateType=5\n") << 0 << 0 << 3000;
    }

    void constructorBringsUpTheSdk()
    {
        QFETCH(QByteArray, config);
        QFETCH(int, sdkWait);
        QFETCH(int, timing2);
        QFETCH(int, waitTime);
        // Replaces the defaults from init(), and has to come before the constructor, which already
        // passes the network timings to the SDK.
        useSettings(config);
        QZorvLogicForTest logic;
        // The whole call list is compared, so both the order and the absence of other SDK calls
        // are fixed.
        QCOMPARE(Sdk::functions(),
                 (std::vector<std::string>{"CLIENT_Init", "CLIENT_SetNetworkParam", "CLIENT_SetSubconnCallBack",
                                           "CLIENT_SetDVRMessCallBack"}));
        // The SDK hands this value back to the disconnect callback, and it must be the address of
        // this very logic.
        QCOMPARE(Sdk::initUser(), reinterpret_cast<uintptr_t>(&logic));
        QVERIFY(Sdk::disconnectCallback() != nullptr);
        QCOMPARE(Sdk::calls("CLIENT_SetSubconnCallBack").front().args, (std::vector<int64_t>{1, 0}));
        QCOMPARE(Sdk::calls("CLIENT_SetDVRMessCallBack").front().args, (std::vector<int64_t>{1, 0}));
        QCOMPARE(Sdk::lastTimings().nWaitTime, sdkWait);
        QCOMPARE(Sdk::lastTimings().nTiming2, timing2);
        // One wait time is shared: the alarm output control and the replay must hold the same
        // value as the logic.
        QCOMPARE(logic.m_waitTime.nWaitTime, waitTime);
        QCOMPARE(logic.m_devAlarmOutputCtrl.WaitTime(), waitTime);
        QCOMPARE(logic.m_replay.WaitTime(), waitTime);
        QCOMPARE(QZorvLogic::Active(), &logic);
        // Construction only brings up the SDK. The pane count stays 0 until Init reads the
        // settings.
        QVERIFY(!logic.m_bInited);
        QCOMPARE(logic.m_nAlarmWndCount, 0);
    }

    void initTakesTheSettings_data()
    {
        QTest::addColumn<QByteArray>("config");
        QTest::addColumn<int>("alarmPanes");
        QTest::addColumn<int>("maxAlarms");
        QTest::newRow("defaults") << QByteArray() << 4 << 1000;
        QTest::newRow("1 pane") << QByteArray("Zorv_AlarmVideoSubWndCount=1\n") << 1 << 1000;
        QTest::newRow("16 panes") << QByteArray("Zorv_AlarmVideoSubWndCount=16\n") << 16 << 1000;
        // Counts outside 1 to 16 fall back to the default of 4, here 0 and below for 17 and -3.
        QTest::newRow("0 panes") << QByteArray("Zorv_AlarmVideoSubWndCount=0\n") << 4 << 1000;
        QTest::newRow("17 panes") << QByteArray("Zorv_AlarmVideoSubWndCount=17\n") << 4 << 1000;
        QTest::newRow("-3 panes") << QByteArray("Zorv_AlarmVideoSubWndCount=-3\n") << 4 << 1000;
        // Counts between the pane layouts take the next layout, so the window shows every pane used.
        QTest::newRow("2 panes") << QByteArray("Zorv_AlarmVideoSubWndCount=2\n") << 4 << 1000;
        QTest::newRow("3 panes") << QByteArray("Zorv_AlarmVideoSubWndCount=3\n") << 4 << 1000;
        // 5 goes up to the 6-pane layout, 10 and 12 to 13, and 14 and 15 to 16, whereas 9 is a
        // layout itself and stays.
        QTest::newRow("5 panes") << QByteArray("Zorv_AlarmVideoSubWndCount=5\n") << 6 << 1000;
        QTest::newRow("9 panes") << QByteArray("Zorv_AlarmVideoSubWndCount=9\n") << 9 << 1000;
        QTest::newRow("10 panes") << QByteArray("Zorv_AlarmVideoSubWndCount=10\n") << 13 << 1000;
        QTest::newRow("12 panes") << QByteArray("Zorv_AlarmVideoSubWndCount=12\n") << 13 << 1000;
        QTest::newRow("14 panes") << QByteArray("Zorv_AlarmVideoSubWndCount=14\n") << 16 << 1000;
        QTest::newRow("15 panes") << QByteArray("Zorv_AlarmVideoSubWndCount=15\n") << 16 << 1000;
        QTest::newRow("few alarms") << QByteArray("MaxAlarmRecordInfo=20\n") << 4 << 20;
        // 5000 ends at 1000, the same number as the default.
        QTest::newRow("too many alarms") << QByteArray("MaxAlarmRecordInfo=5000\n") << 4 << 1000;
    }

    void initTakesTheSettings()
    {
        QFETCH(QByteArray, config);
        QFETCH(int, alarmPanes);
        QFETCH(int, maxAlarms);
        useSettings(config);
        QZorvLogicForTest logic;
        // Both panes are given other values first, so the 1 and 0 checked below must come from
        // Init and not from construction.
        logic.m_realWndInfo[3].nChannelCount = 0;
        logic.m_realWndInfo[5].nDecodeType = 2;
        logic.Init();
        QVERIFY(logic.m_bInited);
        QCOMPARE(logic.m_nAlarmWndCount, alarmPanes);
        QCOMPARE(logic.m_alarm.MaxAlarmNum(), maxAlarms);
        QCOMPARE(logic.m_realWndInfo[3].nChannelCount, 1);
        QCOMPARE(logic.m_realWndInfo[5].nDecodeType, 0);
        // No data files: an empty device list.
        QVector<QDevInfo> devices;
        logic.m_devManager.GetAllDeviceWithoutSort(devices);
        QVERIFY(devices.isEmpty());
    }

    void initLoadsTheDeviceList()
    {
        {
            // Written by a separate device manager into the current application folder before the
            // logic exists, so Init finds the file there.
            QDeviceManager saved;
            saved.Clear();
            QDevInfo dev;
            dev.strTitle = QStringLiteral("Warehouse");
            QCOMPARE(saved.AddDevice(dev), 0);
            QCOMPARE(saved.WriteDeviceInfoToXML(QDir(m_appDir).filePath(QStringLiteral("Device.xml"))), 0);
        }
        QZorvLogicForTest logic;
        logic.Init();
        QDevInfo loaded;
        logic.GetDevice(kDev, loaded);
        QCOMPARE(loaded.strTitle, QStringLiteral("Warehouse"));
    }

    void destructorStopsMessagesBeforeCleanup()
    {
        // The pointer is taken before Sdk::reset() and outlives the logic, which lets the test
        // call it after destruction.
        fDisConnect disconnect = nullptr;
        {
            QZorvLogicForTest logic;
            logic.Init();
            addLoggedInDevice(logic, 77);
            disconnect = Sdk::disconnectCallback();
            // Clears the calls made so far, so that the list below holds only what the destructor
            // does.
            Sdk::reset();
        }
        // Messages are switched off before the SDK is shut down. The device is still marked as
        // logged in with handle 77, yet no logout call is made for it.
        QCOMPARE(Sdk::functions(),
                 (std::vector<std::string>{"CLIENT_SetDVRMessCallBack", "CLIENT_Cleanup"}));
        QCOMPARE(Sdk::calls("CLIENT_SetDVRMessCallBack").front().args, (std::vector<int64_t>{0, 0}));
        QVERIFY(Sdk::messageCallback() == nullptr);
        QCOMPARE(QZorvLogic::Active(), nullptr);
        // A callback that comes too late finds no logic.
        onSdkThread([disconnect] { disconnect(77, nullptr, 37777, 0); });
        // Handle 77 belonged to a known device, and with a living logic this call asks for a
        // relogin, as disconnectionsAskForARelogin shows.
        QVERIFY(posted().isEmpty());
    }

    void disconnectionsAskForARelogin()
    {
        QZorvLogicForTest logic;
        logic.Init();
        addLoggedInDevice(logic, 77);
        // Two panes hold a handle of the same device, but only this one is in the PlayBack state.
        // Pane 1 shows that a matching handle alone is not enough.
        QDecoderChannelInfo& playing = logic.m_playBackWndInfo[2].channels[0];
        playing.nState = QDecoderChannelInfo::PlayBack;
        playing.lHandle = 900;
        playing.nDevId = kDev;
        QDecoderChannelInfo& idle = logic.m_playBackWndInfo[1].channels[0];
        idle.lHandle = 901;
        idle.nDevId = kDev;
        const fDisConnect disconnect = Sdk::disconnectCallback();
        const fSubDisConnect subDisconnect = Sdk::subDisconnectCallback();

        onSdkThread([&] {
            disconnect(78, nullptr, 37777, 0);                          // nobody's login
            subDisconnect(KELM_SUBCONN_REALPLAY, 0, 555, 77, 0);        // not in the stream table
            subDisconnect(4, 0, 900, 77, 0);                            // unknown kind
            subDisconnect(KELM_SUBCONN_PLAYBACK, 0, 901, 77, 0);        // a pane not playing
        });
        // None of the four reports may lead to a message, each for its own reason.
        QVERIFY(posted().isEmpty());

        onSdkThread([&] { disconnect(77, nullptr, 37777, 0); });
        // The next login's loss, reported by a play that does not name its login.
        QDevInfo dev;
        logic.m_devManager.GetDevice(kDev, dev);
        // A new handle makes the next report the loss of another login, so it is expected to bring
        // a second message.
        dev.lLoginHandle = 79;
        logic.m_devManager.UpdateDevice(kDev, dev);
        // The login handle is 0 here, so the device has to be found through the pane: stream 900
        // belongs to playback pane 2, which names device 1001.
        onSdkThread([&] { subDisconnect(KELM_SUBCONN_PLAYBACK, 0, 900, 0, 0); });
        const QList<Posted> relogins = posted();
        // One message for each lost login, both naming the device and not the handle.
        QCOMPARE(relogins.size(), 2);
        for (const Posted& message : relogins) {
            QCOMPARE(message.message, quint32(MsgAddReloginDev));
            QCOMPARE(message.wParam, kDev);
            QCOMPARE(message.lParam, 0u);
        }
    }

    void freshPaneRecords()
    {
        QZorvLogicForTest logic;
        logic.Init();
        for (const QWndOpenInfo* panes : {logic.m_realWndInfo, logic.m_alarmWndInfo}) {
            // The last pane is looked at, so the initial values must reach the end of both arrays.
            const QWndOpenInfo& pane = panes[15];
            QCOMPARE(pane.nChannelCount, 1);
            QCOMPARE(pane.nSequence, -1);
            QCOMPARE(pane.nFluency, 3);
            QCOMPARE(pane.nPicQuality, 0);
            QCOMPARE(pane.nAlarmLinkState, 0);
            QVERIFY(!pane.bSchemeLock);
            QCOMPARE(pane.channels[0].nDecoderPort, -1);
            QCOMPARE(pane.channels[0].nPtzCmd, 128);
            QCOMPARE(pane.channels[0].nSpeed, 3);
            QCOMPARE(pane.channels[0].lHandle, 0);
        }
        QCOMPARE(logic.m_playBackWndInfo[3].channels[15].nDecoderPort, -1);
        QCOMPARE(logic.m_sysRuntimeInfo.nRunState, 1);
        QCOMPARE(logic.m_replayWndInfo[0].nCurPlayIndex, 0);
    }

    void paneAccessorsCheckTheIndex_data()
    {
        QTest::addColumn<int>("pane");
        QTest::addColumn<int>("result");
        // Valid indexes run from 0 to 15, and the rows lie on both sides of each end.
        QTest::newRow("-1") << -1 << -1;
        QTest::newRow("16") << 16 << -1;
        QTest::newRow("0") << 0 << 0;
        QTest::newRow("15") << 15 << 0;
    }

    void paneAccessorsCheckTheIndex()
    {
        QFETCH(int, pane);
        QFETCH(int, result);
        QZorvLogicForTest logic;
        logic.Init();
        if (result == 0)
            logic.m_realWndInfo[pane].nPicQuality = 9;
        QWndOpenInfo info;
        // A refused index must leave the caller's record as it was, so -7 stays. A valid one
        // copies the 9 set above.
        info.nPicQuality = -7;
        QCOMPARE(logic.GetRealPlayWndOpenInfo(pane, info), result);
        QCOMPARE(info.nPicQuality, result == 0 ? 9 : -7);
        // A valid pane is idle here and its use state is 0, so the same expected value serves both
        // calls.
        QCOMPARE(logic.GetWndUseState(pane), result);
    }

    void useStateIsTheSingleSlotsState()
    {
        QZorvLogicForTest logic;
        logic.Init();
        logic.m_realWndInfo[4].channels[0].nState = QDecoderChannelInfo::Live;
        logic.m_realWndInfo[4].channels[0].lHandle = 12;
        QCOMPARE(logic.GetWndUseState(4), 1);
        QCOMPARE(logic.GetWndUseState(5), 0);
        // The state is reported only for a pane with a single channel. With two, the answer is 0
        // although slot 0 is still live.
        logic.m_realWndInfo[4].nChannelCount = 2;
        QCOMPARE(logic.GetWndUseState(4), 0);
    }

    void globalInfoOfAnAlarmType()
    {
        QZorvLogicForTest logic;
        logic.Init();
        // Type 3 has its sound on and its view off, type 1 the other way round, and both name a
        // file.
        XMLAlarmOption* motion = logic.m_alarmGlobal.getNotice()->getAlarmOption(3);
        QVERIFY(motion);
        motion->sound = 1;
        motion->view = 0;
        motion->setFile("/sounds/motion.wav");
        XMLAlarmOption* loss = logic.m_alarmGlobal.getNotice()->getAlarmOption(1);
        loss->sound = 0;
        loss->view = 1;
        loss->setFile("/sounds/loss.wav");

        QString file = QStringLiteral("stale");
        QCOMPARE(logic.GetGlobalInfo(3, file), 0);
        QCOMPARE(file, QStringLiteral("/sounds/motion.wav"));
        // With the sound off the call returns 1 and empties the string, even though the option has
        // a file.
        QCOMPARE(logic.GetGlobalInfo(1, file), 1);
        QCOMPARE(file, QString());
        // Filled again, since the call before left it empty and the check below would otherwise
        // prove nothing.
        file = QStringLiteral("stale");
        QCOMPARE(logic.GetGlobalInfo(0, file), 1);
        QCOMPARE(file, QString());
        // Alarm types run from 1 to 7, so 8 is refused just as 0 is.
        QCOMPARE(logic.GetGlobalInfo(8, file), 1);
    }

    // The login queue reaches the running logic by itself.
    void queueLogsInThroughTheLogic()
    {
        QZorvLogicForTest logic;
        logic.Init();
        QDevInfo dev;
        dev.strTitle = QStringLiteral("Dock");
        Utf8Field::copy(dev.szIp, "127.0.0.1");
        dev.nLoginType = 2;
        QCOMPARE(logic.m_devManager.AddDevice(dev), 0);
        // The fake's answers are set before the device is queued, because the login then runs on
        // the queue's own thread.
        Sdk::queueLogin(Sdk::loggedIn(31, 20, 1));
        Sdk::setDevState(17, 1, Sdk::streamCaps(0), 280);
        Sdk::setDevState(8, 1, Sdk::int32Bytes(4), 4);

        RecordingMainWindow window;
        {
            // The inner scope ends the queue before the device record and the posted messages are
            // read. The listen call is waited for as the sign that the login has come that far.
            QAutoRun queue;
            queue.StartDevLoginThread();
            queue.AddReLoginDeviceInfo(dev);
            QTRY_COMPARE(Sdk::count("CLIENT_StartListen"), 1);
        }
        QDevInfo loggedIn;
        logic.GetDevice(dev.nDevId, loggedIn);
        QCOMPARE(loggedIn.lLoginHandle, 31);
        // A successful login posts exactly one message, and the main window gets no notice.
        QCOMPARE(posted().size(), 1);
        QCOMPARE(posted().front().message, quint32(MsgDevConnectInfoChange));
        QVERIFY(window.notices().isEmpty());
    }

    // The logic's destructor waits for a login the queue has in progress, and the queue reaches no
    // logic after it.
    void destructionWaitsForTheQueuesLoginInProgress()
    {
        // Held by pointer so that the test chooses the moment of destruction.
        auto logic = std::make_unique<QZorvLogicForTest>();
        logic->Init();
        QDevInfo dev;
        dev.strTitle = QStringLiteral("Dock");
        dev.nLoginType = 2;
        QCOMPARE(logic->m_devManager.AddDevice(dev), 0);
        Sdk::queueLogin(Sdk::loggedIn(31, 20, 1));
        QSemaphore entered;
        QSemaphore release;
        // Stops the login in the middle of an SDK call: entered tells the test it has arrived, and
        // release keeps it there until the releaser thread lets it go.
        Sdk::onCall("CLIENT_QueryChannelName", [&] {
            entered.release();
            release.acquire();
        });

        RecordingMainWindow window;
        // Declared after the semaphores its login waits on, so it is destroyed before them.
        QAutoRun queue;
        queue.StartDevLoginThread();
        queue.AddReLoginDeviceInfo(dev);
        // Destruction must not start earlier, or there might be no login in progress to wait for.
        // From here the queue holds the logic, which HeldCount shows as 1.
        entered.acquire();
        QCOMPARE(QLogicUse::HeldCount(), 1);

        std::atomic<bool> destroyed{false};
        std::atomic<bool> waited{false};
        std::thread releaser([&] {
            // Once no logic can be obtained, the destructor has begun. Each QLogicUse is a
            // temporary that ends with the condition, so the loop holds nothing while it sleeps.
            while (QLogicUse().Logic())
                QThread::msleep(1);
            // Gives a destructor that did not wait the time to finish and set destroyed, which
            // would make waited false.
            QThread::msleep(20);
            waited = !destroyed.load();
            release.release();
        });
        // Blocks until the login is released. The flag is set only after it returns, so the
        // releaser sees false as long as destruction is pending.
        logic.reset();
        destroyed = true;
        // Joined before the checks, since the thread writes waited and uses locals of this
        // function.
        releaser.join();
        QVERIFY(waited);
        QCOMPARE(QLogicUse::HeldCount(), 0);
        QVERIFY(!QLogicUse().Logic());
    }
};

QTEST_GUILESS_MAIN(tst_QZorvLogic)
#include "tst_QZorvLogic.moc"
