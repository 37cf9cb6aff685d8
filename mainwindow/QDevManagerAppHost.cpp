/*
 * Brings the windows that show device data up to date after a device list change, and drops a
 * device's queued logins. The windows are reached from the main window step by step, and a missing
 * main window or bar skips the refreshes that depend on it.
 */
#include "QDevManagerAppHost.h"

#include "QBottomBar.h"
#include "QDevQueryFilePage.h"
#include "QDevTreeWidget.h"
#include "QRecordManageDlg.h"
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
    if (QDevTreeWidget* tree = bar ? bar->DevTree() : nullptr)
        tree->Init();
    QBottomBar* bottom = main ? main->GetBottomBar() : nullptr;
    // The tree is refreshed in any case, but the playback window here and the two dialogs below
    // just while they are shown.
    if (QRecordManageDlg* playback = bottom ? bottom->RecordManageDlg() : nullptr; playback && !playback->isHidden())
        playback->GetQueryPage()->Init();
    if (QSettingManageDlg* settings = bar ? bar->SettingManageDlg() : nullptr) {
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
