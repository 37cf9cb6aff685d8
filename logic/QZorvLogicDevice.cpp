// The logic's device operations: forwarders to the registry, alarm outputs and the configuration
// kept in step with a deleted device.

#include "QZorvLogic.h"

#include "LockGuards.h"
#include "LogicMessages.h"
#include "QLogicReceivers.h"

#include <QByteArray>

#include <algorithm>

namespace {

// The decimal text under which the documents key a device, channel or alarm input id.
QByteArray IdText(quint32 id)
{
    return QByteArray::number(id);
}

// Live, playback and alarm-linked panes all count from 0, so the wall flag goes with the repaint
// flag to tell the main window which pane is meant.
void PostRepaint(int pane, PaneRefreshWall wall)
{
    QLogicReceivers::PostToMainWindow(MsgVideoWndRefresh, quint32(pane), PaneRefreshRepaint | wall);
}

} // namespace

int QZorvLogic::GetAllDevice(QVector<QDevInfo>& devs)
{
    m_devManager.GetAllDevice(devs);
    return 0;
}

int QZorvLogic::UpdateDevChnlNa(quint32 deviceId, int channel, const QString& name)
{
    return m_devManager.UpdateDevChnlNa(deviceId, channel, name);
}

int QZorvLogic::UpdateDevAlarmOutputChnlNa(quint32 deviceId, int output, const QString& name)
{
    return m_devManager.UpdateDevAlarmOutputChnlNa(deviceId, output, name);
}

int QZorvLogic::GetATMDevState(quint32 deviceId, QVector<QString>& tradeTypes, QVector<QString>& abnormalTypes)
{
    return m_devManager.GetATMDevState(deviceId, tradeTypes, abnormalTypes);
}

// Stops what the device shows on the live, playback and alarm-linked walls first and logs off
// last, so the streams are stopped while their login is still in place. The result is the
// registry's.
int QZorvLogic::DeviceLogoff(quint32 deviceId, bool noRestore)
{
    // Id 0 marks a free slot: it names no device.
    if (deviceId == 0)
        return -1;

    // The pane records change only on this thread; each is read under its lock for a consistent
    // copy, and every stop runs with no lock held.
    for (int pane = 0; pane < m_nVideoWndMaxCount; ++pane) {
        // The loop walks this copy because StopRealWndPlay changes the record as it goes.
        QWndOpenInfo info;
        {
            const auto paneLock = ReadLocked(m_lockRealWnd);
            info = m_realWndInfo[pane];
        }
        for (int slot = 0; slot < info.SlotCount(); ++slot) {
            const QDecoderChannelInfo& shown = info.channels[slot];
            if (shown.nDevId != deviceId)
                continue;
            // The restore list is guarded by the live-pane lock, which must be given back before
            // StopRealWndPlay takes it again. RealPlay drops the entry once something plays in
            // that slot.
            if (!noRestore) {
                const auto paneLock = WriteLocked(m_lockRealWnd);
                m_realRestoreList.append({pane, slot, deviceId, shown.nChannel, shown.nStreamType});
            }
            StopRealWndPlay(pane, slot, false);
            PostRepaint(pane, PaneWallLive);
        }
    }

    for (int pane = 0; pane < PlayBackWndCount; ++pane) {
        bool plays = false;
        {
            QMutexLocker playLock(&m_mutexPlayBack);
            const QWndOpenInfo& info = m_playBackWndInfo[pane];
            // One matching slot is enough: the stop command goes out once for the pane, not once
            // for each slot.
            for (int slot = 0; slot < info.SlotCount() && !plays; ++slot) {
                const QDecoderChannelInfo& shown = info.channels[slot];
                plays = shown.nDevId == deviceId && shown.nState == QDecoderChannelInfo::PlayBack;
            }
        }
        if (!plays)
            continue;
        RunPlayBackCommand(pane, PlayBackStop, 0);
        PlayBackClearExtInfo(pane);
        PostRepaint(pane, PaneWallPlayback);
    }

    for (int pane = 0; pane < AlarmPaneCount(); ++pane) {
        quint32 shown = 0;
        {
            const auto paneLock = ReadLocked(m_lockAlarmWnd);
            shown = m_alarmWndInfo[pane].channels[0].nDevId;
        }
        // A stopped pane holds device id 0, which cannot match because id 0 was turned away at the
        // start.
        if (shown != deviceId)
            continue;
        StopAlarmWndPlay(pane, false);
        PostRepaint(pane, PaneWallAlarmLink);
    }

    return m_devManager.DeviceLogoff(deviceId);
}

int QZorvLogic::DevAlarmOutputCtrl(quint32 deviceId, int output, int action)
{
    // The record shows the requested state whatever the device answers.
    if (m_devManager.SetAlarmOutputState(deviceId, output, action == 1 ? 1 : 0) != 0)
        return -1;
    QDevInfo dev;
    m_devManager.GetDevice(deviceId, dev);
    if (dev.nDevId != deviceId || dev.nLoginState == 0)
        return -1;
    // The device gets the action as given, while the record holds only 1 or 0: action 2 is
    // recorded as 0 but sent as 2.
    return m_devAlarmOutputCtrl.DevControl(dev.lLoginHandle, output, action);
}

void QZorvLogic::DeleteDeviceSyncConfig(const QDevInfo& device)
{
    const quint32 deviceId = device.nDevId;
    XMLAlarmEnable enable;
    XMLAlarmLink link;
    {
        // Both copies are taken under one lock, so they belong to the same saved configuration.
        // The edits are then made on the copies with no lock held.
        const auto configLock = ReadLocked(m_lockAlarmCfg);
        enable.copy(&m_alarmEnable);
        link.copy(&m_alarmLink);
    }

    enable.delDevice(IdText(deviceId).constData());
    // The clamp bounds the loop whatever the record holds: a count of -1 gives no turns, and one
    // above MaxChannels ends at MaxChannels.
    const int channels = std::clamp(device.nChannelNum, 0, QDevInfo::MaxChannels);
    for (int k = 0; k < channels; ++k) {
        const QByteArray camera = IdText(QDevInfo::ChannelId(deviceId, k));
        link.delSource(camera.constData());
        link.delAllLinkPolicies(camera.constData());
        link.delAllLinkActions(camera.constData());
    }
    const int inputs = std::clamp(device.nAlarmInNum, 0, QDevInfo::MaxAlarmInputs);
    for (int k = 0; k < inputs; ++k)
        link.delSource(IdText(QDevInfo::AlarmInId(deviceId, k)).constData());

    // SaveAlarmConfig takes the write side of the configuration lock, so the read lock above has
    // to be released by now. The clean-up below goes on whatever it returns.
    SaveAlarmConfig(m_alarmGlobal, enable, link);
    m_schemeTask.DelDevTaskInfo(deviceId);

    // What still names the device would name the next device given its id.
    {
        const auto paneLock = WriteLocked(m_lockRealWnd);
        // A DeviceLogoff that allowed restoring leaves entries here, so it has to run before this
        // removal, not after it.
        m_realRestoreList.removeIf([deviceId](const QRealRestoreInfo& entry) { return entry.nDevId == deviceId; });
    }
    m_unDealAlarmLinks.RemoveDevice(deviceId);
    {
        QMutexLocker lostLock(&m_mutexLostLogin);
        m_lostLogins.remove(deviceId);
    }
    QMutexLocker queueLock(&m_mutexAlarmLink);
    // A link goes when the device is either its camera or the source of its alarm. Messages
    // already posted for removed links may find the queue empty, for which GetAlarmLinkInfo
    // returns -1.
    m_alarmLinkQueue.removeIf([deviceId](const AlarmLinkInfo& entry) {
        return quint32(entry.nCameraDevId) == deviceId || quint32(entry.nAlarmDevId) == deviceId;
    });
}
