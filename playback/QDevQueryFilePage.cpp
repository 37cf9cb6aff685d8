/*
 * Searches one day of a device's recordings, lists the hits in a table and passes chosen ones on
 * for replay or download. Init must run before use: it fills the device box and sets m_bReady,
 * which lets the combo slots act. Choosing a device fills the channels, and a search then runs
 * either by file, with one row per recording, or by time, with one row for the whole span. Both
 * paths append to the model and to m_vecRecords in the same order, so a row number indexes its
 * record; play, double-click and download depend on that.
 */
#include "QDevQueryFilePage.h"

#include "ui_QDevQueryFilePage.h"

#include "QCardDlg.h"
#include "QCheckBoxHeader.h"
#include "QColumnFit.h"
#include "QCommon.h"
#include "QFormFont.h"
#include "QRecordPlayChoice.h"
#include "QRecordQueryRules.h"
#include "QRecordTimeText.h"
#include "QReplaySlotView.h"
#include "QZorvClientApp.h"
#include "QZorvClientDlg.h"
#include "QZorvLogic.h"
#include "Singleton.h"

#include <QCoreApplication>
#include <QStandardItemModel>

#include <cstring>

namespace {

QZorvLogic* Logic()
{
    return Singleton<QZorvLogic>::instance();
}

NET_TIME NetTime(const QDate& day, const QTime& time)
{
    return NET_TIME{uint32_t(day.year()), uint32_t(day.month()), uint32_t(day.day()),
                    uint32_t(time.hour()), uint32_t(time.minute()), uint32_t(time.second())};
}

// The main window's openers; -101 while there is no main window (no playback grid).
int OpenThroughMainWindow(quint32 deviceId, QVector<NET_RECORDFILE_INFO>& records)
{
    QZorvClientDlg* main = theApp.GetMainDlg();
    if (!main)
        return QZorvLogic::PlayBackNoWindow;
    if (records.size() == 1)
        return main->OpenOneNetReplay(-1, deviceId, records.first());
    return main->OpenMutlNetReplay(-1, deviceId, records);
}

} // namespace

QDevQueryFilePage::QDevQueryFilePage(QWidget* parent)
    : QWidget(parent)
    , ui(new Ui::QDevQueryFilePage)
    , m_opener(&OpenThroughMainWindow)
{
    ui->setupUi(this);
    QFormFont::Prepare(this);

    ui->cmbFileType->addItems({QObject::tr("Record"), QObject::tr("Alarm"), QObject::tr("Motion"), QObject::tr("Card")});
    // setupUi has already connected the on_ slots by name, so filling this box can call
    // on_cmbCardType_currentIndexChanged while m_pCardDlg does not exist yet; the m_bReady check
    // there has to stop it.
    ui->cmbCardType->addItems({QObject::tr("Card"), QObject::tr("Field")});

    ui->dateEdit->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    QCommon::InitCalendarLanguage(ui->dateEdit);
    QCommon::SetDateEditCtrlRange(ui->dateEdit);

    ui->cmbDevNa->setAccessibleName(QStringLiteral("Device"));
    ui->cmbDevChnnl->setAccessibleName(QStringLiteral("Channel"));
    ui->dateEdit->setAccessibleName(QStringLiteral("Date"));

    ui->btnAddChnnl->setEnabled(false);
    ui->btnDelChnnl->setEnabled(false);

    SetUpResultTable();

    connect(m_pModel, &QStandardItemModel::itemChanged, this, &QDevQueryFilePage::tableItemChanged);
    // clicked comes from user clicks, not from setChecked, so code that sets a radio button must
    // show or hide wgtQueryFile itself, as Init and on_chkMultiChnnl_clicked do.
    connect(ui->rdoQueryByFile, &QRadioButton::clicked, this, &QDevQueryFilePage::OnQueryModeChanged);
    connect(ui->rdoQueryByDateTime, &QRadioButton::clicked, this, &QDevQueryFilePage::OnQueryModeChanged);
    connect(ui->cmbFileType, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &QDevQueryFilePage::OnFileTypeChanged);
    connect(ui->cmbDevNa, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &QDevQueryFilePage::OnCmbDevNaChanged);

    // The page is the dialog's parent, so Qt deletes the dialog with the page.
    m_pCardDlg = new QCardDlg(this);
    m_pCardDlg->hide();
    // Hiding leaves the state alone: the search still reads whether rdoQueryByDateTime is checked.
    ui->btnDownload->hide();
    ui->rdoQueryByDateTime->hide();
    ui->grpBoxMultiChnl->hide();
}

QDevQueryFilePage::~QDevQueryFilePage()
{
    delete ui;
}

void QDevQueryFilePage::SetUpResultTable()
{
    m_pHeader = new QCheckBoxHeader(Qt::Horizontal, ui->tableResultCtrl);
    m_pHeader->setCheckBoxIndex({ColumnNumber});
    ui->tableResultCtrl->setHorizontalHeader(m_pHeader);
    connect(m_pHeader, &QCheckBoxHeader::checkAllRows, this, &QDevQueryFilePage::OnSelectAllRows);

    m_pModel = new QStandardItemModel(0, ColumnCount, this);
    ui->tableResultCtrl->setModel(m_pModel);
    // The macro only marks the texts for the translation tools; the lookup happens in the loop
    // below and must use the same "QObject" context. Titles and widths are in column order, so a
    // new column needs an entry in both arrays.
    const char* const titles[ColumnCount] = {QT_TRANSLATE_NOOP("QObject", "SN"), QT_TRANSLATE_NOOP("QObject", "Start Time"),
                                             QT_TRANSLATE_NOOP("QObject", "End Time"),
                                             QT_TRANSLATE_NOOP("QObject", "Length(KB)"),
                                             QT_TRANSLATE_NOOP("QObject", "Record Type")};
    const int widths[ColumnCount] = {65, 120, 120, 80, 120};
    for (int column = 0; column < ColumnCount; ++column) {
        m_pModel->setHeaderData(column, Qt::Horizontal, QCoreApplication::translate("QObject", titles[column]));
        ui->tableResultCtrl->setColumnWidth(column, widths[column]);
    }
    // The widths above are minima: a column grows to its header's and cells' texts.
    QColumnFit::Follow(ui->tableResultCtrl);
    m_pHeader->setDefaultAlignment(Qt::AlignCenter);
    m_pHeader->setHighlightSections(false);
    ui->tableResultCtrl->verticalHeader()->setDefaultSectionSize(20);
    ui->tableResultCtrl->verticalHeader()->hide();
    // This stops text editing only; the check boxes in the number column can still be toggled.
    ui->tableResultCtrl->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ui->tableResultCtrl->setSelectionBehavior(QAbstractItemView::SelectRows);
    ui->tableResultCtrl->setTabKeyNavigation(false);
}

void QDevQueryFilePage::SetReplayOpener(ReplayOpener opener)
{
    // An empty opener restores the default, so m_opener can always be called without a test.
    m_opener = opener ? std::move(opener) : ReplayOpener(&OpenThroughMainWindow);
}

void QDevQueryFilePage::Init()
{
    // Filling an empty combo box selects its first item and fires currentIndexChanged. With the
    // flag down, OnCmbDevNaChanged ignores that, so no channels are loaded and no offline message
    // appears for a device nobody chose.
    m_bReady = false;
    ui->rdoQueryByFile->setChecked(true);
    ui->wgtQueryFile->show();
    ui->wgtQueryCard->hide();
    ui->cmbFileType->setCurrentIndex(QRecordQueryRules::KindRecord);
    // Called by hand because setCurrentIndex emits nothing when the index stays the same, and the
    // search type and the card widget must be right in either case.
    OnFileTypeChanged(ui->cmbFileType->currentIndex());

    // The default span is the whole of yesterday, from its first to its last second.
    ui->dateEdit->setDate(QDate::currentDate().addDays(-1));
    const QString timeFormat = QStringLiteral("hh:mm:ss");
    ui->dtimeStart->setTime(QTime::fromString(QStringLiteral("00:00:00"), timeFormat));
    ui->dtimeEnd->setTime(QTime::fromString(QStringLiteral("23:59:59"), timeFormat));

    ui->cmbDevNa->clear();
    ui->cmbDevChnnl->clear();
    ui->listChnnlCtrl->clear();
    m_pModel->removeRows(0, m_pModel->rowCount());

    QVector<QDevInfo> devices;
    Logic()->GetAllDevice(devices);
    for (const QDevInfo& device : devices)
        ui->cmbDevNa->addItem(device.strTitle, QVariant::fromValue(uint(device.nDevId)));
    // The first addItem selected a device by itself; going back to -1 leaves the choice to the
    // user.
    ui->cmbDevNa->setCurrentIndex(-1);
    m_bReady = true;
}

quint32 QDevQueryFilePage::ChosenDeviceId() const
{
    // 0 stands for "no device", which QCardDlg::Init takes as an order to empty its lists.
    if (ui->cmbDevNa->currentIndex() < 0)
        return 0;
    return ui->cmbDevNa->currentData(Qt::UserRole).toUInt();
}

void QDevQueryFilePage::FillChannels(quint32 deviceId, bool reportOffline)
{
    QDevInfo device;
    Logic()->GetDevice(deviceId, device);
    // Cleared before the login test, so an offline device does not keep showing channels of the
    // one chosen before.
    ui->cmbDevChnnl->clear();
    if (device.nLoginState != 1) {
        if (reportOffline)
            ShowMessage(QObject::tr("Device has not logged in"));
        return;
    }
    // The bound keeps the loop inside channelInfo, whatever channel number the device reports.
    const int channels = qBound(0, int(device.nChannelNum), int(QDevInfo::MaxChannels));
    // Each item carries an id that combines device and channel. DevIdOf and NumberOf take it apart
    // again, which lets the bound list mix channels of several devices.
    for (int channel = 0; channel < channels; ++channel)
        ui->cmbDevChnnl->addItem(device.channelInfo[channel].strName,
                                 QVariant::fromValue(uint(QDevInfo::ChannelId(deviceId, channel))));
    ui->cmbDevChnnl->setCurrentIndex(channels > 0 ? 0 : -1);
}

void QDevQueryFilePage::OnCmbDevNaChanged(int index)
{
    if (index == -1 || !m_bReady)
        return;
    FillChannels(ui->cmbDevNa->itemData(index, Qt::UserRole).toUInt(), true);
}

void QDevQueryFilePage::OnUpdateDevChnlInfo(quint32 deviceId)
{
    // Only the device on display is refreshed, and without the offline message. Refilling puts the
    // channel choice back to the first one.
    if (ui->cmbDevNa->currentIndex() < 0 || ChosenDeviceId() != deviceId)
        return;
    FillChannels(deviceId, false);
}

void QDevQueryFilePage::OnFileTypeChanged(int index)
{
    // The card type counts here too, so the search type is worked out again whenever either box
    // changes.
    m_nSearchType = QRecordQueryRules::SearchTypeOf(index, ui->cmbCardType->currentIndex());
    ui->wgtQueryCard->setVisible(index == QRecordQueryRules::KindCard);
}

void QDevQueryFilePage::on_cmbCardType_currentIndexChanged(int index)
{
    if (!m_bReady)
        return;
    // Init gives the dialog the new mode without showing it, so GetCardInfo returns the matching
    // form even if the user never opens the dialog.
    m_pCardDlg->Init(index, ChosenDeviceId());
    m_nSearchType = QRecordQueryRules::SearchTypeOf(QRecordQueryRules::KindCard, index);
}

void QDevQueryFilePage::on_btnConfig_clicked()
{
    // Run before each showing, because the device may have changed since the last Init; lists
    // already loaded for the same device are not fetched again.
    m_pCardDlg->Init(ui->cmbCardType->currentIndex(), ChosenDeviceId());
    m_pCardDlg->show();
}

void QDevQueryFilePage::OnQueryModeChanged()
{
    ui->wgtQueryFile->setVisible(ui->rdoQueryByFile->isChecked());
}

void QDevQueryFilePage::ClearResults()
{
    // Rows and records go together; dropping only one would make row numbers point at the wrong
    // records.
    m_pModel->removeRows(0, m_pModel->rowCount());
    m_vecRecords.clear();
}

void QDevQueryFilePage::SpanOfSearch(NET_TIME& start, NET_TIME& end) const
{
    // Both ends share one day, so a search cannot run past midnight.
    const QDate day = ui->dateEdit->date();
    start = NetTime(day, ui->dtimeStart->time());
    end = NetTime(day, ui->dtimeEnd->time());
}

void QDevQueryFilePage::on_btnSearch_clicked()
{
    // Checked before anything is cleared, so a refused search leaves the previous results on
    // screen.
    const QRecordQueryRules::Check check =
        QRecordQueryRules::CheckSearch(ui->cmbDevNa->currentIndex(), ui->cmbDevChnnl->currentIndex());
    if (!check.message.isEmpty()) {
        ShowMessage(check.message);
        if (check.focus == QRecordQueryRules::FocusDevice)
            ui->cmbDevNa->setFocus();
        else
            ui->cmbDevChnnl->setFocus();
        return;
    }
    NET_TIME start;
    NET_TIME end;
    SpanOfSearch(start, end);
    ClearResults();
    // Remembered apart from the device box: play and download use the device that was searched,
    // even if the user picks another one afterwards.
    m_nSearchedDevId = ChosenDeviceId();
    if (ui->rdoQueryByDateTime->isChecked())
        SearchByTime(start, end);
    else
        SearchByFile(start, end);
}

void QDevQueryFilePage::SearchByFile(NET_TIME& start, NET_TIME& end)
{
    // The condition is read from the dialog's widgets at this moment, so edits made since the last
    // search count without the dialog being confirmed.
    const QString condition = QRecordQueryRules::UsesCondition(m_nSearchType)
        ? m_pCardDlg->GetCardInfo(ui->cmbCardType->currentIndex())
        : QString();

    // The buffer is sized in records, but cleared and handed over in bytes. RecordBufferBytes must
    // therefore not exceed MaxRecords times the record size, or the memset writes past the end.
    QVector<NET_RECORDFILE_INFO> buffer(QRecordQueryRules::MaxRecords);
    std::memset(buffer.data(), 0, QRecordQueryRules::RecordBufferBytes);
    int count = 0;
    QDevInfo device;
    Logic()->GetDevice(m_nSearchedDevId, device);
    const int result = Logic()->m_replay.SearchDeviceRecord(m_nSearchType, device.lLoginHandle,
                                                            ui->cmbDevChnnl->currentIndex(), &start, &end,
                                                            condition, buffer.data(),
                                                            QRecordQueryRules::RecordBufferBytes, count);
    // The results are already cleared at this point, so a failed search leaves an empty table.
    if (result < 0) {
        ShowMessage(QRecordQueryRules::SearchResultMessage(result, 0));
        return;
    }
    // usable must not exceed buffer.size(), since the loop indexes the buffer with it.
    const int usable = QRecordQueryRules::UsableRecordCount(count, buffer.size());
    for (int i = 0; i < usable; ++i) {
        NET_RECORDFILE_INFO record = buffer[i];
        // The condition goes into the copy before it is stored, so a later replay or download of a
        // card number hit carries it along. The row does not show it.
        if (m_nSearchType == QRecordQueryRules::SearchCardNumber)
            QRecordQueryRules::PutConditionInFileName(record, condition);
        AppendFileRow(record);
        m_vecRecords.append(record);
    }
    // The table was emptied before the search, so its row count is the number of hits just added.
    ShowMessage(QRecordQueryRules::SearchResultMessage(result, m_pModel->rowCount()));
}

void QDevQueryFilePage::AppendFileRow(const NET_RECORDFILE_INFO& record)
{
    AppendRow(Qt::Unchecked, record.startTime, record.endTime, QString::number(record.sizeKB),
              QRecordQueryRules::RecordTypeText(record.type));
}

void QDevQueryFilePage::AppendRow(Qt::CheckState check, const NET_TIME& start, const NET_TIME& end,
                                  const QString& length, const QString& type)
{
    const int row = m_pModel->rowCount();
    m_pModel->insertRow(row);
    // Rows are numbered from 1. This write must come first: a freshly inserted row has no items,
    // and setting data creates the one that item() fetches on the next line.
    setCtrListData(row, ColumnNumber, row + 1);
    QStandardItem* box = m_pModel->item(row, ColumnNumber);
    box->setCheckable(true);
    box->setCheckState(check);
    setCtrListData(row, ColumnStart, QRecordTimeText::Row(start));
    setCtrListData(row, ColumnEnd, QRecordTimeText::Row(end));
    setCtrListData(row, ColumnLength, length);
    setCtrListData(row, ColumnType, type);
}

bool QDevQueryFilePage::setCtrListData(const int& row, const int& column, const QVariant& value, int role)
{
    return m_pModel->setData(m_pModel->index(row, column), value, role);
}

void QDevQueryFilePage::SearchByTime(NET_TIME& start, NET_TIME& end)
{
    const int bound = ui->listChnnlCtrl->count();
    // Multi-channel mode needs at least one bound channel; without this test the search would fall
    // back to the channel box.
    if (ui->chkMultiChnnl->isChecked() && bound == 0) {
        ShowMessage(QObject::tr("Please select a channel first."));
        return;
    }
    int found = 0;
    int channel = 0;
    // With no bound channels the channel box decides, and the loop below does not run.
    if (bound == 0) {
        QDevInfo device;
        Logic()->GetDevice(m_nSearchedDevId, device);
        channel = ui->cmbDevChnnl->currentIndex();
        found = Logic()->m_replay.PlayBackQueryRecordTime(device.lLoginHandle, channel, start, end);
    }
    // Stops at the first channel with a nonzero result. If the second of three bound channels has
    // records, the third is not asked, and channel ends as the second one's number.
    for (int i = 0; i < bound && found == 0; ++i) {
        const quint32 id = ui->listChnnlCtrl->item(i)->data(Qt::UserRole).toUInt();
        QDevInfo device;
        Logic()->GetDevice(QDevInfo::DevIdOf(id), device);
        channel = int(QDevInfo::NumberOf(id));
        found = Logic()->m_replay.PlayBackQueryRecordTime(device.lLoginHandle, channel, start, end);
    }
    if (found == 0) {
        ShowMessage(QObject::tr("No record."));
        return;
    }
    // One row stands for the whole search, whatever the number of bound channels; the full channel
    // list is saved separately by the next call.
    OnQueryByTime(channel, start, end);
    SaveQueryByTimeParam(start, end);
    ShowMessage(QObject::tr("Query succeeded."));
}

void QDevQueryFilePage::OnQueryByTime(int channel, NET_TIME& start, NET_TIME& end)
{
    // The row starts ticked and has no length, because it describes a span of time and not a file.
    AppendRow(Qt::Checked, start, end, QString(), QObject::tr("By Time"));

    NET_RECORDFILE_INFO record;
    std::memset(&record, 0, sizeof record);
    record.channel = uint32_t(channel);
    record.startTime = start;
    record.endTime = end;
    // This type marks the record as a time span; a double-click on its row tests it and does not
    // open a replay.
    record.type = QReplaySlotView::ByTimeRecordType;
    m_vecRecords.append(record);
}

void QDevQueryFilePage::SaveQueryByTimeParam(NET_TIME& start, NET_TIME& end)
{
    // Pairs of device id and channel number, taken from the channel box or, if channels are bound,
    // from the list in its order.
    QVector<QPair<quint32, int>> channels;
    if (ui->listChnnlCtrl->count() == 0) {
        channels.append({ChosenDeviceId(), ui->cmbDevChnnl->currentIndex()});
    } else {
        for (int i = 0; i < ui->listChnnlCtrl->count(); ++i) {
            const quint32 id = ui->listChnnlCtrl->item(i)->data(Qt::UserRole).toUInt();
            channels.append({QDevInfo::DevIdOf(id), int(QDevInfo::NumberOf(id))});
        }
    }
    // List position becomes pane number: three bound channels go to panes 0, 1 and 2. Entries
    // beyond the last pane are dropped, and panes beyond the list are not touched.
    for (int pane = 0; pane < channels.size() && pane < QZorvLogic::PlayBackWndCount; ++pane)
        Logic()->SetReplayQueryByTime(pane, start, end, channels[pane].first, channels[pane].second);
}

void QDevQueryFilePage::on_chkMultiChnnl_clicked(bool checked)
{
    ui->chkBindingChnnl->setChecked(checked);
    ui->btnAddChnnl->setEnabled(checked);
    ui->btnDelChnnl->setEnabled(checked);
    // Several channels can only be searched by time, so ticking forces that mode. Unticking just
    // makes the by-file button available again; by-time stays chosen until the user switches.
    if (checked) {
        ui->rdoQueryByFile->setEnabled(false);
        ui->rdoQueryByDateTime->setChecked(true);
        ui->wgtQueryFile->hide();
    } else {
        ui->rdoQueryByFile->setEnabled(true);
    }
    // Bound channels and rows belong to the mode being left, so both go.
    ui->listChnnlCtrl->clear();
    m_pModel->removeRows(0, m_pModel->rowCount());
}

void QDevQueryFilePage::on_btnAddChnnl_clicked()
{
    const QRecordQueryRules::Check check =
        QRecordQueryRules::CheckSearch(ui->cmbDevNa->currentIndex(), ui->cmbDevChnnl->currentIndex());
    if (!check.message.isEmpty()) {
        ShowMessage(check.message);
        return;
    }
    const quint32 id = ui->cmbDevChnnl->currentData(Qt::UserRole).toUInt();
    // The combined id is compared, so channel 1 of two devices counts as two channels. A duplicate
    // is ignored silently, even when the list is full, as this runs before the limit check.
    for (int i = 0; i < ui->listChnnlCtrl->count(); ++i) {
        if (ui->listChnnlCtrl->item(i)->data(Qt::UserRole).toUInt() == id)
            return;
    }
    if (ui->listChnnlCtrl->count() >= MaxBoundChannels) {
        ShowMessage(QObject::tr("Failed to add the channel !"));
        return;
    }
    auto* entry = new QListWidgetItem(
        QStringLiteral("[%1][%2]").arg(ui->cmbDevNa->currentText(), ui->cmbDevChnnl->currentText()));
    entry->setData(Qt::UserRole, QVariant::fromValue(uint(id)));
    ui->listChnnlCtrl->addItem(entry);
}

void QDevQueryFilePage::on_btnDelChnnl_clicked()
{
    // takeItem hands ownership to the caller, hence the delete. With no current row it returns
    // null, and deleting null does nothing.
    delete ui->listChnnlCtrl->takeItem(ui->listChnnlCtrl->currentRow());
}

void QDevQueryFilePage::OnSelectAllRows(int, bool checked)
{
    // Each row that changes fires itemChanged, so tableItemChanged recounts the ticks as this loop
    // runs.
    for (int row = 0; row < m_pModel->rowCount(); ++row)
        SetRowChecked(row, checked);
}

void QDevQueryFilePage::tableItemChanged(QStandardItem* item)
{
    if (!item || item->column() != ColumnNumber)
        return;
    int checked = 0;
    for (int row = 0; row < m_pModel->rowCount(); ++row)
        checked += IsRowChecked(row) ? 1 : 0;
    // The header box is ticked only if all rows are: 2 of 3 leaves it clear, 3 of 3 ticks it. The
    // test for more than zero keeps it clear on an empty table.
    m_pHeader->setCheckState(ColumnNumber, checked > 0 && checked == m_pModel->rowCount());
}

bool QDevQueryFilePage::IsRowChecked(int row) const
{
    const QStandardItem* item = m_pModel->item(row, ColumnNumber);
    return item && item->checkState() == Qt::Checked;
}

void QDevQueryFilePage::SetRowChecked(int row, bool checked)
{
    if (QStandardItem* item = m_pModel->item(row, ColumnNumber))
        item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

void QDevQueryFilePage::on_btnPlay_clicked()
{
    // The ticks are copied before they are removed, so the choice below still sees them: rows 0
    // and 2 of three give true, false, true. They are gone afterwards, whether or not the replay
    // opens.
    QVector<bool> checked;
    for (int row = 0; row < m_pModel->rowCount(); ++row) {
        checked.append(IsRowChecked(row));
        if (checked.last())
            SetRowChecked(row, false);
    }
    QRecordPlayChoice choice = QRecordPlayChoice::FromCheckedRows(checked, m_vecRecords);
    switch (choice.kind) {
    case QRecordPlayChoice::NothingChecked:
        ShowMessage(QObject::tr("Please select record to play"));
        return;
    // A choice of this kind ends quietly, with neither a replay nor a message.
    case QRecordPlayChoice::ByTimeOnly:
        return;
    case QRecordPlayChoice::One:
    case QRecordPlayChoice::Several:
        ShowMessage(QRecordPlayChoice::FailureText(OpenReplay(choice.records)));
        return;
    }
}

void QDevQueryFilePage::on_tableResultCtrl_doubleClicked(QModelIndex index)
{
    const int row = index.row();
    // Tested against the records, not the rows, because m_vecRecords is what gets indexed.
    if (row < 0 || row >= m_vecRecords.size())
        return;
    // A one-element copy, as the opener takes a non-const reference and must not alter the stored
    // results. The ticks play no part here.
    QVector<NET_RECORDFILE_INFO> records{m_vecRecords[row]};
    const int result = records.first().type == QReplaySlotView::ByTimeRecordType ? QZorvLogic::PlayBackBadRequest
                                                                                  : OpenReplay(records);
    ShowMessage(QRecordPlayChoice::FailureText(result));
}

int QDevQueryFilePage::OpenReplay(QVector<NET_RECORDFILE_INFO>& records)
{
    return m_opener(m_nSearchedDevId, records);
}

void QDevQueryFilePage::on_btnDownload_clicked()
{
    bool any = false;
    for (int row = 0; row < m_pModel->rowCount() && row < m_vecRecords.size(); ++row) {
        if (!IsRowChecked(row))
            continue;
        any = true;
        if (!ui->chkMultiChnnl->isChecked()) {
            // Without bound channels the record goes to the searched device unchanged, and its
            // tick is removed once it is queued.
            Logic()->AddDownLoadList(m_nSearchedDevId, m_vecRecords[row]);
            SetRowChecked(row, false);
            continue;
        }
        for (int i = 0; i < ui->listChnnlCtrl->count(); ++i) {
            const quint32 id = ui->listChnnlCtrl->item(i)->data(Qt::UserRole).toUInt();
            // The channel is rewritten for each target, so this works on a copy and leaves the
            // stored record alone. Two ticked rows and three bound channels make six list entries.
            NET_RECORDFILE_INFO copy = m_vecRecords[row];
            copy.channel = QDevInfo::NumberOf(id);
            Logic()->AddDownLoadList(QDevInfo::DevIdOf(id), copy);
        }
    }
    if (!any)
        ShowMessage(QObject::tr("Please select record to download!"));
}

void QDevQueryFilePage::ShowMessage(const QString& text)
{
    // An empty text shows nothing, so callers can pass on a result text without testing it first.
    if (!text.isEmpty())
        QCommon::ShowMsgInfo(this, text, QCommon::MsgOk);
}
