/*
 * Takes the strip's background image and size from the main skin configuration and names the
 * parent as the window that dragging moves.
 */
#include "QLeftBar.h"

#include "QSystemInfo.h"
#include "Singleton.h"

QLeftBar::QLeftBar(QDlgSkin* parent)
    : QDlgSkin(parent)
{
    const _skinmainconfig_tag& skin = Singleton<QSystemInfo>::instance()->sysConfig.skinMain;
    InitSkinSetting(skin.LeftBar_MainSettings_BackImage_Up, QString(), QString(), QString(),
                    skin.LeftBar_MainSettings_MainWindow_Size, QString());
    setWndMoveable(parent, true);
    setAccessibleName(QStringLiteral("Left bar"));
}
