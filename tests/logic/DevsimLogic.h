#pragma once

// What the logic tests against devsim share: a fresh application folder, the simulator's devices
// registered as an operator adds them, and logged in.

#include "DevsimProcess.h"
#include "QZorvLogic.h"

#include "QSystemInfo.h"
#include "TestSupport.h"
#include "Utf8Field.h"

#include <QDir>

namespace DevsimLogic {

// A recorder with four named channels, two alarm inputs and yesterday's recordings.
inline const char kHallConfig[] =
    "[hall]\n"
    "port=0\n"
    "users=admin:admin\n"
    "typeCode=1\n"
    "channels=4\n"
    "alarmInputs=2\n"
    "alarmOutputs=1\n"
    "channelNames=Entrance, Hall, Stairs, Yard\n"
    "size=qcif\n"
    "fps=5\n"
    "loopSeconds=1\n"
    "recordDays=1\n";

// An empty scratch application folder, made current and the settings' application folder.
inline QString useFreshAppDir()
{
    const QString appDir = TestSupport::freshScratchDir(QStringLiteral("app"));
    QDir::setCurrent(appDir);
    QSystemInfo::SetApplicationDir(appDir);
    return appDir;
}

// The device record for the simulator's device `name` (port 0 when devsim has no such device).
inline QDevInfo deviceRecord(const DevsimProcess& sim, const QString& name, const QString& title)
{
    QDevInfo dev;
    dev.strTitle = title;
    Utf8Field::copy(dev.szIp, "127.0.0.1");
    Utf8Field::copy(dev.szUser, "admin");
    Utf8Field::copy(dev.szPassword, "admin");
    dev.nPort = quint16(sim.port(name));
    return dev;
}

// Adds the simulator's device to the logic and logs it in: the device record as logged in, or one
// with nDevId 0 and the reason in error.
inline QDevInfo addAndLogin(QZorvLogic& logic, const DevsimProcess& sim, const QString& name, const QString& title,
                            QString& error)
{
    QDevInfo dev = deviceRecord(sim, name, title);
    if (dev.nPort == 0) {
        error = QStringLiteral("devsim has no device ") + name;
        return QDevInfo();
    }
    if (const int added = logic.m_devManager.AddDevice(dev); added != 0) {
        error = QStringLiteral("AddDevice: %1").arg(added);
        return QDevInfo();
    }
    if (const int login = logic.DeviceLogin(dev.nDevId); login != 0) {
        error = QStringLiteral("DeviceLogin: %1").arg(login);
        return QDevInfo();
    }
    QDevInfo loggedIn;
    logic.GetDevice(dev.nDevId, loggedIn);
    if (loggedIn.nLoginState != 1) {
        error = QStringLiteral("login state %1").arg(loggedIn.nLoginState);
        return QDevInfo();
    }
    return loggedIn;
}

} // namespace DevsimLogic
