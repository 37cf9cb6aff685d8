#pragma once

#include "AlarmLinkInfo.h"

class QPaneWall;
class QWidget;
class QZorvClientDlg;

// The windows the main window and the live-monitor window reach through the bars' member chains
// (right bar -> device-list panel -> device tree and PTZ panels; bottom bar -> playback window and
// alarm history window; the alarm-linked video window). Every link may be missing (null).
class QMainWindowLinks
{
public:
    QMainWindowLinks() = delete;

    static QWidget* DeviceTree(const QZorvClientDlg* main);
    // After a live pane was refreshed: the PTZ pad's button states and the advanced panel.
    static void RefreshPtzAfterPaneRefresh(const QZorvClientDlg* main);
    // After the selected pane changed or was closed: both PTZ panels.
    static void RefreshPtzAfterScreenFocus(const QZorvClientDlg* main);

    static QWidget* PlaybackWindow(const QZorvClientDlg* main);
    static QPaneWall* PlaybackPaneWall(const QZorvClientDlg* main);
    static QWidget* AlarmHistoryWindow(const QZorvClientDlg* main);

    static QPaneWall* AlarmLinkPaneWall(const QZorvClientDlg* main);
    static void OpenAlarmLink(const QZorvClientDlg* main, const AlarmLinkInfo& link);
};
