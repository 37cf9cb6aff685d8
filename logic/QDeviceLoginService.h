#pragma once

#include <kelmnetsdk.h>

#include <QString>

#include <cstdint>

class QDevInfo;
class QLoginCancel;
struct QSdkLoginAnswer;

// What the background login queue needs of the logic.
class QDeviceLoginService
{
public:
    // Copies the record of deviceId into dev; leaves dev untouched when there is no such device.
    virtual void GetDevice(uint32_t deviceId, QDevInfo& dev) = 0;
    // Begins the login of a device whose reachability test is done (QDeviceManager::BeginLoginTested):
    // kLoginStarted with request set when the SDK's answer is to come to onResult, else the login's result.
    virtual int BeginLoginTested(uint32_t deviceId, const char* answered, fLoginResultCallBack onResult,
                                 uintptr_t user, int32_t& request) = 0;
    // Gives up a login begun (CLIENT_CancelLogin): true when its answer will not come.
    virtual bool CancelLogin(int32_t request) = 0;
    // The rest of a login the SDK answered (QDeviceManager::CompleteLoginTested); may wait for the device.
    virtual int CompleteLoginTested(uint32_t deviceId, const QSdkLoginAnswer& answer, const QLoginCancel& cancel) = 0;
    virtual QString GetDevLastErrorInfo(uint32_t deviceId) = 0;

protected:
    ~QDeviceLoginService() = default;
};
