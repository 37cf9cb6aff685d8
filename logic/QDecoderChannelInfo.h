#pragma once

#include <kelmnetsdk.h>

#include <cstdint>
#include <cstring>

// One stream slot of a pane: the decoder port, the stream shown and, for playback, its progress.
struct QDecoderChannelInfo
{
    enum State : int32_t { Idle = 0, Live = 1, PlayBack = 3 };

    QDecoderChannelInfo() { std::memset(&recordFile, 0, sizeof recordFile); }

    int32_t nDecoderPort = -1;  // port in the decoder pool; -1 none
    int32_t nState = Idle;      // 0 idle, 1 live stream, 3 playback of a device recording
    uint32_t nDevId = 0;        // device id; 0 none
    int32_t nChannel = 0;       // channel number on the device
    int32_t nStreamType = 0;    // 0 main, 1 extra stream 1, 2 extra stream 2
    int32_t lHandle = 0;        // SDK stream or playback handle; 0 none
    int32_t nPtzCmd = 128;      // last PTZ command that may still run; 128 none
    NET_RECORDFILE_INFO recordFile; // the recording played back
    int32_t nPos = 0;           // playback progress; -1 at the end
    int32_t nTotal = 0;         // total amount of the playback
    uint32_t nDataLen = 0;      // bytes of playback data fed so far
    bool bPause = false;        // the playback is paused
    int32_t nSpeed = 3;         // speed index 0 to 6; 3 normal
};
