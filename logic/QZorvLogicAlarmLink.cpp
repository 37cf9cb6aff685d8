// Alarm-linked video: the panes of the alarm-linked video window, the link queue that message 110
// announces, and the pending links waiting for a free pane or for their camera's device.
//
// Everything runs on the GUI thread, the only thread that changes the pane records; the live-data
// callback reads slot 0 of the alarm-linked panes under the read side of the alarm-pane lock. No pane
// lock is held across an SDK call, a player open, reset or close, or a call into window code: a
// stream and its port are opened first and published under the write side; a pane's stream handle
// is cleared under the write side before its port is emptied or closed and its stream released.

#include "QZorvLogic.h"

#include "LockGuards.h"

#include "LogicMessages.h"
#include "QAlarmConfigReader.h"
#include "QLogicClock.h"
#include "QLogicReceivers.h"
#include "QMainWindowServices.h"

namespace {

constexpr int DefaultFluency = 3;
constexpr quint32 AlarmGridRepaint = PaneWallAlarmLink | PaneRefreshRepaint;

bool InUse(const QWndOpenInfo& pane)
{
    return pane.channels[0].lHandle != 0;
}

bool Decodes(const QWndOpenInfo& pane)
{
    return pane.nDecodeType == 0;
}

bool ShowsCamera(const QDecoderChannelInfo& slot, quint32 devId, int channel)
{
    return slot.nState != QDecoderChannelInfo::Idle && slot.lHandle != 0 && slot.nDevId == devId
        && slot.nChannel == channel;
}

// A channel the device has: one of its cameras, or a multi-picture stream (1000 and up), which
// the stream table checks itself.
bool IsChannelOf(const QDevInfo& dev, int channel)
{
    if (channel >= QDevInfo::MultiPictureChannelBase)
        return true;
    return channel >= 0 && channel < qBound(0, int(dev.nChannelNum), int(QDevInfo::MaxChannels));
}

} // namespace

int QZorvLogic::AlarmPaneCount() const
{
    return qBound(0, m_nAlarmWndCount, int(AlarmWndMaxCount));
}

bool QZorvLogic::IsAlarmPane(int pane) const
{
    return pane >= 0 && pane < AlarmPaneCount();
}

bool QZorvLogic::IsCameraShown(quint32 devId, int channel)
{
    {
        const auto liveLock = ReadLocked(m_lockRealWnd);
        for (const QWndOpenInfo& pane : m_realWndInfo) {
            for (int i = 0; i < pane.SlotCount(); ++i) {
                if (ShowsCamera(pane.channels[i], devId, channel))
                    return true;
            }
        }
    }
    const auto alarmLock = ReadLocked(m_lockAlarmWnd);
    for (int i = 0; i < AlarmPaneCount(); ++i) {
        if (ShowsCamera(m_alarmWndInfo[i].channels[0], devId, channel))
            return true;
    }
    return false;
}

int QZorvLogic::PlayAlarmWndLinkVideo(int pane, WId window, const AlarmLinkInfo& link)
{
    if (!IsAlarmPane(pane))
        return -1;

    if (InUse(m_alarmWndInfo[pane])) {
        StopAlarmWndPlay(pane, true);
        QLogicReceivers::PostToMainWindow(MsgVideoWndRefresh, quint32(pane), PaneWallAlarmLink);
    }

    QDevInfo dev;
    m_devManager.GetDevice(quint32(link.nCameraDevId), dev);
    const int channel = link.nCameraChannel;
    if (dev.nDevId == 0 || dev.nLoginState == 0 || !IsChannelOf(dev, channel)) {
        // The pane stays stopped and gives up the port kept for this stream.
        ReleaseIdleAlarmPanePort(pane);
        return -1;
    }

    // The port and the stream are opened with no pane lock held: opening the stream connects to the
    // device and may wait for it, while every live data block takes the pane lock's read side.
    int port = -1;
    bool decodes = false;
    {
        const auto paneLock = ReadLocked(m_lockAlarmWnd);
        const QWndOpenInfo& info = m_alarmWndInfo[pane];
        if (InUse(info))
            return 0;
        decodes = Decodes(info);
        port = info.channels[0].nDecoderPort;
    }
    const bool openedPort = port == -1 && decodes;
    if (openedPort) {
        port = m_decoder.Decoder_Open(window, QKelmDecoder::LiveMode);
        if (port < 0) {
            QLogicReceivers::PostToMainWindow(MsgVideoWndRefresh, quint32(pane), AlarmGridRepaint);
            return -1;
        }
    }

    int streamType = 0;
    const int32_t handle = m_real.RealPlay(dev.lLoginHandle, channel, streamType);
    if (handle == 0) {
        int kept = -1;
        {
            const auto paneLock = WriteLocked(m_lockAlarmWnd);
            QDecoderChannelInfo& slot = m_alarmWndInfo[pane].channels[0];
            if (!InUse(m_alarmWndInfo[pane]) && slot.nDecoderPort == port)
                std::swap(kept, slot.nDecoderPort);
        }
        if (decodes && port != -1 && (openedPort || kept == port))
            m_decoder.Decoder_Close(port);
        QLogicReceivers::PostToMainWindow(MsgVideoWndRefresh, quint32(pane), AlarmGridRepaint);
        return -1;
    }

    bool published = false;
    {
        const auto paneLock = WriteLocked(m_lockAlarmWnd);
        QWndOpenInfo& info = m_alarmWndInfo[pane];
        QDecoderChannelInfo& slot = info.channels[0];
        // Still wanted: nothing else filled the pane meanwhile.
        if (!InUse(info) && (openedPort ? slot.nDecoderPort == -1 : slot.nDecoderPort == port)) {
            slot.nDevId = quint32(link.nCameraDevId);
            slot.lHandle = handle;
            slot.nChannel = channel;
            slot.nStreamType = streamType;
            slot.nDecoderPort = port;
            info.alarmLink = link;
            info.nAlarmLinkState = 1;
            info.alarmLink.nOpenTime = qint32(QLogicClock::Now());
            info.nAlarmShownSteady = QLogicClock::Steady();
            if (channel < QDevInfo::MultiPictureChannelBase)
                slot.nState = QDecoderChannelInfo::Live;
            published = true;
        }
    }
    if (!published) {
        m_real.StopRealPlay(handle);
        if (openedPort)
            m_decoder.Decoder_Close(port);
        return 0;
    }
    if (channel < QDevInfo::MultiPictureChannelBase)
        QLogicReceivers::PostToDeviceTree(MsgCameraStateChange, QDevInfo::ChannelId(quint32(link.nCameraDevId), channel),
                                          1);
    return 0;
}

void QZorvLogic::ReleaseIdleAlarmPanePort(int pane)
{
    int port = -1;
    {
        const auto paneLock = WriteLocked(m_lockAlarmWnd);
        QWndOpenInfo& info = m_alarmWndInfo[pane];
        if (InUse(info) || !Decodes(info))
            return;
        std::swap(port, info.channels[0].nDecoderPort);
    }
    if (port != -1)
        m_decoder.Decoder_Close(port);
}

int QZorvLogic::StopAlarmWndPlay(int pane, bool keepDecoder)
{
    if (!IsAlarmPane(pane))
        return -1;

    QDecoderChannelInfo stopped; // the slot as it was, when it showed a stream
    int portToReset = -1;
    int portToClose = -1;
    {
        const auto paneLock = WriteLocked(m_lockAlarmWnd);
        QWndOpenInfo& info = m_alarmWndInfo[pane];
        QDecoderChannelInfo& slot = info.channels[0];
        const bool decodes = Decodes(info);
        if (InUse(info)) {
            stopped = slot;
            slot.nDevId = 0;
            slot.nState = QDecoderChannelInfo::Idle;
            slot.lHandle = 0;
            slot.nChannel = 0;
            slot.nStreamType = 0;
            info.alarmLink.nCameraDevId = 0;
            info.alarmLink.nAlarmDevId = 0;
            info.nAlarmLinkState = 0;
            info.nFluency = DefaultFluency;
            info.nPicQuality = 0;
        }
        // A free pane keeps a port only when asked to. The stream handle is cleared above, so no data
        // block reaches the port while it is emptied or closed below, with the lock given back.
        if (decodes && slot.nDecoderPort != -1) {
            if (keepDecoder && stopped.lHandle != 0) {
                portToReset = slot.nDecoderPort;
            } else if (!keepDecoder) {
                portToClose = slot.nDecoderPort;
                slot.nDecoderPort = -1;
            }
        }
    }
    if (portToReset != -1)
        m_decoder.Decoder_ResetBuffer(portToReset);
    if (portToClose != -1)
        m_decoder.Decoder_Close(portToClose);
    QMainWindowServices::AlarmLinkVideoWndTitle(pane, QString());

    if (stopped.lHandle == 0)
        return 0;
    if (stopped.nState == QDecoderChannelInfo::Live && !IsCameraShown(stopped.nDevId, stopped.nChannel))
        QLogicReceivers::PostToDeviceTree(MsgCameraStateChange, QDevInfo::ChannelId(stopped.nDevId, stopped.nChannel),
                                          0);
    m_real.StopRealPlay(stopped.lHandle);
    return 0;
}

int QZorvLogic::RunWndAlarmPTZ(int pane, int command, int param1, int param2, int param3, int stop)
{
    if (!IsAlarmPane(pane))
        return -1;
    QDecoderChannelInfo slot;
    {
        const auto paneLock = ReadLocked(m_lockAlarmWnd);
        if (!InUse(m_alarmWndInfo[pane]))
            return 0;
        slot = m_alarmWndInfo[pane].channels[0];
    }
    QDevInfo dev;
    m_devManager.GetDevice(slot.nDevId, dev);
    if (dev.nLoginState != 0)
        m_ptz.RunPTZCommand(dev.lLoginHandle, slot.nChannel, uint32_t(command), param1, param2, param3, stop);
    return 0;
}

int QZorvLogic::AlarmWndSameAlarmLinkOpenDeal(const AlarmLinkInfo& link)
{
    const quint32 now = QLogicClock::Now();
    const quint32 steady = QLogicClock::Steady();
    const auto paneLock = WriteLocked(m_lockAlarmWnd);
    for (int pane = 0; pane < AlarmPaneCount(); ++pane) {
        QWndOpenInfo& info = m_alarmWndInfo[pane];
        if (InUse(info) && info.alarmLink.IsSameLink(link)) {
            info.alarmLink = link;
            info.alarmLink.nOpenTime = qint32(now);
            info.nAlarmShownSteady = steady;
            return pane;
        }
    }
    return -1;
}

int QZorvLogic::GetUnUsedAlarmWndNum()
{
    const auto paneLock = ReadLocked(m_lockAlarmWnd);
    for (int pane = 0; pane < AlarmPaneCount(); ++pane) {
        if (!InUse(m_alarmWndInfo[pane]))
            return pane;
    }
    return -1;
}

int QZorvLogic::GetAlarmWndCanCloseWndNum(const AlarmLinkInfo& link)
{
    const auto paneLock = ReadLocked(m_lockAlarmWnd);
    for (int pane = 0; pane < AlarmPaneCount(); ++pane) {
        if (!m_alarmWndInfo[pane].alarmLink.IsSameSource(link))
            return pane;
    }
    return -1;
}

bool QZorvLogic::IsAlarmLinkPriority(int type)
{
    const auto configLock = ReadLocked(m_lockAlarmCfg);
    return QAlarmConfigReader::HasLinkPriority(m_alarmGlobal, type);
}

int QZorvLogic::GetAlarmLinkWndOpenInfo(int pane, QWndOpenInfo& info)
{
    if (!IsAlarmPane(pane))
        return -1;
    const auto paneLock = ReadLocked(m_lockAlarmWnd);
    info = m_alarmWndInfo[pane];
    return 0;
}

int QZorvLogic::GetAlarmWndOpenedInfo(int pane, QWndOpenInfo& info)
{
    return GetAlarmLinkWndOpenInfo(pane, info);
}

int QZorvLogic::GetAlarmLinkInfo(AlarmLinkInfo& link)
{
    QMutexLocker queueLock(&m_mutexAlarmLink);
    if (m_alarmLinkQueue.isEmpty())
        return -1;
    link = m_alarmLinkQueue.takeFirst();
    return 0;
}

void QZorvLogic::AddUnDealAlarmLink(int kind, const AlarmLinkInfo& link, bool front)
{
    m_unDealAlarmLinks.Add(kind, link, front, QLogicClock::Steady());
}

int QZorvLogic::GetUnDealAlarmLink(QUnDealAlarmLink& entry, int window)
{
    return m_unDealAlarmLinks.TakeFirstUsable(entry, window, [this](quint32 devId) {
        QDevInfo dev;
        m_devManager.GetDevice(devId, dev);
        return dev.nDevId != 0 && dev.nLoginState != 0;
    });
}

int QZorvLogic::GetUnDealAlarmLink(QVector<QUnDealAlarmLink>& entries, quint32 deviceId, int channel)
{
    m_unDealAlarmLinks.TakeRecentOfDevice(entries, deviceId, channel, QLogicClock::Steady());
    return 0;
}

bool QZorvLogic::RemoveSameUnDealAlarmLink(int kind, const AlarmLinkInfo& link)
{
    return m_unDealAlarmLinks.RemoveSame(kind, link);
}
