#pragma once

#include "AlarmLinkInfo.h"
#include "QDecoderChannelInfo.h"

#include <cstdint>

// The state of one video pane: its stream slots and the pane-wide decoder settings.
struct QWndOpenInfo
{
    static constexpr int MaxChannels = 16;

    int32_t nDecodeType = 0;    // 0: the logic decodes into the pane through the port pool
    int32_t nSequence = -1;     // download-list entry number; -1 in pane records
    QDecoderChannelInfo channels[MaxChannels];
    int32_t nChannelCount = 1;  // slots in use, counted from slot 0
    bool bSchemeLock = false;   // driven by a running monitoring scheme
    int32_t nPicQuality = 0;    // picture quality last set for the pane's decoders
    int32_t nFluency = 3;       // fluency level last set for the pane's decoders
    int32_t nAlarmLinkState = 0; // alarm-linked panes: 1 while showing a linked video
    AlarmLinkInfo alarmLink;    // alarm-linked panes: the link shown
    // Alarm-linked panes: QLogicClock::Steady when the link was shown or renewed; its stay runs from here.
    quint32 nAlarmShownSteady = 0;

    // The slots in use, whatever the record holds: 0 to MaxChannels.
    int SlotCount() const { return nChannelCount < 0 ? 0 : nChannelCount > MaxChannels ? MaxChannels : nChannelCount; }
};
