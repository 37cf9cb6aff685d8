#pragma once

#include <cstdint>

// A live pane slot remembered across a device's re-login.
struct QRealRestoreInfo
{
    int32_t nWnd = 0;        // live pane index 0 to 15
    int32_t nSlot = 0;       // slot index in that pane
    uint32_t nDevId = 0;
    int32_t nChannel = 0;
    int32_t nStreamType = 0;
};
