// The C entry points of the player library: range-checked ports dispatched to PlayerPort.
#include <kelmplay.h>

#include "PlayerPort.h"

#include <cstring>

#define PLAY_EXPORT extern "C" KELMPLAY_API

namespace {

// The ports are built on the first call and live until the process ends, so a given number leads
// to the same object every time. A number outside 0 to PLAY_MAX_PORTS - 1 gives nullptr, which the
// entry points turn into a return of 0.
PlayerPort* portAt(int32_t port)
{
    static PlayerPort ports[PLAY_MAX_PORTS];
    // A static initialiser runs once, and other threads wait for it, so no caller gets a port
    // before it is numbered. PlayerPort puts the number into its thread's name.
    static const bool numbered = [] {
        for (int i = 0; i < PLAY_MAX_PORTS; ++i)
            ports[i].setNumber(i);
        return true;
    }();
    (void)numbered;
    if (port < 0 || port >= PLAY_MAX_PORTS)
        return nullptr;
    return &ports[port];
}

} // namespace

PLAY_EXPORT int32_t PLAY_SetStreamOpenMode(int32_t port, uint32_t mode)
{
    PlayerPort* p = portAt(port);
    return p ? p->setStreamOpenMode(mode) : 0;
}

// The second and third arguments are ignored. Only the buffer size counts, and openStream refuses
// one outside 16 KiB to 64 MiB or a port that is already open.
PLAY_EXPORT int32_t PLAY_OpenStream(int32_t port, const uint8_t*, uint32_t, uint32_t bufferSize)
{
    PlayerPort* p = portAt(port);
    return p ? p->openStream(bufferSize) : 0;
}

PLAY_EXPORT int32_t PLAY_CloseStream(int32_t port)
{
    PlayerPort* p = portAt(port);
    return p ? p->closeStream() : 0;
}

PLAY_EXPORT int32_t PLAY_Play(int32_t port, PLAY_HWND window)
{
    PlayerPort* p = portAt(port);
    return p ? p->play(window) : 0;
}

PLAY_EXPORT int32_t PLAY_Stop(int32_t port)
{
    PlayerPort* p = portAt(port);
    return p ? p->stop() : 0;
}

// In file mode 0 can mean that the buffer is full, and the sender must offer the same data again.
// In live mode a block dropped while waiting for a key frame still returns 1.
PLAY_EXPORT int32_t PLAY_InputData(int32_t port, const uint8_t* data, uint32_t size)
{
    PlayerPort* p = portAt(port);
    return p ? p->inputData(data, size) : 0;
}

PLAY_EXPORT int32_t PLAY_Pause(int32_t port, uint32_t pause)
{
    PlayerPort* p = portAt(port);
    return p ? p->pause(pause) : 0;
}

PLAY_EXPORT int32_t PLAY_Fast(int32_t port)
{
    PlayerPort* p = portAt(port);
    return p ? p->fast() : 0;
}

PLAY_EXPORT int32_t PLAY_Slow(int32_t port)
{
    PlayerPort* p = portAt(port);
    return p ? p->slow() : 0;
}

PLAY_EXPORT int32_t PLAY_SetDisplayRegion(int32_t port, uint32_t regionNum, const PLAY_RECT*, PLAY_HWND,
                                          int32_t enable)
{
    // Only switching extra regions off (region 0, disabled) is supported; the main window is kept.
    return portAt(port) && regionNum == 0 && enable == 0 ? 1 : 0;
}

PLAY_EXPORT int32_t PLAY_ResetSourceBuffer(int32_t port)
{
    PlayerPort* p = portAt(port);
    return p ? p->resetSourceBuffer() : 0;
}

PLAY_EXPORT int32_t PLAY_ResetBuffer(int32_t port, uint32_t bufferKind)
{
    PlayerPort* p = portAt(port);
    return p ? p->resetBuffer(bufferKind) : 0;
}

// A result of 0 does not tell an empty buffer from a closed port or a bad number.
PLAY_EXPORT uint32_t PLAY_GetSourceBufferRemain(int32_t port)
{
    PlayerPort* p = portAt(port);
    return p ? p->sourceBufferRemain() : 0;
}

PLAY_EXPORT uint32_t PLAY_GetBufferValue(int32_t port, uint32_t bufferKind)
{
    PlayerPort* p = portAt(port);
    return p ? p->bufferValue(bufferKind) : 0;
}

PLAY_EXPORT int32_t PLAY_AdjustFluency(int32_t port, int32_t level)
{
    PlayerPort* p = portAt(port);
    return p ? p->adjustFluency(level) : 0;
}

PLAY_EXPORT int32_t PLAY_SetPicQuality(int32_t port, int32_t highQuality)
{
    PlayerPort* p = portAt(port);
    return p ? p->setPicQuality(highQuality) : 0;
}

PLAY_EXPORT int32_t PLAY_QueryInfo(int32_t port, int32_t cmdType, char* buffer, int32_t bufferLength,
                                   int32_t* returnLength)
{
    PlayerPort* p = portAt(port);
    if (!p || !buffer || bufferLength <= 0)
        return 0;
    if (cmdType == PLAY_QUERY_PICTURE) {
        PLAY_PICTURE_INFO info{};
        if (bufferLength < int32_t(sizeof info) || !p->pictureInfo(info))
            return 0;
        // Copied bytewise because a char buffer need not be aligned for the struct.
        std::memcpy(buffer, &info, sizeof info);
        if (returnLength)
            *returnLength = int32_t(sizeof info);
        return 1;
    }
    if (cmdType == PLAY_QUERY_LATENCY) {
        // Only whole samples are returned: 10 bytes hold two. Fewer than 4 bytes give a capacity
        // of 0, which latencySamples refuses with -1.
        const int32_t capacity = bufferLength / int32_t(sizeof(int32_t));
        int32_t samples[1024];
        // Samples handed over are removed from the port, so one call yields at most 1024 and later
        // calls fetch the rest. No samples yet is a success with a length of 0.
        const int32_t n = p->latencySamples(samples, capacity < 1024 ? capacity : 1024);
        if (n < 0)
            return 0;
        std::memcpy(buffer, samples, size_t(n) * sizeof(int32_t));
        if (returnLength)
            *returnLength = n * int32_t(sizeof(int32_t));
        return 1;
    }
    return 0;
}

// This only sets a flag and wakes the playing thread, which does the redrawing itself.
PLAY_EXPORT int32_t PLAY_RefreshPlay(int32_t port)
{
    PlayerPort* p = portAt(port);
    return p ? p->refresh() : 0;
}
