#pragma once

#include "QDlgSkin.h"
#include "QTaskInfo.h"

#include <QVariant>

class QAbstractItemModel;
class QDevInfo;
class Ui_QTaskEditDlg;

// Creates or changes one monitoring task: its name, window count and, per window, the cycle of
// cameras dropped from the device tree, each with a stay time, a preset and a stream. OK hands the
// working copy to the logic's scheme store and refreshes the scheme manager's task list.
class QTaskEditDlg : public QDlgSkin
{
    Q_OBJECT

public:
    // Window index in the high 16 bits, position in the window's cycle in the low 16 bits.
    static quint32 RowKey(int window, int position) { return (quint32(window) << 16) | quint32(position & 0xFFFF); }
    static int WindowOfKey(quint32 key) { return int(key >> 16); }
    static int PositionOfKey(quint32 key) { return int(key & 0xFFFF); }
    static constexpr int NameMaxBytes = 62;

    explicit QTaskEditDlg(QWidget* parent);
    ~QTaskEditDlg() override;

    // An empty name: a new task; else the store's task of that name.
    void InitDialog(QString name);

    const QTaskInfo& WorkingCopy() const { return m_taskInfo; }
    // Whether the task already shows the device channel, passing over the entry at skipIndex of the
    // running index across all windows (-1: none).
    bool Data_IsTaskItemExist(const QTaskChannelInfo& camera, int skipIndex) const;
    // Takes a dropped channel id as the selected camera: false when it names no known channel.
    bool AcceptDroppedChannel(const QString& text);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private slots:
    void on_tableCtrlMntItem_currentCellChanged(int currentRow, int currentColumn, int previousRow, int previousColumn);
    void on_cmbWndNum_currentIndexChanged(int index);
    void on_btnAdd_clicked();
    void on_btnCancel_clicked();
    void on_btnOk_clicked();
    void on_btnDel_clicked();
    void on_btnUpdate_clicked();
    void on_btnDown_clicked();
    void on_btnUp_clicked();
    void OnTxtInputChanged(QString text);

private:
    enum EditMode { EditExisting = 0, EditNew = 1, EditNone = 2 };

    void ResetTaskShow();
    // The camera's device and channel names in the two camera fields.
    void ShowCamera(const QDevInfo& dev, int channel);
    void InitData();
    int Left_GetTaskItem(int& window, QTaskChannelInfo& camera);
    void AddAChannel(int window, QTaskChannelInfo& camera);
    void RemoveAChannel();
    void Swap(int first, int second);
    int List_AddOrUpdateTaskItem(int row, int window, int position, const QTaskChannelInfo& camera);
    void Left_ShowSelectRowInfo(int row);
    void SetBtnUpDownEnableState(int row);
    QVariant getTaskTableData(const int& row, const int& column, int role) const;
    bool setTaskTableData(const int& row, const int& column, const QVariant& value, int role);
    quint32 RowKeyAt(int row) const;
    int CurrentRow() const;
    void SelectRow(int row);
    void ShowMessage(const QString& text, QWidget* focus = nullptr);

    Ui_QTaskEditDlg* m_pUi;
    QAbstractItemModel* m_pTableModel = nullptr;
    QTaskInfo m_taskInfo;
    int m_nEditMode = EditNone;
    quint32 m_nSelDevId = 0;
    int m_nSelChannel = 0;
};
