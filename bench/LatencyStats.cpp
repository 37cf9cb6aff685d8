/*
 * Files each latency by its time against the stall and evaluates the lists on request. With a
 * stall of 1000 ms at 5 s, samples from 5 s on go to m_afterStall, and those between 5 and 7 s
 * stay out of m_steady.
 */
#include "LatencyStats.h"

#include <algorithm>

double PercentileMs(std::vector<int32_t> v, double p)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    // Rounds to the nearest rank: of 10 values, p 0.99 gives 8.91, so index 9.
    return v[std::min(v.size() - 1, size_t(p * double(v.size() - 1) + 0.5))] / 1000.0;
}

void LatencyStats::add(double atSeconds, int32_t latencyUs)
{
    if (m_stallMs > 0 && atSeconds >= m_stallAt)
        m_afterStall.emplace_back(atSeconds, latencyUs);
    if (m_stallMs == 0 || atSeconds < m_stallAt || atSeconds > m_stallAt + m_stallMs / 1000.0 + 1)
        m_steady.push_back(latencyUs);
}

double LatencyStats::percentileMs(double p) const
{
    return PercentileMs(m_steady, p);
}

double LatencyStats::recoveryMs() const
{
    if (m_stallMs == 0)
        return 0;
    const double median = percentileMs(0.5);
    double recovered = 0;
    for (const auto& [at, us] : m_afterStall)
        if (us / 1000.0 > median + kFarAboveMs)
            recovered = std::max(recovered, (at - m_stallAt) * 1000 - m_stallMs);
    return recovered;
}
