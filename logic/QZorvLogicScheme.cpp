// The rotation of a running monitoring scheme: one queue of cameras per scheme pane, and once a
// second the camera each pane is to show. Queues of windows past the 16 live panes are kept and
// rotate, but never touch a pane. Lock order: the scheme-rotation lock before the live-pane lock.

#include "QZorvLogic.h"

#include "LockGuards.h"

#include "LogicMessages.h"
#include "QLogicClock.h"
#include "QLogicReceivers.h"

// False for a window past the live panes, so callers can ask about any window of a scheme.
bool QZorvLogic::IsSchemePane(int pane)
{
    if (!IsLivePane(pane))
        return false;
    const auto locker = ReadLocked(m_lockRealWnd);
    return m_realWndInfo[pane].bSchemeLock;
}

// Does not check the pane: callers must have passed it through IsLivePane or IsSchemePane.
void QZorvLogic::SetSchemePane(int pane, bool scheme)
{
    const auto locker = WriteLocked(m_lockRealWnd);
    m_realWndInfo[pane].bSchemeLock = scheme;
}

void QZorvLogic::InitSchChannelRunInfo(const QTaskInfo& task)
{
    const auto rotation = WriteLocked(m_lockSchRun);
    m_schChannelRun.clear();
    for (int window = 0; window < task.windowCount; ++window) {
        QQueue<_Sch_Channel_Run> queue;
        const auto cameras = task.channels.constFind(window);
        if (cameras != task.channels.constEnd() && !cameras->isEmpty()) {
            if (IsLivePane(window))
                SetSchemePane(window, true);
            for (const QTaskChannelInfo& camera : *cameras) {
                _Sch_Channel_Run entry;
                entry.taskChannel = camera;
                // Zero means not shown yet; CheckSechChannel stamps the time when it first sees
                // the entry at the head.
                entry.nSwitchTime = 0;
                queue.enqueue(entry);
            }
        }
        // A window without cameras gets an empty queue too, so that a queue's index stays its
        // window number.
        m_schChannelRun.append(queue);
        if (IsSchemePane(window))
            StopRealWndPlay(window, -1, false);
    }
}

void QZorvLogic::UnInitSchChannelRunInfo()
{
    qsizetype queues = 0;
    {
        const auto rotation = ReadLocked(m_lockSchRun);
        queues = m_schChannelRun.size();
    }
    // There can be more queues than live panes; only the panes have something to stop.
    const int panes = int(qMin<qsizetype>(queues, m_nVideoWndMaxCount));
    for (int pane = 0; pane < panes; ++pane) {
        if (!IsSchemePane(pane))
            continue;
        // Stopped while the pane still carries the scheme mark, which is lifted afterwards.
        StopRealWndPlay(pane, -1, false);
        SetSchemePane(pane, false);
        QLogicReceivers::PostToMainWindow(MsgVideoWndRefresh, quint32(pane),
                                          PaneWallLive | PaneRefreshRepaint | PaneRefreshClearMsg);
    }
    const auto rotation = WriteLocked(m_lockSchRun);
    m_schChannelRun.clear();
}

// Appends one entry per window, a default one where no camera is queued, so positions in the
// result match window numbers.
void QZorvLogic::CheckSechChannel(QVector<QTaskChannelInfo>& channels)
{
    const quint32 now = QLogicClock::Steady();
    const auto rotation = WriteLocked(m_lockSchRun);
    channels.reserve(channels.size() + m_schChannelRun.size());
    for (int window = 0; window < m_schChannelRun.size(); ++window) {
        bool showsStream = false;
        if (IsLivePane(window)) {
            const auto locker = ReadLocked(m_lockRealWnd);
            showsStream = m_realWndInfo[window].channels[0].lHandle != 0;
        }
        QQueue<_Sch_Channel_Run>& queue = m_schChannelRun[window];
        if (queue.isEmpty()) {
            channels.append(QTaskChannelInfo());
            continue;
        }
        _Sch_Channel_Run& head = queue.head();
        if (head.nSwitchTime == 0) {
            head.nSwitchTime = now;
        } else if (!showsStream || quint32(now - head.nSwitchTime) >= head.taskChannel.stay) {
            // The head goes to the back, so the cameras take turns: with a stay of 10 and a stamp
            // of 100, the next one takes over at 110. The unsigned difference stays right when the
            // clock wraps. A pane without a stream does not wait for the stay to pass. A lone
            // camera simply follows itself with a new stamp.
            queue.enqueue(queue.dequeue());
            queue.head().nSwitchTime = now;
        }
        channels.append(queue.head().taskChannel);
    }
}
