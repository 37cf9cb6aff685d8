#include "PresentationClock.h"

bool PresentationClock::faster()
{
    if (m_step >= 6)
        return false;
    setStep(m_step + 1);
    return true;
}

bool PresentationClock::slower()
{
    if (m_step <= 0)
        return false;
    setStep(m_step - 1);
    return true;
}

void PresentationClock::setStep(int step)
{
    m_step = step < 0 ? 0 : step > 6 ? 6 : step;
}

int64_t PresentationClock::scaled(int64_t deltaUs) const
{
    // Speed 2^(step - 3).
    const int shift = m_step - kNormalStep;
    return shift >= 0 ? deltaUs >> shift : deltaUs << -shift;
}

int64_t PresentationClock::dueTime(int64_t timestampUs, int64_t nowUs)
{
    if (!m_anchored)
        return nowUs;
    const int64_t delta = timestampUs - m_anchorTimestampUs;
    if (delta < 0 || delta > kMaxJumpUs)
        return nowUs; // a jump (seek, loop, damaged timestamp): show it and anchor there
    return m_anchorWallUs + scaled(delta);
}

void PresentationClock::shown(int64_t timestampUs, int64_t nowUs)
{
    const int64_t due = dueTime(timestampUs, nowUs);
    // Anchor on the due time while on schedule, so that rounding and wake-up delays do not add up;
    // a picture shown late anchors at its real time.
    m_anchorWallUs = (m_anchored && due <= nowUs && nowUs - due < 50000) ? due : nowUs;
    m_anchorTimestampUs = timestampUs;
    m_anchored = true;
}
