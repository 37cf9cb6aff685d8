#pragma once

#include <QtGlobal>

#include <functional>

// The wall clock the logic's rotation and linkage timers read: seconds since 1970. Tests replace
// it with a clock of their own.
class QLogicClock
{
public:
    QLogicClock() = delete;

    using NowFunction = std::function<quint32()>;

    static quint32 Now();
    // An empty function restores the system clock. Returns the previous function.
    static NowFunction SetNowFunction(NowFunction now);
};
