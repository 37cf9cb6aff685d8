#pragma once

#include "QDlgSkin.h"

class QAlarmEnablePage;
class QAlarmGlobalPage;
class QAlarmLinkPage;
class Ui_QAlarmConfigDlg;

// The alarm configuration: whether device alarms are handled at all, and three tabs that edit
// working copies of the alarm options, the arming and the linkage. Apply and OK hand the copies
// to the logic, which saves the three alarm files; the three alarm settings go to Zorv_Config.ini.
class QAlarmConfigDlg : public QDlgSkin
{
    Q_OBJECT

public:
    explicit QAlarmConfigDlg(QWidget* parent);
    ~QAlarmConfigDlg() override;

    // Loads the three pages from the logic, and the check box and remembered values from the
    // settings; called before every showing.
    void Init();
    // Writes the settings and hands the working copies to the logic: 0, or -1 when the settings
    // file or one of the alarm files could not be saved (the operator has been told).
    int ApplyConfig();

    QAlarmGlobalPage* GlobalPage() const { return m_globalPage; }
    QAlarmEnablePage* EnablePage() const { return m_enablePage; }
    QAlarmLinkPage* LinkPage() const { return m_linkPage; }

private slots:
    void on_btnCancel_clicked();
    void on_btnOk_clicked();
    void on_btnApply_clicked();

private:
    QAlarmGlobalPage* m_globalPage = nullptr;
    QAlarmEnablePage* m_enablePage = nullptr;
    QAlarmLinkPage* m_linkPage = nullptr;
    Ui_QAlarmConfigDlg* m_ui = nullptr;
    bool m_bRememberedSoundLast = true;
    qint32 m_nRememberedSoundTime = 0;
};
