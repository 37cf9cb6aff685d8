#pragma once

#include "QDeviceLoginService.h"

// Serves the login queue from the running logic, through a QLogicUse for each call (the logic's
// destructor waits for a call in progress); does nothing once the logic is gone.
class QLogicLoginService : public QDeviceLoginService
{
public:
    static QLogicLoginService* Instance();

    void GetDevice(uint32_t deviceId, QDevInfo& dev) override;
    int DeviceLoginTested(uint32_t deviceId, const char* answered, const QLoginCancel& cancel) override;
    QString GetDevLastErrorInfo(uint32_t deviceId) override;
};
