#pragma once

#include "QDevManagerHost.h"

// What the device manager dialog refreshes after applying a device list, as the application's main
// window holds it: the device tree, the shown scheme and alarm configuration dialogs, the login queue.
class QDevManagerAppHost final : public QDevManagerHost
{
public:
    static QDevManagerHost* Instance();

    void RefreshDeviceWindows() override;
    void ForgetQueuedLogins(quint32 deviceId) override;
};
