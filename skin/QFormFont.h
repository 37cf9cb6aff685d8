#pragma once

class QWidget;

// Fonts of Designer forms laid out for 72 dots per inch, where a point is a pixel. At X11's 96 the
// same point sizes are a third larger and the forms' fixed geometry clips their texts.
class QFormFont
{
public:
    // Gives the form and each child whose font the form sets that font's point size in pixels.
    static void PointsAsPixels(QWidget* form);
};
