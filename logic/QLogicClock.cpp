#include "QLogicClock.h"

#include <QDateTime>
#include <QMutex>

namespace {

QMutex g_clockMutex;
QLogicClock::NowFunction g_now;

} // namespace

quint32 QLogicClock::Now()
{
    {
        QMutexLocker locker(&g_clockMutex);
        if (g_now)
            return g_now();
    }
    return quint32(QDateTime::currentSecsSinceEpoch());
}

QLogicClock::NowFunction QLogicClock::SetNowFunction(NowFunction now)
{
    QMutexLocker locker(&g_clockMutex);
    NowFunction previous = std::move(g_now);
    g_now = std::move(now);
    return previous;
}
