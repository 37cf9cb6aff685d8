#pragma once

#include "QDecoderChannelInfo.h"

#include <QMutex>
#include <QVector>

#include <kelmnetsdk.h>

#include <cstdint>

// The play list of one playback pane and the last by-time search made for it.
struct QReplayWndInfoEx
{
    QReplayWndInfoEx()
    {
        std::memset(&tmQueryStart, 0, sizeof tmQueryStart);
        std::memset(&tmQueryEnd, 0, sizeof tmQueryEnd);
    }

    QMutex mutexPlayList; // guards the play list and its index
    QVector<QDecoderChannelInfo> vecPlayList;
    int32_t nCurPlayIndex = 0;
    NET_TIME tmQueryStart;
    NET_TIME tmQueryEnd;
    uint32_t nQueryDevId = 0;
    int32_t nQueryChannel = 0;
};
