#pragma once

#include <QString>

#include <cstdint>

// What the logic calls directly on the main window (everything else reaches the windows as
// posted messages). The main window installs itself at start and clears itself before it is
// deleted; calls made while no window is installed do nothing.
class QMainWindowServices
{
public:
    // Queues a pop-up notice; returns at once and may be called from any thread.
    virtual void ShowNotice(const QString& title, const QString& text, int noticeType,
                            uint32_t riseStepMs, uint32_t stayMs, uint32_t hideStepMs) = 0;
    // Sets the title strip of pane 0 to 15 of the alarm-linked video window; GUI thread only.
    virtual void SetAlarmLinkVideoWndTitle(int pane, const QString& title) = 0;

    // Installs the window (null clears it). Clearing waits for a call in progress to return.
    static void Install(QMainWindowServices* window);

    static void Notice(const QString& title, const QString& text, int noticeType,
                       uint32_t riseStepMs, uint32_t stayMs, uint32_t hideStepMs);
    static void AlarmLinkVideoWndTitle(int pane, const QString& title);

protected:
    ~QMainWindowServices() = default;
};
