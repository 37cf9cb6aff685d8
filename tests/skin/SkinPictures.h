#pragma once

#include <QColor>
#include <QDir>
#include <QImage>
#include <QPixmap>
#include <QPoint>
#include <QRect>
#include <QString>

// Pictures for the skin tests: a "coordinate" image whose pixel (x, y) is rgb(x, y, tag), so any
// painted pixel tells which source pixel it came from, and plain colours; both written as PNG files.
namespace SkinPictures {

inline QImage Coordinates(int width, int height, int tag = 0)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb(x, y, tag));
    return image;
}

inline QImage Solid(int width, int height, const QColor& colour)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

inline QPixmap SolidPixmap(const QColor& colour)
{
    return QPixmap::fromImage(Solid(8, 8, colour));
}

// Red normal, green over, blue down and yellow disable pictures for a control with load().
template <class Control>
void LoadStateColours(Control& control)
{
    control.load(SolidPixmap(Qt::red), SolidPixmap(Qt::green), SolidPixmap(Qt::blue), SolidPixmap(Qt::yellow));
}

// Writes the image as <dir>/<name>.png and returns the path.
inline QString Write(const QString& dir, const QString& name, const QImage& image)
{
    const QString path = QDir(dir).filePath(name + QStringLiteral(".png"));
    image.save(path, "PNG");
    return path;
}

// The source pixel a coordinate image left at (x, y), or (-1, -1) when the pixel is not opaque.
inline QPoint SourceOf(const QImage& painted, int x, int y)
{
    const QRgb pixel = painted.pixel(x, y);
    if (qAlpha(pixel) != 255)
        return QPoint(-1, -1);
    return QPoint(qRed(pixel), qGreen(pixel));
}

inline QRgb Rgb(const QImage& image, int x, int y)
{
    return image.pixel(x, y) & 0xffffff;
}

// The bounding box of the pixels of exactly this colour (null when there is none).
inline QRect BoundsOf(const QImage& image, const QColor& colour, const QRect& within = QRect())
{
    const QRect area = within.isNull() ? image.rect() : within & image.rect();
    QRect bounds;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (Rgb(image, x, y) == (colour.rgb() & 0xffffff))
                bounds |= QRect(x, y, 1, 1);
    return bounds;
}

} // namespace SkinPictures
