#pragma once

#include "QDeviceLoginService.h"

// Serves the login queue from the running logic; does nothing once the logic is gone.
class QLogicLoginService : public QDeviceLoginService
{
public:
    static QLogicLoginService* Instance();

    void GetDevice(uint32_t deviceId, QDevInfo& dev) override;
    int DeviceLogin(uint32_t deviceId) override;
    QString GetDevLastErrorInfo(uint32_t deviceId) override;
};
