#pragma once

#include "QAlarmInfo.h"
#include "QDlgSkin.h"

#include <QDate>
#include <QMutex>
#include <QTimer>
#include <QVariant>
#include <QVector>

class PixmapButtonEx;
class QAbstractItemModel;
class QComboBox;
class QDateTime;
class QPushButton;
class Ui_QDevAlarmHistoryDlg;

// "Alarm Record": the alarms the logic's alarm store keeps, newest first. Live mode filters by
// type button and device and adds only the new alarms at every refresh; search mode lists the
// alarms of one device channel or input and type within a time range.
class QDevAlarmHistoryDlg : public QDlgSkin
{
    Q_OBJECT

public:
    // Type filters, in the order of the type buttons and the type list.
    static constexpr int TypeFilterCount = 6;
    static int TypeFilterValue(int index);

    explicit QDevAlarmHistoryDlg(QWidget* parent);
    ~QDevAlarmHistoryDlg() override;

    // Called just before the window is shown.
    void Init();

    bool SetTableItemData(const int& row, const int& column, const QVariant& value, int role);
    // The alarms of the type and device whose channel matches (channel -1: any) and, when both ends
    // are valid, whose time lies within start..end (both included), newest first.
    void DoQueryAlarmInfo(int type, unsigned int deviceId, unsigned int channel, const QDateTime& start,
                          const QDateTime& end, QVector<QAlarmInfo>& result);
    void InitCmbDeviceList(QComboBox* combo);
    void InitCmbChannelList();
    void SetBtnCheckedStates(int index);
    void UpdateAlarmTable(const QVector<QAlarmInfo>& alarms);
    void RefreshAlarmList(bool onlyNew);

    // The table's row limit: the store's own limit.
    int RowLimit() const;
    QTimer& RefreshTimer() { return m_refreshTimer; }

protected:
    void customEvent(QEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private slots:
    void on_cmbSearchType_currentIndexChanged(int index);
    void on_btnSearch_clicked();
    void on_cmbSearchDev_currentIndexChanged(int index);
    void on_cmbDevice_currentIndexChanged(int index);
    void on_btnOther_clicked();
    void on_btnCM_clicked();
    void on_btnVL_clicked();
    void on_btnMD_clicked();
    void on_btnAllAlarm_clicked();
    void on_btnEA_clicked();
    void on_chkSearch_clicked();
    void OnRefreshHistory();
    void OnExit();

private:
    bool IsSearchMode() const;
    // The six type buttons, in the order of the type filters.
    QVector<QPushButton*> TypeButtons() const;
    void ChooseType(int index);
    void ClearTable();

    Ui_QDevAlarmHistoryDlg* m_ui;
    PixmapButtonEx* m_pExitButton = nullptr;
    PixmapButtonEx* m_pSwitchButton = nullptr;
    QAbstractItemModel* m_model = nullptr;
    int m_nTypeIndex = 0;
    int m_nColorIndex = 0;
    quint32 m_nLastDevice = 0;
    QDate m_lastDate;
    QTimer m_refreshTimer;
    QMutex m_tableMutex;
    bool m_bComboReady = false;
};
