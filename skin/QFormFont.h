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
    // Whether a layout of its parent places the widget: its width is known once that layout has run,
    // which it has for every shown widget.
    static bool PlacedByLayout(const QWidget* widget);
    // Gives the form and each child whose font the form sets the program's family, and that font's
    // point size in pixels.
    static void PointsAsPixels(QWidget* form);
    // A named check box too narrow for its one-line text grows to it in place. Where a named label's
    // or button's one-line text is still wider than its field, every control of that kind in the form
    // is drawn at the largest size (down to 9 pixels) at which all of them fit, so the fixed geometry
    // keeps whole texts in one size per kind. Labels and buttons that a layout places count only once
    // shown, in the width their layout gave them.
    static void FitTexts(QWidget* form);
};
