#pragma once

#include "QRightBarPanel.h"

#include "QCommon.h"
#include "QSystemInfo.h"
#include "Singleton.h"

// Stand-in for the PTZ pad until it is built: a right-bar panel of the pad's skin sizes whose
// title band toggles it; the refresh calls of the main window do nothing yet.
class QPTZ8Dlg : public QRightBarPanel
{
public:
    explicit QPTZ8Dlg(QWidget* parent)
        : QRightBarPanel(parent)
    {
        const _skinmainconfig_tag& skin = Singleton<QSystemInfo>::instance()->sysConfig.skinMain;
        InitSkinSetting(skin.PTZ8_MainSettings_BackImage_Up, skin.PTZ8_MainSettings_BackImage_Over,
                        skin.PTZ8_MainSettings_BackImage_Down, skin.PTZ8_MainSettings_BackImage_Disable,
                        skin.PTZ8_MainSettings_MainWindow_Size, skin.PTZ8_MainSettings_MinWindow_Size);
        SetTitleBand(QCommon::StringToRect(skin.PTZ8_StaticText_TiltleInfo_Position));
    }

    void UpdatePtz8BtnsState() {}
    void on_screenfoucs_change() {}
};
