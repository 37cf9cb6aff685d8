#pragma once

#include "NetWaitTime.h"

#include <cstdint>

// Switches a device's alarm outputs through the SDK.
class QDevAlarmOutputCtrl
{
public:
    QDevAlarmOutputCtrl() = default;

    void SetWaitTime(NET_WAITTIME wait) { m_waitTime = wait; }
    int WaitTime() const { return m_waitTime.nWaitTime; }

    // Sends the output's action (1 on, 0 off, anything else as given) to the device logged in with
    // loginHandle and waits for its answer: 0 accepted, -1 refused or no answer in time.
    int DevControl(int32_t loginHandle, int output, int action);

private:
    NET_WAITTIME m_waitTime; // {3000, 0, 0, 0, 0} until the logic sets its own
};
