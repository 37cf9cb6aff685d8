#pragma once

#include <QtGlobal>

// What the device manager dialog needs of the other windows once a new device list is applied.
class QDevManagerHost
{
public:
    virtual ~QDevManagerHost() = default;
    // Rebuilds the device tree; the playback query page, the scheme dialog and the alarm
    // configuration dialog only while they are shown.
    virtual void RefreshDeviceWindows() = 0;
    // Takes a removed device out of the login queue, before its id may name another device.
    virtual void ForgetQueuedLogins(quint32 deviceId) = 0;
};
