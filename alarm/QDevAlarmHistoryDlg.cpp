/*
 * Lists stored alarms in one table that serves two modes, switched by chkSearch. In live mode a
 * timer adds new alarms for the chosen type button and device; in search mode the table holds the
 * result of one query by type, device, channel and time. Both ways end in UpdateAlarmTable, which
 * puts rows on top, keeps to the row limit and changes the row colour with the date. m_lastDate
 * and m_nColorIndex carry that colouring from one batch to the next. Init starts the timer, and
 * OnExit stops it.
 */
#include "QDevAlarmHistoryDlg.h"

#include "ui_QDevAlarmHistoryDlg.h"

#include "LogicMessages.h"
#include "PixmapButtonEx.h"
#include "QAlarm.h"
#include "QColumnFit.h"
#include "QComboPopupFit.h"
#include "QCommon.h"
#include "QDevInfo.h"
#include "QFormFont.h"
#include "QLogicEvent.h"
#include "QSystemInfo.h"
#include "QZorvLogic.h"
#include "Singleton.h"

#include <QDateTime>
#include <QMouseEvent>

#include <memory>

namespace {

constexpr int TitleStripHeight = 30;
// Stands for no date yet: an alarm of any other date counts as a new day, so the first row after a
// reset switches the colour.
const QDate FirstDate(2000, 1, 1);

const _systemconfig_tag& Config()
{
    return Singleton<QSystemInfo>::instance()->sysConfig;
}

const _skinalarmhistory_tag& Skin()
{
    return Config().skinAlarmHistory;
}

QZorvLogic* Logic()
{
    return QZorvLogic::Active();
}

// The index order must match TypeFilterValue, TypeButtons and the numbers passed to ChooseType,
// since one index is used for all of them.
QString TypeFilterText(int index)
{
    switch (index) {
    case 0:
        return QObject::tr("All Alarms");
    case 1:
        return QObject::tr("External Alarm");
    case 2:
        return QObject::tr("Motion Detect");
    case 3:
        return QObject::tr("Video Loss");
    case 4:
        return QObject::tr("Camera Mask");
    default:
        return QObject::tr("Other Alarms");
    }
}

} // namespace

// Turns a filter index into the type code the alarm store is queried with: index 3 gives 0x2103,
// captioned Video Loss. An index out of range falls back to all alarms.
int QDevAlarmHistoryDlg::TypeFilterValue(int index)
{
    static const int values[TypeFilterCount] = {QAlarm::AllAlarms, 0x2101, 0x2102, 0x2103, 0x2104, QAlarm::OtherAlarms};
    return index >= 0 && index < TypeFilterCount ? values[index] : QAlarm::AllAlarms;
}

QDevAlarmHistoryDlg::QDevAlarmHistoryDlg(QWidget* parent)
    : QDlgSkin(parent), m_ui(new Ui_QDevAlarmHistoryDlg)
{
    m_ui->setupUi(this);
    // Before the form fonts are set: a change of window flags resolves every child font again.
    setWindowFlags(windowFlags() | Qt::Dialog);
    QFormFont::Prepare(this);
    const _skinalarmhistory_tag& skin = Skin();
    InitSkinSetting(skin.AlarmHistory_MainSettings_BackImage_Up, skin.AlarmHistory_MainSettings_BackImage_Over,
                    skin.AlarmHistory_MainSettings_BackImage_Down, skin.AlarmHistory_MainSettings_BackImage_Disable,
                    skin.AlarmHistory_MainSettings_MainWindow_Size, QString());
    setWndMoveable(this, true);

    m_pExitButton = CreateSkinBtn(QCommon::StringToRect(skin.AlarmHistory_MainButtons_Close_Position),
                                  QObject::tr("Exit"), QString(), QColor());
    m_pExitButton->setAccessibleName(QObject::tr("Exit"));
    connect(m_pExitButton, &QAbstractButton::clicked, this, &QDevAlarmHistoryDlg::OnExit);
    m_pSwitchButton = CreateSkinBtn(QCommon::StringToRect(skin.AlarmHistory_MainButtons_SizeSwitch_Position),
                                    QObject::tr("Switch"), QString(), QColor());
    m_pSwitchButton->setAccessibleName(QObject::tr("Switch"));
    connect(m_pSwitchButton, &QAbstractButton::clicked, this, [this] { OnSwitchSize(); });
    CreateTitleLabel(QCommon::StringToRect(skin.AlarmHistory_StaticText_TiltleInfo_Position), QObject::tr("Alarm Record"),
                     QCommon::StringToColor(skin.AlarmHistory_StaticText_TiltleInfo_TextColor), QColor());

    // Borrowed from the table widget, which owns it.
    m_model = m_ui->tableResult->model();
    // The dialog starts in live mode, where the search fields are off and the search button clears
    // the table.
    m_ui->chkSearch->setChecked(false);
    m_ui->grpBox->setEnabled(false);
    m_ui->btnSearch->setText(QObject::tr("Clear All"));

    // All four fields start from one reading of the clock; switching to search mode later moves
    // only the end forward.
    const QDateTime now = QDateTime::currentDateTime();
    for (QDateEdit* edit : {m_ui->dtEditStart, m_ui->dtEditEnd}) {
        QCommon::SetDateEditCtrlRange(edit);
        edit->setDate(now.date());
        QCommon::InitCalendarLanguage(edit);
    }
    m_ui->tmEditStart->setTime(now.time());
    m_ui->tmEditEnd->setTime(now.time());

    const int widths[] = {60, 140, 560, 80};
    for (int column = 0; column < 4; ++column)
        m_ui->tableResult->setColumnWidth(column, widths[column]);
    m_ui->tableResult->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    QColumnFit::Follow(m_ui->tableResult);
    for (QComboBox* combo : {m_ui->cmbDevice, m_ui->cmbSearchDev, m_ui->cmbSearchChnl})
        QComboPopupFit::Follow(combo);

    {
        // The first item added would become current and run the channel list slot before the
        // dialog is set up.
        const QSignalBlocker blocker(m_ui->cmbSearchType);
        for (int index = 0; index < TypeFilterCount; ++index)
            m_ui->cmbSearchType->addItem(TypeFilterText(index), TypeFilterValue(index));
    }

    m_bComboReady = false;
    m_nTypeIndex = 0;
    m_nLastDevice = 0;
    m_nColorIndex = 0;
    m_lastDate = FirstDate;
    SetBtnCheckedStates(0);
    // Only connected here; the timer runs from Init on, and only if that finds live mode.
    connect(&m_refreshTimer, &QTimer::timeout, this, &QDevAlarmHistoryDlg::OnRefreshHistory);
    resize(QCommon::StringToSize(skin.AlarmHistory_MainSettings_MainWindow_Size).expandedTo(minimumSize()));
}

QDevAlarmHistoryDlg::~QDevAlarmHistoryDlg()
{
    m_refreshTimer.stop();
    delete m_ui;
}

// The position in this list is the filter index, which SetBtnCheckedStates compares against.
QVector<QPushButton*> QDevAlarmHistoryDlg::TypeButtons() const
{
    return {m_ui->btnAllAlarm, m_ui->btnEA, m_ui->btnMD, m_ui->btnVL, m_ui->btnCM, m_ui->btnOther};
}

bool QDevAlarmHistoryDlg::IsSearchMode() const
{
    return m_ui->chkSearch->isChecked();
}

// Follows the store's own maximum, so the table need not hold more rows than there are alarms
// kept.
int QDevAlarmHistoryDlg::RowLimit() const
{
    const QZorvLogic* logic = Logic();
    return logic ? logic->m_alarm.MaxAlarmNum() : QAlarm::DefaultMaxAlarmNum;
}

// To be called when the dialog is opened. In search mode the last query is run again and the timer
// is not started.
void QDevAlarmHistoryDlg::Init()
{
    if (IsSearchMode()) {
        on_btnSearch_clicked();
        return;
    }
    RefreshAlarmList(false);
    // The interval is set in seconds and is at least one: 5 gives 5000 ms, while 0 or a negative
    // value gives 1000 ms and not a timer that fires without pause.
    m_refreshTimer.start(qMax(1, Config().nAlarmHistoryRefreshInterval) * 1000);
}

bool QDevAlarmHistoryDlg::SetTableItemData(const int& row, const int& column, const QVariant& value, int role)
{
    return m_model->setData(m_model->index(row, column), value, role);
}

void QDevAlarmHistoryDlg::ClearTable()
{
    m_model->removeRows(0, m_model->rowCount());
}

// With onlyNew, adds the alarms that came in since the last read; otherwise the table is rebuilt.
// Does nothing in search mode, so timer ticks leave a search result alone.
void QDevAlarmHistoryDlg::RefreshAlarmList(bool onlyNew)
{
    if (IsSearchMode())
        return;
    QZorvLogic* logic = Logic();
    if (!logic)
        return;
    const int type = TypeFilterValue(m_nTypeIndex);
    // While this is false the combo's slot ignores index changes, so refilling the list cannot
    // start a second refresh inside this one.
    m_bComboReady = false;
    InitCmbDeviceList(m_ui->cmbDevice);
    m_bComboReady = true;
    const quint32 device = m_ui->cmbDevice->currentData().toUInt();

    bool readNew = onlyNew;
    // Rebuilding the list can change the device: if the chosen one has logged out, the combo falls
    // back to All Device. The rows shown then belong to another filter, so even a timer tick has
    // to reload everything.
    if (!onlyNew || device != m_nLastDevice) {
        ClearTable();
        m_lastDate = FirstDate;
        m_nColorIndex = 0;
        readNew = false;
    }
    QVector<QAlarmInfo> alarms;
    logic->m_alarm.GetAlarmInfo(type, device, alarms, readNew);
    {
        QMutexLocker lock(&m_tableMutex);
        UpdateAlarmTable(alarms);
    }
    m_nLastDevice = device;
}

// Refills the list with the logged-in devices, ordered by id, and keeps the selected device if it
// is still there. Signals are blocked, so a caller with a dependent channel list must refresh that
// itself.
void QDevAlarmHistoryDlg::InitCmbDeviceList(QComboBox* combo)
{
    const quint32 remembered = combo->currentIndex() >= 0 ? combo->currentData().toUInt() : 0;
    const QSignalBlocker blocker(combo);
    combo->clear();
    // Id 0 stands for all devices, here and in the queries.
    combo->addItem(QObject::tr("All Device"), 0u);
    QVector<QDevInfo> devices;
    if (QZorvLogic* logic = Logic())
        logic->m_devManager.GetAllLoginedDevice(devices);
    std::sort(devices.begin(), devices.end(),
              [](const QDevInfo& a, const QDevInfo& b) { return a.nDevId < b.nDevId; });
    for (const QDevInfo& dev : devices)
        combo->addItem(dev.strTitle, dev.nDevId);
    // findData gives -1 when the remembered device is gone, which selects All Device.
    const int kept = combo->findData(remembered);
    combo->setCurrentIndex(kept >= 0 ? kept : 0);
}

// Lists the alarm inputs or the channels of the chosen search device, depending on the search
// type. For All Device the list stays empty, which the search takes as any channel.
void QDevAlarmHistoryDlg::InitCmbChannelList()
{
    if (m_ui->cmbSearchDev->currentIndex() < 0)
        return;
    QComboBox* channels = m_ui->cmbSearchChnl;
    const QSignalBlocker blocker(channels);
    channels->clear();
    const quint32 id = m_ui->cmbSearchDev->currentData().toUInt();
    QZorvLogic* logic = Logic();
    if (id == 0 || !logic)
        return;
    auto dev = std::make_unique<QDevInfo>();
    logic->GetDevice(id, *dev);
    if (dev->nDevId != id)
        return;
    // External alarms come from inputs, the other types from video channels, so each has its own
    // count and names.
    const bool inputs = m_ui->cmbSearchType->currentData().toInt() == 0x2101;
    const int count = inputs ? qBound(0, dev->nAlarmInNum, QDevInfo::MaxAlarmInputs)
                             : qBound(0, dev->nChannelNum, QDevInfo::MaxChannels);
    for (int i = 0; i < count; ++i) {
        QString name = inputs ? dev->alarmInInfo[i].strName : dev->channelInfo[i].strName;
        // An unnamed entry is numbered from 1, while its item data counts from 0: the first one
        // reads Channel1 and carries 0, the value compared with nChannelNo.
        if (name.isEmpty())
            name = QStringLiteral("%1%2").arg(inputs ? QObject::tr("AlarmChannel") : QObject::tr("Channel")).arg(i + 1);
        channels->addItem(name, i);
    }
    channels->setCurrentIndex(count > 0 ? 0 : -1);
}

void QDevAlarmHistoryDlg::SetBtnCheckedStates(int index)
{
    const QVector<QPushButton*> buttons = TypeButtons();
    for (int k = 0; k < buttons.size(); ++k)
        buttons[k]->setChecked(k == index);
}

// The store filters by type and device; channel and time are filtered here, and the order of the
// store is kept. Channel 0xFFFFFFFF matches any channel. The time range applies only if both ends
// are valid.
void QDevAlarmHistoryDlg::DoQueryAlarmInfo(int type, unsigned int deviceId, unsigned int channel,
                                           const QDateTime& start, const QDateTime& end,
                                           QVector<QAlarmInfo>& result)
{
    result.clear();
    QZorvLogic* logic = Logic();
    if (!logic)
        return;
    QVector<QAlarmInfo> all;
    all.reserve(RowLimit());
    logic->m_alarm.GetAlarmInfo(type, deviceId, all, false);
    const bool bounded = start.isValid() && end.isValid();
    const qint64 from = bounded ? start.toSecsSinceEpoch() : 0;
    const qint64 to = bounded ? end.toSecsSinceEpoch() : 0;
    for (const QAlarmInfo& alarm : all) {
        if (channel != 0xFFFFFFFFu && quint32(alarm.nChannelNo) != channel)
            continue;
        // Both ends belong to the range, and a start later than the end matches nothing.
        if (bounded && (qint64(alarm.nAlarmTime) < from || qint64(alarm.nAlarmTime) > to))
            continue;
        result.append(alarm);
    }
}

// Inserts at row 0 while walking the list backwards, so the first alarm of the list ends on top.
// Rows are numbered from the bottom, where 1 is.
void QDevAlarmHistoryDlg::UpdateAlarmTable(const QVector<QAlarmInfo>& alarms)
{
    if (alarms.isEmpty())
        return;
    const int limit = RowLimit();
    const int shown = m_model->rowCount();
    if (shown + alarms.size() > limit) {
        // Makes room by dropping rows from the bottom. With 95 rows, 10 new alarms and a limit of
        // 100, excess is 10 - 100 + 95 = 5: rows 90 to 94 go and 90 remain. The qMin stops it from
        // removing more rows than there are.
        const int excess = qMin(shown, int(alarms.size()) - limit + shown);
        m_model->removeRows(shown - excess, excess);
        // The lowest numbers went with the removed rows, so the rest are counted anew down to 1.
        for (int row = 0; row < m_model->rowCount(); ++row)
            SetTableItemData(row, 0, m_model->rowCount() - row, Qt::DisplayRole);
        // With no row left there is no previous day to compare with.
        if (m_model->rowCount() == 0)
            m_lastDate = FirstDate;
    }
    const QColor colours[2] = {QCommon::StringToColor(Skin().AlarmHistory_TableView_TableView_ColorRow_1_Back),
                               QCommon::StringToColor(Skin().AlarmHistory_TableView_TableView_ColorRow_2_Back)};
    for (auto it = alarms.crbegin(); it != alarms.crend(); ++it) {
        if (m_model->rowCount() >= limit)
            break;
        m_model->insertRow(0);
        const QDateTime time = QDateTime::fromSecsSinceEpoch(qint64(it->nAlarmTime));
        // Rows of one day share a colour and the next day gets the other one. After a reset the
        // index is 0, so the first day shown takes colour 1.
        if (time.date() != m_lastDate) {
            m_lastDate = time.date();
            m_nColorIndex = 1 - m_nColorIndex;
        }
        // The count already includes the new row, so it gets the highest number and the rows below
        // keep theirs.
        SetTableItemData(0, 0, m_model->rowCount(), Qt::DisplayRole);
        SetTableItemData(0, 1, time.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")), Qt::DisplayRole);
        SetTableItemData(0, 2, it->strAlarmText, Qt::DisplayRole);
        SetTableItemData(0, 3, QString(), Qt::DisplayRole);
        for (int column = 0; column < 4; ++column)
            SetTableItemData(0, column, colours[m_nColorIndex], Qt::BackgroundRole);
    }
}

// Remembers the index for later timer refreshes and reloads the table at once, since its rows
// belong to the old type.
void QDevAlarmHistoryDlg::ChooseType(int index)
{
    m_nTypeIndex = index;
    SetBtnCheckedStates(index);
    RefreshAlarmList(false);
}

// The numbers are filter indexes in the order of TypeButtons.
void QDevAlarmHistoryDlg::on_btnAllAlarm_clicked() { ChooseType(0); }
void QDevAlarmHistoryDlg::on_btnEA_clicked() { ChooseType(1); }
void QDevAlarmHistoryDlg::on_btnMD_clicked() { ChooseType(2); }
void QDevAlarmHistoryDlg::on_btnVL_clicked() { ChooseType(3); }
void QDevAlarmHistoryDlg::on_btnCM_clicked() { ChooseType(4); }
void QDevAlarmHistoryDlg::on_btnOther_clicked() { ChooseType(5); }

void QDevAlarmHistoryDlg::on_cmbDevice_currentIndexChanged(int)
{
    if (m_bComboReady)
        RefreshAlarmList(false);
}

void QDevAlarmHistoryDlg::on_cmbSearchDev_currentIndexChanged(int)
{
    InitCmbChannelList();
}

void QDevAlarmHistoryDlg::on_cmbSearchType_currentIndexChanged(int)
{
    // Switching to or from external alarms exchanges inputs and channels in the list.
    InitCmbChannelList();
}

// Has two jobs. In live mode it empties the table but leaves the stored alarms alone; in search
// mode it runs the query from the search fields.
void QDevAlarmHistoryDlg::on_btnSearch_clicked()
{
    if (!IsSearchMode()) {
        QMutexLocker lock(&m_tableMutex);
        ClearTable();
        return;
    }
    const quint32 device = m_ui->cmbSearchDev->currentData().toUInt();
    // No selected channel, as with All Device, becomes the value that matches any channel.
    const quint32 channel = m_ui->cmbSearchChnl->currentIndex() >= 0 ? m_ui->cmbSearchChnl->currentData().toUInt()
                                                                      : 0xFFFFFFFFu;
    const int type = m_ui->cmbSearchType->currentData().toInt();
    const QDateTime start(m_ui->dtEditStart->date(), m_ui->tmEditStart->time());
    const QDateTime end(m_ui->dtEditEnd->date(), m_ui->tmEditEnd->time());
    QVector<QAlarmInfo> result;
    DoQueryAlarmInfo(type, device, channel, start, end, result);
    // The date and colour are reset before the rows go in, so the same result is coloured the same
    // way each time.
    m_lastDate = FirstDate;
    ClearTable();
    m_nColorIndex = 0;
    UpdateAlarmTable(result);
}

void QDevAlarmHistoryDlg::on_chkSearch_clicked()
{
    const bool search = IsSearchMode();
    m_ui->grpBox->setEnabled(search);
    m_ui->btnSearch->setText(search ? QObject::tr("Search") : QObject::tr("Clear All"));
    m_ui->cmbDevice->setEnabled(!search);
    // In search mode only the checked type button stays enabled, so the live filter cannot be
    // changed meanwhile.
    for (QPushButton* button : TypeButtons())
        button->setEnabled(!search || button->isChecked());
    ClearTable();
    if (search) {
        const QDateTime now = QDateTime::currentDateTime();
        m_ui->dtEditEnd->setDate(now.date());
        m_ui->tmEditEnd->setTime(now.time());
        // The device list has to come first, because the channel list is built from its selection
        // and the blocked signals do not trigger that.
        InitCmbDeviceList(m_ui->cmbSearchDev);
        InitCmbChannelList();
    }
}

void QDevAlarmHistoryDlg::OnRefreshHistory()
{
    RefreshAlarmList(true);
}

void QDevAlarmHistoryDlg::OnExit()
{
    // Stops the refreshes while the dialog is closed; Init starts them again.
    m_refreshTimer.stop();
    close();
}

// Keeps the search lists up to date when a device connects or disconnects. Live mode needs nothing
// here, since each refresh rebuilds its own device list. The cast below is valid only after the
// type check.
void QDevAlarmHistoryDlg::customEvent(QEvent* event)
{
    if (event->type() != QEvent::Type(QLogicEvent::EventType))
        return;
    const auto* logicEvent = static_cast<QLogicEvent*>(event);
    if (logicEvent->message == MsgDevConnectInfoChange && IsSearchMode()) {
        InitCmbDeviceList(m_ui->cmbSearchDev);
        InitCmbChannelList();
    }
}

void QDevAlarmHistoryDlg::resizeEvent(QResizeEvent* event)
{
    QDlgSkin::resizeEvent(event);
    const _skinalarmhistory_tag& skin = Skin();
    placeTitleButtons(m_pExitButton, skin.AlarmHistory_MainButtons_Close_Position, m_pSwitchButton,
                      skin.AlarmHistory_MainButtons_SizeSwitch_Position);
    applyStateRoundMask();
}

void QDevAlarmHistoryDlg::mouseDoubleClickEvent(QMouseEvent* event)
{
    // The strip at the top works like the switch button; double clicks below it are ignored here.
    if (event->button() == Qt::LeftButton && event->position().y() < TitleStripHeight)
        OnSwitchSize();
}
