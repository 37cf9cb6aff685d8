/*
 * Sends an alarm output command through the SDK and turns its nonzero success into 0, zero into
 * -1.
 */
#include "QDevAlarmOutputCtrl.h"

#include <kelmnetsdk.h>

int QDevAlarmOutputCtrl::DevControl(int32_t loginHandle, int output, int action)
{
    NET_ALARMOUT_CTRL body;
    body.structSize = sizeof body;
    body.output = output;
    body.action = action;
    return CLIENT_ControlDevice(loginHandle, KELM_CTRL_ALARMOUT, &body, m_waitTime.nWaitTime) != 0 ? 0 : -1;
}
