#pragma once

#include "QDlgSkin.h"
#include "QProjectInfo.h"

#include <QVariant>

class QAbstractItemModel;
class Ui_QProjectEditDlg;

// Creates or changes one monitoring project: its name, its mode (tasks by time of day, or in a tour
// of fixed minutes) and its ordered items. OK builds the project from the table and stores it.
class QProjectEditDlg : public QDlgSkin
{
    Q_OBJECT

public:
    enum _ProjectEditMode { EditUpdate = 0, EditAdd = 1, EditInsert = 2 };
    enum Mode { ScheduleMode = 0, TourMode = 1 };
    static constexpr int NameMaxBytes = 62;
    static constexpr int IntervalMin = 1;
    static constexpr int IntervalMax = 720;

    explicit QProjectEditDlg(QWidget* parent);
    ~QProjectEditDlg() override;

    // An empty name: a new project; else the store's project of that name.
    void InitDialog(QString name);
    // The project the table stands for now (as OK stores it), from the name box and the mode box.
    QProjectInfo BuildProject() const;

private slots:
    void on_btnAdd_clicked();
    void on_btnInsert_clicked();
    void on_btnUpdate_clicked();
    void on_btnDel_clicked();
    void on_btnUp_clicked();
    void on_btnDown_clicked();
    void on_btnOk_clicked();
    void on_btnCancel_clicked();
    void on_cmbMode_currentIndexChanged(int index);
    void on_tableProjectItem_currentCellChanged(int currentRow, int currentColumn, int previousRow, int previousColumn);
    void OnTxtInputChanged(QString text);

private:
    bool ValidateChk(_ProjectEditMode mode);
    void OnUpdateOrAddItem(_ProjectEditMode mode);
    void SwitchTmDisplayMode(int mode);
    void LayOutMode(int mode);
    void Right_ShowProjectTasksInfo(QString& name);
    void Left_ShowSelectTaskInfo();
    void SetBtnUpDownState(int row);
    void Swap(int rowA, int rowB);
    QVariant GetProjectTableData(const int& row, const int& column, int role) const;
    bool SetProjectTableData(const int& row, const int& column, const QVariant& value, int role);
    void SetTimeHeader(int mode);
    void ShowMessage(const QString& text, QWidget* focus = nullptr);
    int CurrentRow() const;
    void SelectRow(int row);
    QString EnteredTime() const;

    Ui_QProjectEditDlg* m_ui;
    QAbstractItemModel* m_model = nullptr;
    int m_nShownMode = -1;
};
