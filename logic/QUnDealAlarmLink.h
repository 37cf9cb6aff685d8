#pragma once

#include "AlarmLinkInfo.h"

#include <QtGlobal>

// One pending alarm link: a monitoring link waiting for a free pane or for its camera's device.
struct QUnDealAlarmLink
{
    // The only kind the program adds and takes: a monitoring link waiting to be shown.
    static constexpr qint32 KindMonitor = 3;

    AlarmLinkInfo alarmLink;
    qint32 nKind = 0;
    quint32 nQueueTime = 0; // when added or last replaced (QLogicClock::Steady: the age counts)
};
