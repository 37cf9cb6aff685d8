// The four playback panes: starting plays of device record files, play lists, playback commands,
// and the data and position callbacks of the SDK.
//
// Every SDK call here (start, stop, seek) is made with m_mutexPlayBack released; the slot is read
// before and written after, under the mutex. The callbacks take only m_mutexPlayBack, so a stop
// that waits for a callback in progress never waits for one that waits for a lock held by the
// stopping thread. A play-list mutex is never held while m_mutexPlayBack is taken.

#include "QZorvLogic.h"

#include <QCoreApplication>

#include <climits>
#include <cstring>

namespace {

constexpr int kSlot = 0; // a playback pane plays in slot 0

// The cast turns a negative pane into a huge number, so one comparison rejects both ends of the
// range: -1 becomes 4294967295.
bool isPlayBackPane(int pane)
{
    return unsigned(pane) < unsigned(QZorvLogic::PlayBackWndCount);
}

// value percent of whole, value clamped to 0..100; fits 32 bits because value <= 100.
uint32_t percentOf(int value, uint32_t whole)
{
    // The product needs 64 bits: 90 percent of 50000000 passes through 4500000000, which is over
    // the 32-bit limit, before the division brings it back to 45000000.
    const uint64_t percent = uint64_t(qBound(0, value, 100));
    return uint32_t(uint64_t(whole) * percent / 100u);
}

// Caps a 64-bit count at UINT32_MAX instead of letting it wrap to a small number.
uint32_t saturated(uint64_t value)
{
    return value > UINT32_MAX ? UINT32_MAX : uint32_t(value);
}

} // namespace

// Reads the handle from a local copy of the device entry. The playback code asks again for each
// start and restart, so a slot never keeps a login handle that a new login has replaced.
int32_t QZorvLogic::LoginHandleOf(quint32 deviceId) const
{
    QDevInfo dev;
    m_devManager.GetDevice(deviceId, dev);
    return dev.lLoginHandle;
}

// Takes no lock itself: the caller must hold m_mutexPlayBack, as PlayBackDeviceRecord does. Device
// and channel must both match, since channel numbers repeat from one device to the next.
bool QZorvLogic::IsChannelInPlayBack(quint32 deviceId, uint32_t channel) const
{
    for (const QWndOpenInfo& pane : m_playBackWndInfo) {
        for (int slot = 0; slot < pane.SlotCount(); ++slot) {
            const QDecoderChannelInfo& info = pane.channels[slot];
            if (info.nState == QDecoderChannelInfo::PlayBack && info.nDevId == deviceId
                && info.recordFile.channel == channel)
                return true;
        }
    }
    return false;
}

bool QZorvLogic::IsChannelInDownload(quint32 deviceId, uint32_t channel) const
{
    // Only the first entry can be downloading.
    if (m_downloadList.isEmpty())
        return false;
    // An entry whose handle is still 0 has no download running, so it does not block a play of the
    // same channel.
    const QDecoderChannelInfo& first = m_downloadList.first().channels[kSlot];
    return first.nDevId == deviceId && first.recordFile.channel == channel && first.lHandle != 0;
}

// Stops whatever the pane plays, then checks the request, opens a decoder port and starts the
// stream. A request refused after the stop therefore leaves the pane empty, not on its old
// picture.
int QZorvLogic::PlayBackDeviceRecord(int pane, WId window, quint32 deviceId, const NET_RECORDFILE_INFO& record)
{
    if (!isPlayBackPane(pane))
        return PlayBackBadRequest;
    // Must come before the same-channel check: otherwise the pane's own old play would count, and
    // a camera could not be played again in the pane that shows it.
    RunPlayBackCommand(pane, PlayBackStop, 0);

    QMutexLocker locker(&m_mutexPlayBack);
    if (IsChannelInPlayBack(deviceId, record.channel))
        return PlayBackSameChannel;
    if (IsChannelInDownload(deviceId, record.channel))
        return PlayBackInDownload;
    QWndOpenInfo& info = m_playBackWndInfo[pane];
    // Only decode type 0 plays through a port that this class opens and closes.
    if (info.nDecodeType != 0)
        return PlayBackNoDecoder;

    // Until the slot holds the new handle, its first blocks are refused, not lost. The port is opened
    // and the play started with the mutex released.
    m_bPlayBackStarting[pane] = true;
    locker.unlock();
    const int port = m_decoder.Decoder_Open(window, QKelmDecoder::FileMode);
    int32_t handle = 0;
    if (port >= 0) {
        // The call gets its own copy, so the slot below stores the caller's record unchanged.
        NET_RECORDFILE_INFO file = record;
        handle = m_replay.PlayBackDeviceRecord(LoginHandleOf(deviceId), file);
        if (handle == 0 || handle == -1)
            m_decoder.Decoder_Close(port);
    }
    locker.relock();
    // The flag falls and the slot is filled under one hold of the mutex. A data callback thus sees
    // either the starting flag or the new handle, never a gap between them in which its block
    // would be dropped.
    m_bPlayBackStarting[pane] = false;

    if (port < 0)
        return PlayBackNoDecoder;
    if (handle == 0 || handle == -1)
        return PlayBackRefused;
    QDecoderChannelInfo& slot = info.channels[kSlot];
    // From here on GetRecordData finds the pane by this handle.
    slot.lHandle = handle;
    slot.nDevId = deviceId;
    slot.nState = QDecoderChannelInfo::PlayBack;
    slot.nDecoderPort = port;
    slot.recordFile = record;
    slot.bPause = false;
    slot.nDataLen = 0;
    slot.nSpeed = PlayBackSpeedNormal;
    slot.nChannel = int32_t(record.channel);
    return PlayBackStarted;
}

// Starts the first record and makes the whole set the pane's play list. The list is replaced only
// after a successful start; if the start fails, the earlier list and index stay. An empty set
// stops the pane, clears its list and returns 0.
int QZorvLogic::PlayBackDeviceRecordEx(int pane, WId window, quint32 deviceId,
                                       const QVector<NET_RECORDFILE_INFO>& records)
{
    if (!isPlayBackPane(pane))
        return PlayBackBadRequest;
    if (records.isEmpty()) {
        RunPlayBackCommand(pane, PlayBackStop, 0);
        PlayBackClearExtInfo(pane);
        return 0;
    }
    const int result = PlayBackDeviceRecord(pane, window, deviceId, records.first());
    if (result < 0)
        return result;

    QReplayWndInfoEx& extra = m_replayWndInfo[pane];
    QMutexLocker locker(&extra.mutexPlayList);
    extra.vecPlayList.clear();
    extra.vecPlayList.reserve(records.size());
    for (const NET_RECORDFILE_INFO& record : records) {
        QDecoderChannelInfo entry;
        entry.nState = QDecoderChannelInfo::PlayBack;
        entry.nDevId = deviceId;
        entry.recordFile = record;
        extra.vecPlayList.append(entry);
    }
    extra.nCurPlayIndex = 0;
    return 0;
}

// An index outside the list changes nothing and also returns 0, so the result does not tell
// whether a play has started.
int QZorvLogic::PlayBackByItem(int pane, WId window, int item)
{
    if (!isPlayBackPane(pane))
        return PlayBackBadRequest;
    QReplayWndInfoEx& extra = m_replayWndInfo[pane];
    QMutexLocker locker(&extra.mutexPlayList);
    if (item < 0 || item >= extra.vecPlayList.size())
        return 0;
    // A copy, because the list mutex has to be released before the play is started and the list
    // may be replaced in the meantime.
    const QDecoderChannelInfo entry = extra.vecPlayList.at(item);
    locker.unlock();
    if (entry.nState == QDecoderChannelInfo::PlayBack)
        PlayBackDeviceRecord(pane, window, entry.nDevId, entry.recordFile);
    locker.relock();
    extra.nCurPlayIndex = item;
    return 0;
}

// Returns -1 at the end of the list and leaves the index alone: with three entries and index 2,
// next is 3 and nothing is played. Otherwise the result is that of the start.
int QZorvLogic::PlayBackPlayNext(int pane, WId window)
{
    if (!isPlayBackPane(pane))
        return PlayBackBadRequest;
    QReplayWndInfoEx& extra = m_replayWndInfo[pane];
    QMutexLocker locker(&extra.mutexPlayList);
    const int next = extra.nCurPlayIndex + 1;
    if (extra.vecPlayList.isEmpty() || next < 0 || next >= extra.vecPlayList.size())
        return -1;
    const QDecoderChannelInfo entry = extra.vecPlayList.at(next);
    locker.unlock();
    int result = 0;
    if (entry.nState == QDecoderChannelInfo::PlayBack)
        result = PlayBackDeviceRecord(pane, window, entry.nDevId, entry.recordFile);
    locker.relock();
    extra.nCurPlayIndex = next; // also when the play failed, so the list moves on
    return result;
}

// A bad pane is rejected by both calls, and the -1 of the second is what the caller gets.
int QZorvLogic::StopPlayBack(int pane)
{
    RunPlayBackCommand(pane, PlayBackStop, 0);
    return PlayBackClearExtInfo(pane);
}

// Forgets the list and its index only; the query range stored by SetReplayQueryByTime stays.
int QZorvLogic::PlayBackClearExtInfo(int pane)
{
    if (!isPlayBackPane(pane))
        return -1;
    QReplayWndInfoEx& extra = m_replayWndInfo[pane];
    QMutexLocker locker(&extra.mutexPlayList);
    extra.vecPlayList.clear();
    extra.nCurPlayIndex = 0;
    return 0;
}

// Expects the locker locked and returns it locked, but releases it while the port is closed, so
// callers must not rely on slot values read before the call.
void QZorvLogic::ReleasePlayBackSlot(int pane, QMutexLocker<QWatchedMutex>& locker)
{
    QWndOpenInfo& info = m_playBackWndInfo[pane];
    const int port = info.nDecodeType == 0 ? info.channels[kSlot].nDecoderPort : -1;
    // The slot is emptied before the mutex is released: a late block with the old handle then
    // finds no pane and cannot reach the port being closed.
    info.channels[kSlot] = QDecoderChannelInfo();
    m_bPlayBackAssociate[pane] = false;
    if (port == -1)
        return;
    locker.unlock();
    m_decoder.Decoder_Close(port);
    locker.relock();
}

// Same locker contract as ReleasePlayBackSlot. The stream is stopped first and the decoder closed
// after it, so the port outlives the source that feeds it.
void QZorvLogic::StopPlayBackSlot(int pane, QMutexLocker<QWatchedMutex>& locker)
{
    const QDecoderChannelInfo& slot = m_playBackWndInfo[pane].channels[kSlot];
    // Handle and kind are copied while the mutex is held, because the stop runs without it.
    const int32_t handle = slot.lHandle;
    const int kind = slot.nState;
    locker.unlock();
    m_replay.RunPlayBackCommand(handle, kind, QReplay::CmdStop, 0);
    locker.relock();
    ReleasePlayBackSlot(pane, locker);
}

// Replaces the pane's stream with a new one of the same record and keeps the decoder port. The
// locker is released during the SDK calls and locked again on return. On false the slot still
// holds the handle of the stopped stream, so the caller must release the slot.
bool QZorvLogic::RestartPlayBack(int pane, bool byTime, QMutexLocker<QWatchedMutex>& locker)
{
    QDecoderChannelInfo& slot = m_playBackWndInfo[pane].channels[kSlot];
    const int32_t oldHandle = slot.lHandle;
    const int kind = slot.nState;
    const quint32 deviceId = slot.nDevId;
    const int channel = slot.nChannel;
    NET_RECORDFILE_INFO file = slot.recordFile;

    // Blocks of the new stream may arrive before its handle is stored; the flag makes
    // GetRecordData refuse them instead of dropping them.
    m_bPlayBackStarting[pane] = true;
    locker.unlock();
    m_replay.RunPlayBackCommand(oldHandle, kind, QReplay::CmdStop, 0);
    const int32_t login = LoginHandleOf(deviceId);
    const int32_t handle = byTime ? m_replay.PlayBackDeviceByTime(login, channel, &file.startTime, &file.endTime)
                                  : m_replay.PlayBackDeviceRecord(login, file);
    locker.relock();
    m_bPlayBackStarting[pane] = false;

    if (handle == 0 || handle == -1)
        return false;
    slot.lHandle = handle;
    slot.nPos = 0; // the new play has reported nothing yet; the finished mark would end it at once
    return true;
}

// Moves the play to value percent of its length, measured in nTotal by time or in the file's KB by
// size. A play already at its end is started again first, as its stream has nothing left to seek
// in.
void QZorvLogic::SeekPlayBack(int pane, int command, int value, QMutexLocker<QWatchedMutex>& locker)
{
    const bool byTime = command == PlayBackSeekByTime;
    QWndOpenInfo& info = m_playBackWndInfo[pane];
    QDecoderChannelInfo& slot = info.channels[kSlot];
    const uint32_t whole = byTime ? uint32_t(slot.nTotal) : slot.recordFile.sizeKB;

    // A finished play (position 0xFFFFFFFF) always counts as at or past the end.
    if (uint32_t(slot.nPos) >= whole && !RestartPlayBack(pane, byTime, locker)) {
        // The old stream is already stopped: free the pane as a stop does.
        ReleasePlayBackSlot(pane, locker);
        return;
    }

    // The length is read from the slot again, because a restart has released the mutex in between.
    // With a file of 2000 KB and value 25 the offset is 500.
    const uint32_t offset = percentOf(value, byTime ? uint32_t(slot.nTotal) : slot.recordFile.sizeKB);
    const int32_t handle = slot.lHandle;
    const int kind = slot.nState;
    // The pane refuses data from here until its decoder is emptied: no block of the old position
    // lands after the reset or counts in the new position.
    m_bPlayBackSeeking[pane] = true;
    locker.unlock();
    m_replay.RunPlayBackCommand(handle, kind, byTime ? QReplay::CmdSeekByTime : QReplay::CmdSeekBySize, offset);
    locker.relock();
    // By size the count is kept in bytes, so an offset of 500 KB gives 512000; from 4 GB on it
    // stays at the 32-bit maximum.
    slot.nDataLen = byTime ? offset : saturated(uint64_t(offset) * 1024u);
    if (info.nDecodeType == 0)
        m_decoder.Decoder_ResetBuffer(slot.nDecoderPort);
    m_bPlayBackSeeking[pane] = false;
}

// Returns -1 for a bad pane or one without exactly one channel, and 0 otherwise, even when nothing
// plays or the command is unknown. A stop on an idle pane is thus harmless, which
// PlayBackDeviceRecord relies on.
int QZorvLogic::RunPlayBackCommand(int pane, int command, int value)
{
    if (command == PlayBackNothing)
        return 0;
    if (!isPlayBackPane(pane))
        return -1;

    QMutexLocker locker(&m_mutexPlayBack);
    QWndOpenInfo& info = m_playBackWndInfo[pane];
    if (info.nChannelCount != 1)
        return -1;
    QDecoderChannelInfo& slot = info.channels[kSlot];
    // The range test depends on PlayBackStop being the lowest command value handled here and
    // PlayBackSeekByTime the highest; a new command must lie between them.
    if (slot.lHandle == 0 || command < PlayBackStop || command > PlayBackSeekByTime)
        return 0;
    // Without an own decoder there is no port to drive, so pause and speed steps are only noted in
    // the slot.
    const bool ownDecoder = info.nDecodeType == 0;

    switch (command) {
    case PlayBackStop:
        StopPlayBackSlot(pane, locker);
        break;
    case PlayBackSeekBySize:
    case PlayBackSeekByTime:
        SeekPlayBack(pane, command, value, locker);
        break;
    case PlayBackPause:
        // The flag also makes GetRecordData refuse blocks, so the stream waits while the picture
        // stands still.
        slot.bPause = true;
        if (ownDecoder)
            m_decoder.Deocder_Pause(slot.nDecoderPort, 1);
        break;
    case PlayBackNormal:
        slot.bPause = false;
        if (ownDecoder) {
            m_decoder.Deocder_Pause(slot.nDecoderPort, 0);
            // The player knows only relative steps, so normal speed is reached by undoing them: at
            // two steps above normal this loop does not run and the next one sends two slower
            // steps.
            for (int speed = slot.nSpeed; speed < PlayBackSpeedNormal; ++speed)
                m_decoder.Decoder_PlayFast(slot.nDecoderPort);
            for (int speed = slot.nSpeed; speed > PlayBackSpeedNormal; --speed)
                m_decoder.Decoder_PlaySlow(slot.nDecoderPort);
            slot.nSpeed = PlayBackSpeedNormal;
        }
        break;
    case PlayBackFaster:
        // The limits here and under PlayBackSlower keep nSpeed equal to the steps sent, which the
        // return to normal speed counts on.
        if (slot.nSpeed < PlayBackSpeedMax) {
            if (ownDecoder)
                m_decoder.Decoder_PlayFast(slot.nDecoderPort);
            ++slot.nSpeed;
        }
        break;
    case PlayBackSlower:
        if (slot.nSpeed > PlayBackSpeedMin) {
            if (ownDecoder)
                m_decoder.Decoder_PlaySlow(slot.nDecoderPort);
            --slot.nSpeed;
        }
        break;
    default:
        break;
    }
    return 0;
}

int QZorvLogic::GetPlayBackWndOpenInfo(int pane, QWndOpenInfo& info)
{
    if (!isPlayBackPane(pane))
        return -1;
    QMutexLocker locker(&m_mutexPlayBack);
    info = m_playBackWndInfo[pane];
    return 0;
}

// Appends to the caller's list instead of replacing it; pass an empty one to get only this pane's
// entries.
int QZorvLogic::GetWndPlayListInfo(int pane, int& index, QVector<QDecoderChannelInfo>& list)
{
    if (!isPlayBackPane(pane))
        return -1;
    QReplayWndInfoEx& extra = m_replayWndInfo[pane];
    QMutexLocker locker(&extra.mutexPlayList);
    list += extra.vecPlayList;
    index = extra.nCurPlayIndex;
    return 0;
}

int QZorvLogic::SetReplayQueryByTime(int pane, const NET_TIME& start, const NET_TIME& end, quint32 deviceId,
                                     int channel)
{
    if (!isPlayBackPane(pane))
        return -1;
    QReplayWndInfoEx& extra = m_replayWndInfo[pane];
    QMutexLocker locker(&extra.mutexPlayList);
    extra.tmQueryStart = start;
    extra.tmQueryEnd = end;
    extra.nQueryDevId = deviceId;
    extra.nQueryChannel = channel;
    return 0;
}

// A bad pane and an idle one count as finished. For a running play the answer tells only whether
// the decoder's buffer is empty, not whether the stream has ended.
bool QZorvLogic::IsPlayBackDecoderPlayFinish(int pane)
{
    if (!isPlayBackPane(pane))
        return true;
    int port = -1;
    {
        QMutexLocker locker(&m_mutexPlayBack);
        const QDecoderChannelInfo& slot = m_playBackWndInfo[pane].channels[kSlot];
        if (slot.lHandle == 0)
            return true;
        port = slot.nDecoderPort;
    }
    return m_decoder.Decoder_IsEmptyBuffer(port) != 0;
}

// The result is appended and includes the asking pane itself; a pane outside the group gets -1 and
// an untouched list.
int QZorvLogic::PlayBackGetPlayBackAssociateInfo(int pane, QVector<int>& panes)
{
    if (!isPlayBackPane(pane))
        return -1;
    QMutexLocker locker(&m_mutexPlayBack);
    if (!m_bPlayBackAssociate[pane])
        return -1;
    for (int other = 0; other < PlayBackWndCount; ++other) {
        if (m_bPlayBackAssociate[other])
            panes.append(other);
    }
    return 0;
}

// QT_TRANSLATE_NOOP only marks the texts for the translation tools; the lookup is the call at the
// end, whose context must stay the same. A result without a text, such as a successful start,
// gives a null string.
QString QZorvLogic::GetPlayBackErrorDesc(int result)
{
    const char* text = nullptr;
    switch (result) {
    case PlayBackBadRequest:
        text = QT_TRANSLATE_NOOP("QObject", "Request Error");
        break;
    case PlayBackNoWindow:
        text = QT_TRANSLATE_NOOP("QObject", "Not Select Window!");
        break;
    case PlayBackSameChannel:
        text = QT_TRANSLATE_NOOP("QObject", "Same Channel is In NetReplay");
        break;
    case PlayBackInDownload:
        text = QT_TRANSLATE_NOOP("QObject", "Same Channel is In DownLoad");
        break;
    case PlayBackNoDecoder:
        text = QT_TRANSLATE_NOOP("QObject", "Open Decoder Error");
        break;
    case PlayBackRefused:
        text = QT_TRANSLATE_NOOP("QObject", "Request NetReplay Error");
        break;
    case PlayBackInConvert:
        text = QT_TRANSLATE_NOOP("QObject", "Same Channel is In Convert");
        break;
    default:
        return QString();
    }
    return QCoreApplication::translate("QObject", text);
}

// Returns -1 to have the same block offered again and 0 when the block is done with, whether
// played or dropped. Only a state that can pass, such as a pause, a seek or a full player, may
// answer -1.
int QZorvLogic::GetRecordData(int32_t handle, unsigned char* data, uint32_t size)
{
    QMutexLocker locker(&m_mutexPlayBack);
    if (handle != 0) {
        for (int paneIndex = 0; paneIndex < PlayBackWndCount; ++paneIndex) {
            QWndOpenInfo& pane = m_playBackWndInfo[paneIndex];
            for (int index = 0; index < pane.SlotCount(); ++index) {
                QDecoderChannelInfo& slot = pane.channels[index];
                if (slot.lHandle != handle)
                    continue;
                if (slot.bPause || pane.nDecodeType != 0 || m_bPlayBackSeeking[paneIndex])
                    return -1; // held back: the SDK offers it again
                // The decoder takes an int size. Such a block will never fit, so it is dropped;
                // refusing it would bring it back again and again.
                if (size > uint32_t(INT_MAX))
                    return 0;
                const int accepted = m_decoder.Decoder_InputAVData(slot.nDecoderPort, data, int(size));
                if (accepted == 0)
                    return -1; // the player is full
                if (accepted < 0)
                    return 0;
                // Counts only blocks the player took, so a block offered several times is added
                // once.
                slot.nDataLen = saturated(uint64_t(slot.nDataLen) + size);
                return 0;
            }
        }
    }
    // A play being started may already send data before its pane knows the handle.
    for (bool starting : m_bPlayBackStarting) {
        // The handle cannot yet be tied to a pane, so one starting pane is enough to hold back the
        // data of any unknown handle.
        if (starting)
            return -1;
    }
    // With no pane starting, the handle belongs to no play, for instance one just stopped, and its
    // data is dropped.
    return 0;
}

void QZorvLogic::DownLoadPosCallBack(int32_t handle, uint32_t totalSize, uint32_t playedSize, uintptr_t)
{
    // The SDK passes the total first, while GetDownLoadPos takes the position first.
    if (QZorvLogic* logic = Active())
        logic->GetDownLoadPos(handle, int(playedSize), int(totalSize), 0);
}

// Translates the result for the SDK: 1 means the block is taken, 0 asks for it again. Without an
// active logic object the answer is 1, so the SDK does not go on offering a block nobody will
// take.
int32_t QZorvLogic::PlayBackDataCallBack(int32_t handle, uint32_t, uint8_t* data, uint32_t size, uintptr_t)
{
    QZorvLogic* logic = Active();
    if (!logic)
        return 1;
    return logic->GetRecordData(handle, data, size) >= 0 ? 1 : 0;
}
