#pragma once

#include <QColor>
#include <QImage>
#include <QRect>

// Rectangles by inclusive edges, and pixel checks on grabbed or painted grid images.
namespace PanePixels {

inline QRect Edges(int left, int top, int right, int bottom)
{
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

inline bool Is(const QImage& image, int x, int y, const QColor& colour)
{
    return QColor(image.pixel(x, y)).rgb() == colour.rgb();
}

// Every pixel of the rectangle's outline has the colour.
inline bool RingIs(const QImage& image, const QRect& ring, const QColor& colour)
{
    for (int x = ring.left(); x <= ring.right(); ++x)
        if (!Is(image, x, ring.top(), colour) || !Is(image, x, ring.bottom(), colour))
            return false;
    for (int y = ring.top(); y <= ring.bottom(); ++y)
        if (!Is(image, ring.left(), y, colour) || !Is(image, ring.right(), y, colour))
            return false;
    return true;
}

inline bool AnyPixel(const QImage& image, const QColor& colour)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (Is(image, x, y, colour))
                return true;
    return false;
}

// The bounding box of the pixels inside within that differ from background; null when none do.
inline QRect InkBounds(const QImage& image, const QRect& within, const QColor& background)
{
    QRect bounds;
    for (int y = within.top(); y <= within.bottom(); ++y)
        for (int x = within.left(); x <= within.right(); ++x)
            if (!Is(image, x, y, background))
                bounds |= QRect(x, y, 1, 1);
    return bounds;
}

// The ink's box is centred on the rectangle's centre, within the given tolerances.
inline bool CentredIn(const QRect& ink, const QRect& within, int dx, int dy)
{
    return !ink.isNull() && qAbs(ink.center().x() - within.center().x()) <= dx
           && qAbs(ink.center().y() - within.center().y()) <= dy;
}

} // namespace PanePixels
