#pragma once

#include "QTaskChannelInfo.h"

#include <cstdint>

// One camera of a scheme pane's rotation queue.
struct _Sch_Channel_Run
{
    QTaskChannelInfo taskChannel;
    uint32_t nSwitchTime = 0; // when it became the pane's current camera (QLogicClock::Steady); 0 not yet
};
