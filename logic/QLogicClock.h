#pragma once

#include <QtGlobal>

#include <functional>

// The logic's two clocks. Now: the wall clock, seconds since 1970, for a time of day (schedules, alarm
// and login records). Steady: seconds on a monotonic clock from an arbitrary start (never 0), for
// durations (rotation stays, alarm-link stays, the age of pending links): setting the wall clock back
// or forward does not end or stretch them. Tests replace either with a clock of their own.
class QLogicClock
{
public:
    QLogicClock() = delete;

    using NowFunction = std::function<quint32()>;

    static quint32 Now();
    static quint32 Steady();
    // An empty function restores the system clock. Returns the previous function.
    static NowFunction SetNowFunction(NowFunction now);
    static NowFunction SetSteadyFunction(NowFunction steady);
};
