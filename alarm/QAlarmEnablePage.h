#pragma once

#include "XMLAlarmEnable.h"

#include <QWidget>

class QStandardItem;
class QStandardItemModel;
class QCheckBoxHeader;
class Ui_QAlarmEnablePage;

// The second tab of the alarm configuration: arming by alarm type, and per device by video
// channel (motion, loss, masking) and alarm input (external alarms). Edits a working copy of the
// logic's arming document.
class QAlarmEnablePage : public QWidget
{
    Q_OBJECT

public:
    enum Column { NameColumn, MotionColumn, LossColumn, MaskColumn, InputColumn, ColumnCount };

    explicit QAlarmEnablePage(QWidget* parent);
    ~QAlarmEnablePage() override;

    // Lists the devices and loads the working copy from the logic.
    void Init();
    // Rebuilds the table for the current device.
    void ShowSelAlarmDeviceInfo();
    // Whether every item of the column is checked (and it has at least one).
    bool JudgeIsSelectAll(short column) const;

    XMLAlarmEnable& WorkingCopy() { return m_enable; }

private slots:
    void on_chkEAEnable_clicked();
    void on_chkCMEnable_clicked();
    void on_chkVLEnable_clicked();
    void on_chkMDEnable_clicked();
    void on_lstDev_currentRowChanged(int currentRow);
    void tableItemChanged(QStandardItem* item);
    void OnSelectAllRows(int column, bool on);

private:
    void ClearTable();
    void PlaceItem(int row, int column, QStandardItem* item);
    void SetTypeEnable(unsigned char type, bool on);
    bool CurrentDeviceId(quint32& id) const;

    XMLAlarmEnable m_enable;
    Ui_QAlarmEnablePage* m_ui;
    QStandardItemModel* m_model;
    QCheckBoxHeader* m_header;
    bool m_ready = false;
    bool m_placingItems = false;
};
