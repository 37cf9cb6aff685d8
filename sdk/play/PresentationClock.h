#pragma once

#include <cstdint>

// Maps picture timestamps to wall-clock times at a speed step (0..6: 1/8 to 8 times normal). The clock
// is anchored at a picture; a pause, a speed change or a jump in the timestamps anchors it again.
class PresentationClock
{
public:
    static constexpr int kNormalStep = 3;
    static constexpr int64_t kMaxJumpUs = 3 * 1000 * 1000;

    int step() const { return m_step; }
    bool faster();  // false at the top step
    bool slower();  // false at the bottom step
    void setStep(int step);

    // When the picture with this timestamp is due (microseconds on the caller's monotonic clock).
    int64_t dueTime(int64_t timestampUs, int64_t nowUs);
    void shown(int64_t timestampUs, int64_t nowUs); // anchors the following pictures on this one
    void restart() { m_anchored = false; }

private:
    int64_t scaled(int64_t deltaUs) const;

    int m_step = kNormalStep;
    bool m_anchored = false;
    int64_t m_anchorWallUs = 0;
    int64_t m_anchorTimestampUs = 0;
};
