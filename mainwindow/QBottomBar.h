#pragma once

#include "QDlgSkin.h"

class QPaneWall;

// Stand-in for the bottom bar until it is built: an empty skinned strip. The main window uses
// the three operations below (through QMainWindowLinks); the bottom bar keeps them.
class QBottomBar : public QDlgSkin
{
public:
    explicit QBottomBar(QDlgSkin* parent) : QDlgSkin(parent) {}

    // The playback window (QRecordManageDlg) and its grid of four playback panes.
    QWidget* PlaybackWindow() const { return nullptr; }
    QPaneWall* PlaybackPaneWall() const { return nullptr; }
    // The alarm history window (QDevAlarmHistoryDlg).
    QWidget* AlarmHistoryWindow() const { return nullptr; }
};
