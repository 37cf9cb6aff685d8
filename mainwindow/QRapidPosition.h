#pragma once

#include <QPoint>
#include <QRect>

// The offsets of a rapid-positioning press from the centre of a pane's video surface, scaled so
// that the surface's edges lie about 8192 from the centre.
class QRapidPosition
{
public:
    QRapidPosition() = delete;

    // rect is the surface with inclusive right and bottom (as QRect keeps them). False, with the
    // offsets untouched, for a surface exactly one pixel wide or high, where the scale divides by 0.
    static bool Offsets(const QRect& rect, const QPoint& press, int& dx, int& dy);
};
