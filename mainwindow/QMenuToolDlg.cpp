/*
 * Builds a skinned right-bar panel with a title, a menu button and a direct button. Both buttons
 * lead to OnShowAlarmLink: the direct one at once, the menu one by way of MenuEntries, the pop-up
 * menu and OnMenuChoice, which turns the chosen number back into the call.
 */
#include "QMenuToolDlg.h"

#include "QPopupMenu.h"

#include "PixmapButtonEx.h"
#include "QAlarmLinkVideoDlg.h"
#include "QCommon.h"
#include "QSystemInfo.h"
#include "QZorvClientApp.h"
#include "QZorvClientDlg.h"
#include "Singleton.h"

namespace {

// MenuEntries stores this number in the entry and OnMenuChoice compares against it, so both must
// keep using the same constant.
constexpr int EntryAlarmLinkVideo = 0;

} // namespace

QMenuToolDlg::QMenuToolDlg(QWidget* parent)
    : QRightBarPanel(parent)
{
    const _skinmainconfig_tag& skin = Singleton<QSystemInfo>::instance()->sysConfig.skinMain;
    InitSkinSetting(skin.menutool_MainSettings_BackImage_Up, skin.menutool_MainSettings_BackImage_Over,
                    skin.menutool_MainSettings_BackImage_Down, skin.menutool_MainSettings_BackImage_Disable,
                    skin.menutool_MainSettings_MainWindow_Size, skin.menutool_MainSettings_MinWindow_Size);

    const QRect title = QCommon::StringToRect(skin.menutool_StaticText_TiltleInfo_Position);
    CreateLabel(title, QObject::tr("Tools"), QCommon::StringToColor(skin.TitleBar_StaticText_TiltleInfo_TextColor));
    // The rectangle that places the label is also the band in which a mouse release toggles the
    // panel.
    SetTitleBand(title);

    PixmapButtonEx* menu =
        CreateSkinBtn(QCommon::StringToRect(skin.menutool_MainButtons_Menu_Position), QObject::tr("Tools"));
    connect(menu, &QPushButton::clicked, this, &QMenuToolDlg::OnShowMenu);

    PixmapButtonEx* alarmLink = CreateSkinBtn(QCommon::StringToRect(skin.menutool_MainButtons_AlarmLinkVideo_Position),
                                              QObject::tr("Alarm Link Video"), QObject::tr("Alarm Link Video"),
                                              QCommon::StringToColor(skin.menumanagecfg_MainSettings_Btn_TextColor));
    connect(alarmLink, &QPushButton::clicked, this, &QMenuToolDlg::OnShowAlarmLink);
}

QMenuEntries QMenuToolDlg::MenuEntries()
{
    return {QMenuEntry::Action(QObject::tr("Alarm Link Video"), EntryAlarmLinkVideo)};
}

void QMenuToolDlg::OnMenuChoice(int data)
{
    if (data == EntryAlarmLinkVideo)
        OnShowAlarmLink();
}

void QMenuToolDlg::OnShowAlarmLink()
{
    // Without a main window or its video window the click has no effect.
    QZorvClientDlg* main = theApp.GetMainDlg();
    if (QAlarmLinkVideoDlg* window = main ? main->GetAlarmLinkVideoDlg() : nullptr)
        window->_Show();
}

void QMenuToolDlg::OnShowMenu()
{
    // The test is on the optional, not on the number: the entry's data is 0, which would read as
    // false if tested itself.
    if (const std::optional<int> chosen = QPopupMenu::ExecAtCursor(MenuEntries()))
        OnMenuChoice(*chosen);
}
