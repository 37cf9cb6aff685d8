// PTZ commands for the camera of a live pane. What a command needs is copied from the pane under
// the live-pane lock; the sends and the pauses between them run without any lock, so live video
// keeps flowing while a camera is steered.

#include "QZorvLogic.h"

#include "LockGuards.h"

namespace {

// Slot 0 of a single-slot live pane showing a camera, or nothing.
bool SteerableSlot(const QWndOpenInfo& pane, QDecoderChannelInfo& slot)
{
    if (pane.nChannelCount != 1)
        return false;
    slot = pane.channels[0];
    return slot.nState == QDecoderChannelInfo::Live && slot.nDevId != 0;
}

} // namespace

int QZorvLogic::RunWndRealPTZCommand(int pane, int command, int param1, int param2, int param3, int stop)
{
    if (!IsLivePane(pane))
        return 0;
    QWndOpenInfo info;
    {
        const auto locker = ReadLocked(m_lockRealWnd);
        info = m_realWndInfo[pane];
    }
    if (info.nChannelCount != 1)
        return 0;
    QDecoderChannelInfo slot;
    if (!SteerableSlot(info, slot))
        return 1;
    const int32_t login = LoginHandleOf(slot.nDevId);
    if (login == 0)
        return 1;

    m_ptz.StopBeforeNewCommand(login, slot.nChannel, slot.nPtzCmd);
    SetRememberedPtzCommand(pane, slot.lHandle, QPTZ::RememberedAfter(command, param3, stop));
    m_ptz.RunPTZCommand(login, slot.nChannel, uint32_t(command), param1, param2, param3, stop);
    m_ptz.Pause(QPTZ::CommandPauseMs);
    return 1;
}

int QZorvLogic::StopPTZ(int pane)
{
    if (!IsLivePane(pane))
        return 0;
    QWndOpenInfo info;
    {
        const auto locker = ReadLocked(m_lockRealWnd);
        info = m_realWndInfo[pane];
    }
    QDecoderChannelInfo slot;
    if (SteerableSlot(info, slot) && SendRunningPtzStop(slot))
        SetRememberedPtzCommand(pane, slot.lHandle, QPTZ::NoCommand);
    return 0;
}

bool QZorvLogic::SendRunningPtzStop(const QDecoderChannelInfo& slot)
{
    if (slot.nDevId == 0 || slot.nPtzCmd == QPTZ::NoCommand)
        return false;
    const int32_t login = LoginHandleOf(slot.nDevId);
    if (login == 0)
        return false;
    m_ptz.StopRunningCommand(login, slot.nChannel, slot.nPtzCmd);
    return true;
}

void QZorvLogic::SetRememberedPtzCommand(int pane, int32_t handle, int command)
{
    const auto locker = WriteLocked(m_lockRealWnd);
    QDecoderChannelInfo& slot = m_realWndInfo[pane].channels[0];
    if (slot.lHandle == handle)
        slot.nPtzCmd = command;
}
