#pragma once

#include <kelmnetsdk.h>

#include <QModelIndex>
#include <QVector>
#include <QWidget>

#include <functional>

class QCardDlg;
class QCheckBoxHeader;
class QStandardItem;
class QStandardItemModel;

namespace Ui {
class QDevQueryFilePage;
}

// The recording query page of the playback window: a logged-in device and channel, a day, a time
// span and the kind of recording (card searches with a condition from the card dialog) are sent
// to the device; every file found is a row of the result table. Checked rows ("Play") or a
// double-clicked row are handed to the main window, which plays them in the selected playback
// pane. The form's time search, channel binding and "Download" button stay hidden.
class QDevQueryFilePage : public QWidget
{
    Q_OBJECT
public:
    enum Column { ColumnNumber, ColumnStart, ColumnEnd, ColumnLength, ColumnType, ColumnCount };
    static constexpr int MaxBoundChannels = 4;

    explicit QDevQueryFilePage(QWidget* parent = nullptr);
    ~QDevQueryFilePage() override;

    // Starts over: no device chosen, "Record" files of yesterday, no rows.
    void Init();
    // A device logged in or off: refills the channel box when it is the chosen device.
    void OnUpdateDevChnlInfo(quint32 deviceId);

    // Hands records to the playback grid's selected pane (pane -1): the main window by default.
    using ReplayOpener = std::function<int(quint32 deviceId, QVector<NET_RECORDFILE_INFO>& records)>;
    void SetReplayOpener(ReplayOpener opener);

    Ui::QDevQueryFilePage* form() const { return ui; }
    QStandardItemModel* resultModel() const { return m_pModel; }
    QCheckBoxHeader* resultHeader() const { return m_pHeader; }
    QCardDlg* cardDialog() const { return m_pCardDlg; }
    qint16 searchType() const { return m_nSearchType; }
    const QVector<NET_RECORDFILE_INFO>& records() const { return m_vecRecords; }
    quint32 searchedDeviceId() const { return m_nSearchedDevId; }

public slots:
    void OnCmbDevNaChanged(int index);
    void OnFileTypeChanged(int index);
    void OnQueryModeChanged();
    void OnSelectAllRows(int column, bool checked);
    void tableItemChanged(QStandardItem* item);

    void on_cmbCardType_currentIndexChanged(int index);
    void on_btnConfig_clicked();
    void on_btnSearch_clicked();
    void on_chkMultiChnnl_clicked(bool checked);
    void on_btnAddChnnl_clicked();
    void on_btnDelChnnl_clicked();
    void on_btnPlay_clicked();
    void on_tableResultCtrl_doubleClicked(QModelIndex index);
    void on_btnDownload_clicked();

private:
    bool setCtrListData(const int& row, const int& column, const QVariant& value, int role = Qt::DisplayRole);
    void OnQueryByTime(int channel, NET_TIME& start, NET_TIME& end);
    void SaveQueryByTimeParam(NET_TIME& start, NET_TIME& end);

    void SetUpResultTable();
    quint32 ChosenDeviceId() const;
    void FillChannels(quint32 deviceId, bool reportOffline);
    void ClearResults();
    void SpanOfSearch(NET_TIME& start, NET_TIME& end) const;
    void SearchByFile(NET_TIME& start, NET_TIME& end);
    void SearchByTime(NET_TIME& start, NET_TIME& end);
    void AppendFileRow(const NET_RECORDFILE_INFO& record);
    void AppendRow(Qt::CheckState check, const NET_TIME& start, const NET_TIME& end, const QString& length,
                   const QString& type);
    bool IsRowChecked(int row) const;
    void SetRowChecked(int row, bool checked);
    int OpenReplay(QVector<NET_RECORDFILE_INFO>& records);
    void ShowMessage(const QString& text);

    Ui::QDevQueryFilePage* ui;
    QStandardItemModel* m_pModel;
    QCheckBoxHeader* m_pHeader;
    bool m_bReady = false;
    qint16 m_nSearchType = 0;
    QVector<NET_RECORDFILE_INFO> m_vecRecords;
    quint32 m_nSearchedDevId = 0; // the device the record list was found on
    QCardDlg* m_pCardDlg;
    ReplayOpener m_opener;
};
