#include "QDevManagerAppHost.h"

#include "QDevTreeWidget.h"
#include "QRightBar.h"
#include "QSettingManageDlg.h"
#include "QZorvClientApp.h"
#include "QZorvClientDlg.h"

#include "QAlarmConfigDlg.h"
#include "QAutoRun.h"
#include "QSchemeManageDlg.h"

QDevManagerHost* QDevManagerAppHost::Instance()
{
    static QDevManagerAppHost host;
    return &host;
}

void QDevManagerAppHost::RefreshDeviceWindows()
{
    QZorvClientDlg* main = theApp.GetMainDlg();
    QRightBar* bar = main ? main->GetRightBar() : nullptr;
    if (!bar)
        return;
    if (QDevTreeWidget* tree = bar->DevTree())
        tree->Init();
    if (QSettingManageDlg* settings = bar->SettingManageDlg()) {
        if (!settings->SchemeManageDlg()->isHidden())
            settings->SchemeManageDlg()->Init();
        if (!settings->AlarmConfigDlg()->isHidden())
            settings->AlarmConfigDlg()->Init();
    }
}

void QDevManagerAppHost::ForgetQueuedLogins(quint32 deviceId)
{
    QZorvClientDlg* main = theApp.GetMainDlg();
    if (QAutoRun* queue = main ? main->GetAutoRun() : nullptr)
        queue->RemoveDevice(deviceId);
}
