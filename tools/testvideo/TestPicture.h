#pragma once

#include <QColor>
#include <QImage>
#include <QPoint>
#include <QSize>
#include <QString>

// Draws a recognisable test picture: a background coloured after the label, a grid, a box moved by
// an offset (e.g. a PTZ position) and the label and clock texts. Needs a QGuiApplication for fonts.
class TestPicture
{
public:
    static QImage draw(const QSize& size, const QString& label, const QString& clock,
                       const QPoint& offset = QPoint());

    // The background colour a label gets; distinct labels give distinct colours.
    static QColor backgroundFor(const QString& label);
};
