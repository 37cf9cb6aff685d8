#pragma once

#include "QDlgSkin.h"

#include <QVariant>

class PixmapButtonEx;
class QAbstractItemModel;
class QListWidget;
class QProjectEditDlg;
class QTaskEditDlg;
class Ui_QSchemeManageDlg;

// The monitoring schemes: the tasks and projects of the logic's scheme store in two tabs, each
// with a detail table. New and Modify open the task or project editor, Delete acts on the store at
// once; OK writes SchemeTask.xml and Cancel reads it back, dropping every change since.
class QSchemeManageDlg : public QDlgSkin
{
    Q_OBJECT

public:
    enum _EditMode { EditModify = 0, EditNew = 1 };

    explicit QSchemeManageDlg(QWidget* parent);
    ~QSchemeManageDlg() override;

    void Init();
    void UpdateTaskInfo();
    void UpdateProjectInfo();

    QTaskEditDlg* TaskEditor() const { return m_pTaskEditDlg; }
    QProjectEditDlg* ProjectEditor() const { return m_pProjectEditDlg; }

    // Why the selected task or project may not be changed: an empty text when it may. (Also used
    // for Delete.)
    static QString TaskChangeRefusal(bool selected, const QString& name, int runState, const QString& runningTask);
    static QString ProjectChangeRefusal(bool selected, const QString& name, int runState,
                                        const QString& runningProject);

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private slots:
    void on_btnTaskNew_clicked();
    void on_btnTaskModify_clicked();
    void on_btnTaskDelete_clicked();
    void on_lstCtrlTask_currentRowChanged(int currentRow);
    void on_btnProjectNew_clicked();
    void on_btnProjectModify_clicked();
    void on_btnProjectDelete_clicked();
    void on_lstCtrlProject_currentRowChanged(int currentRow);
    void on_btnOk_clicked();
    void on_btnCancel_clicked();

private:
    void TaskInfoAddOrUpdate(_EditMode mode);
    void ProjectInfoAddOrUpdate(_EditMode mode);
    void ShowSelectRowTaskInfo(int row);
    void ShowSelectRowProjectInfo(int row);
    bool setTaskTableData(const int& row, const int& column, const QVariant& value, int role);
    bool setProjectTableData(const int& row, const int& column, const QVariant& value, int role);
    void HideEditors();
    // Delete of the selected task (task) or project, after the run check.
    void DeleteSelected(QListWidget* list, QAbstractItemModel* details, bool task);

    Ui_QSchemeManageDlg* m_ui;
    PixmapButtonEx* m_pCloseButton = nullptr;
    PixmapButtonEx* m_pSwitchButton = nullptr;
    QAbstractItemModel* m_pTaskModel = nullptr;
    QAbstractItemModel* m_pProjectModel = nullptr;
    QTaskEditDlg* m_pTaskEditDlg = nullptr;
    QProjectEditDlg* m_pProjectEditDlg = nullptr;
};
