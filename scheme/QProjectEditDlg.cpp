/*
 * Edits one project, a list of tasks that each have either a start time of day or an interval in
 * minutes. InitDialog loads the task names and the stored project into the form. From then on the
 * table model is the working copy: column 0 holds the task name, with its id under UserRole, and
 * column 1 the timing as text. The left inputs and the current row are copied to each other, and
 * m_nShownMode records which kind of timing the rows hold. Only OK rebuilds a project from the
 * rows and stores it through the logic.
 */
#include "QProjectEditDlg.h"

#include "ui_QProjectEditDlg.h"

#include "PixmapButtonEx.h"
#include "QColumnFit.h"
#include "QNameField.h"
#include "QWiderForm.h"
#include "QWindowColumnFit.h"
#include "QComboPopupFit.h"
#include "QCommon.h"
#include "QFormFont.h"
#include "QSchemeManageDlg.h"
#include "QSystemInfo.h"
#include "QZorvLogic.h"
#include "Singleton.h"

#include <QDateTime>
#include <QIntValidator>
#include <QLabel>

namespace {

// Column 1 is both written and parsed in this form, so a change here must also suit EnteredTime,
// which builds the same text by hand.
const QString TimeFormat = QStringLiteral("hh:mm:ss");

QZorvLogic* Logic()
{
    // The result can be null; the callers test it before use.
    return QZorvLogic::Active();
}

} // namespace

QProjectEditDlg::QProjectEditDlg(QWidget* parent)
    : QDlgSkin(parent), m_ui(new Ui_QProjectEditDlg)
{
    m_ui->setupUi(this);
    // Before the form fonts are set: a change of window flags resolves every child font again.
    setWindowFlags(windowFlags() | Qt::Dialog);
    QFormFont::Prepare(this);
    setWndMoveable(this, true);
    // -1 equals no real mode, so the first switch to one lays out the form instead of returning
    // early.
    m_nShownMode = -1;
    const _skinschememanage_tag& skin = Singleton<QSystemInfo>::instance()->sysConfig.skinSchemeManage;
    InitSkinSetting(skin.ProjectEdit_MainSettings_BackImage_Up, skin.ProjectEdit_MainSettings_BackImage_Over,
                    skin.ProjectEdit_MainSettings_BackImage_Down, skin.ProjectEdit_MainSettings_BackImage_Disable,
                    skin.ProjectEdit_MainSettings_MainWindow_Size, QString());
    PixmapButtonEx* close = CreateSkinBtn(QCommon::StringToRect(skin.ProjectEdit_MainButtons_Close_Position),
                                          QObject::tr("Exit"), QString(), QColor());
    connect(close, &QAbstractButton::clicked, this, &QWidget::close);
    CreateTitleLabel(QCommon::StringToRect(skin.ProjectEdit_StaticText_TiltleInfo_Position), QObject::tr("Project Edit"),
                     QCommon::StringToColor(skin.ProjectEdit_StaticText_TiltleInfo_TextColor), QColor());
    // The validator has no range and three characters allow up to 999, so the limits are left to
    // ValidateChk.
    m_ui->txtInterval->setValidator(new QIntValidator(m_ui->txtInterval));
    m_ui->txtInterval->setMaxLength(3);
    {
        // The first item added to an empty combo becomes current and signals it. Unblocked, that
        // could reach SwitchTmDisplayMode before m_model is set below.
        const QSignalBlocker blocker(m_ui->cmbMode);
        m_ui->cmbMode->addItem(QObject::tr("Schedule Mode"));
        m_ui->cmbMode->addItem(QObject::tr("Tour Mode"));
        m_ui->cmbMode->setCurrentIndex(-1);
    }
    m_model = m_ui->tableProjectItem->model();
    QColumnFit::StartNarrow(m_ui->tableProjectItem);
    m_ui->tableProjectItem->setColumnWidth(0, 200);
    QColumnFit::Follow(m_ui->tableProjectItem);
    // Long task names: the window widens, the table's group and the right edge with it.
    QWindowColumnFit::Follow(this, {m_ui->tableProjectItem});
    QWiderForm::Follow(this, {close, m_ui->btnOk, m_ui->btnCancel}, {m_ui->groupBox_3});
    QComboPopupFit::Follow(m_ui->cmbTaskName);
    setRoundMask(5, 7);
    connect(m_ui->txtProjectNa, &QLineEdit::textChanged, this, &QProjectEditDlg::OnTxtInputChanged);
}

QProjectEditDlg::~QProjectEditDlg()
{
    // The form struct is not a QObject, so no parent deletes it.
    delete m_ui;
}

void QProjectEditDlg::OnTxtInputChanged(QString text)
{
    const QString cut = QCommon::GetValidByteLenString(text, NameMaxBytes);
    // setText emits textChanged again; the comparison ends the recursion once the text fits.
    if (cut != text)
        m_ui->txtProjectNa->setText(cut);
}

// An empty name starts a new project with the name group enabled; any other name loads that
// project and disables the group. OK later reads this enabled state to tell the two cases apart.
void QProjectEditDlg::InitDialog(QString name)
{
    QZorvLogic* logic = Logic();
    m_ui->cmbTaskName->clear();
    QVector<QTaskInfo> tasks;
    if (logic)
        logic->m_schemeTask.GetAllTasksInfo(tasks);
    for (const QTaskInfo& task : tasks)
        m_ui->cmbTaskName->addItem(task.name);
    if (m_ui->cmbTaskName->count() > 0)
        m_ui->cmbTaskName->setCurrentIndex(0);
    m_ui->txtInterval->clear();
    // The rows must go before the mode is switched below, or SwitchTmDisplayMode would ask the
    // user whether to drop them.
    m_model->removeRows(0, m_model->rowCount());

    if (name.isEmpty()) {
        m_ui->grpBoxPrj->setEnabled(true);
        m_ui->txtProjectNa->clear();
        {
            // The signal is blocked because the direct call below does the switch. That call is
            // also needed when the index does not change, as the combo then signals nothing.
            const QSignalBlocker blocker(m_ui->cmbMode);
            m_ui->cmbMode->setCurrentIndex(ScheduleMode);
        }
        SwitchTmDisplayMode(ScheduleMode);
        Left_ShowSelectTaskInfo();
        return;
    }
    m_ui->grpBoxPrj->setEnabled(false);
    QProjectInfo project;
    if (!logic || logic->m_schemeTask.GetAProjectInfo(name, project) != 0)
        return;
    QNameField::Show(m_ui->txtProjectNa, name);
    {
        const QSignalBlocker blocker(m_ui->cmbMode);
        m_ui->cmbMode->setCurrentIndex(project.mode == 0 ? ScheduleMode : TourMode);
    }
    SwitchTmDisplayMode(m_ui->cmbMode->currentIndex());
    Right_ShowProjectTasksInfo(name);
    if (m_model->rowCount() > 0)
        SelectRow(0);
    // With no rows nothing was selected above, and this call is what disables Delete and Update.
    Left_ShowSelectTaskInfo();
}

void QProjectEditDlg::SetTimeHeader(int mode)
{
    const QString title = mode == ScheduleMode ? QObject::tr("Start Time") : QObject::tr("Interval Time(Min)");
    // A header item may not exist yet. The table takes ownership of the one created here.
    if (QTableWidgetItem* header = m_ui->tableProjectItem->horizontalHeaderItem(1))
        header->setText(title);
    else
        m_ui->tableProjectItem->setHorizontalHeaderItem(1, new QTableWidgetItem(title));
}

// Rebuilds the rows from the stored project. The old rows go first, so a project that is unknown
// or has no items leaves the table empty.
void QProjectEditDlg::Right_ShowProjectTasksInfo(QString& name)
{
    if (name.isEmpty())
        return;
    m_model->removeRows(0, m_model->rowCount());
    QZorvLogic* logic = Logic();
    QProjectInfo project;
    if (!logic || logic->m_schemeTask.GetAProjectInfo(name, project) != 0 || project.items.isEmpty())
        return;
    SetTimeHeader(project.mode == 0 ? ScheduleMode : TourMode);
    for (const QProjectItem& item : project.items) {
        const int row = m_model->rowCount();
        m_model->insertRow(row);
        QTaskInfo task;
        // A task the logic does not find leaves column 0 blank, but the row and its timing stay.
        if (logic->m_schemeTask.GetATaskInfo(int(item.taskId), task) == 0) {
            SetProjectTableData(row, 0, task.name, Qt::EditRole);
            SetProjectTableData(row, 0, task.id, Qt::UserRole);
        }
        // beginTime is in seconds since the epoch, but only its local time of day is shown. The
        // date is dropped here, and BuildProject puts in the current one.
        SetProjectTableData(row, 1,
                            project.mode == 0 ? QDateTime::fromSecsSinceEpoch(qint64(item.beginTime)).toString(TimeFormat)
                                              : QVariant(item.runMinutes),
                            Qt::EditRole);
    }
}

void QProjectEditDlg::on_cmbMode_currentIndexChanged(int index)
{
    if (index != -1)
        SwitchTmDisplayMode(index);
}

// Column 1 cannot mix times and minutes, so a switch with rows present either drops them all or is
// undone. An empty table switches without a question.
void QProjectEditDlg::SwitchTmDisplayMode(int mode)
{
    if (mode == -1 || mode == m_nShownMode)
        return;
    if (m_model->rowCount() > 0) {
        const int answer = QCommon::ShowMsgInfo(
            this, QObject::tr("The project mode has been modified, would you like to cancel previously added task?"),
            QCommon::MsgOk | QCommon::MsgCancel);
        if (answer == QCommon::MsgOk) {
            m_model->removeRows(0, m_model->rowCount());
        } else {
            // There are two modes, so the one not asked for is the one the rows are in. The combo
            // is set back with its signal blocked to keep out of the change slot, and the layout
            // is redone, which also resets the time or interval being entered.
            const int other = mode == ScheduleMode ? TourMode : ScheduleMode;
            const QSignalBlocker blocker(m_ui->cmbMode);
            m_ui->cmbMode->setCurrentIndex(other);
            m_nShownMode = other;
            LayOutMode(other);
            return;
        }
    }
    m_nShownMode = mode;
    LayOutMode(mode);
}

// Touches only labels, header and inputs, not the rows. The input that becomes visible starts
// fresh: the time edit at the current time, the interval empty.
void QProjectEditDlg::LayOutMode(int mode)
{
    const bool schedule = mode == ScheduleMode;
    m_ui->lblPrjTime->setText((schedule ? QObject::tr("Start time") : QObject::tr("Interval Time(Min)"))
                              + QStringLiteral(":"));
    SetTimeHeader(mode);
    m_ui->txtInterval->setVisible(!schedule);
    m_ui->lblIntervalRange->setVisible(!schedule);
    m_ui->timeEdit->setVisible(schedule);
    if (schedule)
        m_ui->timeEdit->setTime(QDateTime::currentDateTime().time());
    else
        m_ui->txtInterval->clear();
}

QString QProjectEditDlg::EnteredTime() const
{
    // Relies on the time edit showing hours and minutes only: 08:30 becomes 08:30:00, the form of
    // TimeFormat.
    return QStringLiteral("%1:00").arg(m_ui->timeEdit->text());
}

void QProjectEditDlg::ShowMessage(const QString& text, QWidget* focus)
{
    QCommon::ShowMsgInfo(this, text, QCommon::MsgOk);
    if (focus)
        focus->setFocus(Qt::OtherFocusReason);
}

// In schedule mode no two rows may have the same start time, whatever their tasks, while one task
// may appear at several times. In tour mode rows may repeat, and just the interval is checked. The
// user has been told the reason whenever this returns false.
bool QProjectEditDlg::ValidateChk(_ProjectEditMode mode)
{
    if (m_ui->cmbTaskName->currentText().isEmpty()) {
        ShowMessage(QObject::tr("Please select a task!"));
        return false;
    }
    // An update skips the row it replaces, or keeping that row's own time would count as a clash.
    // -1 matches no row, so add and insert compare with them all.
    const int leftOut = mode == EditUpdate ? CurrentRow() : -1;
    if (m_nShownMode == ScheduleMode) {
        const QString time = EnteredTime();
        for (int row = 0; row < m_model->rowCount(); ++row) {
            // Times are compared as text, which works only while both sides are in the hh:mm:ss
            // form.
            if (row == leftOut || GetProjectTableData(row, 1, Qt::DisplayRole).toString() != time)
                continue;
            if (GetProjectTableData(row, 0, Qt::DisplayRole).toString() == m_ui->cmbTaskName->currentText())
                ShowMessage(QObject::tr("The task has existed!"), m_ui->cmbTaskName);
            else
                ShowMessage(QObject::tr("The task has existed at this time!"), m_ui->timeEdit);
            return false;
        }
        return true;
    }
    if (m_ui->txtInterval->text().isEmpty()) {
        ShowMessage(QObject::tr("Please input the interval time!"), m_ui->txtInterval);
        return false;
    }
    const int minutes = m_ui->txtInterval->text().toInt();
    if (minutes < IntervalMin || minutes > IntervalMax) {
        ShowMessage(QObject::tr("Please input an integer ranges from 1 to 720!"), m_ui->txtInterval);
        return false;
    }
    return true;
}

// Writes the left inputs to one row: add appends it, insert places it after the current row,
// update overwrites the current row. The cells are filled before the row is selected, because
// selecting it copies them back to the inputs.
void QProjectEditDlg::OnUpdateOrAddItem(_ProjectEditMode mode)
{
    if (!ValidateChk(mode))
        return;
    int row = CurrentRow();
    if (mode == EditAdd) {
        row = m_model->rowCount();
        m_model->insertRow(row);
    } else if (mode == EditInsert) {
        // With row 2 current the new row is 3; with no current row it goes to the top.
        row = row < 0 ? 0 : row + 1;
        m_model->insertRow(row);
    }
    // Only an update with no current row gets here, as add and insert have set a valid row.
    if (row < 0) {
        m_ui->btnDel->setEnabled(false);
        m_ui->btnUpdate->setEnabled(false);
        SetBtnUpDownState(row);
        return;
    }
    const QString taskName = m_ui->cmbTaskName->currentText();
    QTaskInfo task;
    const bool found = Logic() && Logic()->m_schemeTask.GetATaskInfo(taskName, task) == 0;
    SetProjectTableData(row, 0, taskName, Qt::EditRole);
    // BuildProject saves the id, not the shown name, so both must be written together.
    SetProjectTableData(row, 0, found ? task.id : -1, Qt::UserRole);
    SetProjectTableData(row, 1, m_nShownMode == ScheduleMode ? EnteredTime() : m_ui->txtInterval->text(), Qt::EditRole);

    // After an update the next row is loaded, so repeated updates walk down the table. On the last
    // row the selection stays.
    if (mode == EditUpdate && row + 1 < m_model->rowCount()) {
        SelectRow(row + 1);
        Left_ShowSelectTaskInfo();
    } else {
        SelectRow(row);
    }
    m_ui->btnDel->setEnabled(true);
    m_ui->btnUpdate->setEnabled(true);
    SetBtnUpDownState(CurrentRow());
}

void QProjectEditDlg::on_btnAdd_clicked() { OnUpdateOrAddItem(EditAdd); }
void QProjectEditDlg::on_btnInsert_clicked() { OnUpdateOrAddItem(EditInsert); }
void QProjectEditDlg::on_btnUpdate_clicked() { OnUpdateOrAddItem(EditUpdate); }

void QProjectEditDlg::on_tableProjectItem_currentCellChanged(int, int, int, int)
{
    // This also runs when SelectRow moves the current cell from code, not only on a click.
    Left_ShowSelectTaskInfo();
}

// Copies the current row to the inputs and sets the row buttons to match. Without a row the inputs
// keep their values and the focus goes to the project name.
void QProjectEditDlg::Left_ShowSelectTaskInfo()
{
    const int row = CurrentRow();
    if (row < 0) {
        m_ui->txtProjectNa->setFocus(Qt::OtherFocusReason);
        m_ui->btnDel->setEnabled(false);
        m_ui->btnUpdate->setEnabled(false);
        SetBtnUpDownState(row);
        return;
    }
    const QString name = GetProjectTableData(row, 0, Qt::DisplayRole).toString();
    // The exact search comes first to tell apart names that differ only in case; the second
    // ignores case. If both fail, index -1 clears the choice.
    int index = m_ui->cmbTaskName->findText(name, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index < 0)
        index = m_ui->cmbTaskName->findText(name, Qt::MatchFixedString);
    m_ui->cmbTaskName->setCurrentIndex(index);
    const QString timing = GetProjectTableData(row, 1, Qt::DisplayRole).toString();
    // The text is read according to m_nShownMode, so that must already match the rows when one is
    // selected.
    if (m_nShownMode == ScheduleMode)
        m_ui->timeEdit->setTime(QTime::fromString(timing, TimeFormat));
    else
        m_ui->txtInterval->setText(timing);
    m_ui->btnDel->setEnabled(true);
    m_ui->btnUpdate->setEnabled(true);
    SetBtnUpDownState(row);
}

// Row 0 of three gets only Down, row 1 both, row 2 only Up. Fewer than two rows leave nothing to
// move.
void QProjectEditDlg::SetBtnUpDownState(int row)
{
    const int rows = m_model->rowCount();
    if (rows < 2) {
        m_ui->btnUp->setEnabled(false);
        m_ui->btnDown->setEnabled(false);
        return;
    }
    m_ui->btnUp->setEnabled(row != 0);
    m_ui->btnDown->setEnabled(row + 1 != rows);
}

// Exchanges the contents and leaves the rows in place, so the selection does not follow and the
// callers move it themselves. Out of range rows change nothing.
void QProjectEditDlg::Swap(int rowA, int rowB)
{
    const int rows = m_model->rowCount();
    if (rowA < 0 || rowB < 0 || rowA >= rows || rowB >= rows)
        return;
    // The id under UserRole has to travel with the name, or the saved project would run a
    // different task than the one shown.
    for (const auto& [column, role] : {std::pair<int, int>{0, Qt::EditRole}, {0, Qt::UserRole}, {1, Qt::EditRole}}) {
        const QVariant a = GetProjectTableData(rowA, column, role);
        SetProjectTableData(rowA, column, GetProjectTableData(rowB, column, role), role);
        SetProjectTableData(rowB, column, a, role);
    }
}

void QProjectEditDlg::on_btnUp_clicked()
{
    const int row = CurrentRow();
    // Covers no current row (-1) as well as the top row.
    if (row <= 0)
        return;
    Swap(row, row - 1);
    SelectRow(row - 1);
    SetBtnUpDownState(row - 1);
}

void QProjectEditDlg::on_btnDown_clicked()
{
    const int row = CurrentRow();
    if (row < 0 || row + 1 >= m_model->rowCount())
        return;
    Swap(row, row + 1);
    SelectRow(row + 1);
    SetBtnUpDownState(row + 1);
}

void QProjectEditDlg::on_btnDel_clicked()
{
    const int row = CurrentRow();
    if (row < 0)
        return;
    m_model->removeRow(row);
    // This must follow the removal, since the button states depend on the remaining rows and the
    // new current row. Once the last row is gone it disables Delete and Update.
    Left_ShowSelectTaskInfo();
}

// Reads the project back from the table. The mode decides which timing field of an item is filled;
// the other keeps its default.
QProjectInfo QProjectEditDlg::BuildProject() const
{
    QProjectInfo project;
    project.name = m_ui->txtProjectNa->text();
    project.mode = quint16(m_ui->cmbMode->currentIndex() == TourMode ? TourMode : ScheduleMode);
    const QDate today = QDate::currentDate();
    for (int row = 0; row < m_model->rowCount(); ++row) {
        QProjectItem item;
        item.taskId = GetProjectTableData(row, 0, Qt::UserRole).toUInt();
        const QString timing = GetProjectTableData(row, 1, Qt::DisplayRole).toString();
        // The start time is joined to today's date: 08:30:00 is stored as today at 08:30 in epoch
        // seconds. Saving an older project thus moves its start times to today.
        if (project.mode == ScheduleMode)
            item.beginTime = quint32(QDateTime(today, QTime::fromString(timing, TimeFormat)).toSecsSinceEpoch());
        else
            item.runMinutes = timing.toUInt();
        project.items.append(item);
    }
    return project;
}

// Checks the name, then stores the project and closes. Each failed check returns with the dialog
// still open and the rows untouched.
void QProjectEditDlg::on_btnOk_clicked()
{
    const QString name = m_ui->txtProjectNa->text();
    QString bare = name;
    // Removes ordinary and full-width (ideographic) spaces for the test only. A name made of
    // nothing else counts as empty, while other names are saved with their spaces.
    bare.remove(QChar(0x20)).remove(QChar(0x3000));
    if (bare.isEmpty()) {
        ShowMessage(QObject::tr("Project name is empty!"), m_ui->txtProjectNa);
        return;
    }
    // The limit is in UTF-8 bytes, not characters: ten Chinese characters usually take 30.
    if (name.toUtf8().size() > NameMaxBytes) {
        ShowMessage(QStringLiteral("%1: %2").arg(QObject::tr("Project Name"),
                                                 QObject::tr("length can not be more than %1 bytes.").arg(NameMaxBytes)),
                    m_ui->txtProjectNa);
        return;
    }
    QZorvLogic* logic = Logic();
    if (!logic)
        return;
    // An enabled group means a new project, whose name must be unused. An edited project is
    // already stored under its name, so the test would reject each save.
    if (m_ui->grpBoxPrj->isEnabled() && logic->m_schemeTask.ProjectIsExisted(name)) {
        ShowMessage(QObject::tr("Project has existed!"), m_ui->txtProjectNa);
        return;
    }
    QProjectInfo project = BuildProject();
    logic->m_schemeTask.UpdateProject(name, project);
    // The list is refreshed after the store, and only if the parent is the manager dialog.
    if (auto* manager = qobject_cast<QSchemeManageDlg*>(parentWidget()))
        manager->UpdateProjectInfo();
    close();
}

void QProjectEditDlg::on_btnCancel_clicked()
{
    close();
}

QVariant QProjectEditDlg::GetProjectTableData(const int& row, const int& column, int role) const
{
    return m_model->data(m_model->index(row, column), role);
}

bool QProjectEditDlg::SetProjectTableData(const int& row, const int& column, const QVariant& value, int role)
{
    const QModelIndex index = m_model->index(row, column);
    // Each write also centres the cell, so freshly inserted rows need no separate formatting. The
    // result returned is that of the value alone.
    m_model->setData(index, int(Qt::AlignCenter), Qt::TextAlignmentRole);
    return m_model->setData(index, value, role);
}

int QProjectEditDlg::CurrentRow() const
{
    // The table gives -1 when there is no current cell, which callers test as row < 0.
    return m_ui->tableProjectItem->currentRow();
}

void QProjectEditDlg::SelectRow(int row)
{
    m_ui->tableProjectItem->setCurrentCell(row, 0);
}
