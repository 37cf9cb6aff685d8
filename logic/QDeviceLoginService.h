#pragma once

#include <QString>

#include <cstdint>

class QDevInfo;

// What the background login queue needs of the logic.
class QDeviceLoginService
{
public:
    // Copies the record of deviceId into dev; leaves dev untouched when there is no such device.
    virtual void GetDevice(uint32_t deviceId, QDevInfo& dev) = 0;
    virtual int DeviceLogin(uint32_t deviceId) = 0;
    virtual QString GetDevLastErrorInfo(uint32_t deviceId) = 0;

protected:
    ~QDeviceLoginService() = default;
};
