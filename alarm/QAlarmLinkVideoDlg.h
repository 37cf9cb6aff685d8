#pragma once

#include "AlarmLinkInfo.h"
#include "QDlgSkin.h"

class QPaneWall;

// Stand-in for the alarm-linked video window until it is built: a hidden skinned window without
// panes that drops the links it is handed.
class QAlarmLinkVideoDlg : public QDlgSkin
{
public:
    explicit QAlarmLinkVideoDlg(QWidget* parent) : QDlgSkin(parent) {}

    int OpenAlarmLink(const AlarmLinkInfo&) { return 0; }
    QPaneWall* GetPaneWall() const { return nullptr; }
};
