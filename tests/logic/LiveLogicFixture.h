#pragma once

// A logic built outside its singleton over the fake SDK and player, with logged-in devices
// and every posted message recorded. Shared by the live, PTZ and rotation tests.

#include "FakeLogicFixture.h"
#include "PostedMessage.h"

#include "LockGuards.h"
#include "LogicMessages.h"

#include <thread>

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

class LiveLogicFixture : public FakeLogicFixture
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
        Options options;
        options.standInReceivers = true;
        setUpLogic(false, options);
        for (QWndOpenInfo& pane : logic->m_realWndInfo) {
            pane.nDecodeType = 0;
            pane.nChannelCount = 1;
        }
        logic->m_nAlarmWndCount = 4;
        logic->m_ptz.SetPauseFunction(&FakeNetSdk::notePause);
        addDevice(kDev, kLogin);
        addDevice(kOtherDev, kOtherLogin);
    }

    void tearDown() { tearDownLogic(); }

    void addDevice(quint32 devId, int32_t login)
    {
        registerDevice(logic->m_devManager, {devId, QStringLiteral("Device %1").arg(devId), login, 4},
                       [](QDevInfo& dev) {
                           dev.channelInfo[0].nStreamCaps = KELM_STREAM_EXTRA1 | KELM_STREAM_EXTRA2;
                           dev.channelInfo[1].nStreamCaps = KELM_STREAM_EXTRA1;
                       });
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

    Messages posted() const { return PostedMessages(*this, posts()); }
    Messages takePosted() { return PostedMessages(*this, takePosts()); }
};
