#pragma once

#include <cstdint>
#include <utility>
#include <vector>

// Send-to-show latencies of a measured window with one stall in it: the steady ones (outside the stall
// and the second after it) and how long after the stall they stayed far above the steady median.
class LatencyStats
{
public:
    static constexpr double kFarAboveMs = 100;

    // stallAt: seconds into the window; stallMs 0 for none.
    LatencyStats(double stallAt, int stallMs) : m_stallAt(stallAt), m_stallMs(stallMs) {}
    void add(double atSeconds, int32_t latencyUs);

    double percentileMs(double p) const; // of the steady ones
    // From the end of the stall to the last latency more than kFarAboveMs above the median; 0 without a stall.
    double recoveryMs() const;
    bool empty() const { return m_steady.empty(); }

private:
    double m_stallAt;
    int m_stallMs;
    std::vector<int32_t> m_steady;
    std::vector<std::pair<double, int32_t>> m_afterStall;
};

// The p-th percentile (0..1) of latencies in microseconds, in milliseconds; 0 for none.
double PercentileMs(std::vector<int32_t> latenciesUs, double p);
