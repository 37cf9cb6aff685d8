/*
 * Edits a private copy of one task, with a table that shows one row per camera, ordered by window
 * and then by position in the window. Column 0 of each row carries a key that leads back to the
 * camera's window and position in the copy, so list and table have to change together. A channel
 * dropped from the main window's device tree becomes the selected camera, and Add or Update checks
 * the fields and puts it into the task. OK hands the copy to the scheme store and tells the parent
 * manager dialog; Cancel closes without touching the store.
 */
#include "QTaskEditDlg.h"

#include "ui_QTaskEditDlg.h"

#include "PixmapButtonEx.h"
#include "QColumnFit.h"
#include "QNameField.h"
#include "QWiderForm.h"
#include "QWindowColumnFit.h"
#include "QCommon.h"
#include "QDevInfo.h"
#include "QFormFont.h"
#include "QMainWindowLinks.h"
#include "QSchemeManageDlg.h"
#include "QSystemInfo.h"
#include "QZorvClientApp.h"
#include "QZorvLogic.h"
#include "Singleton.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QIntValidator>
#include <QMimeData>

#include <iterator>
#include <memory>

namespace {

constexpr int StayMin = 5;
constexpr int StayMax = 43200;
constexpr int NoPreset = -1;
// The window counts the editor offers: the wall layouts.
const char* const WallLayouts[] = {"1", "4", "6", "7", "8", "9", "13", "16"};
// Also the index of the first combo entry behind the fixed layouts, where InitData puts a count
// that is no layout.
constexpr int WallLayoutCount = int(std::size(WallLayouts));

const _specialsetting_tag& Special()
{
    return Singleton<QSystemInfo>::instance()->specialSetting;
}

QZorvLogic* Logic()
{
    return QZorvLogic::Active();
}

// Writes to value only on success, so the caller's default survives a failure. A null value just
// asks whether the text is a number.
bool ToInt(const QString& text, int* value)
{
    bool ok = false;
    const int v = text.trimmed().toInt(&ok, 10);
    if (ok && value)
        *value = v;
    return ok;
}

// The device record when the registry holds the device and the channel lies within its channels.
std::unique_ptr<QDevInfo> KnownChannel(quint32 deviceId, int channel)
{
    auto dev = std::make_unique<QDevInfo>();
    if (QZorvLogic* logic = Logic())
        logic->GetDevice(deviceId, *dev);
    // The id in the record decides, not the result of GetDevice. The test against MaxChannels
    // matters because callers index channelInfo with the channel.
    if (dev->nDevId == 0 || dev->nDevId != deviceId || channel < 0 || channel >= dev->nChannelNum
        || channel >= QDevInfo::MaxChannels)
        return nullptr;
    return dev;
}

} // namespace

// Sets up the controls only; InitDialog has to follow to load a task or begin a new one.
QTaskEditDlg::QTaskEditDlg(QWidget* parent)
    : QDlgSkin(parent), m_pUi(new Ui_QTaskEditDlg)
{
    m_pUi->setupUi(this);
    // Before the form fonts are set: a change of window flags resolves every child font again.
    setWindowFlags(windowFlags() | Qt::Dialog);
    QFormFont::Prepare(this);
    setAcceptDrops(true);
    setWndMoveable(this, true);
    const _skinschememanage_tag& skin = Singleton<QSystemInfo>::instance()->sysConfig.skinSchemeManage;
    InitSkinSetting(skin.TaskEdit_MainSettings_BackImage_Up, skin.TaskEdit_MainSettings_BackImage_Over,
                    skin.TaskEdit_MainSettings_BackImage_Down, skin.TaskEdit_MainSettings_BackImage_Disable,
                    skin.TaskEdit_MainSettings_MainWindow_Size, QString());
    PixmapButtonEx* close = CreateSkinBtn(QCommon::StringToRect(skin.TaskEdit_MainButtons_Close_Position),
                                          QObject::tr("Exit"), QString(), QColor());
    connect(close, &QAbstractButton::clicked, this, &QWidget::close);
    CreateTitleLabel(QCommon::StringToRect(skin.TaskEdit_StaticText_TiltleInfo_Position), QObject::tr("Task Edit"),
                     QCommon::StringToColor(skin.TaskEdit_StaticText_TiltleInfo_TextColor), QColor());
    m_pTableModel = m_pUi->tableCtrlMntItem->model();
    QColumnFit::StartNarrow(m_pUi->tableCtrlMntItem);
    QColumnFit::Follow(m_pUi->tableCtrlMntItem);
    // Long device and channel names: the window widens, the table's group and the right edge with it.
    QWindowColumnFit::Follow(this, {m_pUi->tableCtrlMntItem});
    QWiderForm::Follow(this, {close, m_pUi->btnOk, m_pUi->btnCancel}, {m_pUi->groupBox_3});
    {
        // The first item added makes index 0 current. With signals blocked the window list is not
        // filled yet; InitData does that.
        const QSignalBlocker blocker(m_pUi->cmbWndNum);
        for (const char* count : WallLayouts)
            m_pUi->cmbWndNum->addItem(QString::fromLatin1(count));
    }
    // The order is part of the data: the combo index is stored directly as the camera's stream, 0
    // for main and 1 for extra.
    m_pUi->cmbStreamType->addItem(QObject::tr("Main Stream"));
    m_pUi->cmbStreamType->addItem(QObject::tr("Extra Stream"));
    m_pUi->txtDevNa->setEnabled(false);
    m_pUi->txtChnnlNa->setEnabled(false);
    // The two camera fields are where channels are dropped: the drop goes to the dialog.
    m_pUi->txtDevNa->setAcceptDrops(false);
    m_pUi->txtChnnlNa->setAcceptDrops(false);
    // The validator has no range and only keeps out text that is no integer; the limits are
    // checked in Left_GetTaskItem. Five characters are enough for the largest stay, 43200.
    m_pUi->txtTime->setValidator(new QIntValidator(m_pUi->txtTime));
    m_pUi->txtTime->setMaxLength(5);
    m_pUi->txtPreset->setValidator(new QIntValidator(m_pUi->txtPreset));
    m_pUi->txtPreset->setMaxLength(3);
    // The filter clears the N/A text when the field gets the focus, so that a number can be typed.
    m_pUi->txtPreset->installEventFilter(this);
    m_pUi->lblNotice->setText(QObject::tr("Prompt:Drag the channel from the device list of main dialog!"));
    m_nEditMode = EditNone;
    m_nSelDevId = 0;
    m_nSelChannel = 0;
    setRoundMask(5, 7);
    connect(m_pUi->txtTaskNa, &QLineEdit::textChanged, this, &QTaskEditDlg::OnTxtInputChanged);
}

QTaskEditDlg::~QTaskEditDlg()
{
    delete m_pUi;
}

// An empty name starts a new task, any other loads that task from the store. The edit mode is set
// first because ResetTaskShow and InitData both read it. The task is fetched as a copy, so the
// store does not change before OK.
void QTaskEditDlg::InitDialog(QString name)
{
    if (name.isEmpty()) {
        m_nEditMode = EditNew;
        ResetTaskShow();
        InitData();
        m_pUi->txtTaskNa->setFocus(Qt::OtherFocusReason);
        return;
    }
    m_nEditMode = EditExisting;
    ResetTaskShow();
    QZorvLogic* logic = Logic();
    QTaskInfo task;
    if (logic && logic->m_schemeTask.GetATaskInfo(name, task) == 0) {
        m_taskInfo = task;
        InitData();
    }
}

// The channel is used as an index without a check, so dev and channel have to come through
// KnownChannel.
void QTaskEditDlg::ShowCamera(const QDevInfo& dev, int channel)
{
    QNameField::Show(m_pUi->txtDevNa, dev.strTitle);
    QNameField::Show(m_pUi->txtChnnlNa, dev.channelInfo[channel].strName);
}

// Brings the controls back to their empty state but leaves m_taskInfo alone. It serves both the
// opening of a task and the deletion of its last row.
void QTaskEditDlg::ResetTaskShow()
{
    for (QPushButton* button : {m_pUi->btnUp, m_pUi->btnDown, m_pUi->btnDel, m_pUi->btnAdd, m_pUi->btnUpdate})
        button->setEnabled(false);
    m_pTableModel->removeRows(0, m_pTableModel->rowCount());
    m_pUi->cmbWnd->setCurrentIndex(m_pUi->cmbWnd->count() > 0 ? 0 : -1);
    m_pUi->cmbStreamType->setCurrentIndex(0);
    m_pUi->txtPreset->setText(QObject::tr("N/A"));
    QNameField::Show(m_pUi->txtDevNa, QString());
    QNameField::Show(m_pUi->txtChnnlNa, QString());
    m_pUi->txtTime->setText(QStringLiteral("10"));
    m_pUi->grpBoxTask->setEnabled(m_nEditMode != EditExisting);
}

void QTaskEditDlg::InitData()
{
    if (m_nEditMode == EditNew) {
        m_taskInfo = QTaskInfo();
        m_taskInfo.windowCount = 4;
        m_pUi->txtTaskNa->clear();
    } else {
        QNameField::Show(m_pUi->txtTaskNa, m_taskInfo.name);
    }
    const QString count = QString::number(m_taskInfo.windowCount);
    {
        // The entry of an earlier task's odd count goes with that task.
        const QSignalBlocker blocker(m_pUi->cmbWndNum);
        // Odd counts are appended behind the eight layouts, so everything from index 8 on is
        // removed.
        while (m_pUi->cmbWndNum->count() > WallLayoutCount)
            m_pUi->cmbWndNum->removeItem(WallLayoutCount);
    }
    int index = m_pUi->cmbWndNum->findText(count, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index < 0 && m_taskInfo.windowCount > 0) {
        // A stored count that is no wall layout stays as an entry of its own while its task is shown.
        m_pUi->cmbWndNum->addItem(count);
        index = m_pUi->cmbWndNum->count() - 1;
    }
    // The combo signals only a real change of index. If the wanted entry is already current, the
    // slot is called directly, or the window list would keep its old content or stay empty.
    if (index == m_pUi->cmbWndNum->currentIndex())
        on_cmbWndNum_currentIndexChanged(index);
    else
        m_pUi->cmbWndNum->setCurrentIndex(index);
    m_pUi->cmbWnd->setCurrentIndex(m_pUi->cmbWnd->count() > 0 ? 0 : -1);
    // The map runs by ascending window and positions ascend within it, so the rows end up in the
    // order that Data_IsTaskItemExist counts in.
    for (auto window = m_taskInfo.channels.constBegin(); window != m_taskInfo.channels.constEnd(); ++window) {
        for (int position = 0; position < window->size(); ++position)
            List_AddOrUpdateTaskItem(-1, window.key(), position, window->at(position));
    }
    if (m_pTableModel->rowCount() > 0) {
        SelectRow(0);
        m_pUi->btnDel->setEnabled(true);
        m_pUi->btnUpdate->setEnabled(true);
        // Called explicitly because selecting a cell that is already current sends no signal.
        Left_ShowSelectRowInfo(0);
    }
}

// Entry i stands for window i, shown as i + 1, so other methods can use the window index as the
// combo index. Cameras already in the task are not touched when the count changes.
void QTaskEditDlg::on_cmbWndNum_currentIndexChanged(int)
{
    m_pUi->cmbWnd->clear();
    if (m_pUi->cmbWndNum->currentIndex() < 0)
        return;
    const int count = m_pUi->cmbWndNum->currentText().toInt();
    for (int window = 1; window <= count; ++window)
        m_pUi->cmbWnd->addItem(QString::number(window));
}

void QTaskEditDlg::dragEnterEvent(QDragEnterEvent* event)
{
    const QWidget* tree = QMainWindowLinks::DeviceTree(theApp.GetMainDlg());
    // A drag from another application has a null source, which would equal a missing tree, so the
    // tree is tested first.
    if (tree && event->source() == tree)
        event->acceptProposedAction();
    else
        event->ignore();
}

// Takes the decimal channel id that the drag carries as text. The fields and the selection change
// only once the channel is known, so a refused drop leaves the earlier selection in place.
bool QTaskEditDlg::AcceptDroppedChannel(const QString& text)
{
    bool ok = false;
    const quint32 id = text.trimmed().toUInt(&ok, 10);
    if (!ok || id == 0)
        return false;
    const quint32 deviceId = QDevInfo::DevIdOf(id);
    const int channel = int(QDevInfo::InDevicePartOf(id));
    const std::unique_ptr<QDevInfo> dev = KnownChannel(deviceId, channel);
    if (!dev)
        return false;
    ShowCamera(*dev, channel);
    m_nSelDevId = deviceId;
    m_nSelChannel = channel;
    // Add stays enabled until a camera is added, refused as a duplicate, or an update is done; the
    // next accepted drop enables it again.
    m_pUi->btnAdd->setEnabled(true);
    return true;
}

void QTaskEditDlg::dropEvent(QDropEvent* event)
{
    const QWidget* tree = QMainWindowLinks::DeviceTree(theApp.GetMainDlg());
    if (!tree || event->source() != tree)
        return;
    const QPoint at = event->position().toPoint();
    // The drop point is relative to the dialog, the fields' positions to their group box, so the
    // group's position is added. This holds while the fields sit directly in the group and the
    // group directly in the dialog.
    const QPoint group = m_pUi->grpBoxMonitorItem->pos();
    const QRect device(group + m_pUi->txtDevNa->pos(), m_pUi->txtDevNa->size());
    const QRect channel(group + m_pUi->txtChnnlNa->pos(), m_pUi->txtChnnlNa->size());
    if (!device.contains(at) && !channel.contains(at))
        return;
    if (AcceptDroppedChannel(event->mimeData()->text()))
        event->acceptProposedAction();
}

void QTaskEditDlg::ShowMessage(const QString& text, QWidget* focus)
{
    // Set before the message opens, so that the field to correct holds the focus when the dialog
    // is active again.
    if (focus)
        focus->setFocus(Qt::OtherFocusReason);
    QCommon::ShowMsgInfo(this, text, QCommon::MsgOk);
}

// Reads and checks the edit fields. On -1 the two out-parameters may be partly filled, so callers
// use them only after 0. The window is returned from 0: entry 3 gives 2.
int QTaskEditDlg::Left_GetTaskItem(int& window, QTaskChannelInfo& camera)
{
    if (m_pUi->cmbWnd->currentIndex() < 0)
        return -1; // no window to put the camera in
    window = m_pUi->cmbWnd->currentText().toInt() - 1;
    if (m_nSelDevId == 0) {
        ShowMessage(QObject::tr("Please select a camera!"));
        return -1;
    }
    camera.deviceId = m_nSelDevId;
    camera.channel = m_nSelChannel;
    int stay = 0;
    // Text that is no number becomes 0, which lies below StayMin and so leads to the same message
    // as a number out of range.
    if (!ToInt(m_pUi->txtTime->text(), &stay))
        stay = 0;
    if (stay < StayMin || stay > StayMax) {
        ShowMessage(QObject::tr("The stay time should be between %1 seconds and %2 seconds(%3 hours)")
                        .arg(StayMin)
                        .arg(StayMax)
                        .arg(StayMax / 3600),
                    m_pUi->txtTime);
        return -1;
    }
    camera.stay = quint32(stay);
    int preset = 0;
    // A number outside the configured range is refused, whereas text that is no number, such as
    // N/A or an empty field, means no preset.
    if (ToInt(m_pUi->txtPreset->text(), &preset)) {
        if (preset < Special().nPresetMinValue || preset > Special().nPresetMaxValue) {
            ShowMessage(QObject::tr("The presetpoint should be between %1 and %2!")
                            .arg(Special().nPresetMinValue)
                            .arg(Special().nPresetMaxValue),
                        m_pUi->txtPreset);
            return -1;
        }
        camera.preset = preset;
    } else {
        camera.preset = NoPreset;
        m_pUi->txtPreset->setText(QObject::tr("N/A"));
    }
    camera.stream = m_pUi->cmbStreamType->currentIndex();
    return 0;
}

// Compares device and channel only, so the same camera with another stream, stay or preset still
// counts as present. The running index equals the table row: with two cameras in window 0 and one
// in window 3, the last has index 2 and row 2. Passing -1 as skipIndex skips nothing.
bool QTaskEditDlg::Data_IsTaskItemExist(const QTaskChannelInfo& camera, int skipIndex) const
{
    int index = 0;
    for (const QVector<QTaskChannelInfo>& cameras : m_taskInfo.channels) {
        for (const QTaskChannelInfo& entry : cameras) {
            if (index != skipIndex && entry.deviceId == camera.deviceId && entry.channel == camera.channel)
                return true;
            ++index;
        }
    }
    return false;
}

// Appends to the end of the window's list. The camera has to be in m_taskInfo before its row is
// selected, because the selection makes Left_ShowSelectRowInfo look it up there.
void QTaskEditDlg::AddAChannel(int window, QTaskChannelInfo& camera)
{
    QVector<QTaskChannelInfo>& cameras = m_taskInfo.channels[window];
    const int position = int(cameras.size());
    cameras.append(camera);
    const int row = List_AddOrUpdateTaskItem(-1, window, position, camera);
    SelectRow(row);
    SetBtnUpDownEnableState(row);
    m_pUi->btnAdd->setEnabled(false);
    m_pUi->btnDel->setEnabled(true);
    m_pUi->btnUpdate->setEnabled(true);
}

void QTaskEditDlg::on_btnAdd_clicked()
{
    int window = 0;
    QTaskChannelInfo camera;
    if (Left_GetTaskItem(window, camera) != 0)
        return;
    if (Data_IsTaskItemExist(camera, -1)) {
        ShowMessage(QObject::tr("This camera has existed!"));
        m_pUi->btnAdd->setEnabled(false);
        return;
    }
    AddAChannel(window, camera);
}

void QTaskEditDlg::on_btnUpdate_clicked()
{
    const int row = CurrentRow();
    if (row < 0)
        return;
    const quint32 key = RowKeyAt(row);
    int window = 0;
    QTaskChannelInfo camera;
    if (Left_GetTaskItem(window, camera) != 0)
        return;
    // The row itself is skipped, so a camera can be updated with new settings without counting as
    // its own duplicate.
    if (Data_IsTaskItemExist(camera, row)) {
        ShowMessage(QObject::tr("This camera has existed!"));
        return;
    }
    const int oldWindow = WindowOfKey(key);
    const int position = PositionOfKey(key);
    // Guards the direct access below against a key that no longer matches the lists.
    if (!m_taskInfo.channels.contains(oldWindow) || position >= m_taskInfo.channels[oldWindow].size())
        return;
    if (window == oldWindow) {
        m_taskInfo.channels[oldWindow][position] = camera;
        List_AddOrUpdateTaskItem(row, window, position, camera);
        // Moves on to the next row so that a list can be worked through with repeated updates; on
        // the last row the selection stays.
        if (row + 1 < m_pTableModel->rowCount()) {
            SelectRow(row + 1);
            Left_ShowSelectRowInfo(row + 1);
        }
    } else {
        // A camera that changes window is taken out and appended to the other list. Removing the
        // row can select another one and refill the edit fields, which is why window and camera
        // were read beforehand.
        RemoveAChannel();
        AddAChannel(window, camera);
    }
    m_pUi->btnAdd->setEnabled(false);
}

// Removes the camera of the current row from both the list and the table. The row that becomes
// current next can be looked up by its key at once, so the list and the keys are put right before
// the row goes.
void QTaskEditDlg::RemoveAChannel()
{
    const int row = CurrentRow();
    if (row < 0)
        return;
    const quint32 key = RowKeyAt(row);
    const int window = WindowOfKey(key);
    const int position = PositionOfKey(key);
    auto cameras = m_taskInfo.channels.find(window);
    if (cameras != m_taskInfo.channels.end() && position < cameras->size())
        cameras->removeAt(position);
    // Positions behind the removed one move up: deleting position 1 of 0, 1, 2 turns the key of
    // position 2 into 1. Rows are ordered, so only those below can be affected.
    for (int below = row + 1; below < m_pTableModel->rowCount(); ++below) {
        const quint32 other = RowKeyAt(below);
        if (WindowOfKey(other) == window && PositionOfKey(other) > position)
            setTaskTableData(below, 0, RowKey(window, PositionOfKey(other) - 1), Qt::UserRole);
    }
    m_pTableModel->removeRow(row);
}

void QTaskEditDlg::on_btnDel_clicked()
{
    if (CurrentRow() < 0)
        return;
    RemoveAChannel();
    // With the last camera gone, the reset also disables Delete and Update, which need a row.
    if (m_pTableModel->rowCount() == 0)
        ResetTaskShow();
    else
        Left_ShowSelectRowInfo(CurrentRow());
}

// Exchanges two cameras of the same window; rows out of range or in different windows are left as
// they are.
void QTaskEditDlg::Swap(int first, int second)
{
    const int rows = m_pTableModel->rowCount();
    if (first < 0 || second < 0 || first >= rows || second >= rows)
        return;
    const quint32 a = RowKeyAt(first);
    const quint32 b = RowKeyAt(second);
    const int window = WindowOfKey(a);
    if (WindowOfKey(b) != window || !m_taskInfo.channels.contains(window))
        return;
    QVector<QTaskChannelInfo>& cameras = m_taskInfo.channels[window];
    const int pa = PositionOfKey(a);
    const int pb = PositionOfKey(b);
    if (pa >= cameras.size() || pb >= cameras.size())
        return;
    std::swap(cameras[pa], cameras[pb]);
    // The cameras move but the keys stay: the first row keeps position pa and now shows the camera
    // that was at pb.
    List_AddOrUpdateTaskItem(first, window, pa, cameras[pa]);
    List_AddOrUpdateTaskItem(second, window, pb, cameras[pb]);
}

void QTaskEditDlg::on_btnUp_clicked()
{
    const int row = CurrentRow();
    Swap(row, row - 1);
    // The selection follows the moved camera, so repeated clicks carry it further up until it is
    // first in its window.
    SelectRow(row - 1);
    SetBtnUpDownEnableState(row - 1);
}

void QTaskEditDlg::on_btnDown_clicked()
{
    const int row = CurrentRow();
    Swap(row, row + 1);
    // Here too the selection follows the camera, down to the last place in its window.
    SelectRow(row + 1);
    SetBtnUpDownEnableState(row + 1);
}

// Writes one table row and returns its index. A negative row inserts a new one at the place given
// by window and position; otherwise the given row is overwritten and its window number stays as it
// was.
int QTaskEditDlg::List_AddOrUpdateTaskItem(int row, int window, int position, const QTaskChannelInfo& camera)
{
    if (!m_pTableModel)
        return -1;
    const int windowNumber = window + 1;
    if (row < 0) {
        const int rows = m_pTableModel->rowCount();
        row = rows;
        // With rows for windows 1, 1 and 3, position 2 of window 1 goes to row 0 + 2, and a first
        // camera for window 2 goes before the 3, also at row 2. If no such row is found, the new
        // one goes to the end.
        for (int r = 0; r < rows; ++r) {
            const int shown = getTaskTableData(r, 0, Qt::DisplayRole).toInt();
            if (shown == windowNumber) {
                row = r + position;
                break;
            }
            if (shown > windowNumber) {
                row = r;
                break;
            }
        }
        row = qMin(row, rows);
        m_pTableModel->insertRow(row);
        // A table widget item keeps one value for the edit and display roles, so the number set
        // here is what the searches read back as DisplayRole.
        setTaskTableData(row, 0, windowNumber, Qt::EditRole);
    }
    setTaskTableData(row, 0, RowKey(window, position), Qt::UserRole);
    const std::unique_ptr<QDevInfo> dev = KnownChannel(camera.deviceId, camera.channel);
    // An unknown device or channel gives blank names, but the row is still made, because rows and
    // cameras have to match one to one.
    setTaskTableData(row, 1, dev ? dev->strTitle : QString(), Qt::EditRole);
    setTaskTableData(row, 2, dev ? dev->channelInfo[camera.channel].strName : QString(), Qt::EditRole);
    setTaskTableData(row, 3, QStringLiteral("%1").arg(camera.stay), Qt::EditRole);
    const bool preset = camera.preset >= Special().nPresetMinValue && camera.preset <= Special().nPresetMaxValue;
    setTaskTableData(row, 4, preset ? QStringLiteral("%1").arg(camera.preset) : QObject::tr("N/A"), Qt::EditRole);
    const bool known = camera.stream >= 0 && camera.stream < m_pUi->cmbStreamType->count();
    setTaskTableData(row, 5, known ? m_pUi->cmbStreamType->itemText(camera.stream) : QString(), Qt::EditRole);
    return row;
}

// Also runs when code changes the current cell. The row is -1 when none is current, which
// Left_ShowSelectRowInfo ignores.
void QTaskEditDlg::on_tableCtrlMntItem_currentCellChanged(int currentRow, int, int, int)
{
    Left_ShowSelectRowInfo(currentRow);
}

void QTaskEditDlg::Left_ShowSelectRowInfo(int row)
{
    if (row < 0 || row >= m_pTableModel->rowCount())
        return;
    const quint32 key = RowKeyAt(row);
    const int window = WindowOfKey(key);
    const int position = PositionOfKey(key);
    const auto cameras = m_taskInfo.channels.constFind(window);
    if (cameras == m_taskInfo.channels.constEnd() || position >= cameras->size())
        return;
    const QTaskChannelInfo& camera = cameras->at(position);
    // A window beyond the chosen count has no entry, so nothing is selected, and Left_GetTaskItem
    // then refuses until a window is picked.
    m_pUi->cmbWnd->setCurrentIndex(window < m_pUi->cmbWnd->count() ? window : -1);
    if (const std::unique_ptr<QDevInfo> dev = KnownChannel(camera.deviceId, camera.channel)) {
        ShowCamera(*dev, camera.channel);
        m_nSelDevId = camera.deviceId;
        m_nSelChannel = camera.channel;
    }
    m_pUi->txtTime->setText(QString::number(camera.stay));
    m_pUi->txtPreset->setText(camera.preset >= 0 && camera.preset <= 128 ? QString::number(camera.preset)
                                                                          : QObject::tr("N/A"));
    m_pUi->cmbStreamType->setCurrentIndex(camera.stream);
    SetBtnUpDownEnableState(row);
}

// A camera moves only within its window, so each button needs a neighbouring row with the same
// window number. With windows 1, 1, 2, row 1 can go up but not down.
void QTaskEditDlg::SetBtnUpDownEnableState(int row)
{
    const int rows = m_pTableModel->rowCount();
    if (row < 0 || row >= rows) {
        m_pUi->btnUp->setEnabled(false);
        m_pUi->btnDown->setEnabled(false);
        return;
    }
    const int window = getTaskTableData(row, 0, Qt::DisplayRole).toInt();
    m_pUi->btnUp->setEnabled(row > 0 && getTaskTableData(row - 1, 0, Qt::DisplayRole).toInt() == window);
    m_pUi->btnDown->setEnabled(row + 1 < rows && getTaskTableData(row + 1, 0, Qt::DisplayRole).toInt() == window);
}

QVariant QTaskEditDlg::getTaskTableData(const int& row, const int& column, int role) const
{
    return m_pTableModel->data(m_pTableModel->index(row, column), role);
}

bool QTaskEditDlg::setTaskTableData(const int& row, const int& column, const QVariant& value, int role)
{
    const QModelIndex index = m_pTableModel->index(row, column);
    // Alignment is set with each write, so cells of newly inserted rows are centred without a
    // separate step.
    m_pTableModel->setData(index, int(Qt::AlignCenter), Qt::TextAlignmentRole);
    return m_pTableModel->setData(index, value, role);
}

quint32 QTaskEditDlg::RowKeyAt(int row) const
{
    return getTaskTableData(row, 0, Qt::UserRole).toUInt();
}

// Gives -1 when no cell is current; the slots for Update and Delete test for that.
int QTaskEditDlg::CurrentRow() const
{
    return m_pUi->tableCtrlMntItem->currentRow();
}

// A change of the current cell runs the slot that fills the edit fields, so the row's key and the
// camera list have to agree before this is called.
void QTaskEditDlg::SelectRow(int row)
{
    m_pUi->tableCtrlMntItem->setCurrentCell(row, 0);
}

void QTaskEditDlg::OnTxtInputChanged(QString text)
{
    // Setting the shortened text raises textChanged again; that second call finds nothing more to
    // cut and ends the chain.
    const QString cut = QCommon::GetValidByteLenString(text, NameMaxBytes);
    if (cut != text)
        m_pUi->txtTaskNa->setText(cut);
}

void QTaskEditDlg::on_btnOk_clicked()
{
    m_taskInfo.name = m_pUi->txtTaskNa->text();
    // The window count enters the copy only here; until then the combo alone holds the user's
    // choice.
    m_taskInfo.windowCount = m_pUi->cmbWndNum->currentText().toInt();
    QString bare = m_taskInfo.name;
    // Plain and ideographic spaces are removed for the test only, so a name made of nothing else
    // is refused while other names keep their spaces.
    bare.remove(QChar(0x20)).remove(QChar(0x3000));
    if (bare.isEmpty()) {
        ShowMessage(QObject::tr("Task name is empty!"), m_pUi->txtTaskNa);
        return;
    }
    // The limit counts UTF-8 bytes, not characters: a Chinese character usually takes three.
    if (m_taskInfo.name.toUtf8().size() > NameMaxBytes) {
        ShowMessage(QStringLiteral("%1: %2").arg(QObject::tr("Task Name"),
                                                 QObject::tr("length can not be more than %1 bytes.").arg(NameMaxBytes)),
                    m_pUi->txtTaskNa);
        return;
    }
    QZorvLogic* logic = Logic();
    if (!logic)
        return;
    // A task with an id is already in the store and is simply replaced. One without an id needs a
    // name that is still free, since AddTask would overwrite a task of that name.
    if (m_taskInfo.id != 0) {
        logic->m_schemeTask.UpdateTaskInfo(m_taskInfo.name, m_taskInfo);
    } else {
        if (logic->m_schemeTask.TaskIsExisted(m_taskInfo.name)) {
            ShowMessage(QObject::tr("The task has existed!"));
            return;
        }
        logic->m_schemeTask.AddTask(m_taskInfo.name, m_taskInfo);
    }
    // The store is up to date by now, so the manager can read the new state; under a parent of
    // another type this step is skipped.
    if (auto* manager = qobject_cast<QSchemeManageDlg*>(parentWidget()))
        manager->UpdateTaskInfo();
    close();
}

void QTaskEditDlg::on_btnCancel_clicked()
{
    close();
}

bool QTaskEditDlg::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_pUi->txtPreset) {
        // Only text that is no number is cleared, so a preset already entered stays. If the field
        // is left empty, Left_GetTaskItem puts N/A back when it reads it.
        if (event->type() == QEvent::FocusIn && !ToInt(m_pUi->txtPreset->text(), nullptr))
            m_pUi->txtPreset->clear();
        // Returning false lets the field handle the event itself, including the focus change.
        return false;
    }
    return QDlgSkin::eventFilter(watched, event);
}
