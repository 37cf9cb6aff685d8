#pragma once

#include <QList>
#include <QRect>
#include <QtGui/qwindowdefs.h>

// What the X server knows of a window, read on a connection of its own (keeps Xlib out of the
// test's Qt code).
namespace XWindowTree {

// The direct child windows of window, or an empty list when it cannot be read.
QList<WId> children(WId window);

// The window's geometry relative to its parent, or an invalid rectangle.
QRect geometry(WId window);

} // namespace XWindowTree
