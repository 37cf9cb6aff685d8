/*
 * Looks up a row of timings by rate type and copies it into the SDK's structure and the logic's
 * wait time.
 */
#include "QNetworkTimings.h"

#include <cstring>

namespace {

struct TimingRow
{
    int32_t values[7]; // nWaitTime, nTiming2 .. nTiming7
};

const TimingRow kRows[] = {
    {{5000, 2000, 2, 50, 2000, 0, 2000}},
    {{3000, 1500, 1, 10, 1500, 0, 1500}},
    {{8000, 3000, 3, 100, 3000, 0, 3000}},
    {{13000, 5000, 5, 1000, 5000, 0, 5000}},
    {{40000, 15000, 8, 2000, 10000, 0, 10000}},
};

} // namespace

void QNetworkTimings::ForRateType(int rateType, NET_TIMINGS& timings, NET_WAITTIME& wait)
{
    // Both outputs are reset before the range check, so an unknown rate leaves no old values
    // behind. Rate 2, for example, gives a wait of 8000 in both.
    std::memset(&timings, 0, sizeof timings);
    wait = NET_WAITTIME();
    if (rateType < 0 || rateType >= int(sizeof kRows / sizeof kRows[0]))
        return;
    const int32_t* row = kRows[rateType].values;
    timings.nWaitTime = row[0];
    timings.nTiming2 = row[1];
    timings.nTiming3 = row[2];
    timings.nTiming4 = row[3];
    timings.nTiming5 = row[4];
    timings.nTiming6 = row[5];
    timings.nTiming7 = row[6];
    wait.nWaitTime = row[0];
}
