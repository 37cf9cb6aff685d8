/*
 * Keeps the two windows that receive the logic's messages and passes each post on to the one
 * currently set.
 */
#include "QLogicReceivers.h"

#include "QCommon.h"

#include <atomic>

namespace {

// Atomic, so that one thread can set or clear a window while others post; each post loads the
// pointer once.
std::atomic<QObject*> g_mainWindow{nullptr};
std::atomic<QObject*> g_deviceTree{nullptr};

} // namespace

void QLogicReceivers::SetMainWindow(QObject* mainWindow)
{
    g_mainWindow.store(mainWindow);
}

void QLogicReceivers::SetDeviceTree(QObject* deviceTree)
{
    g_deviceTree.store(deviceTree);
}

void QLogicReceivers::PostToMainWindow(quint32 message, quint32 wParam, quint32 lParam)
{
    QCommon::PostMessage(g_mainWindow.load(), message, wParam, lParam);
}

void QLogicReceivers::PostToDeviceTree(quint32 message, quint32 wParam, quint32 lParam)
{
    QCommon::PostMessage(g_deviceTree.load(), message, wParam, lParam);
}
