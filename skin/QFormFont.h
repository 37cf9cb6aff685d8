#pragma once

class QWidget;

// Fonts of Designer forms laid out for 72 dots per inch, where a point is a pixel. At X11's 96 the
// same point sizes are a third larger and the forms' fixed geometry clips their texts.
class QFormFont
{
public:
    // What every form-based window does after setupUi: PointsAsPixels, then FitTexts, now and each
    // time the form is shown (a control in a layout has its width only then).
    static void Prepare(QWidget* form);
    // Gives the form and each child whose font the form sets the program's family, and that font's
    // point size in pixels.
    static void PointsAsPixels(QWidget* form);
    // A named label or button whose one-line text is still wider than its field is drawn a pixel
    // smaller at a time until it fits (down to 9 pixels), so the fixed geometry keeps whole texts.
    static void FitTexts(QWidget* form);
};
