#pragma once

class QWidget;

// Fonts of Designer forms laid out for 72 dots per inch, where a point is a pixel. At X11's 96 the
// same point sizes are a third larger and the forms' fixed geometry clips their texts.
class QFormFont
{
public:
    // What every form-based window does after setupUi: PointsAsPixels, then FitTexts.
    static void Prepare(QWidget* form);
    // Gives the form and each child whose font the form sets that font's point size in pixels.
    static void PointsAsPixels(QWidget* form);
    // X11's sans runs wider than the fonts the forms were drawn with: a named label or button whose
    // one-line text is still wider than its field is drawn a pixel smaller at a time until it fits
    // (down to 9 pixels), so the fixed geometry keeps whole texts.
    static void FitTexts(QWidget* form);
    // The program's 13-point font, drawn as the skin and forms expect it: 13 pixels high.
    static void UseProgramFont();
};
