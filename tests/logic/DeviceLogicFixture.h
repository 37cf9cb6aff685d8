#pragma once

// A logic built outside its singleton over the fake SDK and the fake player, initialised from a
// scratch application folder, with every posted message recorded. Shared by the device-operation
// tests.

#include "FakeLogicFixture.h"

#include "LogicMessages.h"

class DeviceLogicFixture : public FakeLogicFixture
{
public:
    // files: name and text of data files written into the application folder before Init.
    void setUp(const QList<QPair<QString, QByteArray>>& files = {})
    {
        Options options;
        options.workInAppDir = true;
        options.standInReceivers = true;
        options.files = files;
        setUpLogic(true, options);
    }

    void tearDown() { tearDownLogic(); }

    static const _systemconfig_tag& config() { return Singleton<QSystemInfo>::instance()->sysConfig; }

    // A registered device, logged in with that SDK handle unless it is 0.
    void addDevice(quint32 devId, int32_t login, int channels = 4, int alarmInputs = 2, int alarmOutputs = 2)
    {
        registerDevice(logic->m_devManager,
                       {devId, QStringLiteral("Device %1").arg(devId), login, channels, alarmInputs, alarmOutputs});
    }

    QDevInfo device(quint32 devId)
    {
        QDevInfo dev;
        logic->m_devManager.GetDevice(devId, dev);
        return dev;
    }

    // The messages posted to the main window.
    QList<Posted> posted() const { return postsTo(mainWindowStandIn()); }
};
