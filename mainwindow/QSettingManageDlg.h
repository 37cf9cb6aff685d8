#pragma once

#include "QMenuEntry.h"
#include "QRightBarPanel.h"

class QAlarmConfigDlg;
class QDevManagerDlg;
class QSchemeManageDlg;

// The settings panel "Setting Manage" of the right bar: owns the device manager, scheme and alarm
// configuration dialogs (hidden until asked for) and opens each, prepared afresh, from its button
// or its menu.
class QSettingManageDlg : public QRightBarPanel
{
    Q_OBJECT
public:
    explicit QSettingManageDlg(QWidget* parent);
    ~QSettingManageDlg() override;

    QDevManagerDlg* DevManagerDlg() const { return m_pDevManagerDlg; }
    QSchemeManageDlg* SchemeManageDlg() const { return m_pSchemeManageDlg; }
    QAlarmConfigDlg* AlarmConfigDlg() const { return m_pAlarmConfigDlg; }

    // The menu of the menu button, and what its entries do.
    static QMenuEntries SettingListEntries();
    void OnSettingListChoice(int data);

public slots:
    void on_devManage_show();
    void on_schemeTask_show();
    void on_alarmConfig_show();
    void on_settingList_show();

private:
    QDevManagerDlg* m_pDevManagerDlg = nullptr;
    QSchemeManageDlg* m_pSchemeManageDlg = nullptr;
    QAlarmConfigDlg* m_pAlarmConfigDlg = nullptr;
};
