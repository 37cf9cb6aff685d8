/*
 * Gives panel tests a right-button release sent straight to a widget, and a lookup of a button by
 * its tooltip.
 */
#pragma once

// Small helpers of the right-bar panel tests.

#include "PixmapButtonEx.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QWidget>

namespace PanelTest {

inline void releaseAt(QWidget* panel, int x, int y)
{
    // Qt::NoButton is the state after the release, when no button is held any more.
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(x, y), panel->mapToGlobal(QPointF(x, y)),
                        Qt::RightButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(panel, &release);
}

// Null when no direct child matches; buttons nested deeper are not found.
inline PixmapButtonEx* buttonWithToolTip(QWidget* parent, const QString& toolTip)
{
    for (PixmapButtonEx* button : parent->findChildren<PixmapButtonEx*>(Qt::FindDirectChildrenOnly)) {
        if (button->toolTip() == toolTip)
            return button;
    }
    return nullptr;
}

} // namespace PanelTest
