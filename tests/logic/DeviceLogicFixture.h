#pragma once

// A logic built outside its singleton over the fake SDK and the fake player, initialised from a
// scratch application folder, with every posted message recorded. Shared by the device-operation
// tests.

#include "QZorvLogicForTest.h"

#include "FakeHeldLockChecks.h"
#include "FakeNetSdk.h"
#include "FakePlay.h"
#include "LogicMessages.h"
#include "QCommon.h"
#include "QLogicReceivers.h"
#include "QSystemInfo.h"
#include "Singleton.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QTest>

#include <memory>

struct Posted
{
    quint32 message;
    quint32 wParam;
    quint32 lParam;

    bool operator==(const Posted& other) const
    {
        return message == other.message && wParam == other.wParam && lParam == other.lParam;
    }
};

inline char* toString(const Posted& posted)
{
    return qstrdup(QByteArray::number(posted.message) + "(" + QByteArray::number(posted.wParam) + ",0x"
                   + QByteArray::number(posted.lParam, 16) + ")");
}

class DeviceLogicFixture
{
public:
    // files: name and text of data files written into the application folder before Init.
    void setUp(const QList<QPair<QString, QByteArray>>& files = {})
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
        QCommon::SetPostMessageSink([this](QObject* receiver, quint32 message, quint32 wParam, quint32 lParam) {
            if (receiver != &m_mainWindow)
                return;
            QMutexLocker locker(&m_postedMutex);
            m_posted.append(Posted{message, wParam, lParam});
        });
        Singleton<QSystemInfo>::unInstance();
        appDir = TestSupport::freshScratchDir(QStringLiteral("app"));
        for (const auto& file : files) {
            QFile out(appDir + QLatin1Char('/') + file.first);
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write(file.second);
        }
        QSystemInfo::SetApplicationDir(appDir);
        // The data files are named relative to the application folder, where the program runs.
        m_savedCurrentDir = QDir::currentPath();
        QDir::setCurrent(appDir);

        logic = std::make_unique<QZorvLogicForTest>();
        logic->Init();
    }

    void tearDown()
    {
        logic.reset();
        heldLocks.disarm();
        QVERIFY2(heldLocks.violations().isEmpty(), qPrintable(heldLocks.violations().join(QStringLiteral("; "))));
        QDir::setCurrent(m_savedCurrentDir);
        QCommon::SetPostMessageSink({});
        QLogicReceivers::SetMainWindow(nullptr);
        Singleton<QSystemInfo>::unInstance();
        QSystemInfo::SetApplicationDir(QString());
    }

    static const _systemconfig_tag& config() { return Singleton<QSystemInfo>::instance()->sysConfig; }

    // A registered device, logged in with that SDK handle unless it is 0.
    void addDevice(quint32 devId, int32_t login, int channels = 4, int alarmInputs = 2, int alarmOutputs = 2)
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
        dev.nAlarmOutNum = alarmOutputs;
        for (int k = 0; k < channels; ++k)
            dev.channelInfo[k].nChannelId = QDevInfo::ChannelId(devId, k);
        for (int k = 0; k < alarmInputs; ++k)
            dev.alarmInInfo[k].nAlarmChnId = QDevInfo::AlarmInId(devId, k);
        for (int k = 0; k < alarmOutputs; ++k)
            dev.alarmOutInfo[k].nAlarmChnId = QDevInfo::AlarmOutId(devId, k);
        logic->m_devManager.UpdateDevice(devId, dev);
    }

    QDevInfo device(quint32 devId)
    {
        QDevInfo dev;
        logic->m_devManager.GetDevice(devId, dev);
        return dev;
    }

    QList<Posted> posted()
    {
        QMutexLocker locker(&m_postedMutex);
        return m_posted;
    }

    void clearPosted()
    {
        QMutexLocker locker(&m_postedMutex);
        m_posted.clear();
    }

    std::unique_ptr<QZorvLogicForTest> logic;
    // Armed from setUp to tearDown: no watched lock is held across a fake SDK or player call.
    HeldLockChecker heldLocks;
    QString appDir;

private:
    QString m_savedCurrentDir;
    QObject m_mainWindow;
    QMutex m_postedMutex;
    QList<Posted> m_posted;
};
