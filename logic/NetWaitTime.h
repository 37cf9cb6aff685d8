#pragma once

#include <cstdint>

// The wait time handed to SDK queries and controls; the four other fields are always 0.
struct NET_WAITTIME
{
    int32_t nWaitTime = 3000; // milliseconds
    int32_t nReserved1 = 0;
    int32_t nReserved2 = 0;
    int32_t nReserved3 = 0;
    int32_t nReserved4 = 0;
};

static_assert(sizeof(NET_WAITTIME) == 20, "NET_WAITTIME is five 32-bit fields");
