#pragma once

#include "LogicMessages.h"

#include <QtGlobal>

class QObject;

// The windows the logic posts its messages to. The main window sets both when it is built and
// clears them before it is deleted; a post while none is set reaches nobody.
class QLogicReceivers
{
public:
    QLogicReceivers() = delete;

    static void SetMainWindow(QObject* mainWindow);
    static void SetDeviceTree(QObject* deviceTree);

    static void PostToMainWindow(quint32 message, quint32 wParam, quint32 lParam);
    static void PostToDeviceTree(quint32 message, quint32 wParam, quint32 lParam);
};
