#pragma once

// A logic built outside its singleton over the fake SDK and player, initialised from
// an empty application folder, with logged-in devices and every posted message recorded. Shared
// by the alarm tests.

#include "FakeLogicFixture.h"
#include "PostedMessage.h"

#include "LogicMessages.h"

inline PostedMessage toMain(quint32 message, quint32 wParam = 0, quint32 lParam = 0)
{
    return {false, message, wParam, lParam};
}

inline PostedMessage toTree(quint32 message, quint32 wParam, quint32 lParam)
{
    return {true, message, wParam, lParam};
}

class AlarmLogicFixture : public FakeLogicFixture
{
public:
    void setUp()
    {
        Options options;
        options.standInReceivers = true;
        setUpLogic(true, options);
    }

    void tearDown() { tearDownLogic(); }

    static QSystemInfo& settings() { return *Singleton<QSystemInfo>::instance(); }

    // A registered device; logged in with that SDK handle unless the handle is 0.
    void addDevice(quint32 devId, int32_t login, int channels = 4, int alarmInputs = 4)
    {
        registerDevice(logic->m_devManager, {devId, QStringLiteral("Device %1").arg(devId), login, channels},
                       [alarmInputs](QDevInfo& dev) { dev.nAlarmInNum = alarmInputs; });
    }

    Messages posted() const { return PostedMessages(*this, posts()); }

    int countPosted(quint32 message) const
    {
        int n = 0;
        for (const PostedMessage& p : posted())
            n += p.message == message ? 1 : 0;
        return n;
    }
};
