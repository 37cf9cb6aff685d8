/*
 * Owns the live grid and answers its signals. Closing, rapid positioning and reordering go to the
 * shared QZorvLogic, while a dropped channel is opened through the main window; titles, messages
 * and the selection are then set on the grid. The same pane number addresses the grid and the
 * logic, so a change of order has to reach both.
 */
#include "QRealMonitorWnd.h"

#include "QChannelDrop.h"
#include "QDevInfo.h"
#include "QMainWindowLinks.h"
#include "QPaneWall.h"
#include "QRapidPosition.h"
#include "QZorvClientDlg.h"
#include "QZorvLogic.h"
#include "Singleton.h"

#include <kelmplay.h>

namespace {

constexpr int PtzRapidPosition = 51;

QZorvLogic* Logic()
{
    return Singleton<QZorvLogic>::instance();
}

} // namespace

// The grid is given the main window, not this one, as its parent argument, so this window deletes
// it itself in the destructor.
QRealMonitorWnd::QRealMonitorWnd(QZorvClientDlg* parent)
    : QWidget(parent)
    , m_pMainDlg(parent)
    , m_pPaneWall(new QPaneWall(parent, 4))
{
    connect(m_pPaneWall, &QPaneWall::sgnCloseVideo, this, &QRealMonitorWnd::on_close_realPlay);
    connect(m_pPaneWall, &QPaneWall::sgnRapidPosition, this, &QRealMonitorWnd::on_rapidPosition);
    connect(m_pPaneWall, &QPaneWall::sgnAcceptDropEvent, this, &QRealMonitorWnd::on_accept_dropEvent);
    connect(m_pPaneWall, &QPaneWall::sgnRightClicked, this, &QRealMonitorWnd::on_right_clicked);
    connect(m_pPaneWall, &QPaneWall::sgnChangeWndOrder, this, &QRealMonitorWnd::on_changeWndOrder);
    connect(m_pPaneWall, &QPaneWall::sgnVideoWndSizeChanged, this, &QRealMonitorWnd::on_videownd_sizeChanged);
}

QRealMonitorWnd::~QRealMonitorWnd()
{
    delete m_pPaneWall;
}

void QRealMonitorWnd::MoveNextWnd()
{
    m_pPaneWall->AutoNextWindow();
}

void QRealMonitorWnd::on_close_realPlay(int nWndNum)
{
    // The stream is stopped before the pane is updated and its message and title are emptied. The
    // PTZ panels come last, so they refresh after the pane has been closed.
    Logic()->StopRealWndPlay(nWndNum, -1, false);
    m_pPaneWall->UpdateOneWindow(nWndNum);
    m_pPaneWall->ClearMsgOfVideoWnd(nWndNum);
    m_pPaneWall->SetVideoWndTitle(nWndNum, QString());
    QMainWindowLinks::RefreshPtzAfterScreenFocus(m_pMainDlg);
}

void QRealMonitorWnd::on_rapidPosition(int nWndNum, QPoint point)
{
    QRect surface(0, 0, 0, 0); // right -1, bottom -1 until the grid answers
    m_pPaneWall->GetWindowRect(nWndNum, surface);
    int dx = 0;
    int dy = 0;
    // A surface one pixel wide or high yields no offsets, and then no PTZ command is sent.
    if (!QRapidPosition::Offsets(surface, point, dx, dy))
        return;
    Logic()->RunWndRealPTZCommand(nWndNum, PtzRapidPosition, dx, dy, 0, 0);
}

void QRealMonitorWnd::on_accept_dropEvent(int nWndNum, QWidget* source, QString text)
{
    // The tree is looked up at each drop and passed along, so that OpenDroppedChannel can check
    // the source against it without needing the bars itself.
    OpenDroppedChannel(nWndNum, source, QMainWindowLinks::DeviceTree(m_pMainDlg), text);
}

int QRealMonitorWnd::OpenDroppedChannel(int pane, const QWidget* source, const QWidget* deviceTree,
                                        const QString& text)
{
    // One number carries both the device and the part within it, which QDevInfo splits again for
    // OpenReal. An id of 0 means there is no channel to open; the answer 1 keeps that apart from
    // the 0 of a successful open.
    const quint32 id = QChannelDrop::LiveChannelId(source, deviceTree, text);
    if (id == 0)
        return 1;
    const int result = m_pMainDlg->OpenReal(pane, QDevInfo::DevIdOf(id), int(QDevInfo::InDevicePartOf(id)), 0, true,
                                            false, false);
    // Any other result leaves the selection as it was and is returned unchanged.
    if (result == 0)
        m_pPaneWall->SetSelectRangeEnable(pane, true);
    return result;
}

void QRealMonitorWnd::on_right_clicked(int)
{
}

void QRealMonitorWnd::on_changeWndOrder(int nSrcWndNum, int nDesWndNum)
{
    // The grid swaps first, and a result other than 0 ends the slot, so the logic does not reorder
    // panes that the grid left in place. On success the selection goes to the destination pane.
    if (m_pPaneWall->SwapWndPos(nSrcWndNum, nDesWndNum) != 0)
        return;
    Logic()->ChangeWndOrder(nSrcWndNum, nDesWndNum, 0);
    m_pPaneWall->SetSelectRangeEnable(nDesWndNum, true);
}

void QRealMonitorWnd::on_videownd_sizeChanged()
{
    QZorvLogic* logic = Logic();
    // Runs up to the maximum pane count, whatever number of panes is on display.
    for (int pane = 0; pane < QZorvLogic::m_nVideoWndMaxCount; ++pane) {
        QWndOpenInfo info;
        logic->GetRealPlayWndOpenInfo(pane, info);
        // A handle of 0 marks a pane without an open stream, whose decoder port must not be used.
        if (info.channels[0].lHandle != 0)
            PLAY_RefreshPlay(info.channels[0].nDecoderPort);
    }
}
