#pragma once

#include <QImage>
#include <QRect>
#include <QStringList>
#include <QTest>

class QAbstractItemView;
class QWidget;

// Whether a window shows its information to the operator: whole texts in the room the style gives
// them, check indicators and group titles that stand out from their background, and controls that
// neither overlap nor run across their container's border. Every function takes a shown window
// (or a part of one) and returns its faults, one line each, naming the control.
namespace LegibilityCheck {

// The program's font and the default skin's style sheet from the build's bin/, as the program
// starts with them.
void UseProgramLook();

// Labels, buttons, check boxes and combo boxes whose own text is wider than their room: the fixed
// fields of a form, before its window fills and fits its tables.
QStringList ClippedFieldTexts(QWidget* window);
// The above, and combo popup items, header sections, table cells and tree items.
QStringList ClippedTexts(QWidget* window);
// Items of the view whose text runs past the viewport's edge, reached only by scrolling, and whose
// tooltip, asked for where the pointer would rest on the item, does not show the whole text.
QStringList CutAtViewport(QAbstractItemView* view);
// Labels, buttons, check boxes, line edits (spin and date edits included) and combo boxes lower
// than one line of their font: the text, or what the operator types, is cut at top and bottom.
QStringList SqueezedTexts(QWidget* window);
// Check indicators (form, cell and header boxes), spin boxes' step arrows, group titles and
// disabled texts under 4.5:1 against their background, sampled from a grab of the window.
QStringList WeakContrasts(QWidget* window);
// Sibling controls that overlap or whose frames touch, and controls running out of their parent or
// across a group box's border.
QStringList Collisions(QWidget* window);
// All of the above.
QStringList Faults(QWidget* window);
// Table columns beyond the view's right edge (reached only by scrolling sideways) and rows cut at
// its bottom although every row would fit. Apart from Faults: a window whose tables must show every
// column at once asks for it.
QStringList OutOfSight(QWidget* window);
// Group boxes whose contents begin more than a line of text below their title (or their frame's
// top): an empty band where the window places nothing. Apart from Faults, like OutOfSight.
QStringList EmptyBandsInGroups(QWidget* window);

// How a form's controls stand to one another, beyond not colliding. Labels whose text is not level
// (within 1 px) with the field right of them that they name.
QStringList OffCentreLabels(QWidget* window);
// Framed sibling controls side by side or one above the other with less than a visible gap between
// their frames: ButtonGap between two push buttons, FieldGap otherwise. Group boxes (their titles
// stand between them) and skinned picture buttons (the skin places them) aside.
QStringList NarrowGaps(QWidget* window);
// Buttons, edits and combo boxes nearer than a few pixels to the frame of the group box they are in.
QStringList NearGroupFrames(QWidget* window);
// All three.
QStringList Spacing(QWidget* window);

// WCAG contrast ratio of two colours (1 to 21).
double Contrast(QRgb a, QRgb b);
// The strongest contrast of any pixel of the area against the area's most frequent colour.
double TextContrast(const QImage& image, const QRect& area);
// An indicator's border against the background around it; for a checked one also the tick against
// the box's fill. The weaker of the two.
double IndicatorContrast(const QImage& image, const QRect& box, bool checked);

constexpr double LegibleContrast = 4.5;
constexpr int ButtonGap = 6;
constexpr int FieldGap = 4;
constexpr int FrameClearance = 3;

} // namespace LegibilityCheck

// Fails the test with every text of the window wider than its room.
#define ZORV_VERIFY_TEXTS_WHOLE(window)                                                                      \
    do {                                                                                                     \
        const QStringList clipped_ = LegibilityCheck::ClippedTexts(window);                                  \
        QVERIFY2(clipped_.isEmpty(), qPrintable(clipped_.join(QStringLiteral("\n"))));                       \
    } while (false)

// Fails the test with every spacing fault of the window.
#define ZORV_VERIFY_SPACED(window)                                                                           \
    do {                                                                                                     \
        const QStringList faults_ = LegibilityCheck::Spacing(window);                                        \
        QVERIFY2(faults_.isEmpty(), qPrintable(faults_.join(QStringLiteral("\n"))));                         \
    } while (false)

// Fails the test with every fault of the window.
#define ZORV_VERIFY_LEGIBLE(window)                                                                          \
    do {                                                                                                     \
        const QStringList faults_ = LegibilityCheck::Faults(window);                                         \
        QVERIFY2(faults_.isEmpty(), qPrintable(faults_.join(QStringLiteral("\n"))));                         \
    } while (false)
