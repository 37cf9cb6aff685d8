/*
 * Builds the settings panel and owns the three dialogs it opens: scheme tasks, alarm configuration
 * and device management. Each dialog can be reached by its own button or through the menu button,
 * whose choice comes back as a number that OnSettingListChoice maps to the same slot the button
 * uses. The dialogs are created once, hidden, and reused for each opening, so every slot calls
 * Init before _Show.
 */
#include "QSettingManageDlg.h"

#include "QDevManagerAppHost.h"
#include "QPopupMenu.h"

#include "PixmapButtonEx.h"
#include "QAlarmConfigDlg.h"
#include "QCommon.h"
#include "QDevManagerDlg.h"
#include "QSchemeManageDlg.h"
#include "QSystemInfo.h"
#include "Singleton.h"

namespace {

// These numbers travel through the menu as entry data and come back as the choice, so they do not
// depend on an entry's position.
enum SettingListEntry { EntrySchemeTask = 0, EntryAlarmConfig = 1, EntryDeviceManage = 2 };

} // namespace

QSettingManageDlg::QSettingManageDlg(QWidget* parent)
    : QRightBarPanel(parent)
{
    const _skinmainconfig_tag& skin = Singleton<QSystemInfo>::instance()->sysConfig.skinMain;
    InitSkinSetting(skin.menumanagecfg_MainSettings_BackImage_Up, skin.menumanagecfg_MainSettings_BackImage_Over,
                    skin.menumanagecfg_MainSettings_BackImage_Down, skin.menumanagecfg_MainSettings_BackImage_Disable,
                    skin.menumanagecfg_MainSettings_MainWindow_Size, skin.menumanagecfg_MainSettings_MinWindow_Size);

    const QRect title = QCommon::StringToRect(skin.menumanagecfg_StaticText_TiltleInfo_Position);
    // Shared by the title and the scheme and alarm buttons; the device button takes its own text
    // colour from the skin.
    const QColor titleColour = QCommon::StringToColor(skin.menumanagecfg_StaticText_TiltleInfo_TextColor);
    CreateLabel(title, QObject::tr("Setting Manage"), titleColour,
                QCommon::StringToColor(skin.menumanagecfg_StaticText_TiltleInfo_BackColor));
    // Makes the title's rectangle the band in which a mouse release asks the right bar to toggle
    // the panel.
    SetTitleBand(title);

    PixmapButtonEx* menu = CreateSkinBtn(QCommon::StringToRect(skin.menumanagecfg_MainButtons_Menu_Position),
                                         QObject::tr("Setting Manage"));
    connect(menu, &QPushButton::clicked, this, &QSettingManageDlg::on_settingList_show);
    PixmapButtonEx* scheme = CreateSkinBtn(QCommon::StringToRect(skin.menumanagecfg_MainButtons_SchMge_Position),
                                           QObject::tr("Scheme Task Config"), QObject::tr("Task"), titleColour);
    connect(scheme, &QPushButton::clicked, this, &QSettingManageDlg::on_schemeTask_show);
    PixmapButtonEx* alarm = CreateSkinBtn(QCommon::StringToRect(skin.menumanagecfg_MainButtons_AlarmConfig_Position),
                                          QObject::tr("Alarm Config"), QObject::tr("Alarm Config"), titleColour);
    connect(alarm, &QPushButton::clicked, this, &QSettingManageDlg::on_alarmConfig_show);
    PixmapButtonEx* devices = CreateSkinBtn(QCommon::StringToRect(skin.menumanagecfg_MainButtons_DevMge_Position),
                                            QObject::tr("Device Manage"), QObject::tr("Device Manage"),
                                            QCommon::StringToColor(skin.menumanagecfg_MainSettings_Btn_TextColor));
    connect(devices, &QPushButton::clicked, this, &QSettingManageDlg::on_devManage_show);

    // The dialogs must exist before a slot can run, as the slots use the pointers without a test.
    // Hiding each one keeps it closed until it is asked for.
    m_pSchemeManageDlg = new QSchemeManageDlg(this);
    m_pSchemeManageDlg->hide();
    m_pDevManagerDlg = new QDevManagerDlg(this);
    // The host is set once here, ahead of the first Init, which runs only when the dialog is
    // opened.
    m_pDevManagerDlg->setHost(QDevManagerAppHost::Instance());
    m_pDevManagerDlg->hide();
    m_pAlarmConfigDlg = new QAlarmConfigDlg(this);
    m_pAlarmConfigDlg->hide();
}

QSettingManageDlg::~QSettingManageDlg()
{
    // The dialogs are deleted here, before the base class destructor runs; Qt removes each from
    // its parent, so none is deleted twice.
    delete m_pSchemeManageDlg;
    m_pSchemeManageDlg = nullptr;
    delete m_pDevManagerDlg;
    m_pDevManagerDlg = nullptr;
    delete m_pAlarmConfigDlg;
    m_pAlarmConfigDlg = nullptr;
}

void QSettingManageDlg::on_devManage_show()
{
    // Init runs at every opening, not just the first, because the same dialog object is shown
    // again each time.
    m_pDevManagerDlg->Init();
    m_pDevManagerDlg->_Show();
}

void QSettingManageDlg::on_schemeTask_show()
{
    m_pSchemeManageDlg->Init();
    m_pSchemeManageDlg->_Show();
}

void QSettingManageDlg::on_alarmConfig_show()
{
    m_pAlarmConfigDlg->Init();
    m_pAlarmConfigDlg->_Show();
}

QMenuEntries QSettingManageDlg::SettingListEntries()
{
    // The separator's data is 0 like EntrySchemeTask, but the pop-up adds it without data and
    // skips to the next entry, so it cannot be mistaken for that choice.
    return {QMenuEntry::Action(QObject::tr("Scheme Task Config"), EntrySchemeTask),
            QMenuEntry::Action(QObject::tr("Alarm Config"), EntryAlarmConfig), QMenuEntry::Separator(),
            QMenuEntry::Action(QObject::tr("Device Manage"), EntryDeviceManage)};
}

void QSettingManageDlg::OnSettingListChoice(int data)
{
    // Choosing "Device Manage" arrives as 2 and opens the same dialog as its button.
    switch (data) {
    case EntryDeviceManage:
        on_devManage_show();
        break;
    case EntryAlarmConfig:
        on_alarmConfig_show();
        break;
    case EntrySchemeTask:
        on_schemeTask_show();
        break;
    // A number without an entry, which a direct caller could pass, opens nothing.
    default:
        break;
    }
}

void QSettingManageDlg::on_settingList_show()
{
    // Only a dismissed menu gives an empty optional; the scheme entry's 0 is a real choice and
    // passes this test.
    if (const std::optional<int> chosen = QPopupMenu::ExecAtCursor(SettingListEntries()))
        OnSettingListChoice(*chosen);
}
