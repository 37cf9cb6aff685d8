// Playback data and positions from the SDK.

#include "QZorvLogic.h"

void QZorvLogic::DownLoadPosCallBack(int32_t, uint32_t, uint32_t, uintptr_t)
{
}

int32_t QZorvLogic::PlayBackDataCallBack(int32_t, uint32_t, uint8_t*, uint32_t, uintptr_t)
{
    return 1;
}
