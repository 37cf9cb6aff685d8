#pragma once

// Draws the state pictures of a skinned window: its background with every control in one state.
// The windows cut each control's picture from these at the control's rectangle.

#include "SkinLayout.h"

#include <QImage>

enum class SkinState
{
    Up,
    Over,
    Down,
    Disable
};

class SkinImagePainter
{
public:
    static QImage WindowImage(const SkinWindow& window, SkinState state);
    // The play bar's sprite: one row per button, one column per state.
    static QImage PlaySprite();
    // A small picture button on its own (pane buttons): glyph in a state on a black strip.
    static QImage PaneButton(const QString& glyph, SkinState state, int side);
    // A device tree icon at the given side length.
    static QImage DeviceIcon(const QString& name, int side);
    static QStringList DeviceIconNames();
    // The tick of a checked indicator, on a transparent square of the given side.
    static QImage CheckTick(const QColor& colour, int side);
    // The arrow of a combo box's drop-down button, on a transparent square of the given side.
    static QImage DownArrow(const QColor& colour, int side);
    // The same arrow pointing up (a spin box's step-up button).
    static QImage UpArrow(const QColor& colour, int side);
};
