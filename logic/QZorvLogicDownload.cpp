// The download list and the look-ups of plays by their SDK handle.

#include "QZorvLogic.h"

#include <cstring>

namespace {

// Keeps the list of recordings to download and finds playback panes by their SDK handle, all under
// the playback mutex. A list entry is a pane record of which only slot 0 is filled. Progress
// reported for a handle is stored in the playback pane that holds it, not in the download list.
constexpr int kSlot = 0;

bool sameTime(const NET_TIME& a, const NET_TIME& b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

} // namespace

int QZorvLogic::AddDownLoadList(quint32 deviceId, const NET_RECORDFILE_INFO& record)
{
    QMutexLocker locker(&m_mutexPlayBack);
    // The same device, channel, start and end make a duplicate; a recording that differs in just
    // one of them is added.
    for (const QWndOpenInfo& entry : m_downloadList) {
        const QDecoderChannelInfo& listed = entry.channels[kSlot];
        if (listed.nDevId == deviceId && listed.recordFile.channel == record.channel
            && sameTime(listed.recordFile.startTime, record.startTime)
            && sameTime(listed.recordFile.endTime, record.endTime))
            return -1;
    }

    QWndOpenInfo entry;
    entry.nDecodeType = 0;
    // Counting on from the last entry keeps numbers rising through gaps: after 1 and 3 comes 4,
    // where the list size would give 3 again. An empty list starts at 1.
    entry.nSequence = m_downloadList.isEmpty() ? 1 : m_downloadList.last().nSequence + 1;
    QDecoderChannelInfo& slot = entry.channels[kSlot];
    slot.nDecoderPort = 0;
    slot.nDevId = deviceId;
    slot.nChannel = int32_t(record.channel);
    slot.recordFile = record;
    slot.bPause = false;
    m_downloadList.append(entry);
    return 0;
}

int QZorvLogic::GetDownLoadPos(int32_t handle, int position, int total, int)
{
    // Free slots hold handle 0, so a zero handle would match one of them.
    if (handle == 0)
        return 0;
    QMutexLocker locker(&m_mutexPlayBack);
    for (QWndOpenInfo& pane : m_playBackWndInfo) {
        QDecoderChannelInfo& slot = pane.channels[kSlot];
        if (pane.nChannelCount == 1 && slot.lHandle == handle) {
            slot.nPos = position;
            slot.nTotal = total;
            break;
        }
    }
    return 0;
}

int QZorvLogic::GetDevPlayBackHanleInfo(int32_t, int32_t handle, quint32& deviceId, int& channel)
{
    if (handle == 0)
        return -1;
    QMutexLocker locker(&m_mutexPlayBack);
    for (const QWndOpenInfo& pane : m_playBackWndInfo) {
        for (int index = 0; index < pane.SlotCount(); ++index) {
            const QDecoderChannelInfo& slot = pane.channels[index];
            if (slot.nState == QDecoderChannelInfo::PlayBack && slot.lHandle == handle) {
                deviceId = slot.nDevId;
                // The channel comes from the recording being played, not from the slot's nChannel.
                channel = int(slot.recordFile.channel);
                return 0;
            }
        }
    }
    return -1;
}
