/*
 * Shows the arming flags of one device at a time as a table of check boxes and writes clicks
 * straight into the working copy m_enable. Init fills the device list and the copy; selecting a
 * device rebuilds the table from its record, with video channels and alarm inputs sharing the row
 * numbers. Edits come back through the model's itemChanged signal, so m_ready and m_placingItems
 * mark the times when a change comes from the code and not from the operator.
 */
#include "QAlarmEnablePage.h"

#include "ui_QAlarmEnablePage.h"

#include "QAlarmConfigRules.h"
#include "QCheckBoxHeader.h"
#include "QColumnFit.h"
#include "QDevInfo.h"
#include "QFormFont.h"
#include "QSystemInfo.h"
#include "QZorvLogic.h"
#include "Singleton.h"
#include "XMLAlarmDevice.h"
#include "XMLAlarmTypeNames.h"

#include <QScopedValueRollback>
#include <QStandardItemModel>

namespace {

// The arming document finds devices by the decimal text of their id: 12 becomes "12".
QByteArray DeviceKey(quint32 id)
{
    return QByteArray::number(id);
}

// The item has no owner until setItem hands it to the model. Not editable refers to the text; the
// box can still be clicked.
QStandardItem* CheckItem(bool checked)
{
    auto* item = new QStandardItem;
    item->setCheckable(true);
    item->setEditable(false);
    item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    return item;
}

} // namespace

QAlarmEnablePage::QAlarmEnablePage(QWidget* parent)
    : QWidget(parent), m_ui(new Ui_QAlarmEnablePage)
{
    m_ui->setupUi(this);
    QFormFont::Prepare(this);
    m_header = new QCheckBoxHeader(Qt::Horizontal, m_ui->tableDevAalrmInfo);
    m_header->setCheckBoxIndex({MotionColumn, LossColumn, MaskColumn, InputColumn});
    m_ui->tableDevAalrmInfo->setHorizontalHeader(m_header);

    // The page is the parent of the model and deletes it, which is why the destructor frees just
    // m_ui.
    m_model = new QStandardItemModel(0, ColumnCount, this);
    m_ui->tableDevAalrmInfo->setModel(m_model);

    m_header->setDefaultAlignment(Qt::AlignCenter);
    m_ui->tableDevAalrmInfo->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_ui->tableDevAalrmInfo->verticalHeader()->hide();
    m_ui->tableDevAalrmInfo->verticalHeader()->setDefaultSectionSize(20);
    const int widths[ColumnCount] = {100, 140, 120, 140, 140};
    for (int column = 0; column < ColumnCount; ++column)
        m_ui->tableDevAalrmInfo->setColumnWidth(column, widths[column]);
    QColumnFit::Follow(m_ui->tableDevAalrmInfo);

    const QString titles[ColumnCount] = {QObject::tr("Video channel"), QObject::tr("Motion Detect"),
                                         QObject::tr("Video Loss"), QObject::tr("Camera Mask"),
                                         QObject::tr("External Alarm")};
    for (int column = 0; column < ColumnCount; ++column)
        m_model->setHeaderData(column, Qt::Horizontal, titles[column]);

    connect(m_model, &QStandardItemModel::itemChanged, this, &QAlarmEnablePage::tableItemChanged);
    connect(m_header, &QCheckBoxHeader::checkAllRows, this, &QAlarmEnablePage::OnSelectAllRows);
}

QAlarmEnablePage::~QAlarmEnablePage()
{
    delete m_ui;
}

void QAlarmEnablePage::Init()
{
    // Until this is true again, tableItemChanged ignores changes, so building the first table adds
    // no device record to the copy.
    m_ready = false;
    m_ui->lstDev->clear();

    QZorvLogic* logic = QZorvLogic::Active();
    QVector<QDevInfo> devices;
    if (logic)
        logic->GetAllDevice(devices);
    for (const QDevInfo& dev : devices) {
        if (QAlarmConfigRules::IsExcludedDeviceType(
                dev.szDevType, Singleton<QSystemInfo>::instance()->specialSetting.vecDonotAlarmCfgDevType))
            continue;
        auto* item = new QListWidgetItem(dev.strTitle, m_ui->lstDev);
        item->setData(Qt::UserRole, dev.nDevId);
    }

    // The copy has to be refreshed before a row is selected, because the selection builds the
    // table from it. Without an active logic the copy keeps its earlier content.
    if (logic)
        logic->CopyAlarmEnable(m_enable);
    // setChecked does not emit clicked, so showing the state does not run the slots that write it.
    m_ui->chkMDEnable->setChecked(m_enable.getTypeEnable(XMLAlarmTypeNames::MotionDetect) != 0);
    m_ui->chkEAEnable->setChecked(m_enable.getTypeEnable(XMLAlarmTypeNames::ExternalAlarm) != 0);
    m_ui->chkCMEnable->setChecked(m_enable.getTypeEnable(XMLAlarmTypeNames::VideoShelter) != 0);
    m_ui->chkVLEnable->setChecked(m_enable.getTypeEnable(XMLAlarmTypeNames::VideoLost) != 0);

    if (m_ui->lstDev->count() > 0)
        m_ui->lstDev->setCurrentRow(0);
    else
        ClearTable();
    // Builds the table whether or not the selection emitted currentRowChanged; with an empty list
    // it returns at once.
    ShowSelAlarmDeviceInfo();
    m_ready = true;
}

void QAlarmEnablePage::ClearTable()
{
    m_model->removeRows(0, m_model->rowCount());
    for (int column = MotionColumn; column <= InputColumn; ++column)
        m_header->setCheckState(column, false);
}

bool QAlarmEnablePage::CurrentDeviceId(quint32& id) const
{
    const QListWidgetItem* item = m_ui->lstDev->currentItem();
    if (!item)
        return false;
    // The id was stored under UserRole when Init filled the list.
    id = item->data(Qt::UserRole).toUInt();
    return true;
}

void QAlarmEnablePage::ShowSelAlarmDeviceInfo()
{
    quint32 id = 0;
    if (!CurrentDeviceId(id))
        return;
    m_model->removeRows(0, m_model->rowCount());

    QZorvLogic* logic = QZorvLogic::Active();
    auto dev = std::make_unique<QDevInfo>();
    if (logic)
        logic->GetDevice(id, *dev);
    // An id of 0 is taken as no such device; the table and the header boxes are then emptied.
    if (dev->nDevId == 0) {
        ClearTable();
        return;
    }

    const int channels = qBound(0, dev->nChannelNum, QDevInfo::MaxChannels);
    const int inputs = qBound(0, dev->nAlarmInNum, QDevInfo::MaxAlarmInputs);
    // The longer list sets the row count. With 16 channels and 4 inputs there are 16 rows, and
    // rows 4 to 15 have no item in the input column.
    m_model->insertRows(0, qMax(channels, inputs));
    const XMLAlarmDevice* record = m_enable.getDevice(DeviceKey(id).constData());

    int checked[ColumnCount] = {};
    for (int c = 0; c < channels; ++c) {
        auto* name = new QStandardItem(dev->channelInfo[c].strName);
        name->setEditable(false);
        m_model->setItem(c, NameColumn, name);
        const XMLAlarmChannel* flags = record ? &record->channels[c] : nullptr;
        // The order must match MotionColumn, LossColumn and MaskColumn, since k is added to
        // MotionColumn below. A device without a record shows its flags unchecked.
        const bool on[] = {flags && flags->motion == 1, flags && flags->lost == 1, flags && flags->cover == 1};
        for (int k = 0; k < 3; ++k) {
            PlaceItem(c, MotionColumn + k, CheckItem(on[k]));
            checked[MotionColumn + k] += on[k] ? 1 : 0;
        }
    }
    for (int i = 0; i < inputs; ++i) {
        const bool on = record && record->outside[i] != 0;
        PlaceItem(i, InputColumn, CheckItem(on));
        // Naming the placed input item is a change of it: a device without a record gets an empty one.
        m_model->setData(m_model->index(i, InputColumn), dev->alarmInInfo[i].strName, Qt::DisplayRole);
        checked[InputColumn] += on ? 1 : 0;
    }
    // A header box is ticked when all its channels are: 3 of 4 leaves it clear, and so does a
    // device with no channels.
    for (int column = MotionColumn; column <= MaskColumn; ++column)
        m_header->setCheckState(column, checked[column] > 0 && checked[column] == channels);
    m_header->setCheckState(InputColumn, checked[InputColumn] > 0 && checked[InputColumn] == inputs);
}

// The model takes ownership of the item. The guard ends with this call, so later changes of the
// same item are handled as edits again.
void QAlarmEnablePage::PlaceItem(int row, int column, QStandardItem* item)
{
    // setItem reports the new item through itemChanged; showing a flag is not an edit of it.
    const QScopedValueRollback<bool> placing(m_placingItems, true);
    m_model->setItem(row, column, item);
}

// Cells without an item are left out of the count, so 4 checked inputs in a table of 16 rows still
// count as all.
bool QAlarmEnablePage::JudgeIsSelectAll(short column) const
{
    int items = 0;
    int checked = 0;
    for (int row = 0; row < m_model->rowCount(); ++row) {
        const QStandardItem* item = m_model->item(row, column);
        if (!item)
            continue;
        ++items;
        checked += item->checkState() == Qt::Checked ? 1 : 0;
    }
    return checked > 0 && items > 0 && checked == items;
}

// Stores a changed check box in the current device's record. The row serves as channel or input
// index, depending on the column.
void QAlarmEnablePage::tableItemChanged(QStandardItem* item)
{
    if (!m_ready || m_placingItems || !item || item->column() == NameColumn)
        return;
    quint32 id = 0;
    if (!CurrentDeviceId(id))
        return;
    const QByteArray key = DeviceKey(id);
    XMLAlarmDevice* record = m_enable.getDevice(key.constData());
    // The first edit of a device without a record creates one; if that fails, the change is not
    // stored.
    if (!record)
        record = m_enable.addDevice(key.constData());
    if (!record)
        return;

    const int row = item->row();
    const uint8_t on = item->checkState() == Qt::Checked ? 1 : 0;
    switch (item->column()) {
    case MotionColumn:
        if (row < XMLAlarmDevice::MaxChannels)
            record->channels[row].motion = on;
        break;
    case LossColumn:
        if (row < XMLAlarmDevice::MaxChannels)
            record->channels[row].lost = on;
        break;
    case MaskColumn:
        if (row < XMLAlarmDevice::MaxChannels)
            record->channels[row].cover = on;
        break;
    case InputColumn:
        if (row < XMLAlarmDevice::MaxInputs)
            record->outside[row] = on;
        break;
    default:
        return;
    }
    // Keeps the header box in step after a single click as well as during a select-all.
    m_header->setCheckState(item->column(), JudgeIsSelectAll(short(item->column())));
}

// Writes no flags itself: each item whose state changes comes back through tableItemChanged, which
// stores it and judges the header again. Ticking three clear rows gives 1 of 3, 2 of 3, then 3 of
// 3, so the header box ends ticked after the last row.
void QAlarmEnablePage::OnSelectAllRows(int column, bool on)
{
    for (int row = 0; row < m_model->rowCount(); ++row) {
        if (QStandardItem* item = m_model->item(row, column))
            item->setCheckState(on ? Qt::Checked : Qt::Unchecked);
    }
}

// Changes the switch of a whole alarm type in the working copy; the flags of the devices stay as
// they are.
void QAlarmEnablePage::SetTypeEnable(unsigned char type, bool on)
{
    m_enable.setTypeEnable(type, on ? 1 : 0);
}

void QAlarmEnablePage::on_chkEAEnable_clicked()
{
    SetTypeEnable(XMLAlarmTypeNames::ExternalAlarm, m_ui->chkEAEnable->isChecked());
}

void QAlarmEnablePage::on_chkCMEnable_clicked()
{
    SetTypeEnable(XMLAlarmTypeNames::VideoShelter, m_ui->chkCMEnable->isChecked());
}

void QAlarmEnablePage::on_chkVLEnable_clicked()
{
    SetTypeEnable(XMLAlarmTypeNames::VideoLost, m_ui->chkVLEnable->isChecked());
}

void QAlarmEnablePage::on_chkMDEnable_clicked()
{
    SetTypeEnable(XMLAlarmTypeNames::MotionDetect, m_ui->chkMDEnable->isChecked());
}

// The row argument is not needed, because the current item is read from the list.
void QAlarmEnablePage::on_lstDev_currentRowChanged(int)
{
    ShowSelAlarmDeviceInfo();
}
