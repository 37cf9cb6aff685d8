#pragma once

#include "QRightBarPanel.h"

#include "QCommon.h"
#include "QSystemInfo.h"
#include "Singleton.h"

// Stand-in for the advanced PTZ panel until it is built: a right-bar panel of the panel's skin
// sizes whose title band toggles it; the refresh call of the main window does nothing yet.
class QPTZDlg : public QRightBarPanel
{
public:
    explicit QPTZDlg(QWidget* parent)
        : QRightBarPanel(parent)
    {
        const _skinmainconfig_tag& skin = Singleton<QSystemInfo>::instance()->sysConfig.skinMain;
        InitSkinSetting(skin.PTZ_MainSettings_BackImage_Up, skin.PTZ_MainSettings_BackImage_Over,
                        skin.PTZ_MainSettings_BackImage_Down, skin.PTZ_MainSettings_BackImage_Disable,
                        skin.PTZ_MainSettings_MainWindow_Size, skin.PTZ_MainSettings_MinWindow_Size);
        SetTitleBand(QCommon::StringToRect(skin.PTZ_StaticText_TiltleInfo_Position));
    }

    void on_screenfoucs_change() {}
};
