#pragma once

#include "NetWaitTime.h"

#include <kelmnetsdk.h>

// The SDK's network timings and the logic's own wait time for a NetworkRateType setting.
class QNetworkTimings
{
public:
    QNetworkTimings() = delete;

    // Rates 0 to 4 fill the timings and the wait time from their row; any other rate gives
    // all-zero timings and leaves wait at 3000 ms.
    static void ForRateType(int rateType, NET_TIMINGS& timings, NET_WAITTIME& wait);
};
