#pragma once

#include "PaneWallGlobal.h"

#include <QMetaType>
#include <QPointer>
#include <QString>
#include <QWidget>

// What a pane reports to its grid manager.
enum _ActiveType {
    ActiveLeftClick = 0,     // left press on the surface
    ActiveMaximize = 1,      // double click or full-screen button, mode toggle now false
    ActiveRestore = 2,       // double click or full-screen button, mode toggle now true
    ActiveRightClick = 3,    // right button released on the surface
    ActiveClose = 4,         // close button clicked
    ActiveOuterDrop = 5,     // payload: PaneOuterDrop
    ActiveSwapDrop = 6,      // payload: PaneSwapDrop
    ActiveRapidPosition = 7  // payload: QPoint, the press position in surface coordinates
};

// Payload of ActiveOuterDrop: the drag's source widget (null for a drag from another
// application) and the text of the dropped data.
struct PaneOuterDrop {
    QPointer<QWidget> source;
    QString text;
};

// Payload of ActiveSwapDrop: the dragged pane's index and the index of the pane it was dropped on.
struct PaneSwapDrop {
    int source = 0;
    int target = 0;
};

Q_DECLARE_METATYPE(_ActiveType)
Q_DECLARE_METATYPE(PaneOuterDrop)
Q_DECLARE_METATYPE(PaneSwapDrop)
