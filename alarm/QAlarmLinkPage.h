#pragma once

#include "QAlarmConfigRules.h"
#include "XMLAlarmLink.h"

#include <QVariant>
#include <QWidget>

class QAbstractItemModel;
class QTreeWidgetItem;
class XMLAlarmPolicy;
class XMLAlarmSource;
class XMLAlarmType;
class Ui_QAlarmLinkPage;

// The third tab of the alarm configuration: for each alarm source (a video channel or an alarm
// input) and alarm type, the cameras an alarm opens, each with a preset and a stay time. Edits a
// working copy of the logic's linkage document.
class QAlarmLinkPage : public QWidget
{
    Q_OBJECT

public:
    enum Column { ActionColumn, CameraIdColumn, CameraNameColumn, PresetColumn, StayColumn, ColumnCount };

    explicit QAlarmLinkPage(QWidget* parent);
    ~QAlarmLinkPage() override;

    // Loads the page from the logic's linkage document and the device registry.
    void Init();

    XMLAlarmLink& WorkingCopy() { return m_link; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private slots:
    void on_tableExistedAction_currentCellChanged(int currentRow, int currentColumn, int previousRow,
                                                  int previousColumn);
    void on_btnDelete_clicked();
    void on_btnModify_clicked();
    void on_btnAdd_clicked();
    void on_cmbAlarmType_currentIndexChanged(int index);
    void on_treeAlarmDev_currentItemChanged(QTreeWidgetItem* current, QTreeWidgetItem* previous);
    void on_btnCancel_clicked();

private:
    void CreateAlarmDevListAndCameraList();
    void CheckAllAlarmDiviceConfigState();
    void CheckAChnlConfigState(QTreeWidgetItem* item);
    bool HaveLinkInfo(unsigned long sourceId, int type) const;
    XMLAlarmSource* GetAlarmSourceOfSelTreeItem(int* kind, bool noCreate);
    XMLAlarmType* GetAlarmTypeOfSelTreeItem(bool noCreate);
    void ShowSelectTreeItemInfo();
    void ShowSelectTableRowInfo();
    void FillTable(int typeIndex);
    bool GetAddOrUpdateData(XMLAlarmPolicy& policy, int row);
    void List_UpdateOrAddItem(int row, const XMLAlarmPolicy& policy);
    QVariant GetTableItemData(const int& row, const int& column, int role) const;
    bool SetTableItemData(const int& row, const int& column, const QVariant& value, int role);
    static void RemoveChildren(QTreeWidgetItem* item);
    // The action (0 Monitor, 1 Record) and the stored camera id text of a table row.
    int RowAction(int row) const;
    QByteArray RowCameraIdText(int row) const;

    XMLAlarmLink m_link;
    Ui_QAlarmLinkPage* m_ui;
    QAbstractItemModel* m_model;
};
