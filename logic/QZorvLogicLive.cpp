// Live video in the 16 live panes: opening and closing streams, feeding their data to the panes'
// decoders, and the live queries and settings of the main window.
//
// The GUI thread is the only one that changes the pane records, so it reads them freely and takes
// the write side of the live-pane lock only to change them. No pane lock is held across an SDK
// call, a player call that opens or closes a port, or a pause: a slot's stream handle is cleared
// under the lock before its port is closed and its stream stopped, so the data callback, which
// reads the slots under the read side, never feeds a port that is closing or changing streams.

#include "QZorvLogic.h"

#include "LockGuards.h"

#include "LogicMessages.h"
#include "QLogicReceivers.h"

#include <QHash>
#include <QVarLengthArray>

#include <utility>

namespace {

// RealPlay finds a free slot, opens a decoder port and then a stream, and publishes both in the
// slot under the write lock. From then on GetRealData matches the handle of each arriving block
// against the slots and feeds the ports that belong to it. StopRealWndPlay copies what it needs,
// clears the slots under the lock and does the slow work from the copies. Handle 0 marks a slot
// without a stream, and port -1 one without a decoder.
constexpr int DefaultFluency = 3;

bool Decodes(const QWndOpenInfo& pane)
{
    return pane.nDecodeType == 0;
}

// The slot's stream is gone; its decoder port is left to the caller.
void ClearStream(QDecoderChannelInfo& slot)
{
    slot.nDevId = 0;
    slot.nState = QDecoderChannelInfo::Idle;
    slot.lHandle = 0;
    slot.nChannel = 0;
    slot.nStreamType = 0;
    // The next stream in this slot must not inherit a running command; StopRealWndPlay copies the
    // slot before it is wiped, so the command can still be stopped.
    slot.nPtzCmd = QPTZ::NoCommand;
}

} // namespace

bool QZorvLogic::IsLivePane(int pane)
{
    // The casts fold both bounds into one test: -1 becomes 4294967295 and fails like any number
    // that is too large.
    return unsigned(pane) < unsigned(m_nVideoWndMaxCount);
}

// Returns 0 when the stream plays, already played or found no free slot, and 201 when it opened as
// type 0 instead of the type asked for. Failures are -1 for a bad pane, -205 for a device that is
// not logged in, -203 for no decoder port and -204 for no stream.
int QZorvLogic::RealPlay(quint32 devId, int channel, int pane, WId hWnd, int streamType)
{
    if (!IsLivePane(pane))
        return -1;

    QWndOpenInfo& info = m_realWndInfo[pane];
    bool showsStream = false;
    for (int i = 0; i < info.SlotCount(); ++i) {
        const QDecoderChannelInfo& slot = info.channels[i];
        if (slot.lHandle == 0)
            continue;
        // The slot holds the type that was opened. If type 1 fell back to 0, asking for type 1
        // again does not match here, and a single-slot pane is stopped and reopened.
        if (slot.nDevId == devId && slot.nChannel == channel && slot.nStreamType == streamType)
            return 0;
        showsStream = true;
    }
    // A single-slot pane swaps its stream and keeps its port for the new one, while a divided pane
    // adds the camera in its next free slot. The stop comes before the login check, so a request
    // that fails there leaves the pane stopped.
    if (showsStream && info.nChannelCount == 1) {
        StopRealWndPlay(pane, -1, true);
        QLogicReceivers::PostToMainWindow(MsgVideoWndRefresh, quint32(pane), 0);
    }

    QDevInfo dev;
    m_devManager.GetDevice(devId, dev);
    if (dev.nLoginState == 0)
        return -205;

    int slotIndex = -1;
    for (int i = 0; i < info.SlotCount(); ++i) {
        if (info.channels[i].lHandle == 0) {
            slotIndex = i;
            break;
        }
    }
    if (slotIndex < 0)
        return 0;

    const bool decodes = Decodes(info);
    int port = info.channels[slotIndex].nDecoderPort;
    // A port kept by an earlier stop is used again. One is opened only when the slot has none and
    // the pane decodes.
    if (port == -1 && decodes) {
        port = m_decoder.Decoder_Open(hWnd, QKelmDecoder::LiveMode);
        if (port < 0) {
            QLogicReceivers::PostToMainWindow(MsgVideoWndRefresh, quint32(pane), PaneRefreshRepaint);
            return -203;
        }
    }

    int openedType = streamType;
    // A channel outside the table, negative ones included, counts as having no extra streams, so a
    // request for type 1 or 2 on it opens type 0.
    const quint32 caps =
        unsigned(channel) < unsigned(QDevInfo::MaxChannels) ? dev.channelInfo[channel].nStreamCaps : 0;
    if ((openedType == 1 && !(caps & KELM_STREAM_EXTRA1)) || (openedType == 2 && !(caps & KELM_STREAM_EXTRA2)))
        openedType = 0;

    const int32_t handle = m_real.RealPlay(dev.lLoginHandle, channel, openedType);
    if (handle == 0) {
        // Closing before the record is changed works because the slot's handle is still 0, so
        // GetRealData does not feed this port. A port kept from an earlier stream is given up as
        // well.
        if (decodes)
            m_decoder.Decoder_Close(port);
        {
            const auto locker = WriteLocked(m_lockRealWnd);
            info.channels[slotIndex].nDecoderPort = -1;
        }
        QLogicReceivers::PostToMainWindow(MsgVideoWndRefresh, quint32(pane), PaneRefreshRepaint);
        return -204;
    }

    const bool camera = channel < QDevInfo::MultiPictureChannelBase;
    {
        // Handle and port appear together, so the data callback never sees one without the other.
        // Blocks that arrive between the opening of the stream and this point match no slot and
        // are dropped.
        const auto locker = WriteLocked(m_lockRealWnd);
        QDecoderChannelInfo& slot = info.channels[slotIndex];
        slot.nDevId = devId;
        slot.lHandle = handle;
        slot.nChannel = channel;
        slot.nStreamType = openedType;
        slot.nDecoderPort = port;
        // A multi-picture stream stays Idle and is known by its handle alone, so IsCameraShown and
        // GetAllWndFlux, which look at the state, pass it over.
        if (camera)
            slot.nState = QDecoderChannelInfo::Live;
        // The slot plays again: what it was to get back is done with.
        m_realRestoreList.removeIf([pane, slotIndex](const QRealRestoreInfo& entry) {
            return entry.nWnd == pane && entry.nSlot == slotIndex;
        });
    }
    if (camera)
        QLogicReceivers::PostToDeviceTree(MsgCameraStateChange, QDevInfo::ChannelId(devId, channel), 1);
    return openedType != streamType ? 201 : 0;
}

// Slot -1 stops every slot of the pane, any other value just that one. Calling it on a free slot
// is allowed and puts the slot back to its defaults.
int QZorvLogic::StopRealWndPlay(int pane, int slot, bool keepDecoder)
{
    if (!IsLivePane(pane))
        return -1;

    QVarLengthArray<QDecoderChannelInfo, QWndOpenInfo::MaxChannels> stopped; // slots that showed a stream
    QVarLengthArray<int, QWndOpenInfo::MaxChannels> portsToReset;
    QVarLengthArray<int, QWndOpenInfo::MaxChannels> portsToClose;
    QDecoderChannelInfo ptzSlot; // slot 0 as it was, when a PTZ command may still run on its camera
    {
        const auto locker = WriteLocked(m_lockRealWnd);
        QWndOpenInfo& info = m_realWndInfo[pane];
        const bool decodes = Decodes(info);
        const QDecoderChannelInfo& first = info.channels[0];
        if ((slot == -1 || slot == 0) && info.nChannelCount == 1 && first.nState == QDecoderChannelInfo::Live)
            ptzSlot = first;
        for (int i = 0; i < info.SlotCount(); ++i) {
            if (slot != -1 && i != slot)
                continue;
            QDecoderChannelInfo& current = info.channels[i];
            if (current.lHandle != 0) {
                stopped.append(current);
                if (decodes && current.nDecoderPort != -1) {
                    if (keepDecoder) {
                        portsToReset.append(current.nDecoderPort);
                    } else {
                        portsToClose.append(current.nDecoderPort);
                        current.nDecoderPort = -1;
                    }
                }
                ClearStream(current);
            } else {
                // keepDecoder covers only ports that had a stream; the port of an idle slot is
                // closed either way.
                if (decodes && current.nDecoderPort != -1)
                    portsToClose.append(current.nDecoderPort);
                current = QDecoderChannelInfo();
            }
            info.nFluency = DefaultFluency;
            info.nPicQuality = 0;
            info.nAlarmLinkState = 0;
        }
    }

    // The device id stays 0 unless slot 0 was copied above, which happens only for a live camera
    // in a single-slot pane.
    if (ptzSlot.nDevId != 0)
        SendRunningPtzStop(ptzSlot);
    for (int port : portsToReset)
        m_decoder.Decoder_ResetBuffer(port);
    for (int port : portsToClose)
        m_decoder.Decoder_Close(port);
    for (const QDecoderChannelInfo& closed : stopped) {
        // IsCameraShown takes the read side of both pane locks, so it must run after the write
        // lock is released. As the slots are cleared by then, it finds only other views: with a
        // camera in panes 2 and 5, stopping pane 2 reports nothing.
        if (closed.nState == QDecoderChannelInfo::Live && closed.nChannel < QDevInfo::MultiPictureChannelBase
            && !IsCameraShown(closed.nDevId, closed.nChannel)) {
            QLogicReceivers::PostToDeviceTree(MsgCameraStateChange,
                                              QDevInfo::ChannelId(closed.nDevId, closed.nChannel), 0);
        }
    }
    for (const QDecoderChannelInfo& closed : stopped)
        m_real.StopRealPlay(closed.lHandle);
    return 0;
}

// Runs for each block the SDK delivers. The search does not end at the first match, so every slot
// holding the handle is fed, and the two pane locks are taken one after the other, never nested.
int QZorvLogic::GetRealData(const int32_t& handle, const unsigned char* data, const int& size)
{
    if (handle == 0)
        return 0;
    unsigned char* block = const_cast<unsigned char*>(data);
    {
        const auto locker = ReadLocked(m_lockRealWnd);
        for (const QWndOpenInfo& pane : m_realWndInfo) {
            if (!Decodes(pane))
                continue;
            for (int i = 0; i < pane.SlotCount(); ++i) {
                if (pane.channels[i].lHandle == handle)
                    m_decoder.Decoder_InputAVData(pane.channels[i].nDecoderPort, block, size);
            }
        }
    }
    const auto locker = ReadLocked(m_lockAlarmWnd);
    const int alarmPanes = qBound(0, m_nAlarmWndCount, int(AlarmWndMaxCount));
    for (int i = 0; i < alarmPanes; ++i) {
        const QWndOpenInfo& pane = m_alarmWndInfo[i];
        if (Decodes(pane) && pane.channels[0].lHandle == handle)
            m_decoder.Decoder_InputAVData(pane.channels[0].nDecoderPort, block, size);
    }
    return 0;
}

void QZorvLogic::RealDataCallBack(int32_t handle, uint32_t, uint8_t* buffer, uint32_t size, uintptr_t)
{
    QZorvLogic* logic = Active();
    // A larger size would turn negative as an int: 2147483648 would become -2147483648.
    if (!logic || size > uint32_t(INT32_MAX))
        return;
    const int length = int(size);
    logic->GetRealData(handle, buffer, length);
}

// Appends to the list without clearing it. Device id -1 takes every stream and ignores the
// channel; channel -1 takes all streams of the one device.
int QZorvLogic::GetRealChannelPlayInfo(QVector<QDecoderChannelInfo>& shown, quint32 devId, int channel)
{
    const bool everyDevice = devId == quint32(-1);
    const auto locker = ReadLocked(m_lockRealWnd);
    for (const QWndOpenInfo& pane : m_realWndInfo) {
        for (int i = 0; i < pane.SlotCount(); ++i) {
            const QDecoderChannelInfo& slot = pane.channels[i];
            if (slot.lHandle == 0)
                continue;
            if (everyDevice || (slot.nDevId == devId && (channel == -1 || slot.nChannel == channel)))
                shown.append(slot);
        }
    }
    return 0;
}

void QZorvLogic::GetRealRestoreInfo(quint32 devId, QVector<QRealRestoreInfo>& entries)
{
    const auto locker = ReadLocked(m_lockRealWnd);
    // Iterating a shared Qt container through a non-const reference may detach it, which is a
    // write; the const view keeps this within the read lock.
    for (const QRealRestoreInfo& entry : std::as_const(m_realRestoreList)) {
        if (entry.nDevId == devId)
            entries.append(entry);
    }
}

// Appends one value for each live pane, in pane order. The streams are noted under the lock and
// the SDK is asked afterwards, so a slow answer does not hold up the data callback.
void QZorvLogic::GetAllWndFlux(QVector<int>& flux)
{
    struct PaneStream
    {
        int pane;
        quint32 devId;
        int32_t handle;
    };
    QVarLengthArray<PaneStream, m_nVideoWndMaxCount> streams;
    {
        const auto locker = ReadLocked(m_lockRealWnd);
        for (int pane = 0; pane < m_nVideoWndMaxCount; ++pane) {
            const QWndOpenInfo& info = m_realWndInfo[pane];
            for (int i = 0; i < info.SlotCount(); ++i) {
                const QDecoderChannelInfo& slot = info.channels[i];
                if (slot.nState == QDecoderChannelInfo::Live && slot.nDevId != 0)
                    streams.append({pane, slot.nDevId, slot.lHandle});
            }
        }
    }

    // Several slots may share a device or a stream, so each login and each flux is fetched once
    // per call. A login of 0 is remembered too, and its streams are skipped.
    QHash<quint32, int32_t> loginOf;
    QHash<int32_t, int32_t> fluxOf;
    int sums[m_nVideoWndMaxCount];
    bool counted[m_nVideoWndMaxCount] = {};
    std::fill(std::begin(sums), std::end(sums), 0);
    for (const PaneStream& stream : streams) {
        auto login = loginOf.find(stream.devId);
        if (login == loginOf.end())
            login = loginOf.insert(stream.devId, LoginHandleOf(stream.devId));
        if (*login == 0)
            continue;
        auto known = fluxOf.find(stream.handle);
        if (known == fluxOf.end())
            known = fluxOf.insert(stream.handle, m_real.GetFlux(*login, stream.handle));
        sums[stream.pane] += *known;
        // Tells a pane whose streams carry nothing from one without a usable stream: the first
        // gives 0, the second -1. A divided pane gives the sum, so slots with 300 and 200 give
        // 500.
        counted[stream.pane] = true;
    }
    flux.reserve(flux.size() + m_nVideoWndMaxCount);
    for (int pane = 0; pane < m_nVideoWndMaxCount; ++pane)
        flux.append(counted[pane] ? sums[pane] : -1);
}

int QZorvLogic::RealGetFrameRate(int pane)
{
    if (!IsLivePane(pane))
        return -1;
    const QWndOpenInfo& info = m_realWndInfo[pane];
    const QDecoderChannelInfo& slot = info.channels[0];
    // A divided pane has no single rate to report, so it gets -1 like an empty one.
    if (info.nChannelCount != 1 || slot.nDevId == 0 || slot.lHandle == 0)
        return -1;
    return m_decoder.Decoder_GetFrameRate(slot.nDecoderPort);
}

// Applies one decoder setting to every slot with a stream and stores it in the pane, the player
// method and the field being passed as member pointers. A pane without a stream keeps its old
// value and still gets 0; one that does not decode only has the value stored.
int QZorvLogic::TunePaneDecoders(int pane, int value, int (QKelmDecoder::*tune)(int, int),
                                 int32_t QWndOpenInfo::*setting)
{
    if (!IsLivePane(pane))
        return -1;
    const auto locker = WriteLocked(m_lockRealWnd);
    QWndOpenInfo& info = m_realWndInfo[pane];
    for (int i = 0; i < info.SlotCount(); ++i) {
        const QDecoderChannelInfo& slot = info.channels[i];
        if (slot.lHandle == 0)
            continue;
        if (Decodes(info))
            (m_decoder.*tune)(slot.nDecoderPort, value);
        info.*setting = value;
    }
    return 0;
}

int QZorvLogic::WndAdjustFluency(int pane, int level)
{
    return TunePaneDecoders(pane, level, &QKelmDecoder::Decoder_AdjustFluency, &QWndOpenInfo::nFluency);
}

int QZorvLogic::SetPicQuality(int pane, int quality)
{
    return TunePaneDecoders(pane, quality, &QKelmDecoder::Decoder_SetPicQuality, &QWndOpenInfo::nPicQuality);
}

// Kind 0 swaps live panes and kind 1 playback panes; any other kind changes nothing and returns 0.
// The second pane is checked first: -1 means it is out of range, -2 that the first is.
int QZorvLogic::ChangeWndOrder(int first, int second, int kind)
{
    if (kind == 0) {
        if (!IsLivePane(second))
            return -1;
        if (!IsLivePane(first))
            return -2;
        const auto locker = WriteLocked(m_lockRealWnd);
        std::swap(m_realWndInfo[first], m_realWndInfo[second]);
        // Swaps the flag back so that it stays with the position: if pane 2 is locked and trades
        // places with pane 5, pane 2 is still the locked one. The streams play on, as GetRealData
        // finds them by handle wherever their record sits.
        std::swap(m_realWndInfo[first].bSchemeLock, m_realWndInfo[second].bSchemeLock);
        return 0;
    }
    if (kind == 1) {
        if (unsigned(second) >= unsigned(PlayBackWndCount))
            return -1;
        if (unsigned(first) >= unsigned(PlayBackWndCount))
            return -2;
        QMutexLocker locker(&m_mutexPlayBack);
        std::swap(m_playBackWndInfo[first], m_playBackWndInfo[second]);
    }
    return 0;
}
