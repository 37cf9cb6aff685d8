/*
 * Reads wall and monotonic time through two replaceable functions. Read prefers a replacement and
 * otherwise falls back to the system function; Swap exchanges one and hands back the previous, so
 * a caller can restore it later.
 */
#include "QLogicClock.h"

#include <QDateTime>
#include <QMutex>

#include <chrono>

namespace {

QMutex g_clockMutex;
QLogicClock::NowFunction g_now;
QLogicClock::NowFunction g_steady;

// The replacement when a test set one, else the system clock.
quint32 Read(const QLogicClock::NowFunction& replacement, quint32 (*system)())
{
    {
        // A replacement runs with the mutex held, so it must not call back into this clock. The
        // system function runs after the lock is released.
        QMutexLocker locker(&g_clockMutex);
        if (replacement)
            return replacement();
    }
    return system();
}

QLogicClock::NowFunction Swap(QLogicClock::NowFunction& slot, QLogicClock::NowFunction replacement)
{
    QMutexLocker locker(&g_clockMutex);
    QLogicClock::NowFunction previous = std::move(slot);
    slot = std::move(replacement);
    return previous;
}

quint32 SystemNow()
{
    return quint32(QDateTime::currentSecsSinceEpoch());
}

quint32 SystemSteady()
{
    const auto since = std::chrono::steady_clock::now().time_since_epoch();
    // The added second turns a reading of 0 into 1.
    return quint32(std::chrono::duration_cast<std::chrono::seconds>(since).count()) + 1u;
}

} // namespace

quint32 QLogicClock::Now()
{
    return Read(g_now, &SystemNow);
}

quint32 QLogicClock::Steady()
{
    return Read(g_steady, &SystemSteady);
}

QLogicClock::NowFunction QLogicClock::SetNowFunction(NowFunction now)
{
    return Swap(g_now, std::move(now));
}

QLogicClock::NowFunction QLogicClock::SetSteadyFunction(NowFunction steady)
{
    return Swap(g_steady, std::move(steady));
}
