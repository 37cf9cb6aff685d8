/*
 * Converts a press into scaled offsets from the surface's centre, in integer arithmetic and for
 * each axis on its own.
 */
#include "QRapidPosition.h"

#include <cstdint>

bool QRapidPosition::Offsets(const QRect& rect, const QPoint& press, int& dx, int& dy)
{
    const int32_t left = rect.left();
    const int32_t top = rect.top();
    const int32_t right = rect.right();
    const int32_t bottom = rect.bottom();
    if (right == left || bottom == top)
        return false;
    // Multiplying before dividing keeps the fraction: with left 0, right 400 and a press at 300,
    // (300 - 200) * 16384 / 400 gives 4096.
    dx = ((press.x() - (left + right) / 2) * 16384) / (right - left);
    dy = ((press.y() - (top + bottom) / 2) * 16384) / (bottom - top);
    return true;
}
