#pragma once

#include <QSize>

class QWidget;

// The right bar's record of one panel of its column.
struct QToolInfor
{
    QWidget* pWidget = nullptr; // not owned
    QSize szMin;                // collapsed: the title band only
    QSize szMax;                // expanded: the whole panel
    bool bExpanded = false;
    bool bDockView = false;     // standing as a window of its own; its geometry is left alone
};
