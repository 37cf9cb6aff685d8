#pragma once

#include <QString>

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
    // X11's sans runs wider than the fonts the forms were drawn with: a named label or button whose
    // one-line text is still wider than its field is drawn a pixel smaller at a time until it fits
    // (down to 9 pixels), so the fixed geometry keeps whole texts.
    static void FitTexts(QWidget* form);
    // The width a label or button gives its one-line text; -1 for any other control and for a label
    // that wraps or shows a picture.
    static int TextRoom(const QWidget* control);
    // A label's or button's text when it is one line; empty otherwise.
    static QString OneLineText(const QWidget* control);
};
