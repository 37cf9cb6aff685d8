// Device messages from the SDK.

#include "QZorvLogic.h"

int32_t QZorvLogic::MessCallBack(int32_t, int32_t, char*, uint32_t, char*, int32_t, uintptr_t)
{
    return 1;
}
