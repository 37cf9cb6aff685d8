#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

// Where a dialog stands over the window it speaks for: over that window's middle, kept on its
// screen. Qt's own placement leaves a frameless parent's dialog off centre, and a dialog whose
// parent is still hidden (a dialog filling itself before it is shown) at the screen's corner.
namespace QCentredPlacement {

// The shown window that holds the widget: its own window when shown, else that of the nearest
// shown ancestor, else the application's active window; null when there is none.
QWidget* ShownWindowFor(QWidget* widget);
// The top-left corner of a box of the size centred on the window, moved inside the available area.
QPoint CentredOn(const QRect& window, const QSize& box, const QRect& available);
// Moves the shown dialog over the middle of its parent's window; a dialog without a parent stays.
void MoveOverParent(QWidget* dialog);

} // namespace QCentredPlacement
