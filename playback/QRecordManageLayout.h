#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

// Where the playback window puts its children for a window size: the exit and switch buttons keep
// their distance from the right edge, the tab widget reaches down to 20 pixels above the bottom,
// the pane grid fills the rest 8 pixels right of it, and the control bar stays centred under the grid.
struct QRecordManageLayout
{
    static constexpr int GridGap = 8;
    static constexpr int GridTop = 45;
    static constexpr int GridRightMargin = 19;

    QRect closeButton;
    QRect switchButton;
    QRect tabWidget;
    QRect grid;
    QPoint controlBar;

    // skinWidth: the width of the skin size; the button rectangles are those of the skin.
    static QRecordManageLayout For(const QSize& window, int skinWidth, const QRect& closeSkin,
                                   const QRect& switchSkin, const QRect& tabWidget,
                                   const QSize& controlBar);
};
