#pragma once

// A logic built outside its singleton over the fake SDK and player, initialised from
// an empty application folder, with logged-in devices and every posted message recorded. Shared
// by the alarm tests.

#include "PostedMessage.h"
#include "QZorvLogicForTest.h"
#include "FakeHeldLockChecks.h"
#include "FakeNetSdk.h"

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

using Messages = QList<PostedMessage>;

inline PostedMessage toMain(quint32 message, quint32 wParam = 0, quint32 lParam = 0)
{
    return {false, message, wParam, lParam};
}

inline PostedMessage toTree(quint32 message, quint32 wParam, quint32 lParam)
{
    return {true, message, wParam, lParam};
}

class AlarmLogicFixture
{
public:
    void setUp()
    {
        FakeNetSdk::reset();
        CheckHeldLocksInFakes();
        heldLocks.arm();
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
        appDir = TestSupport::freshScratchDir(QStringLiteral("app"));
        QSystemInfo::SetApplicationDir(appDir);

        logic = std::make_unique<QZorvLogicForTest>();
        logic->Init();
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

    static QSystemInfo& settings() { return *Singleton<QSystemInfo>::instance(); }

    // A registered device; logged in with that SDK handle unless the handle is 0.
    void addDevice(quint32 devId, int32_t login, int channels = 4, int alarmInputs = 4)
    {
        QDevInfo dev;
        dev.nDevId = devId;
        dev.strTitle = QStringLiteral("Device %1").arg(devId);
        QCOMPARE(logic->m_devManager.AddDevice(dev), 0);
        logic->m_devManager.GetDevice(devId, dev);
        dev.nLoginState = login != 0 ? 1 : 0;
        dev.lLoginHandle = login;
        dev.nChannelNum = channels;
        dev.nAlarmInNum = alarmInputs;
        for (int i = 0; i < channels; ++i)
            dev.channelInfo[i].nChannelId = QDevInfo::ChannelId(devId, i);
        logic->m_devManager.UpdateDevice(devId, dev);
    }

    Messages posted()
    {
        QMutexLocker locker(&m_postedMutex);
        return m_posted;
    }

    void clearPosted()
    {
        QMutexLocker locker(&m_postedMutex);
        m_posted.clear();
    }

    int countPosted(quint32 message)
    {
        int n = 0;
        for (const PostedMessage& p : posted())
            n += p.message == message ? 1 : 0;
        return n;
    }

    std::unique_ptr<QZorvLogicForTest> logic;
    // Armed from setUp to tearDown: no watched lock is held across a fake SDK or player call.
    HeldLockChecker heldLocks;
    QString appDir;

private:
    QObject m_mainWindow;
    QObject m_deviceTree;
    QMutex m_postedMutex;
    Messages m_posted;
};
