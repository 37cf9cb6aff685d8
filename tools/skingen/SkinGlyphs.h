#pragma once

// Vector pictograms of the skin's buttons and icons, drawn with a painter into any square box, so
// that the same picture serves a 12-pixel pane button and a 52-pixel bar button.

#include <QColor>
#include <QRectF>
#include <QString>
#include <QStringList>

class QPainter;

class SkinGlyphs
{
public:
    // Draws the named glyph centred in box, stroked and filled in colour. Unknown names draw nothing
    // and return false.
    static bool Draw(QPainter& painter, const QString& name, const QRectF& box, const QColor& colour);
    static QStringList Names();
};
