/*
 * Passes calls from the logic to the installed main window, holding one mutex from the null check
 * until the window's method returns.
 */
#include "QMainWindowServices.h"

#include <QMutex>

namespace {

QMutex g_windowMutex;
QMainWindowServices* g_window = nullptr;

} // namespace

void QMainWindowServices::Install(QMainWindowServices* window)
{
    QMutexLocker locker(&g_windowMutex);
    g_window = window;
}

void QMainWindowServices::Notice(const QString& title, const QString& text, int noticeType,
                                 uint32_t riseStepMs, uint32_t stayMs, uint32_t hideStepMs)
{
    // The mutex is not recursive, so ShowNotice must not call Install or Notice itself.
    QMutexLocker locker(&g_windowMutex);
    if (g_window)
        g_window->ShowNotice(title, text, noticeType, riseStepMs, stayMs, hideStepMs);
}

void QMainWindowServices::AlarmLinkVideoWndTitle(int pane, const QString& title)
{
    QMutexLocker locker(&g_windowMutex);
    if (g_window)
        g_window->SetAlarmLinkVideoWndTitle(pane, title);
}
