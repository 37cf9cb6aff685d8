#pragma once

#include <QString>

#include <cstdint>

class QDevInfo;
class QLoginCancel;

// What the background login queue needs of the logic.
class QDeviceLoginService
{
public:
    // Copies the record of deviceId into dev; leaves dev untouched when there is no such device.
    virtual void GetDevice(uint32_t deviceId, QDevInfo& dev) = 0;
    // Logs the device in once the queue's reachability test is done: answered is the dotted address
    // that answered, null when none did (QDeviceManager::DeviceLoginTested).
    virtual int DeviceLoginTested(uint32_t deviceId, const char* answered, const QLoginCancel& cancel) = 0;
    virtual QString GetDevLastErrorInfo(uint32_t deviceId) = 0;

protected:
    ~QDeviceLoginService() = default;
};
