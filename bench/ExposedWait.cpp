/*
 * Pumps events in slices of about 10 ms and looks after each one. A widget has no windowHandle
 * until its native window exists.
 */
#include "ExposedWait.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QWidget>
#include <QWindow>

bool WaitExposed(QWidget* window, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < timeoutMs) {
        QApplication::processEvents(QEventLoop::AllEvents, 10);
        if (window->windowHandle() && window->windowHandle()->isExposed())
            return true;
    }
    return false;
}
