#pragma once

#include "NetWaitTime.h"

// Switches a device's alarm outputs through the SDK.
class QDevAlarmOutputCtrl
{
public:
    QDevAlarmOutputCtrl() = default;

    void SetWaitTime(NET_WAITTIME wait) { m_waitTime = wait; }
    int WaitTime() const { return m_waitTime.nWaitTime; }

private:
    NET_WAITTIME m_waitTime; // {3000, 0, 0, 0, 0} until the logic sets its own
};
