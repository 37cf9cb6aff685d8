#pragma once

#include <QtGlobal>

class QDevInfo;

// What the device tree asks of the main window and its members: opening live video in the live
// grid, moving the grid's selection on, the login queue and the device manager dialog.
// QDevTreeAppHost serves it through the application's main window; tests give their own.
class QDevTreeHost
{
public:
    virtual ~QDevTreeHost() = default;

    virtual int OpenReal(int pane, quint32 devId, int channel, int stream, bool messageBox, bool paneText,
                         bool noSchemeCheck) = 0;
    virtual void MoveNextWnd() = 0;
    virtual void AddLoginDeviceInfo(QDevInfo& dev) = 0;
    // Prepares the device manager dialog afresh and shows it.
    virtual void ShowDeviceManager() = 0;
};
