/*
 * Shows the tasks and projects of the active logic's store as two lists of names, each with a
 * table of details beside it. The lists keep nothing but the names: choosing a row looks the entry
 * up in the store again and rebuilds the table through its item model. The constructor builds the
 * window and both editors but reads nothing from the store, so Init or the two Update methods must
 * run before there is anything to see. Modify and Delete share one refusal check against the run
 * state, which keeps a task or project in use from being changed under the running scheme.
 */
#include "QSchemeManageDlg.h"

#include "ui_QSchemeManageDlg.h"

#include "PixmapButtonEx.h"
#include "QColumnFit.h"
#include "QCommon.h"
#include "QDevInfo.h"
#include "QFormFont.h"
#include "QMainWindowServices.h"
#include "QProjectEditDlg.h"
#include "QSysRuntimeInfo.h"
#include "QSystemInfo.h"
#include "QTaskEditDlg.h"
#include "QWindowColumnFit.h"
#include "QZorvLogic.h"
#include "Singleton.h"

#include <QDateTime>
#include <QListWidget>
#include <QMouseEvent>

#include <memory>

namespace {

// Height in pixels from the dialog's top edge in which a double click switches the size: y = 29
// still counts, y = 30 does not.
constexpr int TitleStripHeight = 30;

const _skinschememanage_tag& Skin()
{
    return Singleton<QSystemInfo>::instance()->sysConfig.skinSchemeManage;
}

// Asked for again on each use instead of being kept, and null while no logic is active; the
// methods that fill the lists and tables test for that.
QZorvLogic* Logic()
{
    return QZorvLogic::Active();
}

// A list entry; a name longer than the list is wide is read whole in its tooltip.
void AddName(QListWidget* list, const QString& name)
{
    // Passing the list as parent appends the item and gives the list its ownership, so no addItem
    // or delete follows.
    auto* item = new QListWidgetItem(name, list);
    item->setToolTip(name);
}

// The selection is tested first because without one the name means nothing. Everything but Stopped
// counts as in use, so a paused run still protects its entry: with "A" paused, "A" gets the
// running text, while "B" gets an empty text and may be changed.
QString RunningRefusal(bool selected, const QString& name, int runState, const QString& runningName,
                       const QString& noSelection, const QString& running)
{
    if (!selected)
        return noSelection;
    if (runState != QSysRuntimeInfo::Stopped && name == runningName)
        return running;
    return QString();
}

} // namespace

// A running project also sets the running task's name, to the task it is showing at the moment.
// That task is therefore refused as well, while the project's other tasks can still be changed.
QString QSchemeManageDlg::TaskChangeRefusal(bool selected, const QString& name, int runState,
                                            const QString& runningTask)
{
    return RunningRefusal(selected, name, runState, runningTask, QObject::tr("Please select a task!"),
                          QObject::tr("The task is running now!"));
}

// A task started on its own clears the running project's name, so during such a run no named
// project is refused.
QString QSchemeManageDlg::ProjectChangeRefusal(bool selected, const QString& name, int runState,
                                               const QString& runningProject)
{
    return RunningRefusal(selected, name, runState, runningProject, QObject::tr("Please select a project item!"),
                          QObject::tr("The project is running now!"));
}

QSchemeManageDlg::QSchemeManageDlg(QWidget* parent)
    : QDlgSkin(parent), m_ui(new Ui_QSchemeManageDlg)
{
    // Has to come first, since the rest of the constructor uses the widgets it makes. It also
    // connects the on_..._... slots by object name, so renaming a widget or a slot cuts the link
    // without a compile error.
    m_ui->setupUi(this);
    // Before the form fonts are set: a change of window flags resolves every child font again.
    setWindowFlags(windowFlags() | Qt::Dialog);
    QFormFont::Prepare(this);
    setWndMoveable(this, true);
    const _skinschememanage_tag& skin = Skin();
    InitSkinSetting(skin.SCHMGE_MainSettings_BackImage_Up, skin.SCHMGE_MainSettings_BackImage_Over,
                    skin.SCHMGE_MainSettings_BackImage_Down, skin.SCHMGE_MainSettings_BackImage_Disable,
                    skin.SCHMGE_MainSettings_MainWindow_Size, QString());
    m_pCloseButton = CreateSkinBtn(QCommon::StringToRect(skin.SCHMGE_MainButtons_Close_Position), QObject::tr("Exit"),
                                   QString(), QColor());
    // The title bar's close button takes the same path as Cancel, so closing the window this way
    // also rereads the store.
    connect(m_pCloseButton, &QAbstractButton::clicked, this, &QSchemeManageDlg::on_btnCancel_clicked);
    m_pSwitchButton = CreateSkinBtn(QCommon::StringToRect(skin.SCHMGE_MainButtons_SizeSwitch_Position),
                                    QObject::tr("Switch"), QString(), QColor());
    connect(m_pSwitchButton, &QAbstractButton::clicked, this, [this] { OnSwitchSize(); });
    CreateTitleLabel(QCommon::StringToRect(skin.SCHMGE_StaticText_TiltleInfo_Position), QObject::tr("Scheme Task Config"),
                     QCommon::StringToColor(skin.SCHMGE_StaticText_TiltleInfo_TextColor), QColor());

    // Both models belong to their table widgets; the pointers are only borrowed and stay valid as
    // long as the tables do.
    m_pTaskModel = m_ui->tableCtrlMonitorItem->model();
    m_pProjectModel = m_ui->tableCtrlProjectItem->model();
    QColumnFit::StartNarrow(m_ui->tableCtrlMonitorItem);
    QColumnFit::StartNarrow(m_ui->tableCtrlProjectItem);
    m_ui->tableCtrlMonitorItem->setColumnWidth(0, 50);
    m_ui->tableCtrlProjectItem->setColumnWidth(0, 50);
    m_ui->tableCtrlProjectItem->setColumnWidth(1, 300);
    m_ui->tableCtrlProjectItem->setColumnWidth(2, 100);
    QColumnFit::Follow(m_ui->tableCtrlMonitorItem);
    QColumnFit::Follow(m_ui->tableCtrlProjectItem);
    QWindowColumnFit::Follow(this, {m_ui->tableCtrlMonitorItem, m_ui->tableCtrlProjectItem});

    // Each editor is made once and reused for every New and Modify, so it has to be given its
    // entry through InitDialog before it is shown.
    m_pTaskEditDlg = new QTaskEditDlg(this);
    m_pTaskEditDlg->hide();
    m_pProjectEditDlg = new QProjectEditDlg(this);
    m_pProjectEditDlg->hide();
}

QSchemeManageDlg::~QSchemeManageDlg()
{
    // The editors are also children of this dialog. Deleting a child takes it off its parent's
    // list, so the base class does not delete it a second time.
    delete m_pTaskEditDlg;
    delete m_pProjectEditDlg;
    delete m_ui;
}

void QSchemeManageDlg::Init()
{
    m_ui->tabCtrlSchemeMng->setCurrentIndex(0);
    UpdateTaskInfo();
    UpdateProjectInfo();
}

// The row must have been inserted before, because an index outside the model is invalid and
// setData then returns false. The first setData creates the cell's item if there is none yet. The
// result tells only whether the value was set, not the alignment.
bool QSchemeManageDlg::setTaskTableData(const int& row, const int& column, const QVariant& value, int role)
{
    const QModelIndex index = m_pTaskModel->index(row, column);
    m_pTaskModel->setData(index, int(Qt::AlignCenter), Qt::TextAlignmentRole);
    return m_pTaskModel->setData(index, value, role);
}

bool QSchemeManageDlg::setProjectTableData(const int& row, const int& column, const QVariant& value, int role)
{
    const QModelIndex index = m_pProjectModel->index(row, column);
    m_pProjectModel->setData(index, int(Qt::AlignCenter), Qt::TextAlignmentRole);
    return m_pProjectModel->setData(index, value, role);
}

// Rebuilds the list from the store and selects the first task. Without an active logic, or with an
// empty store, both the list and the table stay empty.
void QSchemeManageDlg::UpdateTaskInfo()
{
    m_ui->lstCtrlTask->clear();
    m_pTaskModel->removeRows(0, m_pTaskModel->rowCount());
    QVector<QTaskInfo> tasks;
    if (QZorvLogic* logic = Logic())
        logic->m_schemeTask.GetAllTasksInfo(tasks);
    for (const QTaskInfo& task : tasks)
        AddName(m_ui->lstCtrlTask, task.name);
    if (!tasks.isEmpty()) {
        // Selecting row 0 would otherwise emit currentRowChanged and fill the table through the
        // slot, and the direct call below would then fill it again. The block ends with this
        // scope, so later choices by the user are reported as usual.
        const QSignalBlocker blocker(m_ui->lstCtrlTask);
        m_ui->lstCtrlTask->setCurrentRow(0);
        ShowSelectRowTaskInfo(0);
    }
}

// Works like UpdateTaskInfo. The project table copies task names when it is filled, so a task
// renamed afterwards appears here under its new name only after the next fill.
void QSchemeManageDlg::UpdateProjectInfo()
{
    m_ui->lstCtrlProject->clear();
    m_pProjectModel->removeRows(0, m_pProjectModel->rowCount());
    QVector<QProjectInfo> projects;
    if (QZorvLogic* logic = Logic())
        logic->m_schemeTask.GetAllProjectsInfo(projects);
    for (const QProjectInfo& project : projects)
        AddName(m_ui->lstCtrlProject, project.name);
    if (!projects.isEmpty()) {
        const QSignalBlocker blocker(m_ui->lstCtrlProject);
        m_ui->lstCtrlProject->setCurrentRow(0);
        ShowSelectRowProjectInfo(0);
    }
}

void QSchemeManageDlg::ShowSelectRowTaskInfo(int row)
{
    if (row < 0 || row >= m_ui->lstCtrlTask->count())
        return;
    // Emptied before the lookup, so a task that cannot be read leaves a blank table and not the
    // rows of the one shown before.
    m_pTaskModel->removeRows(0, m_pTaskModel->rowCount());
    const QString name = m_ui->lstCtrlTask->item(row)->text();
    QZorvLogic* logic = Logic();
    QTaskInfo task;
    if (name.isEmpty() || !logic || logic->m_schemeTask.GetATaskInfo(name, task) != 0)
        return;
    const _specialsetting_tag& special = Singleton<QSystemInfo>::instance()->specialSetting;
    auto dev = std::make_unique<QDevInfo>();
    // Counts table rows across all windows, while window counts only the panes. Two cameras in
    // window 0 and one in window 1 give rows 0, 1 and 2, with 1, 2, 3 in the first column and 1,
    // 1, 2 in the second.
    int line = 0;
    for (int window = 0; window < task.windowCount; ++window) {
        // value() gives an empty list for a window that has no entry, so such a window adds no
        // row.
        for (const QTaskChannelInfo& camera : task.channels.value(window)) {
            *dev = QDevInfo();
            // The record is reset for each camera, so a failed lookup cannot show the previous
            // camera's names. The return value is not needed, because the id in the record is
            // checked next.
            logic->GetDevice(camera.deviceId, *dev);
            // A camera with device id 0 never counts as known, even if it equals the id in a blank
            // record.
            const bool known = dev->nDevId != 0 && dev->nDevId == camera.deviceId;
            // Guards the index into channelInfo below; a channel out of range keeps its row but
            // gets an empty name.
            const bool channelKnown = known && camera.channel >= 0 && camera.channel < QDevInfo::MaxChannels;
            // Both limits belong to the range: with limits of 1 and 100, presets 1 and 100 are
            // shown as numbers, and 0 and 101 as N/A.
            const bool preset = camera.preset >= special.nPresetMinValue && camera.preset <= special.nPresetMaxValue;
            m_pTaskModel->insertRow(line);
            setTaskTableData(line, 0, line + 1, Qt::EditRole);
            setTaskTableData(line, 1, window + 1, Qt::EditRole);
            setTaskTableData(line, 2, QStringLiteral("%1_%2").arg(camera.deviceId).arg(camera.channel), Qt::EditRole);
            setTaskTableData(line, 3, known ? dev->strTitle : QString(), Qt::EditRole);
            setTaskTableData(line, 4, channelKnown ? dev->channelInfo[camera.channel].strName : QString(), Qt::EditRole);
            setTaskTableData(line, 5, camera.stay, Qt::EditRole);
            setTaskTableData(line, 6, preset ? QStringLiteral("%1").arg(camera.preset) : QObject::tr("N/A"),
                             Qt::EditRole);
            // Only stream 1 is the extra stream; any other value is shown as the main stream.
            setTaskTableData(line, 7, camera.stream == 1 ? QObject::tr("Extra Stream") : QObject::tr("Main Stream"),
                             Qt::EditRole);
            ++line;
        }
    }
}

void QSchemeManageDlg::ShowSelectRowProjectInfo(int row)
{
    if (row < 0 || row >= m_ui->lstCtrlProject->count())
        return;
    m_pProjectModel->removeRows(0, m_pProjectModel->rowCount());
    QZorvLogic* logic = Logic();
    QProjectInfo project;
    // A project without items stops here too, leaving the table empty and the third header with
    // its last text.
    if (!logic || logic->m_schemeTask.GetAProjectInfo(m_ui->lstCtrlProject->item(row)->text(), project) != 0
        || project.items.isEmpty())
        return;
    const bool schedule = project.mode == 0;
    // The third column has two meanings, so its header has to follow the mode of the project
    // shown. A table without a header item there gives null.
    if (QTableWidgetItem* header = m_ui->tableCtrlProjectItem->horizontalHeaderItem(2))
        header->setText(schedule ? QObject::tr("Start Time") : QObject::tr("Interval Time(Min)"));
    for (int i = 0; i < project.items.size(); ++i) {
        const QProjectItem& item = project.items[i];
        QTaskInfo task;
        // An item whose task no longer exists keeps its row with an empty name, so row numbers
        // still match the positions in the project.
        const bool found = logic->m_schemeTask.GetATaskInfo(int(item.taskId), task) == 0;
        m_pProjectModel->insertRow(i);
        setProjectTableData(i, 0, i + 1, Qt::EditRole);
        setProjectTableData(i, 1, found ? task.name : QString(), Qt::EditRole);
        // The stored seconds are turned into local time and the date is dropped. A beginTime of 0
        // reads 01:00:00 in a zone one hour ahead of UTC.
        setProjectTableData(i, 2,
                            schedule ? QDateTime::fromSecsSinceEpoch(qint64(item.beginTime)).toString(QStringLiteral("hh:mm:ss"))
                                     : QString::number(item.runMinutes),
                            Qt::EditRole);
    }
}

void QSchemeManageDlg::on_lstCtrlTask_currentRowChanged(int currentRow)
{
    // Clearing the list or taking out its last entry can report row -1, for which there is nothing
    // to show.
    if (currentRow != -1)
        ShowSelectRowTaskInfo(currentRow);
}

void QSchemeManageDlg::on_lstCtrlProject_currentRowChanged(int currentRow)
{
    if (currentRow != -1)
        ShowSelectRowProjectInfo(currentRow);
}

void QSchemeManageDlg::TaskInfoAddOrUpdate(_EditMode mode)
{
    QString name;
    // Only Modify is checked, since a new task has no name that could be in use. For New the name
    // stays empty when it reaches the editor.
    if (mode == EditModify) {
        const QListWidgetItem* item = m_ui->lstCtrlTask->currentItem();
        name = item ? item->text() : QString();
        const QSysRuntimeInfo& run = Logic()->m_sysRuntimeInfo;
        const QString refusal = TaskChangeRefusal(item != nullptr, name, run.nRunState, run.strTaskName);
        if (!refusal.isEmpty()) {
            QCommon::ShowMsgInfo(this, refusal, QCommon::MsgOk);
            return;
        }
    }
    m_pTaskEditDlg->InitDialog(name);
    m_pTaskEditDlg->_Show();
}

void QSchemeManageDlg::ProjectInfoAddOrUpdate(_EditMode mode)
{
    QString name;
    if (mode == EditModify) {
        const QListWidgetItem* item = m_ui->lstCtrlProject->currentItem();
        name = item ? item->text() : QString();
        const QSysRuntimeInfo& run = Logic()->m_sysRuntimeInfo;
        const QString refusal = ProjectChangeRefusal(item != nullptr, name, run.nRunState, run.strProjectName);
        if (!refusal.isEmpty()) {
            QCommon::ShowMsgInfo(this, refusal, QCommon::MsgOk);
            return;
        }
    }
    m_pProjectEditDlg->InitDialog(name);
    m_pProjectEditDlg->_Show();
}

void QSchemeManageDlg::on_btnTaskNew_clicked() { TaskInfoAddOrUpdate(EditNew); }
void QSchemeManageDlg::on_btnTaskModify_clicked() { TaskInfoAddOrUpdate(EditModify); }
void QSchemeManageDlg::on_btnProjectNew_clicked() { ProjectInfoAddOrUpdate(EditNew); }
void QSchemeManageDlg::on_btnProjectModify_clicked() { ProjectInfoAddOrUpdate(EditModify); }

// Unlike Modify, a click without a selection is passed over silently. The flag decides which
// refusal check, store call and detail view are used, so it must fit the list and the model passed
// in.
void QSchemeManageDlg::DeleteSelected(QListWidget* list, QAbstractItemModel* details, bool task)
{
    QListWidgetItem* item = list->currentItem();
    if (!item)
        return;
    const QSysRuntimeInfo& run = Logic()->m_sysRuntimeInfo;
    const QString refusal = task ? TaskChangeRefusal(true, item->text(), run.nRunState, run.strTaskName)
                                 : ProjectChangeRefusal(true, item->text(), run.nRunState, run.strProjectName);
    if (!refusal.isEmpty()) {
        QCommon::ShowMsgInfo(this, refusal, QCommon::MsgOk);
        return;
    }
    QSchemeTask& store = Logic()->m_schemeTask;
    // A nonzero result means the store did not delete the entry; the row then stays, and the list
    // still matches the store.
    if ((task ? store.DelTaskInfo(item->text()) : store.DelProject(item->text())) != 0)
        return;
    // takeItem hands the item over to the caller, hence the delete; item must not be used after
    // this line. Taking it out can also move the current row and so fill the table through the
    // slot, which is why the table is emptied next and filled once more.
    delete list->takeItem(list->row(item));
    details->removeRows(0, details->rowCount());
    // No current row is left once the last entry is gone, and the table stays empty.
    if (list->currentRow() < 0)
        return;
    if (task)
        ShowSelectRowTaskInfo(list->currentRow());
    else
        ShowSelectRowProjectInfo(list->currentRow());
}

void QSchemeManageDlg::on_btnTaskDelete_clicked()
{
    DeleteSelected(m_ui->lstCtrlTask, m_pTaskModel, true);
}

void QSchemeManageDlg::on_btnProjectDelete_clicked()
{
    DeleteSelected(m_ui->lstCtrlProject, m_pProjectModel, false);
}

// Both OK and Cancel call this first, so no editor stays open over a store that is being written
// or reread.
void QSchemeManageDlg::HideEditors()
{
    m_pTaskEditDlg->hide();
    m_pProjectEditDlg->hide();
}

void QSchemeManageDlg::on_btnOk_clicked()
{
    HideEditors();
    // On failure the dialog stays open with the changes still in the store, so OK can be tried
    // again.
    if (Logic()->m_schemeTask.WriteSchemeTaskInfo() != 0) {
        QCommon::ShowMsgInfo(this, QObject::tr("The scheme tasks could not be saved!"), QCommon::MsgOk);
        return;
    }
    QMainWindowServices::Notice(QObject::tr("Prompt:"),
                                QStringLiteral("%1 %2").arg(QObject::tr("Scheme Task Config"),
                                                            QObject::tr("Successfully saved!")),
                                0, 20, 2000, 20);
    close();
}

void QSchemeManageDlg::on_btnCancel_clicked()
{
    HideEditors();
    // The lists are not refilled here; Init has to run before the dialog is shown again for them
    // to match the reread store.
    Logic()->m_schemeTask.ReadSchemeTaskInfo();
    close();
}

void QSchemeManageDlg::mouseDoubleClickEvent(QMouseEvent* event)
{
    // The position is relative to this dialog, so the strip stays at its top edge wherever the
    // window is on the screen.
    if (event->button() == Qt::LeftButton && event->position().y() < TitleStripHeight)
        OnSwitchSize();
}

void QSchemeManageDlg::resizeEvent(QResizeEvent* event)
{
    QDlgSkin::resizeEvent(event);
    const _skinschememanage_tag& skin = Skin();
    placeTitleButtons(m_pCloseButton, skin.SCHMGE_MainButtons_Close_Position, m_pSwitchButton,
                      skin.SCHMGE_MainButtons_SizeSwitch_Position);
    applyStateRoundMask();
}
