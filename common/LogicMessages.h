#pragma once

#include <QtGlobal>

// Message numbers carried by QLogicEvent::message. 112 has two meanings: MsgNoticeShowNext at the
// pop-up notifier, MsgVideoWndRefresh at the main window.
enum LogicMessage : quint32 {
    MsgDevConnectInfoChange = 107,  // wParam device id, lParam 1 logged in / 0 logged off
    MsgAlarmWndOpen = 110,          // 0, 0: one alarm link was queued
    MsgNoticeStep = 111,            // 0, 0: notifier moves one step
    MsgNoticeShowNext = 112,        // 0, 0: notifier shows its next notice
    MsgVideoWndRefresh = 112,       // wParam pane index, lParam pane refresh code
    MsgAddReloginDev = 113,         // wParam device id, lParam 0
    MsgPtzCommandSent = 115,        // 0, 0
    MsgCameraStateChange = 120,     // wParam channel id, lParam 1 opened / 0 closed
    MsgChangeAlarmSoundState = 136, // wParam 1 when the sound is limited in time, lParam seconds
    MsgPlayAlarmSound = 137,        // 0, 0
};

// The pane refresh code, lParam of MsgVideoWndRefresh:
// bits 0-7 the pane wall, bits 8-15 == 1 repaint, bit 16 clear the pane's message (live wall only).
enum PaneRefreshWall : quint32 {
    PaneWallLive = 0,
    PaneWallPlayback = 1,
    PaneWallAlarmLink = 2,
};

constexpr quint32 PaneRefreshRepaint = 0x100;
constexpr quint32 PaneRefreshClearMsg = 0x10000;

constexpr quint32 PaneRefreshCodeWall(quint32 code) { return code & 0xFFu; }
constexpr bool PaneRefreshCodeRepaints(quint32 code) { return ((code >> 8) & 0xFFu) == 1u; }
constexpr bool PaneRefreshCodeClearsMsg(quint32 code) { return (code & PaneRefreshClearMsg) != 0; }
