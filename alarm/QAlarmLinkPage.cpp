/*
 * Shows a tree of devices with their channels and alarm inputs and edits the policies stored for
 * each of them in m_link. Init copies the linkage document first, then builds the tree and sets
 * its icons from that copy. A tree selection fills the type combo, the chosen type fills the
 * table, and a selected row fills the edit fields. Add, Modify and Delete change m_link at once
 * and then bring the table in line with it. Nothing here hands m_link back to the logic; the owner
 * fetches it through WorkingCopy.
 */
#include "QAlarmLinkPage.h"
#include "XMLAlarmTypeNames.h"

#include "ui_QAlarmLinkPage.h"

#include "QColumnFit.h"
#include "QComboPopupFit.h"
#include "QCommon.h"
#include "QDevInfo.h"
#include "QFormFont.h"
#include "QIconManager.h"
#include "QSystemInfo.h"
#include "QZorvLogic.h"
#include "Singleton.h"
#include "XMLAlarmPolicy.h"
#include "XMLAlarmSource.h"
#include "XMLAlarmType.h"

#include <QEvent>
#include <QIntValidator>
#include <QTreeWidgetItem>

#include <memory>

namespace {

const _specialsetting_tag& Special()
{
    return Singleton<QSystemInfo>::instance()->specialSetting;
}

QIcon Icon(const char* name)
{
    return QIconManager::instance()->value(QString::fromLatin1(name));
}

// Gives an empty string for a type code outside these four, so an unknown type shows as a blank
// entry in the combo.
QString TypeTitle(int type)
{
    switch (type) {
    case XMLAlarmTypeNames::MotionDetect:
        return QObject::tr("Motion Detect");
    case XMLAlarmTypeNames::VideoLost:
        return QObject::tr("Video Loss");
    case XMLAlarmTypeNames::VideoShelter:
        return QObject::tr("Camera Mask");
    case XMLAlarmTypeNames::ExternalAlarm:
        return QObject::tr("External Alarm");
    default:
        return QString();
    }
}

// Both roles have the same value; the column they are used with is what keeps them apart.
constexpr int ActionRole = Qt::UserRole;   // column 0: the policy's action
constexpr int CameraIdRole = Qt::UserRole; // column 1: the camera's channel id

} // namespace

QAlarmLinkPage::QAlarmLinkPage(QWidget* parent)
    : QWidget(parent), m_ui(new Ui_QAlarmLinkPage)
{
    // setupUi also connects the slots named on_widget_signal by name, so renaming a widget or such
    // a slot cuts the connection without a compile error.
    m_ui->setupUi(this);
    QFormFont::Prepare(this);
    m_ui->treeAlarmDev->setColumnCount(1);
    m_ui->treeAlarmDev->setHeaderHidden(true);
    // The one column grows with its longest text and is not squeezed to the tree's width, so long
    // names are reached by scrolling.
    m_ui->treeAlarmDev->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    m_ui->treeAlarmDev->header()->setStretchLastSection(false);

    // The model belongs to the table widget; it is borrowed here and must not be deleted.
    m_model = m_ui->tableExistedAction->model();
    m_ui->tableExistedAction->setColumnWidth(ActionColumn, 120);
    QColumnFit::Follow(m_ui->tableExistedAction);
    QComboPopupFit::Follow(m_ui->cmbChannel);

    // The validator checks what the user types but not text set by setText, which is how the field
    // can show N/A. That text has to fit into the three characters too.
    m_ui->txtPreset->setValidator(new QIntValidator(m_ui->txtPreset));
    m_ui->txtPreset->setMaxLength(3);
    m_ui->txtPreset->installEventFilter(this);
    m_ui->txtStayTime->setValidator(new QIntValidator(m_ui->txtStayTime));
    m_ui->txtStayTime->setMaxLength(5);
}

QAlarmLinkPage::~QAlarmLinkPage()
{
    // The generated form class is a plain object without a Qt parent, so it needs its own delete;
    // the widgets it points to go with the page.
    delete m_ui;
}

// The copy has to come before the tree, because the icons are worked out from m_link. Without an
// active logic m_link keeps its content and the tree stays empty.
void QAlarmLinkPage::Init()
{
    if (QZorvLogic* logic = QZorvLogic::Active())
        logic->CopyAlarmLink(m_link);
    CreateAlarmDevListAndCameraList();
    CheckAllAlarmDiviceConfigState();
    // The first item added to a combo becomes current by itself; this sets the camera choice back
    // to none.
    on_btnCancel_clicked();
}

void QAlarmLinkPage::CreateAlarmDevListAndCameraList()
{
    QTreeWidget* tree = m_ui->treeAlarmDev;
    // Each call deletes one top-level item, which also takes it out of the tree, so the count
    // falls until the loop ends.
    while (tree->topLevelItemCount() > 0)
        RemoveChildren(tree->topLevelItem(0));
    m_ui->cmbChannel->clear();

    QZorvLogic* logic = QZorvLogic::Active();
    if (!logic)
        return;
    QVector<QDevInfo> devices;
    logic->GetAllDevice(devices);
    for (const QDevInfo& dev : devices) {
        // A skipped device gets no node as an alarm source, and its cameras are not offered in
        // cmbChannel either.
        if (QAlarmConfigRules::IsExcludedDeviceType(dev.szDevType, Special().vecDonotAlarmCfgDevType))
            continue;
        auto* device = new QTreeWidgetItem(tree, QStringList(dev.strTitle));
        device->setIcon(0, Icon("DVRConnected"));
        // Decides only whether the cameras can be picked as link targets; the channels appear in
        // the tree as alarm sources either way.
        const bool live = logic->IsOpenRealEnable(dev.szDevType);
        // Keeps the index inside the channel table whatever count the device reports: a negative
        // count gives 0, one that is too large is cut to MaxChannels.
        const int channels = qBound(0, dev.nChannelNum, QDevInfo::MaxChannels);
        for (int c = 0; c < channels; ++c) {
            const QDevChannelInfo& channel = dev.channelInfo[c];
            auto* node = new QTreeWidgetItem(device, QStringList(channel.strName));
            node->setIcon(0, Icon("CameraCfgDisable"));
            // The key holds node kind and source id in one number, which NodeKindOf and SourceIdOf
            // take apart again. Device nodes get no key and are recognised by having no parent.
            node->setData(0, Qt::UserRole, QAlarmConfigRules::NodeKey(QAlarmConfigRules::ChannelNode, channel.nChannelId));
            if (live)
                m_ui->cmbChannel->addItem(QStringLiteral("%1_%2").arg(dev.strTitle, channel.strName),
                                          channel.nChannelId);
        }
        // Alarm inputs become tree nodes only, since a link opens a camera and not an input.
        const int inputs = qBound(0, dev.nAlarmInNum, QDevInfo::MaxAlarmInputs);
        for (int i = 0; i < inputs; ++i) {
            const QDevAlarmChannelInfo& input = dev.alarmInInfo[i];
            auto* node = new QTreeWidgetItem(device, QStringList(input.strName));
            node->setIcon(0, Icon("Alarm"));
            node->setData(0, Qt::UserRole, QAlarmConfigRules::NodeKey(QAlarmConfigRules::InputNode, input.nAlarmChnId));
        }
    }
    tree->setCurrentItem(nullptr);
}

// Deletes the item itself as well as everything below it, so the caller's pointer is dead
// afterwards. Deleting a child detaches it from its parent, which is what ends the loop.
void QAlarmLinkPage::RemoveChildren(QTreeWidgetItem* item)
{
    while (item->childCount() > 0)
        RemoveChildren(item->child(0));
    delete item;
}

void QAlarmLinkPage::CheckAllAlarmDiviceConfigState()
{
    QTreeWidget* tree = m_ui->treeAlarmDev;
    for (int d = 0; d < tree->topLevelItemCount(); ++d) {
        QTreeWidgetItem* device = tree->topLevelItem(d);
        for (int k = 0; k < device->childCount(); ++k)
            CheckAChnlConfigState(device->child(k));
    }
}

// Chooses the icon by whether any alarm type of the source has a policy. Null and device nodes are
// ignored, so callers can pass the tree's current item unchecked.
void QAlarmLinkPage::CheckAChnlConfigState(QTreeWidgetItem* item)
{
    if (!item || !item->parent())
        return;
    const quint32 key = item->data(0, Qt::UserRole).toUInt();
    const quint32 source = QAlarmConfigRules::SourceIdOf(key);
    bool linked = false;
    for (int type : QAlarmConfigRules::AlarmTypesOf(QAlarmConfigRules::NodeKindOf(key)))
        linked = linked || HaveLinkInfo(source, type);
    const bool input = QAlarmConfigRules::NodeKindOf(key) == QAlarmConfigRules::InputNode;
    const char* icon = input ? (linked ? "AlarmCfg" : "Alarm") : (linked ? "CameraCfgEnable" : "CameraCfgDisable");
    item->setData(0, Qt::DecorationRole, Icon(icon));
}

// Sources are looked up by their id as decimal text, so id 10001 is searched as "10001". A type
// entry without policies counts as not linked, the same as a missing one.
bool QAlarmLinkPage::HaveLinkInfo(unsigned long sourceId, int type) const
{
    const XMLAlarmSource* source = m_link.getSource(QByteArray::number(quint64(sourceId)).constData());
    const XMLAlarmType* entry = source ? source->getAlarmType(static_cast<unsigned char>(type)) : nullptr;
    return entry && entry->policyCount() > 0;
}

// Returns a pointer into m_link, or null when nothing or a device node is selected; kind is then
// left untouched. With noCreate a missing source also gives null, otherwise it is added.
XMLAlarmSource* QAlarmLinkPage::GetAlarmSourceOfSelTreeItem(int* kind, bool noCreate)
{
    const QTreeWidgetItem* item = m_ui->treeAlarmDev->currentItem();
    if (!item || !item->parent())
        return nullptr;
    const quint32 key = item->data(0, Qt::UserRole).toUInt();
    if (kind)
        *kind = QAlarmConfigRules::NodeKindOf(key);
    const QByteArray id = QByteArray::number(QAlarmConfigRules::SourceIdOf(key));
    XMLAlarmSource* source = m_link.getSource(id.constData());
    if (!source && !noCreate)
        source = m_link.addSource(id.constData());
    return source;
}

// Turns the combo index into a type code through the list for the node's kind, then finds that
// type's entry under the selected source. Add passes false to create what is missing; display,
// Modify and Delete pass true so that they leave no empty entries behind.
XMLAlarmType* QAlarmLinkPage::GetAlarmTypeOfSelTreeItem(bool noCreate)
{
    const int index = m_ui->cmbAlarmType->currentIndex();
    if (index < 0)
        return nullptr;
    int kind = -1;
    XMLAlarmSource* source = GetAlarmSourceOfSelTreeItem(&kind, noCreate);
    const int type = QAlarmConfigRules::AlarmTypeAt(kind, index);
    if (!source || type < 0)
        return nullptr;
    XMLAlarmType* entry = source->getAlarmType(static_cast<unsigned char>(type));
    if (!entry && !noCreate)
        entry = source->addAlarmType(static_cast<unsigned char>(type));
    return entry;
}

void QAlarmLinkPage::on_treeAlarmDev_currentItemChanged(QTreeWidgetItem*, QTreeWidgetItem*)
{
    ShowSelectTreeItemInfo();
}

void QAlarmLinkPage::ShowSelectTreeItemInfo()
{
    // Has to run before the branches below, because it enables btnAdd, which the branch for no
    // source must leave disabled.
    on_btnCancel_clicked();
    QComboBox* types = m_ui->cmbAlarmType;
    // Clearing and refilling the combo would otherwise run FillTable for passing indexes. The
    // direct call at the end fills the table once, even if the index ends up the same as before.
    const QSignalBlocker blocker(types);
    types->clear();

    const QTreeWidgetItem* item = m_ui->treeAlarmDev->currentItem();
    if (!item || !item->parent()) {
        m_ui->btnAdd->setEnabled(false);
        m_ui->btnCancel->setEnabled(false);
        m_ui->tableExistedAction->setRowCount(0);
        types->setEnabled(false);
        return;
    }
    m_ui->btnAdd->setEnabled(true);
    m_ui->btnCancel->setEnabled(true);

    const quint32 key = item->data(0, Qt::UserRole).toUInt();
    const int kind = QAlarmConfigRules::NodeKindOf(key);
    const QVector<int> codes = QAlarmConfigRules::AlarmTypesOf(kind);
    for (int code : codes)
        types->addItem(TypeTitle(code));
    // Only a channel lets the user choose the type; for an alarm input the combo stays fixed on
    // its first entry.
    types->setEnabled(kind == QAlarmConfigRules::ChannelNode);

    // Opens on the first type that already has policies, so an existing setup is visible at once.
    // If only the third type is linked, chosen becomes 2; with none linked it stays 0.
    int chosen = 0;
    if (kind == QAlarmConfigRules::ChannelNode) {
        for (int i = 0; i < codes.size(); ++i) {
            if (HaveLinkInfo(QAlarmConfigRules::SourceIdOf(key), codes[i])) {
                chosen = i;
                break;
            }
        }
    }
    types->setCurrentIndex(chosen);
    FillTable(chosen);
}

void QAlarmLinkPage::on_cmbAlarmType_currentIndexChanged(int index)
{
    FillTable(index);
}

void QAlarmLinkPage::FillTable(int typeIndex)
{
    if (typeIndex < 0)
        return;
    m_ui->tableExistedAction->setRowCount(0);
    on_btnCancel_clicked();
    // Looks up without creating, so browsing through sources and types does not change m_link.
    const XMLAlarmType* entry = GetAlarmTypeOfSelTreeItem(true);
    if (!entry)
        return;
    // A policy whose device is not found gets no row, so a row number need not equal the policy's
    // index. Modify and Delete therefore identify a policy by camera id and action.
    for (int k = 0; k < entry->policyCount(); ++k)
        List_UpdateOrAddItem(-1, *entry->policyAt(k));
}

// A negative row appends, any other row is overwritten. Nothing is added or changed when the
// camera id is not a number or its device cannot be found.
void QAlarmLinkPage::List_UpdateOrAddItem(int row, const XMLAlarmPolicy& policy)
{
    bool ok = false;
    const quint32 cameraId = QByteArray(policy.cameraId).toUInt(&ok, 10);
    const quint32 deviceId = QDevInfo::DevIdOf(cameraId);
    // A camera id is the device id times 10000 plus the channel: for 120003 and device 12 the
    // channel is 3.
    const int channel = int(cameraId - deviceId * 10000u);

    QZorvLogic* logic = QZorvLogic::Active();
    auto dev = std::make_unique<QDevInfo>();
    if (logic && ok)
        logic->GetDevice(deviceId, *dev);
    // Id 0 stands for no device, so it is refused even when deviceId is 0 too, which the
    // comparison alone would let through.
    if (dev->nDevId == 0 || dev->nDevId != deviceId)
        return;

    if (row < 0) {
        row = m_ui->tableExistedAction->rowCount();
        m_ui->tableExistedAction->insertRow(row);
    }
    const bool record = policy.action == 1;
    // A camera beyond the device's present channel count keeps its row but has no name.
    const QString name = channel < qBound(0, dev->nChannelNum, QDevInfo::MaxChannels)
                             ? dev->channelInfo[channel].strName
                             : QString();
    const int presetMax = QAlarmConfigRules::EffectivePresetMax(Special().nPresetMaxValue);
    // A stored preset outside the configured range is shown as N/A, not as its number.
    const bool hasPreset = policy.prePoint >= Special().nPresetMinValue && policy.prePoint <= presetMax;

    SetTableItemData(row, ActionColumn, record ? QObject::tr("Record") : QObject::tr("Monitor"), Qt::EditRole);
    // Keeps the action as a number beside the translated caption, so RowAction does not depend on
    // the language. Any action other than 1 is stored as 0.
    SetTableItemData(row, ActionColumn, record ? 1 : 0, ActionRole);
    SetTableItemData(row, CameraIdColumn, QString::fromUtf8(policy.cameraId), Qt::EditRole);
    SetTableItemData(row, CameraIdColumn, cameraId, CameraIdRole);
    SetTableItemData(row, CameraNameColumn, name, Qt::EditRole);
    SetTableItemData(row, PresetColumn, hasPreset ? QVariant(int(policy.prePoint)) : QVariant(QObject::tr("N/A")),
                     Qt::EditRole);
    SetTableItemData(row, StayColumn, int(policy.stay), Qt::EditRole);
}

QVariant QAlarmLinkPage::GetTableItemData(const int& row, const int& column, int role) const
{
    return m_model->data(m_model->index(row, column), role);
}

// Centres the cell on each write; the result tells only whether the value itself was set.
bool QAlarmLinkPage::SetTableItemData(const int& row, const int& column, const QVariant& value, int role)
{
    const QModelIndex index = m_model->index(row, column);
    m_model->setData(index, int(Qt::AlignCenter), Qt::TextAlignmentRole);
    return m_model->setData(index, value, role);
}

int QAlarmLinkPage::RowAction(int row) const
{
    return GetTableItemData(row, ActionColumn, ActionRole).toInt();
}

// Gives the id text exactly as the policy holds it, which is the form updatePolicy and delPolicy
// are called with.
QByteArray QAlarmLinkPage::RowCameraIdText(int row) const
{
    return GetTableItemData(row, CameraIdColumn, Qt::DisplayRole).toString().toUtf8();
}

void QAlarmLinkPage::on_tableExistedAction_currentCellChanged(int, int, int, int)
{
    ShowSelectTableRowInfo();
}

void QAlarmLinkPage::ShowSelectTableRowInfo()
{
    const int row = m_ui->tableExistedAction->currentRow();
    // Emptying the table also changes the current cell and leaves no row to load.
    if (row < 0)
        return;
    const quint32 cameraId = GetTableItemData(row, CameraIdColumn, CameraIdRole).toUInt();
    // findData gives -1 for a camera that is not in the combo, which leaves the choice empty
    // although the row shows the camera.
    m_ui->cmbChannel->setCurrentIndex(m_ui->cmbChannel->findData(cameraId));
    m_ui->txtPreset->setText(GetTableItemData(row, PresetColumn, Qt::DisplayRole).toString());
    m_ui->txtStayTime->setText(GetTableItemData(row, StayColumn, Qt::DisplayRole).toString());
    m_ui->btnModify->setEnabled(true);
    m_ui->btnDelete->setEnabled(true);
}

// Checks the edit fields together with the rows already in the table; row is the one being edited,
// or -1 for a new policy. Returns true only if the check passed; otherwise the user has seen the
// message and the focus is on a field to correct.
bool QAlarmLinkPage::GetAddOrUpdateData(XMLAlarmPolicy& policy, int row)
{
    QAlarmConfigRules::PolicyInput input;
    input.cameraChosen = m_ui->cmbChannel->currentIndex() >= 0;
    input.cameraId = m_ui->cmbChannel->currentData().toUInt();
    input.preset = m_ui->txtPreset->text();
    input.stay = m_ui->txtStayTime->text();

    QVector<QAlarmConfigRules::PolicyRow> rows;
    for (int r = 0; r < m_ui->tableExistedAction->rowCount(); ++r)
        rows.append({RowAction(r) == 1, GetTableItemData(r, CameraIdColumn, CameraIdRole).toUInt()});

    const int presetMin = Special().nPresetMinValue;
    const int presetMax = Special().nPresetMaxValue;
    const QAlarmConfigRules::PolicyCheck check =
        QAlarmConfigRules::CheckPolicy(input, rows, row, presetMin, presetMax, policy);
    // With any other result the preset was accepted, so a field without a number is shown as N/A,
    // even if the stay was then refused.
    const bool presetRead = check != QAlarmConfigRules::NoCamera && check != QAlarmConfigRules::PresetOutOfRange;
    if (presetRead && !QAlarmConfigRules::ToInt(input.preset, nullptr))
        m_ui->txtPreset->setText(QObject::tr("N/A"));
    if (check == QAlarmConfigRules::PolicyOk)
        return true;

    QCommon::ShowMsgInfo(this, QAlarmConfigRules::PolicyCheckMessage(check, presetMin, presetMax), QCommon::MsgOk);
    QWidget* focus = m_ui->cmbChannel;
    if (check == QAlarmConfigRules::PresetOutOfRange)
        focus = m_ui->txtPreset;
    else if (check == QAlarmConfigRules::StayOutOfRange)
        focus = m_ui->txtStayTime;
    focus->setFocus(Qt::OtherFocusReason);
    return false;
}

// The input is checked before the source and type entries are created, so refused input leaves no
// empty entries in m_link.
void QAlarmLinkPage::on_btnAdd_clicked()
{
    if (m_ui->cmbAlarmType->currentIndex() < 0)
        return;
    if (m_ui->tableExistedAction->rowCount() >= QZorvLogic::m_nVideoWndMaxCount) {
        QCommon::ShowMsgInfo(this, QAlarmConfigRules::TooManyCamerasMessage(), QCommon::MsgOk);
        return;
    }
    XMLAlarmPolicy policy;
    if (!GetAddOrUpdateData(policy, -1))
        return;
    XMLAlarmType* entry = GetAlarmTypeOfSelTreeItem(false);
    if (!entry)
        return;
    entry->addPolicy(policy);
    List_UpdateOrAddItem(-1, policy);
    CheckAChnlConfigState(m_ui->treeAlarmDev->currentItem());
    const int last = m_ui->tableExistedAction->rowCount() - 1;
    // Selecting the new row loads it into the edit fields through the cell-changed slot and
    // enables Modify and Delete. There may be no row if the camera's device was not found.
    if (last >= 0)
        m_ui->tableExistedAction->setCurrentCell(last, ActionColumn);
    m_ui->tableExistedAction->viewport()->setFocus(Qt::OtherFocusReason);
}

void QAlarmLinkPage::on_btnModify_clicked()
{
    const int row = m_ui->tableExistedAction->currentRow();
    if (row < 0 || m_ui->cmbAlarmType->currentIndex() < 0)
        return;
    XMLAlarmPolicy policy;
    if (!GetAddOrUpdateData(policy, row))
        return;
    XMLAlarmType* entry = GetAlarmTypeOfSelTreeItem(true);
    if (!entry)
        return;
    // The old policy is found by the id and action still shown in the row, so both must be read
    // before FillTable empties the table.
    entry->updatePolicy(RowCameraIdText(row).constData(), policy, -1, RowAction(row));
    FillTable(m_ui->cmbAlarmType->currentIndex());
    if (row < m_ui->tableExistedAction->rowCount())
        m_ui->tableExistedAction->setCurrentCell(row, ActionColumn);
    m_ui->tableExistedAction->viewport()->setFocus(Qt::OtherFocusReason);
}

void QAlarmLinkPage::on_btnDelete_clicked()
{
    const int row = m_ui->tableExistedAction->currentRow();
    if (row < 0)
        return;
    if (XMLAlarmType* entry = GetAlarmTypeOfSelTreeItem(true))
        entry->delPolicy(RowCameraIdText(row).constData(), -1, RowAction(row));
    FillTable(m_ui->cmbAlarmType->currentIndex());
    const int rows = m_ui->tableExistedAction->rowCount();
    if (rows > 0) {
        // Selects the row that moved up, or the new last one: deleting row 2 of three leaves two
        // rows and selects row 1.
        m_ui->tableExistedAction->setCurrentCell(qMin(row, rows - 1), ActionColumn);
        ShowSelectTableRowInfo();
    } else {
        on_btnCancel_clicked();
    }
    // The source loses its linked icon only when no type has a policy left.
    CheckAChnlConfigState(m_ui->treeAlarmDev->currentItem());
}

// Resets the edit fields only and leaves the table and m_link alone. Modify and Delete stay off
// until a row is loaded again.
void QAlarmLinkPage::on_btnCancel_clicked()
{
    m_ui->txtPreset->clear();
    m_ui->txtStayTime->setText(QStringLiteral("20"));
    m_ui->cmbChannel->setCurrentIndex(-1);
    m_ui->btnAdd->setEnabled(true);
    m_ui->btnModify->setEnabled(false);
    m_ui->btnDelete->setEnabled(false);
}

bool QAlarmLinkPage::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_ui->txtPreset) {
        // Removes N/A when the user enters the field, so a number can be typed straight away.
        // Returning false lets the field handle the event as usual.
        if (event->type() == QEvent::FocusIn && !QAlarmConfigRules::ToInt(m_ui->txtPreset->text(), nullptr))
            m_ui->txtPreset->clear();
        return false;
    }
    return QWidget::eventFilter(watched, event);
}
