#pragma once

#include "QDlgSkin.h"
#include "QMainWindowServices.h"

#include <QString>
#include <QTimer>
#include <QVector>

#include <memory>

#include <kelmnetsdk.h>

class QAlarmLinkVideoDlg;
class QAutoRun;
class QBottomBar;
class QDamagedFileNotice;
class QDevInfo;
class QLeftBar;
class QPaneWall;
class QRealMonitorWnd;
class QRightBar;
class QTaskbarNotifier;
class QTitleBar;

// The main window: owns the live-monitor window and its grid, the four bars, the hidden
// alarm-linked video window, the pop-up notifier and the login queue, and takes the logic's
// posted messages. Other windows reach each other from theApp through the accessors below.
class QZorvClientDlg : public QDlgSkin, public QMainWindowServices
{
    Q_OBJECT
public:
    explicit QZorvClientDlg(QWidget* parent = nullptr);
    ~QZorvClientDlg() override;

    QRealMonitorWnd* GetRealMonitorWnd() const { return m_pRealMonitorWnd; }
    QLeftBar* GetLeftBar() const { return m_pLeftBar; }
    QTitleBar* GetTitleBar() const { return m_pTitleBar; }
    QRightBar* GetRightBar() const { return m_pRightBar; }
    QBottomBar* GetBottomBar() const { return m_pBottomBar; }
    QTaskbarNotifier* GetTaskbarNotifier() const { return m_pTaskbarNotifier; }
    QAlarmLinkVideoDlg* GetAlarmLinkVideoDlg() const { return m_pAlarmLinkVideoDlg; }
    QAutoRun* GetAutoRun() const { return m_pAutoRun; }
    // The live grid (live-monitor window -> its grid).
    QPaneWall* GetRealPaneWall() const;

    // Opens live video of a device channel in a live pane (-1: the selected pane) after the
    // checks of pane, scheme, device, login and channel; returns the pane open result.
    int OpenReal(int pane, unsigned long deviceId, int channel, int stream, bool messageBox, bool paneText,
                 bool noSchemeCheck);
    // Tells the operator a live-open result in the pane (pane >= 0 with a device name), in a box
    // (messageBox) or, for 201, as a notice.
    void showOpenRealFailMessage(int result, bool messageBox, int pane, QString deviceName);
    // Plays recording files of a device in a pane of the playback window's grid (-1: its
    // selected pane).
    int OpenOneNetReplay(int pane, unsigned long deviceId, NET_RECORDFILE_INFO& record);
    int OpenMutlNetReplay(int pane, unsigned long deviceId, QVector<NET_RECORDFILE_INFO>& records);

    // QMainWindowServices: any thread for ShowNotice, GUI thread for the title.
    void ShowNotice(const QString& title, const QString& text, int noticeType, uint32_t riseStepMs,
                    uint32_t stayMs, uint32_t hideStepMs) override;
    void SetAlarmLinkVideoWndTitle(int pane, const QString& title) override;

    // Message handlers (customEvent dispatches QLogicEvents to them).
    void OnMsgDevConnectInfoChange(quint32 deviceId, quint32 state);
    void OnMsgAlarmWndOpen();
    void OnMsgVideoWndRefresh(quint32 pane, quint32 flags);
    void OnMsgAddReloginDev(quint32 deviceId, quint32 reason);
    void OnMsgChangeAlarmSoundState(quint32 on, quint32 seconds);
    void OnMsgPlayAlarmSound();

    // Whether a record read for a re-login names the device asked for (a deleted device reads
    // as an empty record or as another device).
    static bool IsRecordOfDevice(const QDevInfo& record, quint32 deviceId);

    const QTimer& PaneTitleTimer() const { return m_timerFlux; }
    const QTimer& AlarmSoundTimer() const { return m_timerAlarmSound; }

public slots:
    void OnTimerFlux();
    void OnTimeoutAlarmSound();

protected:
    void customEvent(QEvent* event) override;
    // A close from the desktop (Alt+F4, a window list, a taskbar) asks the exit question.
    void closeEvent(QCloseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void Init();
    void ReopenRestoredPanes(quint32 deviceId);
    void HandPendingAlarmLinks(quint32 deviceId);
    void ForwardConnectionChange(quint32 deviceId, quint32 state);

    QRealMonitorWnd* m_pRealMonitorWnd = nullptr;
    QLeftBar* m_pLeftBar = nullptr;
    QTitleBar* m_pTitleBar = nullptr;
    QRightBar* m_pRightBar = nullptr;
    QBottomBar* m_pBottomBar = nullptr;
    QTaskbarNotifier* m_pTaskbarNotifier = nullptr;
    QAlarmLinkVideoDlg* m_pAlarmLinkVideoDlg = nullptr;
    QAutoRun* m_pAutoRun = nullptr;
    // Tells the operator of a data file kept aside; removed first on shutdown.
    std::unique_ptr<QDamagedFileNotice> m_damagedFileNotice;
    QTimer m_timerFlux;
    QTimer m_timerAlarmSound;
    bool m_askingExit = false; // the exit question is open: a second close request adds none
};
