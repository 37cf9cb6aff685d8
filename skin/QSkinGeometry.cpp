/*
 * Fits window rectangles into a screen area by plain arithmetic. RealSize comes first, and its
 * result decides in CenterPosition and MaximizedGeometry whether the window fits. With an empty
 * area, RealSize falls back to the minimum size.
 */
#include "QSkinGeometry.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>

namespace QSkinGeometry
{
// The minimum matters just for a side that is cut. Skin 1200x900, minimum 1000x760 and area
// 1024x728 give 1024x760: the width is cut to the area, the height stops at the minimum and still
// overruns it.
QSize RealSize(const QSize& skinSize, const QSize& minimumSize, const QRect& available)
{
    int width = skinSize.width();
    if (width > available.width())
        width = std::max(available.width(), minimumSize.width());
    int height = skinSize.height();
    if (height > available.height())
        height = std::max(available.height(), minimumSize.height());
    return QSize(width, height);
}

QPoint CenterPosition(const QSize& realSize, const QRect& available)
{
    if (realSize.width() <= available.width() && realSize.height() <= available.height())
        return QPoint(available.left() + (available.width() - realSize.width()) / 2,
                      available.top() + (available.height() - realSize.height()) / 2);
    return available.topLeft();
}

QRect MaximizedGeometry(const QSize& realSize, const QRect& available)
{
    if (realSize.width() <= available.width() && realSize.height() <= available.height())
        return available;
    return QRect(available.topLeft(), realSize);
}

QRect PrimaryAvailableArea()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}
}

QRect QSkinGeometry::WidenedGeometry(const QRect& window, int width, const QRect& available)
{
    if (available.isEmpty())
        return QRect(window.left() - (width - window.width()) / 2, window.top(), width, window.height());
    const int wide = qMin(width, available.width());
    const int left = window.left() - (wide - window.width()) / 2;
    // QRect::right() is left + width - 1, hence the + 1. In an area from 0 to 1023, a window at 50
    // widened from 400 to 600 would start at -50 and is moved to 0; the furthest start is 424.
    // Limiting wide to the area keeps qBound's lower bound from passing its upper one.
    const int inside = qBound(available.left(), left, available.right() + 1 - wide);
    return QRect(inside, window.top(), wide, window.height());
}
