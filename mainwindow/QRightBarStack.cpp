/*
 * Lays the column out in one pass, with y as the top of the next docked panel. The requester
 * changes its state, and every other docked panel collapses.
 */
#include "QRightBarStack.h"

QVector<std::optional<QRect>> QRightBarStack::Respond(QVector<QToolInfor>& panels, const QWidget* target,
                                                       bool isDockView)
{
    QVector<std::optional<QRect>> geometries;
    int y = Top;
    for (QToolInfor& panel : panels) {
        if (panel.pWidget == target) {
            if (isDockView) {
                // Now a window of its own: its full size at this point, the column closes up.
                geometries.append(QRect(QPoint(0, y), panel.szMax));
            } else {
                // Reads the flag before it is flipped below. With heights of 25 collapsed and 300
                // expanded, opening the second of three panels gives the tops 1, 26 and 326.
                const QSize size = panel.bExpanded ? panel.szMin : panel.szMax;
                geometries.append(QRect(QPoint(0, y), size));
                y += size.height();
            }
            panel.bDockView = isDockView;
            // The flip also happens on undocking, and the flag then stays untouched while the
            // panel is a window. Docking therefore brings it back at the size it had before: a
            // collapsed panel leaves with the flag true and returns at szMin.
            panel.bExpanded = !panel.bExpanded;
        } else if (!panel.bDockView) {
            geometries.append(QRect(QPoint(0, y), panel.szMin));
            panel.bExpanded = false;
            y += panel.szMin.height();
        } else {
            geometries.append(std::nullopt);
        }
    }
    return geometries;
}
