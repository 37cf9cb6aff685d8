/*
 * Hands out player ports from a flag table and drives the player library by port number.
 * Decoder_Open takes a port, opens its stream and starts play. The feeding and tuning calls then
 * name that port until Decoder_Close ends the stream and clears the flag. The mutex guards the
 * table alone and is not held during library calls.
 */
#include "QKelmDecoder.h"

#include <kelmplay.h>

#include <cstring>

namespace {

// One row per Mode, indexed by its value, so the rows must stay in the order LiveMode, FileMode.
struct DecoderModeInfo
{
    int firstPort;
    unsigned streamOpenMode;
    unsigned streamBufferSize;
};

// Live panes search every port; playback panes keep to the top sixteen.
const DecoderModeInfo kModes[] = {
    {0, 0, 921600},
    {484, 1, 102400},
};

// Never handed out.
const int kReservedPorts[] = {99, 100};

} // namespace

QKelmDecoder::QKelmDecoder()
{
    // Reserved ports are marked as used from the start, so the search passes over them without a
    // test of its own.
    std::memset(m_portUsed, 0, sizeof m_portUsed);
    for (int port : kReservedPorts)
        m_portUsed[port] = 1;
}

// Returns the lowest unused port from first upward, or -1 when there is none. With 0 to 98 taken,
// a live pane gets 101, because 99 and 100 are permanently marked.
int QKelmDecoder::TakeFreePort(int first)
{
    QMutexLocker locker(&m_mutex);
    for (int port = first; port < PortCount; ++port) {
        if (!m_portUsed[port]) {
            m_portUsed[port] = 1;
            return port;
        }
    }
    return -1;
}

void QKelmDecoder::FreePort(int port)
{
    // Without this check, closing a reserved port would clear its mark and let the search hand it
    // out.
    for (int reserved : kReservedPorts) {
        if (port == reserved)
            return;
    }
    QMutexLocker locker(&m_mutex);
    m_portUsed[port] = 0;
}

void QKelmDecoder::HideDisplayRegion(int port)
{
    PLAY_RECT region = {1, 1, 1, 1};
    PLAY_SetDisplayRegion(port, 0, &region, 0, 0);
}

int QKelmDecoder::Decoder_Open(WId hWnd, int mode)
{
    // The mode indexes kModes below, so other values must be turned away first.
    if (mode != LiveMode && mode != FileMode)
        return -1;
    const DecoderModeInfo& info = kModes[mode];
    const int port = TakeFreePort(info.firstPort);
    if (port < 0)
        return -1;

    PLAY_SetStreamOpenMode(port, info.streamOpenMode);
    if (!PLAY_OpenStream(port, nullptr, 0, info.streamBufferSize)) {
        FreePort(port);
        return -1;
    }
    // A failure here undoes the earlier steps in reverse order, so no open stream or used flag
    // stays behind.
    if (!PLAY_Play(port, static_cast<PLAY_HWND>(hWnd))) {
        PLAY_CloseStream(port);
        FreePort(port);
        return -1;
    }
    return port;
}

int QKelmDecoder::Decoder_Close(int port)
{
    if (!IsValidPort(port))
        return -1;
    HideDisplayRegion(port);
    PLAY_Stop(port);
    PLAY_CloseStream(port);
    // Must come last: once the flag is clear, another thread may open this port, and a later stop
    // or close would hit its stream.
    FreePort(port);
    return 0;
}

int QKelmDecoder::Decoder_ResetBuffer(int port)
{
    if (!IsValidPort(port))
        return -1;
    HideDisplayRegion(port);
    PLAY_ResetSourceBuffer(port);
    PLAY_ResetBuffer(port, 3);
    PLAY_ResetBuffer(port, 1);
    return 0;
}

int QKelmDecoder::Decoder_InputAVData(const int& port, unsigned char* data, const int& size)
{
    // A negative size would turn into a huge unsigned length in the cast below.
    if (!IsValidPort(port) || size < 0)
        return -1;
    return PLAY_InputData(port, data, static_cast<uint32_t>(size));
}

int QKelmDecoder::Deocder_Pause(int port, unsigned long pause)
{
    if (!IsValidPort(port))
        return -1;
    PLAY_Pause(port, static_cast<unsigned>(pause));
    return 0;
}

int QKelmDecoder::Decoder_PlayFast(int port)
{
    if (!IsValidPort(port))
        return -1;
    PLAY_Fast(port);
    return 0;
}

int QKelmDecoder::Decoder_PlaySlow(int port)
{
    if (!IsValidPort(port))
        return -1;
    PLAY_Slow(port);
    return 0;
}

// An invalid port counts as empty (1), not as an error. A valid one is empty only when both the
// source and the decoded amounts are 0.
int QKelmDecoder::Decoder_IsEmptyBuffer(int port)
{
    if (!IsValidPort(port))
        return 1;
    const unsigned sourceRemain = PLAY_GetSourceBufferRemain(port);
    const unsigned decodedRemain = PLAY_GetBufferValue(port, 3);
    return (sourceRemain == 0 && decodedRemain == 0) ? 1 : 0;
}

int QKelmDecoder::Decoder_AdjustFluency(int port, int level)
{
    PLAY_AdjustFluency(port, level);
    return 0;
}

int QKelmDecoder::Decoder_SetPicQuality(int port, int quality)
{
    PLAY_SetPicQuality(port, quality);
    return 0;
}

int QKelmDecoder::Decoder_GetFrameRate(int port)
{
    if (!IsValidPort(port))
        return -1;
    int32_t answer[6] = {};
    int32_t length = 0;
    if (!PLAY_QueryInfo(port, 3, reinterpret_cast<char*>(answer), int32_t(sizeof answer), &length))
        return -1;
    return answer[2];
}
