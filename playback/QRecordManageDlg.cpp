/*
 * Assembles the window from a query tab, a pane grid and a control bar, and keeps four playbacks
 * moving through the logic singleton. Init has to run for each showing, since it starts both
 * timers, and OnExit stops them together with every playback. Between the two, each tick of the
 * state timer reads the first slot of every pane, writes its title and, once a file has played
 * out, starts the next one or stops the pane. Resizing recomputes the child positions through
 * QRecordManageLayout, and device changes reported by the logic are passed to the query page.
 */
#include "QRecordManageDlg.h"

#include "LogicMessages.h"
#include "PixmapButtonEx.h"
#include "QCommon.h"
#include "QDevQueryFilePage.h"
#include "QLogicEvent.h"
#include "QPaneWall.h"
#include "QPlayControlDlg.h"
#include "QRecordManageLayout.h"
#include "QReplaySlotView.h"
#include "QSystemInfo.h"
#include "QZorvLogic.h"
#include "Singleton.h"

#include <kelmplay.h>

#include <QCoreApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QTabWidget>

namespace {

QZorvLogic* Logic()
{
    return Singleton<QZorvLogic>::instance();
}

const _skinrecordmanage_tag& Skin()
{
    return Singleton<QSystemInfo>::instance()->sysConfig.skinRecordManage;
}

const QPoint kTabWidgetAt(18, 45);
constexpr int kTabWidgetHeight = 535;
constexpr int kTimerMs = 1000;

QDecoderChannelInfo FirstSlotOf(int pane)
{
    QWndOpenInfo info;
    Logic()->GetPlayBackWndOpenInfo(pane, info);
    return info.channels[0];
}

} // namespace

QRecordManageDlg::QRecordManageDlg(QWidget* parent)
    : QDlgSkin(parent)
{
    setWindowFlags(windowFlags() | Qt::Dialog);
    const _skinrecordmanage_tag& skin = Skin();
    InitSkinSetting(skin.RecordMGE_MainSettings_BackImage_Up, skin.RecordMGE_MainSettings_BackImage_Over,
                    skin.RecordMGE_MainSettings_BackImage_Down, skin.RecordMGE_MainSettings_BackImage_Disable,
                    skin.RecordMGE_MainSettings_MainWindow_Size, QString());
    setWndMoveable(this, true);
    // The widget is still hidden, so Qt holds the resize event back until the first showing;
    // resizeEvent uses children that are created further down.
    resize(skinSize());
    setAccessibleName(QObject::tr("Playback"));

    m_pBtnExit = CreateSkinBtn(QCommon::StringToRect(skin.RecordMGE_MainButtons_Close_Position), QObject::tr("Exit"));
    m_pBtnExit->setAccessibleName(QObject::tr("Exit"));
    connect(m_pBtnExit, &QPushButton::clicked, this, &QRecordManageDlg::OnExit);
    m_pBtnSwitch = CreateSkinBtn(QCommon::StringToRect(skin.RecordMGE_MainButtons_SizeSwitch_Position), QObject::tr("Switch"));
    m_pBtnSwitch->setAccessibleName(QObject::tr("Switch"));
    connect(m_pBtnSwitch, &QPushButton::clicked, this, &QRecordManageDlg::OnSwitchSize);
    CreateTitleLabel(QCommon::StringToRect(skin.RecordMGE_StaticText_TiltleInfo_Position), QObject::tr("Playback"),
                     QCommon::StringToColor(skin.RecordMGE_StaticText_TiltleInfo_TextColor));

    m_pTabWidget = new QTabWidget(this);
    m_pQueryPage = new QDevQueryFilePage(this);
    // As wide as the page, whose result table shows all its columns side by side.
    m_pTabWidget->setGeometry(QRect(kTabWidgetAt, QSize(m_pQueryPage->minimumWidth(), kTabWidgetHeight)));
    m_pTabWidget->addTab(m_pQueryPage, QObject::tr("DevRecord"));

    m_pPaneWall = new QPaneWall(this, PaneCount);
    connect(m_pPaneWall, &QPaneWall::sgnCloseVideo, this, &QRecordManageDlg::on_close_replay);
    connect(m_pPaneWall, &QPaneWall::sgnVideoWndSizeChanged, this, &QRecordManageDlg::on_videownd_sizeChanged);

    m_pControlBar = new QPlayControlDlg(this); // placed under the grid by each resize

    connect(&m_timerState, &QTimer::timeout, this, &QRecordManageDlg::on_update_playbackState);
}

QRecordManageDlg::~QRecordManageDlg()
{
    // Timers stop first so that no tick touches a pane during the teardown, and playback stops
    // before the pane windows it was given go away.
    m_timerState.stop();
    m_pControlBar->positionTimer().stop();
    for (int pane = 0; pane < PaneCount; ++pane)
        Logic()->StopPlayBack(pane);
    // addTab made the page a child of the tab widget, so the page goes first; deleting the tab
    // widget first would destroy the page and leave this pointer dangling.
    delete m_pQueryPage;
    m_pQueryPage = nullptr;
    delete m_pControlBar;
    m_pControlBar = nullptr;
    delete m_pTabWidget;
    m_pTabWidget = nullptr;
    delete m_pPaneWall;
    m_pPaneWall = nullptr;
}

void QRecordManageDlg::Init()
{
    m_pQueryPage->Init();
    m_timerState.start(kTimerMs);
    m_pControlBar->positionTimer().start(kTimerMs);
}

void QRecordManageDlg::OnExit()
{
    m_timerState.stop();
    m_pControlBar->positionTimer().stop();
    for (int pane = 0; pane < PaneCount; ++pane) {
        Logic()->StopPlayBack(pane);
        // Cleared by hand, since the tick that writes the titles has just been stopped and the old
        // speed would otherwise stay until the next showing.
        m_pPaneWall->SetVideoWndTitle(pane, QString());
    }
    close();
}

void QRecordManageDlg::on_close_replay(int pane)
{
    Logic()->StopPlayBack(pane);
    m_pPaneWall->UpdateOneWindow(pane);
}

void QRecordManageDlg::on_videownd_sizeChanged()
{
    for (int pane = 0; pane < PaneCount; ++pane) {
        const QDecoderChannelInfo slot = FirstSlotOf(pane);
        if (slot.lHandle != 0)
            PLAY_RefreshPlay(slot.nDecoderPort);
    }
}

void QRecordManageDlg::on_update_playbackState()
{
    for (int pane = 0; pane < PaneCount; ++pane) {
        const QDecoderChannelInfo slot = FirstSlotOf(pane);
        m_pPaneWall->SetVideoWndTitle(pane, QReplaySlotView::SpeedTitle(slot));
        // Having the whole file is not enough, as data already received may still be playing; both
        // must hold before moving on, and the decoder is asked only once the first does.
        if (!QReplaySlotView::HasReceivedWholeFile(slot) || !Logic()->IsPlayBackDecoderPlayFinish(pane))
            continue;
        // On -1 the pane is stopped and redrawn; any other result leaves it running.
        if (Logic()->PlayBackPlayNext(pane, m_pPaneWall->GetHWND(pane)) == -1) {
            Logic()->StopPlayBack(pane);
            m_pPaneWall->UpdateOneWindow(pane);
        }
    }
}

void QRecordManageDlg::customEvent(QEvent* event)
{
    if (event->type() != QLogicEvent::EventType)
        return;
    const auto* message = static_cast<QLogicEvent*>(event);
    if (message->message == MsgDevConnectInfoChange)
        m_pQueryPage->OnUpdateDevChnlInfo(message->wParam);
}

void QRecordManageDlg::mouseDoubleClickEvent(QMouseEvent* event)
{
    // A double click at y 29 switches the size, one at 30 does not.
    if (event->button() == Qt::LeftButton && event->position().y() < TitleStripHeight)
        OnSwitchSize();
}

void QRecordManageDlg::paintEvent(QPaintEvent* event)
{
    QDlgSkin::paintEvent(event);
    QPainter painter(this);
    m_pPaneWall->DealPaintEvent(painter);
}

void QRecordManageDlg::resizeEvent(QResizeEvent* event)
{
    QDlgSkin::resizeEvent(event);
    const _skinrecordmanage_tag& skin = Skin();
    // The button rectangles come from the skin, not from the buttons, because the shift is
    // measured from the skin width and would add up with each resize. The tab widget's current
    // geometry can be fed back, since only its height is recomputed.
    const QRecordManageLayout layout = QRecordManageLayout::For(
        size(), QCommon::StringToSize(skin.RecordMGE_MainSettings_MainWindow_Size).width(),
        QCommon::StringToRect(skin.RecordMGE_MainButtons_Close_Position),
        QCommon::StringToRect(skin.RecordMGE_MainButtons_SizeSwitch_Position), m_pTabWidget->geometry(),
        m_pControlBar->size());
    m_pBtnExit->setGeometry(layout.closeButton);
    m_pBtnSwitch->setGeometry(layout.switchButton);
    m_pTabWidget->setGeometry(layout.tabWidget);
    m_pPaneWall->_SetGeometry(layout.grid);
    m_pControlBar->move(layout.controlBar);
    applyStateRoundMask();
}
