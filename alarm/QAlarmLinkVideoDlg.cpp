/*
 * Decides which pane shows an alarm link and swaps or stops panes as their stay ends.
 * OpenAlarmLink checks the camera's device, then OpenAlarmLinkByOrder picks a pane or queues the
 * link, and OpenAlarmLinkVideo starts the video. A one-second timer and the user's closing of a
 * pane both draw the next link from the pending queue. Panes are addressed by number in both the
 * logic and m_pPaneWall, so the two must be updated together.
 */
#include "QAlarmLinkVideoDlg.h"

#include "PixmapButtonEx.h"
#include "QAutoRun.h"
#include "QCommon.h"
#include "QDevInfo.h"
#include "QLogicClock.h"
#include "QPaneWall.h"
#include "QSystemInfo.h"
#include "QUnDealAlarmLink.h"
#include "QWndOpenInfo.h"
#include "QZorvLogic.h"
#include "Singleton.h"

#include <kelmplay.h>

#include <QMouseEvent>
#include <QPainter>

#include <memory>

namespace {

constexpr int PresetCommand = 10;
constexpr int TitleStripHeight = 30;

const _skin_alarm_linkvideo_dlg_setting_tag& Skin()
{
    return Singleton<QSystemInfo>::instance()->sysConfig.skinAlarmLinkVideo;
}

QZorvLogic* Logic()
{
    return QZorvLogic::Active();
}

} // namespace

QAlarmLinkVideoDlg::QAlarmLinkVideoDlg(QWidget* parent)
    : QDlgSkin(parent)
{
    setWindowFlags(windowFlags() | Qt::Dialog);
    const _skin_alarm_linkvideo_dlg_setting_tag& skin = Skin();
    InitSkinSetting(skin.AlarmLinkVideo_MainSettings_BackImage_Up, skin.AlarmLinkVideo_MainSettings_BackImage_Over,
                    skin.AlarmLinkVideo_MainSettings_BackImage_Down,
                    skin.AlarmLinkVideo_MainSettings_BackImage_Disable,
                    skin.AlarmLinkVideo_MainSettings_MainWindow_Size, QString());
    setWndMoveable(this, true);
    // A hidden widget gets its resize event only before it is shown, so resizeEvent finds the
    // buttons and the pane wall already created.
    resize(QCommon::StringToSize(skin.AlarmLinkVideo_MainSettings_MainWindow_Size));

    m_pExitButton = CreateSkinBtn(QCommon::StringToRect(skin.AlarmLinkVideo_MainButtons_Close_Position),
                                  QObject::tr("Exit"), QString(), QColor());
    m_pExitButton->setAccessibleName(QObject::tr("Exit"));
    connect(m_pExitButton, &QAbstractButton::clicked, this, &QWidget::close);
    m_pSwitchButton = CreateSkinBtn(QCommon::StringToRect(skin.AlarmLinkVideo_MainButtons_SizeSwitch_Position),
                                    QObject::tr("Switch"), QString(), QColor());
    m_pSwitchButton->setAccessibleName(QObject::tr("Switch"));
    connect(m_pSwitchButton, &QAbstractButton::clicked, this, [this] { OnSwitchSize(); });
    CreateTitleLabel(QCommon::StringToRect(skin.AlarmLinkVideo_StaticText_TiltleInfo_Position),
                     QObject::tr("Alarm Link Video"),
                     QCommon::StringToColor(skin.AlarmLinkVideo_StaticText_TiltleInfo_TextColor), QColor());

    m_pPaneWall = new QPaneWall(this, 4);
    // The dialog can be built before a logic is active; the default pane count is used then.
    const QZorvLogic* logic = Logic();
    m_pPaneWall->SetShowWndNum(logic ? logic->m_nAlarmWndCount : QZorvLogic::DefaultAlarmWndCount);

    connect(m_pPaneWall, &QPaneWall::sgnCloseVideo, this, &QAlarmLinkVideoDlg::on_close_alarmWnd);
    connect(m_pPaneWall, &QPaneWall::sgnVideoWndSizeChanged, this, &QAlarmLinkVideoDlg::on_videownd_sizeChanged);
    connect(&m_stateTimer, &QTimer::timeout, this, &QAlarmLinkVideoDlg::on_update_alarmstate);
    // Stays are checked once a second, so a pane can outlast its stay by about that long.
    m_stateTimer.start(1000);
}

QAlarmLinkVideoDlg::~QAlarmLinkVideoDlg()
{
    // The tick uses the pane wall, so it is stopped before the wall is deleted.
    m_stateTimer.stop();
    delete m_pPaneWall;
    m_pPaneWall = nullptr;
}

bool QAlarmLinkVideoDlg::StayExpired(quint32 now, quint32 shownAt, qint32 staySeconds)
{
    // Unsigned subtraction stays right when the clock wraps: shown at 4294967290 and now 5 gives
    // 11 seconds, which ends a stay of 10 but not one of 20. A negative stay counts as 0 and
    // expires at once.
    return now - shownAt >= quint32(qMax(0, staySeconds));
}

int QAlarmLinkVideoDlg::OpenAlarmLink(const AlarmLinkInfo& link)
{
    // Comes before the checks, so the window appears even if the link is then queued or dropped.
    if (isHidden())
        show();
    QZorvLogic* logic = Logic();
    if (!logic)
        return 0;
    auto dev = std::make_unique<QDevInfo>();
    logic->GetDevice(quint32(link.nCameraDevId), *dev);
    if (dev->nDevId == 0 || dev->nDevId != quint32(link.nCameraDevId))
        return 0; // the camera's device is gone: nothing can show the link
    // The link waits in the pending queue while the device is logged in again. Without a login
    // queue it is still kept, but no login is requested here.
    if (dev->nLoginState != 1) {
        logic->AddUnDealAlarmLink(QUnDealAlarmLink::KindMonitor, link, false);
        if (m_pLoginQueue)
            m_pLoginQueue->AddReLoginDeviceInfo(*dev);
        return 0;
    }
    OpenAlarmLinkByOrder(link);
    return 0;
}

// Needs an active logic, which the callers further up have checked. A link without a preset leaves
// the camera where it is.
void QAlarmLinkVideoDlg::SendPreset(int pane, const AlarmLinkInfo& link)
{
    if (link.nPrePoint != AlarmLinkInfo::NoPreset)
        Logic()->RunWndAlarmPTZ(pane, PresetCommand, 0, link.nPrePoint, 0, 0);
}

void QAlarmLinkVideoDlg::OpenAlarmLinkByOrder(const AlarmLinkInfo& link)
{
    QZorvLogic* logic = Logic();
    // A pane already showing this link is reused: only the preset is sent again, and no second
    // pane is taken.
    const int same = logic->AlarmWndSameAlarmLinkOpenDeal(link);
    if (same >= 0) {
        SendPreset(same, link);
        return;
    }
    const int free = logic->GetUnUsedAlarmWndNum();
    if (free >= 0) {
        OpenAlarmLinkVideo(free, link);
        return;
    }
    // Only a type with priority may take over an occupied pane, and only after no free one was
    // found.
    if (logic->IsAlarmLinkPriority(link.nAlarmType)) {
        const int other = logic->GetAlarmWndCanCloseWndNum(link);
        if (other >= 0) {
            QWndOpenInfo shown;
            // The displaced link must be read and queued before the new video starts, because the
            // pane's entry describes the new link afterwards.
            if (logic->GetAlarmWndOpenedInfo(other, shown) == 0)
                logic->AddUnDealAlarmLink(QUnDealAlarmLink::KindMonitor, shown.alarmLink, false);
            OpenAlarmLinkVideo(other, link);
            return;
        }
    }
    logic->AddUnDealAlarmLink(QUnDealAlarmLink::KindMonitor, link, false);
}

// Plays the link in the given pane. If that fails, the link goes to the pending queue and the pane
// loses its title, so the caller need not handle the failure.
void QAlarmLinkVideoDlg::OpenAlarmLinkVideo(int pane, const AlarmLinkInfo& link)
{
    QZorvLogic* logic = Logic();
    if (logic->PlayAlarmWndLinkVideo(pane, m_pPaneWall->GetHWND(pane), link) < 0) {
        logic->AddUnDealAlarmLink(QUnDealAlarmLink::KindMonitor, link, false);
        m_pPaneWall->SetVideoWndTitle(pane, QString());
        return;
    }
    // The preset command is addressed to the pane, so it has to follow the start of the camera's
    // video there.
    SendPreset(pane, link);
    // Drops waiting copies of the link now on show, which would otherwise open it once more later.
    logic->RemoveSameUnDealAlarmLink(QUnDealAlarmLink::KindMonitor, link);
    auto dev = std::make_unique<QDevInfo>();
    logic->GetDevice(quint32(link.nCameraDevId), *dev);
    m_pPaneWall->SetVideoWndTitle(pane, dev->strTitle);
    // The timer also fills panes while the window is hidden, so the window is brought back once a
    // video has started.
    if (isHidden())
        show();
}

bool QAlarmLinkVideoDlg::OpenNextPendingLink(int pane)
{
    QUnDealAlarmLink pending;
    // Any result but 0 means there is no link to show; the pane is left as it is and the caller
    // decides whether to stop it.
    if (Logic()->GetUnDealAlarmLink(pending, -1) != 0)
        return false;
    OpenAlarmLinkVideo(pane, pending.alarmLink);
    return true;
}

void QAlarmLinkVideoDlg::on_update_alarmstate()
{
    QZorvLogic* logic = Logic();
    if (!logic)
        return;
    // One reading serves all panes, so they are judged against the same moment.
    const quint32 now = QLogicClock::Steady();
    for (int pane = 0; pane < logic->m_nAlarmWndCount; ++pane) {
        QWndOpenInfo info;
        if (logic->GetAlarmLinkWndOpenInfo(pane, info) != 0)
            continue;
        // State 0 means there is no stay to end. A pane shown at 100 with a stay of 20 is released
        // from 120 on.
        if (info.nAlarmLinkState == 0 || !StayExpired(now, info.nAlarmShownSteady, info.alarmLink.nStay))
            continue;
        // The next link is tried first and the pane is stopped only if none is waiting, so a
        // refilled pane is not blanked in between.
        if (!OpenNextPendingLink(pane)) {
            logic->StopAlarmWndPlay(pane, false);
            m_pPaneWall->UpdateOneWindow(pane);
        }
    }
}

// Unlike at the end of a stay, the pane is stopped first and then refilled. The closed link is not
// put back in the queue.
void QAlarmLinkVideoDlg::on_close_alarmWnd(int nWndNum)
{
    QZorvLogic* logic = Logic();
    if (!logic)
        return;
    logic->StopAlarmWndPlay(nWndNum, false);
    m_pPaneWall->UpdateOneWindow(nWndNum);
    m_pPaneWall->SetVideoWndTitle(nWndNum, QString());
    OpenNextPendingLink(nWndNum);
}

void QAlarmLinkVideoDlg::on_videownd_sizeChanged()
{
    QZorvLogic* logic = Logic();
    if (!logic)
        return;
    for (int pane = 0; pane < logic->m_nAlarmWndCount; ++pane) {
        QWndOpenInfo info;
        // Only panes with an open stream are refreshed; the others have no decoder port to use.
        if (logic->GetAlarmLinkWndOpenInfo(pane, info) == 0 && info.channels[0].lHandle != 0)
            PLAY_RefreshPlay(info.channels[0].nDecoderPort);
    }
}

void QAlarmLinkVideoDlg::resizeEvent(QResizeEvent* event)
{
    QDlgSkin::resizeEvent(event);
    const _skin_alarm_linkvideo_dlg_setting_tag& skin = Skin();
    placeTitleButtons(m_pExitButton, skin.AlarmLinkVideo_MainButtons_Close_Position, m_pSwitchButton,
                      skin.AlarmLinkVideo_MainButtons_SizeSwitch_Position);
    // The second point is the inclusive bottom right corner: in a window of 800 by 600 the wall
    // runs from 17,40 to 779,579, which is 763 by 540 pixels.
    m_pPaneWall->_SetGeometry(QRect(QPoint(17, 40), QPoint(width() - 21, height() - 21)));
    applyStateRoundMask();
}

void QAlarmLinkVideoDlg::paintEvent(QPaintEvent* event)
{
    // The base class paints first, so that the wall's drawing lies on top of the skin.
    QDlgSkin::paintEvent(event);
    QPainter painter(this);
    m_pPaneWall->DealPaintEvent(painter);
}

void QAlarmLinkVideoDlg::mouseDoubleClickEvent(QMouseEvent* event)
{
    // Only the top 30 pixel rows react, so a double click further down does not switch the window
    // size.
    if (event->button() == Qt::LeftButton && event->position().y() < TitleStripHeight)
        OnSwitchSize();
}
