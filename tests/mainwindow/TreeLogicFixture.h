#pragma once

// The logic singleton over the SDK fake, with devices put straight into its registry and live
// panes marked as showing cameras, for the window tests of the device tree and the bars.

#include "FakeNetSdk.h"
#include "QCommon.h"
#include "QLogicReceivers.h"
#include "QSystemInfo.h"
#include "QZorvLogic.h"
#include "Singleton.h"
#include "SkinnedAppDir.h"
#include "TestSupport.h"

#include <QTest>

#include <cstring>

namespace TreeLogic {

inline QZorvLogic* logic()
{
    return Singleton<QZorvLogic>::instance();
}

// A fresh settings singleton in a scratch application folder (with the default skin when asked)
// and an empty registry.
inline void reset(bool withDefaultSkin = false)
{
    FakeNetSdk::reset();
    Singleton<QZorvLogic>::unInstance();
    Singleton<QSystemInfo>::unInstance();
    QSystemInfo::SetApplicationDir(withDefaultSkin ? SkinnedAppDir::make()
                                                   : TestSupport::freshScratchDir(QStringLiteral("app")));
    logic()->m_devManager.Clear();
}

inline void tearDown()
{
    if (QZorvLogic* active = QZorvLogic::Active()) {
        for (int pane = 0; pane < QZorvLogic::m_nVideoWndMaxCount; ++pane)
            active->StopRealWndPlay(pane, -1, false);
    }
    Singleton<QZorvLogic>::unInstance();
    Singleton<QSystemInfo>::unInstance();
    QSystemInfo::SetApplicationDir(QString());
    FakeNetSdk::reset();
}

struct DeviceSpec
{
    quint32 id;
    QString name;
    const char* type;
    bool loggedIn = false;
    int channels = 0;
    int outputs = 0;
    QVector<quint32> streamCaps = {}; // per channel, from channel 0
};

inline void addDevice(const DeviceSpec& spec)
{
    QDevInfo dev;
    dev.nDevId = spec.id;
    dev.strTitle = spec.name;
    std::strncpy(dev.szDevType, spec.type, sizeof dev.szDevType - 1);
    std::strncpy(dev.szIp, "10.0.0.7", sizeof dev.szIp - 1);
    dev.nChannelNum = spec.channels;
    for (int c = 0; c < spec.channels; ++c) {
        dev.channelInfo[c].strName = QStringLiteral("%1 cam %2").arg(spec.name).arg(c);
        dev.channelInfo[c].nChannelId = QDevInfo::ChannelId(spec.id, c);
        if (c < spec.streamCaps.size())
            dev.channelInfo[c].nStreamCaps = spec.streamCaps[c];
    }
    dev.nAlarmOutNum = spec.outputs;
    for (int o = 0; o < spec.outputs; ++o) {
        dev.alarmOutInfo[o].strName = QStringLiteral("%1 out %2").arg(spec.name).arg(o);
        dev.alarmOutInfo[o].nAlarmChnId = QDevInfo::AlarmOutId(spec.id, o);
    }
    QVERIFY(logic()->m_devManager.AddDevice(dev) == 0);
    if (spec.loggedIn) {
        dev.nLoginState = 1;
        dev.lLoginHandle = qint32(500 + spec.id % 100);
    }
    logic()->m_devManager.UpdateDevice(spec.id, dev);
}

inline QDevInfo device(quint32 id)
{
    QDevInfo dev;
    logic()->m_devManager.GetDevice(id, dev);
    return dev;
}

inline void setLoggedIn(quint32 id, bool loggedIn)
{
    QDevInfo dev = device(id);
    dev.nLoginState = loggedIn ? 1 : 0;
    dev.lLoginHandle = loggedIn ? qint32(500 + id % 100) : 0;
    logic()->m_devManager.UpdateDevice(id, dev);
}

// Opens the channel's stream in a live pane through the logic (the fakes give the handles).
inline void showInPane(int pane, quint32 devId, int channel, int stream = 0)
{
    QCOMPARE(logic()->RealPlay(devId, channel, pane, WId(0x4200000 + pane), stream), 0);
}

} // namespace TreeLogic

Q_DECLARE_METATYPE(TreeLogic::DeviceSpec)
