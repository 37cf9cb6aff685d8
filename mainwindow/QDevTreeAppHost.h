#pragma once

#include "QDevTreeHost.h"

// The device tree's services as the application's main window gives them.
class QDevTreeAppHost final : public QDevTreeHost
{
public:
    static QDevTreeHost* Instance();

    int OpenReal(int pane, quint32 devId, int channel, int stream, bool messageBox, bool paneText,
                 bool noSchemeCheck) override;
    void MoveNextWnd() override;
    void AddLoginDeviceInfo(QDevInfo& dev) override;
    void ShowDeviceManager() override;
};
