/*
 * Builds and lays out the main window's children, connects them to the logic and the login queue,
 * and takes everything down again in a fixed order. Work from other threads arrives as
 * QLogicEvents, which customEvent unpacks and hands to the OnMsg handlers on the GUI thread. Those
 * handlers ask the QZorvLogic singleton for the details and pass the outcome to a pane wall,
 * another window or the login queue. Two timers run beside this: one refreshes the live pane
 * titles, the other ends an alarm sound.
 */
#include "QZorvClientDlg.h"

#include "LogicMessages.h"
#include "QAlarmLinkVideoDlg.h"
#include "QAutoRun.h"
#include "QBottomBar.h"
#include "QCommon.h"
#include "QDamagedFileNotice.h"
#include "QLeftBar.h"
#include "QLogicEvent.h"
#include "QLogicReceivers.h"
#include "QMainWindowGeometry.h"
#include "QMainWindowLinks.h"
#include "QPaneTitleText.h"
#include "QPaneWall.h"
#include "QRealMonitorWnd.h"
#include "QRightBar.h"
#include "QSystemInfo.h"
#include "QTaskbarNotifier.h"
#include "QTitleBar.h"
#include "QZorvLogic.h"
#include "Singleton.h"

#include <QCloseEvent>
#include <QPainter>
#include <QPalette>
#include <QResizeEvent>
#include <QScopedValueRollback>

namespace {

QZorvLogic* Logic()
{
    return Singleton<QZorvLogic>::instance();
}

} // namespace

QZorvClientDlg::QZorvClientDlg(QWidget* parent)
    : QDlgSkin(parent)
{
    const _skinmainconfig_tag& skin = Singleton<QSystemInfo>::instance()->sysConfig.skinMain;
    InitSkinSetting(QString(), QString(), QString(), QString(), skin.strMainWindowSize, QStringLiteral("1280,650"));
    connect(&m_timerFlux, &QTimer::timeout, this, &QZorvClientDlg::OnTimerFlux);
    connect(&m_timerAlarmSound, &QTimer::timeout, this, &QZorvClientDlg::OnTimeoutAlarmSound);
    setAccessibleName(QStringLiteral("ZorvClient"));
    // The window is still hidden, so Qt holds the resize event back until it is shown, when Init
    // has built the bars that resizeEvent lays out.
    resize(QCommon::StringToSize(skin.strMainWindowSize));
    Init();
    QPalette black = palette();
    black.setBrush(QPalette::Window, QBrush(Qt::black));
    setPalette(black);
}

// Order matters here: the children exist before this window is registered for messages, and the
// login thread starts only once the receivers, the services and the shared login queue are in
// place.
void QZorvClientDlg::Init()
{
    m_pRealMonitorWnd = new QRealMonitorWnd(this);
    m_pLeftBar = new QLeftBar(this);
    m_pTitleBar = new QTitleBar(this);
    setWindowTitle(m_pTitleBar->windowTitle());
    m_pRightBar = new QRightBar(this);
    m_pBottomBar = new QBottomBar(this);
    m_pAlarmLinkVideoDlg = new QAlarmLinkVideoDlg(this);
    m_pAlarmLinkVideoDlg->hide();
    m_pTaskbarNotifier = new QTaskbarNotifier(this);
    m_pTaskbarNotifier->StartService();
    // From here on the logic and the login thread may post and hand notices to this window.
    QCommon::RegisterMessageReceiver(this);
    QLogicReceivers::SetMainWindow(this);
    QMainWindowServices::Install(this);
    m_damagedFileNotice = std::make_unique<QDamagedFileNotice>(this);
    m_pAutoRun = new QAutoRun();
    // The alarm video window gets the same queue as this window, which keeps ownership; the queue
    // has no Qt parent and is deleted in the destructor.
    m_pAlarmLinkVideoDlg->SetLoginQueue(m_pAutoRun);
    m_pAutoRun->StartDevLoginThread();
    m_timerFlux.start(1000);
}

QZorvClientDlg::~QZorvClientDlg()
{
    // First, so that no login lands after the logoffs below: logins in progress are cancelled.
    m_pAutoRun->Stop();
    m_damagedFileNotice.reset();
    // Other threads reach ShowNotice through this registration, so it is withdrawn well before the
    // notifier is deleted.
    QMainWindowServices::Install(nullptr);
    QLogicReceivers::SetMainWindow(nullptr);
    QCommon::UnregisterMessageReceiver(this);

    m_timerFlux.stop();
    m_timerAlarmSound.stop();
    QZorvLogic* logic = Logic();
    // Live play is stopped in every pane before the devices are logged off, while the logins it
    // runs on still exist.
    for (int pane = 0; pane < QZorvLogic::m_nVideoWndMaxCount; ++pane)
        logic->StopRealWndPlay(pane, -1, false);
    QVector<QDevInfo> logged;
    logic->m_devManager.GetAllLoginedDevice(logged);
    for (const QDevInfo& dev : logged)
        logic->DeviceLogoff(dev.nDevId, true);
    logic->m_devManager.WriteDeviceInfoToXML(QString());

    // Deleted by hand rather than left to the QWidget base, so that the children go while this
    // object's members still exist. The alarm video window goes before the login queue it was
    // given. Each pointer is cleared at once, so the accessors return null instead of a dead
    // window.
    delete m_pAlarmLinkVideoDlg;
    m_pAlarmLinkVideoDlg = nullptr;
    delete m_pRealMonitorWnd;
    m_pRealMonitorWnd = nullptr;
    delete m_pLeftBar;
    m_pLeftBar = nullptr;
    delete m_pTitleBar;
    m_pTitleBar = nullptr;
    delete m_pRightBar;
    m_pRightBar = nullptr;
    delete m_pBottomBar;
    m_pBottomBar = nullptr;
    delete m_pAutoRun;
    m_pAutoRun = nullptr;
    delete m_pTaskbarNotifier;
    m_pTaskbarNotifier = nullptr;
}

// Null once the live-monitor window is gone, so callers test the result.
QPaneWall* QZorvClientDlg::GetRealPaneWall() const
{
    return m_pRealMonitorWnd ? m_pRealMonitorWnd->GetPaneWall() : nullptr;
}

void QZorvClientDlg::resizeEvent(QResizeEvent* event)
{
    QDlgSkin::resizeEvent(event);
    const QMainWindowGeometry g = QMainWindowGeometry::Compute(event->size(), QMainWindowGeometry::Skin::FromSettings());
    m_pTitleBar->setGeometry(g.titleBar);
    m_pBottomBar->setGeometry(g.bottomBar);
    m_pLeftBar->setGeometry(g.leftBar);
    m_pRightBar->setGeometry(g.rightBar);
    if (QPaneWall* grid = GetRealPaneWall())
        grid->_SetGeometry(g.liveGrid);
    setRoundMask(3, 4);
}

void QZorvClientDlg::closeEvent(QCloseEvent* event)
{
    // The window stays; the program ends only when the operator confirms, as through the exit button.
    event->ignore();
    if (m_askingExit || !m_pTitleBar)
        return;
    // The message box runs its own event loop, in which another close request can arrive; the flag
    // turns that one away and is restored on every way out.
    const QScopedValueRollback<bool> asking(m_askingExit, true);
    m_pTitleBar->on_close_maindlg();
}

void QZorvClientDlg::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The live grid is drawn with this window's painter, so the rectangle given to it in
    // resizeEvent is in this window's coordinates.
    if (QPaneWall* grid = GetRealPaneWall())
        grid->DealPaintEvent(painter);
}

void QZorvClientDlg::customEvent(QEvent* event)
{
    if (event->type() != QLogicEvent::EventType) {
        QDlgSkin::customEvent(event);
        return;
    }
    const auto* msg = static_cast<QLogicEvent*>(event);
    switch (msg->message) {
    case MsgDevConnectInfoChange:
        OnMsgDevConnectInfoChange(msg->wParam, msg->lParam);
        break;
    case MsgAlarmWndOpen:
        OnMsgAlarmWndOpen();
        break;
    case MsgVideoWndRefresh:
        OnMsgVideoWndRefresh(msg->wParam, msg->lParam);
        break;
    case MsgAddReloginDev:
        OnMsgAddReloginDev(msg->wParam, msg->lParam);
        break;
    case MsgChangeAlarmSoundState:
        OnMsgChangeAlarmSoundState(msg->wParam, msg->lParam);
        break;
    case MsgPlayAlarmSound:
        OnMsgPlayAlarmSound();
        break;
    default:
        break;
    }
}

void QZorvClientDlg::OnMsgDevConnectInfoChange(quint32 deviceId, quint32 state)
{
    // State 1 is the only one that reopens video and alarm links; every state, 1 included, is then
    // forwarded to the other windows.
    if (state == 1) {
        ReopenRestoredPanes(deviceId);
        HandPendingAlarmLinks(deviceId);
    }
    ForwardConnectionChange(deviceId, state);
}

void QZorvClientDlg::ReopenRestoredPanes(quint32 deviceId)
{
    QVector<QRealRestoreInfo> restore;
    Logic()->GetRealRestoreInfo(deviceId, restore);
    // Opened without message box or pane text but with the scheme check. The result is not looked
    // at, so one pane that fails does not keep the rest from being tried.
    for (const QRealRestoreInfo& entry : restore)
        OpenReal(entry.nWnd, entry.nDevId, entry.nChannel, entry.nStreamType, false, false, false);
}

void QZorvClientDlg::HandPendingAlarmLinks(quint32 deviceId)
{
    QZorvLogic* logic = Logic();
    QVector<QUnDealAlarmLink> pending;
    logic->GetUnDealAlarmLink(pending, deviceId, -1);
    for (const QUnDealAlarmLink& entry : pending) {
        // Both the kind of the entry and the action of its link must be for monitoring; other
        // entries are passed over.
        if (entry.nKind == QUnDealAlarmLink::KindMonitor && entry.alarmLink.nAction == AlarmLinkInfo::Monitor
            && logic->m_bInited)
            QMainWindowLinks::OpenAlarmLink(this, entry.alarmLink);
    }
}

void QZorvClientDlg::ForwardConnectionChange(quint32 deviceId, quint32 state)
{
    QCommon::PostMessage(QMainWindowLinks::DeviceTree(this), MsgDevConnectInfoChange, deviceId, state);
    // The history and playback windows hear of the change only while they exist and are not
    // hidden; the device tree is told regardless.
    for (QWidget* window : {QMainWindowLinks::AlarmHistoryWindow(this), QMainWindowLinks::PlaybackWindow(this)}) {
        if (window && !window->isHidden())
            QCommon::PostMessage(window, MsgDevConnectInfoChange, deviceId, state);
    }
}

void QZorvClientDlg::OnMsgAlarmWndOpen()
{
    QZorvLogic* logic = Logic();
    AlarmLinkInfo link{};
    // A return of 0 means that link was filled in. Each message opens at most one link.
    if (logic->GetAlarmLinkInfo(link) == 0 && logic->m_bInited)
        QMainWindowLinks::OpenAlarmLink(this, link);
}

void QZorvClientDlg::OnMsgVideoWndRefresh(quint32 pane, quint32 flags)
{
    const bool repaint = PaneRefreshCodeRepaints(flags);
    const int index = int(pane);
    // The flags carry the wall to address and what to do there. Only the live wall also clears
    // messages and resets the selection state; the other two are just repainted on request.
    switch (PaneRefreshCodeWall(flags)) {
    case PaneWallLive:
        if (QPaneWall* grid = GetRealPaneWall()) {
            // The message is cleared before the repaint is asked for, so the pane is not drawn
            // with the old text.
            if (PaneRefreshCodeClearsMsg(flags))
                grid->ClearMsgOfVideoWnd(index);
            if (repaint)
                grid->UpdateOneWindow(index);
            grid->SetSelectWndSitState(index, false);
        }
        QMainWindowLinks::RefreshPtzAfterPaneRefresh(this);
        break;
    case PaneWallPlayback:
        if (QPaneWall* grid = QMainWindowLinks::PlaybackPaneWall(this); grid && repaint)
            grid->UpdateOneWindow(index);
        break;
    case PaneWallAlarmLink:
        if (QPaneWall* grid = QMainWindowLinks::AlarmLinkPaneWall(this); grid && repaint)
            grid->UpdateOneWindow(index);
        break;
    default:
        break;
    }
}

bool QZorvClientDlg::IsRecordOfDevice(const QDevInfo& record, quint32 deviceId)
{
    // The test against 0 matters when 0 itself is asked for: an empty record also carries id 0 and
    // would otherwise match.
    return record.nDevId != 0 && record.nDevId == deviceId;
}

// Only reason 0 leads to a new login. The lost login is claimed first, then logged off, and the
// device record is read last, so what gets queued is its current state.
void QZorvClientDlg::OnMsgAddReloginDev(quint32 deviceId, quint32 reason)
{
    if (reason != 0)
        return;
    QZorvLogic* logic = Logic();
    // A late copy of the message must not log off a login that has replaced the lost one.
    if (!logic->TakeLostLogin(deviceId))
        return;
    logic->DeviceLogoff(deviceId, false);
    QDevInfo dev;
    logic->GetDevice(deviceId, dev);
    // A device deleted meanwhile reads as an empty record: nothing to log in again.
    if (IsRecordOfDevice(dev, deviceId))
        m_pAutoRun->AddReLoginDeviceInfo(dev);
}

void QZorvClientDlg::OnMsgChangeAlarmSoundState(quint32 on, quint32 seconds)
{
    m_timerAlarmSound.stop();
    // Limited to 2147483 seconds so that the milliseconds fit an int: 5 gives 5000, and larger
    // values end at 2147483000. The stop above means that a new request replaces the running time
    // and does not add to it.
    if (on != 0)
        m_timerAlarmSound.start(int(qMin<quint32>(seconds, INT_MAX / 1000) * 1000));
}

void QZorvClientDlg::OnMsgPlayAlarmSound()
{
    Logic()->PlayAlarmSound();
}

void QZorvClientDlg::OnTimeoutAlarmSound()
{
    Logic()->StopAlarmSound();
    // QTimer repeats by default; stopping it here makes each start count once.
    m_timerAlarmSound.stop();
}

void QZorvClientDlg::OnTimerFlux()
{
    QPaneWall* grid = GetRealPaneWall();
    if (!grid)
        return;
    QZorvLogic* logic = Logic();
    QVector<int> flux;
    logic->GetAllWndFlux(flux);
    // Bounded by the size of the list as well, which may be shorter than the number of panes.
    for (int pane = 0; pane < QZorvLogic::m_nVideoWndMaxCount && pane < flux.size(); ++pane) {
        QString title;
        // A negative flux leaves the title empty, which wipes the text of a pane that showed one
        // before.
        if (flux[pane] >= 0) {
            QWndOpenInfo info;
            logic->GetRealPlayWndOpenInfo(pane, info);
            QString deviceName;
            // The channel count is held within the array before it is used as a loop limit: a
            // negative count gives no slots, one above MaxChannels gives MaxChannels.
            const int used = qBound(0, info.nChannelCount, QWndOpenInfo::MaxChannels);
            for (int slot = 0; slot < used; ++slot) {
                QDevInfo dev;
                logic->GetDevice(info.channels[slot].nDevId, dev);
                // A slot counts only if the record read back carries its id. When several slots
                // match, the last one names the pane.
                if (dev.nDevId != 0 && dev.nDevId == info.channels[slot].nDevId)
                    deviceName = dev.strTitle;
            }
            title = QPaneTitleText::Format(deviceName, flux[pane], logic->RealGetFrameRate(pane), info.nDecodeType);
        }
        grid->SetVideoWndTitle(pane, title);
    }
}

void QZorvClientDlg::ShowNotice(const QString& title, const QString& text, int noticeType, uint32_t riseStepMs,
                                uint32_t stayMs, uint32_t hideStepMs)
{
    // AddNotification takes non-const references, so the texts are copied into locals first. The
    // call only queues the notice and returns, which is why other threads may use it.
    QString t = title;
    QString m = text;
    m_pTaskbarNotifier->AddNotification(t, m, quint32(noticeType), riseStepMs, stayMs, hideStepMs);
}

// The title is dropped when there is no alarm link wall.
void QZorvClientDlg::SetAlarmLinkVideoWndTitle(int pane, const QString& title)
{
    if (QPaneWall* grid = QMainWindowLinks::AlarmLinkPaneWall(this))
        grid->SetVideoWndTitle(pane, title);
}
