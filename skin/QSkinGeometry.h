#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

// Where a skinned window goes on screen, computed from its skin sizes and the screen's available
// area. Plain functions over plain values; the screen is a parameter.
namespace QSkinGeometry
{
// The skin size, each side cut to the available side when larger, but never below the minimum.
QSize RealSize(const QSize& skinSize, const QSize& minimumSize, const QRect& available);
// The top-left corner that centres a window of the real size, or the area's top-left corner when
// the window does not fit.
QPoint CenterPosition(const QSize& realSize, const QRect& available);
// The geometry of the maximised state: the whole area when the real size fits into it, else the
// real size at the area's top-left corner.
QRect MaximizedGeometry(const QSize& realSize, const QRect& available);
// A window widened to the given width, as far as the area allows, about its centre and moved
// inside the area where the wider window would run out of it.
QRect WidenedGeometry(const QRect& window, int width, const QRect& available);
// The available area of the primary screen (empty without a screen).
QRect PrimaryAvailableArea();
}
