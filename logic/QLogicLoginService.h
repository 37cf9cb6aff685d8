#pragma once

#include "QDeviceLoginService.h"

// Serves the login queue from the running logic, through a QLogicUse for each call (the logic's
// destructor waits for a call in progress); does nothing once the logic is gone.
class QLogicLoginService : public QDeviceLoginService
{
public:
    static QLogicLoginService* Instance();

    void GetDevice(uint32_t deviceId, QDevInfo& dev) override;
    int BeginLoginTested(uint32_t deviceId, const char* answered, fLoginResultCallBack onResult, uintptr_t user,
                         int32_t& request) override;
    bool CancelLogin(int32_t request) override;
    // Without the logic, a login the SDK opened is logged out again.
    int CompleteLoginTested(uint32_t deviceId, const QSdkLoginAnswer& answer, const QLoginCancel& cancel) override;
    QString GetDevLastErrorInfo(uint32_t deviceId) override;
};
