/*
 * Pure arithmetic on sizes and rectangles, with no widget touched and no state kept.
 */
#include "QRecordManageLayout.h"

QRecordManageLayout QRecordManageLayout::For(const QSize& window, int skinWidth, const QRect& closeSkin,
                                             const QRect& switchSkin, const QRect& tabWidget,
                                             const QSize& controlBar)
{
    const int w = window.width();
    const int h = window.height();
    const int shift = w - skinWidth;

    QRecordManageLayout layout;
    layout.closeButton = closeSkin.translated(shift, 0);
    layout.switchButton = switchSkin.translated(shift, 0);
    // With h 600 and top 45 the height is 536, and QRect's inclusive bottom is 580.
    layout.tabWidget = QRect(tabWidget.left(), tabWidget.top(), tabWidget.width(), h - 19 - tabWidget.top());
    const int gridLeft = tabWidget.left() + tabWidget.width() + GridGap;
    layout.grid = QRect(gridLeft, GridTop, w - gridLeft - GridRightMargin, h - 159);
    // At h 600 the grid covers rows 45 to 485 and the bar starts at 505.
    layout.controlBar = QPoint(gridLeft + (layout.grid.width() - controlBar.width()) / 2, h - 95);
    return layout;
}
