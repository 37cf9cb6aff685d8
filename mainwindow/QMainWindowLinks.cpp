/*
 * Walks from the main window to a bar or to the alarm-linked video window and passes one call on,
 * so callers need not know the chain. Every pointer on the way is tested first: with a null main
 * window or a null link a getter answers null, and a refresh or an open does nothing. No state is
 * kept, so each call looks the windows up afresh.
 */
#include "QMainWindowLinks.h"

#include "QAlarmLinkVideoDlg.h"
#include "QBottomBar.h"
#include "QRightBar.h"
#include "QZorvClientDlg.h"

QWidget* QMainWindowLinks::DeviceTree(const QZorvClientDlg* main)
{
    QRightBar* bar = main ? main->GetRightBar() : nullptr;
    return bar ? bar->DeviceTreeWidget() : nullptr;
}

void QMainWindowLinks::RefreshPtzAfterPaneRefresh(const QZorvClientDlg* main)
{
    if (QRightBar* bar = main ? main->GetRightBar() : nullptr)
        bar->RefreshPtzAfterPaneRefresh();
}

void QMainWindowLinks::RefreshPtzAfterScreenFocus(const QZorvClientDlg* main)
{
    if (QRightBar* bar = main ? main->GetRightBar() : nullptr)
        bar->RefreshPtzAfterScreenFocus();
}

QWidget* QMainWindowLinks::PlaybackWindow(const QZorvClientDlg* main)
{
    QBottomBar* bar = main ? main->GetBottomBar() : nullptr;
    return bar ? bar->PlaybackWindow() : nullptr;
}

QPaneWall* QMainWindowLinks::PlaybackPaneWall(const QZorvClientDlg* main)
{
    QBottomBar* bar = main ? main->GetBottomBar() : nullptr;
    return bar ? bar->PlaybackPaneWall() : nullptr;
}

QWidget* QMainWindowLinks::AlarmHistoryWindow(const QZorvClientDlg* main)
{
    QBottomBar* bar = main ? main->GetBottomBar() : nullptr;
    return bar ? bar->AlarmHistoryWindow() : nullptr;
}

QPaneWall* QMainWindowLinks::AlarmLinkPaneWall(const QZorvClientDlg* main)
{
    QAlarmLinkVideoDlg* dlg = main ? main->GetAlarmLinkVideoDlg() : nullptr;
    return dlg ? dlg->GetPaneWall() : nullptr;
}

void QMainWindowLinks::OpenAlarmLink(const QZorvClientDlg* main, const AlarmLinkInfo& link)
{
    // A missing window drops the link without telling the caller, as the function returns nothing.
    if (QAlarmLinkVideoDlg* dlg = main ? main->GetAlarmLinkVideoDlg() : nullptr)
        dlg->OpenAlarmLink(link);
}
