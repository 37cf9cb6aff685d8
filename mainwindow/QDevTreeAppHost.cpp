/*
 * Passes the device tree's requests on to the main window, its live monitor, its login queue and
 * the device manager dialog. The main window is fetched afresh on every call, so the single host
 * object holds no pointer that could go stale; when a link of the chain is null the request is
 * dropped.
 */
#include "QDevTreeAppHost.h"

#include "QRightBar.h"
#include "QRealMonitorWnd.h"
#include "QSettingManageDlg.h"
#include "QZorvClientApp.h"
#include "QZorvClientDlg.h"

#include "QAutoRun.h"
#include "QDevInfo.h"
#include "QDevManagerDlg.h"

QDevTreeHost* QDevTreeAppHost::Instance()
{
    static QDevTreeAppHost host;
    return &host;
}

int QDevTreeAppHost::OpenReal(int pane, quint32 devId, int channel, int stream, bool messageBox, bool paneText,
                              bool noSchemeCheck)
{
    QZorvClientDlg* main = theApp.GetMainDlg();
    // Without a main window the result is -1, so the caller still gets a defined value.
    return main ? main->OpenReal(pane, devId, channel, stream, messageBox, paneText, noSchemeCheck) : -1;
}

void QDevTreeAppHost::MoveNextWnd()
{
    QZorvClientDlg* main = theApp.GetMainDlg();
    if (QRealMonitorWnd* monitor = main ? main->GetRealMonitorWnd() : nullptr)
        monitor->MoveNextWnd();
}

void QDevTreeAppHost::AddLoginDeviceInfo(QDevInfo& dev)
{
    QZorvClientDlg* main = theApp.GetMainDlg();
    if (QAutoRun* queue = main ? main->GetAutoRun() : nullptr)
        queue->AddLoginDeviceInfo(dev);
}

void QDevTreeAppHost::ShowDeviceManager()
{
    QZorvClientDlg* main = theApp.GetMainDlg();
    QRightBar* bar = main ? main->GetRightBar() : nullptr;
    QSettingManageDlg* settings = bar ? bar->SettingManageDlg() : nullptr;
    if (QDevManagerDlg* dialog = settings ? settings->DevManagerDlg() : nullptr) {
        // Init comes first so that the dialog does not appear with earlier contents.
        dialog->Init();
        dialog->_Show();
    }
}
