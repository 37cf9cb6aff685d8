#pragma once

// A logic built outside its singleton over the fake SDK and player, with logged-in devices
// and every posted message recorded. Shared by the live, PTZ and rotation tests.

#include "PostedMessage.h"
#include "QZorvLogicForTest.h"
#include "FakeHeldLockChecks.h"
#include "FakeNetSdk.h"

#include "FakePlay.h"
#include "LockGuards.h"
#include "LogicMessages.h"
#include "QCommon.h"
#include "QLogicReceivers.h"
#include "QSystemInfo.h"
#include "Singleton.h"
#include "TestSupport.h"

#include <QMutex>
#include <QObject>
#include <QTest>

#include <memory>
#include <thread>

using Messages = QList<PostedMessage>;

// Whether another thread could take the lock for writing right now.
inline bool IsFreeForWriting(QWatchedSharedMutex& lock)
{
    bool free = false;
    std::thread([&] {
        free = lock.try_lock();
        if (free)
            lock.unlock();
    }).join();
    return free;
}

// Messages the logic posts about panes and cameras.
inline PostedMessage cameraOpened(quint32 devId, int channel)
{
    return {true, MsgCameraStateChange, devId * 10000u + quint32(channel), 1};
}
inline PostedMessage cameraClosed(quint32 devId, int channel)
{
    return {true, MsgCameraStateChange, devId * 10000u + quint32(channel), 0};
}
inline PostedMessage paneEmptied(int pane)
{
    return {false, MsgVideoWndRefresh, quint32(pane), 0};
}
inline PostedMessage paneRepaint(int pane, quint32 code = PaneRefreshRepaint)
{
    return {false, MsgVideoWndRefresh, quint32(pane), code};
}

class LiveLogicFixture
{
public:
    static constexpr quint32 kDev = 7;
    static constexpr quint32 kOtherDev = 8;
    static constexpr int32_t kLogin = 501;
    static constexpr int32_t kOtherLogin = 502;
    static constexpr WId kWindow = 0x4200001;

    // Channel 0 offers both extra streams, channel 1 only extra stream 1, the others none.
    void setUp()
    {
        FakeNetSdk::reset();
        CheckHeldLocksInFakes();
        heldLocks.arm();
        FakePlay::reset();
        {
            QMutexLocker locker(&m_postedMutex);
            m_posted.clear();
        }
        QLogicReceivers::SetMainWindow(&m_mainWindow);
        QLogicReceivers::SetDeviceTree(&m_deviceTree);
        QCommon::SetPostMessageSink([this](QObject* receiver, quint32 message, quint32 wParam, quint32 lParam) {
            QMutexLocker locker(&m_postedMutex);
            m_posted.append(PostedMessage{receiver == &m_deviceTree, message, wParam, lParam});
        });
        Singleton<QSystemInfo>::unInstance();
        QSystemInfo::SetApplicationDir(TestSupport::freshScratchDir(QStringLiteral("app")));

        logic = std::make_unique<QZorvLogicForTest>();
        for (QWndOpenInfo& pane : logic->m_realWndInfo) {
            pane.nDecodeType = 0;
            pane.nChannelCount = 1;
        }
        logic->m_nAlarmWndCount = 4;
        logic->m_ptz.SetPauseFunction(&FakeNetSdk::notePause);
        addDevice(kDev, kLogin);
        addDevice(kOtherDev, kOtherLogin);
    }

    void tearDown()
    {
        logic.reset();
        heldLocks.disarm();
        QVERIFY2(heldLocks.violations().isEmpty(), qPrintable(heldLocks.violations().join(QStringLiteral("; "))));
        QCommon::SetPostMessageSink({});
        QLogicReceivers::SetMainWindow(nullptr);
        QLogicReceivers::SetDeviceTree(nullptr);
        Singleton<QSystemInfo>::unInstance();
        QSystemInfo::SetApplicationDir(QString());
    }

    void addDevice(quint32 devId, int32_t login)
    {
        QDevInfo dev;
        dev.nDevId = devId;
        dev.strTitle = QStringLiteral("Device %1").arg(devId);
        QCOMPARE(logic->m_devManager.AddDevice(dev), 0);
        logic->m_devManager.GetDevice(devId, dev);
        dev.nLoginState = 1;
        dev.lLoginHandle = login;
        dev.nChannelNum = 4;
        dev.channelInfo[0].nStreamCaps = KELM_STREAM_EXTRA1 | KELM_STREAM_EXTRA2;
        dev.channelInfo[1].nStreamCaps = KELM_STREAM_EXTRA1;
        logic->m_devManager.UpdateDevice(devId, dev);
    }

    void logOff(quint32 devId)
    {
        QDevInfo dev;
        logic->m_devManager.GetDevice(devId, dev);
        dev.nLoginState = 0;
        dev.lLoginHandle = 0;
        logic->m_devManager.UpdateDevice(devId, dev);
    }

    QDecoderChannelInfo slot(int pane) const { return logic->m_realWndInfo[pane].channels[0]; }

    Messages posted()
    {
        QMutexLocker locker(&m_postedMutex);
        return m_posted;
    }
    Messages takePosted()
    {
        QMutexLocker locker(&m_postedMutex);
        Messages taken;
        taken.swap(m_posted);
        return taken;
    }

    std::unique_ptr<QZorvLogicForTest> logic;
    // Armed from setUp to tearDown: no watched lock is held across a fake SDK or player call.
    HeldLockChecker heldLocks;

private:
    QObject m_mainWindow;
    QObject m_deviceTree;
    QMutex m_postedMutex;
    Messages m_posted;
};
